#pragma once
// The "FLD1" field block: a force acting on particles.
#include "JParticle/JPAByteOrder.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

struct JPAEmitterWorkData;
class JPABaseParticle;

class JPAFieldBlock {
 public:
  static constexpr u32 kSize = 65;
  // Kinds 0 (gravity) to 8 (spin) make a field.
  static constexpr u32 kMaxKind = 8;

  explicit JPAFieldBlock(const u8* data);

  const u8* getData() const { return mData; }
  u32 getFlag() const { return jpa_bytes::u32_at(mData, 8); }
  u32 getType() const { return getFlag() & 0xF; }
  u32 getAddType() const { return (getFlag() >> 8) & 3; }
  f32 getParam1() const { return jpa_bytes::f32_at(mData, 40); }
  f32 getParam2() const { return jpa_bytes::f32_at(mData, 44); }
  f32 getFadeInTime() const { return jpa_bytes::f32_at(mData, 48); }
  f32 getFadeOutTime() const { return jpa_bytes::f32_at(mData, 52); }
  f32 getEnTime() const { return jpa_bytes::f32_at(mData, 56); }
  f32 getDisTime() const { return jpa_bytes::f32_at(mData, 60); }
  u8 getCycle() const { return jpa_bytes::u8_at(mData, 64); }
  f32 getFadeInRate() const { return mFadeInRate; }
  f32 getFadeOutRate() const { return mFadeOutRate; }

  // Copies position, direction and magnitude from the block again, so that changes to it take effect.
  void initOpParam();
  // Once per emitter step before emission, and once per particle step.
  void prepare(JPAEmitterWorkData* work);
  void calc(JPAEmitterWorkData* work, JPABaseParticle* particle);

  Vec mPos;
  Vec mDir;
  f32 mMag;

 private:
  const u8* mData;
  f32 mFadeInRate;
  f32 mFadeOutRate;
};
