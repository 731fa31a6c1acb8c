#include "JParticle/JPAFieldBlock.h"

JPAFieldBlock::JPAFieldBlock(const u8* data) : mData(data) {
  const f32 fadeIn = getFadeInTime() - getEnTime();
  mFadeInRate = fadeIn != 0.0f ? 1.0f / fadeIn : 1.0f;
  const f32 fadeOut = getDisTime() - getFadeOutTime();
  mFadeOutRate = fadeOut != 0.0f ? 1.0f / fadeOut : 1.0f;
  initOpParam();
}

void JPAFieldBlock::initOpParam() {
  mPos = Vec{jpa_bytes::f32_at(mData, 12), jpa_bytes::f32_at(mData, 16), jpa_bytes::f32_at(mData, 20)};
  mDir = Vec{jpa_bytes::f32_at(mData, 24), jpa_bytes::f32_at(mData, 28), jpa_bytes::f32_at(mData, 32)};
  mMag = jpa_bytes::f32_at(mData, 36);
}

// The forces come with the field code; until then a field acts on nothing.
void JPAFieldBlock::prepare(JPAEmitterWorkData*) {}

void JPAFieldBlock::calc(JPAEmitterWorkData*, JPABaseParticle*) {}
