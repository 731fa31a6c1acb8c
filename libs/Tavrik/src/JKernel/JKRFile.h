#pragma once
// An engine file: open, read at an offset, size.
#include "JKernel/JKRDisposer.h"
#include "narwick/types.h"

// How often a failing read is tried before the engine gives up on it. The console retried for ever
// (a disc error waits for the player); a host read error does not go away.
constexpr int JKRMaxReadAttempts = 1000;

class JKRFile : public JKRDisposer {
 public:
  JKRFile() : mIsAvailable(false) {}
  ~JKRFile() override = default;

  virtual bool open(const char* path) = 0;
  virtual void close() = 0;
  virtual s32 readData(void* buffer, s32 length, s32 offset) = 0;
  virtual s32 writeData(const void* buffer, s32 length, s32 offset) = 0;
  virtual s32 getFileSize() const = 0;

  // Reads until the request (cut at the end of the file) is complete, one retrace between tries;
  // the bytes read, or -1 when the reads keep failing.
  s32 read(void* buffer, s32 length, s32 offset);
  bool isAvailable() const { return mIsAvailable; }

  bool mIsAvailable;
};
