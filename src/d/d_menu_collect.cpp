#include "d/d_menu_collect.h"

#include "m_Do/m_Do_graphic.h"

f32 dMenu_Collect3D_c::mViewOffsetY = -100.0f;

// The classic layout; the view looks down the z axis until the menu's own camera places its models.
void dMenu_Collect3D_c::setupItem3D(Mtx viewMtx) {
  GXSetViewport(0.0f, mViewOffsetY, 608.0f, 448.0f, 0.0f, 1.0f);
  Mtx44 projection;
  C_MTXPerspective(projection, 45.0f, mDoGph_gInf_c::m_aspect, 1.0f, 100000.0f);
  GXSetProjection(projection, 0);
  C_MTXIdentity(viewMtx);
}
