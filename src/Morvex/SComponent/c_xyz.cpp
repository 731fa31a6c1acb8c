#include "Morvex/SComponent/c_xyz.h"

#include <cmath>

#include "Morvex/SComponent/c_m3d.h"
#include "Morvex/SComponent/c_math.h"

namespace {

// 8e-11 (0x2EAFEBFF): a squared length below this counts as zero.
constexpr f32 kNormThreshold = 8e-11f;

}  // namespace

const cXyz cXyz::Zero(0.0f, 0.0f, 0.0f);
const cXyz cXyz::BaseX(1.0f, 0.0f, 0.0f);
const cXyz cXyz::BaseY(0.0f, 1.0f, 0.0f);
const cXyz cXyz::BaseZ(0.0f, 0.0f, 1.0f);
const cXyz cXyz::BaseXY(1.0f, 1.0f, 0.0f);
const cXyz cXyz::BaseXZ(1.0f, 0.0f, 1.0f);
const cXyz cXyz::BaseYZ(0.0f, 1.0f, 1.0f);
const cXyz cXyz::BaseXYZ(1.0f, 1.0f, 1.0f);
const csXyz csXyz::Zero(0, 0, 0);

cXyz cXyz::operator+(const Vec& v) const {
  cXyz out;
  C_VECAdd(this, &v, &out);
  return out;
}

cXyz cXyz::operator-(const Vec& v) const {
  cXyz out;
  C_VECSubtract(this, &v, &out);
  return out;
}

cXyz cXyz::operator*(f32 s) const {
  cXyz out;
  C_VECScale(this, &out, s);
  return out;
}

cXyz cXyz::operator*(const Vec& v) const { return cXyz(x * v.x, y * v.y, z * v.z); }

cXyz cXyz::operator/(f32 s) const {
  cXyz out;
  C_VECScale(this, &out, 1.0f / s);
  return out;
}

cXyz cXyz::getCrossProduct(const Vec& b) const {
  cXyz out;
  C_VECCrossProduct(this, &b, &out);
  return out;
}

cXyz cXyz::norm() const {
  cXyz out;
  PSVECNormalize(this, &out);
  return out;
}

cXyz cXyz::normZP() const {
  if (PSVECSquareMag(this) < kNormThreshold) {
    return Zero;
  }
  return norm();
}

cXyz cXyz::normZC() const {
  if (PSVECSquareMag(this) >= kNormThreshold) {
    return norm();
  }
  // Tiny but not zero: scale it up before giving up on its direction.
  const cXyz scaled = (*this * 1.25f) * 1000000.0f;
  const cXyz out = scaled.normZP();
  if (PSVECSquareMag(&out) < kNormThreshold) {
    return BaseZ;
  }
  return out;
}

cXyz cXyz::normalize() {
  PSVECNormalize(this, this);
  return *this;
}

cXyz cXyz::normalizeZP() {
  if (PSVECSquareMag(this) < kNormThreshold) {
    set(0.0f, 0.0f, 0.0f);
  } else {
    PSVECNormalize(this, this);
  }
  return *this;
}

bool cXyz::normalizeRS() {
  if (PSVECSquareMag(this) < kNormThreshold) {
    return false;
  }
  PSVECNormalize(this, this);
  return true;
}

bool cXyz::operator==(const Vec& v) const { return x == v.x && y == v.y && z == v.z; }

bool cXyz::operator!=(const Vec& v) const { return !(*this == v); }

bool cXyz::isZero() const {
  return std::fabs(x) < G_CM3D_F_ABS_MIN && std::fabs(y) < G_CM3D_F_ABS_MIN &&
         std::fabs(z) < G_CM3D_F_ABS_MIN;
}

s16 cXyz::atan2sX_Z() const { return cM_atan2s(x, z); }

s16 cXyz::atan2sY_XZ() const {
  const Vec flat = {x, 0.0f, z};
  return cM_atan2s(-y, std::sqrt(PSVECSquareMag(&flat)));
}

csXyz csXyz::operator+(const csXyz& other) const {
  return csXyz(static_cast<s16>(x + other.x), static_cast<s16>(y + other.y),
               static_cast<s16>(z + other.z));
}

csXyz& csXyz::operator+=(const csXyz& other) {
  *this = *this + other;
  return *this;
}

csXyz csXyz::operator-(const csXyz& other) const {
  return csXyz(static_cast<s16>(x - other.x), static_cast<s16>(y - other.y),
               static_cast<s16>(z - other.z));
}

csXyz csXyz::operator*(f32 s) const {
  return csXyz(static_cast<s16>(cM_ftoi(x * s)), static_cast<s16>(cM_ftoi(y * s)),
               static_cast<s16>(cM_ftoi(z * s)));
}
