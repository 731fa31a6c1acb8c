#pragma once
// Segment from start to end.
#include "Morvex/SComponent/c_xyz.h"

class cM3dGLin {
 public:
  cM3dGLin() : start(0.0f, 0.0f, 0.0f), end(0.0f, 0.0f, 0.0f) {}
  cM3dGLin(const cXyz& pstart, const cXyz& pend) : start(pstart), end(pend) {}
  virtual ~cM3dGLin() {}

  void SetStartEnd(const cXyz& pstart, const cXyz& pend) {
    start = pstart;
    end = pend;
  }
  void SetStartEnd(const Vec& pstart, const Vec& pend) {
    start = pstart;
    end = pend;
  }
  void SetEnd(const cXyz& p) { end = p; }
  // start + (end - start) * t, t not clamped.
  void CalcPos(Vec* out, f32 t) const;
  void CalcVec(Vec* out) const {
    out->x = end.x - start.x;
    out->y = end.y - start.y;
    out->z = end.z - start.z;
  }
  f32 GetLen() const;

  const cXyz& GetStartP() const { return start; }
  const cXyz& GetEndP() const { return end; }
  cXyz& GetStartP() { return start; }
  cXyz& GetEndP() { return end; }

  cXyz start;
  cXyz end;
};
