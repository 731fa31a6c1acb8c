#include "Morvex/SComponent/c_bg_w.h"

#include <cmath>
#include <cstring>

#include "JKernel/JKRHeap.h"
#include "Morvex/SComponent/c_bg_s.h"
#include "Morvex/SComponent/c_bg_s_gnd_chk.h"
#include "Morvex/SComponent/c_bg_s_lin_chk.h"
#include "Morvex/SComponent/c_bg_s_poly_info.h"
#include "Morvex/SComponent/c_bg_s_shdw_draw.h"
#include "Morvex/SComponent/c_m3d.h"
#include "Morvex/SComponent/c_math.h"
#include "zuzuvavi/log.hpp"

namespace c_bg_w {

const zuzuvavi::Log bgwLog("cBgW");
constexpr u16 kNone = 0xFFFF;

// Grows `box` to include `other`; a cleared (inverted) box adds nothing.
void include(cM3dGAab& box, const cM3dGAab& other) {
  box.SetMin(other.min);
  box.SetMax(other.max);
}

}  // namespace c_bg_w

void cBgS::ConvDzb(void* bgd) {
  if (bgd != nullptr) {
    cBgD::Convert(bgd);
  }
}

bool cBgS::ConvDzb(void* bgd, u32 size, const char* name) {
  name = name != nullptr ? name : "(unnamed)";
  if (bgd != nullptr && size >= cBgD::HEADER_SIZE &&
      (cBgD::readU32(static_cast<u8*>(bgd) + 48) & cBgD::FLAG_CONVERTED) != 0) {
    if (const char* why = cBgD::CheckConverted(bgd, size)) {
      c_bg_w::bgwLog.error("collision image {} refused: marked converted, but {}", name, why);
      return false;
    }
    return true;
  }
  if (const char* why = cBgD::CheckRaw(bgd, size)) {
    c_bg_w::bgwLog.error("collision image {} refused: {}", name, why);
    return false;
  }
  cBgD::Convert(bgd);
  return true;
}

cBgW::cBgW()
    : mBaseMtx(nullptr),
      mFlags(GLOBAL_e),
      mNeedFullBuild(1),
      mMoveCounter(0),
      mOptFlags(0),
      mRootGrpIdx(c_bg_w::kNone),
      mTriElms(nullptr),
      mRwgElms(nullptr),
      mVtxTbl(nullptr),
      mpBgd(nullptr),
      mBlkElms(nullptr),
      mGrpElms(nullptr),
      mNodeTree(nullptr),
      mOwnVtx(nullptr) {
  mTrans.set(0.0f, 0.0f, 0.0f);
  C_MTXIdentity(mPrevMtx);
  C_MTXIdentity(mCurMtx);
}

// The tables go with the heap they came from.
cBgW::~cBgW() { FreeArea(); }

void cBgW::FreeArea() {
  mVtxTbl = nullptr;
  mOwnVtx = nullptr;
  mTriElms = nullptr;
  mRwgElms = nullptr;
  mBlkElms = nullptr;
  mGrpElms = nullptr;
  mNodeTree = nullptr;
}

bool cBgW::Set(void* bgd, u32 size, u32 flags, Mtx* baseMtx) {
  if (bgd != nullptr) {
    if (const char* why = cBgD::CheckConverted(bgd, size)) {
      c_bg_w::bgwLog.error("collision mesh refused: {}", why);
      mFlags = GLOBAL_e;
      FreeArea();
      mpBgd = nullptr;
      mBgd = cBgD_View();
      return true;
    }
  }
  return Set(bgd, flags, baseMtx);
}

bool cBgW::Set(void* bgd, u32 flags, Mtx* baseMtx) {
  mFlags = GLOBAL_e;
  FreeArea();
  mpBgd = nullptr;
  mBgd = cBgD_View();
  mMoveCounter = static_cast<u8>(static_cast<int>(cM_rndF(128.0f)));
  if (bgd == nullptr) {
    return true;
  }
  mFlags = static_cast<u8>(flags);
  if ((mFlags & GLOBAL_e) != 0) {
    mBaseMtx = nullptr;
    C_MTXIdentity(mPrevMtx);
    C_MTXIdentity(mCurMtx);
  } else {
    mBaseMtx = baseMtx;
    if (baseMtx != nullptr) {
      C_MTXCopy(*baseMtx, mPrevMtx);
      C_MTXCopy(*baseMtx, mCurMtx);
    }
  }
  mpBgd = bgd;
  mBgd.Bind(bgd);
  mNeedFullBuild = 1;
  if (SetVtx() || SetTri()) {
    FreeArea();
    return true;
  }
  const u32 tris = mBgd.mTriNum;
  mRwgElms = tris != 0 ? jkrNewArray<cBgW_RwgElm>(tris) : nullptr;
  mBlkElms = mBgd.mBlkNum != 0 ? jkrNewArray<cBgW_BlkElm>(mBgd.mBlkNum) : nullptr;
  mNodeTree = mBgd.mNodeNum != 0 ? jkrNewArray<cBgW_NodeTree>(mBgd.mNodeNum) : nullptr;
  mGrpElms = mBgd.mGrpNum != 0 ? jkrNewArray<cBgW_GrpElm>(mBgd.mGrpNum) : nullptr;
  if ((tris != 0 && mRwgElms == nullptr) || (mBgd.mBlkNum != 0 && mBlkElms == nullptr) ||
      (mBgd.mNodeNum != 0 && mNodeTree == nullptr) || (mBgd.mGrpNum != 0 && mGrpElms == nullptr)) {
    FreeArea();
    return true;
  }
  ClassifyPlane();
  mNeedFullBuild = 1;
  MakeNodeTree();
  return false;
}

bool cBgW::SetVtx() {
  if ((mFlags & MOVE_BG_e) == 0) {
    mVtxTbl = mBgd.mpVtx;
    return false;
  }
  if (mBgd.mVtxNum == 0) {
    mVtxTbl = mBgd.mpVtx;
    return false;
  }
  mOwnVtx = jkrNewArray<cBgD_Vtx_t>(mBgd.mVtxNum);
  if (mOwnVtx == nullptr) {
    return true;
  }
  mVtxTbl = mOwnVtx;
  if ((mFlags & NO_VTX_TBL_e) != 0) {
    std::memset(mVtxTbl, 0, mBgd.mVtxNum * sizeof(cBgD_Vtx_t));
  }
  GlobalVtx();
  return false;
}

bool cBgW::SetTri() {
  if (mBgd.mTriNum == 0) {
    return false;
  }
  mTriElms = jkrNewArray<cBgW_TriElm>(mBgd.mTriNum);
  if (mTriElms == nullptr) {
    return true;
  }
  CalcPlane();
  return false;
}

void cBgW::GlobalVtx() {
  if (mBaseMtx == nullptr || mVtxTbl == nullptr || mVtxTbl == mBgd.mpVtx) {
    return;
  }
  if (mNeedFullBuild == 1) {
    for (u32 i = 0; i < mBgd.mVtxNum; ++i) {
      const Vec src = {mBgd.mpVtx[i].x, mBgd.mpVtx[i].y, mBgd.mpVtx[i].z};
      Vec dst;
      C_MTXMultVec(*mBaseMtx, &src, &dst);
      mVtxTbl[i] = {dst.x, dst.y, dst.z};
    }
  } else {
    for (u32 i = 0; i < mBgd.mVtxNum; ++i) {
      mVtxTbl[i].x += mTrans.x;
      mVtxTbl[i].y += mTrans.y;
      mVtxTbl[i].z += mTrans.z;
    }
  }
}

void cBgW::CalcPlane() {
  if (mVtxTbl == nullptr || mTriElms == nullptr) {
    return;
  }
  for (u32 i = 0; i < mBgd.mTriNum; ++i) {
    cM3dGPla& plane = mTriElms[i].mPlane;
    if (mNeedFullBuild == 1) {
      const cBgD_Vtx_t& a = mVtxTbl[mBgd.TriVtx(i, 0)];
      const cBgD_Vtx_t& b = mVtxTbl[mBgd.TriVtx(i, 1)];
      const cBgD_Vtx_t& c = mVtxTbl[mBgd.TriVtx(i, 2)];
      const Vec va = {a.x, a.y, a.z};
      const Vec vb = {b.x, b.y, b.z};
      const Vec vc = {c.x, c.y, c.z};
      cM3d_CalcPla(&va, &vb, &vc, &plane.normal, &plane.d);
    } else {
      plane.d -= plane.normal.x * mTrans.x + plane.normal.y * mTrans.y + plane.normal.z * mTrans.z;
    }
  }
}

void cBgW::BlckConnect(u16* head, u16* tail, int tri) {
  if (*head == c_bg_w::kNone) {
    *head = static_cast<u16>(tri);
  } else {
    mRwgElms[*tail].mNext = static_cast<u16>(tri);
  }
  *tail = static_cast<u16>(tri);
  mRwgElms[tri].mNext = c_bg_w::kNone;
}

void cBgW::ClassifyPlane() {
  if (mVtxTbl == nullptr || mBlkElms == nullptr) {
    return;
  }
  constexpr f32 absMin = 1.0f / 262144.0f;
  for (u32 b = 0; b < mBgd.mBlkNum; ++b) {
    cBgW_BlkElm& blk = mBlkElms[b];
    blk.mRoof = blk.mWall = blk.mGround = c_bg_w::kNone;
    u16 roofTail = c_bg_w::kNone, wallTail = c_bg_w::kNone, groundTail = c_bg_w::kNone;
    const u32 end = mBgd.BlkEnd(b);
    for (u32 i = mBgd.BlkStart(b); i < end; ++i) {
      const cXyz& n = mTriElms[i].mPlane.normal;
      if (std::fabs(n.x) < absMin && std::fabs(n.y) < absMin && std::fabs(n.z) < absMin) {
        continue;
      }
      if (cBgW_CheckBGround(n.y)) {
        BlckConnect(&blk.mGround, &groundTail, i);
      } else if (!cBgW_CheckBRoof(n.y)) {
        BlckConnect(&blk.mWall, &wallTail, i);
      } else if ((mOptFlags & OPT_NO_ROOF_e) == 0) {
        BlckConnect(&blk.mRoof, &roofTail, i);
      }
    }
  }
}

void cBgW::MakeBlckBnd(int blk, cM3dGAab* box) {
  if (mNeedFullBuild != 1) {
    box->min = box->min + mTrans;
    box->max = box->max + mTrans;
    return;
  }
  box->ClearForMinMax();
  const u32 end = mBgd.BlkEnd(blk);
  for (u32 i = mBgd.BlkStart(blk); i < end; ++i) {
    for (int k = 0; k < 3; ++k) {
      const cBgD_Vtx_t& v = mVtxTbl[mBgd.TriVtx(i, k)];
      box->SetMinMax(cXyz(v.x, v.y, v.z));
    }
  }
  if (end > mBgd.BlkStart(blk)) {
    box->min = box->min - cXyz(1.0f, 1.0f, 1.0f);
    box->max = box->max + cXyz(1.0f, 1.0f, 1.0f);
  }
}

void cBgW::MakeNodeTreeRp(int node) {
  cM3dGAab& box = mNodeTree[node].mAab;
  if (mBgd.NodeLeaf(node)) {
    const u16 blk = mBgd.NodeChild(node, 0);
    if (blk != c_bg_w::kNone) {
      MakeBlckBnd(blk, &box);
    }
    return;
  }
  box.ClearForMinMax();
  for (int k = 0; k < 8; ++k) {
    const u16 child = mBgd.NodeChild(node, k);
    if (child != c_bg_w::kNone) {
      MakeNodeTreeRp(child);
      c_bg_w::include(box, mNodeTree[child].mAab);
    }
  }
}

void cBgW::MakeNodeTreeGrpRp(int grp) {
  cM3dGAab& box = mGrpElms[grp].mAab;
  const u16 tree = mBgd.GrpTree(grp);
  if (tree != c_bg_w::kNone) {
    MakeNodeTreeRp(tree);
    c_bg_w::include(box, mNodeTree[tree].mAab);
  }
  for (u16 c = mBgd.GrpChild(grp); c != c_bg_w::kNone; c = mBgd.GrpNext(c)) {
    MakeNodeTreeGrpRp(c);
    c_bg_w::include(box, mGrpElms[c].mAab);
  }
}

void cBgW::MakeNodeTree() {
  u16 root = c_bg_w::kNone;
  for (u32 g = 0; g < mBgd.mGrpNum; ++g) {
    if (mBgd.GrpParent(g) == c_bg_w::kNone) {
      root = static_cast<u16>(g);
      break;
    }
  }
  if (mVtxTbl == nullptr || mGrpElms == nullptr) {
    if (root != c_bg_w::kNone) {
      mRootGrpIdx = root;
    }
    return;
  }
  if (mNeedFullBuild == 1) {
    for (u32 n = 0; n < mBgd.mNodeNum; ++n) {
      mNodeTree[n].mAab.ClearForMinMax();
    }
  }
  for (u32 g = 0; g < mBgd.mGrpNum; ++g) {
    mGrpElms[g].mAab.ClearForMinMax();
  }
  if (root == c_bg_w::kNone) {
    return;
  }
  mRootGrpIdx = root;
  MakeNodeTreeGrpRp(root);
}

void cBgW::CopyOldMtx() {
  if (mBaseMtx != nullptr) {
    C_MTXCopy(mCurMtx, mPrevMtx);
    C_MTXCopy(*mBaseMtx, mCurMtx);
  }
}

bool cBgW::ChkMemoryError() {
  return (mBgd.mTriNum != 0 && (mTriElms == nullptr || mRwgElms == nullptr)) ||
         (mBgd.mBlkNum != 0 && mBlkElms == nullptr) || (mBgd.mGrpNum != 0 && mGrpElms == nullptr) ||
         (mBgd.mNodeNum != 0 && mNodeTree == nullptr) || mpBgd == nullptr;
}

cM3dGPla cBgW::GetTriPla(const cBgS_PolyInfo& poly) const {
  if (!ChkPolyIndex(poly.GetPolyIndex()) || mTriElms == nullptr) {
    return cM3dGPla();
  }
  return mTriElms[poly.GetPolyIndex()].mPlane;
}

bool cBgW::GetTriPnt(const cBgS_PolyInfo& poly, cXyz* p0, cXyz* p1, cXyz* p2) const {
  const int i = poly.GetPolyIndex();
  if (!ChkPolyIndex(i) || mVtxTbl == nullptr) {
    return false;
  }
  cXyz* out[3] = {p0, p1, p2};
  for (int k = 0; k < 3; ++k) {
    const cBgD_Vtx_t& v = mVtxTbl[mBgd.TriVtx(i, k)];
    out[k]->set(v.x, v.y, v.z);
  }
  return true;
}

const cM3dGAab* cBgW::GetBnd() const {
  if (mGrpElms == nullptr || mRootGrpIdx >= mBgd.mGrpNum) {
    return nullptr;
  }
  return &mGrpElms[mRootGrpIdx].mAab;
}

void cBgW::GetTopUnder(f32* top, f32* under) const {
  const cM3dGAab* box = GetBnd();
  if (box == nullptr) {
    *top = -1e9f;
    *under = 1e9f;
    return;
  }
  *top = box->max.y;
  *under = box->min.y;
}

void cBgW::GetTrans(cXyz* out) const {
  if (mBaseMtx == nullptr) {
    out->set(0.0f, 0.0f, 0.0f);
    return;
  }
  out->set((*mBaseMtx)[0][3] - mPrevMtx[0][3], (*mBaseMtx)[1][3] - mPrevMtx[1][3],
           (*mBaseMtx)[2][3] - mPrevMtx[2][3]);
}

int cBgW::GetTriGrp(int polyIndex) const { return ChkPolyIndex(polyIndex) ? mBgd.TriGrp(polyIndex) : 0xFFFF; }

int cBgW::GetPolyInfId(int polyIndex) const { return ChkPolyIndex(polyIndex) ? mBgd.TriInf(polyIndex) : 0xFFFF; }

u32 cBgW::GetMaskPolyInf(int polyIndex, int word, u32 mask) const {
  const int inf = GetPolyInfId(polyIndex);
  if (inf == 0xFFFF || u32(inf) >= mBgd.mInfNum) {
    return 0;
  }
  return mBgd.InfWord(inf, word) & mask;
}

u32 cBgW::GetGrpInf(const cBgS_PolyInfo& poly) const {
  const int grp = GetTriGrp(poly.GetPolyIndex());
  if (grp == 0xFFFF || u32(grp) >= mBgd.mGrpNum) {
    return 0xFFFFFFFF;
  }
  return mBgd.GrpInfo(grp);
}

s32 cBgW::GetGrpRoomIndex(const cBgS_PolyInfo& poly) const {
  const int grp = GetTriGrp(poly.GetPolyIndex());
  if (grp == 0xFFFF || u32(grp) >= mBgd.mGrpNum) {
    return 255;
  }
  const u16 parent = mBgd.GrpParent(grp);
  if (parent == c_bg_w::kNone || parent >= mBgd.mGrpNum) {
    return 255;
  }
  const u16 grand = mBgd.GrpParent(parent);
  if (grand == c_bg_w::kNone || grand >= mBgd.mGrpNum) {
    return 255;
  }
  const u16 room = mBgd.GrpRoom(grand);
  return room > 255 ? 255 : room;
}

void cBgW::MakeTri(int tri, cM3dGTri* out) const {
  const cBgD_Vtx_t& a = mVtxTbl[mBgd.TriVtx(tri, 0)];
  const cBgD_Vtx_t& b = mVtxTbl[mBgd.TriVtx(tri, 1)];
  const cBgD_Vtx_t& c = mVtxTbl[mBgd.TriVtx(tri, 2)];
  const Vec va = {a.x, a.y, a.z};
  const Vec vb = {b.x, b.y, b.z};
  const Vec vc = {c.x, c.y, c.z};
  out->setBg(&va, &vb, &vc, &mTriElms[tri].mPlane);
}

bool cBgW::ChkQueryReady() const {
  return mVtxTbl != nullptr && mTriElms != nullptr && mRwgElms != nullptr && mBlkElms != nullptr &&
         mGrpElms != nullptr && mNodeTree != nullptr && mRootGrpIdx < mBgd.mGrpNum;
}

bool cBgW::LineCheck(cBgS_LinChk* chk) {
  if (!ChkQueryReady()) {
    return false;
  }
  auto enter = [this, chk](const cM3dGAab& box, int grp, int depth) {
    if (!cM3d_Cross_MinMaxBoxLine(&box.min, &box.max, &chk->mLin.start, &chk->mLin.end)) {
      return false;
    }
    return grp < 0 || !ChkGrpThrough(grp, chk->GetGrpPassChk(), depth);
  };
  auto chain = [this, chk](u16 head) {
    bool hit = false;
    for (u16 i = head; i != c_bg_w::kNone; i = mRwgElms[i].mNext) {
      cM3dGTri tri;
      MakeTri(i, &tri);
      cXyz cross;
      if (cM3d_Cross_LinTri(&chk->mLin, &tri, &cross, chk->mFrontFlag, chk->mBackFlag) &&
          !ChkPolyThrough(i, chk->GetPolyPassChk())) {
        chk->mLin.end = cross;
        chk->SetPolyIndex(i);
        hit = true;
      }
    }
    return hit;
  };
  auto leaf = [this, chk, &chain](int blk) {
    bool hit = false;
    if (chk->mPreWallChk) hit |= chain(mBlkElms[blk].mWall);
    if (chk->mPreGndChk) hit |= chain(mBlkElms[blk].mGround);
    if (chk->mPreRoofChk) hit |= chain(mBlkElms[blk].mRoof);
    return hit;
  };
  return WalkGrp(mRootGrpIdx, 1, enter, leaf);
}

bool cBgW::GroundCross(cBgS_GndChk* chk) {
  if (!ChkQueryReady()) {
    return false;
  }
  const cXyz& p = chk->GetPointP();
  auto enter = [this, chk, &p](const cM3dGAab& box, int grp, int depth) {
    if (p.x < box.min.x || p.x > box.max.x || p.z < box.min.z || p.z > box.max.z || p.y < box.min.y ||
        chk->GetNowY() > box.max.y) {
      return false;
    }
    return grp < 0 || !ChkGrpThrough(grp, chk->GetGrpPassChk(), depth);
  };
  auto chain = [this, chk, &p](u16 head, bool wall) {
    bool hit = false;
    for (u16 i = head; i != c_bg_w::kNone; i = mRwgElms[i].mNext) {
      const cM3dGPla& plane = mTriElms[i].mPlane;
      if (wall && plane.normal.y < 0.014f) {
        continue;
      }
      if (std::fabs(plane.normal.y) < G_CM3D_F_ABS_MIN) {
        continue;
      }
      const f32 y = (-plane.normal.x * p.x - plane.normal.z * p.z - plane.d) / plane.normal.y;
      if (!(y < p.y) || !(y > chk->GetNowY())) {
        continue;
      }
      const cBgD_Vtx_t& a = mVtxTbl[mBgd.TriVtx(i, 0)];
      const cBgD_Vtx_t& b = mVtxTbl[mBgd.TriVtx(i, 1)];
      const cBgD_Vtx_t& c = mVtxTbl[mBgd.TriVtx(i, 2)];
      const Vec va = {a.x, a.y, a.z}, vb = {b.x, b.y, b.z}, vc = {c.x, c.y, c.z};
      if (cM3d_CrossY_Tri_Front(va, vb, vc, &p) && !ChkPolyThrough(i, chk->GetPolyPassChk())) {
        chk->SetNowY(y);
        chk->SetPolyIndex(i);
        hit = true;
      }
    }
    return hit;
  };
  auto leaf = [this, chk, &chain](int blk) {
    bool hit = chain(mBlkElms[blk].mGround, false);
    if (chk->mWallPreChk) hit |= chain(mBlkElms[blk].mWall, true);
    return hit;
  };
  return WalkGrp(mRootGrpIdx, 1, enter, leaf);
}

void cBgW::ShdwDraw(cBgS_ShdwDraw* chk) {
  if (!ChkQueryReady() || chk->mCallback == nullptr) {
    return;
  }
  auto enter = [chk](const cM3dGAab& box, int, int) { return cM3d_Cross_AabAab(&box, &chk->mAab); };
  auto chain = [this, chk](u16 head) {
    for (u16 i = head; i != c_bg_w::kNone; i = mRwgElms[i].mNext) {
      if (!ChkShdwDrawThrough(i, chk->GetPolyPassChk())) {
        chk->mCallback(chk, mVtxTbl, mBgd.TriVtx(i, 0), mBgd.TriVtx(i, 1), mBgd.TriVtx(i, 2), &mTriElms[i].mPlane);
      }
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

bool cBgW::ChkPolyThrough(int, cBgS_PolyPassChk*) { return false; }

bool cBgW::ChkShdwDrawThrough(int polyIndex, cBgS_PolyPassChk* chk) { return ChkPolyThrough(polyIndex, chk); }

bool cBgW::ChkGrpThrough(int, cBgS_GrpPassChk*, int) { return false; }
