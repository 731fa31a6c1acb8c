#pragma once
// The "BEM1" dynamics block: emitter and emission parameters, read in place.
#include "JParticle/JPAByteOrder.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

struct JPAEmitterWorkData;

typedef void (*JPAVolumeFunc)(JPAEmitterWorkData* work);

// Spawn volumes, by the block's volume type 0 to 6.
void JPAVolumeCube(JPAEmitterWorkData* work);
void JPAVolumeSphere(JPAEmitterWorkData* work);
void JPAVolumeCylinder(JPAEmitterWorkData* work);
void JPAVolumeTorus(JPAEmitterWorkData* work);
void JPAVolumePoint(JPAEmitterWorkData* work);
void JPAVolumeCircle(JPAEmitterWorkData* work);
void JPAVolumeLine(JPAEmitterWorkData* work);

class JPADynamicsBlock {
 public:
  // Smallest block that holds every field.
  static constexpr u32 kSize = 121;
  static constexpr u32 kVolumeTypes = 7;
  static constexpr u32 kVolumeSphere = 1;
  static constexpr u32 kVolumeLine = 6;

  explicit JPADynamicsBlock(const u8* data);

  const u8* getData() const { return mData; }
  u32 getFlag() const { return jpa_bytes::u32_at(mData, 8); }
  u32 getResUserWork() const { return jpa_bytes::u32_at(mData, 12); }
  void getEmitterScl(Vec* out) const { read_vec(16, out); }
  void getEmitterTrs(Vec* out) const { read_vec(28, out); }
  void getEmitterDir(Vec* out) const { read_vec(40, out); }
  f32 getInitVelOmni() const { return jpa_bytes::f32_at(mData, 52); }
  f32 getInitVelAxis() const { return jpa_bytes::f32_at(mData, 56); }
  f32 getInitVelRndm() const { return jpa_bytes::f32_at(mData, 60); }
  f32 getInitVelDir() const { return jpa_bytes::f32_at(mData, 64); }
  f32 getInitVelDirSp() const { return jpa_bytes::f32_at(mData, 68); }
  f32 getInitVelRatio() const { return jpa_bytes::f32_at(mData, 72); }
  f32 getRate() const { return jpa_bytes::f32_at(mData, 76); }
  f32 getRateRndm() const { return jpa_bytes::f32_at(mData, 80); }
  f32 getLifeTimeRndm() const { return jpa_bytes::f32_at(mData, 84); }
  f32 getVolumeSweep() const { return jpa_bytes::f32_at(mData, 88); }
  f32 getVolumeMinRad() const { return jpa_bytes::f32_at(mData, 92); }
  f32 getAirRes() const { return jpa_bytes::f32_at(mData, 96); }
  f32 getMomentRndm() const { return jpa_bytes::f32_at(mData, 100); }
  void getEmitterRot(s16 out[3]) const {
    for (u32 i = 0; i < 3; ++i) {
      out[i] = jpa_bytes::s16_at(mData, 104 + i * 2);
    }
  }
  s16 getMaxFrame() const { return jpa_bytes::s16_at(mData, 110); }
  s16 getStartFrame() const { return jpa_bytes::s16_at(mData, 112); }
  u16 getLifetime() const { return jpa_bytes::u16_at(mData, 114); }
  u16 getVolumeSize() const { return jpa_bytes::u16_at(mData, 116); }
  u16 getDivNumber() const { return jpa_bytes::u16_at(mData, 118); }
  u8 getRateStep() const { return jpa_bytes::u8_at(mData, 120); }
  u32 getVolumeType() const { return (getFlag() >> 8) & 7; }
  bool isOutward() const { return (getFlag() & 1) != 0; }
  bool isRegularPosition() const { return (getFlag() & 2) != 0; }
  bool isScaledVelocity() const { return (getFlag() & 4) != 0; }
  bool isFollowEmitter() const { return (getFlag() & 8) != 0; }
  bool isFollowEmitterChild() const { return (getFlag() & 0x10) != 0; }
  // Regular positions need a division number that spaces them: at least 2 on a line, 1 elsewhere.
  // Below that the volume takes random positions.
  bool useRegularPosition() const {
    return isRegularPosition() && getDivNumber() >= (getVolumeType() == kVolumeLine ? 2u : 1u);
  }

  // One emission frame of the work record's emitter.
  void create(JPAEmitterWorkData* work) const;

  JPAVolumeFunc mpCalcVolumeFunc = nullptr;

 private:
  void read_vec(u32 offset, Vec* out) const {
    out->x = jpa_bytes::f32_at(mData, offset);
    out->y = jpa_bytes::f32_at(mData, offset + 4);
    out->z = jpa_bytes::f32_at(mData, offset + 8);
  }

  const u8* mData;
};
