// Console OS threads on host threads. There is no scheduler: host threads run freely, priorities are
// only stored, and a thread sleeps on a thread queue until another thread wakes that queue.
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "vesk/globals.hpp"
#include "vesk/os/os_shims.hpp"
#include "zuzuvavi/log.hpp"

namespace vesk::os {
namespace {

const zuzuvavi::Log Log("vesk::os");

constexpr OSPriority kDefaultPriority = 16;
constexpr u8 kStackGuard = 0xBE;
constexpr size_t kDefaultStackSize = 65536;

template <typename T>
std::atomic_ref<T> atomic(T& value) {
  return std::atomic_ref<T>(value);
}

u16 load_state(OSThread* thread) { return atomic(thread->state).load(std::memory_order_acquire); }
void store_state(OSThread* thread, u16 state) { atomic(thread->state).store(state, std::memory_order_release); }

// The maps are never destroyed: console threads may still run while static objects are torn down, and a
// joinable host thread must never be destroyed.
struct ThreadMap {
  std::mutex lock;
  std::unordered_map<const OSThread*, std::shared_ptr<PCThreadData>> records;
};
ThreadMap& thread_map() {
  static auto* map = new ThreadMap;
  return *map;
}

struct SleepState {
  std::mutex lock;  // one lock for every thread queue
  std::unordered_map<const OSThreadQueue*, std::unique_ptr<std::condition_variable>> queues;

  std::condition_variable& cv_locked(const OSThreadQueue* queue) {
    auto& slot = queues[queue];
    if (!slot) {
      slot = std::make_unique<std::condition_variable>();
    }
    return *slot;
  }
};
SleepState& sleep_state() {
  static auto* state = new SleepState;
  return *state;
}

std::shared_ptr<PCThreadData> find_record(const OSThread* thread) {
  ThreadMap& map = thread_map();
  std::lock_guard guard(map.lock);
  auto it = map.records.find(thread);
  return it != map.records.end() ? it->second : nullptr;
}

OSThread sDefaultThread;
alignas(32) u8 sDefaultStack[kDefaultStackSize];
std::once_flag sDefaultThreadInit;

// Who owns sDefaultThread: the process's initial thread until bind_main_thread names another.
std::mutex sDefaultOwnerLock;
bool sDefaultOwnerBound = false;
std::thread::id sDefaultOwner;

std::atomic<OSContext*> sCurrentContext{nullptr};
std::atomic<OSSwitchThreadCallback> sSwitchThreadCallback{nullptr};
std::atomic<s32> sActiveThreadCount{0};
std::atomic<s32> sSchedulerSuspendCount{0};

thread_local OSThread* t_currentThread = nullptr;
// The record of a host thread that was neither started here nor bound as the default thread.
thread_local std::unique_ptr<OSThread> t_foreignRecord;

void reset_record(OSThread* thread, u16 state, u16 attr, s32 suspend, OSPriority priority) {
  std::memset(thread, 0, sizeof(*thread));
  thread->state = state;
  thread->attr = attr;
  thread->suspend = suspend;
  thread->priority = priority;
  thread->base = priority;
  thread->val = reinterpret_cast<void*>(~uintptr_t{0});
  OSClearContext(&thread->context);
}

void init_default_thread() {
  reset_record(&sDefaultThread, OS_THREAD_STATE_RUNNING, OS_THREAD_ATTR_DETACH, 0, kDefaultPriority);
  sDefaultThread.stackBase = sDefaultStack + sizeof(sDefaultStack);
  sDefaultThread.stackEnd = reinterpret_cast<u32*>(sDefaultStack);
  sDefaultStack[0] = kStackGuard;
  sActiveThreadCount.fetch_add(1);
  OSReport("[PC-OSThread] Thread system initialized (multi-threaded mode)\n");
}

bool caller_owns_default_thread() {
  std::lock_guard guard(sDefaultOwnerLock);
  if (sDefaultOwnerBound) {
    return sDefaultOwner == std::this_thread::get_id();
  }
  return ::gettid() == ::getpid();
}

OSThread* foreign_record() {
  t_foreignRecord = std::make_unique<OSThread>();
  reset_record(t_foreignRecord.get(), OS_THREAD_STATE_RUNNING, OS_THREAD_ATTR_DETACH, 0, kDefaultPriority);
  return t_foreignRecord.get();
}

void ThreadEntryWrapper(OSThread* thread, std::shared_ptr<PCThreadData> data) {
  t_currentThread = thread;
  {
    std::lock_guard guard(data->lock);
    // Cancelled before it got going: it never runs.
    if (data->cancelled) {
      return;
    }
    OSClearContext(&thread->context);
    OSSetCurrentContext(&thread->context);
    store_state(thread, OS_THREAD_STATE_RUNNING);
  }
  void* result = data->entry(data->param);
  std::lock_guard guard(data->lock);
  // A cancelled record may already be freed by its owner.
  if (!data->cancelled) {
    thread->val = result;
    store_state(thread, OS_THREAD_STATE_MORIBUND);
  }
}

// Takes the thread out of the queue it sleeps on; the sleep lock is held.
void unlink_sleeper_locked(OSThread* thread) {
  OSThreadQueue* queue = thread->queue;
  if (queue == nullptr) {
    return;
  }
  OSThread* next = thread->link.next;
  OSThread* prev = thread->link.prev;
  if (prev != nullptr) {
    prev->link.next = next;
  } else if (queue->head == thread) {
    queue->head = next;
  }
  if (next != nullptr) {
    next->link.prev = prev;
  } else if (queue->tail == thread) {
    queue->tail = prev;
  }
  thread->queue = nullptr;
  thread->link = {};
}

}  // namespace

void bind_main_thread() {
  {
    std::lock_guard guard(sDefaultOwnerLock);
    sDefaultOwnerBound = true;
    sDefaultOwner = std::this_thread::get_id();
  }
  std::call_once(sDefaultThreadInit, init_default_thread);
  t_currentThread = &sDefaultThread;
}

OSThread* default_thread() { return &sDefaultThread; }

bool shutting_down() { return std::atomic_ref<bool>(vesk::IsShuttingDown).load(std::memory_order_acquire); }
void set_shutting_down() { std::atomic_ref<bool>(vesk::IsShuttingDown).store(true, std::memory_order_release); }

}  // namespace vesk::os

using namespace vesk::os;

extern "C" {

OSThread* OSGetCurrentThread(void) {
  if (t_currentThread != nullptr) {
    return t_currentThread;
  }
  if (caller_owns_default_thread()) {
    std::call_once(sDefaultThreadInit, init_default_thread);
    t_currentThread = &sDefaultThread;
  } else {
    t_currentThread = foreign_record();
  }
  return t_currentThread;
}

BOOL OSCreateThread(OSThread* thread, OSThreadStartFunction func, void* param, void* stackBase, u32 stackSize,
                    OSPriority priority, u16 attr) {
  if (thread == nullptr || static_cast<u32>(priority) >= 32) {
    return FALSE;
  }
  OSGetCurrentThread();
  reset_record(thread, OS_THREAD_STATE_READY, attr & OS_THREAD_ATTR_DETACH, 1, priority);
  thread->stackBase = static_cast<u8*>(stackBase);
  if (stackBase != nullptr) {
    u8* end = static_cast<u8*>(stackBase) - stackSize;
    thread->stackEnd = reinterpret_cast<u32*>(end);
    *end = kStackGuard;
  }

  auto data = std::make_shared<PCThreadData>();
  data->entry = func;
  data->param = param;
  {
    ThreadMap& map = thread_map();
    std::lock_guard guard(map.lock);
    auto& slot = map.records[thread];
    if (slot) {
      std::lock_guard old(slot->lock);
      if (slot->host.joinable()) {
        if (!vesk::os::shutting_down()) {
          OSPanic(__FILE__, __LINE__, "OSCreateThread: thread %p re-created while its host thread is attached",
                  static_cast<void*>(thread));
        }
        slot->host.detach();
      }
    }
    slot = data;
  }
  sActiveThreadCount.fetch_add(1);
  OSReport("[PC-OSThread] Created thread %p (priority=%d, stackSize=%u)\n", static_cast<void*>(thread), priority,
           stackSize);
  return TRUE;
}

s32 OSResumeThread(OSThread* thread) {
  if (thread == nullptr) {
    return 0;
  }
  auto count = atomic(thread->suspend);
  s32 result = count.load();
  while (result > 0 && !count.compare_exchange_weak(result, result - 1)) {
  }
  if ((result > 0 ? result - 1 : result) != 0) {
    return result;
  }
  auto data = find_record(thread);
  if (!data) {
    return result;
  }
  std::lock_guard guard(data->lock);
  if (data->started) {
    data->suspended = false;
    data->wake.notify_all();
    return result;
  }
  data->started = true;
  data->suspended = false;
  try {
    data->host = std::thread(ThreadEntryWrapper, thread, data);
  } catch (const std::system_error& e) {
    OSPanic(__FILE__, __LINE__, "OSResumeThread: cannot start a host thread: %s", e.what());
  }
  if ((thread->attr & OS_THREAD_ATTR_DETACH) != 0) {
    data->host.detach();
  }
  OSReport("[PC-OSThread] Started thread %p\n", static_cast<void*>(thread));
  return result;
}

s32 OSSuspendThread(OSThread* thread) {
  if (thread == nullptr) {
    return 0;
  }
  s32 old = atomic(thread->suspend).fetch_add(1);
  if (old != 0) {
    return old;
  }
  auto data = find_record(thread);
  if (!data) {
    return 0;
  }
  bool self = thread == OSGetCurrentThread();
  std::unique_lock guard(data->lock);
  if (!data->started) {
    return 0;
  }
  data->suspended = true;
  // A running host thread cannot be stopped from outside; only a thread that suspends itself waits. It
  // waits on the count, which a resume lowers before it takes the lock, so no resume is missed.
  if (self) {
    data->wake.wait(guard, [&] { return atomic(thread->suspend).load() <= 0; });
  }
  return 0;
}

void OSInitThreadQueue(OSThreadQueue* queue) {
  if (queue != nullptr) {
    queue->head = nullptr;
    queue->tail = nullptr;
  }
}

void OSSleepThread(OSThreadQueue* queue) {
  if (queue == nullptr) {
    return;
  }
  OSThread* current = OSGetCurrentThread();
  if (current == nullptr) {
    return;
  }
  SleepState& sleep = sleep_state();
  std::unique_lock guard(sleep.lock);
  std::condition_variable& cv = sleep.cv_locked(queue);
  store_state(current, OS_THREAD_STATE_WAITING);
  current->queue = queue;
  current->link.next = nullptr;
  current->link.prev = queue->tail;
  if (queue->tail != nullptr) {
    queue->tail->link.next = current;
  } else {
    queue->head = current;
  }
  queue->tail = current;
  // Only a wake-up makes the thread ready; a cancelled sleeper stays asleep.
  cv.wait(guard, [&] { return load_state(current) == OS_THREAD_STATE_READY; });
}

void OSWakeupThread(OSThreadQueue* queue) {
  if (queue == nullptr) {
    return;
  }
  SleepState& sleep = sleep_state();
  std::lock_guard guard(sleep.lock);
  for (OSThread* thread = queue->head; thread != nullptr;) {
    OSThread* next = thread->link.next;
    store_state(thread, OS_THREAD_STATE_READY);
    thread->queue = nullptr;
    thread->link = {};
    thread = next;
  }
  queue->head = nullptr;
  queue->tail = nullptr;
  sleep.cv_locked(queue).notify_all();
}

void OSExitThread(void* val) {
  OSThread* current = OSGetCurrentThread();
  current->val = val;
  bool detached = (current->attr & OS_THREAD_ATTR_DETACH) != 0;
  store_state(current, detached ? OS_THREAD_STATE_NONE : OS_THREAD_STATE_MORIBUND);
  OSWakeupThread(&current->queueJoin);
  sActiveThreadCount.fetch_sub(1);
}

BOOL OSJoinThread(OSThread* thread, void** val) {
  if (thread == nullptr || thread == OSGetCurrentThread()) {
    return FALSE;
  }
  if ((thread->attr & OS_THREAD_ATTR_DETACH) == 0) {
    if (auto data = find_record(thread)) {
      std::thread host;
      {
        std::lock_guard guard(data->lock);
        host = std::move(data->host);
      }
      if (host.joinable()) {
        host.join();
      }
    }
  }
  if (load_state(thread) != OS_THREAD_STATE_MORIBUND) {
    return FALSE;
  }
  if (val != nullptr) {
    *val = thread->val;
  }
  store_state(thread, OS_THREAD_STATE_NONE);
  {
    ThreadMap& map = thread_map();
    std::lock_guard guard(map.lock);
    map.records.erase(thread);
  }
  sActiveThreadCount.fetch_sub(1);
  return TRUE;
}

void OSDetachThread(OSThread* thread) {
  if (thread == nullptr) {
    return;
  }
  thread->attr |= OS_THREAD_ATTR_DETACH;
  auto data = find_record(thread);
  if (data) {
    std::lock_guard guard(data->lock);
    if (data->host.joinable()) {
      data->host.detach();
    }
  }
  // A thread that already ended has nobody left to join it.
  if (load_state(thread) == OS_THREAD_STATE_MORIBUND) {
    store_state(thread, OS_THREAD_STATE_NONE);
    ThreadMap& map = thread_map();
    std::lock_guard guard(map.lock);
    map.records.erase(thread);
  }
}

void OSCancelThread(OSThread* thread) {
  if (thread == nullptr) {
    return;
  }
  Log.info("OSCancelThread: host threads cannot be cancelled; thread {} is marked terminated and left to run",
           static_cast<void*>(thread));
  std::shared_ptr<PCThreadData> data;
  {
    ThreadMap& map = thread_map();
    std::lock_guard guard(map.lock);
    auto it = map.records.find(thread);
    if (it != map.records.end()) {
      data = std::move(it->second);
      map.records.erase(it);
    }
  }
  if (data) {
    std::lock_guard guard(data->lock);
    data->cancelled = true;
    if (data->host.joinable()) {
      data->host.detach();
    }
  }
  bool detached = (thread->attr & OS_THREAD_ATTR_DETACH) != 0;
  {
    SleepState& sleep = sleep_state();
    std::lock_guard guard(sleep.lock);
    unlink_sleeper_locked(thread);
    store_state(thread, detached ? OS_THREAD_STATE_NONE : OS_THREAD_STATE_MORIBUND);
  }
  OSWakeupThread(&thread->queueJoin);
  sActiveThreadCount.fetch_sub(1);
}

void OSYieldThread(void) { std::this_thread::yield(); }

BOOL OSIsThreadSuspended(OSThread* thread) {
  return thread != nullptr && atomic(thread->suspend).load() > 0;
}

BOOL OSIsThreadTerminated(OSThread* thread) {
  if (thread == nullptr) {
    return TRUE;
  }
  u16 state = load_state(thread);
  return state == OS_THREAD_STATE_NONE || state == OS_THREAD_STATE_MORIBUND;
}

s32 OSCheckActiveThreads(void) { return sActiveThreadCount.load(); }

BOOL OSSetThreadPriority(OSThread* thread, OSPriority priority) {
  if (thread == nullptr || priority < OS_PRIORITY_MIN || priority > OS_PRIORITY_MAX) {
    return FALSE;
  }
  thread->priority = priority;
  thread->base = priority;
  return TRUE;
}

OSPriority OSGetThreadPriority(OSThread* thread) { return thread != nullptr ? thread->base : kDefaultPriority; }

OSPriority __OSGetEffectivePriority(OSThread* thread) { return OSGetThreadPriority(thread); }

void __OSPromoteThread(OSThread* thread, OSPriority priority) {
  if (thread != nullptr && priority < thread->priority) {
    thread->priority = priority;
  }
}

void OSSetThreadSpecific(s32 index, void* ptr) {
  if (index == 0 || index == 1) {
    OSGetCurrentThread()->specific[index] = ptr;
  }
}

void* OSGetThreadSpecific(s32 index) {
  if (index == 0 || index == 1) {
    return OSGetCurrentThread()->specific[index];
  }
  return nullptr;
}

OSSwitchThreadCallback OSSetSwitchThreadCallback(OSSwitchThreadCallback callback) {
  return sSwitchThreadCallback.exchange(callback);
}

s32 OSDisableScheduler(void) { return sSchedulerSuspendCount.fetch_add(1); }
s32 OSEnableScheduler(void) { return sSchedulerSuspendCount.fetch_sub(1); }

BOOL OSDisableInterrupts(void) { return 0; }
BOOL OSEnableInterrupts(void) { return 0; }
BOOL OSRestoreInterrupts(BOOL) { return 0; }
__OSInterruptHandler __OSSetInterruptHandler(__OSInterrupt, __OSInterruptHandler) { return nullptr; }
OSInterruptMask __OSUnmaskInterrupts(OSInterruptMask) { return 0; }
OSThread* OSSetIdleFunction(OSIdleFunction, void*, void*, u32) { return nullptr; }
OSThread* OSGetIdleFunction(void) { return nullptr; }
void OSClearStack(u8) {}
void __OSReschedule(void) {}

void OSSetCurrentThreadName(const char* name) {
  if (name == nullptr) {
    return;
  }
  // Linux keeps 15 bytes of a thread name; cut at a character boundary so the name stays valid UTF-8.
  constexpr size_t kMax = 15;
  size_t length = std::strlen(name);
  if (length > kMax) {
    length = kMax;
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) {
      --length;
    }
  }
  char buffer[kMax + 1];
  std::memcpy(buffer, name, length);
  buffer[length] = '\0';
  int error = pthread_setname_np(pthread_self(), buffer);
  if (error != 0) {
    Log.warn("OSSetCurrentThreadName: cannot name the thread \"{}\": {}", buffer, std::strerror(error));
  }
}

OSContext* OSGetCurrentContext(void) { return sCurrentContext.load(); }
void OSSetCurrentContext(OSContext* context) { sCurrentContext.store(context); }
void OSClearContext(OSContext*) {}
void OSInitContext(OSContext*, u32, u32) {}
void OSFillFPUContext(OSContext*) {}
void OSLoadFPUContext(OSContext*) {}
void OSSaveFPUContext(OSContext*) {}
void __OSContextInit(void) {}
u32 OSGetStackPointer(void) { return 0; }

void OSSwitchStack(u32) { Log.fatal("OSSwitchStack: stacks cannot be switched on this host"); }
void OSSwitchFiber(u32, u32) { Log.fatal("OSSwitchFiber: stacks cannot be switched on this host"); }

void OSDumpContext(const OSContext* context) {
  if (context == nullptr) {
    OSReport("[PC] OSDumpContext: NULL context\n");
  } else {
    OSReport("[PC] OSDumpContext: context at %p (no register info on PC)\n", static_cast<const void*>(context));
  }
}

}  // extern "C"
