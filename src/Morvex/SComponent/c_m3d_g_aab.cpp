#include "Morvex/SComponent/c_m3d_g_aab.h"

void cM3dGAab::ClearForMinMax() {
  min.set(1e9f, 1e9f, 1e9f);
  max.set(-1e9f, -1e9f, -1e9f);
}

void cM3dGAab::SetMin(const cXyz& p) {
  if (min.x > p.x) min.x = p.x;
  if (min.y > p.y) min.y = p.y;
  if (min.z > p.z) min.z = p.z;
}

void cM3dGAab::SetMax(const cXyz& p) {
  if (max.x < p.x) max.x = p.x;
  if (max.y < p.y) max.y = p.y;
  if (max.z < p.z) max.z = p.z;
}

void cM3dGAab::PlusR(f32 r) {
  min.set(min.x - r, min.y - r, min.z - r);
  max.set(max.x + r, max.y + r, max.z + r);
}

void cM3dGAab::CalcCenter(cXyz* out) const {
  out->set((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, (min.z + max.z) * 0.5f);
}

bool cM3dGAab::CrossY(const cXyz* p) const {
  // y is not looked at; a NaN coordinate fails none of the tests.
  if (p->x < min.x || p->x > max.x) {
    return false;
  }
  if (p->z > max.z || p->z < min.z) {
    return false;
  }
  return true;
}
