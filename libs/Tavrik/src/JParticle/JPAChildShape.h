#pragma once
// The "SSP1" child shape block: how particles born from particles look and move.
#include "JParticle/JPAByteOrder.h"
#include "narwick/gx.h"
#include "narwick/types.h"

struct JPAEmitterWorkData;
class JPABaseParticle;

// Child-step routines.
void JPACalcChildAlphaOut(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPACalcChildScaleOut(JPAEmitterWorkData* work, JPABaseParticle* particle);
// Child colour registration before the children of an emitter are drawn.
void JPARegistChildPrmEnv(JPAEmitterWorkData* work);

class JPAChildShape {
 public:
  static constexpr u32 kSize = 72;

  explicit JPAChildShape(const u8* data) : mData(data) {}

  const u8* getData() const { return mData; }
  u32 getFlag() const { return jpa_bytes::u32_at(mData, 8); }
  u32 getType() const { return getFlag() & 0xF; }
  u32 getDirType() const { return (getFlag() >> 4) & 7; }
  u32 getRotType() const { return (getFlag() >> 7) & 7; }
  u32 getBasePlaneType() const { return (getFlag() >> 10) & 1; }
  bool isScaleInherited() const { return (getFlag() & (1u << 16)) != 0; }
  bool isAlphaInherited() const { return (getFlag() & (1u << 17)) != 0; }
  bool isColorInherited() const { return (getFlag() & (1u << 18)) != 0; }
  bool isClipOn() const { return (getFlag() & (1u << 20)) != 0; }
  bool isFieldAffected() const { return (getFlag() & (1u << 21)) != 0; }
  bool isScaleOutOn() const { return (getFlag() & (1u << 22)) != 0; }
  bool isAlphaOutOn() const { return (getFlag() & (1u << 23)) != 0; }
  bool isRotateOn() const { return (getFlag() & (1u << 24)) != 0; }
  f32 getPosRndm() const { return jpa_bytes::f32_at(mData, 12); }
  f32 getBaseVel() const { return jpa_bytes::f32_at(mData, 16); }
  f32 getBaseVelRndm() const { return jpa_bytes::f32_at(mData, 20); }
  f32 getVelInhRate() const { return jpa_bytes::f32_at(mData, 24); }
  f32 getGravity() const { return jpa_bytes::f32_at(mData, 28); }
  f32 getScaleX() const { return jpa_bytes::f32_at(mData, 32); }
  f32 getScaleY() const { return jpa_bytes::f32_at(mData, 36); }
  f32 getInheritScale() const { return jpa_bytes::f32_at(mData, 40); }
  f32 getInheritAlpha() const { return jpa_bytes::f32_at(mData, 44); }
  f32 getInheritRGB() const { return jpa_bytes::f32_at(mData, 48); }
  GXColor getPrmClr() const { return color_at(52); }
  GXColor getEnvClr() const { return color_at(56); }
  f32 getTiming() const { return jpa_bytes::f32_at(mData, 60); }
  u16 getLife() const { return jpa_bytes::u16_at(mData, 64); }
  s16 getRate() const { return jpa_bytes::s16_at(mData, 66); }
  u8 getStep() const { return jpa_bytes::u8_at(mData, 68); }
  u8 getTexIdx() const { return jpa_bytes::u8_at(mData, 69); }
  u16 getRotSpeed() const { return jpa_bytes::u16_at(mData, 70); }

 private:
  GXColor color_at(u32 offset) const {
    return GXColor{mData[offset], mData[offset + 1], mData[offset + 2], mData[offset + 3]};
  }

  const u8* mData;
};
