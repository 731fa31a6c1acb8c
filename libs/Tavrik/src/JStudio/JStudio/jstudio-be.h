#pragma once
// Big-endian reads of cut-scene file data, kept in the console's byte order in memory.
#include <cstring>

#include "narwick/types.h"

namespace JStudio {
namespace be {

inline u16 read16(const void* at) {
  const u8* p = static_cast<const u8*>(at);
  return static_cast<u16>((p[0] << 8) | p[1]);
}
inline u32 read32(const void* at) {
  const u8* p = static_cast<const u8*>(at);
  return (static_cast<u32>(p[0]) << 24) | (static_cast<u32>(p[1]) << 16) | (static_cast<u32>(p[2]) << 8) | p[3];
}
inline s32 readS32(const void* at) { return static_cast<s32>(read32(at)); }
inline f32 readF32(const void* at) {
  const u32 bits = read32(at);
  f32 value;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}
inline u32 align4(u32 size) { return (size + 3u) & ~3u; }
// Whether size bytes at at end no later than end.
inline bool fits(const void* at, u32 size, const void* end) {
  const u8* p = static_cast<const u8*>(at);
  const u8* e = static_cast<const u8*>(end);
  return p <= e && size <= static_cast<std::size_t>(e - p);
}

}  // namespace be
}  // namespace JStudio
