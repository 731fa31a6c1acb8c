#pragma once
// Reads of the particle container's big-endian fields, which stay in the file's byte order in memory.
#include <cstring>

#include "narwick/types.h"

namespace jpa_bytes {

inline u8 u8_at(const void* base, u32 offset) { return static_cast<const u8*>(base)[offset]; }

inline u16 u16_at(const void* base, u32 offset) {
  const u8* p = static_cast<const u8*>(base) + offset;
  return static_cast<u16>(p[0] << 8 | p[1]);
}

inline s16 s16_at(const void* base, u32 offset) { return static_cast<s16>(u16_at(base, offset)); }

inline u32 u32_at(const void* base, u32 offset) {
  const u8* p = static_cast<const u8*>(base) + offset;
  return static_cast<u32>(p[0]) << 24 | static_cast<u32>(p[1]) << 16 | static_cast<u32>(p[2]) << 8 | p[3];
}

inline f32 f32_at(const void* base, u32 offset) {
  const u32 bits = u32_at(base, offset);
  f32 value;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

}  // namespace jpa_bytes
