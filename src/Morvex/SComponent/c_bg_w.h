#pragma once
// A polygon collision mesh built from a converted DZB image: vertices, triangle planes, ground, wall and
// roof chains per block, and the boxes of the octree nodes and the groups.
#include "Morvex/SComponent/c_bg_w_bgid.h"
#include "Morvex/SComponent/c_bg_w_dzb.h"
#include "Morvex/SComponent/c_m3d_g_aab.h"
#include "Morvex/SComponent/c_m3d_g_pla.h"
#include "Morvex/SComponent/c_m3d_g_tri.h"
#include "d/d_bg_w_base.h"
#include "narwick/mtx.h"

class cBgS_GrpPassChk;
class cBgS_PolyPassChk;

class cBgW_TriElm {
 public:
  cM3dGPla mPlane;
};

class cBgW_RwgElm {
 public:
  u16 mNext;
};

class cBgW_BlkElm {
 public:
  u16 mRoof;
  u16 mWall;
  u16 mGround;
};

class cBgW_GrpElm {
 public:
  cM3dGAab mAab;
};

class cBgW_NodeTree {
 public:
  cM3dGAab mAab;
};

class cBgW : public dBgW_Base {
 public:
  enum {
    MOVE_BG_e = 0x01,
    NO_CALC_VTX_e = 0x02,
    GLOBAL_e = 0x20,
    NO_VTX_TBL_e = 0x40,
    LOCK_e = 0x80,
  };
  enum { OPT_NO_ROOF_e = 0x04 };

  cBgW();
  ~cBgW() override;

  // True on failure. The image is read as converted, unchecked.
  bool Set(void* bgd, u32 flags, Mtx* baseMtx);
  // True on failure: the converted image of `size` bytes is checked first.
  bool Set(void* bgd, u32 size, u32 flags, Mtx* baseMtx);

  bool ChkMemoryError() override;
  bool ChkNotReady() const override { return mVtxTbl == nullptr; }
  bool ChkLock() const override { return (mFlags & LOCK_e) != 0; }
  bool ChkMoveBg() const override { return (mFlags & MOVE_BG_e) != 0; }
  cM3dGPla GetTriPla(const cBgS_PolyInfo& poly) const override;
  bool GetTriPnt(const cBgS_PolyInfo& poly, cXyz* p0, cXyz* p1, cXyz* p2) const override;
  const cM3dGAab* GetBnd() const override;
  u32 GetGrpInf(const cBgS_PolyInfo& poly) const override;
  void GetTopUnder(f32* top, f32* under) const override;
  bool LineCheck(cBgS_LinChk* chk) override;
  bool GroundCross(cBgS_GndChk* chk) override;
  void ShdwDraw(cBgS_ShdwDraw* chk) override;
  s32 GetGrpRoomIndex(const cBgS_PolyInfo& poly) const override;

  virtual void CalcPlane();
  virtual void ClassifyPlane();
  virtual bool ChkPolyThrough(int polyIndex, cBgS_PolyPassChk* chk);
  virtual bool ChkShdwDrawThrough(int polyIndex, cBgS_PolyPassChk* chk);
  virtual bool ChkGrpThrough(int grpIndex, cBgS_GrpPassChk* chk, int depth);

  void GetTrans(cXyz* out) const;
  // 0xFFFF for a triangle out of range.
  int GetTriGrp(int polyIndex) const;
  int GetPolyInfId(int polyIndex) const;
  // A polygon-info word of the triangle, masked and shifted; 0 for a triangle out of range.
  u32 GetPolyInf0(int polyIndex, u32 mask, u32 shift) const { return GetMaskPolyInf(polyIndex, 0, mask) >> shift; }
  u32 GetPolyInf1(int polyIndex, u32 mask, u32 shift) const { return GetMaskPolyInf(polyIndex, 1, mask) >> shift; }
  u32 GetPolyInf2(int polyIndex, u32 mask, u32 shift) const { return GetMaskPolyInf(polyIndex, 2, mask) >> shift; }
  u32 GetMaskPolyInf0_NoShift(int polyIndex, u32 mask) const { return GetMaskPolyInf(polyIndex, 0, mask); }
  u32 GetMaskPolyInf1_NoShift(int polyIndex, u32 mask) const { return GetMaskPolyInf(polyIndex, 1, mask); }
  // A triangle index that names a triangle of this mesh.
  bool ChkPolyIndex(int polyIndex) const { return polyIndex >= 0 && u32(polyIndex) < mBgd.mTriNum; }
  u32 GetTriNum() const { return mBgd.mTriNum; }
  const cBgD_View& GetBgd() const { return mBgd; }

  void GlobalVtx();
  void MakeNodeTree();
  void CopyOldMtx();
  void FreeArea();

  Mtx* mBaseMtx;
  Mtx mPrevMtx;
  Mtx mCurMtx;
  cXyz mTrans;
  u8 mFlags;
  u8 mNeedFullBuild;
  u8 mMoveCounter;
  u8 mOptFlags;
  u16 mRootGrpIdx;
  cBgW_TriElm* mTriElms;
  cBgW_RwgElm* mRwgElms;
  cBgD_Vtx_t* mVtxTbl;
  void* mpBgd;
  cBgW_BlkElm* mBlkElms;
  cBgW_GrpElm* mGrpElms;
  cBgW_NodeTree* mNodeTree;

 protected:
  u32 GetMaskPolyInf(int polyIndex, int word, u32 mask) const;
  bool SetVtx();
  bool SetTri();
  // Walks the groups from `grp` and their octrees: `enter` (box, group or -1, depth) prunes, `leaf`
  // (block) looks at the chains; the results are OR-ed.
  template <typename Enter, typename Leaf>
  bool WalkGrp(int grp, int depth, Enter& enter, Leaf& leaf);
  template <typename Enter, typename Leaf>
  bool WalkNode(int node, int depth, Enter& enter, Leaf& leaf);
  // Built, with a root group: queries can walk it.
  bool ChkQueryReady() const;
  // The triangle with its stored plane.
  void MakeTri(int tri, cM3dGTri* out) const;
  void BlckConnect(u16* head, u16* tail, int tri);
  void MakeBlckBnd(int blk, cM3dGAab* box);
  void MakeNodeTreeRp(int node);
  void MakeNodeTreeGrpRp(int grp);

  // The tables of the image, found at `Set`.
  cBgD_View mBgd;
  // Own vertex array of a moving mesh.
  cBgD_Vtx_t* mOwnVtx;
};

template <typename Enter, typename Leaf>
bool cBgW::WalkNode(int node, int depth, Enter& enter, Leaf& leaf) {
  if (!enter(mNodeTree[node].mAab, -1, depth)) {
    return false;
  }
  if (mBgd.NodeLeaf(node)) {
    const u16 blk = mBgd.NodeChild(node, 0);
    return blk != 0xFFFF && blk < mBgd.mBlkNum && leaf(int(blk));
  }
  bool hit = false;
  for (int k = 0; k < 8; ++k) {
    const u16 child = mBgd.NodeChild(node, k);
    if (child != 0xFFFF && child < mBgd.mNodeNum) {
      hit |= WalkNode(child, depth, enter, leaf);
    }
  }
  return hit;
}

template <typename Enter, typename Leaf>
bool cBgW::WalkGrp(int grp, int depth, Enter& enter, Leaf& leaf) {
  if (!enter(mGrpElms[grp].mAab, grp, depth)) {
    return false;
  }
  bool hit = false;
  const u16 tree = mBgd.GrpTree(grp);
  if (tree != 0xFFFF && tree < mBgd.mNodeNum) {
    hit |= WalkNode(tree, depth, enter, leaf);
  }
  for (u16 c = mBgd.GrpChild(grp); c != 0xFFFF && c < mBgd.mGrpNum; c = mBgd.GrpNext(c)) {
    hit |= WalkGrp(c, depth + 1, enter, leaf);
  }
  return hit;
}
