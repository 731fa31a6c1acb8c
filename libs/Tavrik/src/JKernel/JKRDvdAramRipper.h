#pragma once
// Loads disc files into ARAM: stored and Yay0 data streamed as they are, Yaz0 data decompressed on the
// way through a small read buffer and a 256-byte staging buffer.
#include "JKernel/JKRDecomp.h"
#include "JSupport/JSUList.h"
#include "narwick/types.h"

class JKRAramBlock;
class JKRAramStreamCommand;
class JKRDvdFile;

class JKRADCommand {
 public:
  typedef void (*LoadCallback)(u32 command);

  JKRADCommand();
  ~JKRADCommand();
  JKRADCommand(const JKRADCommand&) = delete;
  JKRADCommand& operator=(const JKRADCommand&) = delete;

  JSUVoru<JKRADCommand> mVoru;
  JKRDvdFile* mDvdFile;
  u32 mAddress;
  JKRAramBlock* mBlock;
  JKRExpandSwitch mExpandSwitch;
  LoadCallback mCallback;
  u32 mOffset;
  u32 mMaxSize;
  u32* mOutSize;
  s32 mResult;
  s32 mOwnsFile;
  JKRAramStreamCommand* mStreamCommand;
};

class JKRDvdAramRipper {
 public:
  static JKRAramBlock* loadToAram(s32 entryNum, u32 address, JKRExpandSwitch expand, u32 offset, u32 maxSize,
                                  u32* outSize);
  static JKRAramBlock* loadToAram(JKRDvdFile* file, u32 address, JKRExpandSwitch expand, u32 offset, u32 maxSize,
                                  u32* outSize);
  static JKRADCommand* loadToAram_Async(JKRDvdFile* file, u32 address, JKRExpandSwitch expand,
                                        JKRADCommand::LoadCallback callback, u32 offset, u32 maxSize, u32* outSize);
  static JKRADCommand* callCommand_Async(JKRADCommand* command);
  static bool syncAram(JKRADCommand* command, int noBlock);

  static bool errorRetry;
  static u32 sSZSBufferSize;
  static JSUList<JKRADCommand> sDvdAramAsyncList;
};

// The streaming Yaz0 decoder to ARAM: 0 on success, -1 when the decode ended early.
int JKRDecompressFromDVDToAram(JKRDvdFile* file, u32 address, u32 srcLength, u32 outLimit, u32 skip,
                               u32* outSize);
