#include "JMath/JMath.h"

#include <cmath>

#include "JMath/JMATrigonometric.h"

void JMAEulerToQuat(s16 x, s16 y, s16 z, Quaternion* out) {
  const s16 hx = static_cast<s16>(x / 2);
  const s16 hy = static_cast<s16>(y / 2);
  const s16 hz = static_cast<s16>(z / 2);
  const f32 sx = JMath::sincosTable_.sinShort(hx);
  const f32 cx = JMath::sincosTable_.cosShort(hx);
  const f32 sy = JMath::sincosTable_.sinShort(hy);
  const f32 cy = JMath::sincosTable_.cosShort(hy);
  const f32 sz = JMath::sincosTable_.sinShort(hz);
  const f32 cz = JMath::sincosTable_.cosShort(hz);
  out->x = sx * cy * cz - cx * sy * sz;
  out->y = cx * sy * cz + sx * cy * sz;
  out->z = cx * cy * sz - sx * sy * cz;
  out->w = cx * cy * cz + sx * sy * sz;
}

void JMAQuatLerp(const Quaternion* p, const Quaternion* q, f32 t, Quaternion* out) {
  const f32 dot = p->w * q->w + (p->z * q->z + (p->x * q->x + p->y * q->y));
  const f32 negT = -t;
  if (dot < 0.0f) {
    out->x = (q->x + p->x) * negT + p->x;
    out->y = (q->y + p->y) * negT + p->y;
    out->z = (q->z + p->z) * negT + p->z;
    out->w = (q->w + p->w) * negT + p->w;
  } else {
    out->x = (p->x - q->x) * negT + p->x;
    out->y = (p->y - q->y) * negT + p->y;
    out->z = (p->z - q->z) * negT + p->z;
    out->w = (p->w - q->w) * negT + p->w;
  }
}

void JMAFastVECNormalize(const Vec* src, Vec* dst) {
  const f32 x = src->x;
  const f32 y = src->y;
  const f32 z = src->z;
  const f32 r = 1.0f / std::sqrt(z * z + (x * x + y * y));
  dst->x = x * r;
  dst->y = y * r;
  dst->z = z * r;
}

void JMAVECScaleAdd(const Vec* a, const Vec* b, Vec* out, f32 s) {
  out->x = a->x * s + b->x;
  out->y = a->y * s + b->y;
  out->z = a->z * s + b->z;
}

void JMAMTXApplyScale(const Mtx src, Mtx dst, f32 sx, f32 sy, f32 sz) {
  for (int r = 0; r < 3; ++r) {
    dst[r][0] = src[r][0] * sx;
    dst[r][1] = src[r][1] * sy;
    dst[r][2] = src[r][2] * sz;
    dst[r][3] = src[r][3];
  }
}
