#pragma once
// The five block families a material's GX state is made of (colour, texture generation, TEV, indirect,
// pixel engine), each in kinds that differ in capacity, and the values they hold. Every block can write
// its state into the current display list, rewrite it in place, write the parts named by difference
// bits, and copy its values from a block of the same family.
#include "J3DGraphBase/J3DStruct.h"
#include "narwick/gx.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

class J3DTexMtx;

struct J3DTexCoord {
  J3DTexCoord() = default;
  explicit J3DTexCoord(const J3DTexCoordInfo& info)
      : mTexGenType(info.mTexGenType), mTexGenSrc(info.mTexGenSrc), mTexGenMtx(info.mTexGenMtx) {}

  u8 mTexGenType = 1;
  u8 mTexGenSrc = 4;
  u8 mTexGenMtx = 60;
  u8 mPad = 0;
  u16 mTexMtxReg = 60;  // the matrix actually used after a texture-matrix calculation
};

// The same bytes as J3DNBTScaleInfo: the scale stays big-endian.
struct J3DNBTScale {
  u8 mbHasScale = 0;
  u8 mPad[3] = {};
  Vec mScale{};
};

class J3DLightObj {
 public:
  // Writes the light into light slot `index` of the current display list.
  void load(u32 index) const;

  J3DLightInfo mInfo{};
};

struct J3DGXColor : GXColor {
  J3DGXColor() : GXColor{0, 0, 0, 0} {}
  J3DGXColor(const GXColor& color) : GXColor(color) {}  // NOLINT: plain colours convert freely
};

struct J3DGXColorS10 : GXColorS10 {
  J3DGXColorS10() : GXColorS10{0, 0, 0, 0} {}
  J3DGXColorS10(const GXColorS10& color) : GXColorS10(color) {}  // NOLINT
};

// A colour-channel control word in the XF register layout.
struct J3DColorChan {
  u16 mColorChanID = 0x0500;
};

struct J3DTevOrder {
  J3DTevOrder() = default;
  explicit J3DTevOrder(const J3DTevOrderInfo& info)
      : mTexCoord(info.mTexCoord), mTexMap(info.mTexMap), mColorChan(info.mColorChan) {}

  u8 mTexCoord = 0xFF;
  u8 mTexMap = 0xFF;
  u8 mColorChan = 0xFF;
  u8 mPad = 0;
};

// Two BP register writes without their 0x61 prefix: the colour combiner, then the alpha combiner whose
// low four bits hold the swap selects.
struct J3DTevStage {
  J3DTevStage();
  explicit J3DTevStage(const J3DTevStageInfo& info);

  // The register ids of stage `stage`.
  void setStageNo(u32 stage);
  // Packs the combiner fields; the swap selects keep their value.
  void setTevStageInfo(const J3DTevStageInfo& info);
  void setTevSwapModeInfo(const J3DTevSwapModeInfo& info);
  u8 getRasSel() const { return mData[7] & 3; }
  u8 getTexSel() const { return (mData[7] >> 2) & 3; }

  u8 mData[8];
};

// The 24-bit indirect stage command value in bits 0-23.
struct J3DIndTevStage {
  u32 mInfo = 0;
};

// Four 2-bit selects: red in bits 6-7, green 4-5, blue 2-3, alpha 0-1.
struct J3DTevSwapModeTable {
  u8 mIdx = 0x1B;
};

struct J3DIndTexOrder {
  u8 mCoord = 0xFF;
  u8 mMap = 0xFF;
  u8 mPad[2] = {};
};

struct J3DIndTexMtx : J3DIndTexMtxInfo {
  J3DIndTexMtx();
  J3DIndTexMtx(const J3DIndTexMtxInfo& info) : J3DIndTexMtxInfo(info) {}  // NOLINT
};

struct J3DIndTexCoordScale {
  u8 mScaleS = 0;
  u8 mScaleT = 0;
  u8 mPad[2] = {};
};

struct J3DFog : J3DFogInfo {
  J3DFog();
  J3DFog(const J3DFogInfo& info) : J3DFogInfo(info) {}  // NOLINT
};

// `mID` indexes j3dAlphaCmpTable; 256 and above has no entry.
struct J3DAlphaComp {
  u16 mID = 0xFFFF;
  u8 mRef0 = 0;
  u8 mRef1 = 0;
};

struct J3DBlend {
  J3DBlend();
  J3DBlend(const J3DBlendInfo& info)  // NOLINT
      : mType(info.mType), mSrcFactor(info.mSrcFactor), mDstFactor(info.mDstFactor), mOp(info.mOp) {}

  u8 mType;
  u8 mSrcFactor;
  u8 mDstFactor;
  u8 mOp;
};

// Index into j3dZModeTable.
struct J3DZMode {
  u16 mZModeID = 0xFFFF;
};

// Four floats and a word, all big-endian as the model file stores them.
struct PolygonOffset {
  f32 mValue[4];
  u32 mWord;
};
static_assert(sizeof(PolygonOffset) == 20);

// Four-character type tags of the block kinds.
inline constexpr u32 J3DBlockTag(char a, char b, char c, char d) {
  return static_cast<u32>(static_cast<u8>(a)) << 24 | static_cast<u32>(static_cast<u8>(b)) << 16 |
         static_cast<u32>(static_cast<u8>(c)) << 8 | static_cast<u8>(d);
}

// ---------------------------------------------------------------------------------------------------
// Colour blocks.

class J3DColorBlock {
 public:
  virtual void load() {}
  virtual void reset(J3DColorBlock*) {}
  virtual void patch() {}
  virtual void patchMatColor() {}
  virtual void patchLight() {}
  virtual void diff(u32) {}
  virtual void diffAmbColor() {}
  virtual void diffMatColor() {}
  virtual void diffColorChan() {}
  virtual void diffLightObj(u32) {}
  virtual u32 countDLSize() { return 0; }
  virtual u32 getType() = 0;
  virtual void setMatColor(u32, J3DGXColor) {}
  virtual void setMatColor(u32, const J3DGXColor*) {}
  virtual J3DGXColor* getMatColor(u32) { return nullptr; }
  virtual void setAmbColor(u32, J3DGXColor) {}
  virtual void setAmbColor(u32, const J3DGXColor*) {}
  virtual J3DGXColor* getAmbColor(u32) { return nullptr; }
  virtual void setColorChanNum(const u8*) {}
  virtual void setColorChanNum(u8) {}
  virtual u8 getColorChanNum() const { return 0; }
  virtual void setColorChan(u32, const J3DColorChan*) {}
  virtual void setColorChan(u32, const J3DColorChan&) {}
  virtual J3DColorChan* getColorChan(u32) { return nullptr; }
  virtual void setLight(u32, J3DLightObj*) {}
  virtual J3DLightObj* getLight(u32) { return nullptr; }
  virtual void setCullMode(u8) {}
  virtual void setCullMode(const u8*) {}
  virtual u8 getCullMode() const { return 2; }
  virtual u32 getMatColorOffset() const { return 0; }
  virtual u32 getColorChanOffset() const { return 0; }
  virtual void setMatColorOffset(u32) {}
  virtual void setColorChanOffset(u32) {}
  virtual ~J3DColorBlock() = default;
};

class J3DColorBlockNull : public J3DColorBlock {
 public:
  u32 getType() override { return J3DBlockTag('C', 'L', 'N', 'L'); }
};

class J3DColorBlockLightOff : public J3DColorBlock {
 public:
  J3DColorBlockLightOff() { initialize(); }
  void initialize();
  void load() override;
  void reset(J3DColorBlock* other) override;
  void patch() override;
  void patchMatColor() override;
  void patchLight() override;
  void diff(u32 flags) override;
  void diffMatColor() override;
  void diffColorChan() override;
  u32 countDLSize() override { return 34; }
  u32 getType() override { return J3DBlockTag('C', 'L', 'O', 'F'); }
  void setMatColor(u32 i, J3DGXColor color) override { mMatColor[i] = color; }
  void setMatColor(u32 i, const J3DGXColor* color) override { mMatColor[i] = *color; }
  J3DGXColor* getMatColor(u32 i) override { return &mMatColor[i]; }
  void setColorChanNum(const u8* num) override { mColorChanNum = *num; }
  void setColorChanNum(u8 num) override { mColorChanNum = num; }
  u8 getColorChanNum() const override { return mColorChanNum; }
  void setColorChan(u32 i, const J3DColorChan* chan) override { mColorChan[i] = *chan; }
  void setColorChan(u32 i, const J3DColorChan& chan) override { mColorChan[i] = chan; }
  J3DColorChan* getColorChan(u32 i) override { return &mColorChan[i]; }
  void setCullMode(u8 mode) override { mCullMode = mode; }
  void setCullMode(const u8* mode) override { mCullMode = *mode; }
  u8 getCullMode() const override { return mCullMode; }
  u32 getMatColorOffset() const override { return mMatColorOffset; }
  u32 getColorChanOffset() const override { return mColorChanOffset; }
  void setMatColorOffset(u32 offset) override { mMatColorOffset = offset; }
  void setColorChanOffset(u32 offset) override { mColorChanOffset = offset; }

  J3DGXColor mMatColor[2];
  u8 mColorChanNum;
  J3DColorChan mColorChan[4];  // colour 0, alpha 0, colour 1, alpha 1
  u8 mCullMode = 0;
  u32 mMatColorOffset;
  u32 mColorChanOffset;
};

class J3DColorBlockAmbientOn : public J3DColorBlockLightOff {
 public:
  J3DColorBlockAmbientOn() { initialize(); }
  void initialize();
  void load() override;
  void reset(J3DColorBlock* other) override;
  u32 countDLSize() override { return 47; }
  u32 getType() override { return J3DBlockTag('C', 'L', 'A', 'B'); }
  void setAmbColor(u32 i, J3DGXColor color) override { mAmbColor[i] = color; }
  void setAmbColor(u32 i, const J3DGXColor* color) override { mAmbColor[i] = *color; }
  J3DGXColor* getAmbColor(u32 i) override { return &mAmbColor[i]; }

  J3DGXColor mAmbColor[2];
};

class J3DColorBlockLightOn : public J3DColorBlock {
 public:
  J3DColorBlockLightOn() { initialize(); }
  void initialize();
  void load() override;
  void reset(J3DColorBlock* other) override;
  void patch() override;
  void patchMatColor() override;
  void patchLight() override;
  void diff(u32 flags) override;
  void diffAmbColor() override;
  void diffMatColor() override;
  void diffColorChan() override;
  void diffLightObj(u32 count) override;
  u32 countDLSize() override { return 623; }
  u32 getType() override { return J3DBlockTag('C', 'L', 'O', 'N'); }
  void setMatColor(u32 i, J3DGXColor color) override { mMatColor[i] = color; }
  void setMatColor(u32 i, const J3DGXColor* color) override { mMatColor[i] = *color; }
  J3DGXColor* getMatColor(u32 i) override { return &mMatColor[i]; }
  void setAmbColor(u32 i, J3DGXColor color) override { mAmbColor[i] = color; }
  void setAmbColor(u32 i, const J3DGXColor* color) override { mAmbColor[i] = *color; }
  J3DGXColor* getAmbColor(u32 i) override { return &mAmbColor[i]; }
  void setColorChanNum(const u8* num) override { mColorChanNum = *num; }
  void setColorChanNum(u8 num) override { mColorChanNum = num; }
  u8 getColorChanNum() const override { return mColorChanNum; }
  void setColorChan(u32 i, const J3DColorChan* chan) override { mColorChan[i] = *chan; }
  void setColorChan(u32 i, const J3DColorChan& chan) override { mColorChan[i] = chan; }
  J3DColorChan* getColorChan(u32 i) override { return &mColorChan[i]; }
  void setLight(u32 i, J3DLightObj* light) override { mLight[i] = light; }
  J3DLightObj* getLight(u32 i) override { return mLight[i]; }
  void setCullMode(u8 mode) override { mCullMode = mode; }
  void setCullMode(const u8* mode) override { mCullMode = *mode; }
  u8 getCullMode() const override { return mCullMode; }
  u32 getMatColorOffset() const override { return mMatColorOffset; }
  u32 getColorChanOffset() const override { return mColorChanOffset; }
  void setMatColorOffset(u32 offset) override { mMatColorOffset = offset; }
  void setColorChanOffset(u32 offset) override { mColorChanOffset = offset; }

  J3DGXColor mMatColor[2];
  J3DGXColor mAmbColor[2];
  u8 mColorChanNum;
  J3DColorChan mColorChan[4];
  J3DLightObj* mLight[8];
  u8 mCullMode = 0;
  u32 mMatColorOffset;
  u32 mColorChanOffset;
};

// ---------------------------------------------------------------------------------------------------
// Texture-generation blocks.

class J3DTexGenBlock {
 public:
  virtual void reset(J3DTexGenBlock*) {}
  virtual void calc(const Mtx) {}
  virtual void calcWithoutViewMtx(const Mtx) {}
  virtual void calcPostTexMtx(const Mtx) {}
  virtual void calcPostTexMtxWithoutViewMtx(const Mtx) {}
  virtual void load() {}
  virtual void patch() {}
  virtual void diff(u32) {}
  virtual void diffTexMtx() {}
  virtual void diffTexGen() {}
  virtual u32 countDLSize() { return 0; }
  virtual u32 getType() = 0;
  virtual void setTexGenNum(u32) {}
  virtual void setTexGenNum(const u32*) {}
  virtual u32 getTexGenNum() const { return 0; }
  virtual void setTexCoord(u32, const J3DTexCoord*) {}
  virtual J3DTexCoord* getTexCoord(u32) { return nullptr; }
  virtual void setTexMtx(u32, J3DTexMtx*) {}
  virtual J3DTexMtx* getTexMtx(u32) { return nullptr; }
  virtual void setNBTScale(J3DNBTScale) {}
  virtual void setNBTScale(const J3DNBTScale*) {}
  virtual J3DNBTScale* getNBTScale() { return nullptr; }
  virtual u32 getTexMtxOffset() const { return 0; }
  virtual void setTexMtxOffset(u32) {}
  virtual ~J3DTexGenBlock() = default;
};

class J3DTexGenBlockNull : public J3DTexGenBlock {
 public:
  u32 getType() override { return J3DBlockTag('T', 'G', 'N', 'L'); }
};

class J3DTexGenBlockPatched : public J3DTexGenBlock {
 public:
  J3DTexGenBlockPatched() { initialize(); }
  void initialize();
  void reset(J3DTexGenBlock* other) override;
  void calc(const Mtx m) override;
  void calcWithoutViewMtx(const Mtx m) override;
  void calcPostTexMtx(const Mtx m) override;
  void calcPostTexMtxWithoutViewMtx(const Mtx m) override;
  void patch() override;
  void diff(u32 flags) override;
  void diffTexMtx() override;
  void diffTexGen() override;
  u32 countDLSize() override { return 424; }
  u32 getType() override { return J3DBlockTag('T', 'G', 'P', 'T'); }
  void setTexGenNum(u32 num) override { mTexGenNum = num; }
  void setTexGenNum(const u32* num) override { mTexGenNum = *num; }
  u32 getTexGenNum() const override { return mTexGenNum; }
  void setTexCoord(u32 i, const J3DTexCoord* coord) override;
  J3DTexCoord* getTexCoord(u32 i) override { return &mTexCoord[i]; }
  void setTexMtx(u32 i, J3DTexMtx* mtx) override { mTexMtx[i] = mtx; }
  J3DTexMtx* getTexMtx(u32 i) override { return mTexMtx[i]; }
  u32 getTexMtxOffset() const override { return mTexMtxOffset; }
  void setTexMtxOffset(u32 offset) override { mTexMtxOffset = offset; }

  u32 mTexGenNum;
  J3DTexCoord mTexCoord[8];
  J3DTexMtx* mTexMtx[8];
  u32 mTexMtxOffset;

 protected:
  // The matrices `load` writes: slots below `slots` whose generator does not use the identity.
  void loadTexMtxs(u32 slots);
  void copyFrom(J3DTexGenBlock* other, u32 slots);
  // The generator count as far as the block holds generators.
  u32 usedTexGenNum() const { return mTexGenNum < 8 ? mTexGenNum : 8; }
};

class J3DTexGenBlock4 : public J3DTexGenBlockPatched {
 public:
  J3DTexGenBlock4() { mNBTScale = J3DNBTScale(); }
  void reset(J3DTexGenBlock* other) override;
  void load() override;
  void patch() override;
  u32 countDLSize() override { return 254; }
  u32 getType() override { return J3DBlockTag('T', 'G', 'B', '4'); }
  void setNBTScale(J3DNBTScale scale) override { mNBTScale = scale; }
  void setNBTScale(const J3DNBTScale* scale) override { mNBTScale = *scale; }
  J3DNBTScale* getNBTScale() override { return &mNBTScale; }

  J3DNBTScale mNBTScale;
};

class J3DTexGenBlockBasic : public J3DTexGenBlockPatched {
 public:
  J3DTexGenBlockBasic() { mNBTScale = J3DNBTScale(); }
  void reset(J3DTexGenBlock* other) override;
  void load() override;
  void patch() override;
  u32 countDLSize() override { return 498; }
  u32 getType() override { return J3DBlockTag('T', 'G', 'B', 'C'); }
  void setNBTScale(J3DNBTScale scale) override { mNBTScale = scale; }
  void setNBTScale(const J3DNBTScale* scale) override { mNBTScale = *scale; }
  J3DNBTScale* getNBTScale() override { return &mNBTScale; }

  J3DNBTScale mNBTScale;
};

// ---------------------------------------------------------------------------------------------------
// TEV blocks.

class J3DTevBlock {
 public:
  virtual void reset(J3DTevBlock*) {}
  virtual void load() {}
  virtual void diff(u32 flags);
  virtual void diffTexNo() {}
  virtual void diffTevReg() {}
  virtual void diffTexCoordScale() {}
  virtual void diffTevStage() {}
  virtual void diffTevStageIndirect() {}
  virtual void patch();
  virtual void patchTexNo() {}
  virtual void patchTevReg() {}
  virtual void patchTexNoAndTexCoordScale() {}
  virtual void ptrToIndex() {}
  // Texture numbers in the texture commands of the current list become texture state.
  virtual void indexToPtr();
  virtual void loadTexture() {}
  virtual u32 getType() = 0;
  virtual u32 countDLSize() { return 0; }
  virtual void setTexNo(u32, u16) {}
  virtual void setTexNo(u32, const u16*) {}
  virtual u16 getTexNo(u32) const { return 0xFFFF; }
  virtual void setTevOrder(u32, J3DTevOrder) {}
  virtual void setTevOrder(u32, const J3DTevOrder*) {}
  virtual J3DTevOrder* getTevOrder(u32) { return nullptr; }
  virtual void setTevColor(u32, J3DGXColorS10) {}
  virtual void setTevColor(u32, const J3DGXColorS10*) {}
  virtual J3DGXColorS10* getTevColor(u32) { return nullptr; }
  virtual void setTevKColor(u32, J3DGXColor) {}
  virtual void setTevKColor(u32, const J3DGXColor*) {}
  virtual J3DGXColor* getTevKColor(u32) { return nullptr; }
  virtual void setTevKColorSel(u32, u8) {}
  virtual void setTevKColorSel(u32, const u8*) {}
  virtual u8 getTevKColorSel(u32) const { return 0; }
  virtual void setTevKAlphaSel(u32, u8) {}
  virtual void setTevKAlphaSel(u32, const u8*) {}
  virtual u8 getTevKAlphaSel(u32) const { return 0; }
  virtual void setTevStageNum(u8) {}
  virtual void setTevStageNum(const u8*) {}
  virtual u8 getTevStageNum() const { return 1; }
  virtual void setTevStage(u32, J3DTevStage) {}
  virtual void setTevStage(u32, const J3DTevStage*) {}
  virtual J3DTevStage* getTevStage(u32) { return nullptr; }
  virtual void setTevSwapModeInfo(u32, J3DTevSwapModeInfo) {}
  virtual void setTevSwapModeInfo(u32, const J3DTevSwapModeInfo*) {}
  virtual void setTevSwapModeTable(u32, J3DTevSwapModeTable) {}
  virtual void setTevSwapModeTable(u32, const J3DTevSwapModeTable*) {}
  virtual J3DTevSwapModeTable* getTevSwapModeTable(u32) { return nullptr; }
  virtual void setIndTevStage(u32, J3DIndTevStage) {}
  virtual void setIndTevStage(u32, const J3DIndTevStage*) {}
  virtual J3DIndTevStage* getIndTevStage(u32) { return nullptr; }
  virtual u32 getTexNoOffset() const { return 0; }
  virtual u32 getTevRegOffset() const { return 0; }
  virtual void setTexNoOffset(u32) {}
  virtual void setTevRegOffset(u32) {}
  virtual ~J3DTevBlock() = default;

 protected:
  // How many texture slots the kind holds.
  virtual u32 texNoCapacity() const { return 0; }
};

class J3DTevBlockNull : public J3DTevBlock {
 public:
  u32 getType() override { return J3DBlockTag('T', 'V', 'N', 'L'); }
};

// Shared storage and emitters of the TEV kinds; N textures, S stages.
template <u32 N, u32 S>
class J3DTevBlockStore : public J3DTevBlock {
 public:
  void setTexNo(u32 i, u16 no) override { mTexNo[i] = no; }
  void setTexNo(u32 i, const u16* no) override { mTexNo[i] = *no; }
  u16 getTexNo(u32 i) const override { return mTexNo[i]; }
  void setTevOrder(u32 i, J3DTevOrder order) override { mTevOrder[i] = order; }
  void setTevOrder(u32 i, const J3DTevOrder* order) override { mTevOrder[i] = *order; }
  J3DTevOrder* getTevOrder(u32 i) override { return &mTevOrder[i]; }
  void setTevStage(u32 i, J3DTevStage stage) override { copyStage(i, stage); }
  void setTevStage(u32 i, const J3DTevStage* stage) override { copyStage(i, *stage); }
  J3DTevStage* getTevStage(u32 i) override { return &mTevStage[i]; }
  void setTevSwapModeInfo(u32 i, J3DTevSwapModeInfo info) override { mTevStage[i].setTevSwapModeInfo(info); }
  void setTevSwapModeInfo(u32 i, const J3DTevSwapModeInfo* info) override {
    mTevStage[i].setTevSwapModeInfo(*info);
  }
  void setIndTevStage(u32 i, J3DIndTevStage stage) override { mIndTevStage[i] = stage; }
  void setIndTevStage(u32 i, const J3DIndTevStage* stage) override { mIndTevStage[i] = *stage; }
  J3DIndTevStage* getIndTevStage(u32 i) override { return &mIndTevStage[i]; }
  u32 getTexNoOffset() const override { return mTexNoOffset; }
  void setTexNoOffset(u32 offset) override { mTexNoOffset = offset; }
  void loadTexture() override;
  void diffTexNo() override;
  void patchTexNo() override;

  u32 mTexNoOffset = 0;
  u16 mTexNo[N];
  J3DTevOrder mTevOrder[S];
  J3DTevStage mTevStage[S];
  J3DIndTevStage mIndTevStage[S];

 protected:
  J3DTevBlockStore();
  u32 texNoCapacity() const override { return N; }
  void copyStage(u32 i, const J3DTevStage& stage);
  void loadTexNos();
  // Stage and (with `indirect`) indirect-stage commands of the first `count` stages.
  void loadStages(u32 count, bool indirect);
};

class J3DTevBlock1 : public J3DTevBlockStore<1, 1> {
 public:
  void reset(J3DTevBlock* other) override;
  void load() override;
  void diffTexCoordScale() override;
  void diffTevStage() override;
  void diffTevStageIndirect() override;
  void patchTexNoAndTexCoordScale() override;
  u32 getType() override { return J3DBlockTag('T', 'V', 'B', '1'); }
  u32 countDLSize() override { return 105; }
  u8 getTevStageNum() const override { return 1; }

 private:
  void loadOrders();
};

// The kinds with TEV and konst colours, konst selects and swap tables.
template <u32 N, u32 S>
class J3DTevBlockColored : public J3DTevBlockStore<N, S> {
 public:
  void reset(J3DTevBlock* other) override;
  void load() override;
  void diffTevReg() override;
  void diffTexCoordScale() override;
  void diffTevStage() override;
  void diffTevStageIndirect() override;
  void patchTevReg() override;
  void patchTexNoAndTexCoordScale() override;
  void setTevColor(u32 i, J3DGXColorS10 color) override { mTevColor[i] = color; }
  void setTevColor(u32 i, const J3DGXColorS10* color) override { mTevColor[i] = *color; }
  J3DGXColorS10* getTevColor(u32 i) override { return &mTevColor[i]; }
  void setTevKColor(u32 i, J3DGXColor color) override { mTevKColor[i] = color; }
  void setTevKColor(u32 i, const J3DGXColor* color) override { mTevKColor[i] = *color; }
  J3DGXColor* getTevKColor(u32 i) override { return &mTevKColor[i]; }
  void setTevKColorSel(u32 i, u8 sel) override { mTevKColorSel[i] = sel; }
  void setTevKColorSel(u32 i, const u8* sel) override { mTevKColorSel[i] = *sel; }
  u8 getTevKColorSel(u32 i) const override { return mTevKColorSel[i]; }
  void setTevKAlphaSel(u32 i, u8 sel) override { mTevKAlphaSel[i] = sel; }
  void setTevKAlphaSel(u32 i, const u8* sel) override { mTevKAlphaSel[i] = *sel; }
  u8 getTevKAlphaSel(u32 i) const override { return mTevKAlphaSel[i]; }
  void setTevStageNum(u8 num) override { mTevStageNum = num; }
  void setTevStageNum(const u8* num) override { mTevStageNum = *num; }
  u8 getTevStageNum() const override { return mTevStageNum; }
  void setTevSwapModeTable(u32 i, J3DTevSwapModeTable table) override { mTevSwapModeTable[i] = table; }
  void setTevSwapModeTable(u32 i, const J3DTevSwapModeTable* table) override { mTevSwapModeTable[i] = *table; }
  J3DTevSwapModeTable* getTevSwapModeTable(u32 i) override { return &mTevSwapModeTable[i]; }
  u32 getTevRegOffset() const override { return mTevRegOffset; }
  void setTevRegOffset(u32 offset) override { mTevRegOffset = offset; }

  J3DGXColorS10 mTevColor[4];
  u8 mTevStageNum = 1;
  J3DGXColor mTevKColor[4];
  u8 mTevKColorSel[S];
  u8 mTevKAlphaSel[S];
  J3DTevSwapModeTable mTevSwapModeTable[4];
  u32 mTevRegOffset = 0;

 protected:
  J3DTevBlockColored();
  // Stages the kind's orders and stages cover: the stage count within the capacity.
  u32 usedStageNum() const { return mTevStageNum < S ? mTevStageNum : S; }
  void loadOrders();
  void loadCoordScales();
  void loadTevRegs();
  void loadKonstAndSwap();
  // First stage whose konst selects go into konst/swap register `n`.
  virtual u32 konstStage(u32 n) const = 0;
};

class J3DTevBlock2 : public J3DTevBlockColored<2, 2> {
 public:
  u32 getType() override { return J3DBlockTag('T', 'V', 'B', '2'); }
  u32 countDLSize() override { return 335; }

 protected:
  u32 konstStage(u32) const override { return 0; }
};

class J3DTevBlock4 : public J3DTevBlockColored<4, 4> {
 public:
  u32 getType() override { return J3DBlockTag('T', 'V', 'B', '4'); }
  u32 countDLSize() override { return 580; }

 protected:
  u32 konstStage(u32 n) const override { return (n & 1) == 0 ? 0 : 2; }
};

class J3DTevBlock16 : public J3DTevBlockColored<8, 16> {
 public:
  void ptrToIndex() override;
  u32 getType() override { return J3DBlockTag('T', 'V', '1', '6'); }
  u32 countDLSize() override { return 1000; }

 protected:
  u32 konstStage(u32 n) const override { return 2 * n; }
};

// The TEV state of a display list taken from a file: values are patched, orders never written.
class J3DTevBlockPatched : public J3DTevBlockStore<8, 8> {
 public:
  J3DTevBlockPatched();
  void reset(J3DTevBlock* other) override;
  void diffTevReg() override;
  void diffTexCoordScale() override;
  void diffTevStage() override;
  void diffTevStageIndirect() override;
  void patchTevReg() override;
  void patchTexNoAndTexCoordScale() override;
  void ptrToIndex() override;
  u32 getType() override { return J3DBlockTag('T', 'V', 'P', 'T'); }
  u32 countDLSize() override { return 560; }
  void setTevColor(u32 i, J3DGXColorS10 color) override { mTevColor[i] = color; }
  void setTevColor(u32 i, const J3DGXColorS10* color) override { mTevColor[i] = *color; }
  J3DGXColorS10* getTevColor(u32 i) override { return &mTevColor[i]; }
  void setTevKColor(u32 i, J3DGXColor color) override { mTevKColor[i] = color; }
  void setTevKColor(u32 i, const J3DGXColor* color) override { mTevKColor[i] = *color; }
  J3DGXColor* getTevKColor(u32 i) override { return &mTevKColor[i]; }
  void setTevKColorSel(u32 i, u8 sel) override { mTevKColorSel[i] = sel; }
  void setTevKColorSel(u32 i, const u8* sel) override { mTevKColorSel[i] = *sel; }
  u8 getTevKColorSel(u32 i) const override { return mTevKColorSel[i]; }
  void setTevStageNum(u8 num) override { mTevStageNum = num; }
  void setTevStageNum(const u8* num) override { mTevStageNum = *num; }
  u8 getTevStageNum() const override { return mTevStageNum; }
  u32 getTevRegOffset() const override { return mTevRegOffset; }
  void setTevRegOffset(u32 offset) override { mTevRegOffset = offset; }

  J3DGXColorS10 mTevColor[4];
  J3DGXColor mTevKColor[4];
  u8 mTevKColorSel[8];
  u8 mTevStageNum = 1;
  u32 mTevRegOffset = 0;

 private:
  u32 usedStageNum() const { return mTevStageNum < 8 ? mTevStageNum : 8; }
};

// ---------------------------------------------------------------------------------------------------
// Indirect blocks.

class J3DIndBlock {
 public:
  virtual void reset(J3DIndBlock*) {}
  virtual void diff(u32) {}
  virtual void load() {}
  virtual u32 countDLSize() { return 0; }
  virtual u32 getType() = 0;
  virtual void setIndTexStageNum(u8) {}
  virtual u8 getIndTexStageNum() const { return 0; }
  virtual void setIndTexOrder(u32, const J3DIndTexOrder*) {}
  virtual void setIndTexOrder(u32, J3DIndTexOrder) {}
  virtual J3DIndTexOrder* getIndTexOrder(u32) { return nullptr; }
  virtual void setIndTexMtx(u32, J3DIndTexMtx) {}
  virtual void setIndTexMtx(u32, const J3DIndTexMtx*) {}
  virtual J3DIndTexMtx* getIndTexMtx(u32) { return nullptr; }
  virtual void setIndTexCoordScale(u32, J3DIndTexCoordScale) {}
  virtual void setIndTexCoordScale(u32, const J3DIndTexCoordScale*) {}
  virtual J3DIndTexCoordScale* getIndTexCoordScale(u32) { return nullptr; }
  virtual ~J3DIndBlock() = default;
};

class J3DIndBlockNull : public J3DIndBlock {
 public:
  u32 getType() override { return J3DBlockTag('I', 'B', 'L', 'N'); }
};

class J3DIndBlockFull : public J3DIndBlock {
 public:
  void reset(J3DIndBlock* other) override;
  void diff(u32 flags) override;
  void load() override;
  u32 countDLSize() override { return 140; }
  u32 getType() override { return J3DBlockTag('I', 'B', 'L', 'F'); }
  void setIndTexStageNum(u8 num) override { mIndTexStageNum = num; }
  u8 getIndTexStageNum() const override { return mIndTexStageNum; }
  void setIndTexOrder(u32 i, const J3DIndTexOrder* order) override { mIndTexOrder[i] = *order; }
  void setIndTexOrder(u32 i, J3DIndTexOrder order) override { mIndTexOrder[i] = order; }
  J3DIndTexOrder* getIndTexOrder(u32 i) override { return &mIndTexOrder[i]; }
  void setIndTexMtx(u32 i, J3DIndTexMtx mtx) override { mIndTexMtx[i] = mtx; }
  void setIndTexMtx(u32 i, const J3DIndTexMtx* mtx) override { mIndTexMtx[i] = *mtx; }
  J3DIndTexMtx* getIndTexMtx(u32 i) override { return &mIndTexMtx[i]; }
  void setIndTexCoordScale(u32 i, J3DIndTexCoordScale scale) override { mIndTexCoordScale[i] = scale; }
  void setIndTexCoordScale(u32 i, const J3DIndTexCoordScale* scale) override { mIndTexCoordScale[i] = *scale; }
  J3DIndTexCoordScale* getIndTexCoordScale(u32 i) override { return &mIndTexCoordScale[i]; }

  u8 mIndTexStageNum = 0;
  J3DIndTexOrder mIndTexOrder[4];
  J3DIndTexMtx mIndTexMtx[3];
  J3DIndTexCoordScale mIndTexCoordScale[4];
};

// ---------------------------------------------------------------------------------------------------
// Pixel-engine blocks.

class J3DPEBlock {
 public:
  virtual void reset(J3DPEBlock*) {}
  virtual void load() {}
  virtual void patch() {}
  virtual void diff(u32) {}
  virtual void diffFog() {}
  virtual void diffBlend() {}
  virtual u32 countDLSize() { return 0; }
  virtual u32 getType() = 0;
  virtual void setFog(J3DFog*) {}
  virtual void setFog(J3DFog) {}
  virtual J3DFog* getFog() { return nullptr; }
  virtual void setAlphaComp(const J3DAlphaComp&) {}
  virtual void setAlphaComp(const J3DAlphaComp*) {}
  virtual J3DAlphaComp* getAlphaComp() { return nullptr; }
  virtual void setBlend(const J3DBlend&) {}
  virtual void setBlend(const J3DBlend*) {}
  virtual J3DBlend* getBlend() { return nullptr; }
  virtual void setZMode(J3DZMode) {}
  virtual void setZMode(const J3DZMode*) {}
  virtual J3DZMode* getZMode() { return nullptr; }
  virtual void setZCompLoc(u8) {}
  virtual void setZCompLoc(const u8*) {}
  virtual u8 getZCompLoc() const { return 0; }
  virtual void setDither(u8) {}
  virtual void setDither(const u8*) {}
  virtual u8 getDither() const { return 0; }
  virtual void setPolygonOffset(const PolygonOffset&) {}
  virtual PolygonOffset* getPolygonOffset() { return nullptr; }
  virtual u32 getFogOffset() const { return 0; }
  virtual void setFogOffset(u32) {}
  virtual ~J3DPEBlock() = default;
};

class J3DPEBlockNull : public J3DPEBlock {
 public:
  u32 getType() override { return J3DBlockTag('P', 'E', 'N', 'L'); }
};

class J3DPEBlockOpa : public J3DPEBlock {
 public:
  void load() override;
  u32 countDLSize() override { return 30; }
  u32 getType() override { return J3DBlockTag('P', 'E', 'O', 'P'); }
};

class J3DPEBlockTexEdge : public J3DPEBlock {
 public:
  void load() override;
  u32 countDLSize() override { return 30; }
  u32 getType() override { return J3DBlockTag('P', 'E', 'E', 'D'); }
};

class J3DPEBlockXlu : public J3DPEBlock {
 public:
  void load() override;
  u32 countDLSize() override { return 30; }
  u32 getType() override { return J3DBlockTag('P', 'E', 'X', 'L'); }
};

class J3DPEBlockFogOff : public J3DPEBlock {
 public:
  void reset(J3DPEBlock* other) override;
  void load() override;
  void diff(u32 flags) override;
  void diffBlend() override;
  u32 countDLSize() override { return 30; }
  u32 getType() override { return J3DBlockTag('P', 'E', 'F', 'G'); }
  void setAlphaComp(const J3DAlphaComp& comp) override { mAlphaComp = comp; }
  void setAlphaComp(const J3DAlphaComp* comp) override { mAlphaComp = *comp; }
  J3DAlphaComp* getAlphaComp() override { return &mAlphaComp; }
  void setBlend(const J3DBlend& blend) override { mBlend = blend; }
  void setBlend(const J3DBlend* blend) override { mBlend = *blend; }
  J3DBlend* getBlend() override { return &mBlend; }
  void setZMode(J3DZMode mode) override { mZMode = mode; }
  void setZMode(const J3DZMode* mode) override { mZMode = *mode; }
  J3DZMode* getZMode() override { return &mZMode; }
  void setZCompLoc(u8 loc) override { mZCompLoc = loc; }
  void setZCompLoc(const u8* loc) override { mZCompLoc = *loc; }
  u8 getZCompLoc() const override { return mZCompLoc; }
  void setDither(u8 dither) override { mDither = dither; }
  void setDither(const u8* dither) override { mDither = *dither; }
  u8 getDither() const override { return mDither; }

  J3DAlphaComp mAlphaComp;
  J3DBlend mBlend;
  J3DZMode mZMode;
  u8 mZCompLoc = 0xFF;
  u8 mDither = 1;
};

class J3DPEBlockFull : public J3DPEBlock {
 public:
  void reset(J3DPEBlock* other) override;
  void load() override;
  void patch() override;
  void diff(u32 flags) override;
  void diffFog() override;
  void diffBlend() override;
  u32 countDLSize() override { return 85; }
  u32 getType() override { return J3DBlockTag('P', 'E', 'F', 'L'); }
  void setFog(J3DFog* fog) override { mFog = *fog; }
  void setFog(J3DFog fog) override { mFog = fog; }
  J3DFog* getFog() override { return &mFog; }
  void setAlphaComp(const J3DAlphaComp& comp) override { mAlphaComp = comp; }
  void setAlphaComp(const J3DAlphaComp* comp) override { mAlphaComp = *comp; }
  J3DAlphaComp* getAlphaComp() override { return &mAlphaComp; }
  void setBlend(const J3DBlend& blend) override { mBlend = blend; }
  void setBlend(const J3DBlend* blend) override { mBlend = *blend; }
  J3DBlend* getBlend() override { return &mBlend; }
  void setZMode(J3DZMode mode) override { mZMode = mode; }
  void setZMode(const J3DZMode* mode) override { mZMode = *mode; }
  J3DZMode* getZMode() override { return &mZMode; }
  void setZCompLoc(u8 loc) override { mZCompLoc = loc; }
  void setZCompLoc(const u8* loc) override { mZCompLoc = *loc; }
  u8 getZCompLoc() const override { return mZCompLoc; }
  void setDither(u8 dither) override { mDither = dither; }
  void setDither(const u8* dither) override { mDither = *dither; }
  u8 getDither() const override { return mDither; }
  void setPolygonOffset(const PolygonOffset& offset) override { mPolygonOffset = offset; }
  PolygonOffset* getPolygonOffset() override { return &mPolygonOffset; }
  u32 getFogOffset() const override { return mFogOffset; }
  void setFogOffset(u32 offset) override { mFogOffset = offset; }

  J3DFog mFog;
  J3DAlphaComp mAlphaComp;
  J3DBlend mBlend;
  J3DZMode mZMode;
  u8 mZCompLoc = 0xFF;
  u8 mDither = 1;
  PolygonOffset mPolygonOffset{};
  u32 mFogOffset = 0;
};
