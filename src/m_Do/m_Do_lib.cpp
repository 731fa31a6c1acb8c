#include "m_Do/m_Do_lib.h"

#include "JMath/JMATrigonometric.h"

J3DUClipper mDoLib_clipper::mClipper;
f32 mDoLib_clipper::mSystemFar = 0.0f;
f32 mDoLib_clipper::mFovyRate = 0.0f;

void mDoLib_clipper::setup(f32 fovy, f32 aspect, f32 nearDist, f32 farDist) {
  mClipper.setFovy(fovy);
  mClipper.setAspect(aspect);
  mClipper.setNear(nearDist);
  mClipper.setFar(farDist);
  mSystemFar = farDist;
  mClipper.calcViewFrustum();
  const s16 angle = static_cast<s16>(static_cast<int>(fovy * 182.04445f) & 0xFFF8);
  const f32 sine = JMath::sincosTable_.sinShort(angle);
  mFovyRate = sine != 0.0f ? JMath::sincosTable_.cosShort(angle) / sine : 0.0f;
}
