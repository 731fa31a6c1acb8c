#include "JKernel/JKRThread.h"

#include <cstdio>
#include <cstring>
#include <typeinfo>

#include "JKernel/JKRHeap.h"
#include "JUtility/JUTConsole.h"
#include "narwick/os_time.h"

JSUList<JKRThread> JKRThread::sThreadList;

JKRThread::JKRThread(u32 stackSize, int messageCount, int priority)
    : mThreadListVoru(this),
      mThreadHeap(nullptr),
      mThreadRecord(nullptr),
      mMesgBuffer(nullptr),
      mMessageCount(0),
      mStackMemory(nullptr),
      mStackSize(0),
      mLoadValid(0),
      mLoadCost(0),
      mSwitchCount(0),
      mLastTick(0),
      mLoadId(0),
      mSavedHeap(nullptr),
      mHeapErrorMode(0),
      mThreadName(nullptr) {
  JKRHeap* heap = JKRHeap::findFromRoot(this);
  if (heap == nullptr) {
    heap = JKRHeap::getSystemHeap();
  }
  setCommon_heapSpecified(heap, stackSize, priority);
  setCommon_mesgQueue(mThreadHeap, messageCount);
}

JKRThread::JKRThread(JKRHeap* heap, u32 stackSize, int messageCount, int priority)
    : mThreadListVoru(this),
      mThreadHeap(nullptr),
      mThreadRecord(nullptr),
      mMesgBuffer(nullptr),
      mMessageCount(0),
      mStackMemory(nullptr),
      mStackSize(0),
      mLoadValid(0),
      mLoadCost(0),
      mSwitchCount(0),
      mLastTick(0),
      mLoadId(0),
      mSavedHeap(nullptr),
      mHeapErrorMode(0),
      mThreadName(nullptr) {
  if (heap == nullptr) {
    heap = JKRHeap::getCurrentHeap();
  }
  setCommon_heapSpecified(heap, stackSize, priority);
  setCommon_mesgQueue(mThreadHeap, messageCount);
}

JKRThread::JKRThread(OSThread* thread, int messageCount)
    : mThreadListVoru(this),
      mThreadHeap(nullptr),
      mThreadRecord(thread),
      mMesgBuffer(nullptr),
      mMessageCount(0),
      mStackMemory(nullptr),
      mStackSize(0),
      mLoadValid(0),
      mLoadCost(0),
      mSwitchCount(0),
      mLastTick(0),
      mLoadId(0),
      mSavedHeap(nullptr),
      mHeapErrorMode(0),
      mThreadName(nullptr) {
  if (thread != nullptr && thread->stackBase != nullptr && thread->stackEnd != nullptr) {
    mStackMemory = thread->stackEnd;
    mStackSize = static_cast<u32>(thread->stackBase - reinterpret_cast<u8*>(thread->stackEnd));
  }
  setCommon_mesgQueue(JKRHeap::getSystemHeap(), messageCount);
}

void JKRThread::setCommon_heapSpecified(JKRHeap* heap, u32 stackSize, int priority) {
  mThreadHeap = heap;
  mStackSize = stackSize & ~31u;
  mStackMemory = JKRHeap::alloc(mStackSize, 32, mThreadHeap);
  mThreadRecord = static_cast<OSThread*>(JKRHeap::alloc(sizeof(OSThread), 32, mThreadHeap));
  if (mThreadRecord == nullptr) {
    return;
  }
  std::memset(mThreadRecord, 0, sizeof(OSThread));
  OSCreateThread(mThreadRecord, &JKRThread::start, this, static_cast<u8*>(mStackMemory) + mStackSize, mStackSize,
                 priority, 0);
}

void JKRThread::setCommon_mesgQueue(JKRHeap* heap, int messageCount) {
  mMessageCount = messageCount;
  mMesgBuffer = static_cast<OSMessage*>(JKRHeap::alloc(static_cast<u32>(messageCount) * sizeof(OSMessage), 0, heap));
  OSInitMessageQueue(&mMessageQueue, mMesgBuffer, mMessageCount);
  sThreadList.append(&mThreadListVoru);
  mSavedHeap = nullptr;
  mHeapErrorMode = 0;
}

JKRThread::~JKRThread() {
  sThreadList.remove(&mThreadListVoru);
  if (mThreadHeap != nullptr) {
    if (mThreadRecord != nullptr && !OSIsThreadTerminated(mThreadRecord)) {
      OSDetachThread(mThreadRecord);
      OSCancelThread(mThreadRecord);
    }
    JKRHeap::free(mStackMemory, mThreadHeap);
    JKRHeap::free(mThreadRecord, mThreadHeap);
  }
  JKRHeap::free(mMesgBuffer, nullptr);
}

void* JKRThread::start(void* thread) {
  auto* self = static_cast<JKRThread*>(thread);
  if (self->mThreadName == nullptr) {
    self->mThreadName = const_cast<char*>(typeid(*self).name());
  }
  OSSetCurrentThreadName(self->mThreadName);
  return self->run();
}

JKRThread* JKRThread::searchThread(OSThread* thread) {
  for (JSUListIterator<JKRThread> it(&sThreadList); it != nullptr; ++it) {
    if (it->mThreadRecord == thread) {
      return it.getObject();
    }
  }
  return nullptr;
}

JKRThreadSwitch* JKRThreadSwitch::sManager = nullptr;
u32 JKRThreadSwitch::sTotalCount = 0;
u32 JKRThreadSwitch::sTotalStart = 0;
JKRThreadSwitch_PreCallback JKRThreadSwitch::mUserPreCallback = nullptr;
JKRThreadSwitch_PostCallback JKRThreadSwitch::mUserPostCallback = nullptr;

JKRThreadSwitch::JKRThreadSwitch(JKRHeap* heap)
    : mManagerHeap(heap), mSetNextHeap(true), mFrame(0), mFrameStep(1), mTotalTime(0) {}

JKRThreadSwitch::~JKRThreadSwitch() = default;

JKRThreadSwitch* JKRThreadSwitch::createManager(JKRHeap* heap) {
  if (sManager != nullptr) {
    return sManager;
  }
  if (heap == nullptr) {
    heap = JKRHeap::getCurrentHeap();
  }
  sManager = new (JKR_HEAP_TOKEN, heap, 0) JKRThreadSwitch(heap);
  sTotalCount = 0;
  sTotalStart = static_cast<u32>(OSGetTick());
  OSSetSwitchThreadCallback(&JKRThreadSwitch::callback);
  return sManager;
}

void JKRThreadSwitch::destroyManager() {
  if (sManager == nullptr) {
    return;
  }
  OSSetSwitchThreadCallback(nullptr);
  JKRThreadSwitch* manager = sManager;
  sManager = nullptr;
  jkrDelete(manager);
}

JKRThreadSwitch_PreCallback JKRThreadSwitch::setPreCallback(JKRThreadSwitch_PreCallback callback) {
  JKRThreadSwitch_PreCallback old = mUserPreCallback;
  mUserPreCallback = callback;
  return old;
}

JKRThreadSwitch_PostCallback JKRThreadSwitch::setPostCallback(JKRThreadSwitch_PostCallback callback) {
  JKRThreadSwitch_PostCallback old = mUserPostCallback;
  mUserPostCallback = callback;
  return old;
}

void JKRThreadSwitch::callback(OSThread* from, OSThread* to) {
  if (mUserPreCallback != nullptr) {
    mUserPreCallback(from, to);
  }
  ++sTotalCount;
  const OSTick now = OSGetTick();
  JKRHeap* next = nullptr;
  for (JSUListIterator<JKRThread> it(&JKRThread::sThreadList); it != nullptr; ++it) {
    JKRThread* thread = it.getObject();
    if (thread->mThreadRecord == from) {
      thread->mSavedHeap = JKRHeap::getCurrentHeap();
      if (thread->mLoadValid != 0) {
        thread->mLoadCost += static_cast<u32>(now - thread->mLastTick);
      }
    }
    if (thread->mThreadRecord == to) {
      if (thread->mLoadValid != 0) {
        thread->mLastTick = now;
        ++thread->mSwitchCount;
      }
      if (sManager == nullptr || !sManager->mSetNextHeap) {
        continue;
      }
      next = thread->mSavedHeap != nullptr ? thread->mSavedHeap : JKRHeap::getCurrentHeap();
      JKRHeap* root = JKRHeap::getRootHeap();
      const bool alive = root != nullptr && (next == root || root->isSubHeap(next));
      if (!alive) {
        switch (thread->mHeapErrorMode) {
          case 1:
            JUTWarningConsole_f("JKRThreadSwitch: currentHeap destroyed.\n");
            next = JKRHeap::getCurrentHeap();
            break;
          case 2:
            next = JKRHeap::getCurrentHeap();
            break;
          case 3:
            next = JKRHeap::getSystemHeap();
            break;
          default:
            break;
        }
      }
    }
  }
  if (next != nullptr) {
    next->becomeCurrentHeap();
  }
  if (mUserPostCallback != nullptr) {
    mUserPostCallback(from, to);
  }
}

JKRThread* JKRThreadSwitch::enter(JKRThread* thread, int id) {
  if (thread == nullptr) {
    return nullptr;
  }
  JKRThread* found = JKRThread::searchThread(thread->mThreadRecord);
  if (found == nullptr) {
    found = thread;
  }
  found->mLoadCost = 0;
  found->mLastTick = 0;
  found->mLoadValid = 1;
  found->mLoadId = id;
  return found;
}

void JKRThreadSwitch::draw(JKRThreadName_* names) { draw(names, nullptr); }

void JKRThreadSwitch::draw(JKRThreadName_* names, JUTConsole* console) {
  // The total runs from the manager's creation to this draw; each draw counts one frame.
  mTotalTime = static_cast<u32>(OSGetTick()) - sTotalStart;
  mFrame += mFrameStep;
  if (console == nullptr) {
    return;
  }
  console->clear();
  console->print_f(" total: switch:%3d  time:%d(%df)\n", static_cast<int>(sTotalCount), static_cast<int>(mTotalTime),
                   static_cast<int>(mFrame));
  console->print_f(" -------------------------------------\n");
  for (JSUListIterator<JKRThread> it(&JKRThread::sThreadList); it != nullptr; ++it) {
    JKRThread* thread = it.getObject();
    if (thread->mLoadValid == 0) {
      continue;
    }
    const char* name = nullptr;
    for (JKRThreadName_* entry = names; entry != nullptr && entry->name != nullptr; ++entry) {
      if (entry->id == thread->mLoadId) {
        name = entry->name;
        break;
      }
    }
    char number[16];
    if (name == nullptr) {
      std::snprintf(number, sizeof(number), "%d", static_cast<int>(thread->mLoadId));
      name = number;
    }
    // Per mille of the total, shown as a percentage with one decimal.
    const u64 perMille = mTotalTime != 0 ? static_cast<u64>(thread->mLoadCost) * 1000 / mTotalTime : 0;
    console->print_f(" [%10s] switch:%5d  cost:%2d.%d%%\n", name, static_cast<int>(thread->mSwitchCount),
                     static_cast<int>(perMille / 10), static_cast<int>(perMille % 10));
  }
}

JSUList<JKRTask> JKRTask::sTaskList;
OSMessageQueue JKRTask::sEndMesgQueue;

JKRTask::JKRTask(JKRHeap* heap, u32 stackSize, int messageCount, int priority)
    : JKRThread(heap, stackSize, messageCount, priority),
      mTaskVoru(this),
      mEndMesgQueue(&sEndMesgQueue),
      mRequests(nullptr),
      mRequestCount(0) {
  if (mStackMemory != nullptr) {
    std::memset(mStackMemory, 0xDE, mStackSize);
  }
  if (messageCount > 0) {
    mRequests = static_cast<Request*>(
        JKRHeap::alloc(static_cast<u32>(messageCount) * sizeof(Request), 0, mThreadHeap));
  }
  if (mRequests != nullptr) {
    mRequestCount = static_cast<u32>(messageCount);
    std::memset(mRequests, 0, mRequestCount * sizeof(Request));
  }
  OSInitMutex(&mRequestMutex);
  sTaskList.append(&mTaskVoru);
}

JKRTask::~JKRTask() {
  sTaskList.remove(&mTaskVoru);
  JKRHeap::free(mRequests, nullptr);
}

bool JKRTask::request(RequestFunc fn, void* argument, void* message) {
  if (fn == nullptr) {
    return false;
  }
  OSLockMutex(&mRequestMutex);
  bool queued = false;
  for (u32 i = 0; i < mRequestCount; ++i) {
    Request& slot = mRequests[i];
    if (slot.mCallback != nullptr) {
      continue;
    }
    slot.mCallback = fn;
    slot.mArgument = argument;
    slot.mMessage = message;
    queued = OSSendMessage(getMesgQueue(), &slot, OS_MESSAGE_NOBLOCK) != 0;
    if (!queued) {
      slot.mCallback = nullptr;
    }
    break;
  }
  OSUnlockMutex(&mRequestMutex);
  return queued;
}

void* JKRTask::run() {
  for (;;) {
    OSMessage message = nullptr;
    if (!OSReceiveMessage(getMesgQueue(), &message, OS_MESSAGE_BLOCK) || message == nullptr) {
      return nullptr;
    }
    auto* request = static_cast<Request*>(message);
    RequestFunc fn = nullptr;
    void* argument = nullptr;
    void* done = nullptr;
    OSLockMutex(&mRequestMutex);
    fn = request->mCallback;
    argument = request->mArgument;
    done = request->mMessage;
    OSUnlockMutex(&mRequestMutex);
    if (fn != nullptr) {
      fn(argument);
      if (mEndMesgQueue != nullptr) {
        OSSendMessage(mEndMesgQueue, done, OS_MESSAGE_NOBLOCK);
      }
    }
    OSLockMutex(&mRequestMutex);
    request->mCallback = nullptr;
    OSUnlockMutex(&mRequestMutex);
  }
}

u32 JKRTask::check() const {
  const u8* stack = static_cast<const u8*>(mStackMemory);
  if (stack == nullptr) {
    return 0;
  }
  u32 index = 4;
  while (index < mStackSize && stack[index] == 0xDE) {
    ++index;
  }
  return index;
}
