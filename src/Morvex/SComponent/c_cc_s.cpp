#include "Morvex/SComponent/c_cc_s.h"

#include <cmath>

#include "JMath/JMath.h"
#include "Morvex/SComponent/c_m3d.h"

namespace c_cc_s {

// Where the last attack test crossed.
cXyz crossPos;

cCcD_GStts* gstts_of(cCcD_Stts* stts) { return stts == nullptr ? nullptr : stts->GetGStts(); }

}  // namespace c_cc_s

void cCcS::Ct() {
  for (cCcD_Obj*& obj : mpObjAt) obj = nullptr;
  for (cCcD_Obj*& obj : mpObjTg) obj = nullptr;
  for (cCcD_Obj*& obj : mpObjCo) obj = nullptr;
  for (cCcD_Obj*& obj : mpObj) obj = nullptr;
  mObjAtCount = 0;
  mObjTgCount = 0;
  mObjCoCount = 0;
  mObjCount = 0;
  mObjAtCountSave = 0;
  mObjTgCountSave = 0;
  mObjCoCountSave = 0;
  mObjCountSave = 0;
}

void cCcS::Dt() { Ct(); }

void cCcS::Set(cCcD_Obj* obj) {
  if (obj->ChkAtSet() && mObjAtCount < OBJ_AT_MAX) {
    mpObjAt[mObjAtCount++] = obj;
  }
  if (obj->ChkTgSet() && mObjTgCount < OBJ_TG_MAX) {
    mpObjTg[mObjTgCount++] = obj;
  }
  if (obj->ChkCoSet() && mObjCoCount < OBJ_CO_MAX) {
    mpObjCo[mObjCoCount++] = obj;
  }
  if (mObjCount < OBJ_MAX) {
    mpObj[mObjCount++] = obj;
  }
}

void cCcS::Move() {
  CalcArea();
  ChkAtTg();
  ChkCo();
  MoveAfterCheck();
  mObjAtCountSave = mObjAtCount;
  mObjTgCountSave = mObjTgCount;
  mObjCoCountSave = mObjCoCount;
  mObjCountSave = mObjCount;
  mObjAtCount = 0;
  mObjTgCount = 0;
  mObjCoCount = 0;
  mObjCount = 0;
}

void cCcS::DrawClear() {
  for (int i = 0; i < mObjAtCount; i++) mpObjAt[i] = nullptr;
  for (int i = 0; i < mObjTgCount; i++) mpObjTg[i] = nullptr;
  for (int i = 0; i < mObjCoCount; i++) mpObjCo[i] = nullptr;
  for (int i = 0; i < mObjCount; i++) mpObj[i] = nullptr;
  mObjAtCount = 0;
  mObjTgCount = 0;
  mObjCoCount = 0;
  mObjCount = 0;
}

int cCcS::GetWt(u8 weight) {
  if (weight == 255) {
    return 0;
  }
  if (weight == 254) {
    return 1;
  }
  return 2;
}

void cCcS::CalcArea() {
  cM3dGAab box;
  box.ClearForMinMax();
  for (int i = 0; i < mObjCount; i++) {
    if (cCcD_ShapeAttr* shape = mpObj[i]->GetShapeAttr()) {
      shape->CalcAabBox();
      box.SetMinMax(shape->GetWorkAab());
    }
  }
  mDivideArea.SetArea(box);
  for (int i = 0; i < mObjCount; i++) {
    cCcD_Obj* obj = mpObj[i];
    if (cCcD_ShapeAttr* shape = obj->GetShapeAttr()) {
      mDivideArea.CalcDivideInfo(&obj->mDivideInfo, shape->GetWorkAab(), obj->ChkBsRevHit() ? 1 : 0);
    }
  }
}

void cCcS::ClrAtHitInf() {
  for (int i = 0; i < mObjAtCount; i++) {
    cCcD_Obj* obj = mpObjAt[i];
    if (cCcD_GObjInf* g = obj->GetGObjInf()) {
      g->ClrAtHit();
    }
    if (cCcD_Stts* stts = obj->GetStts()) {
      stts->ClrAt();
    }
  }
}

void cCcS::ClrTgHitInf() {
  for (int i = 0; i < mObjTgCount; i++) {
    cCcD_Obj* obj = mpObjTg[i];
    if (cCcD_GObjInf* g = obj->GetGObjInf()) {
      g->ClrTgHit();
    }
    if (cCcD_Stts* stts = obj->GetStts()) {
      stts->ClrTg();
    }
  }
}

void cCcS::ClrCoHitInf() {
  for (int i = 0; i < mObjCoCount; i++) {
    cCcD_Obj* obj = mpObjCo[i];
    if (cCcD_GObjInf* g = obj->GetGObjInf()) {
      g->ClrCoHit();
    }
    if (cCcD_Stts* stts = obj->GetStts()) {
      stts->ClrCcMove();
    }
  }
}

bool cCcS::ChkNoHitAtTg(cCcD_Obj* at, cCcD_Obj* tg) {
  fopAc_ac_c* atActor = at->GetAc();
  if (atActor != nullptr && atActor == tg->GetAc()) {
    return true;
  }
  if ((at->mObjAt.MskSPrm(CCD_AT_SPRM_GRP_e) & tg->mObjTg.MskSPrm(CCD_TG_SPRM_GRP_e)) == 0) {
    return true;
  }
  if ((at->mObjAt.mType & tg->mObjTg.mType) == 0) {
    return true;
  }
  return ChkNoHitGAtTg(at->GetGObjInf(), tg->GetGObjInf(), c_cc_s::gstts_of(at->GetStts()),
                       c_cc_s::gstts_of(tg->GetStts()));
}

void cCcS::ChkAtTg() {
  ClrAtHitInf();
  ClrTgHitInf();
  for (int i = 0; i < mObjAtCount; i++) {
    cCcD_Obj* at = mpObjAt[i];
    if (!at->ChkAtSet()) {
      continue;
    }
    for (int j = 0; j < mObjTgCount; j++) {
      cCcD_Obj* tg = mpObjTg[j];
      if (!tg->ChkTgSet() || !at->mDivideInfo.Chk(tg->mDivideInfo) || ChkNoHitAtTg(at, tg)) {
        continue;
      }
      cCcD_ShapeAttr* atShape = at->GetShapeAttr();
      cCcD_ShapeAttr* tgShape = tg->GetShapeAttr();
      const bool cross = atShape != nullptr && tgShape != nullptr && atShape->CrossAtTg(*tgShape, &c_cc_s::crossPos);
      if (!at->ChkBsRevHit() && !tg->ChkBsRevHit()) {
        if (cross) {
          SetAtTgCommonHitInf(at, tg, &c_cc_s::crossPos);
        }
      } else if (!cross) {
        cXyz center(0.0f, 0.0f, 0.0f);
        if (atShape != nullptr) {
          atShape->GetWorkAab().CalcCenter(&center);
        }
        SetAtTgCommonHitInf(at, tg, &center);
      }
    }
  }
}

void cCcS::SetAtTgCommonHitInf(cCcD_Obj* at, cCcD_Obj* tg, cXyz* pos) {
  const bool atRecords = !tg->mObjTg.ChkSPrm(CCD_TG_SPRM_NO_AT_HIT_INF_SET_e);
  const bool tgRecords = !at->mObjAt.ChkSPrm(CCD_AT_SPRM_NO_TG_HIT_INF_SET_e);
  cCcD_Stts* atStts = at->GetStts();
  cCcD_Stts* tgStts = tg->GetStts();
  cCcD_GStts* atGStts = c_cc_s::gstts_of(atStts);
  cCcD_GStts* tgGStts = c_cc_s::gstts_of(tgStts);
  cCcD_GObjInf* gAt = at->GetGObjInf();
  cCcD_GObjInf* gTg = tg->GetGObjInf();
  if (ChkAtTgHitAfterCross(atRecords, tgRecords, gAt, gTg, atStts, tgStts, atGStts, tgGStts)) {
    return;
  }
  if (atRecords) {
    at->mObjAt.SetHit(tg);
  }
  bool tgHit = false;
  if (tgRecords && !((at->mObjAt.mType & 0x80) != 0 && tg->mObjTg.ChkSPrm(CCD_TG_SPRM_NO_TYPE_80_e))) {
    tg->mObjTg.SetHit(at);
    CalcTgPlusDmg(at, tg, atStts, tgStts);
    tgHit = true;
  }
  SetAtTgGObjInf(atRecords, tgHit, at, tg, gAt, gTg, atStts, tgStts, atGStts, tgGStts, pos);
}

void cCcS::CalcTgPlusDmg(cCcD_Obj* at, cCcD_Obj* tg, cCcD_Stts* atStts, cCcD_Stts* tgStts) {
  if (tgStts != nullptr) {
    tgStts->PlusDmg(at->mObjAt.GetAtp());
  }
}

bool cCcS::ChkNoHitCo(cCcD_Obj* a, cCcD_Obj* b) {
  fopAc_ac_c* actor = a->GetAc();
  if (actor != nullptr && actor == b->GetAc() && !a->mObjCo.ChkSPrm(CCD_CO_SPRM_SAME_ACTOR_HIT_e) &&
      !b->mObjCo.ChkSPrm(CCD_CO_SPRM_SAME_ACTOR_HIT_e)) {
    return true;
  }
  if ((a->mObjCo.GetIGrp() & (b->mObjCo.GetVsGrp() >> 3)) == 0) {
    return true;
  }
  if ((b->mObjCo.GetIGrp() & (a->mObjCo.GetVsGrp() >> 3)) == 0) {
    return true;
  }
  return ChkNoHitGCo(a, b);
}

void cCcS::ChkCo() {
  ClrCoHitInf();
  if (mObjCoCount < 2) {
    return;
  }
  for (int i = 0; i < mObjCoCount - 1; i++) {
    cCcD_Obj* a = mpObjCo[i];
    if (!a->ChkCoSet()) {
      continue;
    }
    for (int j = i + 1; j < mObjCoCount; j++) {
      cCcD_Obj* b = mpObjCo[j];
      if (!b->ChkCoSet() || !a->mDivideInfo.Chk(b->mDivideInfo) || ChkNoHitCo(a, b)) {
        continue;
      }
      cCcD_ShapeAttr* aShape = a->GetShapeAttr();
      cCcD_ShapeAttr* bShape = b->GetShapeAttr();
      f32 overlap = 0.0f;
      if (aShape != nullptr && bShape != nullptr && aShape->CrossCo(*bShape, &overlap)) {
        SetCoCommonHitInf(a, &aShape->GetCoCP(), b, &bShape->GetCoCP(), overlap);
      }
    }
  }
}

void cCcS::SetCoCommonHitInf(cCcD_Obj* a, cXyz* pa, cCcD_Obj* b, cXyz* pb, f32 overlap) {
  const bool aHidden = a->mObjCo.ChkSPrm(CCD_CO_SPRM_NO_CO_HIT_INF_SET_e);
  const bool bHidden = b->mObjCo.ChkSPrm(CCD_CO_SPRM_NO_CO_HIT_INF_SET_e);
  if (!bHidden) {
    a->mObjCo.SetHit(b);
    if (!aHidden) {
      b->mObjCo.SetHit(a);
      SetPosCorrect(a, pa, b, pb, overlap);
    }
  } else if (!aHidden) {
    b->mObjCo.SetHit(a);
  }
  cCcD_Stts* aStts = a->GetStts();
  cCcD_Stts* bStts = b->GetStts();
  SetCoGObjInf(!bHidden, !aHidden, a->GetGObjInf(), b->GetGObjInf(), aStts, bStts, c_cc_s::gstts_of(aStts),
               c_cc_s::gstts_of(bStts));
}

void cCcS::PushApart(cCcD_Obj* a, cXyz* pa, cCcD_Obj* b, cXyz* pb, f32 overlap, f32 shareA, f32 shareB,
                     bool fastSqrt) {
  cXyz moveA, moveB;
  cXyz d;
  f32 len;
  if (a->mObjCo.ChkSPrm(CCD_CO_SPRM_3D_e) && b->mObjCo.ChkSPrm(CCD_CO_SPRM_3D_e)) {
    d = *pb - *pa;
    len = fastSqrt ? JMAFastSqrt(d.abs2()) : std::sqrt(d.abs2());
  } else {
    d.set(pb->x - pa->x, 0.0f, pb->z - pa->z);
    len = fastSqrt ? JMAFastSqrt(d.abs2XZ()) : std::sqrt(d.abs2XZ());
  }
  if (len < G_CM3D_F_ABS_MIN) {
    moveA.set(-shareA * overlap, 0.0f, 0.0f);
    moveB.set(shareB * overlap, 0.0f, 0.0f);
  } else {
    d = d * (overlap / len);
    moveA = d * -shareA;
    moveB = d * shareB;
  }
  a->GetStts()->PlusCcMove(moveA.x, moveA.y, moveA.z);
  b->GetStts()->PlusCcMove(moveB.x, moveB.y, moveB.z);
  *pa = *pa + moveA;
  *pb = *pb + moveB;
}

void cCcS::SetPosCorrect(cCcD_Obj* a, cXyz* pa, cCcD_Obj* b, cXyz* pb, f32 overlap) {
  if (a->mObjCo.ChkSPrm(CCD_CO_SPRM_NO_CRR_e) || b->mObjCo.ChkSPrm(CCD_CO_SPRM_NO_CRR_e)) {
    return;
  }
  cCcD_Stts* aStts = a->GetStts();
  cCcD_Stts* bStts = b->GetStts();
  if (aStts == nullptr || bStts == nullptr || std::fabs(overlap) < 0.008f) {
    return;
  }
  if (aStts->GetAc() != nullptr && aStts->GetAc() == bStts->GetAc()) {
    return;
  }
  SetCoGCorrectProc(a, b);
  const int kA = GetWt(aStts->GetWeightUc());
  const int kB = GetWt(bStts->GetWeightUc());
  f32 shareA, shareB;
  if (kA == 1) {
    shareA = kB == 0 ? 1.0f : (kB == 1 ? 0.5f : 0.0f);
    shareB = 1.0f - shareA;
  } else if (kA == 0) {
    if (kB == 0) {
      return;
    }
    shareA = 0.0f;
    shareB = 1.0f;
  } else if (kB == 2) {
    const f32 wA = aStts->GetWeightF();
    const f32 wB = bStts->GetWeightF();
    const f32 sum = wA + wB;
    if (sum < G_CM3D_F_ABS_MIN) {
      shareA = 0.5f;
      shareB = 0.5f;
    } else {
      shareA = wB / sum;
      shareB = wA / sum;
    }
  } else {
    shareA = 1.0f;
    shareB = 0.0f;
  }
  PushApart(a, pa, b, pb, overlap, shareA, shareB, false);
}
