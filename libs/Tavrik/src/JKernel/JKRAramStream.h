#pragma once
// Streams a file into ARAM in chunks through a main-memory buffer, on its own thread.
#include "JKernel/JKRThread.h"
#include "narwick/os_message.h"
#include "narwick/types.h"

class JKRHeap;
class JSUFileInputStream;

class JKRAramStreamCommand {
 public:
  enum ECommandType { UNKNOWN = 0, READ = 1, WRITE = 2 };

  JKRAramStreamCommand();
  JKRAramStreamCommand(const JKRAramStreamCommand&) = delete;
  JKRAramStreamCommand& operator=(const JKRAramStreamCommand&) = delete;

  s32 mType;
  u32 mAddress;
  u32 mSize;
  JSUFileInputStream* mStream;
  u32 mOffset;
  u32* mReturnSize;
  u8* mTransBuffer;
  u32 mTransSize;
  JKRHeap* mTransHeap;
  bool mAllocatedTransBuffer;
  OSMessageQueue mMessageQueue;
  OSMessage mMessage;
};

class JKRAramStream : public JKRThread {
 public:
  static JKRAramStream* create(s32 priority);
  static JKRAramStreamCommand* write_StreamToAram_Async(JSUFileInputStream* stream, u32 aramAddress, u32 size,
                                                        u32 offset, u32* written);
  static JKRAramStreamCommand* sync(JKRAramStreamCommand* command, int noBlock);
  static void setTransBuffer(u8* buffer, u32 size, JKRHeap* heap);
  static s32 readFromAram() { return 1; }
  static s32 writeToAram(JKRAramStreamCommand* command);

  ~JKRAramStream() override;
  void* run() override;

  static JKRAramStream* sAramStreamObject;
  static OSMessageQueue sMessageQueue;
  static OSMessage sMessageBuffer[4];
  static u8* transBuffer;
  static u32 transSize;
  static JKRHeap* transHeap;

 private:
  explicit JKRAramStream(s32 priority);
};
