#pragma once
// The "KFA1" key track block: animates one emitter parameter over the emitter's ticks.
#include "JParticle/JPAByteOrder.h"
#include "narwick/types.h"

// Cubic Hermite over keys of four floats (frame, value, incoming slope, outgoing slope), slopes per frame.
f32 JPACalcKeyAnmValue(f32 frame, u16 keyCount, const u8* keys);

class JPAKeyBlock {
 public:
  static constexpr u32 kHeadSize = 12;
  static constexpr u32 kKeySize = 16;
  static constexpr u32 kMaxTarget = 10;

  explicit JPAKeyBlock(const u8* data) : mData(data), mKeys(data + kHeadSize) {}

  const u8* getData() const { return mData; }
  u8 getID() const { return jpa_bytes::u8_at(mData, 8); }
  u8 getNum() const { return jpa_bytes::u8_at(mData, 9); }
  bool isLoop() const { return jpa_bytes::u8_at(mData, 11) != 0; }
  f32 calc(f32 frame) const;

 private:
  const u8* mData;
  const u8* mKeys;
};
