#include "Morvex/SComponent/c_angle.h"

#include <cmath>

#include "Morvex/SComponent/c_math.h"

namespace {

constexpr f32 kDegToShort = 182.04445f;
constexpr f32 kShortToDeg = 0.0054931640625f;
constexpr f32 kShortToRad = 9.58738e-5f;
constexpr f32 kRadToShort = 10430.378f;
constexpr f32 kDegToRad = 0.017453292f;

s16 wrap16(s32 v) { return static_cast<s16>(v); }

}  // namespace

f32 cAngle::Adjust(f32 v, f32 min, f32 max) {
  const f32 range = max - min;
  while (v >= max) {
    v -= range;
  }
  while (v < min) {
    v += range;
  }
  return v;
}

cSAngle::cSAngle(f32 degrees) { Val(degrees); }

void cSAngle::Val(f32 degrees) { mValue = wrap16(cM_ftoi(degrees * kDegToShort)); }

f32 cSAngle::Degree() const { return mValue * kShortToDeg; }
f32 cSAngle::Radian() const { return mValue * kShortToRad; }
f32 cSAngle::Norm() const { return mValue * (1.0f / 32768.0f); }
s16 cSAngle::Abs() const { return mValue >= 0 ? mValue : wrap16(-mValue); }
s16 cSAngle::Inv() const { return wrap16(mValue ^ 0x8000); }
f32 cSAngle::Sin() const { return std::sin(Radian()); }
f32 cSAngle::Cos() const { return std::cos(Radian()); }

cSAngle cSAngle::operator-() const { return cSAngle(wrap16(-mValue)); }
cSAngle cSAngle::operator+(const cSAngle& other) const { return cSAngle(wrap16(mValue + other.mValue)); }
cSAngle cSAngle::operator-(const cSAngle& other) const { return cSAngle(wrap16(mValue - other.mValue)); }
cSAngle cSAngle::operator+(s16 v) const { return cSAngle(wrap16(mValue + v)); }
cSAngle cSAngle::operator-(s16 v) const { return cSAngle(wrap16(mValue - v)); }
void cSAngle::operator+=(const cSAngle& other) { mValue = wrap16(mValue + other.mValue); }
void cSAngle::operator-=(const cSAngle& other) { mValue = wrap16(mValue - other.mValue); }
void cSAngle::operator+=(s16 v) { mValue = wrap16(mValue + v); }
void cSAngle::operator-=(s16 v) { mValue = wrap16(mValue - v); }
cSAngle cSAngle::operator*(f32 s) const { return cSAngle(wrap16(cM_ftoi(mValue * s))); }
void cSAngle::operator*=(f32 s) { mValue = wrap16(cM_ftoi(mValue * s)); }

s16 operator+(s16 a, const cSAngle& b) { return wrap16(a + b.Val()); }
s16 operator-(s16 a, const cSAngle& b) { return wrap16(a - b.Val()); }

cDegree::cDegree(f32 degrees) { Val(degrees); }

cDegree& cDegree::Formal() {
  mDegree = cAngle::Adjust(mDegree, -180.0f, 180.0f);
  return *this;
}

void cDegree::Val(f32 degrees) {
  mDegree = degrees;
  Formal();
}

f32 cDegree::Radian() const { return mDegree * kDegToRad; }
f32 cDegree::Sin() const { return std::sin(Radian()); }
f32 cDegree::Cos() const { return std::cos(Radian()); }
f32 cDegree::Tan() const { return std::tan(Radian()); }

cSPolar::cSPolar(const cXyz& v) { Val(v); }

cSPolar& cSPolar::Formal() {
  if (radius < 0.0f) {
    radius = -radius;
    theta = cSAngle(wrap16(0x8000 - theta.Val()));
    phi = cSAngle(phi.Inv());
  }
  if (static_cast<u16>(theta.Val()) > 0x8000) {
    theta = cSAngle(wrap16(-theta.Val()));
    phi = cSAngle(phi.Inv());
  }
  return *this;
}

void cSPolar::Val(f32 r, s16 t, s16 p) {
  radius = r;
  theta = cSAngle(t);
  phi = cSAngle(p);
  Formal();
}

void cSPolar::Val(const cXyz& v) {
  // Squares in single precision, sums in double.
  const f64 h = static_cast<f64>(v.x * v.x) + static_cast<f64>(v.z * v.z);
  const f64 s = static_cast<f64>(v.y * v.y) + h;
  radius = s > 0.0 ? static_cast<f32>(std::sqrt(s)) : 0.0f;
  const f32 horizontal = h > 0.0 ? static_cast<f32>(std::sqrt(h)) : 0.0f;
  theta = cSAngle(wrap16(cM_ftoi(cM_atan2f(horizontal, v.y) * kRadToShort)));
  phi = cSAngle(wrap16(cM_ftoi(cM_atan2f(v.x, v.z) * kRadToShort)));
  Formal();
}

cXyz cSPolar::Xyz() const {
  const f32 st = theta.Sin();
  return cXyz(radius * st * phi.Sin(), radius * theta.Cos(), radius * st * phi.Cos());
}

void cSPolar::Globe(cSGlobe* out) const {
  out->Val(radius, wrap16(0x4000 - theta.Val()), phi.Val());
}

cSGlobe::cSGlobe(f32 r, s16 lat, s16 lon) { Val(r, lat, lon); }
cSGlobe::cSGlobe(f32 r, const cSAngle& lat, const cSAngle& lon) { Val(r, lat, lon); }
cSGlobe::cSGlobe(const cXyz& v) { Val(v); }

cSGlobe& cSGlobe::Formal() {
  if (radius < 0.0f) {
    radius = -radius;
    latitude = -latitude;
    longitude = cSAngle(longitude.Inv());
  }
  const u16 lat = static_cast<u16>(latitude.Val());
  if (lat > 0x4000 && lat < 0xC000) {
    latitude = cSAngle(wrap16(0x8000 - latitude.Val()));
    longitude = cSAngle(longitude.Inv());
  }
  return *this;
}

void cSGlobe::Val(const cSGlobe& other) {
  radius = other.radius;
  latitude = other.latitude;
  longitude = other.longitude;
  Formal();
}

void cSGlobe::Val(f32 r, s16 lat, s16 lon) {
  radius = r;
  latitude = cSAngle(lat);
  longitude = cSAngle(lon);
  Formal();
}

void cSGlobe::Val(f32 r, const cSAngle& lat, const cSAngle& lon) { Val(r, lat.Val(), lon.Val()); }

void cSGlobe::Val(const cXyz& v) {
  const cSPolar polar(v);
  polar.Globe(this);
}

void cSGlobe::Polar(cSPolar* out) const {
  out->Val(radius, wrap16(0x4000 - latitude.Val()), longitude.Val());
}

cXyz cSGlobe::Xyz() const {
  cSPolar polar;
  Polar(&polar);
  return polar.Xyz();
}

cXyz cSGlobe::Norm() const {
  const cSGlobe unit(1.0f, latitude, longitude);
  return unit.Xyz();
}

cSGlobe& cSGlobe::Invert() {
  radius = -radius;
  return Formal();
}
