#pragma once
// Upright cylinder: center is the middle of its bottom face; it spans y from center.y to center.y + height.
#include "Morvex/SComponent/c_xyz.h"

class cM3dGSph;

// Set-up record of a cylinder, as the collider source tables hold it.
struct cM3dGCylS {
  Vec mCenter;
  f32 mRadius;
  f32 mHeight;
};

class cM3dGCyl {
 public:
  cM3dGCyl() : center(0.0f, 0.0f, 0.0f), radius(0.0f), height(0.0f) {}
  cM3dGCyl(const cXyz* pcenter, f32 r, f32 h) : center(*pcenter), radius(r), height(h) {}
  virtual ~cM3dGCyl() {}

  void SetC(const cXyz& c) { center = c; }
  void SetR(f32 r) { radius = r; }
  void SetH(f32 h) { height = h; }
  void Set(const cXyz& c, f32 r, f32 h) {
    center = c;
    radius = r;
    height = h;
  }
  void Set(const cM3dGCylS& src) {
    center = src.mCenter;
    radius = src.mRadius;
    height = src.mHeight;
  }
  void calcMinMax(cXyz* pmin, cXyz* pmax) const;
  bool cross(const cM3dGSph* sph, cXyz* out) const;
  bool cross(const cM3dGCyl* other, cXyz* out) const;

  const cXyz& GetC() const { return center; }
  f32 GetR() const { return radius; }
  f32 GetH() const { return height; }

  cXyz center;
  f32 radius;
  f32 height;
};
