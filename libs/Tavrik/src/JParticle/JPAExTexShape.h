#pragma once
// The "ETX1" extra texture block: the indirect texture and a second texture.
#include "JParticle/JPAByteOrder.h"
#include "narwick/types.h"

class JPAExTexShape {
 public:
  static constexpr u32 kSize = 39;

  explicit JPAExTexShape(const u8* data) : mData(data) {}

  const u8* getData() const { return mData; }
  u32 getFlag() const { return jpa_bytes::u32_at(mData, 8); }
  bool isUseIndirect() const { return (getFlag() & 0x01) != 0; }
  bool isUseSecTex() const { return (getFlag() & 0x100) != 0; }
  f32 getIndTexMtx(u32 row, u32 column) const { return jpa_bytes::f32_at(mData, 12 + (row * 3 + column) * 4); }
  s8 getExpScale() const { return static_cast<s8>(jpa_bytes::u8_at(mData, 36)); }
  u8 getIndTexIdx() const { return jpa_bytes::u8_at(mData, 37); }
  u8 getSecTexIdx() const { return jpa_bytes::u8_at(mData, 38); }

 private:
  const u8* mData;
};
