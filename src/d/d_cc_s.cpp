#include "d/d_cc_s.h"

#include <cmath>

#include "Morvex/SComponent/c_lib.h"
#include "Morvex/SComponent/c_m3d.h"
#include "d/d_com_inf_game.h"
#include "d/d_jnt_col.h"
#include "f_op/f_op_actor.h"
#include "m_Do/m_Do_mtx.h"
#include "narwick/gx.h"
#include "narwick/mtx.h"
#include "vesk/avhd/los_mode.hpp"
#include "vesk/settings/settings.hpp"

const u8 dCcS::m_mtrl_hit_tbl[8][8] = {
    {1, 1, 1, 1, 1, 1, 1, 1}, {0, 1, 0, 0, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0, 0, 0},
    {0, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 0, 1, 0}, {1, 1, 1, 1, 0, 1, 1, 1},
};

const u8 dCcS::rank_tbl[11][11] = {
    {0, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100},
    {0, 50, 100, 100, 100, 100, 100, 100, 100, 100, 100},
    {0, 0, 50, 75, 90, 100, 100, 100, 100, 100, 100},
    {0, 0, 25, 50, 75, 90, 100, 100, 100, 100, 100},
    {0, 0, 10, 25, 50, 75, 90, 100, 100, 100, 100},
    {0, 0, 0, 10, 25, 50, 75, 90, 100, 100, 100},
    {0, 0, 0, 0, 10, 25, 50, 75, 90, 100, 100},
    {0, 0, 0, 0, 0, 10, 25, 50, 75, 100, 100},
    {0, 0, 0, 0, 0, 0, 10, 25, 50, 100, 100},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 50, 100},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

namespace d_cc_s {

dCcD_GObjInf* game_obj(cCcD_GObjInf* obj) { return static_cast<dCcD_GObjInf*>(obj); }
const dCcD_GObjInf* game_obj(const cCcD_GObjInf* obj) { return static_cast<const dCcD_GObjInf*>(obj); }
dCcD_GStts* game_stts(cCcD_GStts* stts) { return static_cast<dCcD_GStts*>(stts); }
u32 apid_of(const cCcD_Stts* stts) { return stts == nullptr ? 0xFFFFFFFF : stts->GetApid(); }
fopAc_ac_c* actor_of(const cCcD_Stts* stts) { return stts == nullptr ? nullptr : stts->GetAc(); }

// Forward (+Z) turned by the angles, Z then X then Y.
cXyz forward_of(const csXyz& angle) {
  mDoMtx_stack_c::ZXYrotS(angle);
  cXyz out;
  C_MTXMultVecSR(mDoMtx_stack_c::get(), &cXyz::BaseZ, &out);
  return out;
}

bool ignored(const fopAc_ac_c* actor, const fopAc_ac_c* a, const fopAc_ac_c* b, const fopAc_ac_c* c) {
  return actor != nullptr && (actor == a || actor == b || actor == c);
}

}  // namespace d_cc_s

void dCcS::Ct() {
  cCcS::Ct();
  mMass_Mng.Ct();
}

void dCcS::Dt() { cCcS::Dt(); }

void dCcS::Move() {
  dCcD_ClearActorlessPartners();
  cCcS::Move();
}

int dCcS::GetRank(u8 weight) {
  if (weight == 0) return 0;
  if (weight == 1) return 1;
  if (weight <= 36) return 2;
  if (weight <= 72) return 3;
  if (weight <= 108) return 4;
  if (weight <= 144) return 5;
  if (weight <= 180) return 6;
  if (weight <= 216) return 7;
  if (weight <= 253) return 8;
  if (weight == 254) return 9;
  return 10;
}

bool dCcS::ChkAtTgMtrlHit(u8 atMtrl, u8 tgMtrl) {
  if (atMtrl >= 8 || tgMtrl >= 8) {
    return false;
  }
  return m_mtrl_hit_tbl[tgMtrl][atMtrl] != 0;
}

bool dCcS::ChkNoHitGAtTg(const cCcD_GObjInf* at, const cCcD_GObjInf* tg, cCcD_GStts* atGStts,
                         cCcD_GStts* tgGStts) {
  const dCcD_GObjInf* gAt = d_cc_s::game_obj(at);
  const dCcD_GObjInf* gTg = d_cc_s::game_obj(tg);
  if (gAt->GetAtMtrl() == 0 && gTg->mGObjTg.ChkSPrm(CCG_TG_NO_MTRL0_e) &&
      (gAt->mObjAt.mType & (0x400 | 0x800 | 0x1000 | 0x100000)) != 0) {
    return true;
  }
  return !ChkAtTgMtrlHit(gAt->GetAtMtrl(), gTg->GetTgMtrl());
}

bool dCcS::ChkAtTgHitAfterCross(bool atRecords, bool tgRecords, const cCcD_GObjInf* at, const cCcD_GObjInf* tg,
                                cCcD_Stts* atStts, cCcD_Stts* tgStts, cCcD_GStts* atGStts, cCcD_GStts* tgGStts) {
  const dCcD_GObjInf* gAt = d_cc_s::game_obj(at);
  const dCcD_GObjInf* gTg = d_cc_s::game_obj(tg);
  if (atRecords && atGStts != nullptr) {
    dCcD_GStts* g = d_cc_s::game_stts(atGStts);
    g->mAtApid = d_cc_s::apid_of(tgStts);
    if (gAt->mGObjAt.ChkSPrm(CCG_AT_ONCE_e) && !gTg->mGObjTg.ChkSPrm(CCG_TG_NO_AT_ONCE_e) &&
        g->mAtApid == g->mAtOldApid) {
      return true;
    }
  }
  if (tgRecords && tgGStts != nullptr) {
    dCcD_GStts* g = d_cc_s::game_stts(tgGStts);
    g->mTgApid = d_cc_s::apid_of(atStts);
    if (gTg->mGObjTg.ChkSPrm(CCG_TG_ONCE_e) && !gAt->mGObjAt.ChkSPrm(CCG_AT_NO_TG_ONCE_e) &&
        g->mTgOldApid == d_cc_s::apid_of(atStts)) {
      return true;
    }
  }
  return false;
}

csXyz dCcS::CalcParticleAngle(dCcD_GObjInf* at, cCcD_Stts* atStts, cCcD_Stts* tgStts) {
  cXyz v = at->mGObjAt.mVec;
  if (v.abs() < G_CM3D_F_ABS_MIN) {
    fopAc_ac_c* atActor = d_cc_s::actor_of(atStts);
    fopAc_ac_c* tgActor = d_cc_s::actor_of(tgStts);
    if (atActor != nullptr && tgActor != nullptr) {
      v = tgActor->current.pos - atActor->current.pos;
    }
    if (atActor == nullptr || tgActor == nullptr || v.abs() < G_CM3D_F_ABS_MIN) {
      v.set(0.0f, -1.0f, 0.0f);
    }
  }
  v = v.norm();
  csXyz angle;
  cM3d_CalcVecZAngle(v, &angle);
  return angle;
}

bool dCcS::ChkShield(cCcD_Obj* at, cCcD_Obj* tg, dCcD_GObjInf* gAt, dCcD_GObjInf* gTg, const cXyz* pos) {
  if (gAt->ChkAtNoGuard()) {
    return false;
  }
  const u32 g = gTg->mGObjTg.mGFlag;
  if ((g & CCG_TG_SHIELD_e) || (g & CCG_TG_JOINT_SHIELD_e) || ((g & CCG_TG_SHIELD_SPL8_e) && gAt->GetAtSpl() == 8)) {
    if (g & CCG_TG_SHIELD_FRONT_e) {
      return ChkShieldFrontRange(at, tg, (g & CCG_TG_SHIELD_e) == 0, pos);
    }
    return true;
  }
  return false;
}

bool dCcS::ChkShieldFrontRange(cCcD_Obj* at, cCcD_Obj* tg, int jointTest, const cXyz* pos) {
  dCcD_GObjInf* gAt = d_cc_s::game_obj(at->GetGObjInf());
  dCcD_GObjInf* gTg = d_cc_s::game_obj(tg->GetGObjInf());
  fopAc_ac_c* tgActor = tg->GetAc();
  if (gAt == nullptr || gTg == nullptr || tgActor == nullptr) {
    return false;
  }
  const csXyz a = CalcParticleAngle(gAt, at->GetStts(), tg->GetStts());
  if (jointTest && tgActor->jnt_col != nullptr) {
    cXyz jointPos;
    csXyz b;
    const int i = tgActor->jnt_col->getHitmarkPosAndAngle(pos, &a, &jointPos, &b, 0);
    if (i < 0 || tgActor->jnt_col->getKind(i) != 3) {
      return false;
    }
    const cXyz fa = d_cc_s::forward_of(a);
    const cXyz fb = d_cc_s::forward_of(b);
    return fa.x * fb.x + fa.y * fb.y + fa.z * fb.z > 0.0f;
  }
  s16 range = gTg->mGObjTg.mShieldRange;
  if (jointTest) {
    range >>= 1;
  }
  const s16 facing = gTg->mGObjTg.mShieldFrontRangeYAngle != nullptr ? *gTg->mGObjTg.mShieldFrontRangeYAngle
                                                                     : tgActor->shape_angle.y;
  return cLib_distanceAngleS(s16(a.y + 0x8000), facing) <= range;
}

void dCcS::SetAtTgGObjInf(bool atRecords, bool tgRecords, cCcD_Obj* at, cCcD_Obj* tg, cCcD_GObjInf* gAtBase,
                          cCcD_GObjInf* gTgBase, cCcD_Stts* atStts, cCcD_Stts* tgStts, cCcD_GStts* atGStts,
                          cCcD_GStts* tgGStts, cXyz* pos) {
  dCcD_GObjInf* gAt = d_cc_s::game_obj(gAtBase);
  dCcD_GObjInf* gTg = d_cc_s::game_obj(gTgBase);
  dCcD_GStts* gA = d_cc_s::game_stts(atGStts);
  dCcD_GStts* gT = d_cc_s::game_stts(tgGStts);
  const bool shield = ChkShield(at, tg, gAt, gTg, pos);
  if (atRecords) {
    gAt->mGObjAt.mHitPos = *pos;
    gAt->mGObjAt.mRVec = gTg->mGObjTg.mVec;
    if (gA != nullptr && gA->mTgSpl == 0) {
      gA->mTgSpl = gTg->GetTgSpl();
    }
    gAt->mGObjAt.SetHitApid(d_cc_s::apid_of(tgStts));
    const u8 spl = gAt->GetAtSpl();
    if (shield || (gTg->GetTgHitMark() == 8 && gAt->GetAtMtrl() != 2 && (spl == 0 || spl == 5 || spl == 8))) {
      gAt->mGObjAt.OnRPrm(CCG_AT_RPRM_GUARDED_e);
    }
    if (gT != nullptr && gT->ChkNoActor()) {
      gAt->mGObjAt.OnRPrm(CCG_AT_RPRM_NO_ACTOR_e);
      dCcD_NoteActorlessPartner(tg);
    }
  }
  if (tgRecords) {
    gTg->mGObjTg.mHitPos = *pos;
    gTg->mGObjTg.mRVec = gAt->mGObjAt.mVec;
    if (gT != nullptr && gT->mAtSpl == 0) {
      gT->mAtSpl = gAt->GetAtSpl();
    }
    gTg->mGObjTg.SetHitApid(d_cc_s::apid_of(atStts));
    if (shield) {
      gTg->mGObjTg.OnRPrm(CCG_TG_RPRM_SHIELD_e);
    } else if (tgStts != nullptr) {
      tgStts->PlusDmg(at->mObjAt.GetAtp());
    }
    if (gA != nullptr && gA->ChkNoActor()) {
      gTg->mGObjTg.OnRPrm(CCG_TG_RPRM_NO_ACTOR_e);
      dCcD_NoteActorlessPartner(at);
    }
  }
  if (atRecords && gAt->mGObjAt.mHitCallback != nullptr) {
    gAt->mGObjAt.mHitCallback(at->GetAc(), gAt, tg->GetAc(), gTg);
  }
  if (tgRecords && gTg->mGObjTg.mHitCallback != nullptr) {
    gTg->mGObjTg.mHitCallback(tg->GetAc(), gTg, at->GetAc(), gAt);
  }
  if (atRecords && !(gAt->mGObjAt.ChkEffCounter() && gTg->mGObjTg.ChkEffCounter())) {
    gAt->mGObjAt.SetEffCounterTimer();
    gTg->mGObjTg.SetEffCounterTimer();
    ProcAtTgHitmark(gAt, gTg, atStts, tgStts, gT, pos, shield);
  }
}

void dCcS::ProcAtTgHitmark(dCcD_GObjInf* gAt, dCcD_GObjInf* gTg, cCcD_Stts* atStts, cCcD_Stts* tgStts,
                           dCcD_GStts* tgGStts, const cXyz* pos, bool shield) {
  if (gAt->mGObjAt.ChkSPrm(CCG_AT_NO_HITMARK_e) || gTg->mGObjTg.ChkSPrm(CCG_TG_NO_HITMARK_e)) {
    return;
  }
  if (vesk::avhd::is_los_active() && atStts != nullptr && tgStts != nullptr && !shield) {
    fopAc_ac_c* atActor = atStts->GetAc();
    fopAc_ac_c* tgActor = tgStts->GetAc();
    if (atActor != nullptr && tgActor != nullptr && atActor == dComIfGp_getPlayer(0) &&
        tgActor->group == fopAc_ENEMY_e) {
      vesk::avhd::los_on_enemy_hit(tgActor);
    }
  }
  const u32 type = gAt->mObjAt.mType;
  fopAc_ac_c* tgActor = gTg->GetAc();
  if (type == 0x10000000 && tgActor != nullptr && (tgActor->status & 0x10000000) == 0) {
    return;
  }
  if ((type & 0xd8004012) != 0 && gTg->GetTgSpl() == 1) {
    return;
  }
  if ((type == 0x2000 && gTg->mGObjTg.ChkSPrm(CCG_TG_NO_HITMARK_2000_e)) ||
      (type == 0x4000 && gTg->mGObjTg.ChkSPrm(CCG_TG_NO_HITMARK_4000_e))) {
    return;
  }
  if (tgGStts != nullptr && tgGStts->mHitMarkGate != -1) {
    return;
  }
  const u8 tgMark = gTg->GetTgHitMark();
  u16 kind;
  if (shield) {
    if (tgMark == 0) {
      return;
    }
    kind = tgMark;
  } else {
    const u8 atMark = gAt->GetAtHitMark();
    const u8 atp = gAt->mObjAt.GetAtp();
    if ((atMark == 4 && tgMark == 4) || (atMark == 0 && tgMark != 8)) {
      return;
    }
    if (tgMark == 3) {
      if (atp == 0) {
        return;
      }
      kind = 3;
    } else if (tgMark == 5 || tgMark == 8) {
      kind = 2;
    } else {
      if ((atMark == 1 || atMark == 3) && atp == 0) {
        return;
      }
      kind = atMark;
    }
  }
  const csXyz angle = CalcParticleAngle(gAt, atStts, tgStts);
  dComIfGp_setHitMark(kind, tgActor, pos, &angle, nullptr, int(type));
}

void dCcS::SetCoGObjInf(bool aRecords, bool bRecords, cCcD_GObjInf* aBase, cCcD_GObjInf* bBase, cCcD_Stts* aStts,
                        cCcD_Stts* bStts, cCcD_GStts* aGStts, cCcD_GStts* bGStts) {
  dCcD_GObjInf* a = d_cc_s::game_obj(aBase);
  dCcD_GObjInf* b = d_cc_s::game_obj(bBase);
  dCcD_GStts* gA = d_cc_s::game_stts(aGStts);
  dCcD_GStts* gB = d_cc_s::game_stts(bGStts);
  if (aRecords) {
    a->mGObjCo.SetHitApid(d_cc_s::apid_of(bStts));
    if (gB != nullptr && gB->ChkNoActor()) {
      a->mGObjCo.OnRPrm(CCG_CO_RPRM_NO_ACTOR_e);
      dCcD_NoteActorlessPartner(b);
    }
  }
  if (bRecords) {
    b->mGObjCo.SetHitApid(d_cc_s::apid_of(aStts));
    if (gA != nullptr && gA->ChkNoActor()) {
      b->mGObjCo.OnRPrm(CCG_CO_RPRM_NO_ACTOR_e);
      dCcD_NoteActorlessPartner(a);
    }
  }
  if (aRecords && a->mGObjCo.mHitCallback != nullptr) {
    a->mGObjCo.mHitCallback(a->GetAc(), a, b->GetAc(), b);
  }
  if (bRecords && b->mGObjCo.mHitCallback != nullptr) {
    b->mGObjCo.mHitCallback(b->GetAc(), b, a->GetAc(), a);
  }
}

void dCcS::SetPosCorrect(cCcD_Obj* a, cXyz* pa, cCcD_Obj* b, cXyz* pb, f32 overlap) {
  if (a->mObjCo.ChkSPrm(CCD_CO_SPRM_NO_CRR_e) || b->mObjCo.ChkSPrm(CCD_CO_SPRM_NO_CRR_e)) {
    return;
  }
  cCcD_Stts* aStts = a->GetStts();
  cCcD_Stts* bStts = b->GetStts();
  if (aStts == nullptr || bStts == nullptr || std::fabs(overlap) < G_CM3D_F_ABS_MIN) {
    return;
  }
  SetCoGCorrectProc(a, b);
  const u8 wA = aStts->GetWeightUc();
  const u8 wB = bStts->GetWeightUc();
  if ((wA == 255 && wB == 255) || (wA == 0 && wB == 0)) {
    return;
  }
  const int percent = rank_tbl[GetRank(wA)][GetRank(wB)];
  PushApart(a, pa, b, pb, overlap, f32(percent) * 0.01f, f32(100 - percent) * 0.01f, true);
}

bool dCcS::ChkCamera(const cXyz& start, const cXyz& end, f32 radius, fopAc_ac_c* ignore1, fopAc_ac_c* ignore2,
                     fopAc_ac_c* ignore3) {
  if (mObjCoCount == 0) {
    return false;
  }
  cCcD_CpsAttr probe;
  probe.Set(start, end, radius);
  probe.CalcAabBox();
  cCcD_DivideInfo cells;
  mDivideArea.CalcDivideInfoOverArea(&cells, probe.GetWorkAab());
  for (int i = 0; i < mObjCoCount; i++) {
    cCcD_Obj* obj = mpObjCo[i];
    if (!obj->ChkCoSet() || d_cc_s::ignored(obj->GetAc(), ignore1, ignore2, ignore3) ||
        !obj->mDivideInfo.Chk(cells)) {
      continue;
    }
    if (cCcD_GObjInf* g = obj->GetGObjInf()) {
      if (d_cc_s::game_obj(g)->mGObjCo.ChkSPrm(CCG_CO_NO_CAMERA_e)) {
        continue;
      }
    }
    f32 overlap;
    cCcD_ShapeAttr* shape = obj->GetShapeAttr();
    if (shape != nullptr && shape->CrossCo(probe, &overlap)) {
      return true;
    }
  }
  return false;
}

bool dCcS::chkCameraPoint(const cXyz& pos, cCcD_ShapeAttr::Shape* out, fopAc_ac_c* ignore1, fopAc_ac_c* ignore2) {
  if (mObjCoCount == 0) {
    return false;
  }
  cCcD_SphAttr probe;
  probe.Set(pos, 1.0f);
  probe.CalcAabBox();
  cCcD_DivideInfo cells;
  mDivideArea.CalcDivideInfoOverArea(&cells, probe.GetWorkAab());
  for (int i = 0; i < mObjCoCount; i++) {
    cCcD_Obj* obj = mpObjCo[i];
    if (!obj->ChkCoSet() || d_cc_s::ignored(obj->GetAc(), ignore1, ignore2, nullptr) ||
        !obj->mDivideInfo.Chk(cells)) {
      continue;
    }
    if (cCcD_GObjInf* g = obj->GetGObjInf()) {
      if (d_cc_s::game_obj(g)->mGObjCo.ChkSPrm(CCG_CO_NO_CAMERA_e)) {
        continue;
      }
    }
    f32 overlap;
    cCcD_ShapeAttr* shape = obj->GetShapeAttr();
    if (shape != nullptr && shape->CrossCo(probe, &overlap)) {
      shape->getShapeAccess(out);
      if (out->mKind != cCcD_ShapeAttr::SHAPE_OTHER_e) {
        return true;
      }
    }
  }
  return false;
}

void dCcS::Draw() {
  const vesk::TransientSettings& view = vesk::getTransientSettings();
  f32 opacity = view.colliderViewOpacity;
  if (!(opacity > 0.0f)) {
    opacity = 0.0f;
  } else if (opacity > 100.0f) {
    opacity = 100.0f;
  }
  const u8 alpha = u8(opacity / 100.0f * 255.0f);
  if (view.collisionViewAttack) {
    const GXColor red = {255, 0, 0, alpha};
    for (int i = 0; i < mObjAtCountSave; i++) {
      if (mpObjAt[i] != nullptr && mpObjAt[i]->ChkAtSet()) {
        mpObjAt[i]->Draw(red);
      }
    }
  }
  if (view.collisionViewTarget) {
    const GXColor green = {0, 255, 0, alpha};
    for (int i = 0; i < mObjTgCountSave; i++) {
      if (mpObjTg[i] != nullptr && mpObjTg[i]->ChkTgSet()) {
        mpObjTg[i]->Draw(green);
      }
    }
  }
  if (view.collisionViewPush) {
    const GXColor white = {255, 255, 255, alpha};
    for (int i = 0; i < mObjCoCountSave; i++) {
      if (mpObjCo[i] != nullptr && mpObjCo[i]->ChkCoSet()) {
        mpObjCo[i]->Draw(white);
      }
    }
  }
  DrawClear();
  mMass_Mng.Clear();
}
