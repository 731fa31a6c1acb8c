#pragma once
// A disc file read line by line through a 2048-byte window.
#include "narwick/dvd.h"
#include "narwick/types.h"

class JUTDirectFile {
 public:
  JUTDirectFile();
  ~JUTDirectFile();
  JUTDirectFile(const JUTDirectFile&) = delete;
  JUTDirectFile& operator=(const JUTDirectFile&) = delete;

  bool fopen(const char* path);
  void fclose();
  // Copies the next line, its line feed included, at most size - 1 bytes; -1 at the end or when closed.
  int fgets(void* buffer, int size);
  int fetch32byte();

  static constexpr u32 kWindow = 0x800;

  u8 mBuffer_[kWindow + 32];
  u8* mBuffer;
  u32 mToRead;
  u32 mLength;
  u32 mPos;
  bool mIsOpen;
  DVDFileInfo mFileInfo;
};
