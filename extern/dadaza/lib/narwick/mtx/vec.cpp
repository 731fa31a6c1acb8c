// Vector functions: plain single precision (C_) and the processor-exact PS forms.
#include <cmath>
#include <limits>

#include "narwick/mtx.h"

namespace {

// One Newton step on the estimate, as the console's paired-single code refines it.
f32 refined_rsqrt(f32 s, f64 estimate) {
  const f32 t = static_cast<f32>(estimate * estimate);
  const f32 h = static_cast<f32>(estimate * 0.5);
  return std::fmaf(-t, s, 3.0f) * h;
}

}  // namespace

extern "C" {

void C_VECAdd(const Vec* a, const Vec* b, Vec* ab) {
  ab->x = a->x + b->x;
  ab->y = a->y + b->y;
  ab->z = a->z + b->z;
}

void C_VECSubtract(const Vec* a, const Vec* b, Vec* a_b) {
  a_b->x = a->x - b->x;
  a_b->y = a->y - b->y;
  a_b->z = a->z - b->z;
}

void C_VECScale(const Vec* src, Vec* dst, f32 scale) {
  dst->x = src->x * scale;
  dst->y = src->y * scale;
  dst->z = src->z * scale;
}

void C_VECNormalize(const Vec* src, Vec* unit) {
  const f32 mag = 1.0f / std::sqrt(src->x * src->x + src->y * src->y + src->z * src->z);
  unit->x = src->x * mag;
  unit->y = src->y * mag;
  unit->z = src->z * mag;
}

f32 C_VECSquareMag(const Vec* v) { return v->x * v->x + v->y * v->y + v->z * v->z; }

f32 C_VECMag(const Vec* v) { return std::sqrt(C_VECSquareMag(v)); }

f32 C_VECDotProduct(const Vec* a, const Vec* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

void C_VECCrossProduct(const Vec* a, const Vec* b, Vec* axb) {
  const f32 x = a->y * b->z - a->z * b->y;
  const f32 y = a->z * b->x - a->x * b->z;
  const f32 z = a->x * b->y - a->y * b->x;
  axb->x = x;
  axb->y = y;
  axb->z = z;
}

void C_VECHalfAngle(const Vec* a, const Vec* b, Vec* half) {
  Vec aTmp = {-a->x, -a->y, -a->z};
  Vec bTmp = {-b->x, -b->y, -b->z};
  PSVECNormalize(&aTmp, &aTmp);
  PSVECNormalize(&bTmp, &bTmp);
  C_VECAdd(&aTmp, &bTmp, half);
  if (C_VECDotProduct(half, half) > 0.0f) {
    PSVECNormalize(half, half);
  }
}

void C_VECReflect(const Vec* src, const Vec* normal, Vec* dst) {
  Vec incident = {-src->x, -src->y, -src->z};
  PSVECNormalize(&incident, &incident);
  Vec n;
  PSVECNormalize(normal, &n);
  const f32 cosA = C_VECDotProduct(&incident, &n);
  dst->x = 2.0f * cosA * n.x - incident.x;
  dst->y = 2.0f * cosA * n.y - incident.y;
  dst->z = 2.0f * cosA * n.z - incident.z;
  PSVECNormalize(dst, dst);
}

f32 C_VECSquareDistance(const Vec* a, const Vec* b) {
  Vec diff;
  C_VECSubtract(a, b, &diff);
  return C_VECSquareMag(&diff);
}

f32 C_VECDistance(const Vec* a, const Vec* b) { return std::sqrt(C_VECSquareDistance(a, b)); }

f32 PSVECSquareMag(const Vec* v) { return std::fmaf(v->z, v->z, v->x * v->x) + v->y * v->y; }

void PSVECNormalize(const Vec* src, Vec* unit) {
  const f32 x = src->x;
  const f32 y = src->y;
  const f32 z = src->z;
  const f32 s = (x * x + z * z) + y * y;
  const f64 estimate = s == 0.0f ? std::numeric_limits<f64>::infinity() : rsqrte(s);
  const f32 r = refined_rsqrt(s, estimate);
  unit->x = x * r;
  unit->y = y * r;
  unit->z = z * r;
}

f32 PSVECMag(const Vec* v) {
  const f32 s = PSVECSquareMag(v);
  if (s == 0.0f) {
    return 0.0f;
  }
  return s * refined_rsqrt(s, rsqrte(s));
}

f32 PSVECSquareDistance(const Vec* a, const Vec* b) {
  const f32 dx = a->x - b->x;
  const f32 dy = a->y - b->y;
  const f32 dz = a->z - b->z;
  return dz * dz + (dx * dx + dy * dy);
}

f32 PSVECDistance(const Vec* a, const Vec* b) {
  const f32 s = PSVECSquareDistance(a, b);
  if (s == 0.0f) {
    return 0.0f;
  }
  return s * refined_rsqrt(s, rsqrte(s));
}

}  // extern "C"
