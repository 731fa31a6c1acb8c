#include "JParticle/JPADynamicsBlock.h"

#include "JParticle/JPAEmitter.h"
#include "JParticle/JPAResource.h"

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

void JPADynamicsBlock::create(JPAEmitterWorkData* work) const {
  JPABaseEmitter* emitter = work->mpEmtr;
  if (emitter->checkStatus(JPABaseEmitter::kRateStepEmit)) {
    s64 count;
    if (isRegularPosition()) {
      const s64 division = getDivNumber();
      count = getVolumeType() == 1 ? division * division * 4 + 2 : division;
      work->mVolumeEmitIdx = 0;
    } else {
      const f32 rate = (emitter->get_r_zh() * getRateRndm() + 1.0f) * emitter->mRate;
      emitter->mEmitCount += rate;
      // Rates out of any sensible range make no particles rather than an undefined count.
      const f32 whole = emitter->mEmitCount;
      if (whole > -65536.0f && whole < 65536.0f) {
        count = static_cast<s64>(whole);
        emitter->mEmitCount = whole - static_cast<f32>(count);
      } else {
        count = 0;
        emitter->mEmitCount = 0.0f;
      }
      if (emitter->checkStatus(JPABaseEmitter::kFirstEmit) && rate > 0.0f && rate < 1.0f) {
        count = 1;
      }
    }
    work->mCreateNumber = static_cast<s32>(count < 0x7FFFFFFF ? count : 0x7FFFFFFF);
    if (!emitter->checkStatus(JPABaseEmitter::kStopEmit)) {
      for (s32 i = 0; i < work->mCreateNumber; ++i) {
        if (emitter->createParticle() == nullptr) {
          break;
        }
      }
    }
  }
  ++emitter->mRateStepTimer;
  if (emitter->mRateStepTimer > emitter->mRateStep) {
    emitter->mRateStepTimer = static_cast<s16>(emitter->mRateStepTimer - (emitter->mRateStep + 1));
    emitter->setStatus(JPABaseEmitter::kRateStepEmit);
  } else {
    emitter->clearStatus(JPABaseEmitter::kRateStepEmit);
  }
  emitter->clearStatus(JPABaseEmitter::kFirstEmit);
}
