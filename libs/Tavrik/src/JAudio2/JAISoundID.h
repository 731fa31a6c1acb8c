#pragma once
// A sound's id: section, group and a 16-bit index held as four big-endian bytes, whatever the machine's
// order. All four bytes 0xFF is no sound.
#include "narwick/types.h"

class JAISoundID {
 public:
  static constexpr u32 kAnonymous = 0xFFFFFFFF;

  JAISoundID() { set(kAnonymous); }
  JAISoundID(u32 id) { set(id); }  // NOLINT: the game writes ids as numbers

  operator u32() const { return get(); }
  u32 get() const {
    return (static_cast<u32>(mBytes[0]) << 24) | (static_cast<u32>(mBytes[1]) << 16) |
           (static_cast<u32>(mBytes[2]) << 8) | mBytes[3];
  }
  void set(u32 id) {
    mBytes[0] = static_cast<u8>(id >> 24);
    mBytes[1] = static_cast<u8>(id >> 16);
    mBytes[2] = static_cast<u8>(id >> 8);
    mBytes[3] = static_cast<u8>(id);
  }
  void setAnonymous() { set(kAnonymous); }
  bool isAnonymous() const { return get() == kAnonymous; }

  u8 getSection() const { return mBytes[0]; }
  u8 getGroup() const { return mBytes[1]; }
  u16 getIndex() const { return static_cast<u16>((mBytes[2] << 8) | mBytes[3]); }
  const u8* bytes() const { return mBytes; }

  bool operator==(const JAISoundID& other) const { return get() == other.get(); }
  bool operator!=(const JAISoundID& other) const { return get() != other.get(); }

 private:
  u8 mBytes[4];
};
static_assert(sizeof(JAISoundID) == 4);
