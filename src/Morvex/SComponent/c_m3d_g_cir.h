#pragma once
// Circles: a centre in a plane with a radius, and the 3D form that also keeps the plane's level.
#include "narwick/types.h"

class cM2dGCir {
 public:
  // Fields are left as allocated; owners call Set.
  cM2dGCir() {}
  virtual ~cM2dGCir() {}

  void Set(f32 px, f32 py, f32 r) {
    x = px;
    y = py;
    radius = r;
  }
  f32 GetCx() const { return x; }
  f32 GetCy() const { return y; }
  f32 GetR() const { return radius; }

  f32 x;
  f32 y;
  f32 radius;
};

class cM3dGCir : public cM2dGCir {
 public:
  cM3dGCir() {}
  ~cM3dGCir() override {}

  // Note the order: the two centre coordinates, then the level, then the radius.
  void Set(f32 px, f32 py, f32 plevel, f32 r) {
    x = px;
    y = py;
    level = plevel;
    radius = r;
  }

  f32 level;
};
