#include "JKernel/JKRAramPiece.h"

#include <atomic>
#include <mutex>

#include "JKernel/JKRAram.h"
#include "JKernel/JKRDecomp.h"
#include "JKernel/JKRHeap.h"

JSUList<JKRAMCommand> JKRAramPiece::sAramPieceCommandList;
OSMutex JKRAramPiece::mMutex;

namespace {
std::once_flag gMutexOnce;
}

JKRAMCommand::JKRAMCommand()
    : mRequest{},
      mPieceVoru(this),
      mVoru2(this),
      mTransferDirection(0),
      mDataLength(0),
      mSrc(0),
      mDst(0),
      mAramBlock(nullptr),
      mCallback(nullptr),
      mCompletionQueue(nullptr),
      mTransferMode(0),
      mDecompCommand(nullptr),
      mMessage(nullptr),
      mOwned1(nullptr),
      mOwned2(nullptr),
      mOwned3(nullptr) {
  OSInitMessageQueue(&mMessageQueue, &mMessage, 1);
}

JKRAMCommand::~JKRAMCommand() {
  if (mOwned1 != nullptr) {
    operator delete(mOwned1, JKR_HEAP_TOKEN);
  }
  if (mOwned2 != nullptr) {
    operator delete(mOwned2, JKR_HEAP_TOKEN);
  }
  if (mOwned3 != nullptr) {
    JKRHeap::free(mOwned3, nullptr);
  }
}

void JKRAramPiece::lock() {
  std::call_once(gMutexOnce, [] { OSInitMutex(&mMutex); });
  OSLockMutex(&mMutex);
}

void JKRAramPiece::unlock() { OSUnlockMutex(&mMutex); }

JKRAMCommand* JKRAramPiece::orderAsync(int direction, u64 src, u64 dst, u32 length, JKRAramBlock* block,
                                       JKRAMCommand::AsyncCallback callback) {
  lock();
  JKRHeap* system = JKRHeap::getSystemHeap();
  auto* command = new (JKR_HEAP_TOKEN, system, -4) JKRAMCommand();
  command->mTransferDirection = direction;
  command->mSrc = src;
  command->mDst = dst;
  command->mAramBlock = block;
  command->mDataLength = length;
  command->mCallback = callback;
  if (callback != nullptr) {
    sAramPieceCommandList.append(&command->mPieceVoru);
  }
  if (JKRAram::getManager() != nullptr) {
    auto* message = new (JKR_HEAP_TOKEN, system, -4) Message{1, command};
    OSSendMessage(&JKRAram::sMessageQueue, message, OS_MESSAGE_BLOCK);
  } else {
    // Without the ARAM thread the transfer starts at once on the caller.
    startDMA(command);
  }
  unlock();
  return command;
}

bool JKRAramPiece::sync(JKRAMCommand* command, int noBlock) {
  lock();
  OSMessage message = nullptr;
  if (noBlock == 0) {
    OSReceiveMessage(&command->mMessageQueue, &message, OS_MESSAGE_BLOCK);
  } else if (OSReceiveMessage(&command->mMessageQueue, &message, OS_MESSAGE_NOBLOCK) == FALSE) {
    unlock();
    return false;
  }
  sAramPieceCommandList.remove(&command->mPieceVoru);
  unlock();
  return true;
}

bool JKRAramPiece::orderSync(int direction, u64 src, u64 dst, u32 length, JKRAramBlock* block) {
  lock();
  JKRAMCommand* command = orderAsync(direction, src, dst, length, block, nullptr);
  const bool result = sync(command, 0);
  jkrDelete(command);
  unlock();
  return result;
}

void JKRAramPiece::sendCommand(JKRAMCommand* command) { startDMA(command); }

void JKRAramPiece::startDMA(JKRAMCommand* command) {
  const u32 type = command->mTransferDirection == 1 ? ARQ_TYPE_ARAM_TO_MRAM : ARQ_TYPE_MRAM_TO_ARAM;
  ARQPostRequest(&command->mRequest, 0, type, ARQ_PRIORITY_HIGH, static_cast<uintptr_t>(command->mSrc),
                 static_cast<uintptr_t>(command->mDst), command->mDataLength, &JKRAramPiece::doneDMA);
}

void JKRAramPiece::doneDMA(uintptr_t request) {
  auto* command = reinterpret_cast<JKRAMCommand*>(request);
  if (command->mTransferMode == 0) {
    if (command->mCallback != nullptr) {
      command->mCallback(request);
    } else {
      OSMessageQueue* queue =
          command->mCompletionQueue != nullptr ? command->mCompletionQueue : &command->mMessageQueue;
      OSSendMessage(queue, command, OS_MESSAGE_NOBLOCK);
    }
  } else if (command->mTransferMode == 2) {
    JKRDecomp::sendCommand(command->mDecompCommand);
  }
}
