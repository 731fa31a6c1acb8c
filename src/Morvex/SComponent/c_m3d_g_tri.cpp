#include "Morvex/SComponent/c_m3d_g_tri.h"

#include "Morvex/SComponent/c_m3d.h"
#include "Morvex/SComponent/c_m3d_g_cyl.h"

void cM3dGTri::setPos(const Vec* pa, const Vec* pb, const Vec* pc) {
  a = *pa;
  b = *pb;
  c = *pc;
  cM3d_CalcPla(&a, &b, &c, &normal, &d);
}

void cM3dGTri::set(const Vec* pa, const Vec* pb, const Vec* pc, const Vec* n) {
  a = *pa;
  b = *pb;
  c = *pc;
  SetupNP(*n, a);
}

void cM3dGTri::setBg(const Vec* pa, const Vec* pb, const Vec* pc, const cM3dGPla* plane) {
  a = *pa;
  b = *pb;
  c = *pc;
  Set(plane);
}

bool cM3dGTri::cross(const cM3dGCyl* cyl, Vec* out) const { return cM3d_Cross_CylTri(cyl, this, out); }
