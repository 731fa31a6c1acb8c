#pragma once
// Triangle with its plane.
#include "Morvex/SComponent/c_m3d_g_pla.h"

class cM3dGCyl;

class cM3dGTri : public cM3dGPla {
 public:
  cM3dGTri() : a(0.0f, 0.0f, 0.0f), b(0.0f, 0.0f, 0.0f), c(0.0f, 0.0f, 0.0f) {}
  ~cM3dGTri() override {}

  // The plane is computed from the corners (all zero for a degenerate triangle).
  void setPos(const Vec* pa, const Vec* pb, const Vec* pc);
  // The normal is taken as given.
  void set(const Vec* pa, const Vec* pb, const Vec* pc, const Vec* n);
  // The plane is copied; backgrounds keep each polygon's plane precomputed.
  void setBg(const Vec* pa, const Vec* pb, const Vec* pc, const cM3dGPla* plane);
  bool cross(const cM3dGCyl* cyl, Vec* out) const;

  cXyz a;
  cXyz b;
  cXyz c;
};
