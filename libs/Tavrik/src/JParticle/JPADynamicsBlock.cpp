#include "JParticle/JPADynamicsBlock.h"

JPADynamicsBlock::JPADynamicsBlock(const u8* data) : mData(data) {
  static constexpr JPAVolumeFunc kVolumes[kVolumeTypes] = {
      &JPAVolumeCube, &JPAVolumeSphere, &JPAVolumeCylinder, &JPAVolumeTorus,
      &JPAVolumePoint, &JPAVolumeCircle, &JPAVolumeLine,
  };
  const u32 type = getVolumeType();
  mpCalcVolumeFunc = type < kVolumeTypes ? kVolumes[type] : nullptr;
}

// The spawn volumes come with the emission code; until then every particle starts at the volume's origin
// with the directions the work record already holds.
void JPAVolumeCube(JPAEmitterWorkData*) {}
void JPAVolumeSphere(JPAEmitterWorkData*) {}
void JPAVolumeCylinder(JPAEmitterWorkData*) {}
void JPAVolumeTorus(JPAEmitterWorkData*) {}
void JPAVolumePoint(JPAEmitterWorkData*) {}
void JPAVolumeCircle(JPAEmitterWorkData*) {}
void JPAVolumeLine(JPAEmitterWorkData*) {}
