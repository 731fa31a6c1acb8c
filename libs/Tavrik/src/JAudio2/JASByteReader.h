#pragma once
// Bounded big-endian reads of audio data files: every read names its offset and fails past the end.
#include <cstddef>
#include <cstring>

#include "narwick/types.h"

class JASByteReader {
 public:
  JASByteReader(const void* data, size_t size) : mData(static_cast<const u8*>(data)), mSize(size) {}

  bool has(size_t offset, size_t length) const { return offset <= mSize && length <= mSize - offset; }
  bool u8At(size_t offset, u8* out) const {
    if (!has(offset, 1)) {
      return false;
    }
    *out = mData[offset];
    return true;
  }
  bool u16At(size_t offset, u16* out) const {
    if (!has(offset, 2)) {
      return false;
    }
    *out = static_cast<u16>((mData[offset] << 8) | mData[offset + 1]);
    return true;
  }
  bool u32At(size_t offset, u32* out) const {
    if (!has(offset, 4)) {
      return false;
    }
    *out = (u32(mData[offset]) << 24) | (u32(mData[offset + 1]) << 16) | (u32(mData[offset + 2]) << 8) |
           u32(mData[offset + 3]);
    return true;
  }
  bool f32At(size_t offset, float* out) const {
    u32 bits;
    if (!u32At(offset, &bits)) {
      return false;
    }
    std::memcpy(out, &bits, sizeof(bits));
    return true;
  }
  const u8* bytes() const { return mData; }
  size_t size() const { return mSize; }

 private:
  const u8* mData;
  size_t mSize;
};
