#pragma once
// 16-bit angles, degrees, and the polar and spherical forms of the camera and effects code.
#include "Morvex/SComponent/c_xyz.h"
#include "narwick/types.h"

namespace cAngle {
// Wraps v into [min, max).
f32 Adjust(f32 v, f32 min, f32 max);
}  // namespace cAngle

class cSAngle {
 public:
  cSAngle() = default;
  constexpr cSAngle(s16 v) : mValue(v) {}
  cSAngle(f32 degrees);
  cSAngle(const cSAngle& other) = default;
  cSAngle& operator=(const cSAngle& other) = default;

  void Val(s16 v) { mValue = v; }
  void Val(f32 degrees);
  void Val(const cSAngle& other) { mValue = other.mValue; }
  s16 Val() const { return mValue; }

  f32 Degree() const;
  f32 Radian() const;
  f32 Norm() const;
  s16 Abs() const;
  s16 Inv() const;
  f32 Sin() const;
  f32 Cos() const;

  cSAngle operator-() const;
  cSAngle operator+(const cSAngle& other) const;
  cSAngle operator-(const cSAngle& other) const;
  cSAngle operator+(s16 v) const;
  cSAngle operator-(s16 v) const;
  void operator+=(const cSAngle& other);
  void operator-=(const cSAngle& other);
  void operator+=(s16 v);
  void operator-=(s16 v);
  cSAngle operator*(f32 s) const;
  void operator*=(f32 s);

 private:
  s16 mValue;
};

s16 operator+(s16 a, const cSAngle& b);
s16 operator-(s16 a, const cSAngle& b);

class cDegree {
 public:
  cDegree(f32 degrees);
  cDegree& Formal();
  void Val(f32 degrees);
  f32 Val() const { return mDegree; }
  f32 Radian() const;
  f32 Sin() const;
  f32 Cos() const;
  f32 Tan() const;

 private:
  f32 mDegree;
};

class cSGlobe;

// Radius, inclination from +Y (0 to 0x8000) and azimuth from +Z toward +X.
class cSPolar {
 public:
  cSPolar() = default;
  cSPolar(const cXyz& v);
  cSPolar& Formal();
  void Val(f32 r, s16 t, s16 p);
  void Val(const cXyz& v);
  cXyz Xyz() const;
  void Globe(cSGlobe* out) const;

  f32 radius;
  cSAngle theta;
  cSAngle phi;
};

// Radius, latitude above the XZ plane (-0x4000 to 0x4000) and longitude from +Z toward +X.
class cSGlobe {
 public:
  cSGlobe() = default;
  cSGlobe(const cSGlobe& other) = default;
  cSGlobe(f32 r, s16 lat, s16 lon);
  cSGlobe(f32 r, const cSAngle& lat, const cSAngle& lon);
  cSGlobe(const cXyz& v);
  cSGlobe& operator=(const cSGlobe& other) = default;

  cSGlobe& Formal();
  void Val(const cSGlobe& other);
  void Val(f32 r, s16 lat, s16 lon);
  void Val(f32 r, const cSAngle& lat, const cSAngle& lon);
  void Val(const cXyz& v);
  void Polar(cSPolar* out) const;
  cXyz Xyz() const;
  cXyz Norm() const;
  cSGlobe& Invert();

  f32 radius;
  cSAngle latitude;
  cSAngle longitude;
};
