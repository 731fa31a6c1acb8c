#include "JParticle/JPADynamicsBlock.h"

#include "JMath/JMATrigonometric.h"
#include "JParticle/JPAEmitter.h"
#include "JParticle/JPAMath.h"
#include "JParticle/JPAResource.h"

JPADynamicsBlock::JPADynamicsBlock(const u8* data) : mData(data) {
  static constexpr JPAVolumeFunc kVolumes[kVolumeTypes] = {
      &JPAVolumeCube, &JPAVolumeSphere, &JPAVolumeCylinder, &JPAVolumeTorus,
      &JPAVolumePoint, &JPAVolumeCircle, &JPAVolumeLine,
  };
  const u32 type = getVolumeType();
  mpCalcVolumeFunc = type < kVolumeTypes ? kVolumes[type] : nullptr;
}

namespace jpa_dynamics {

using jpa_math::mul;

f32 sin_of(s16 angle) { return JMath::sincosTable_.sinShort(angle); }
f32 cos_of(s16 angle) { return JMath::sincosTable_.cosShort(angle); }

// The signed upper half of the emitter's next random state.
s16 random_angle(JPABaseEmitter* emitter) { return static_cast<s16>(emitter->get_r_u() >> 16); }

// Radius between the minimum and the size, weighted toward the outside by `outer` when asked.
f32 radius_of(const JPAEmitterWorkData* work, f32 g, f32 outer) {
  const JPADynamicsBlock* dyn = work->mpRes->getDyn();
  return ((1.0f - work->mVolumeMinRad) * (dyn->isOutward() ? outer : g) + work->mVolumeMinRad) * work->mVolumeSize;
}

// The common end of the round volumes: the omnidirectional and axis directions of the spawn position.
void finish_round(JPAEmitterWorkData* work) {
  work->mVelOmni = mul(work->mVolumePos, work->mPublicScale);
  work->mVelAxis = Vec{work->mVolumePos.x, 0.0f, work->mVolumePos.z};
}

bool regular(const JPAEmitterWorkData* work) { return work->mpRes->getDyn()->useRegularPosition(); }

}  // namespace jpa_dynamics

void JPAVolumeCube(JPAEmitterWorkData* work) {
  JPABaseEmitter* emitter = work->mpEmtr;
  const f32 size = work->mVolumeSize;
  const f32 z = (emitter->get_r_f() - 0.5f) * size;
  const f32 y = (emitter->get_r_f() - 0.5f) * size;
  const f32 x = (emitter->get_r_f() - 0.5f) * size;
  work->mVolumePos = Vec{x, y, z};
  jpa_dynamics::finish_round(work);
}

void JPAVolumePoint(JPAEmitterWorkData* work) {
  JPABaseEmitter* emitter = work->mpEmtr;
  work->mVolumePos = Vec{0.0f, 0.0f, 0.0f};
  const f32 x = emitter->get_r_f() - 0.5f;
  const f32 y = emitter->get_r_f() - 0.5f;
  const f32 z = emitter->get_r_f() - 0.5f;
  work->mVelOmni = Vec{x, y, z};
  work->mVelAxis = Vec{x, 0.0f, z};
}

void JPAVolumeLine(JPAEmitterWorkData* work) {
  f32 t;
  if (jpa_dynamics::regular(work)) {
    t = static_cast<f32>(work->mVolumeEmitIdx) / static_cast<f32>(work->mCreateNumber - 1);
    ++work->mVolumeEmitIdx;
  } else {
    t = work->mpEmtr->get_r_f();
  }
  const f32 z = work->mVolumeSize * (t - 0.5f);
  work->mVolumePos = Vec{0.0f, 0.0f, z};
  work->mVelOmni = Vec{0.0f, 0.0f, z * work->mPublicScale.z};
  work->mVelAxis = Vec{0.0f, 0.0f, z};
}

void JPAVolumeCircle(JPAEmitterWorkData* work) {
  JPABaseEmitter* emitter = work->mpEmtr;
  f32 angle;
  if (jpa_dynamics::regular(work)) {
    angle = static_cast<s16>(static_cast<s64>(work->mVolumeEmitIdx) * 65536 / work->mCreateNumber) * work->mVolumeSweep;
    ++work->mVolumeEmitIdx;
  } else {
    angle = jpa_dynamics::random_angle(emitter) * work->mVolumeSweep;
  }
  const f32 g = emitter->get_r_f();
  const f32 r = jpa_dynamics::radius_of(work, g, 1.0f - g * g);
  const s16 a = jpa_math::to_angle(angle);
  work->mVolumePos = Vec{jpa_dynamics::sin_of(a) * r, 0.0f, jpa_dynamics::cos_of(a) * r};
  jpa_dynamics::finish_round(work);
}

void JPAVolumeSphere(JPAEmitterWorkData* work) {
  JPABaseEmitter* emitter = work->mpEmtr;
  s16 latitude;
  f32 longitude;
  if (jpa_dynamics::regular(work)) {
    // Ring by ring from one pole to the other: 1, 4, 8 ... points, then back down to 1.
    const s32 ring = work->mVolumeX;
    const s32 point = work->mVolumeAngleNum;
    const s32 points = work->mVolumeAngleMax;
    const s32 rings = work->mDivNumber;
    latitude = static_cast<s16>(static_cast<s64>(ring) * 32768 / (rings - 1) + 16384);
    longitude = point < 2 ? 32768.0f
                          : static_cast<u16>(static_cast<s64>(point) * 65536 / (points - 1)) * work->mVolumeSweep;
    if (point + 1 >= points) {
      const bool grow = 2 * ring + 2 < rings;
      work->mVolumeX = ring + 1;
      work->mVolumeAngleNum = 0;
      const s32 next = grow ? (points == 1 ? 4 : points + 4) : (points == 4 ? 1 : points - 4);
      work->mVolumeAngleMax = next > 0 ? next : 1;
    } else {
      work->mVolumeAngleNum = point + 1;
    }
  } else {
    latitude = static_cast<s16>(jpa_dynamics::random_angle(emitter) >> 1);
    longitude = jpa_dynamics::random_angle(emitter) * work->mVolumeSweep;
  }
  const f32 g = emitter->get_r_f();
  const f32 r = jpa_dynamics::radius_of(work, g, 1.0f - g * g * g);
  const s16 lon = jpa_math::to_angle(longitude);
  const f32 cosLat = jpa_dynamics::cos_of(latitude);
  work->mVolumePos = Vec{jpa_dynamics::sin_of(lon) * r * cosLat, -r * jpa_dynamics::sin_of(latitude),
                         jpa_dynamics::cos_of(lon) * r * cosLat};
  jpa_dynamics::finish_round(work);
}

void JPAVolumeCylinder(JPAEmitterWorkData* work) {
  JPABaseEmitter* emitter = work->mpEmtr;
  const s16 angle = jpa_math::to_angle(jpa_dynamics::random_angle(emitter) * work->mVolumeSweep);
  const f32 g = emitter->get_r_f();
  const f32 height = emitter->get_r_zh() * work->mVolumeSize;
  const f32 r = jpa_dynamics::radius_of(work, g, 1.0f - g * g);
  work->mVolumePos = Vec{jpa_dynamics::sin_of(angle) * r, height, jpa_dynamics::cos_of(angle) * r};
  jpa_dynamics::finish_round(work);
}

void JPAVolumeTorus(JPAEmitterWorkData* work) {
  JPABaseEmitter* emitter = work->mpEmtr;
  const s16 angle1 = jpa_math::to_angle(jpa_dynamics::random_angle(emitter) * work->mVolumeSweep);
  // The top 13 bits index the table directly: a full turn.
  const auto angle2 = static_cast<s16>((emitter->get_r_u() >> 19) << 3);
  const f32 size = work->mVolumeSize;
  const f32 tube = work->mVolumeMinRad * size;
  const f32 s1 = jpa_dynamics::sin_of(angle1);
  const f32 c1 = jpa_dynamics::cos_of(angle1);
  const f32 s2 = jpa_dynamics::sin_of(angle2);
  const f32 c2 = jpa_dynamics::cos_of(angle2);
  const Vec q{tube * s1 * c2, tube * s2, tube * c1 * c2};
  work->mVolumePos = Vec{size * s1 + q.x, q.y, size * c1 + q.z};
  work->mVelOmni = jpa_math::mul(work->mVolumePos, work->mPublicScale);
  work->mVelAxis = q;
}

void JPADynamicsBlock::create(JPAEmitterWorkData* work) const {
  JPABaseEmitter* emitter = work->mpEmtr;
  if (emitter->checkStatus(JPABaseEmitter::kRateStepEmit)) {
    s64 count;
    if (useRegularPosition()) {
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
