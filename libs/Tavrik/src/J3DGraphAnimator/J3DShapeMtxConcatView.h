#pragma once
// Shape matrices for models without per-instance draw matrices: the view matrix and the joint or
// envelope matrix are multiplied when the group is drawn, which also serves billboards and the
// level-of-detail mode that draws each envelope with its most important joint.
#include "J3DGraphBase/J3DShapeMtx.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

// out = a x b, unless frame interpolation hands out the blended product.
void J3DFrameInterpConcat(const Mtx a, const Mtx b, Mtx out);

class J3DShapeMtxConcatView : public J3DShapeMtx {
 public:
  explicit J3DShapeMtxConcatView(u16 useMtxIndex) : J3DShapeMtx(useMtxIndex) {}
  u32 getType() const override { return 0x534D4356; }  // SMCV
  void load() const override;
  // Normal matrix (and with load type 0x2000 the texture matrix) of the group from the view-times-joint
  // matrix `mtx` of draw-matrix entry `index`.
  virtual void loadNrmMtx(int slot, u16 index, MtxP mtx) const;
  virtual void loadNrmMtx(int, u16) const {}

  void loadMtxConcatView_PNGP(int slot, u16 index) const;
  void loadMtxConcatView_PCPU(int slot, u16 index) const;
  void loadMtxConcatView_NCPU(int slot, u16 index) const;
  void loadMtxConcatView_PNCPU(int slot, u16 index) const;
  void loadMtxConcatView_PNGP_LOD(int slot, u16 index) const;

  using ConcatLoadFunc = void (J3DShapeMtxConcatView::*)(int, u16) const;
  static ConcatLoadFunc sMtxLoadPipeline[4];
  static ConcatLoadFunc sMtxLoadLODPipeline[4];
  // 0: the joints' animation matrices, 1: the envelope matrices.
  static Mtx* sMtxPtrTbl[2];

 protected:
  // Binds the animation or envelope array of draw-matrix entry `entry` and returns its index there.
  static u16 bindArrayOf(u16 entry);
  static void concat(u16 index, Mtx out);
};

class J3DShapeMtxBBoardConcatView : public J3DShapeMtxConcatView {
 public:
  explicit J3DShapeMtxBBoardConcatView(u16 useMtxIndex) : J3DShapeMtxConcatView(useMtxIndex) {}
  u32 getType() const override { return 0x534D4242; }  // SMBB
  void load() const override;
};

class J3DShapeMtxYBBoardConcatView : public J3DShapeMtxConcatView {
 public:
  explicit J3DShapeMtxYBBoardConcatView(u16 useMtxIndex) : J3DShapeMtxConcatView(useMtxIndex) {}
  u32 getType() const override { return 0x534D5942; }  // SMYB
  void load() const override;
};

class J3DShapeMtxMultiConcatView : public J3DShapeMtxConcatView {
 public:
  // `table` holds one big-endian entry per slot, 0xFFFF for a slot not used.
  J3DShapeMtxMultiConcatView(u16 useMtxIndex, u16 useMtxNum, const u16* table)
      : J3DShapeMtxConcatView(useMtxIndex), mUseMtxNum(useMtxNum), mUseMtxIndexTable(table) {}
  u32 getType() const override { return 0x534D4D43; }  // SMMC
  u16 getUseMtxNum() const override { return mUseMtxNum; }
  u16 getUseMtxIndex(u16 slot) const override;
  void load() const override;
  void loadNrmMtx(int slot, u16 index, MtxP mtx) const override;
  void calcNBTScale(const Vec& scale, Mtx33* nrm, Mtx33* bump) override;

  u16 mUseMtxNum;
  const u16* mUseMtxIndexTable;
};

inline u16 J3DUGetUseMtxNum(const J3DShapeMtx* mtx) { return mtx->getUseMtxNum(); }
