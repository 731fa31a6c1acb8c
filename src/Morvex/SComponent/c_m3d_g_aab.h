#pragma once
// Axis-aligned box: the bounds of collision volumes and background blocks.
#include "Morvex/SComponent/c_xyz.h"

class cM3dGAab {
 public:
  cM3dGAab() : min(0.0f, 0.0f, 0.0f), max(0.0f, 0.0f, 0.0f) {}
  virtual ~cM3dGAab() {}

  void Set(const cXyz* pmin, const cXyz* pmax) {
    min = *pmin;
    max = *pmax;
  }
  void ClearForMinMax();
  void SetMin(const cXyz& p);
  void SetMax(const cXyz& p);
  void SetMinMax(const cXyz& p) {
    SetMin(p);
    SetMax(p);
  }
  void SetMinMax(const cM3dGAab& other) {
    SetMinMax(other.min);
    SetMinMax(other.max);
  }
  void PlusR(f32 r);
  void CalcCenter(cXyz* out) const;
  bool CrossY(const cXyz* p) const;
  bool UnderPlaneYUnder(f32 y) const { return min.y < y; }
  bool TopPlaneYUnder(f32 y) const { return max.y < y; }

  const cXyz* GetMinP() const { return &min; }
  const cXyz* GetMaxP() const { return &max; }

  cXyz min;
  cXyz max;
};
