#include "d/d_cc_d.h"

#include <fmt/format.h>

#include "Morvex/SComponent/c_m3d.h"
#include "d/d_debug_viewer.h"
#include "f_op/f_op_actor.h"
#include "f_op/f_op_actor_iter.h"
#include "f_pc/f_pc_searcher.h"
#include "narwick/gx.h"
#include "narwick/mtx.h"
#include "zuzuvavi/log.hpp"

const Q4SoundID dCcD_GObjInf::m_hitSeID[24] = {
    0x4000f, 0x40000, 0x40002, 0x40004, 0x40003, 0x40005, 0x40006, 0x40007, 0x40009, 0x4000b, 0x4000c, 0x4000d,
    0x4000e, 0x4000f, 0x40001, 0x40004, 0x40010, 0x40011, 0x40012, 0x40013, 0x40014, 0x40015, 0x40018, 0x40016,
};

#ifdef NDEBUG
bool dCcD_GObjInf::m_chkPartnerLife = false;
#else
bool dCcD_GObjInf::m_chkPartnerLife = true;
#endif

namespace d_cc_d {

const zuzuvavi::Log ccLog("dCcD");

// Partners without an actor named by the last check (debug aid; further ones are not tracked).
constexpr int kNamedMax = 1024;
const cCcD_Obj* namedPartners[kNamedMax];
int namedCount = 0;

dDbVw_Color color_of(const _GXColor& color) { return dDbVw_Color{color.r, color.g, color.b, color.a}; }

}  // namespace d_cc_d

void dCcD_NoteActorlessPartner(const cCcD_Obj* partner) {
  using namespace d_cc_d;
  if (!dCcD_GObjInf::m_chkPartnerLife || namedCount >= kNamedMax) {
    return;
  }
  for (int i = 0; i < namedCount; i++) {
    if (namedPartners[i] == partner) {
      return;
    }
  }
  namedPartners[namedCount++] = partner;
}

void dCcD_ClearActorlessPartners() { d_cc_d::namedCount = 0; }

fopAc_ac_c* dCcD_GAtTgCoCommonBase::GetAc() {
  if (mApid == 0xFFFFFFFF) {
    return nullptr;
  }
  if (mAc != nullptr) {
    return mAc;
  }
  mAc = static_cast<fopAc_ac_c*>(fopAcIt_Judge(fpcSch_JudgeByID, &mApid));
  if (mAc == nullptr) {
    mApid = 0xFFFFFFFF;
  }
  return mAc;
}

void dCcD_GStts::Ct() {
  mAtSpl = 0;
  mTgSpl = 0;
  mRoomId = 0;
  mHitMarkGate = -1;
  mAtApid = 0xFFFFFFFF;
  mAtOldApid = 0xFFFFFFFF;
  mTgApid = 0xFFFFFFFF;
  mTgOldApid = 0xFFFFFFFF;
  mFlag = 0;
}

void dCcD_GStts::Move() {
  mAtOldApid = mAtApid;
  mAtApid = 0;
  mTgOldApid = mTgApid;
  mTgApid = 0;
}

void dCcD_Stts::Ct() {
  cCcD_Stts::Ct();
  dCcD_GStts::Ct();
}

void dCcD_Stts::ClrAt() { mAtSpl = 0; }

void dCcD_Stts::ClrTg() {
  mDmg = 0;
  mTgSpl = 0;
}

void dCcD_Stts::Init(int weight, int ownerByte, fopAc_ac_c* actor) {
  if (actor != nullptr) {
    cCcD_Stts::Init(weight, ownerByte, actor, actor->id);
    const u8 room = u8(actor->current.room_no);
    mRoomId = room == 255 ? 0 : room;
  } else {
    cCcD_Stts::Init(weight, ownerByte, nullptr, 0xFFFFFFFF);
    OnNoActor();
    mRoomId = 0;
  }
}

dCcD_GObjInf::~dCcD_GObjInf() {
  using namespace d_cc_d;
  if (!m_chkPartnerLife) {
    return;
  }
  for (int i = 0; i < namedCount; i++) {
    if (namedPartners[i] == this) {
      ccLog.error("hit-check object {} destroyed while the last check still names it as a partner",
                  fmt::ptr(static_cast<const void*>(this)));
      namedPartners[i] = namedPartners[--namedCount];
      return;
    }
  }
}

void dCcD_GObjInf::ClrAtHit() {
  mObjAt.ClrHit();
  mGObjAt.ClrActorInfo();
  mGObjAt.OffRPrm(0x3);
  mGObjAt.SubtractEffCounter();
}

void dCcD_GObjInf::ClrTgHit() {
  mObjTg.ClrHit();
  mGObjTg.ClrActorInfo();
  mGObjTg.OffRPrm(0x7);
  mGObjTg.SubtractEffCounter();
}

void dCcD_GObjInf::ClrCoHit() {
  mObjCo.ClrHit();
  mGObjCo.ClrActorInfo();
  mGObjCo.OffRPrm(0x1);
  mGObjCo.SubtractEffCounter();
}

void dCcD_GObjInf::Set(const dCcD_SrcGObjInf& src) {
  mFlags = src.mObj.mFlags;
  mObjAt.mType = src.mObj.mSrcObjHitInf.mObjAt.mType;
  mObjAt.mAtp = src.mObj.mSrcObjHitInf.mObjAt.mAtp;
  mObjAt.mSPrm = src.mObj.mSrcObjHitInf.mObjAt.mSPrm;
  mObjTg.mType = src.mObj.mSrcObjHitInf.mObjTg.mType;
  mObjTg.mSPrm = src.mObj.mSrcObjHitInf.mObjTg.mSPrm;
  mObjCo.mSPrm = src.mObj.mSrcObjHitInf.mObjCo.mSPrm;
  mGObjAt.Set(src.mGObjAt);
  mGObjTg.Set(src.mGObjTg);
  mGObjCo.Set(src.mGObjCo);
}

bool dCcD_GObjInf::ChkAtHit() {
  return mObjAt.ChkRPrm(1) && (mGObjAt.ChkRPrm(CCG_AT_RPRM_NO_ACTOR_e) || mGObjAt.GetAc() != nullptr);
}

bool dCcD_GObjInf::ChkTgHit() {
  return mObjTg.ChkRPrm(1) && (mGObjTg.ChkRPrm(CCG_TG_RPRM_NO_ACTOR_e) || mGObjTg.GetAc() != nullptr);
}

bool dCcD_GObjInf::ChkCoHit() {
  return mObjCo.ChkRPrm(1) && (mGObjCo.ChkRPrm(CCG_CO_RPRM_NO_ACTOR_e) || mGObjCo.GetAc() != nullptr);
}

cCcD_Obj* dCcD_GObjInf::GetAtHitObj() {
  if (mGObjAt.ChkRPrm(CCG_AT_RPRM_NO_ACTOR_e) || mGObjAt.GetAc() != nullptr) {
    return mObjAt.GetHitObj();
  }
  return nullptr;
}

cCcD_Obj* dCcD_GObjInf::GetTgHitObj() {
  if (mGObjTg.ChkRPrm(CCG_TG_RPRM_NO_ACTOR_e) || mGObjTg.GetAc() != nullptr) {
    return mObjTg.GetHitObj();
  }
  return nullptr;
}

cCcD_Obj* dCcD_GObjInf::GetCoHitObj() {
  if (mGObjCo.ChkRPrm(CCG_CO_RPRM_NO_ACTOR_e) || mGObjCo.GetAc() != nullptr) {
    return mObjCo.GetHitObj();
  }
  return nullptr;
}

dCcD_GObjInf* dCcD_GObjInf::GetAtHitGObj() {
  cCcD_Obj* obj = GetAtHitObj();
  return obj == nullptr ? nullptr : dCcD_GetGObjInf(obj);
}

dCcD_GObjInf* dCcD_GObjInf::GetTgHitGObj() {
  cCcD_Obj* obj = GetTgHitObj();
  return obj == nullptr ? nullptr : dCcD_GetGObjInf(obj);
}

dCcD_GObjInf* dCcD_GObjInf::GetCoHitGObj() {
  cCcD_Obj* obj = GetCoHitObj();
  return obj == nullptr ? nullptr : dCcD_GetGObjInf(obj);
}

u8 dCcD_GObjInf::GetTgHitObjSe() {
  dCcD_GObjInf* attack = GetTgHitGObj();
  return attack == nullptr ? 0 : attack->GetAtSe();
}

Q4SoundID dCcD_GObjInf::getHitSeID(u8 se, int flag) {
  if (flag != 0) {
    switch (se) {
      case 7:
        return 0x40008;
      case 8:
        return 0x4000a;
      case 23:
        return 0x40017;
      default:
        break;
    }
  }
  if (se >= sizeof(m_hitSeID) / sizeof(m_hitSeID[0])) {
    return 0;
  }
  return m_hitSeID[se];
}

// Shapes.

void dCcD_Cyl::Set(const dCcD_SrcCyl& src) {
  dCcD_GObjInf::Set(src.mObjInf);
  cM3dGCyl::Set(src.mCylAttr);
}

void dCcD_Cyl::StartCAt(const cXyz& pos) {
  mGObjAt.mVec.set(0.0f, 0.0f, 0.0f);
  center = pos;
}

void dCcD_Cyl::MoveCAt(const cXyz& pos) {
  mGObjAt.mVec = pos - center;
  center = pos;
}

void dCcD_Cyl::MoveCTg(const cXyz& pos) {
  mGObjTg.mVec = pos - center;
  center = pos;
}

void dCcD_Cyl::Draw(const _GXColor& color) {
  dDbVw_drawCylinder(1, center, radius, height, d_cc_d::color_of(color), 1);
}

void dCcD_Sph::Set(const dCcD_SrcSph& src) {
  dCcD_GObjInf::Set(src.mObjInf);
  cM3dGSph::Set(src.mSphAttr);
}

void dCcD_Sph::StartCAt(const cXyz& pos) {
  mGObjAt.mVec.set(0.0f, 0.0f, 0.0f);
  center = pos;
}

void dCcD_Sph::MoveCAt(const cXyz& pos) {
  mGObjAt.mVec = pos - center;
  center = pos;
}

void dCcD_Sph::Draw(const _GXColor& color) {
  dDbVw_drawSphere(1, center, radius, d_cc_d::color_of(color), 1);
}

void dCcD_Cps::Set(const dCcD_SrcCps& src) {
  dCcD_GObjInf::Set(src.mObjInf);
  cM3dGCps::Set(src.mCpsAttr);
}

void dCcD_Cps::Draw(const _GXColor& color) {
  const dDbVw_Color col = d_cc_d::color_of(color);
  const cXyz d = end - start;
  const f32 half = d.abs() * 0.5f;
  // The unit cylinder (y from -1 to 1) scaled to the capsule, turned from up onto the segment, moved to
  // its middle.
  Mtx scale, turn, place, turned, placed;
  C_MTXScale(scale, radius, half, radius);
  cM3d_UpMtx(d, turn);
  const cXyz mid = start + d * 0.5f;
  C_MTXTrans(place, mid.x, mid.y, mid.z);
  C_MTXConcat(turn, scale, turned);
  C_MTXConcat(place, turned, placed);
  dDbVw_drawCylinderM(1, placed, col, 1);
  dDbVw_drawSphere(1, start, radius, col, 1);
  dDbVw_drawSphere(1, end, radius, col, 1);
}

void dCcD_Tri::Draw(const _GXColor& color) {
  cXyz points[3] = {a, b, c};
  dDbVw_drawTriangle(1, points, d_cc_d::color_of(color), 1);
}
