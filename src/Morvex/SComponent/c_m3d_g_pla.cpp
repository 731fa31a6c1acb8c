#include "Morvex/SComponent/c_m3d_g_pla.h"

#include <cmath>

#include "Morvex/SComponent/c_m3d.h"

void cM3dGPla::SetupNP0(const Vec& n, const Vec& p) {
  PSVECNormalize(&n, &normal);
  d = -(normal.x * p.x + normal.y * p.y + normal.z * p.z);
}

void cM3dGPla::SetupNP(const Vec& n, const Vec& p) {
  normal = n;
  d = -(normal.x * p.x + normal.y * p.y + normal.z * p.z);
}

bool cM3dGPla::getCrossY(const cXyz& p, f32* y) const {
  if (std::fabs(normal.y) < G_CM3D_F_ABS_MIN) {
    return false;
  }
  *y = (-normal.x * p.x - normal.z * p.z - d) / normal.y;
  return true;
}

bool cM3dGPla::getCrossYLessD(const Vec& p, f32* y) const {
  if (std::fabs(normal.y) < G_CM3D_F_ABS_MIN) {
    return false;
  }
  *y = (-normal.x * p.x - normal.z * p.z) / normal.y;
  return true;
}

bool cM3dGPla::crossInfLin(const cXyz& p0, const cXyz& p1, cXyz& out) const {
  const f32 s0 = getPlaneFunc(&p0);
  const f32 s1 = getPlaneFunc(&p1);
  const f32 q = s0 - s1;
  if (std::fabs(q) < G_CM3D_F_ABS_MIN) {
    out = p1;
    return false;
  }
  const f32 t = s0 / q;
  out.set(p0.x + (p1.x - p0.x) * t, p0.y + (p1.y - p0.y) * t, p0.z + (p1.z - p0.z) * t);
  return true;
}
