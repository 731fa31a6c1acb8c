#pragma once
// Big-endian reads of message data.
#include "narwick/types.h"

namespace JMessage {
namespace be {

inline u16 read16(const void* at) {
  const u8* p = static_cast<const u8*>(at);
  return static_cast<u16>((p[0] << 8) | p[1]);
}

inline u32 read32(const void* at) {
  const u8* p = static_cast<const u8*>(at);
  return (static_cast<u32>(p[0]) << 24) | (static_cast<u32>(p[1]) << 16) | (static_cast<u32>(p[2]) << 8) | p[3];
}

}  // namespace be
}  // namespace JMessage
