#include "JStudio/jstudio-math.h"

#include <cmath>

namespace JStudio {
namespace math {

namespace {

const f32 jsmath_toRadian = 0.017453292f;
const f64 jsmath_toDegree = 57.29577951308232;

}  // namespace

void getRotation_xyz(TMatrix out, f32 rx, f32 ry, f32 rz) {
  const f32 sx = std::sin(rx * jsmath_toRadian), cx = std::cos(rx * jsmath_toRadian);
  const f32 sy = std::sin(ry * jsmath_toRadian), cy = std::cos(ry * jsmath_toRadian);
  const f32 sz = std::sin(rz * jsmath_toRadian), cz = std::cos(rz * jsmath_toRadian);
  out[0][0] = cy * cz;
  out[0][1] = sx * sy * cz - cx * sz;
  out[0][2] = cx * sy * cz + sx * sz;
  out[1][0] = cy * sz;
  out[1][1] = sx * sy * sz + cx * cz;
  out[1][2] = cx * sy * sz - sx * cz;
  out[2][0] = -sy;
  out[2][1] = sx * cy;
  out[2][2] = cx * cy;
  out[0][3] = out[1][3] = out[2][3] = 0;
}

void getTransformation_SRxyzT(TMatrix out, const TVec3& scale, const TVec3& rotation, const TVec3& translation) {
  getRotation_xyz(out, rotation.x, rotation.y, rotation.z);
  for (int row = 0; row < 3; ++row) {
    out[row][0] *= scale.x;
    out[row][1] *= scale.y;
    out[row][2] *= scale.z;
  }
  out[0][3] = translation.x;
  out[1][3] = translation.y;
  out[2][3] = translation.z;
}

void getFromTransformation_SRxyzT(TVec3* scale, TVec3* rotation, TVec3* translation, const TMatrix m) {
  auto column = [&](int c) {
    return std::sqrt(static_cast<f64>(m[0][c]) * m[0][c] + static_cast<f64>(m[1][c]) * m[1][c] +
                     static_cast<f64>(m[2][c]) * m[2][c]);
  };
  const f64 sx = column(0), sy = column(1), sz = column(2);
  scale->x = static_cast<f32>(sx);
  scale->y = static_cast<f32>(sy);
  scale->z = static_cast<f32>(sz);
  translation->x = m[0][3];
  translation->y = m[1][3];
  translation->z = m[2][3];
  const f64 ix = sx == 0 ? 0 : 1 / sx, iy = sy == 0 ? 0 : 1 / sy, iz = sz == 0 ? 0 : 1 / sz;
  const f64 s = m[2][0] * ix;
  const f64 limit = 1.0 - 1.0 / 262144.0;
  f64 x, y, z;
  if (s >= limit) {
    x = std::atan2(-m[0][1] * iy, m[1][1] * iy);
    y = -M_PI / 2;
    z = 0;
  } else if (s <= -limit) {
    x = std::atan2(m[0][1] * iy, m[1][1] * iy);
    y = M_PI / 2;
    z = 0;
  } else {
    x = std::atan2(m[2][1] * iy, m[2][2] * iz);
    y = std::asin(-s);
    z = std::atan2(m[1][0] * ix, m[0][0] * ix);
  }
  rotation->x = static_cast<f32>(x * jsmath_toDegree);
  rotation->y = static_cast<f32>(y * jsmath_toDegree);
  rotation->z = static_cast<f32>(z * jsmath_toDegree);
}

void getTransformation_TxyzRy(TMatrix out, const TVec3& origin, f32 angle) {
  const f32 s = std::sin(angle * jsmath_toRadian), c = std::cos(angle * jsmath_toRadian);
  out[0][0] = c, out[0][1] = 0, out[0][2] = s, out[0][3] = origin.x;
  out[1][0] = 0, out[1][1] = 1, out[1][2] = 0, out[1][3] = origin.y;
  out[2][0] = -s, out[2][1] = 0, out[2][2] = c, out[2][3] = origin.z;
}

void getTransformation_TxyzRy_inverse(TMatrix out, const TVec3& origin, f32 angle) {
  const f32 s = std::sin(-angle * jsmath_toRadian), c = std::cos(-angle * jsmath_toRadian);
  out[0][0] = c, out[0][1] = 0, out[0][2] = s;
  out[1][0] = 0, out[1][1] = 1, out[1][2] = 0;
  out[2][0] = -s, out[2][1] = 0, out[2][2] = c;
  for (int row = 0; row < 3; ++row) {
    out[row][3] = -(out[row][0] * origin.x + out[row][1] * origin.y + out[row][2] * origin.z);
  }
}

}  // namespace math
}  // namespace JStudio
