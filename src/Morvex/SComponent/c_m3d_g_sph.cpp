#include "Morvex/SComponent/c_m3d_g_sph.h"

#include "Morvex/SComponent/c_m3d.h"
#include "Morvex/SComponent/c_m3d_g_cyl.h"

void cM3dGSph::GetMinMaxCube(cXyz& pmin, cXyz& pmax) const {
  pmin.set(center.x - radius, center.y - radius, center.z - radius);
  pmax.set(center.x + radius, center.y + radius, center.z + radius);
}

bool cM3dGSph::cross(const cM3dGSph* other, cXyz* out) const { return cM3d_Cross_SphSph(other, this, out); }

bool cM3dGSph::cross(const cM3dGCyl* cyl, cXyz* out) const {
  f32 overlap;
  return cM3d_Cross_CylSph(cyl, this, out, &overlap);
}
