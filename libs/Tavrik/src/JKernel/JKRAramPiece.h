#pragma once
// Transfers between main memory and ARAM, carried out by the ARAM thread.
#include "JSupport/JSUList.h"
#include "narwick/ar.h"
#include "narwick/os_message.h"
#include "narwick/os_thread.h"
#include "narwick/types.h"

class JKRAramBlock;
class JKRDecompCommand;

class JKRAMCommand {
 public:
  typedef void (*AsyncCallback)(uintptr_t command);

  JKRAMCommand();
  ~JKRAMCommand();
  JKRAMCommand(const JKRAMCommand&) = delete;
  JKRAMCommand& operator=(const JKRAMCommand&) = delete;

  ARQRequest mRequest;  // first, so that the transfer queue's completion finds the command
  JSUVoru<JKRAMCommand> mPieceVoru;
  JSUVoru<JKRAMCommand> mVoru2;
  s32 mTransferDirection;  // 0 main memory to ARAM, 1 ARAM to main memory
  u32 mDataLength;
  u64 mSrc;
  u64 mDst;
  JKRAramBlock* mAramBlock;
  AsyncCallback mCallback;
  OSMessageQueue* mCompletionQueue;
  s32 mTransferMode;  // 0 ordinary, 2 part of a decompression
  JKRDecompCommand* mDecompCommand;
  OSMessageQueue mMessageQueue;
  OSMessage mMessage;
  void* mOwned1;
  void* mOwned2;
  void* mOwned3;
};

class JKRAramPiece {
 public:
  struct Message {
    s32 type;
    JKRAMCommand* command;
  };

  static JKRAMCommand* orderAsync(int direction, u64 src, u64 dst, u32 length, JKRAramBlock* block,
                                  JKRAMCommand::AsyncCallback callback);
  static bool sync(JKRAMCommand* command, int noBlock);
  static bool orderSync(int direction, u64 src, u64 dst, u32 length, JKRAramBlock* block);
  static void sendCommand(JKRAMCommand* command);
  static void startDMA(JKRAMCommand* command);
  static void doneDMA(uintptr_t request);

  static JSUList<JKRAMCommand> sAramPieceCommandList;
  static OSMutex mMutex;

 private:
  static void lock();
  static void unlock();
};
