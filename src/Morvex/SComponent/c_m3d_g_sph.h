#pragma once
// Sphere.
#include "Morvex/SComponent/c_xyz.h"

class cM3dGCyl;

// Set-up record of a sphere, as the collider source tables hold it.
struct cM3dGSphS {
  Vec mCenter;
  f32 mRadius;
};

class cM3dGSph {
 public:
  cM3dGSph() : center(0.0f, 0.0f, 0.0f), radius(0.0f) {}
  virtual ~cM3dGSph() {}

  void SetC(const cXyz& c) { center = c; }
  void SetR(f32 r) { radius = r; }
  void Set(const cXyz& c, f32 r) {
    center = c;
    radius = r;
  }
  void Set(const cM3dGSphS& src) {
    center = src.mCenter;
    radius = src.mRadius;
  }
  void GetMinMaxCube(cXyz& pmin, cXyz& pmax) const;
  // The cross point lies on this sphere's surface, toward the other sphere.
  bool cross(const cM3dGSph* other, cXyz* out) const;
  bool cross(const cM3dGCyl* cyl, cXyz* out) const;

  const cXyz& GetC() const { return center; }
  f32 GetR() const { return radius; }

  cXyz center;
  f32 radius;
};
