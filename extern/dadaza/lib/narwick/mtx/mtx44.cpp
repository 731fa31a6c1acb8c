// 4x4 projection matrices (the console's clip space: depth maps to [-w, 0]).
#include <cmath>

#include "narwick/mtx.h"

extern "C" {

void C_MTXFrustum(Mtx44 m, f32 t, f32 b, f32 l, f32 r, f32 n, f32 f) {
  m[0][0] = (2.0f * n) / (r - l);
  m[0][1] = 0.0f;
  m[0][2] = (r + l) / (r - l);
  m[0][3] = 0.0f;
  m[1][0] = 0.0f;
  m[1][1] = (2.0f * n) / (t - b);
  m[1][2] = (t + b) / (t - b);
  m[1][3] = 0.0f;
  m[2][0] = 0.0f;
  m[2][1] = 0.0f;
  m[2][2] = -n / (f - n);
  m[2][3] = -(f * n) / (f - n);
  m[3][0] = 0.0f;
  m[3][1] = 0.0f;
  m[3][2] = -1.0f;
  m[3][3] = 0.0f;
}

void C_MTXPerspective(Mtx44 m, f32 fovY, f32 aspect, f32 n, f32 f) {
  const f32 g = std::tan(fovY * 0.5f * 0.017453292f);
  const f32 cot = 1.0f / g;
  m[0][0] = cot / aspect;
  m[0][1] = 0.0f;
  m[0][2] = 0.0f;
  m[0][3] = 0.0f;
  m[1][0] = 0.0f;
  m[1][1] = cot;
  m[1][2] = 0.0f;
  m[1][3] = 0.0f;
  m[2][0] = 0.0f;
  m[2][1] = 0.0f;
  m[2][2] = -n / (f - n);
  m[2][3] = -(f * n) / (f - n);
  m[3][0] = 0.0f;
  m[3][1] = 0.0f;
  m[3][2] = -1.0f;
  m[3][3] = 0.0f;
}

void C_MTXOrtho(Mtx44 m, f32 t, f32 b, f32 l, f32 r, f32 n, f32 f) {
  m[0][0] = 2.0f / (r - l);
  m[0][1] = 0.0f;
  m[0][2] = 0.0f;
  m[0][3] = -(r + l) / (r - l);
  m[1][0] = 0.0f;
  m[1][1] = 2.0f / (t - b);
  m[1][2] = 0.0f;
  m[1][3] = -(t + b) / (t - b);
  m[2][0] = 0.0f;
  m[2][1] = 0.0f;
  m[2][2] = -1.0f / (f - n);
  m[2][3] = -f / (f - n);
  m[3][0] = 0.0f;
  m[3][1] = 0.0f;
  m[3][2] = 0.0f;
  m[3][3] = 1.0f;
}

}  // extern "C"
