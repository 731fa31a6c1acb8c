#include "JUtility/JUTDirectFile.h"

#include <cstdint>

#include "narwick/os_thread.h"

JUTDirectFile::JUTDirectFile() : mToRead(0), mLength(0), mPos(0), mIsOpen(false), mFileInfo{} {
  const auto address = reinterpret_cast<std::uintptr_t>(mBuffer_);
  mBuffer = mBuffer_ + ((32 - (address & 31)) & 31);
}

JUTDirectFile::~JUTDirectFile() { fclose(); }

bool JUTDirectFile::fopen(const char* path) {
  if (path == nullptr) {
    return false;
  }
  const BOOL enabled = OSDisableInterrupts();
  const BOOL opened = DVDOpen(path, &mFileInfo);
  OSRestoreInterrupts(enabled);
  if (!opened) {
    mIsOpen = false;
    return false;
  }
  mLength = mFileInfo.fileLength;
  mPos = 0;
  mToRead = 0;
  mIsOpen = true;
  return true;
}

void JUTDirectFile::fclose() {
  if (mIsOpen) {
    const BOOL enabled = OSDisableInterrupts();
    DVDClose(&mFileInfo);
    OSRestoreInterrupts(enabled);
    mIsOpen = false;
  }
}

int JUTDirectFile::fetch32byte() {
  const u32 start = mPos & ~31u;
  u32 wanted = mLength - start;
  if (wanted > kWindow) {
    wanted = kWindow;
  }
  const u32 readSize = (wanted + 31) & ~31u;
  const BOOL enabled = OSDisableInterrupts();
  const BOOL started = DVDReadAsyncPrio(&mFileInfo, mBuffer, static_cast<s32>(readSize), static_cast<s32>(start),
                                        nullptr, 2);
  OSRestoreInterrupts(enabled);
  if (!started) {
    return -1;
  }
  s32 state = DVD_STATE_BUSY;
  while (state == DVD_STATE_BUSY || state == DVD_STATE_WAITING) {
    state = DVDGetCommandBlockStatus(&mFileInfo.block);
  }
  if (state != DVD_STATE_END) {
    return -1;
  }
  mToRead = wanted;
  return static_cast<int>(wanted);
}

int JUTDirectFile::fgets(void* buffer, int size) {
  if (!mIsOpen || buffer == nullptr || mPos >= mLength) {
    return -1;
  }
  if (size < 2) {
    return size;
  }
  u8* out = static_cast<u8*>(buffer);
  int copied = 0;
  while (copied < size - 1 && mPos < mLength) {
    // Windows start at multiples of their size, so a position's place in the window is its low bits.
    if (mToRead == 0 && fetch32byte() < 0) {
      break;
    }
    const u8 byte = mBuffer[mPos & (kWindow - 1)];
    out[copied++] = byte;
    ++mPos;
    if ((mPos & (kWindow - 1)) == 0) {
      mToRead = 0;  // the window is used up at its last byte
    }
    if (byte == '\n') {
      break;
    }
  }
  out[copied] = '\0';
  return copied;
}
