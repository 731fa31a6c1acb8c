// Console OS mutexes and condition variables on host primitives. The console records stay the game's;
// the host records live in two tables keyed by the record's address and are never removed.
#include "vesk/os/os_shims.hpp"

#include <cstddef>
#include <cstdint>

namespace vesk::os {

bool PCMutexData::take_free(std::thread::id self) {
  std::thread::id none{};
  return m_owner.compare_exchange_strong(none, self);
}

void PCMutexData::take_waiting(std::thread::id self) {
  std::unique_lock guard(m_inner);
  // The count is raised before the owner is tested again, and a releaser clears the owner before it
  // reads the count, so one of the two always sees the other.
  m_waiters.fetch_add(1);
  while (!take_free(self)) {
    m_freed.wait(guard);
  }
  m_waiters.fetch_sub(1);
}

void PCMutexData::release() {
  m_owner.store(std::thread::id{});
  if (m_waiters.load() != 0) {
    std::lock_guard guard(m_inner);
    m_freed.notify_one();
  }
}

void PCMutexData::lock() {
  auto self = std::this_thread::get_id();
  if (m_owner.load(std::memory_order_relaxed) == self) {
    ++m_depth;
    return;
  }
  if (!take_free(self)) {
    take_waiting(self);
  }
  m_depth = 1;
}

bool PCMutexData::try_lock() {
  auto self = std::this_thread::get_id();
  if (m_owner.load(std::memory_order_relaxed) == self) {
    ++m_depth;
    return true;
  }
  if (!take_free(self)) {
    return false;
  }
  m_depth = 1;
  return true;
}

bool PCMutexData::unlock() {
  // Only the holder ever sets or clears the owner to or from itself, so this test needs no lock.
  if (m_owner.load(std::memory_order_relaxed) != std::this_thread::get_id()) {
    return false;
  }
  if (--m_depth == 0) {
    release();
  }
  return true;
}

bool PCMutexData::held_by_caller() { return m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

int PCMutexData::release_all() {
  if (!held_by_caller()) {
    return 0;
  }
  int depth = m_depth;
  m_depth = 0;
  release();
  return depth;
}

void PCMutexData::acquire(int depth) {
  if (depth <= 0) {
    return;
  }
  auto self = std::this_thread::get_id();
  if (m_owner.load(std::memory_order_relaxed) == self) {
    m_depth += depth;
    return;
  }
  if (!take_free(self)) {
    take_waiting(self);
  }
  m_depth = depth;
}

namespace {

// Never destroyed: console threads may lock and wait while static objects are torn down.
struct MutexTable {
  std::mutex lock;
  MutexMap map;
};
struct CondTable {
  std::mutex lock;
  CondMap map;
};
MutexTable& mutex_table() {
  static auto* table = new MutexTable;
  return *table;
}
CondTable& cond_table() {
  static auto* table = new CondTable;
  return *table;
}

}  // namespace

namespace {

// Each thread remembers the host records it found last, by the record's address: records are never
// removed, so a remembered one stays right, and a repeated lock skips the table and its lock.
struct RememberedMutex {
  const OSMutex* mutex = nullptr;
  PCMutexData* data = nullptr;
};
constexpr size_t kRememberedMutexes = 64;
thread_local RememberedMutex t_rememberedMutexes[kRememberedMutexes];

size_t remembered_slot(const OSMutex* mutex) {
  return (reinterpret_cast<uintptr_t>(mutex) >> 3) % kRememberedMutexes;
}

[[gnu::noinline]] PCMutexData& find_mutex_data(OSMutex* mutex) {
  MutexTable& table = mutex_table();
  std::lock_guard guard(table.lock);
  auto& slot = table.map[mutex];
  if (!slot) {
    slot = std::make_unique<PCMutexData>();
  }
  return *slot;
}

}  // namespace

PCMutexData& GetMutexData(OSMutex* mutex) {
  RememberedMutex& remembered = t_rememberedMutexes[remembered_slot(mutex)];
  if (remembered.mutex != mutex) {
    remembered.data = &find_mutex_data(mutex);
    remembered.mutex = mutex;
  }
  return *remembered.data;
}

PCCondData& GetCondData(OSCond* cond) {
  CondTable& table = cond_table();
  std::lock_guard guard(table.lock);
  auto& slot = table.map[cond];
  if (!slot) {
    slot = std::make_unique<PCCondData>();
  }
  return *slot;
}

MutexMap& GetMutexMap() { return mutex_table().map; }
CondMap& GetCondMap() { return cond_table().map; }

void ClearCondMap() {
  CondTable& table = cond_table();
  std::lock_guard guard(table.lock);
  // The records stay: a thread may still be inside OSWaitCond on one of them.
  for (auto& [cond, data] : table.map) {
    std::lock_guard inner(data->internal);
    data->cv.notify_all();
  }
}

}  // namespace vesk::os

using namespace vesk::os;

extern "C" {

void OSInitMutex(OSMutex* mutex) {
  if (mutex == nullptr) {
    return;
  }
  OSInitThreadQueue(&mutex->queue);
  mutex->thread = nullptr;
  mutex->count = 0;
  GetMutexData(mutex);
}

void OSLockMutex(OSMutex* mutex) {
  if (mutex == nullptr) {
    return;
  }
  OSThread* current = OSGetCurrentThread();
  GetMutexData(mutex).lock();
  mutex->thread = current;
  ++mutex->count;
}

BOOL OSTryLockMutex(OSMutex* mutex) {
  if (mutex == nullptr) {
    return FALSE;
  }
  OSThread* current = OSGetCurrentThread();
  if (!GetMutexData(mutex).try_lock()) {
    return FALSE;
  }
  mutex->thread = current;
  ++mutex->count;
  return TRUE;
}

void OSUnlockMutex(OSMutex* mutex) {
  if (mutex == nullptr) {
    return;
  }
  OSThread* current = OSGetCurrentThread();
  PCMutexData& data = GetMutexData(mutex);
  // Only the host thread that holds the lock may release it; anyone else is refused.
  if (!data.held_by_caller()) {
    return;
  }
  if (mutex->thread == current) {
    if (mutex->count == 1) {
      mutex->thread = nullptr;
    }
    --mutex->count;
  }
  data.release_held();
}

void __OSUnlockAllMutex(OSThread* thread) {
  if (thread != nullptr) {
    thread->queueMutex.head = nullptr;
    thread->queueMutex.tail = nullptr;
  }
}

BOOL __OSCheckDeadLock(OSThread*) { return FALSE; }
BOOL __OSCheckMutexes(OSThread*) { return TRUE; }

void OSInitCond(OSCond* cond) {
  if (cond == nullptr) {
    return;
  }
  OSInitThreadQueue(&cond->queue);
  GetCondData(cond);
}

void OSWaitCond(OSCond* cond, OSMutex* mutex) {
  if (cond == nullptr || mutex == nullptr) {
    return;
  }
  PCMutexData& mutexData = GetMutexData(mutex);
  PCCondData& condData = GetCondData(cond);
  OSThread* current = OSGetCurrentThread();
  bool held = mutexData.held_by_caller();
  s32 count = mutex->count;
  if (held) {
    mutex->count = 0;
    mutex->thread = nullptr;
  }
  // The cond's own lock is taken before the mutex is let go, so a signal given after that is not lost.
  std::unique_lock guard(condData.internal);
  int depth = mutexData.release_all();
  condData.cv.wait(guard);
  guard.unlock();
  // Callers test their condition again, as on the console: a return may be spurious or a reset.
  if (depth > 0) {
    mutexData.acquire(depth);
    mutex->thread = current;
    mutex->count = count;
  }
}

void OSSignalCond(OSCond* cond) {
  if (cond == nullptr) {
    return;
  }
  PCCondData& data = GetCondData(cond);
  std::lock_guard guard(data.internal);
  data.cv.notify_all();
}

}  // extern "C"
