#pragma once
// Internals of the DVD layer shared by its sources, worker, file API and file table.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "dadaza/logging.hpp"
#include "narwick/dvd.h"

struct NodHandle;
struct SDL_RWops;

namespace dadaza::dvd::impl {

inline constexpr Module Log{"dadaza::dvd"};

// ---- open-file handles ----

class CommandDataBase {
 public:
  virtual ~CommandDataBase() = default;
  virtual s64 read(void* destination, u64 count) = 0;
  virtual s64 seek(s64 offset, s32 whence) = 0;
};

class CommandDataNod final : public CommandDataBase {
 public:
  explicit CommandDataNod(NodHandle* handle) : m_handle(handle) {}
  ~CommandDataNod() override;
  s64 read(void* destination, u64 count) override;
  s64 seek(s64 offset, s32 whence) override;
  NodHandle* handle() const { return m_handle; }

 private:
  NodHandle* m_handle;
};

class CommandDataOverlay final : public CommandDataBase {
 public:
  explicit CommandDataOverlay(void* handle) : m_handle(handle) {}
  ~CommandDataOverlay() override;
  s64 read(void* destination, u64 count) override;
  s64 seek(s64 offset, s32 whence) override;

 private:
  void* m_handle;
};

class CommandDataVirtualBase final : public CommandDataBase {
 public:
  explicit CommandDataVirtualBase(void* handle) : m_handle(handle) {}
  ~CommandDataVirtualBase() override;
  s64 read(void* destination, u64 count) override;
  s64 seek(s64 offset, s32 whence) override;

 private:
  void* m_handle;
};

class CommandDataHostFile final : public CommandDataBase {
 public:
  explicit CommandDataHostFile(SDL_RWops* stream) : m_stream(stream) {}
  ~CommandDataHostFile() override;
  s64 read(void* destination, u64 count) override;
  s64 seek(s64 offset, s32 whence) override;

 private:
  SDL_RWops* m_stream;
};

// ---- the worker ----

class DvdWorker {
 public:
  ~DvdWorker();

  void start();
  void stop();
  void enqueue(DVDCommandBlock* block);
  void wait(DVDCommandBlock* block);
  void retire_command(DVDCommandBlock* block);
  void retire_for_close(DVDCommandBlock* block);
  void cancel_all();
  // Runs a command on the calling thread, as when no worker runs.
  void execute_now(DVDCommandBlock* block);
  bool is_worker_thread() const;
  // Whether a cancel of the running block waits for it (for callers that must know the request landed).
  bool is_cancel_requested(const DVDCommandBlock* block) const;

 private:
  void run(uint64_t generation);
  void process_command(DVDCommandBlock* block);
  std::deque<DVDCommandBlock*> discard_pending_commands_locked();
  void retire(DVDCommandBlock* block, bool mark_idle);

  std::thread m_thread;
  std::atomic<std::thread::id> m_threadId{};
  uint64_t m_generation = 0;
  mutable std::mutex m_mutex;
  std::condition_variable m_workAvailable;
  std::condition_variable m_commandDone;
  std::deque<DVDCommandBlock*> m_pending;
  DVDCommandBlock* m_current = nullptr;
  DVDCommandBlock* m_cancelRequested = nullptr;
  bool m_running = false;
  bool m_stopping = false;
};

struct VirtualBaseFileEntry {
  std::string path;
  void* userData = nullptr;
  u32 size = 0;
};

// ---- source state ----

extern CommandDataNod* s_disc;
extern NodHandle* s_partition;
extern std::string s_directoryRoot;
extern std::vector<VirtualBaseFileEntry> s_virtualBaseFiles;
extern DadazaOverlayCallbacks s_virtualBaseCallbacks;
extern bool s_virtualBaseCallbacksSet;
extern DVDDiskID s_diskID;
extern bool s_initialized;
extern s32 s_currentDir;
extern std::string s_currentPath;
extern DvdWorker s_worker;

void beginCommand(DVDCommandBlock* block, u32 command, void* buffer, u32 length, u32 offset, DVDCBCallback callback);
void setCommandResult(DVDCommandBlock* block, s32 state, u32 transferred);
void finishCommand(DVDCommandBlock* block, s32 result, u32 transferred);
s32 readFromHandle(CommandDataBase* handle, void* destination, u32 length, u32 offset, u32& transferred);
CommandDataBase* getCommandHandle(DVDCommandBlock* block);
bool hasSource();

inline s32 loadState(const DVDCommandBlock* block) { return __atomic_load_n(&block->state, __ATOMIC_ACQUIRE); }
inline void storeState(DVDCommandBlock* block, s32 state) { __atomic_store_n(&block->state, state, __ATOMIC_RELEASE); }
inline void storeTransferred(DVDCommandBlock* block, u32 value) {
  __atomic_store_n(&block->transferred, value, __ATOMIC_RELAXED);
}

// ---- file table ----

inline constexpr s32 k_invalidFstEntry = -1;

struct FSTEntry {
  std::string name;
  std::string hostPath;
  u8 isDir = 0;
  s32 parent = 0;
  u32 length = 0;
  void* overlayUserData = nullptr;
  u8 isOverlay = 0;
  void* virtualUserData = nullptr;
  u8 isVirtualBase = 0;
  s32 entryNum = -1;
};

struct IterateNode {
  IterateNode(std::string n, bool dir, u32 len, s32 num, std::string host = {})
      : name(std::move(n)), hostPath(std::move(host)), isDir(dir ? 1 : 0), entryNum(num), length(len) {}
  static std::shared_ptr<IterateNode> makeVirtualBase(std::string name, u32 size, s32 entryNum, void* userData);

  std::string name;
  std::string hostPath;
  u8 isDir = 0;
  s32 entryNum = -1;
  u32 length = 0;
  void* overlayUserData = nullptr;
  u8 isOverlay = 0;
  void* virtualUserData = nullptr;
  u8 isVirtualBase = 0;
  std::vector<std::shared_ptr<IterateNode>> children;
};

struct IterateContext {
  std::shared_ptr<IterateNode> root;
  std::vector<std::pair<IterateNode*, u32>> stack;
};

struct OverlayFileEntry {
  std::string path;
  void* userData = nullptr;
  u32 size = 0;
  s32 entryNum = -1;
  size_t inputIndex = 0;
};

extern std::vector<FSTEntry> s_fstEntries;
extern std::vector<s32> s_entryNumToFstIndex;
extern s32 s_baseEntryCount;
extern std::mutex s_fstLock;
extern std::vector<OverlayFileEntry> s_overlayFiles;
extern DadazaOverlayCallbacks s_overlayCallbacks;
extern bool s_overlayCallbacksSet;

bool rebuildFST();
void clearFST();
bool nameEqualsIgnoreCase(std::string_view a, std::string_view b);
// Table index of an entry number, or -1. Caller holds s_fstLock.
s32 fstIndexOf(s32 entryNum);
// Forgets the overlay list, callbacks and numbering (a fresh layer, as at program start).
void resetOverlays();

}  // namespace dadaza::dvd::impl
