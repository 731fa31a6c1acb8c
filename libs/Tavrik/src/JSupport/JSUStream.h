#pragma once
// Byte streams with a sticky error flag.
#include "narwick/types.h"

enum JSUStreamSeekFrom {
  JSUStreamSeekFrom_SET = 0,
  JSUStreamSeekFrom_CUR = 1,
  JSUStreamSeekFrom_END = 2,
};

// New position of a stream after a seek, clamped into [0, length].
s32 JSUStreamSeekTarget(s32 position, s32 length, s32 offset, JSUStreamSeekFrom from);

class JSUIosBase {
 public:
  JSUIosBase() : mState(0) {}
  virtual ~JSUIosBase() = default;

  bool isGood() const { return mState == 0; }
  void clrState() { mState = 0; }
  void setState() { mState = 1; }

  u8 mState;
};

class JSUInputStream : public JSUIosBase {
 public:
  ~JSUInputStream() override = default;
  virtual s32 getAvailable() const = 0;
  virtual s32 skip(s32 count);
  virtual s32 readData(void* buffer, s32 length) = 0;

  s32 read(void* buffer, s32 length);
  // A big-endian 16-bit length, then that many bytes, terminated with a zero. At most
  // capacity - 1 bytes are stored; a longer text is cut (the rest skipped) and flags the stream.
  char* read(char* text, u32 capacity = 0x10000);
};

class JSURandomInputStream : public JSUInputStream {
 public:
  ~JSURandomInputStream() override = default;
  s32 getAvailable() const override { return getLength() - getPosition(); }
  s32 skip(s32 count) override;
  virtual s32 getLength() const = 0;
  virtual s32 getPosition() const = 0;
  virtual s32 seekPos(s32 offset, JSUStreamSeekFrom from) = 0;

  s32 seek(s32 offset, JSUStreamSeekFrom from);
  s32 align(s32 alignment);
  s32 peek(void* buffer, s32 length);
};

class JSUOutputStream : public JSUIosBase {
 public:
  ~JSUOutputStream() override = default;
  virtual s32 skip(s32 count, s8 fill);
  virtual s32 writeData(const void* buffer, s32 length) = 0;

  s32 write(const void* buffer, s32 length);
  // The length as a 16-bit value in host order, then the text without its terminator.
  void write(const char* text);
};

class JSURandomOutputStream : public JSUOutputStream {
 public:
  ~JSURandomOutputStream() override = default;
  virtual s32 getLength() const = 0;
  virtual s32 getPosition() const = 0;
  virtual s32 seek(s32 offset, JSUStreamSeekFrom from);
  virtual s32 getAvailable() const;
  virtual s32 seekPos(s32 offset, JSUStreamSeekFrom from) = 0;
};

class JSUMemoryInputStream : public JSURandomInputStream {
 public:
  JSUMemoryInputStream() : mBuffer(nullptr), mLength(0), mPosition(0) {}
  JSUMemoryInputStream(const void* buffer, s32 length) { setBuffer(buffer, length); }
  ~JSUMemoryInputStream() override = default;

  void setBuffer(const void* buffer, s32 length);
  s32 readData(void* buffer, s32 length) override;
  s32 getLength() const override { return mLength; }
  s32 getPosition() const override { return mPosition; }
  s32 seekPos(s32 offset, JSUStreamSeekFrom from) override;

  const void* mBuffer;
  s32 mLength;
  s32 mPosition;
};

class JSUMemoryOutputStream : public JSURandomOutputStream {
 public:
  JSUMemoryOutputStream() : mBuffer(nullptr), mLength(0), mPosition(0) {}
  JSUMemoryOutputStream(void* buffer, s32 length) { setBuffer(buffer, length); }
  ~JSUMemoryOutputStream() override = default;

  void setBuffer(void* buffer, s32 length);
  s32 writeData(const void* buffer, s32 length) override;
  s32 getLength() const override { return mLength; }
  s32 getPosition() const override { return mPosition; }
  s32 seek(s32 offset, JSUStreamSeekFrom from) override;
  s32 getAvailable() const override;
  s32 seekPos(s32 offset, JSUStreamSeekFrom from) override;

  void* mBuffer;
  s32 mLength;
  s32 mPosition;
};
