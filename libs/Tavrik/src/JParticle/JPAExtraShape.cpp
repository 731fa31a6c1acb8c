#include "JParticle/JPAExtraShape.h"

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

// The routines' bodies come with the particle appearance code; until then they leave the particle as it is.
void JPACalcScaleX(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPACalcScaleY(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPACalcScaleCopy(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPACalcScaleAnmNormal(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPACalcScaleAnmRepeatX(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPACalcScaleAnmRepeatY(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPACalcScaleAnmReverseX(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPACalcScaleAnmReverseY(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPACalcAlphaAnm(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPACalcAlphaFlickAnm(JPAEmitterWorkData*, JPABaseParticle*) {}
