#pragma once
// Matrix helpers of the particle engine, with 16-bit angles (65,536 units to the turn), and the small
// vector operations its routines share.
#include <cmath>

#include "narwick/mtx.h"
#include "narwick/types.h"

// The rotation about an axis in the XY plane that takes +Z to the unit direction `dir`.
void JPAGetDirMtx(const Vec& dir, Mtx out);
void JPAGetYZRotateMtx(s16 angleY, s16 angleZ, Mtx out);
// Rz x Ry x Rx.
void JPAGetXYZRotateMtx(s16 x, s16 y, s16 z, Mtx out);
// Splits a matrix into its rotation (columns divided by their lengths), column scales and translation.
void JPASetRMtxSTVecfromMtx(const Mtx source, Mtx rotation, Vec* scale, Vec* translation);
void JPASetRMtxTVecfromMtx(const Mtx source, Mtx rotation, Vec* translation);

namespace jpa_math {

// Below this squared length a vector is too short to have a direction.
constexpr f32 kTinySq = 1.0f / 262144.0f;

inline Vec add(const Vec& a, const Vec& b) { return Vec{a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec sub(const Vec& a, const Vec& b) { return Vec{a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec scale(const Vec& a, f32 s) { return Vec{a.x * s, a.y * s, a.z * s}; }
inline Vec mul(const Vec& a, const Vec& b) { return Vec{a.x * b.x, a.y * b.y, a.z * b.z}; }
inline f32 dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline f32 length_sq(const Vec& a) { return dot(a, a); }
inline Vec cross(const Vec& a, const Vec& b) {
  return Vec{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Unit length; a vector too short to have a direction is handed back unchanged.
inline Vec normalized(const Vec& a) {
  const f32 sq = length_sq(a);
  return sq > kTinySq ? scale(a, 1.0f / std::sqrt(sq)) : a;
}
// Rotation and scale of `m` applied to `v` (no translation).
inline Vec rotate(const Mtx m, const Vec& v) {
  return Vec{m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
             m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}
inline Vec transform(const Mtx m, const Vec& v) {
  const Vec r = rotate(m, v);
  return Vec{r.x + m[0][3], r.y + m[1][3], r.z + m[2][3]};
}
// A float angle in 16-bit units as the table's angle, wrapping like the console's integer conversion;
// values no integer holds give 0.
inline s16 to_angle(f32 value) {
  return (value > -2147483648.0f && value < 2147483648.0f) ? static_cast<s16>(static_cast<s32>(value)) : 0;
}

}  // namespace jpa_math
