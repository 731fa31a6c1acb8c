#include "d/d_bg_s.h"

#include "Morvex/SComponent/c_bg_s_poly_info.h"
#include "Morvex/SComponent/c_m3d_g_pla.h"
#include "d/d_bg_s_acch.h"
#include "d/d_bg_s_capt_poly.h"
#include "d/d_bg_s_roof_chk.h"
#include "d/d_bg_s_sph_chk.h"
#include "d/d_bg_s_spl_grp_chk.h"
#include "d/d_bg_w_base.h"
#include "d/d_com_inf_game.h"
#include "d/d_debug_viewer.h"
#include "f_op/f_op_actor.h"
#include "vesk/settings/settings.hpp"

namespace d_bg_s_detail {

bool takesPart(const cBgS_ChkElm& elm, const cBgS_Chk& chk) {
  return elm.ChkUsed() && !elm.mpBgW->ChkNotReady() && !chk.ChkSameActorPid(elm.mActorId);
}

bool movingUnlocked(const dBgW_Base* bgW) { return bgW->ChkMoveBg() && !bgW->ChkLock(); }

template <bool Sort>
void wallPasses(dBgS& bgs, dBgS_Acch* acch) {
  acch->CalcWallRR();
  acch->CalcMovePosWork();
  for (u8 priority = 0; priority <= 2; priority++) {
    for (int slot = 0; slot < cBgS::BG_MAX; slot++) {
      cBgS_ChkElm& elm = bgs.mChkElm[slot];
      if (!takesPart(elm, *acch) || elm.mpBgW->GetPriority() != priority) {
        continue;
      }
      if (acch->ChkMoveBGOnly() && !movingUnlocked(elm.mpBgW)) {
        continue;
      }
      acch->SetNowActorInfo(slot, elm.mpBgW, elm.mActorId);
      if (Sort) {
        elm.mpBgW->WallCorrectSort(acch);
      } else {
        elm.mpBgW->WallCorrect(acch);
      }
    }
  }
}

// The collision viewer's state for one capture pass.
struct ViewerPass {
  u8 alpha;
};
ViewerPass l_viewerPass;

cXyz outAlongNormal(const cBgD_Vtx_t& v, const cM3dGPla& plane, f32 distance) {
  return cXyz(v.x + plane.normal.x * distance, v.y + plane.normal.y * distance, v.z + plane.normal.z * distance);
}

int drawWire(dBgS_CaptPoly*, cBgD_Vtx_t* vtx, int i0, int i1, int i2, cM3dGPla* plane) {
  cXyz p[3] = {outAlongNormal(vtx[i0], *plane, 2.0f), outAlongNormal(vtx[i1], *plane, 2.0f),
               outAlongNormal(vtx[i2], *plane, 2.0f)};
  const dDbVw_Color white = {255, 255, 255, 255};
  dDbVw_drawLine(0, p[0], p[1], white, 1, 1);
  dDbVw_drawLine(0, p[1], p[2], white, 1, 1);
  dDbVw_drawLine(0, p[2], p[0], white, 1, 1);
  return 1;
}

int drawFilled(dBgS_CaptPoly*, cBgD_Vtx_t* vtx, int i0, int i1, int i2, cM3dGPla* plane) {
  cXyz p[3] = {outAlongNormal(vtx[i0], *plane, 1.0f), outAlongNormal(vtx[i1], *plane, 1.0f),
               outAlongNormal(vtx[i2], *plane, 1.0f)};
  dDbVw_Color color = {0, 0, 0, l_viewerPass.alpha};
  if (cBgW_CheckBGround(plane->normal.y)) {
    color.r = 255;
  } else if (cBgW_CheckBRoof(plane->normal.y)) {
    color.b = 255;
  } else {
    color.g = 255;
  }
  dDbVw_drawTriangle(0, p, color, 1);
  return 1;
}

}  // namespace d_bg_s_detail

void dBgS::Ct() { cBgS::Ct(); }

void dBgS::Dt() { cBgS::Dt(); }

bool dBgS::Regist(dBgW_Base* bgW, fopAc_ac_c* actor) {
  if (bgW == nullptr) {
    return true;
  }
  u32 actorId = 0xFFFFFFFF;
  if (actor != nullptr) {
    if (bgW->ChkMoveBg()) {
      bgW->SetOldShapeAngleY(actor->shape_angle.y);
      bgW->SetRoomId(static_cast<u8>(actor->current.room_no));
    }
    actorId = actor->id;
  }
  return cBgS::Regist(bgW, actorId, actor);
}

f32 dBgS::RoofChk(dBgS_RoofChk* chk) {
  chk->Init();
  for (int slot = 0; slot < BG_MAX; slot++) {
    cBgS_ChkElm& elm = mChkElm[slot];
    if (d_bg_s_detail::takesPart(elm, *chk) && elm.mpBgW->RoofChk(chk)) {
      chk->SetActorInfo(slot, elm.mpBgW, elm.mActorId);
    }
  }
  return chk->GetNowY();
}

bool dBgS::SplGrpChk(dBgS_SplGrpChk* chk) {
  chk->Init();
  bool found = false;
  for (int slot = 0; slot < BG_MAX; slot++) {
    cBgS_ChkElm& elm = mChkElm[slot];
    if (!d_bg_s_detail::takesPart(elm, *chk)) {
      continue;
    }
    if (chk->ChkMoveBGOnly() && !d_bg_s_detail::movingUnlocked(elm.mpBgW)) {
      continue;
    }
    if (elm.mpBgW->SplGrpChk(chk)) {
      chk->SetActorInfo(slot, elm.mpBgW, elm.mActorId);
      chk->OnFind();
      found = true;
    }
  }
  return found;
}

bool dBgS::SphChk(dBgS_SphChk* chk, void* user) {
  if (chk->mCallback == nullptr) {
    return false;
  }
  chk->ClearPi();
  bool hit = false;
  for (int slot = 0; slot < BG_MAX; slot++) {
    cBgS_ChkElm& elm = mChkElm[slot];
    if (d_bg_s_detail::takesPart(elm, *chk) && elm.mpBgW->SphChk(chk, user)) {
      chk->SetActorInfo(slot, elm.mpBgW, elm.mActorId);
      hit = true;
    }
  }
  return hit;
}

void dBgS::CaptPoly(dBgS_CaptPoly& chk) {
  if (mHIO.mCaptPolyOff) {
    return;
  }
  for (cBgS_ChkElm& elm : mChkElm) {
    if (elm.ChkUsed()) {
      elm.mpBgW->CaptPoly(chk);
    }
  }
}

bool dBgS::WallCorrect(dBgS_Acch* acch) {
  d_bg_s_detail::wallPasses<false>(*this, acch);
  return false;
}

bool dBgS::WallCorrectSort(dBgS_Acch* acch) {
  d_bg_s_detail::wallPasses<true>(*this, acch);
  return false;
}

int dBgS::GetRoomId(const cBgS_PolyInfo& poly) const {
  if (!ChkPolySafe(poly)) {
    return -1;
  }
  const dBgW_Base* bgW = mChkElm[poly.GetBgIndex()].mpBgW;
  if (bgW->GetRoomId() != 255) {
    return bgW->GetRoomId();
  }
  const s32 room = GetGrpRoomId(poly);
  return room == 255 ? -1 : room;
}

bool dBgS::ChkMoveBG(const cBgS_PolyInfo& poly) const {
  const dBgW_Base* bgW = GetBgWBasePointer(poly);
  return bgW != nullptr && !bgW->ChkLock() && bgW->ChkMoveBg();
}

bool dBgS::ChkMoveBG_NoDABg(const cBgS_PolyInfo& poly) const {
  const dBgW_Base* bgW = GetBgWBasePointer(poly);
  return bgW != nullptr && bgW->ChkMoveBg();
}

s32 dBgS::GetExitId(const cBgS_PolyInfo& poly) {
  dBgW_Base* bgW = GetBgWBasePointer(poly);
  return bgW != nullptr ? bgW->GetExitId(poly) : 63;
}

s32 dBgS::GetPolyColor(const cBgS_PolyInfo& poly) {
  if (!poly.ChkSetInfo()) {
    return 255;
  }
  dBgW_Base* bgW = GetBgWBasePointer(poly);
  return bgW != nullptr ? bgW->GetPolyColor(poly) : 255;
}

bool dBgS::GetHorseNoEntry(const cBgS_PolyInfo& poly) {
  dBgW_Base* bgW = GetBgWBasePointer(poly);
  return bgW != nullptr && bgW->GetHorseNoEntry(poly);
}

int dBgS::GetSpecialCode(const cBgS_PolyInfo& poly) {
  dBgW_Base* bgW = GetBgWBasePointer(poly);
  return bgW != nullptr ? bgW->GetSpecialCode(poly) : 0;
}

int dBgS::GetMagnetCode(const cBgS_PolyInfo& poly) {
  dBgW_Base* bgW = GetBgWBasePointer(poly);
  return bgW != nullptr ? bgW->GetMagnetCode(poly) : 0;
}

int dBgS::GetMonkeyBarsCode(const cBgS_PolyInfo& poly) {
  dBgW_Base* bgW = GetBgWBasePointer(poly);
  return bgW != nullptr ? bgW->GetMonkeyBarsCode(poly) : 0;
}

u32 dBgS::GetUnderwaterRoofCode(const cBgS_PolyInfo& poly) {
  dBgW_Base* bgW = GetBgWBasePointer(poly);
  return bgW != nullptr ? bgW->GetUnderwaterRoofCode(poly.GetPolyIndex()) : 0;
}

s32 dBgS::GetWallCode(const cBgS_PolyInfo& poly) {
  dBgW_Base* bgW = GetBgWBasePointer(poly);
  return bgW != nullptr ? bgW->GetWallCode(poly) : 0;
}

int dBgS::GetPolyAtt0(const cBgS_PolyInfo& poly) {
  dBgW_Base* bgW = GetBgWBasePointer(poly);
  return bgW != nullptr ? bgW->GetPolyAtt0(poly) : 0;
}

int dBgS::GetPolyAtt1(const cBgS_PolyInfo& poly) {
  dBgW_Base* bgW = GetBgWBasePointer(poly);
  return bgW != nullptr ? bgW->GetPolyAtt1(poly) : 0;
}

int dBgS::GetGroundCode(const cBgS_PolyInfo& poly) {
  dBgW_Base* bgW = GetBgWBasePointer(poly);
  return bgW != nullptr ? bgW->GetGroundCode(poly) : 0;
}

u32 dBgS::GetCamMoveBG(const cBgS_PolyInfo& poly) {
  dBgW_Base* bgW = GetBgWBasePointer(poly);
  return bgW != nullptr ? bgW->GetCamMoveBG(poly) : 255;
}

u32 dBgS::GetRoomCamId(const cBgS_PolyInfo& poly) {
  dBgW_Base* bgW = GetBgWBasePointer(poly);
  return bgW != nullptr ? bgW->GetRoomCamId(poly) : 255;
}

u32 dBgS::GetRoomPathId(const cBgS_PolyInfo& poly) {
  dBgW_Base* bgW = GetBgWBasePointer(poly);
  return bgW != nullptr ? bgW->GetRoomPathId(poly) : 255;
}

u32 dBgS::GetRoomPathPntNo(const cBgS_PolyInfo& poly) {
  dBgW_Base* bgW = GetBgWBasePointer(poly);
  return bgW != nullptr ? bgW->GetRoomPathPntNo(poly) : 255;
}

int dBgS::GetGrpSoundId(const cBgS_PolyInfo& poly) {
  dBgW_Base* bgW = GetBgWBasePointer(poly);
  return bgW != nullptr ? bgW->GetGrpSoundId(poly) : 255;
}

bool dBgS::GetPolyAttackThrough(const cBgS_PolyInfo& poly) {
  dBgW_Base* bgW = GetBgWBasePointer(poly);
  return bgW != nullptr && bgW->GetAttackThrough(poly.GetPolyIndex()) != 0;
}

u32 dBgS::ChkPolyHSStick(const cBgS_PolyInfo& poly) {
  dBgW_Base* bgW = GetBgWBasePointer(poly);
  return bgW != nullptr ? bgW->GetPolyHSStick(poly.GetPolyIndex()) : 0;
}

void dBgS::RideCallBack(const cBgS_PolyInfo& poly, fopAc_ac_c* rider) {
  const cBgS_ChkElm* elm = usedElm(poly);
  if (elm != nullptr && elm->mpBgW->ChkUsed()) {
    elm->mpBgW->CallRideCallBack(elm->mpActor, rider);
  }
}

void dBgS::ArrowStickCallBack(const cBgS_PolyInfo& poly, fopAc_ac_c* arrow, cXyz& pos) {
  const cBgS_ChkElm* elm = usedElm(poly);
  if (elm != nullptr && elm->mpBgW->ChkUsed()) {
    elm->mpBgW->CallArrowStickCallBack(elm->mpActor, arrow, pos);
  }
}

fopAc_ac_c* dBgS::PushPullCallBack(const cBgS_PolyInfo& poly, fopAc_ac_c* pusher, s16 angle, int label) {
  const cBgS_ChkElm* elm = usedElm(poly);
  if (elm == nullptr || !elm->mpBgW->ChkUsed() || elm->mpActor == nullptr ||
      elm->mpBgW->GetPushPullCallback() == nullptr) {
    return nullptr;
  }
  return elm->mpBgW->GetPushPullCallback()(elm->mpActor, pusher, angle,
                                           static_cast<dBgW_Base::PushPullLabel>(label));
}

void dBgS::ClrMoveFlag() {
  for (cBgS_ChkElm& elm : mChkElm) {
    if (elm.ChkUsed()) {
      elm.mpBgW->OffMoveFlag();
    }
  }
}

void dBgS::Move() {
  for (cBgS_ChkElm& elm : mChkElm) {
    if (elm.ChkUsed() && elm.mpActor != nullptr) {
      elm.mpBgW->CalcDiffShapeAngleY(elm.mpActor->shape_angle.y);
    }
  }
}

void dBgS::Draw() {
  const vesk::TransientSettings& view = vesk::getTransientSettings();
  if (!view.collisionViewTerrain) {
    return;
  }
  // Terrain view may be on while a stage loads, before there is a player.
  fopAc_ac_c* player = dComIfGp_getPlayer(0);
  if (player == nullptr) {
    return;
  }
  const f32 range = view.terrainViewDrawRange;
  const cXyz& center = player->current.pos;
  dBgS_CaptPoly capt;
  capt.Set(cXyz(center.x - range, center.y - range, center.z - range),
           cXyz(center.x + range, center.y + range, center.z + range));
  capt.dBgS_GrpPassChk::Set(dBgS_GrpPassChk::GRP_ALL);
  if (view.collisionViewWireframe) {
    capt.mCallback = d_bg_s_detail::drawWire;
    CaptPoly(capt);
  }
  d_bg_s_detail::l_viewerPass.alpha = static_cast<u8>(static_cast<s32>(view.terrainViewOpacity / 100.0f * 255.0f));
  capt.mCallback = d_bg_s_detail::drawFilled;
  CaptPoly(capt);
}

void dBgS::DrawPoly(const cBgS_PolyInfo& poly, const u8* color) {
  if (dBgW_Base* bgW = GetBgWBasePointer(poly)) {
    bgW->DrawPoly(poly, color);
  }
}

void dBgS::DebugDrawPoly(dBgW_Base* bgW) {
  if (mHIO.mPolyDraw) {
    bgW->DebugDraw();
  }
}

bool dBgS_CheckBWallPoly(const cBgS_PolyInfo& poly) {
  cM3dGPla plane;
  return dComIfG_Bgsp().GetTriPla(poly, &plane) && cBgW_CheckBWall(plane.normal.y);
}

bool dBgS_CheckBGroundPoly(const cBgS_PolyInfo& poly) {
  cM3dGPla plane;
  return dComIfG_Bgsp().GetTriPla(poly, &plane) && cBgW_CheckBGround(plane.normal.y);
}

bool dBgS_CheckBRoofPoly(const cBgS_PolyInfo& poly) {
  cM3dGPla plane;
  return dComIfG_Bgsp().GetTriPla(poly, &plane) && cBgW_CheckBRoof(plane.normal.y);
}

f32 dBgS_GetNY(const cBgS_PolyInfo& poly) {
  cM3dGPla plane;
  return dComIfG_Bgsp().GetTriPla(poly, &plane) ? plane.normal.y : 0.0f;
}
