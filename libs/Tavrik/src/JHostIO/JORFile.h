#pragma once
// A file on the host tool's computer, opened, read and written through tool requests.
#include "JSupport/JSUStream.h"
#include "narwick/types.h"

class JORFile {
 public:
  static constexpr u32 kChunkSize = 3840;

  JORFile() = default;
  virtual ~JORFile();
  JORFile(const JORFile&) = delete;
  JORFile& operator=(const JORFile&) = delete;

  // Without a path the tool asks the user for one.
  virtual bool open(u32 flags, const char* mask, const char* extra1, const char* extra2, const char* extra3);
  virtual bool open(const char* path, u32 flags, const char* mask, const char* extra1, const char* extra2,
                    const char* extra3);
  virtual void close();
  // The bytes read, or 0; a length of 0 reads the whole file.
  virtual s32 readData(void* buffer, s32 length);
  // Sends the bytes in chunks; the total.
  virtual s32 writeData(const void* buffer, s32 length);
  virtual void readBegin_(s32 length);
  virtual void readLoop_();
  virtual void writeBegin_(s32 length);
  virtual void writeLoop_(const void* data, s32 length, u32 offset);
  virtual void writeDone_(s32 length);
  virtual void waitMessage_();
  virtual s32 getFileSize() const { return static_cast<s32>(mFileSize); }

  // Bytes of a list of (description, pattern) text pairs ended by an empty text; 0 when it is not one.
  static s32 countMaskSize(const char* mask);

  u32 getHandle() const { return mHostFileId; }
  bool isOpen() const { return mHostFileId != 0; }

  u32 mHostFileId = 0;
  u32 mFileSize = 0;
  u32 mStatus = 0;
  u16 mNameLength = 0;
  u16 mReplyValue0 = 0;
  u16 mReplyValue1 = 0;
  u16 mOpenFlags = 0;
  JSUMemoryOutputStream mReadTarget;
  bool mReading = false;
  char mName[256] = {};
};
