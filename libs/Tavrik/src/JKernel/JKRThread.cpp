#include "JKernel/JKRThread.h"

#include <cstring>
#include <typeinfo>

#include "JKernel/JKRHeap.h"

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
