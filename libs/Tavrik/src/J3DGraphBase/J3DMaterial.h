#pragma once
// A material of a model: its five blocks of GX state, the display lists they are written into, and the
// per-frame texture-matrix calculation.
#include "J3DGraphBase/J3DMatBlock.h"
#include "J3DGraphBase/J3DShape.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

class J3DDisplayListObj;
class J3DJoint;
class J3DMaterial;

class J3DAnmColor;
class J3DAnmTexPattern;
class J3DAnmTextureSRTKey;
class J3DAnmTevRegKey;

// One animated value of a material: which entry of which animation drives it, and whether it is on.
template <typename Anm>
struct J3DMaterialAnmSlot {
  J3DMaterialAnmSlot() = default;
  J3DMaterialAnmSlot(u16 entry, Anm* anm) : mAnmIndex(entry), mAnmFlag(1), mAnm(anm) {}
  u16 getAnmIndex() const { return mAnmIndex; }
  bool getAnmFlag() const { return mAnmFlag != 0; }
  void setAnmFlag(bool on) { mAnmFlag = on ? 1 : 0; }
  Anm* getAnm() const { return mAnm; }

  u16 mAnmIndex = 0;
  u16 mAnmFlag = 1;
  Anm* mAnm = nullptr;
};
using J3DMatColorAnm = J3DMaterialAnmSlot<J3DAnmColor>;
using J3DTexMtxAnm = J3DMaterialAnmSlot<J3DAnmTextureSRTKey>;
using J3DTexNoAnm = J3DMaterialAnmSlot<J3DAnmTexPattern>;
using J3DTevColorAnm = J3DMaterialAnmSlot<J3DAnmTevRegKey>;
using J3DTevKColorAnm = J3DMaterialAnmSlot<J3DAnmTevRegKey>;

// Per-frame animation of a material's colours, textures and matrices: one animator per animatable value.
// The holder owns none of the animations.
class J3DMaterialAnm {
 public:
  J3DMaterialAnm() { initialize(); }
  virtual ~J3DMaterialAnm() = default;
  virtual void calc(J3DMaterial*) const {}

  // Every animator off.
  void initialize();
  // Whether a colour, texture-matrix, TEV-colour or konst-colour animation is active; texture numbers
  // do not count.
  bool hasMaterialAnimation() const;

  // With an animator, the slot takes its animation, entry and flag; with null only the flag goes off.
  void setMatColorAnm(int slot, const J3DMatColorAnm* anm) { set_slot(mMatColorAnm[slot], anm); }
  void setTexMtxAnm(int slot, const J3DTexMtxAnm* anm) { set_slot(mTexMtxAnm[slot], anm); }
  void setTexNoAnm(int slot, const J3DTexNoAnm* anm) { set_slot(mTexNoAnm[slot], anm); }
  void setTevColorAnm(int slot, const J3DTevColorAnm* anm) { set_slot(mTevColorAnm[slot], anm); }
  void setTevKColorAnm(int slot, const J3DTevKColorAnm* anm) { set_slot(mTevKColorAnm[slot], anm); }

  const J3DMatColorAnm& getMatColorAnm(int slot) const { return mMatColorAnm[slot]; }
  const J3DTexMtxAnm& getTexMtxAnm(int slot) const { return mTexMtxAnm[slot]; }
  const J3DTexNoAnm& getTexNoAnm(int slot) const { return mTexNoAnm[slot]; }
  const J3DTevColorAnm& getTevColorAnm(int slot) const { return mTevColorAnm[slot]; }
  const J3DTevKColorAnm& getTevKColorAnm(int slot) const { return mTevKColorAnm[slot]; }

  J3DMatColorAnm mMatColorAnm[2];
  J3DTexMtxAnm mTexMtxAnm[8];
  J3DTexNoAnm mTexNoAnm[8];
  J3DTevColorAnm mTevColorAnm[4];
  J3DTevKColorAnm mTevKColorAnm[4];

 private:
  template <typename Slot>
  static void set_slot(Slot& slot, const Slot* anm) {
    if (anm == nullptr) {
      slot.setAnmFlag(false);
    } else {
      slot = *anm;
    }
  }
};

// Difference bits: which parts of the material a difference list writes again.
enum J3DDiffFlag : u32 {
  J3DDiffFlag_MatColor = 0x00000001,
  J3DDiffFlag_ColorChan = 0x00000002,
  J3DDiffFlag_AmbColor = 0x00000004,
  J3DDiffFlag_LightObjNum = 0x000000F0,
  J3DDiffFlag_TexMtxNum = 0x00000F00,
  J3DDiffFlag_TexGen = 0x00001000,
  J3DDiffFlag_TexNoNum = 0x000F0000,
  J3DDiffFlag_TevStageNum = 0x00F00000,
  J3DDiffFlag_TevReg = 0x01000000,
  J3DDiffFlag_ChanNum = 0x02000000,
  J3DDiffFlag_TexCoordScale = 0x04000000,
  J3DDiffFlag_TevStageIndirect = 0x08000000,
  J3DDiffFlag_Fog = 0x10000000,
  J3DDiffFlag_Blend = 0x20000000,
};

class J3DMaterial {
 public:
  J3DMaterial() { initialize(); }
  J3DMaterial(const J3DMaterial&) = delete;
  J3DMaterial& operator=(const J3DMaterial&) = delete;
  virtual ~J3DMaterial() = default;

  // Computes the texture matrices for the joint matrix `mtx` and hands the matrix ids to the shape.
  virtual void calc(const Mtx mtx);
  virtual void calcDiffTexMtx(const Mtx mtx);
  virtual void makeDisplayList();
  virtual void makeSharedDisplayList();
  virtual void load();
  virtual void loadSharedDL();
  virtual void patch();
  virtual void diff(u32 flags);
  virtual void reset();
  virtual void change();

  void initialize();
  u32 countDLSize();
  void makeDisplayList_private(J3DDisplayListObj* list);
  void calcCurrentMtx();
  void setCurrentMtx();
  void copy(J3DMaterial* other);
  s32 newSharedDisplayList(u32 size);
  s32 newSingleSharedDisplayList(u32 size);
  bool needsInterpCallBack() const;

  static J3DColorBlock* createColorBlock(u32 flags);
  static J3DTexGenBlock* createTexGenBlock(u32 flags);
  static J3DTevBlock* createTevBlock(int stageNum);
  static J3DIndBlock* createIndBlock(int flag);
  static J3DPEBlock* createPEBlock(u32 flags, u32 materialMode);
  static u32 calcSizeColorBlock(u32 flags);
  static u32 calcSizeTexGenBlock(u32 flags);
  static u32 calcSizeTevBlock(int stageNum);
  static u32 calcSizeIndBlock(int flag);
  static u32 calcSizePEBlock(u32 flags, u32 materialMode);

  J3DMaterial* getNext() const { return mNext; }
  void setNext(J3DMaterial* next) { mNext = next; }
  J3DShape* getShape() const { return mShape; }
  void setShape(J3DShape* shape) { mShape = shape; }
  J3DJoint* getJoint() const { return mJoint; }
  void setJoint(J3DJoint* joint) { mJoint = joint; }
  J3DColorBlock* getColorBlock() const { return mColorBlock; }
  J3DTexGenBlock* getTexGenBlock() const { return mTexGenBlock; }
  J3DTevBlock* getTevBlock() const { return mTevBlock; }
  J3DIndBlock* getIndBlock() const { return mIndBlock; }
  J3DPEBlock* getPEBlock() const { return mPEBlock; }
  J3DMaterialAnm* getMaterialAnm() const { return mMaterialAnm; }
  void setMaterialAnm(J3DMaterialAnm* anm) { mMaterialAnm = anm; }
  J3DDisplayListObj* getSharedDisplayListObj() const { return mSharedDLObj; }
  J3DNBTScale* getNBTScale() const { return mTexGenBlock != nullptr ? mTexGenBlock->getNBTScale() : nullptr; }
  u16 getIndex() const { return mIndex; }
  u32 getMaterialMode() const { return mMaterialMode; }
  const J3DCurrentMtx& getCurrentMtx() const { return mCurrentMtx; }

  J3DMaterial* mNext;
  J3DShape* mShape;
  J3DJoint* mJoint;
  u32 mMaterialMode;
  u16 mIndex;
  u32 mInvalid;
  u32 mSortKey;
  J3DColorBlock* mColorBlock;
  J3DTexGenBlock* mTexGenBlock;
  J3DTevBlock* mTevBlock;
  J3DIndBlock* mIndBlock;
  J3DPEBlock* mPEBlock;
  J3DMaterial* mOrigMaterial;
  J3DMaterialAnm* mMaterialAnm;
  J3DCurrentMtx mCurrentMtx;
  J3DDisplayListObj* mSharedDLObj;
  const char* mName;
};

// A material whose display list comes from the file: values are patched, the list never rebuilt.
class J3DPatchedMaterial : public J3DMaterial {
 public:
  void makeDisplayList() override {}
  void makeSharedDisplayList() override {}
  void load() override;
  void loadSharedDL() override;
  void reset() override {}
  void change() override {}
};

// A material whose display list comes from the file and never changes.
class J3DLockedMaterial : public J3DMaterial {
 public:
  void calc(const Mtx) override {}
  void makeDisplayList() override {}
  void makeSharedDisplayList() override {}
  void load() override;
  void loadSharedDL() override;
  void patch() override {}
  void diff(u32) override {}
  void reset() override {}
  void change() override {}
};
