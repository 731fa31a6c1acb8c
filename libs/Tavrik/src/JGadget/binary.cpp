#include "JGadget/binary.h"

#include <cstdint>

namespace JGadget {
namespace binary {

namespace {

u16 binary_read16(const u8* p) { return static_cast<u16>((p[0] << 8) | p[1]); }
u32 binary_read32(const u8* p) {
  return (static_cast<u32>(p[0]) << 24) | (static_cast<u32>(p[1]) << 16) | (static_cast<u32>(p[2]) << 8) | p[3];
}

}  // namespace

const void* parseVariableUInt_16_32_following(const void* data, u32* value, u32* following, TEBit* bits) {
  const u8* p = static_cast<const u8*>(data);
  const u16 first = binary_read16(p);
  if ((first & 0x8000) == 0) {
    *value = first;
    *following = binary_read16(p + 2);
    if (bits != nullptr) {
      bits->value = 16;
    }
    return p + 4;
  }
  *value = binary_read32(p) & 0x7FFFFFFF;
  *following = binary_read32(p + 4);
  if (bits != nullptr) {
    bits->value = 32;
  }
  return p + 8;
}

TParse_header_block::~TParse_header_block() {}

bool TParse_header_block::parse_next(const void** data, u32 flags) {
  if (data == nullptr || *data == nullptr) {
    return false;
  }
  u32 blockCount = 0;
  const bool header = parseHeader_next(data, &blockCount, flags);
  if (!header && (flags & 1) == 0) {
    return false;
  }
  if (blockCount == 0) {
    return header;
  }
  if ((flags & 2) != 0) {
    bool result = header;
    for (u32 i = 0; i < blockCount; ++i) {
      u32 blockSize = 0;
      result = parseBlock_next(data, &blockSize, flags) && result;
    }
    return result;
  }
  for (u32 i = 0; i < blockCount; ++i) {
    u32 blockSize = 0;
    if (!parseBlock_next(data, &blockSize, flags)) {
      return false;
    }
  }
  return true;
}

bool TParse_header_block::parse_next(const void** data, u32 size, u32 flags) {
  if (data == nullptr || *data == nullptr) {
    return false;
  }
  const u8* previous = mDataEnd;
  mDataEnd = static_cast<const u8*>(*data) + size;
  const bool result = parse_next(data, flags);
  mDataEnd = previous;
  return result;
}

bool TParse_header_block::isInside(const void* at, u32 size) const {
  if (mDataEnd == nullptr) {
    return true;
  }
  const auto start = reinterpret_cast<std::uintptr_t>(at);
  const auto end = reinterpret_cast<std::uintptr_t>(mDataEnd);
  return start <= end && size <= end - start;
}

}  // namespace binary
}  // namespace JGadget
