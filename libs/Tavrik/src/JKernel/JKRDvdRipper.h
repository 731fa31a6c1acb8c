#pragma once
// Loads disc files, or parts of them, into main memory, decompressing Yaz0 and Yay0 on the way.
#include "JKernel/JKRDecomp.h"
#include "narwick/types.h"

class JKRDvdFile;
class JKRHeap;

class JKRDvdRipper {
 public:
  enum EAllocDirection {
    UNKNOWN_EALLOC_DIRECTION = 0,
    ALLOC_DIRECTION_FORWARD = 1,
    ALLOC_DIRECTION_BACKWARD = 2,
  };

  static void* loadToMainRAM(const char* path, u8* dst, JKRExpandSwitch expand, u32 maxSize, JKRHeap* heap,
                             EAllocDirection direction, u32 offset, int* compression, u32* outSize);
  static void* loadToMainRAM(s32 entryNum, u8* dst, JKRExpandSwitch expand, u32 maxSize, JKRHeap* heap,
                             EAllocDirection direction, u32 offset, int* compression, u32* outSize);
  static void* loadToMainRAM(JKRDvdFile* file, u8* dst, JKRExpandSwitch expand, u32 maxSize, JKRHeap* heap,
                             EAllocDirection direction, u32 offset, int* compression, u32* outSize);

  static bool isErrorRetry() { return errorRetry; }
  static void setSZSBufferSize(u32 size) { sSZSBufferSize = size; }

  static bool errorRetry;
  static u32 sSZSBufferSize;
  static JKRHeap* sHeap;
};

// Reads with the ripper's retry policy; the bytes read, or negative.
s32 JKRDvdRipperRead(JKRDvdFile* file, void* buffer, s32 length, s32 offset);

// The streaming Yaz0 decoder from the disc: 0 on success, -1 on failure.
int JKRDecompressFromDVD(JKRDvdFile* file, void* dst, u32 srcLength, u32 outLimit, u32 skip, u32 srcOffset,
                         u32* outSize);

inline void* JKRDvdToMainRam(s32 entryNum, u8* dst, JKRExpandSwitch expand, u32 maxSize, JKRHeap* heap,
                             JKRDvdRipper::EAllocDirection direction, u32 offset, int* compression, u32* outSize) {
  return JKRDvdRipper::loadToMainRAM(entryNum, dst, expand, maxSize, heap, direction, offset, compression, outSize);
}
