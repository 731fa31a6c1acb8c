#pragma once
// The game's three-float vector: positions, speeds and directions.
#include <cmath>

#include "narwick/mtx.h"

struct cXyz : Vec {
  static const cXyz Zero;
  static const cXyz BaseX;
  static const cXyz BaseY;
  static const cXyz BaseZ;
  static const cXyz BaseXY;
  static const cXyz BaseXZ;
  static const cXyz BaseYZ;
  static const cXyz BaseXYZ;

  cXyz() = default;
  constexpr cXyz(f32 px, f32 py, f32 pz) : Vec{px, py, pz} {}
  constexpr cXyz(const Vec& v) : Vec{v.x, v.y, v.z} {}

  void set(f32 px, f32 py, f32 pz) {
    x = px;
    y = py;
    z = pz;
  }
  void set(const Vec& v) { set(v.x, v.y, v.z); }

  cXyz operator+(const Vec& v) const;
  cXyz operator-(const Vec& v) const;
  cXyz operator*(f32 s) const;
  cXyz operator*(const Vec& v) const;
  cXyz operator/(f32 s) const;

  cXyz getCrossProduct(const Vec& b) const;
  cXyz outprod(const Vec& b) const { return getCrossProduct(b); }

  cXyz norm() const;
  cXyz normZP() const;
  cXyz normZC() const;
  cXyz normalize();
  cXyz normalizeZP();
  bool normalizeRS();

  bool operator==(const Vec& v) const;
  bool operator!=(const Vec& v) const;
  bool isZero() const;

  f32 abs2() const { return PSVECSquareMag(this); }
  f32 abs() const { return std::sqrt(abs2()); }
  f32 abs2XZ() const { return x * x + z * z; }
  f32 absXZ() const { return std::sqrt(abs2XZ()); }
  // The horizontal distance to another point.
  f32 absXZ(const Vec& other) const {
    const f32 dx = x - other.x;
    const f32 dz = z - other.z;
    return std::sqrt(dx * dx + dz * dz);
  }

  s16 atan2sX_Z() const;
  s16 atan2sY_XZ() const;
};

// Three 16-bit angles (65536 to the turn), wrapping on overflow.
struct csXyz : SVec {
  static const csXyz Zero;

  csXyz() = default;
  constexpr csXyz(s16 px, s16 py, s16 pz) : SVec{px, py, pz} {}

  void set(s16 px, s16 py, s16 pz) {
    x = px;
    y = py;
    z = pz;
  }

  csXyz operator+(const csXyz& other) const;
  csXyz& operator+=(const csXyz& other);
  csXyz operator-(const csXyz& other) const;
  csXyz operator*(f32 s) const;
};
