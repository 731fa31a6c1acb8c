#include "JKernel/JKRDvdRipper.h"

#include <algorithm>
#include <mutex>

#include "JKernel/JKRByteOrder.h"
#include "JKernel/JKRDvdFile.h"
#include "JKernel/JKRHeap.h"
#include "JKernel/JKRYaz0Stream.h"
#include "JUtility/JUTException.h"
#include "narwick/dvd.h"
#include "narwick/sdk_stubs.h"

bool JKRDvdRipper::errorRetry = true;
u32 JKRDvdRipper::sSZSBufferSize = 0x400;
JKRHeap* JKRDvdRipper::sHeap = nullptr;

namespace {

OSMutex gDvdDecompMutex;
std::once_flag gDvdDecompMutexOnce;

constexpr u32 kDvdRingSize = 0x1120;

// A refill of the streaming decoder retries every failure but a cancel, whatever errorRetry says.
s32 refill_read(JKRDvdFile* file, void* buffer, s32 length, s32 offset) {
  for (int attempt = 1;; ++attempt) {
    const s32 result = DVDReadPrio(file->getFileInfo(), buffer, length, offset, 2);
    if (result >= 0 || result == DVD_RESULT_CANCELED || attempt >= JKRMaxReadAttempts) {
      return result;
    }
    VIWaitForRetrace();
  }
}

void free_if(bool owned, void* block) {
  if (owned && block != nullptr) {
    JKRHeap::free(block, nullptr);
  }
}

}  // namespace

s32 JKRDvdRipperRead(JKRDvdFile* file, void* buffer, s32 length, s32 offset) {
  for (int attempt = 1;; ++attempt) {
    const s32 result = DVDReadPrio(file->getFileInfo(), buffer, length, offset, 2);
    if (result >= 0 || result == DVD_RESULT_CANCELED || !JKRDvdRipper::errorRetry ||
        attempt >= JKRMaxReadAttempts) {
      return result;
    }
    VIWaitForRetrace();
  }
}

void* JKRDvdRipper::loadToMainRAM(const char* path, u8* dst, JKRExpandSwitch expand, u32 maxSize, JKRHeap* heap,
                                  EAllocDirection direction, u32 offset, int* compression, u32* outSize) {
  JKRDvdFile file;
  if (!file.open(path)) {
    return nullptr;
  }
  return loadToMainRAM(&file, dst, expand, maxSize, heap, direction, offset, compression, outSize);
}

void* JKRDvdRipper::loadToMainRAM(s32 entryNum, u8* dst, JKRExpandSwitch expand, u32 maxSize, JKRHeap* heap,
                                  EAllocDirection direction, u32 offset, int* compression, u32* outSize) {
  JKRDvdFile file;
  if (!file.open(entryNum)) {
    return nullptr;
  }
  return loadToMainRAM(&file, dst, expand, maxSize, heap, direction, offset, compression, outSize);
}

void* JKRDvdRipper::loadToMainRAM(JKRDvdFile* file, u8* dst, JKRExpandSwitch expand, u32 maxSize, JKRHeap* heap,
                                  EAllocDirection direction, u32 offset, int* compression, u32* outSize) {
  const u32 length = static_cast<u32>(file->getFileSize());
  const u32 rounded = JKRRoundUp32(length);
  const int alignment = direction == ALLOC_DIRECTION_FORWARD ? 32 : -32;
  alignas(32) u8 header[32] = {};
  JKRCompression kind = COMPRESSION_NONE;
  u32 expandSize = 0;
  if (expand == EXPAND_SWITCH_UNKNOWN1) {
    if (JKRDvdRipperRead(file, header, sizeof(header), 0) < 0) {
      return nullptr;
    }
    kind = JKRDecomp::checkCompressed(header);
    if (kind == COMPRESSION_ASR) {
      kind = COMPRESSION_NONE;
    }
    if (kind != COMPRESSION_NONE) {
      expandSize = JKRDecompExpandSize(header);
    }
  }
  if (compression != nullptr) {
    *compression = kind;
  }

  bool allocated = false;
  if (expand == EXPAND_SWITCH_UNKNOWN1 && kind != COMPRESSION_NONE) {
    const u32 size = maxSize != 0 && maxSize < expandSize ? maxSize : expandSize;
    if (dst == nullptr) {
      dst = static_cast<u8*>(JKRHeap::alloc(size, alignment, heap));
      if (dst == nullptr) {
        return nullptr;
      }
      allocated = true;
    }
    if (kind == COMPRESSION_YAY0) {
      u8* packed = static_cast<u8*>(JKRHeap::alloc(rounded, 32, heap));
      if (packed == nullptr) {
        free_if(allocated, dst);
        return nullptr;
      }
      if (offset != 0) {
        JUTException::panic_f(__FILE__, __LINE__, "%s", "Not support SZP with offset read");
      }
      if (JKRDvdRipperRead(file, packed, static_cast<s32>(rounded), 0) < 0 ||
          !JKRDecomp::orderSync(packed, length, dst, size, 0)) {
        JKRHeap::free(packed, nullptr);
        free_if(allocated, dst);
        return nullptr;
      }
      JKRHeap::free(packed, nullptr);
      if (outSize != nullptr) {
        *outSize = size;
      }
      return dst;
    }
    if (JKRDecompressFromDVD(file, dst, rounded, size, offset, 0, outSize) != 0) {
      free_if(allocated, dst);
      return nullptr;
    }
    return dst;
  }

  const u32 available = rounded > offset ? rounded - offset : 0;
  if (dst == nullptr) {
    const u32 size = maxSize != 0 && maxSize < available ? maxSize : available;
    dst = static_cast<u8*>(JKRHeap::alloc(size, alignment, heap));
    if (dst == nullptr) {
      return nullptr;
    }
    allocated = true;
  }
  if (offset != 0) {
    std::fill(std::begin(header), std::end(header), u8{0});
    if (JKRDvdRipperRead(file, header, sizeof(header), static_cast<s32>(offset)) < 0) {
      free_if(allocated, dst);
      return nullptr;
    }
    JKRCompression atOffset = JKRDecomp::checkCompressed(header);
    if (atOffset == COMPRESSION_ASR) {
      atOffset = COMPRESSION_NONE;
    }
    if (expand == EXPAND_SWITCH_UNKNOWN1 && atOffset == COMPRESSION_YAZ0) {
      JKRDecompressFromDVD(file, dst, rounded, maxSize, 0, offset, outSize);
      return dst;
    }
    if (atOffset == COMPRESSION_YAY0) {
      JUTException::panic_f(__FILE__, __LINE__, "%s", "Sorry, not applied for SZP archive.");
    }
  }
  const u32 count = maxSize != 0 && maxSize < available ? maxSize : available;
  if (JKRDvdRipperRead(file, dst, static_cast<s32>(count), static_cast<s32>(offset)) < 0) {
    free_if(allocated, dst);
    return nullptr;
  }
  if (outSize != nullptr) {
    *outSize = count;
  }
  return dst;
}

int JKRDecompressFromDVD(JKRDvdFile* file, void* dst, u32 srcLength, u32 outLimit, u32 skip, u32 srcOffset,
                         u32* outSize) {
  std::call_once(gDvdDecompMutexOnce, [] { OSInitMutex(&gDvdDecompMutex); });
  OSLockMutex(&gDvdDecompMutex);
  u32 written = 0;
  if (outSize != nullptr) {
    *outSize = 0;
  }
  const u32 bufferSize = std::max<u32>(JKRRoundDown32(JKRDvdRipper::sSZSBufferSize), 64);
  JKRHeap* heap = JKRDvdRipper::sHeap;
  u8* buffer = static_cast<u8*>(JKRHeap::alloc(bufferSize, -32, heap));
  u8* ring = nullptr;
  if (skip != 0 && buffer != nullptr) {
    ring = static_cast<u8*>(JKRHeap::alloc(kDvdRingSize, -4, heap));
  }
  int result = -1;
  if (buffer != nullptr && (skip == 0 || ring != nullptr)) {
    bool first = true;
    JKRYaz0Window window(buffer, bufferSize, srcOffset, srcLength > srcOffset ? srcLength - srcOffset : 0,
                         [&](u8* to, u32 length, u32 offset) -> s32 {
                           const bool initial = first;
                           first = false;
                           return initial ? JKRDvdRipperRead(file, to, static_cast<s32>(length),
                                                             static_cast<s32>(offset))
                                          : refill_read(file, to, static_cast<s32>(length),
                                                        static_cast<s32>(offset));
                         });
    JKRYaz0Output output(static_cast<u8*>(dst), outLimit, skip, ring, ring != nullptr ? kDvdRingSize : 0);
    if (window.fill()) {
      result = JKRDecodeYaz0Stream(window, output);
    }
    written = output.written();
  }
  if (outSize != nullptr) {
    *outSize = written;
  }
  if (ring != nullptr) {
    JKRHeap::free(ring, nullptr);
  }
  if (buffer != nullptr) {
    JKRHeap::free(buffer, nullptr);
  }
  OSUnlockMutex(&gDvdDecompMutex);
  return result;
}
