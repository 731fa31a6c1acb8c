#include "JAudio2/JASTaskThread.h"

#include <cstring>

#include "JAudio2/JASKernel.h"
#include "JKernel/JKRHeap.h"
#include "JKernel/JKRSolidHeap.h"
#include "narwick/os_message.h"
#include "JAudio2/JASCriticalSection.h"

namespace {

// A command message: the function, whether the argument was copied in, then the copy or the pointer.
struct JASCallStack {
  JASTaskThread::Command mFunction;
  u32 mCopied;
  u32 mFromChunks;
  union {
    void* mPointer;
    u8 mBytes[8];
  } mArgument;
};
static_assert(sizeof(JASCallStack) == 24);

constexpr u32 kJASCallStackHeader = 16;

// Messages come from the command-chunk pool; before the engine's memory is set up, from the system heap.
JASCallStack* jas_alloc_call_stack(u32 size) {
  if (auto* pool = JASKernel::getCommandHeap()) {
    auto* message = static_cast<JASCallStack*>(pool->alloc(size));
    if (message != nullptr) {
      message->mFromChunks = 1;
    }
    return message;
  }
  auto* message = static_cast<JASCallStack*>(JKRHeap::alloc(size, 0, JKRHeap::getSystemHeap()));
  if (message != nullptr) {
    message->mFromChunks = 0;
  }
  return message;
}

JKRHeap* jas_thread_heap() { return JASDram != nullptr ? static_cast<JKRHeap*>(JASDram) : JKRHeap::getSystemHeap(); }

}  // namespace

JASTaskThread::JASTaskThread(int priority, int messageCount, u32 stackSize)
    : JKRThread(jas_thread_heap(), stackSize, messageCount, priority), mPaused(false) {
  OSInitMutex(&mPauseMutex);
  OSInitCond(&mPauseCond);
}

JASTaskThread::~JASTaskThread() {
  OSMessage message = nullptr;
  while (OSReceiveMessage(getMesgQueue(), &message, OS_MESSAGE_NOBLOCK)) {
    freeCallStack(message);
  }
}

void* JASTaskThread::allocCallStack(Command fn, const void* data, u32 length) {
  if (length > 0xFFFFFFFFu - kJASCallStackHeader) {
    return nullptr;
  }
  const u32 size = length + kJASCallStackHeader < sizeof(JASCallStack) ? sizeof(JASCallStack)
                                                                       : length + kJASCallStackHeader;
  auto* message = jas_alloc_call_stack(size);
  if (message == nullptr) {
    return nullptr;
  }
  message->mFunction = fn;
  message->mCopied = 1;
  if (length != 0) {
    std::memcpy(message->mArgument.mBytes, data, length);
  }
  return message;
}

void* JASTaskThread::allocCallStack(Command fn, void* argument) {
  auto* message = jas_alloc_call_stack(sizeof(JASCallStack));
  if (message == nullptr) {
    return nullptr;
  }
  message->mFunction = fn;
  message->mCopied = 0;
  message->mArgument.mPointer = argument;
  return message;
}

void JASTaskThread::freeCallStack(void* message) {
  if (static_cast<JASCallStack*>(message)->mFromChunks != 0) {
    JASKernel::getCommandHeap()->free(message);
  } else {
    JKRHeap::free(message, nullptr);
  }
}

int JASTaskThread::post(void* message) {
  if (message == nullptr) {
    return 0;
  }
  if (!OSSendMessage(getMesgQueue(), message, OS_MESSAGE_NOBLOCK)) {
    freeCallStack(message);
    return 0;
  }
  return 1;
}

int JASTaskThread::sendCmdMsg(Command fn, const void* data, u32 length) {
  return post(allocCallStack(fn, data, length));
}

int JASTaskThread::sendCmdMsg(Command fn, void* argument) { return post(allocCallStack(fn, argument)); }

void JASTaskThread::pause(bool paused) {
  JASCriticalSection section;
  OSLockMutex(&mPauseMutex);
  mPaused = paused;
  if (!paused) {
    OSSignalCond(&mPauseCond);
  }
  OSUnlockMutex(&mPauseMutex);
}

void* JASTaskThread::run() {
  if (mCurrentHeap != nullptr) {
    JKRHeap::setCurrentHeap(mCurrentHeap);
  }
  for (;;) {
    OSMessage received = nullptr;
    if (!OSReceiveMessage(getMesgQueue(), &received, OS_MESSAGE_BLOCK)) {
      return nullptr;
    }
    auto* message = static_cast<JASCallStack*>(received);
    if (message == nullptr) {
      return nullptr;
    }
    OSLockMutex(&mPauseMutex);
    while (mPaused) {
      OSWaitCond(&mPauseCond, &mPauseMutex);
    }
    OSUnlockMutex(&mPauseMutex);
    message->mFunction(message->mCopied != 0 ? static_cast<void*>(message->mArgument.mBytes)
                                             : message->mArgument.mPointer);
    freeCallStack(message);
  }
}
