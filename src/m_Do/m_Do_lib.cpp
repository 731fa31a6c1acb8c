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

namespace m_do_lib {
namespace {
const Mtx44* s_projView = nullptr;
}  // namespace
}  // namespace m_do_lib

void mDoLib_setProjectView(const Mtx44* projView) { m_do_lib::s_projView = projView; }

void mDoLib_project(const Vec* world, Vec* screen) {
  if (screen == nullptr) {
    return;
  }
  *screen = Vec{0.0f, 0.0f, 0.0f};
  const Mtx44* m = m_do_lib::s_projView;
  if (world == nullptr || m == nullptr) {
    return;
  }
  const f32 in[4] = {world->x, world->y, world->z, 1.0f};
  f32 out[4];
  for (int r = 0; r < 4; ++r) {
    out[r] = (*m)[r][0] * in[0] + (*m)[r][1] * in[1] + (*m)[r][2] * in[2] + (*m)[r][3] * in[3];
  }
  if (out[3] == 0.0f) {
    return;
  }
  const f32 x = out[0] / out[3];
  const f32 y = out[1] / out[3];
  screen->x = (x + 1.0f) * 0.5f * 608.0f;
  screen->y = (1.0f - y) * 0.5f * 448.0f;
  screen->z = out[2] / out[3];
}
