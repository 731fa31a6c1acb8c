// Draw-list accessors: which buffer pair models enter, and drawing one buffer.
#include "J3DGraphBase/J3DDrawBuffer.h"
#include "J3DGraphBase/J3DPacket.h"
#include "Morvex/SComponent/c_bg_s_poly_info.h"
#include "Morvex/SComponent/c_m3d_g_pla.h"
#include "d/d_com_inf_game.h"
#include "d/d_drawlist.h"
#include "narwick/mtx.h"
#include "vesk/settings/settings.hpp"

namespace d_com_inf_game_draw {
namespace {
dDlst_list_c& lists() { return g_dComIfG_gameInfo.drawlist; }
J3DDrawBuffer* buffer(int index) { return lists().getBuffer(index); }
void drawOpa(int index) { dDlst_list_c::drawOpaDrawList(buffer(index)); }
void drawXlu(int index) { dDlst_list_c::drawXluDrawList(buffer(index)); }
bool refractionOff() { return vesk::getSettings().game.disableWaterRefraction.getValue(); }
}  // namespace
}  // namespace d_com_inf_game_draw


void dComIfGd_setXluListBG() { d_com_inf_game_draw::lists().setXluDrawList(d_com_inf_game_draw::buffer(dDlst_list_c::kBgXlu)); }
void dComIfGd_setListDarkBG() { d_com_inf_game_draw::lists().setDrawList(dDlst_list_c::kDarkBgOpa, dDlst_list_c::kDarkBgXlu); }
void dComIfGd_setXluListDarkBG() { d_com_inf_game_draw::lists().setXluDrawList(d_com_inf_game_draw::buffer(dDlst_list_c::kDarkBgXlu)); }
void dComIfGd_setListItem3D() { d_com_inf_game_draw::lists().setDrawList(dDlst_list_c::kItem3DOpa, dDlst_list_c::kItem3DXlu); }
void dComIfGd_setListInvisisble() { d_com_inf_game_draw::lists().setDrawList(dDlst_list_c::kInvisibleOpa, dDlst_list_c::kInvisibleXlu); }
void dComIfGd_setListIndScreen() { d_com_inf_game_draw::lists().setDrawList(dDlst_list_c::kIndScreen, dDlst_list_c::kIndScreen); }
void dComIfGd_setListFilter() { d_com_inf_game_draw::lists().setDrawList(dDlst_list_c::kFilter, dDlst_list_c::kFilter); }
void dComIfGd_setListMiddle() { d_com_inf_game_draw::lists().setDrawList(dDlst_list_c::kMiddle, dDlst_list_c::kMiddle); }
void dComIfGd_setListZxlu() { d_com_inf_game_draw::lists().setDrawList(dDlst_list_c::kZxlu, dDlst_list_c::kZxlu); }
void dComIfGd_setList3Dlast() { d_com_inf_game_draw::lists().setDrawList(dDlst_list_c::k3Dlast, dDlst_list_c::k3Dlast); }
void dComIfGd_setXluList2DScreen() { d_com_inf_game_draw::lists().setXluDrawList(d_com_inf_game_draw::buffer(dDlst_list_c::k2DScreenXlu)); }

void dComIfGd_drawOpaListSky() { d_com_inf_game_draw::drawOpa(dDlst_list_c::kSkyOpa); }
void dComIfGd_drawXluListSky() { d_com_inf_game_draw::drawXlu(dDlst_list_c::kSkyXlu); }
void dComIfGd_drawOpaListBG() { d_com_inf_game_draw::drawOpa(dDlst_list_c::kBgOpa); }
void dComIfGd_drawXluListBG() { d_com_inf_game_draw::drawXlu(dDlst_list_c::kBgXlu); }
void dComIfGd_drawOpaListDarkBG() { d_com_inf_game_draw::drawOpa(dDlst_list_c::kDarkBgOpa); }
void dComIfGd_drawXluListDarkBG() { d_com_inf_game_draw::drawXlu(dDlst_list_c::kDarkBgXlu); }
void dComIfGd_drawOpaListDark() { d_com_inf_game_draw::drawOpa(dDlst_list_c::kDarkOpa); }
void dComIfGd_drawXluListDark() { d_com_inf_game_draw::drawXlu(dDlst_list_c::kDarkXlu); }
void dComIfGd_drawOpaListPacket() { d_com_inf_game_draw::drawOpa(dDlst_list_c::kPacket); }
void dComIfGd_drawOpaListFilter() { d_com_inf_game_draw::drawOpa(dDlst_list_c::kFilter); }
void dComIfGd_drawIndScreen() { d_com_inf_game_draw::drawOpa(dDlst_list_c::kIndScreen); }
void dComIfGd_drawOpaListMiddle() { d_com_inf_game_draw::drawOpa(dDlst_list_c::kMiddle); }
void dComIfGd_drawXluListZxlu() { d_com_inf_game_draw::drawXlu(dDlst_list_c::kZxlu); }
void dComIfGd_drawListZxlu() { d_com_inf_game_draw::drawXlu(dDlst_list_c::kZxlu); }
void dComIfGd_drawXluList2DScreen() { d_com_inf_game_draw::drawXlu(dDlst_list_c::k2DScreenXlu); }
void dComIfGd_drawOpaList3Dlast() { d_com_inf_game_draw::drawOpa(dDlst_list_c::k3Dlast); }

void dComIfGd_drawOpaListInvisible() {
  if (!d_com_inf_game_draw::refractionOff()) {
    d_com_inf_game_draw::drawOpa(dDlst_list_c::kInvisibleOpa);
  }
}

void dComIfGd_drawXluListInvisible() {
  if (!d_com_inf_game_draw::refractionOff()) {
    d_com_inf_game_draw::drawXlu(dDlst_list_c::kInvisibleXlu);
  }
}

void dComIfGd_drawListItem3d() {
  d_com_inf_game_draw::lists().drawOpaListItem3d();
  d_com_inf_game_draw::lists().drawXluListItem3d();
}

int dComIfGd_entryZSortListZxlu(J3DPacket* packet, const Vec& position) {
  return dDlst_list_c::entryZSortXluDrawList(d_com_inf_game_draw::buffer(dDlst_list_c::kZxlu), packet, position);
}

J3DDrawBuffer* dComIfGd_getOpaListBG() { return d_com_inf_game_draw::buffer(dDlst_list_c::kBgOpa); }
J3DDrawBuffer* dComIfGd_getOpaListDark() { return d_com_inf_game_draw::buffer(dDlst_list_c::kDarkOpa); }
J3DDrawBuffer* dComIfGd_getXluListBG() { return d_com_inf_game_draw::buffer(dDlst_list_c::kBgXlu); }
J3DDrawBuffer* dComIfGd_getListFilter() { return d_com_inf_game_draw::buffer(dDlst_list_c::kFilter); }
J3DDrawBuffer* dComIfGd_getOpaListIndScreen() { return d_com_inf_game_draw::buffer(dDlst_list_c::kIndScreen); }

void dComIfGd_setViewport(view_port_class* viewport) { d_com_inf_game_draw::lists().mViewport = viewport; }
view_port_class* dComIfGd_getViewport() { return d_com_inf_game_draw::lists().mViewport; }

int dComIfGd_setSimpleShadow(cXyz* position, f32 groundY, f32 size, cXyz* groundNormal, s16 angle, f32 strength,
                             GXTexObj* texture) {
  return d_com_inf_game_draw::lists().mShadowControl.setSimple(position, groundY, size, groundNormal, angle, strength,
                                                               texture);
}

int dComIfGd_setSimpleShadow(cXyz* position, f32 groundY, f32 size, cBgS_PolyInfo& floor, s16 angle, f32 strength,
                             GXTexObj* texture) {
  if (!floor.ChkSetInfo() || groundY == -1.0e9f) {
    return 0;
  }
  cM3dGPla plane;
  dComIfG_Bgsp().GetTriPla(floor, &plane);
  cXyz normal = plane.GetNP();
  return dComIfGd_setSimpleShadow(position, groundY, size, &normal, angle, strength, texture);
}

int dComIfGd_setShadow(u32 id, s8 kind, J3DModel* model, cXyz* position, f32 size, f32, f32 height, f32 groundY,
                       cBgS_PolyInfo&, dKy_tevstr_c* tevstr, s16, f32, GXTexObj*) {
  if (groundY <= -1.0e9f) {
    return 0;
  }
  return dComIfGd_setRealShadow(id, kind, model, position, size, height - groundY, tevstr);
}

int dComIfGd_setRealShadow(u32 id, s8 kind, J3DModel* model, cXyz* position, f32 size, f32 height,
                           dKy_tevstr_c* tevstr) {
  return static_cast<int>(
      d_com_inf_game_draw::lists().mShadowControl.setReal(id, kind, model, position, size, height, tevstr));
}

bool dComIfGd_addRealShadow(u32 id, J3DModel* model) {
  return d_com_inf_game_draw::lists().mShadowControl.addReal(id, model);
}

void dComIfGd_drawShadow(Mtx viewMtx) { d_com_inf_game_draw::lists().mShadowControl.draw(viewMtx); }
void dComIfGd_imageDrawShadow(Mtx viewMtx) { d_com_inf_game_draw::lists().mShadowControl.imageDraw(viewMtx); }
