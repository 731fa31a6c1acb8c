#pragma once
// Yaz0 (SZS) and Yay0 (SZP) decompression, and the thread that runs decode orders for the loaders.
// Every decode is bounded by the source's length and the output limit: a malformed block stops the
// decoder with an error instead of reading or writing past either buffer.
#include "JKernel/JKRThread.h"
#include "narwick/os_message.h"
#include "narwick/types.h"

class JKRAMCommand;
class JKRDecompCommand;

enum JKRCompression {
  COMPRESSION_NONE = 0,
  COMPRESSION_YAY0 = 1,
  COMPRESSION_YAZ0 = 2,
  COMPRESSION_ASR = 3,
};

// What a loader does with compressed data: 1 decompresses, 0 and 2 keep the bytes as stored.
enum JKRExpandSwitch {
  EXPAND_SWITCH_UNKNOWN0 = 0,
  EXPAND_SWITCH_UNKNOWN1 = 1,
  EXPAND_SWITCH_UNKNOWN2 = 2,
};

class JKRDecompCommand {
 public:
  typedef void (*AsyncCallback)(u32 command);

  JKRDecompCommand();
  ~JKRDecompCommand() = default;
  JKRDecompCommand(const JKRDecompCommand&) = delete;
  JKRDecompCommand& operator=(const JKRDecompCommand&) = delete;

  const u8* mSrcBuffer;
  u8* mDstBuffer;
  u32 mDstLength;
  u32 mSkipCount;
  AsyncCallback mCallback;
  JKRDecompCommand* mThis;
  OSMessageQueue* mCompletionQueue;
  s32 mType;  // 0 report completion, 1 pass the attached ARAM command on
  JKRAMCommand* mAMCommand;
  OSMessageQueue mMessageQueue;
  OSMessage mMessage;
  // The length of the source block, which bounds every read of it.
  u32 mSrcLength;
  // Bytes written by the decode, or -1 when the block was malformed.
  s32 mResult;
};

class JKRDecomp : public JKRThread {
 public:
  static JKRDecomp* create(s32 priority);
  static void destroy();

  static JKRDecompCommand* prepareCommand(const u8* src, u32 srcLength, u8* dst, u32 dstLength, u32 skipCount,
                                          JKRDecompCommand::AsyncCallback callback);
  static void sendCommand(JKRDecompCommand* command);
  static JKRDecompCommand* orderAsync(const u8* src, u32 srcLength, u8* dst, u32 dstLength, u32 skipCount,
                                      JKRDecompCommand::AsyncCallback callback);
  static bool sync(JKRDecompCommand* command, int noBlock);
  // Decodes through the thread and waits; false when the block was malformed.
  static bool orderSync(const u8* src, u32 srcLength, u8* dst, u32 dstLength, u32 skipCount);

  // Each returns the bytes written, or -1 for a malformed or truncated block. A block that is neither
  // Yaz0 nor Yay0 writes nothing and returns 0.
  static s32 decode(const u8* src, u32 srcLength, u8* dst, u32 dstLength, u32 skipCount);
  static s32 decodeSZS(const u8* src, u32 srcLength, u8* dst, u32 dstLength, u32 skipCount);
  static s32 decodeSZP(const u8* src, u32 srcLength, u8* dst, u32 dstLength, u32 skipCount);

  // Reads four bytes of the block.
  static JKRCompression checkCompressed(const u8* src);
  static JKRCompression checkCompressed(const u8* src, u32 length);

  static JKRDecomp* getObject() { return sDecompObject; }

  ~JKRDecomp() override;
  void* run() override;

  static JKRDecomp* sDecompObject;
  static OSMessageQueue sMessageQueue;
  static OSMessage sMessageBuffer[8];

 private:
  explicit JKRDecomp(s32 priority);
  static void complete(JKRDecompCommand* command);
};

// The decompressed size in bytes 4 to 7 of a compressed block.
u32 JKRDecompExpandSize(const u8* src);
