#pragma once
// The "ESP1" extra shape block: scale, alpha and rotation over a particle's life.
#include "JParticle/JPAByteOrder.h"
#include "narwick/types.h"

struct JPAEmitterWorkData;
class JPABaseParticle;

// Particle-step routines of scale and alpha.
void JPACalcScaleX(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPACalcScaleY(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPACalcScaleCopy(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPACalcScaleAnmNormal(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPACalcScaleAnmRepeatX(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPACalcScaleAnmRepeatY(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPACalcScaleAnmReverseX(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPACalcScaleAnmReverseY(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPACalcAlphaAnm(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPACalcAlphaFlickAnm(JPAEmitterWorkData* work, JPABaseParticle* particle);

class JPAExtraShape {
 public:
  static constexpr u32 kSize = 96;

  explicit JPAExtraShape(const u8* data);

  const u8* getData() const { return mData; }
  u32 getFlag() const { return jpa_bytes::u32_at(mData, 8); }
  bool isEnableScaleAnm() const { return (getFlag() & 0x01) != 0; }
  bool isDiffXY() const { return (getFlag() & 0x02) != 0; }
  u32 getScaleAnmTypeX() const { return (getFlag() >> 8) & 3; }
  u32 getScaleAnmTypeY() const { return (getFlag() >> 10) & 3; }
  u32 getPivotX() const { return (getFlag() >> 12) & 3; }
  u32 getPivotY() const { return (getFlag() >> 14) & 3; }
  bool isEnableAlphaAnm() const { return (getFlag() & (1u << 16)) != 0; }
  bool isEnableAlphaFlick() const { return (getFlag() & (1u << 17)) != 0; }
  bool isEnableRotateAnm() const { return (getFlag() & (1u << 24)) != 0; }
  f32 getScaleInTiming() const { return jpa_bytes::f32_at(mData, 12); }
  f32 getScaleOutTiming() const { return jpa_bytes::f32_at(mData, 16); }
  f32 getScaleInValueX() const { return jpa_bytes::f32_at(mData, 20); }
  f32 getScaleOutValueX() const { return jpa_bytes::f32_at(mData, 24); }
  f32 getScaleInValueY() const { return jpa_bytes::f32_at(mData, 28); }
  f32 getScaleOutValueY() const { return jpa_bytes::f32_at(mData, 32); }
  f32 getScaleRndm() const { return jpa_bytes::f32_at(mData, 36); }
  s16 getScaleAnmCycleX() const { return jpa_bytes::s16_at(mData, 40); }
  s16 getScaleAnmCycleY() const { return jpa_bytes::s16_at(mData, 42); }
  f32 getAlphaInTiming() const { return jpa_bytes::f32_at(mData, 44); }
  f32 getAlphaOutTiming() const { return jpa_bytes::f32_at(mData, 48); }
  f32 getAlphaInValue() const { return jpa_bytes::f32_at(mData, 52); }
  f32 getAlphaBaseValue() const { return jpa_bytes::f32_at(mData, 56); }
  f32 getAlphaOutValue() const { return jpa_bytes::f32_at(mData, 60); }
  f32 getAlphaFreq() const { return jpa_bytes::f32_at(mData, 64); }
  f32 getAlphaFreqRndm() const { return jpa_bytes::f32_at(mData, 68); }
  f32 getAlphaAmp() const { return jpa_bytes::f32_at(mData, 72); }
  f32 getRotateAngle() const { return jpa_bytes::f32_at(mData, 76); }
  f32 getRotateRndmAngle() const { return jpa_bytes::f32_at(mData, 80); }
  f32 getRotateSpeed() const { return jpa_bytes::f32_at(mData, 84); }
  f32 getRotateRndmSpeed() const { return jpa_bytes::f32_at(mData, 88); }
  f32 getRotateDirection() const { return jpa_bytes::f32_at(mData, 92); }

  f32 getAlphaIncRate() const { return mAlphaIncRate; }
  f32 getAlphaDecRate() const { return mAlphaDecRate; }
  f32 getScaleIncRateX() const { return mScaleIncRateX; }
  f32 getScaleIncRateY() const { return mScaleIncRateY; }
  f32 getScaleDecRateX() const { return mScaleDecRateX; }
  f32 getScaleDecRateY() const { return mScaleDecRateY; }

 private:
  const u8* mData;
  f32 mAlphaIncRate;
  f32 mAlphaDecRate;
  f32 mScaleIncRateX;
  f32 mScaleIncRateY;
  f32 mScaleDecRateX;
  f32 mScaleDecRateY;
};
