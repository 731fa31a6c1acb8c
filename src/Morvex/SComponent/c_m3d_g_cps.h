#pragma once
// Capsule: every point within a radius of a segment.
#include "Morvex/SComponent/c_m3d_g_lin.h"

// Set-up record of a capsule, as the collider source tables hold it.
struct cM3dGCpsS {
  Vec mStart;
  Vec mEnd;
  f32 mRadius;
};

class cM3dGCps : public cM3dGLin {
 public:
  cM3dGCps() : radius(0.0f) {}
  ~cM3dGCps() override {}

  void Set(const cXyz& pstart, const cXyz& pend, f32 r) {
    SetStartEnd(pstart, pend);
    radius = r;
  }
  void Set(const cM3dGCpsS& src) {
    SetStartEnd(src.mStart, src.mEnd);
    radius = src.mRadius;
  }
  void SetCps(const cM3dGCps& other) { Set(other.start, other.end, other.radius); }
  void SetR(f32 r) { radius = r; }
  f32 GetR() const { return radius; }

  f32 radius;
};
