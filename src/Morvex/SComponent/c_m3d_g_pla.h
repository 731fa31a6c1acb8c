#pragma once
// Plane normal . p + d = 0; the value normal . p + d is positive on the front side.
#include "Morvex/SComponent/c_xyz.h"

class cM3dGPla {
 public:
  cM3dGPla() : normal(0.0f, 0.0f, 0.0f), d(0.0f) {}
  cM3dGPla(const cXyz* pnormal, f32 pd) : normal(*pnormal), d(pd) {}
  virtual ~cM3dGPla() {}

  // The normal is normalised first.
  void SetupNP0(const Vec& n, const Vec& p);
  // The normal is taken as given.
  void SetupNP(const Vec& n, const Vec& p);
  void Set(const cM3dGPla* other) {
    normal = other->normal;
    d = other->d;
  }
  bool getCrossY(const cXyz& p, f32* y) const;
  bool getCrossYLessD(const Vec& p, f32* y) const;
  bool crossInfLin(const cXyz& p0, const cXyz& p1, cXyz& out) const;
  f32 getPlaneFunc(const Vec* p) const { return normal.x * p->x + normal.y * p->y + normal.z * p->z + d; }

  const cXyz& GetNP() const { return normal; }
  f32 GetD() const { return d; }

  cXyz normal;
  f32 d;
};
