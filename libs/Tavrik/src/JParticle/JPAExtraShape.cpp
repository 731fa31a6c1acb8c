#include "JParticle/JPAExtraShape.h"

#include "JMath/JMATrigonometric.h"
#include "JParticle/JPAEmitter.h"
#include "JParticle/JPAMath.h"
#include "JParticle/JPAParticle.h"
#include "JParticle/JPAResource.h"

JPAExtraShape::JPAExtraShape(const u8* data) : mData(data) {
  const f32 alphaIn = getAlphaInTiming();
  mAlphaIncRate = alphaIn != 0.0f ? (getAlphaBaseValue() - getAlphaInValue()) / alphaIn : 1.0f;
  const f32 alphaOut = getAlphaOutTiming();
  mAlphaDecRate = alphaOut != 1.0f ? (getAlphaOutValue() - getAlphaBaseValue()) / (1.0f - alphaOut) : 1.0f;
  const f32 scaleIn = getScaleInTiming();
  if (scaleIn != 0.0f) {
    mScaleIncRateX = (1.0f - getScaleInValueX()) / scaleIn;
    mScaleIncRateY = (1.0f - getScaleInValueY()) / scaleIn;
  } else {
    mScaleIncRateX = 1.0f;
    mScaleIncRateY = 1.0f;
  }
  const f32 scaleOut = getScaleOutTiming();
  if (scaleOut != 1.0f) {
    mScaleDecRateX = (getScaleOutValueX() - 1.0f) / (1.0f - scaleOut);
    mScaleDecRateY = (getScaleOutValueY() - 1.0f) / (1.0f - scaleOut);
  } else {
    mScaleDecRateX = 1.0f;
    mScaleDecRateY = 1.0f;
  }
}

namespace jpa_extra_shape {

// Life-phase values toward zero, held in a byte.
u8 alpha_of(f32 value) {
  const f32 v = value * 255.0f;
  if (!(v > 0.0f)) {
    return 0;
  }
  return v < 255.0f ? static_cast<u8>(v) : 255;
}

// Alpha over the life without the factor 255.
f32 alpha_value(const JPAExtraShape* esp, f32 x) {
  if (x < esp->getAlphaInTiming()) {
    return x * esp->getAlphaIncRate() + esp->getAlphaInValue();
  }
  if (x > esp->getAlphaOutTiming()) {
    return (x - esp->getAlphaOutTiming()) * esp->getAlphaDecRate() + esp->getAlphaBaseValue();
  }
  return esp->getAlphaBaseValue();
}

u32 age_of(const JPABaseParticle* particle) { return particle->mAge > 0 ? static_cast<u32>(particle->mAge) : 0u; }

// A cycle shorter than one frame has no phase: the ratio stays 0.
f32 repeat_ratio(const JPABaseParticle* particle, s16 cycle) {
  if (cycle < 1) {
    return 0.0f;
  }
  return static_cast<f32>(age_of(particle) % static_cast<u32>(cycle)) / static_cast<f32>(cycle);
}

f32 reverse_ratio(const JPABaseParticle* particle, s16 cycle) {
  if (cycle < 1) {
    return 0.0f;
  }
  const f32 f = repeat_ratio(particle, cycle);
  return (age_of(particle) / static_cast<u32>(cycle)) % 2 == 0 ? f : 1.0f - f;
}

f32 scale_at(const JPAExtraShape* esp, f32 s, f32 base, f32 inValue, f32 inRate, f32 outRate) {
  if (s < esp->getScaleInTiming()) {
    return (s * inRate + inValue) * base;
  }
  if (s > esp->getScaleOutTiming()) {
    return base * ((s - esp->getScaleOutTiming()) * outRate + 1.0f);
  }
  return base;
}

}  // namespace jpa_extra_shape

void JPACalcScaleX(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  const JPAExtraShape* esp = work->mpRes->getEsp();
  particle->mScaleX = jpa_extra_shape::scale_at(esp, work->mScaleAnm, particle->mBaseScale, esp->getScaleInValueX(),
                                                esp->getScaleIncRateX(), esp->getScaleDecRateX());
}

void JPACalcScaleY(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  const JPAExtraShape* esp = work->mpRes->getEsp();
  particle->mScaleY = jpa_extra_shape::scale_at(esp, work->mScaleAnm, particle->mBaseScale, esp->getScaleInValueY(),
                                                esp->getScaleIncRateY(), esp->getScaleDecRateY());
}

void JPACalcScaleCopy(JPAEmitterWorkData*, JPABaseParticle* particle) { particle->mScaleY = particle->mScaleX; }

void JPACalcScaleAnmNormal(JPAEmitterWorkData* work, JPABaseParticle* particle) { work->mScaleAnm = particle->mTime; }

void JPACalcScaleAnmRepeatX(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  work->mScaleAnm = jpa_extra_shape::repeat_ratio(particle, work->mpRes->getEsp()->getScaleAnmCycleX());
}

void JPACalcScaleAnmRepeatY(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  work->mScaleAnm = jpa_extra_shape::repeat_ratio(particle, work->mpRes->getEsp()->getScaleAnmCycleY());
}

void JPACalcScaleAnmReverseX(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  work->mScaleAnm = jpa_extra_shape::reverse_ratio(particle, work->mpRes->getEsp()->getScaleAnmCycleX());
}

void JPACalcScaleAnmReverseY(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  work->mScaleAnm = jpa_extra_shape::reverse_ratio(particle, work->mpRes->getEsp()->getScaleAnmCycleY());
}

void JPACalcAlphaAnm(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  const JPAExtraShape* esp = work->mpRes->getEsp();
  particle->mPrmColorAlphaAnm = jpa_extra_shape::alpha_of(jpa_extra_shape::alpha_value(esp, particle->mTime));
}

void JPACalcAlphaFlickAnm(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  const JPAExtraShape* esp = work->mpRes->getEsp();
  const f32 v = jpa_extra_shape::alpha_value(esp, particle->mTime);
  const s16 angle = jpa_math::to_angle((1.0f - esp->getAlphaFreq()) *
                                       (static_cast<f32>(particle->mAge) * particle->mAlphaWaveRandom * 16384.0f));
  const f32 wave = (JMath::sincosTable_.sinShort(angle) - 1.0f) * esp->getAlphaAmp() * 0.5f + 1.0f;
  particle->mPrmColorAlphaAnm = jpa_extra_shape::alpha_of(wave * v);
}
