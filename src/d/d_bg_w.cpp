#include "d/d_bg_w.h"

#include <cmath>

#include "JKernel/JKRHeap.h"
#include "JMath/JMATrigonometric.h"
#include "JMath/JMath.h"
#include "Morvex/SComponent/c_bg_s_poly_info.h"
#include "Morvex/SComponent/c_m3d.h"
#include "Morvex/SComponent/c_math.h"
#include "d/d_bg_s_acch.h"
#include "d/actor/d_a_horse.h"
#include "d/d_bg_s_capt_poly.h"
#include "d/d_bg_s_grp_pass_chk.h"
#include "d/d_bg_s_poly_pass_chk.h"
#include "d/d_bg_s_roof_chk.h"
#include "d/d_bg_s_sph_chk.h"
#include "d/d_bg_s_spl_grp_chk.h"
#include "d/d_com_inf_game.h"
#include "d/d_debug_viewer.h"
#include "zuzuvavi/log.hpp"

namespace d_bg_w {

// Defaults the registry answers for a polygon it cannot name.
constexpr s32 kNoExit = 63;
constexpr u32 kNoCode255 = 255;
constexpr f32 kAbsMin = 1.0f / 262144.0f;

const zuzuvavi::Log bgwLog("dBgW");

// The sorted wall correction's candidates, largest key first; one pool for every mesh.
struct SortList {
  static constexpr int kMax = 84;
  u16 tri[kMax];
  f32 key[kMax];
  int count;

  void insert(u16 t, f32 k) {
    if (count >= kMax) {
      return;
    }
    int at = 0;
    for (; at < count && !(key[at] < k); ++at) {
      if (tri[at] == t) {
        return;
      }
    }
    for (int i = count; i > at; --i) {
      tri[i] = tri[i - 1];
      key[i] = key[i - 1];
    }
    tri[at] = t;
    key[at] = k;
    ++count;
  }
};

SortList& sortList() {
  static SortList list;
  return list;
}

}  // namespace d_bg_w

dBgW::dBgW() : mpCrrFunc(nullptr), mpRideCallBack(nullptr), mpArrowStickCallBack(nullptr), mMoveFlag(0) {}

// Moving meshes follow their owners with the moving-background code; until then nothing moves.
void dBgW::Move() {}

void dBgW::CaptPoly(dBgS_CaptPoly& chk) {
  if (!ChkQueryReady() || chk.mCallback == nullptr) {
    return;
  }
  auto enter = [this, &chk](const cM3dGAab& box, int grp, int depth) {
    if (!cM3d_Cross_AabAab(&box, &chk.mAab)) {
      return false;
    }
    return grp < 0 || !ChkGrpThrough(grp, chk.GetGrpPassChk(), depth);
  };
  auto chain = [this, &chk](u16 head) {
    for (u16 i = head; i != 0xFFFF; i = mRwgElms[i].mNext) {
      chk.mCallback(&chk, mVtxTbl, mBgd.TriVtx(i, 0), mBgd.TriVtx(i, 1), mBgd.TriVtx(i, 2), &mTriElms[i].mPlane);
    }
  };
  auto leaf = [this, &chain](int blk) {
    chain(mBlkElms[blk].mWall);
    chain(mBlkElms[blk].mRoof);
    chain(mBlkElms[blk].mGround);
    return false;
  };
  WalkGrp(mRootGrpIdx, 1, enter, leaf);
}

void dBgW::positionWallCorrect(dBgS_Acch* acch, f32 invLen, const cM3dGPla& plane, cXyz* pos, f32 dist) {
  acch->SetWallHit();
  pos->x += plane.normal.x * invLen * dist;
  pos->z += plane.normal.z * invLen * dist;
}

bool dBgW::WallCorrectTri(dBgS_Acch* acch, int tri) {
  const cM3dGPla& plane = mTriElms[tri].mPlane;
  const f32 nx = plane.normal.x;
  const f32 nz = plane.normal.z;
  const f32 e = JMAFastSqrt(nx * nx + nz * nz);
  if (std::fabs(e) < d_bg_w::kAbsMin) {
    return false;
  }
  const f32 inv = 1.0f / e;
  bool hit = false;
  cXyz* pos = acch->GetPos();
  for (int i = 0; i < acch->GetWallCirNum(); ++i) {
    dBgS_AcchCir* cir = acch->GetWallCir(i);
    const cXyz offset(nx * (cir->mWallR * inv), 0.0f, nz * (cir->mWallR * inv));
    const f32 y = cir->ChkWallHDirect() ? cir->mWallHDirect
                                         : pos->y + cir->mWallH + acch->GetWallAddY(offset) - acch->GetSpeedY();
    cXyz v[3];
    for (int k = 0; k < 3; ++k) {
      const cBgD_Vtx_t& p = mVtxTbl[mBgd.TriVtx(tri, k)];
      v[k].set(p.x, p.y, p.z);
    }
    const f32 d[3] = {v[0].y - y, v[1].y - y, v[2].y - y};
    if ((d[0] > 0.0f && d[1] > 0.0f && d[2] > 0.0f) || (d[0] < 0.0f && d[1] < 0.0f && d[2] < 0.0f)) {
      continue;
    }
    const int onLevel = int(std::fabs(d[0]) < d_bg_w::kAbsMin) + int(std::fabs(d[1]) < d_bg_w::kAbsMin) +
                        int(std::fabs(d[2]) < d_bg_w::kAbsMin);
    if (onLevel == 1) {
      continue;
    }
    int lone;
    if ((d[0] > 0.0f && d[1] <= 0.0f && d[2] <= 0.0f) || (d[0] < 0.0f && d[1] >= 0.0f && d[2] >= 0.0f)) {
      lone = 0;
    } else if ((d[1] > 0.0f && d[0] <= 0.0f && d[2] <= 0.0f) || (d[1] < 0.0f && d[0] >= 0.0f && d[2] >= 0.0f)) {
      lone = 1;
    } else {
      lone = 2;
    }
    const int a = lone == 0 ? 1 : 0;
    const int b = lone == 2 ? 1 : 2;
    const f32 dLA = d[lone] - d[a];
    const f32 dLB = d[lone] - d[b];
    if (std::fabs(dLA) < d_bg_w::kAbsMin || std::fabs(dLB) < d_bg_w::kAbsMin) {
      continue;
    }
    const f32 ta = -d[a] / dLA;
    const f32 tb = -d[b] / dLB;
    const f32 px = v[a].x + (v[lone].x - v[a].x) * ta;
    const f32 pz = v[a].z + (v[lone].z - v[a].z) * ta;
    const f32 qx = v[b].x + (v[lone].x - v[b].x) * tb;
    const f32 qz = v[b].z + (v[lone].z - v[b].z) * tb;
    f32 rx = 0.0f, rz = 0.0f, s = 0.0f;
    const f32 sx = qx - px, sz = qz - pz;
    if (sx * sx + sz * sz < d_bg_w::kAbsMin) {
      // The shifted segment is too short to name a side: this circle skips the triangle.
      continue;
    }
    const bool onSeg = cM3d_Len2dSqPntAndSegLine(pos->x, pos->z, px + offset.x, pz + offset.z, qx + offset.x,
                                                 qz + offset.z, &rx, &rz, &s);
    if (s > cir->mWallRR || (rx - pos->x) * offset.x + (rz - pos->z) * offset.z < 0.0f) {
      continue;
    }
    if (onSeg) {
      const f32 push = JMAFastSqrt(s) - 1.0f;
      positionWallCorrect(acch, inv, plane, pos, push > 0.0f ? push : 0.0f);
    } else {
      const f32 dp = (px - pos->x) * (px - pos->x) + (pz - pos->z) * (pz - pos->z);
      const f32 dq = (qx - pos->x) * (qx - pos->x) + (qz - pos->z) * (qz - pos->z);
      const bool useP = dp < dq;
      const f32 ex = useP ? px : qx;
      const f32 ez = useP ? pz : qz;
      const f32 de = useP ? dp : dq;
      if (de > cir->mWallRR || std::fabs(de - cir->mWallRR) < 0.008f) {
        continue;
      }
      f32 cx, cz;
      cM2d_CrossCirLin(cir->mCir, ex, ez, -nx, -nz, &cx, &cz);
      pos->x += ex - cx;
      pos->z += ez - cz;
      acch->SetWallHit();
    }
    acch->CalcMovePosWork();
    cir->SetWallHit();
    acch->SetWallPolyIndex(i, tri);
    cir->SetWallAngleY(cM_atan2s(nx, nz));
    hit = true;
  }
  return hit;
}

bool dBgW::RwgWallCorrect(dBgS_Acch* acch, u16 head) {
  bool hit = false;
  for (u16 i = head; i != 0xFFFF; i = mRwgElms[i].mNext) {
    if (!ChkPolyThrough(i, acch->GetPolyPassChk())) {
      hit |= WallCorrectTri(acch, i);
    }
  }
  return hit;
}

bool dBgW::WallCorrect(dBgS_Acch* acch) {
  if (!ChkQueryReady() || acch->GetPos() == nullptr) {
    return false;
  }
  auto enter = [this, acch](const cM3dGAab& box, int grp, int depth) {
    if (!cM3d_Cross_AabCyl(&box, &acch->GetWallBmdCylP())) {
      return false;
    }
    return grp < 0 || !ChkGrpThrough(grp, acch->GetGrpPassChk(), depth);
  };
  auto leaf = [this, acch](int blk) {
    bool hit = RwgWallCorrect(acch, mBlkElms[blk].mWall);
    hit |= RwgWallCorrect(acch, mBlkElms[blk].mRoof);
    return hit;
  };
  return WalkGrp(mRootGrpIdx, 1, enter, leaf);
}

bool dBgW::WallCorrectSort(dBgS_Acch* acch) {
  if (!ChkQueryReady() || acch->GetPos() == nullptr) {
    return false;
  }
  if (acch->GetActor() == nullptr) {
    d_bg_w::bgwLog.warn("sorted wall correction without an owner: plain correction instead");
    return WallCorrect(acch);
  }
  const u16 angle = static_cast<u16>(acch->GetActor()->current.angle.y);
  const f32 sinA = JMath::sincosTable_.sinShort(static_cast<s16>(angle));
  const f32 cosA = JMath::sincosTable_.cosShort(static_cast<s16>(angle));
  d_bg_w::SortList& list = d_bg_w::sortList();
  list.count = 0;
  auto enter = [this, acch](const cM3dGAab& box, int grp, int depth) {
    if (!cM3d_Cross_AabCyl(&box, &acch->GetWallBmdCylP())) {
      return false;
    }
    return grp < 0 || !ChkGrpThrough(grp, acch->GetGrpPassChk(), depth);
  };
  auto collect = [this, acch, sinA, cosA, &list](u16 head) {
    for (u16 i = head; i != 0xFFFF; i = mRwgElms[i].mNext) {
      if (ChkPolyThrough(i, acch->GetPolyPassChk())) {
        continue;
      }
      const cXyz& n = mTriElms[i].mPlane.normal;
      const f32 e = JMAFastSqrt(n.x * n.x + n.z * n.z);
      if (std::fabs(e) < d_bg_w::kAbsMin) {
        continue;
      }
      list.insert(i, (n.x * sinA + n.z * cosA) / e);
    }
  };
  auto leaf = [this, &collect](int blk) {
    collect(mBlkElms[blk].mWall);
    collect(mBlkElms[blk].mRoof);
    return false;
  };
  WalkGrp(mRootGrpIdx, 1, enter, leaf);
  bool hit = false;
  for (int k = 0; k < list.count; ++k) {
    hit |= WallCorrectTri(acch, list.tri[k]);
  }
  return hit;
}

bool dBgW::RoofChk(dBgS_RoofChk* chk) {
  if (!ChkQueryReady()) {
    return false;
  }
  const cXyz& p = chk->GetPosP();
  auto enter = [this, chk, &p](const cM3dGAab& box, int grp, int depth) {
    if (p.x < box.min.x || p.x > box.max.x || p.z < box.min.z || p.z > box.max.z ||
        chk->GetNowY() < box.min.y || p.y > box.max.y) {
      return false;
    }
    return grp < 0 || !ChkGrpThrough(grp, chk->GetGrpPassChk(), depth);
  };
  auto leaf = [this, chk, &p](int blk) {
    bool hit = false;
    for (u16 i = mBlkElms[blk].mRoof; i != 0xFFFF; i = mRwgElms[i].mNext) {
      f32 y;
      if (!mTriElms[i].mPlane.getCrossY(p, &y) || !(y > p.y) || !(y < chk->GetNowY())) {
        continue;
      }
      cM3dGTri tri;
      MakeTri(i, &tri);
      if (cM3d_CrossY_Tri(tri, &p) && !ChkPolyThrough(i, chk->GetPolyPassChk())) {
        chk->SetNowY(y);
        chk->SetPolyIndex(i);
        hit = true;
      }
    }
    return hit;
  };
  return WalkGrp(mRootGrpIdx, 1, enter, leaf);
}

bool dBgW::SplGrpChk(dBgS_SplGrpChk* chk) {
  if (!ChkQueryReady()) {
    return false;
  }
  const cXyz& p = chk->mGndPos;
  auto enter = [this, chk, &p](const cM3dGAab& box, int grp, int depth) {
    if (p.x < box.min.x || p.x > box.max.x || p.z < box.min.z || p.z > box.max.z || chk->mRoof < box.min.y ||
        chk->GetHeight() > box.max.y) {
      return false;
    }
    return grp < 0 || !ChkGrpThrough(grp, chk->GetGrpPassChk(), depth);
  };
  auto leaf = [this, chk, &p](int blk) {
    bool hit = false;
    for (u16 i = mBlkElms[blk].mGround; i != 0xFFFF; i = mRwgElms[i].mNext) {
      f32 y;
      if (!mTriElms[i].mPlane.getCrossY(p, &y) || !(y < chk->mRoof) || !(y > chk->GetHeight())) {
        continue;
      }
      cM3dGTri tri;
      MakeTri(i, &tri);
      if (cM3d_CrossY_Tri(tri, &p) && !ChkPolyThrough(i, chk->GetPolyPassChk())) {
        chk->SetHeight(y);
        chk->SetPolyIndex(i);
        hit = true;
      }
    }
    return hit;
  };
  return WalkGrp(mRootGrpIdx, 1, enter, leaf);
}

bool dBgW::SphChk(dBgS_SphChk* chk, void* user) {
  if (!ChkQueryReady()) {
    return false;
  }
  auto enter = [this, chk](const cM3dGAab& box, int grp, int depth) {
    if (!cM3d_Cross_AabSph(&box, chk)) {
      return false;
    }
    return grp < 0 || !ChkGrpThrough(grp, chk->GetGrpPassChk(), depth);
  };
  auto chain = [this, chk, user](u16 head) {
    bool hit = false;
    for (u16 i = head; i != 0xFFFF; i = mRwgElms[i].mNext) {
      if (ChkPolyThrough(i, chk->GetPolyPassChk())) {
        continue;
      }
      cM3dGTri tri;
      MakeTri(i, &tri);
      if (cM3d_Cross_SphTri(chk, &tri)) {
        if (chk->mCallback != nullptr) {
          chk->mCallback(chk, mVtxTbl, mBgd.TriVtx(i, 0), mBgd.TriVtx(i, 1), mBgd.TriVtx(i, 2), &mTriElms[i].mPlane,
                         user);
        }
        chk->SetPolyIndex(i);
        hit = true;
      }
    }
    return hit;
  };
  auto leaf = [this, &chain](int blk) {
    bool hit = chain(mBlkElms[blk].mGround);
    hit |= chain(mBlkElms[blk].mRoof);
    hit |= chain(mBlkElms[blk].mWall);
    return hit;
  };
  return WalkGrp(mRootGrpIdx, 1, enter, leaf);
}

bool dBgW::ChkPolyThrough(int polyIndex, cBgS_PolyPassChk* chk) {
  if (chk == nullptr) {
    return false;
  }
  const dBgS_PolyPassChk* pass = static_cast<const dBgS_PolyPassChk*>(chk);
  if ((pass->mObj && GetPolyObjThrough(polyIndex)) || (pass->mCam && GetPolyCamThrough(polyIndex)) ||
      (pass->mVoru && GetPolyVoruThrough(polyIndex)) || (pass->mHorse && GetPolyVoruThrough(polyIndex)) ||
      (pass->mArrow && GetPolyArrowThrough(polyIndex)) || (pass->mBomb && GetPolyBombThrough(polyIndex)) ||
      (pass->mBoomerang && GetPolyBoomerangThrough(polyIndex)) || (pass->mRope && GetPolyRopeThrough(polyIndex)) ||
      (pass->mUnderwaterRoof && GetUnderwaterRoofCode(polyIndex))) {
    return true;
  }
  cBgS_PolyInfo poly;
  poly.SetPolyIndex(polyIndex);
  const s32 wallCode = GetWallCode(poly);
  if (wallCode == 9) {
    if (pass->ChkNoHorse()) {
      return true;
    }
    if (pass->mHorse) {
      daHorse_c* horse = static_cast<daHorse_c*>(dComIfGp_getHorseActor());
      if (horse != nullptr && horse->m_checkSpecialWallHit != nullptr && ChkPolyIndex(polyIndex) &&
          mTriElms != nullptr) {
        const cXyz normal = mTriElms[polyIndex].mPlane.normal;
        if (!(horse->*(horse->m_checkSpecialWallHit))(&normal)) {
          return true;
        }
      }
    }
  } else if (wallCode == 8 && pass->ChkNoHorse()) {
    return true;
  }
  return (pass->mStatue && GetSpecialCode(polyIndex) == 7) || (pass->mIronBall && GetIronBallThrough(polyIndex));
}

bool dBgW::ChkShdwDrawThrough(int polyIndex, cBgS_PolyPassChk*) {
  return GetShdwThrough(polyIndex) || GetPolyArrowThrough(polyIndex) != 0;
}

bool dBgW::ChkGrpThrough(int grpIndex, cBgS_GrpPassChk* chk, int depth) {
  if (depth != 2 || chk == nullptr || grpIndex < 0 || u32(grpIndex) >= mBgd.mGrpNum) {
    return false;
  }
  const dBgS_GrpPassChk* pass = static_cast<const dBgS_GrpPassChk*>(chk);
  if ((mBgd.GrpInfo(grpIndex) & 0x100) != 0) {
    return pass->MaskWaterGrp() == 0;
  }
  return pass->MaskNormalGrp() == 0;
}

s32 dBgW::GetExitId(const cBgS_PolyInfo& poly) {
  const int i = poly.GetPolyIndex();
  return ChkPolyIndex(i) ? s32(GetPolyInf0(i, 0x3F, 0)) : d_bg_w::kNoExit;
}

s32 dBgW::GetPolyColor(const cBgS_PolyInfo& poly) {
  const int i = poly.GetPolyIndex();
  return ChkPolyIndex(i) ? s32(GetPolyInf0(i, 0x3FC0, 6)) : s32(d_bg_w::kNoCode255);
}

bool dBgW::GetHorseNoEntry(const cBgS_PolyInfo& poly) { return GetPolyInf0(poly.GetPolyIndex(), 0x200000, 21) != 0; }
int dBgW::GetSpecialCode(const cBgS_PolyInfo& poly) { return GetSpecialCode(int(poly.GetPolyIndex())); }
int dBgW::GetSpecialCode(int polyIndex) { return int(GetPolyInf0(polyIndex, 0x0F000000, 24)); }
int dBgW::GetMagnetCode(const cBgS_PolyInfo& poly) { return int(GetPolyInf0(poly.GetPolyIndex(), 0x30000000, 28)); }
u32 dBgW::GetPolyObjThrough(int polyIndex) { return GetMaskPolyInf0_NoShift(polyIndex, 0x4000); }
u32 dBgW::GetPolyCamThrough(int polyIndex) { return GetMaskPolyInf0_NoShift(polyIndex, 0x8000); }
u32 dBgW::GetPolyVoruThrough(int polyIndex) { return GetMaskPolyInf0_NoShift(polyIndex, 0x10000); }
u32 dBgW::GetPolyArrowThrough(int polyIndex) { return GetMaskPolyInf0_NoShift(polyIndex, 0x20000); }
u32 dBgW::GetPolyHSStick(int polyIndex) { return GetMaskPolyInf0_NoShift(polyIndex, 0x40000); }
u32 dBgW::GetPolyBoomerangThrough(int polyIndex) { return GetMaskPolyInf0_NoShift(polyIndex, 0x80000); }
u32 dBgW::GetPolyRopeThrough(int polyIndex) { return GetMaskPolyInf0_NoShift(polyIndex, 0x100000); }
u32 dBgW::GetPolyBombThrough(int polyIndex) { return GetMaskPolyInf0_NoShift(polyIndex, 0x800000); }
bool dBgW::GetShdwThrough(int polyIndex) { return GetMaskPolyInf0_NoShift(polyIndex, 0x400000) != 0; }
u32 dBgW::GetUnderwaterRoofCode(int polyIndex) { return GetMaskPolyInf0_NoShift(polyIndex, 0x40000000); }
int dBgW::GetMonkeyBarsCode(const cBgS_PolyInfo& poly) { return int(GetPolyInf0(poly.GetPolyIndex(), 0x80000000, 31)); }
int dBgW::GetVoruNo(const cBgS_PolyInfo& poly) { return int(GetPolyInf1(poly.GetPolyIndex(), 0xFF, 0)); }
s32 dBgW::GetWallCode(const cBgS_PolyInfo& poly) { return s32(GetPolyInf1(poly.GetPolyIndex(), 0xF00, 8)); }
int dBgW::GetPolyAtt0(const cBgS_PolyInfo& poly) { return int(GetPolyInf1(poly.GetPolyIndex(), 0xF000, 12)); }
int dBgW::GetPolyAtt1(const cBgS_PolyInfo& poly) { return int(GetPolyInf1(poly.GetPolyIndex(), 0x70000, 16)); }
int dBgW::GetGroundCode(const cBgS_PolyInfo& poly) { return int(GetPolyInf1(poly.GetPolyIndex(), 0xF80000, 19)); }
u32 dBgW::GetIronBallThrough(int polyIndex) { return GetMaskPolyInf1_NoShift(polyIndex, 0x1000000); }
u32 dBgW::GetAttackThrough(int polyIndex) { return GetMaskPolyInf1_NoShift(polyIndex, 0x2000000); }

u32 dBgW::GetCamMoveBG(const cBgS_PolyInfo& poly) {
  const int i = poly.GetPolyIndex();
  return ChkPolyIndex(i) ? GetPolyInf2(i, 0xFF, 0) : d_bg_w::kNoCode255;
}

u32 dBgW::GetRoomCamId(const cBgS_PolyInfo& poly) {
  const int i = poly.GetPolyIndex();
  return ChkPolyIndex(i) ? GetPolyInf2(i, 0xFF00, 8) : d_bg_w::kNoCode255;
}

u32 dBgW::GetRoomPathId(const cBgS_PolyInfo& poly) {
  const int i = poly.GetPolyIndex();
  return ChkPolyIndex(i) ? GetPolyInf2(i, 0xFF0000, 16) : d_bg_w::kNoCode255;
}

u32 dBgW::GetRoomPathPntNo(const cBgS_PolyInfo& poly) {
  const int i = poly.GetPolyIndex();
  return ChkPolyIndex(i) ? GetPolyInf2(i, 0xFF000000, 24) : d_bg_w::kNoCode255;
}

u8 dBgW::GetPolyGrpRoomInfId(const cBgS_PolyInfo& poly) { return static_cast<u8>(GetGrpInf(poly)); }

int dBgW::GetGrpSoundId(const cBgS_PolyInfo& poly) {
  if (!ChkPolyIndex(poly.GetPolyIndex())) {
    return int(d_bg_w::kNoCode255);
  }
  return int((GetGrpInf(poly) & 0x7F800) >> 11);
}

void dBgW::CrrPos(const cBgS_PolyInfo& poly, void* owner, bool accept, cXyz* pos, csXyz* angle,
                  csXyz* shapeAngle) {
  if (mpCrrFunc != nullptr) {
    mpCrrFunc(this, owner, poly, accept, pos, angle, shapeAngle);
  }
}

void dBgW::TransPos(const cBgS_PolyInfo& poly, void* owner, bool accept, cXyz* pos, csXyz* angle,
                    csXyz* shapeAngle) {
  if (mpCrrFunc != nullptr) {
    mpCrrFunc(this, owner, poly, accept, pos, angle, shapeAngle);
  }
}

void dBgW::MatrixCrrPos(const cBgS_PolyInfo&, void*, bool, cXyz*, csXyz*, csXyz*) {}

void dBgW::CallRideCallBack(fopAc_ac_c* owner, fopAc_ac_c* rider) {
  if (mpRideCallBack != nullptr) {
    mpRideCallBack(this, owner, rider);
  }
}

void dBgW::CallArrowStickCallBack(fopAc_ac_c* owner, fopAc_ac_c* arrow, cXyz& pos) {
  if (mpArrowStickCallBack != nullptr) {
    mpArrowStickCallBack(this, owner, arrow, pos);
  }
}

void dBgW::DrawTri(int polyIndex, u8 r, u8 g, u8 b, u8 a) {
  cBgS_PolyInfo poly;
  poly.SetPolyIndex(polyIndex);
  cXyz p[3];
  if (mTriElms == nullptr || !GetTriPnt(poly, &p[0], &p[1], &p[2])) {
    return;
  }
  const cXyz& n = mTriElms[polyIndex].mPlane.normal;
  for (cXyz& q : p) {
    q = q + n;
  }
  const dDbVw_Color color = {r, g, b, a};
  dDbVw_drawTriangle(0, p, color, 1);
}

void dBgW::DebugDraw() {
  if (mTriElms == nullptr) {
    return;
  }
  for (u32 i = 0; i < mBgd.mTriNum; ++i) {
    const f32 ny = mTriElms[i].mPlane.normal.y;
    if (cBgW_CheckBGround(ny)) {
      DrawTri(i, 255, 0, 0, 128);
    } else if (cBgW_CheckBRoof(ny)) {
      DrawTri(i, 0, 0, 255, 128);
    } else {
      DrawTri(i, 0, 255, 0, 128);
    }
  }
}

void dBgW::DrawPoly(const cBgS_PolyInfo& poly, const u8* color) {
  if (ChkPolyIndex(poly.GetPolyIndex())) {
    DrawTri(poly.GetPolyIndex(), color[0], color[1], color[2], color[3]);
  }
}

void dBgW::DrawBox() {
  const cM3dGAab* box = GetBnd();
  if (box == nullptr) {
    return;
  }
  cXyz corners[8];
  for (int i = 0; i < 8; ++i) {
    corners[i].set((i & 1) ? box->max.x : box->min.x, (i & 2) ? box->max.y : box->min.y,
                   (i & 4) ? box->max.z : box->min.z);
  }
  const dDbVw_Color green = {0, 255, 0, 100};
  dDbVw_drawCube8p(0, corners, green);
}

dBgW* dBgW_NewSet(void* bgd, u32 flags, Mtx* baseMtx) {
  if (bgd == nullptr) {
    return nullptr;
  }
  dBgW* bgw = new (JKR_HEAP_TOKEN) dBgW();
  if (bgw == nullptr || bgw->Set(bgd, flags, baseMtx)) {
    return nullptr;
  }
  return bgw;
}

dBgW* dBgW_NewSet(void* bgd, u32 size, u32 flags, Mtx* baseMtx) {
  if (bgd == nullptr) {
    return nullptr;
  }
  dBgW* bgw = new (JKR_HEAP_TOKEN) dBgW();
  if (bgw == nullptr || bgw->Set(bgd, size, flags, baseMtx)) {
    return nullptr;
  }
  return bgw;
}
