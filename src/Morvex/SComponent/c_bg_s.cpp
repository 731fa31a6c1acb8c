#include "Morvex/SComponent/c_bg_s.h"

#include "Morvex/SComponent/c_bg_s_gnd_chk.h"
#include "Morvex/SComponent/c_bg_s_lin_chk.h"
#include "Morvex/SComponent/c_bg_s_poly_info.h"
#include "Morvex/SComponent/c_bg_s_shdw_draw.h"
#include "Morvex/SComponent/c_m3d_g_pla.h"
#include "d/d_bg_w_base.h"

namespace c_bg_s_detail {

// Where the next registration starts looking; slots are handed out round robin.
int l_nextSlot = 0;

bool takesPart(const cBgS_ChkElm& elm, const cBgS_Chk& chk) {
  return elm.ChkUsed() && !elm.mpBgW->ChkNotReady() && !chk.ChkSameActorPid(elm.mActorId);
}

}  // namespace c_bg_s_detail

int cBgS::nextSlot() { return c_bg_s_detail::l_nextSlot; }

void cBgS::Ct() {
  c_bg_s_detail::l_nextSlot = 0;
  for (cBgS_ChkElm& elm : mChkElm) {
    elm.Init();
  }
}

void cBgS::Dt() {
  for (cBgS_ChkElm& elm : mChkElm) {
    if (elm.ChkUsed()) {
      elm.Release();
    }
  }
  for (cBgS_ChkElm& elm : mChkElm) {
    elm.Init();
  }
}

bool cBgS::Regist(dBgW_Base* bgW, u32 actorId, fopAc_ac_c* actor) {
  if (bgW == nullptr || bgW->ChkUsed() || bgW->ChkMemoryError()) {
    return true;
  }
  const int start = c_bg_s_detail::l_nextSlot;
  int slot = start;
  do {
    if (!mChkElm[slot].ChkUsed()) {
      mChkElm[slot].Regist2(bgW, actorId, actor);
      bgW->Regist(slot);
      c_bg_s_detail::l_nextSlot = (slot + 1) % BG_MAX;
      return false;
    }
    slot = (slot + 1) % BG_MAX;
  } while (slot != start);
  bgW->Release();
  return true;
}

bool cBgS::Release(dBgW_Base* bgW) {
  if (bgW == nullptr || !bgW->ChkUsed()) {
    return true;
  }
  cBgS_ChkElm& elm = mChkElm[bgW->GetId()];
  if (!elm.ChkUsed()) {
    return true;
  }
  elm.Release();
  bgW->Release();
  return false;
}

bool cBgS::LineCross(cBgS_LinChk* chk) {
  chk->ClearPi();
  chk->ClrHit();
  chk->PreCalc();
  for (int slot = 0; slot < BG_MAX; slot++) {
    cBgS_ChkElm& elm = mChkElm[slot];
    if (c_bg_s_detail::takesPart(elm, *chk) && elm.mpBgW->LineCheck(chk)) {
      chk->SetActorInfo(slot, elm.mpBgW, elm.mActorId);
      chk->SetHit();
    }
  }
  return chk->ChkHit() != 0;
}

f32 cBgS::GroundCross(cBgS_GndChk* chk) {
  chk->SetNowY(-1e9f);
  chk->ClearPi();
  chk->PreCheck();
  for (int slot = 0; slot < BG_MAX; slot++) {
    cBgS_ChkElm& elm = mChkElm[slot];
    if (c_bg_s_detail::takesPart(elm, *chk) && elm.mpBgW->GroundCross(chk)) {
      chk->SetActorInfo(slot, elm.mpBgW, elm.mActorId);
    }
  }
  return chk->GetNowY();
}

void cBgS::ShdwDraw(cBgS_ShdwDraw* chk) {
  for (cBgS_ChkElm& elm : mChkElm) {
    if (elm.ChkUsed()) {
      elm.mpBgW->ShdwDraw(chk);
    }
  }
}

fopAc_ac_c* cBgS::GetActorPointer(int slot) const {
  return slot >= 0 && slot < BG_MAX ? mChkElm[slot].mpActor : nullptr;
}

const cBgS_ChkElm* cBgS::usedElm(const cBgS_PolyInfo& poly) const {
  const u16 slot = poly.GetBgIndex();
  if (slot >= BG_MAX || !mChkElm[slot].ChkUsed()) {
    return nullptr;
  }
  return &mChkElm[slot];
}

dBgW_Base* cBgS::GetBgWBasePointer(const cBgS_PolyInfo& poly) const {
  const cBgS_ChkElm* elm = usedElm(poly);
  return elm != nullptr ? elm->mpBgW : nullptr;
}

bool cBgS::ChkPolySafe(const cBgS_PolyInfo& poly) const {
  if (!poly.ChkSetInfo()) {
    return false;
  }
  const cBgS_ChkElm* elm = usedElm(poly);
  return elm != nullptr && poly.ChkSafe(elm->mpBgW, elm->mActorId);
}

bool cBgS::GetTriPla(const cBgS_PolyInfo& poly, cM3dGPla* plane) const {
  const cBgS_ChkElm* elm = usedElm(poly);
  if (elm == nullptr) {
    return false;
  }
  *plane = elm->mpBgW->GetTriPla(poly);
  return true;
}

bool cBgS::GetTriPnt(const cBgS_PolyInfo& poly, cXyz* p0, cXyz* p1, cXyz* p2) const {
  const cBgS_ChkElm* elm = usedElm(poly);
  return elm != nullptr && elm->mpBgW->GetTriPnt(poly, p0, p1, p2);
}

u32 cBgS::GetGrpInf(const cBgS_PolyInfo& poly) const {
  const cBgS_ChkElm* elm = usedElm(poly);
  return elm != nullptr ? elm->mpBgW->GetGrpInf(poly) : 0xFFFFFFFF;
}

s32 cBgS::GetGrpRoomId(const cBgS_PolyInfo& poly) const {
  const cBgS_ChkElm* elm = usedElm(poly);
  return elm != nullptr ? elm->mpBgW->GetGrpRoomIndex(poly) : 255;
}
