#pragma once
// Host records behind the console OS shims, and the calls the host layer makes on them.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "narwick/os.h"

namespace vesk::os {

// Host record of a console thread created by OSCreateThread.
struct PCThreadData {
  std::thread host;  // empty until the first resume starts it
  std::mutex lock;
  std::condition_variable wake;  // self-suspension
  OSThreadStartFunction entry = nullptr;
  void* param = nullptr;
  bool started = false;
  bool suspended = false;
  bool cancelled = false;  // OSCancelThread: the record is no longer ours to write
};

// A recursive lock that knows which host thread holds it, so a foreign unlock can be refused. Taking a
// free lock and releasing it are one atomic step each; the inner mutex and the condition variable are
// used only while some thread waits.
class PCMutexData {
 public:
  void lock();
  bool try_lock();
  // Releases one level; false (and nothing changes) when the calling host thread does not hold it.
  bool unlock();
  bool held_by_caller();
  // Releases one level of a lock the caller is known to hold.
  void release_held() {
    if (--m_depth == 0) {
      release();
    }
  }
  // Releases every level the caller holds and answers how many that were (0 when it held none).
  int release_all();
  // Takes the lock `depth` levels deep.
  void acquire(int depth);

 private:
  bool take_free(std::thread::id self);
  void take_waiting(std::thread::id self);
  void release();

  std::mutex m_inner;
  std::condition_variable m_freed;
  std::atomic<std::thread::id> m_owner{};
  std::atomic<int> m_waiters{0};
  int m_depth = 0;  // written only by the holder
};

struct PCCondData {
  std::mutex internal;
  std::condition_variable cv;
};

struct PCMessageQueueData {
  std::mutex lock;
  std::condition_variable notFull;
  std::condition_variable notEmpty;
};

using MutexMap = std::unordered_map<const OSMutex*, std::unique_ptr<PCMutexData>>;
using CondMap = std::unordered_map<const OSCond*, std::unique_ptr<PCCondData>>;
using MsgQueueMap = std::unordered_map<const OSMessageQueue*, std::unique_ptr<PCMessageQueueData>>;

PCMutexData& GetMutexData(OSMutex* mutex);
PCCondData& GetCondData(OSCond* cond);
MutexMap& GetMutexMap();
CondMap& GetCondMap();
PCMessageQueueData& GetMsgQueueData(OSMessageQueue* queue);
MsgQueueMap& GetMsgQueueMap();
std::mutex& GetMsgQueueMapMutex();

// Wakes every waiter of every condition variable; the records stay, so later waits block as usual.
void ClearCondMap();
// Wakes every blocked sender and receiver of every queue.
void ClearMsgQueueMap();

// Makes the calling host thread the one that owns the default thread record (the thread that runs
// game_main). Until it is called, the process's initial thread owns it. Every other host thread that
// calls a console OS function gets a record of its own.
void bind_main_thread();
// The default thread record (the thread that ran the game's start).
OSThread* default_thread();
// True once OSResetSystem ran; readable from any thread.
bool shutting_down();
void set_shutting_down();

}  // namespace vesk::os
