#include "Morvex/SComponent/c_m3d_g_lin.h"

#include <cmath>

void cM3dGLin::CalcPos(Vec* out, f32 t) const {
  out->x = start.x + (end.x - start.x) * t;
  out->y = start.y + (end.y - start.y) * t;
  out->z = start.z + (end.z - start.z) * t;
}

f32 cM3dGLin::GetLen() const {
  Vec d;
  CalcVec(&d);
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}
