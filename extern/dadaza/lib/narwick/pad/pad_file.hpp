#pragma once
// Little-endian fields of the pad files.
#include <string>

#include "narwick/types.h"

namespace dadaza::pad {

inline u16 le16(const u8* p) { return static_cast<u16>(p[0] | (p[1] << 8)); }
inline u32 le32(const u8* p) { return u32{p[0]} | (u32{p[1]} << 8) | (u32{p[2]} << 16) | (u32{p[3]} << 24); }

inline void put_le16(std::string& out, u16 value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}
inline void put_le32(std::string& out, u32 value) {
  put_le16(out, static_cast<u16>(value & 0xFFFF));
  put_le16(out, static_cast<u16>(value >> 16));
}

}  // namespace dadaza::pad
