#pragma once
// Which draw-matrix entries a matrix group of a shape uses, and in which matrix slots.
#include "narwick/mtx.h"
#include "narwick/types.h"

class J3DTexGenBlock;

class J3DShapeMtx {
 public:
  explicit J3DShapeMtx(u16 useMtxIndex) : mUseMtxIndex(useMtxIndex) {}
  virtual ~J3DShapeMtx() = default;
  virtual u32 getType() const { return 0x534D5458; }  // SMTX
  virtual u16 getUseMtxNum() const { return 1; }
  virtual u16 getUseMtxIndex(u16) const { return mUseMtxIndex; }
  // Loads the group's position and normal matrices by the current pipeline.
  virtual void load() const;
  // Bump matrices: the normal matrices of the used entries with their columns scaled.
  virtual void calcNBTScale(const Vec& scale, Mtx33* nrm, Mtx33* bump);

  static void resetMtxLoadCache();
  // Matrix loads of slot `slot` with draw-matrix entry `index`, by pipeline (0 all on the GPU, 1 positions
  // skinned on the CPU, 2 normals, 3 both).
  static void loadMtxIndx_PNGP(int slot, u16 index);
  static void loadMtxIndx_PCPU(int slot, u16 index);
  static void loadMtxIndx_NCPU(int slot, u16 index);
  static void loadMtxIndx_PNCPU(int slot, u16 index);

  u16 mUseMtxIndex;

  using LoadFunc = void (*)(int, u16);
  static LoadFunc sMtxLoadPipeline[4];
  static u32 sCurrentPipeline;
  static u8* sCurrentScaleFlag;
  static bool sNBTFlag;
  static bool sLODFlag;
  static u32 sTexMtxLoadType;
  static u16 sMtxLoadCache[10];
};

class J3DShapeMtxMulti : public J3DShapeMtx {
 public:
  // `table` holds one big-endian entry per slot, 0xFFFF for a slot not used.
  J3DShapeMtxMulti(u16 useMtxIndex, u16 useMtxNum, const u16* table)
      : J3DShapeMtx(useMtxIndex), mUseMtxNum(useMtxNum), mUseMtxIndexTable(table) {}
  u32 getType() const override { return 0x534D4D4C; }  // SMML
  u16 getUseMtxNum() const override { return mUseMtxNum; }
  u16 getUseMtxIndex(u16 slot) const override;
  void load() const override;
  void calcNBTScale(const Vec& scale, Mtx33* nrm, Mtx33* bump) override;

  u16 mUseMtxNum;
  const u16* mUseMtxIndexTable;
};

// The texture matrices a shape packet loads for differed texture-matrix state: one per generator.
class J3DTexMtxObj {
 public:
  MtxP getMtx(u16 i) { return mpTexMtx[i]; }
  Mtx44P getEffectMtx(u16 i) { return mpEffectMtx[i]; }
  u16 getNumTexMtx() const { return mTexMtxNum; }

  Mtx* mpTexMtx = nullptr;
  Mtx44* mpEffectMtx = nullptr;
  u16 mTexMtxNum = 0;
};

// Texture matrices of a shape packet computed again from each group's model-view matrix; active while
// the packet being drawn has a texture-matrix object.
class J3DDifferedTexMtx {
 public:
  static void loadExecute(const Mtx modelView);

  static J3DTexGenBlock* sTexGenBlock;
  static J3DTexMtxObj* sTexMtxObj;
};
