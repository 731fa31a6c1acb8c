#pragma once
// Big-endian loads and stores of card data; memory-card structures are big-endian on disk.
#include "narwick/types.h"

namespace dadaza::card::be {

inline u16 load16(const u8* p) { return static_cast<u16>((p[0] << 8) | p[1]); }
inline u32 load32(const u8* p) {
  return (static_cast<u32>(p[0]) << 24) | (static_cast<u32>(p[1]) << 16) | (static_cast<u32>(p[2]) << 8) | p[3];
}
inline u64 load64(const u8* p) { return (static_cast<u64>(load32(p)) << 32) | load32(p + 4); }

inline void store16(u8* p, u16 v) {
  p[0] = static_cast<u8>(v >> 8);
  p[1] = static_cast<u8>(v);
}
inline void store32(u8* p, u32 v) {
  store16(p, static_cast<u16>(v >> 16));
  store16(p + 2, static_cast<u16>(v));
}
inline void store64(u8* p, u64 v) {
  store32(p, static_cast<u32>(v >> 32));
  store32(p + 4, static_cast<u32>(v));
}

}  // namespace dadaza::card::be
