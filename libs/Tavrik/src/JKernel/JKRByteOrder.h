#pragma once
// Big-endian reads and writes of console data held in memory.
#include "narwick/types.h"

inline u16 JKRReadBE16(const void* p) {
  const u8* b = static_cast<const u8*>(p);
  return static_cast<u16>((b[0] << 8) | b[1]);
}

inline u32 JKRReadBE24(const void* p) {
  const u8* b = static_cast<const u8*>(p);
  return (static_cast<u32>(b[0]) << 16) | (static_cast<u32>(b[1]) << 8) | b[2];
}

inline u32 JKRReadBE32(const void* p) {
  const u8* b = static_cast<const u8*>(p);
  return (static_cast<u32>(b[0]) << 24) | (static_cast<u32>(b[1]) << 16) | (static_cast<u32>(b[2]) << 8) | b[3];
}

inline void JKRWriteBE32(void* p, u32 value) {
  u8* b = static_cast<u8*>(p);
  b[0] = static_cast<u8>(value >> 24);
  b[1] = static_cast<u8>(value >> 16);
  b[2] = static_cast<u8>(value >> 8);
  b[3] = static_cast<u8>(value);
}

inline u32 JKRRoundUp32(u32 value) { return (value + 31u) & ~31u; }
inline u32 JKRRoundDown32(u32 value) { return value & ~31u; }
