#include "Morvex/SComponent/c_m3d_g_cyl.h"

#include "Morvex/SComponent/c_m3d.h"
#include "Morvex/SComponent/c_m3d_g_sph.h"

void cM3dGCyl::calcMinMax(cXyz* pmin, cXyz* pmax) const {
  pmin->set(center.x - radius, center.y, center.z - radius);
  pmax->set(center.x + radius, center.y + height, center.z + radius);
}

bool cM3dGCyl::cross(const cM3dGSph* sph, cXyz* out) const {
  f32 overlap;
  return cM3d_Cross_CylSph(this, sph, out, &overlap);
}

bool cM3dGCyl::cross(const cM3dGCyl* other, cXyz* out) const { return cM3d_Cross_CylCyl(this, other, out); }
