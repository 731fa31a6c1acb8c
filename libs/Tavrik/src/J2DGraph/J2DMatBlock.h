#pragma once
// The state blocks of a 2D material: lighting channels, texture coordinate generation, the TEV block family
// (stages, registers, textures and font, in five capacities), indirect texturing and the pixel block.
#include "J2DGraph/J2DTevs.h"
#include "narwick/types.h"

class JUTFont;
class JUTPalette;
class JUTTexture;
struct ResFONT;
struct ResTIMG;
struct ResTLUT;

class J2DColorBlock {
 public:
  J2DColorBlock() { initialize(); }
  virtual ~J2DColorBlock() = default;

  void initialize();
  void setGX() const;
  void setMatColor(u32 i, GXColor color) { mMatColor[i] = color; }
  GXColor* getMatColor(u32 i) { return &mMatColor[i]; }
  void setColorChanNum(u8 num) { mColorChanNum = num; }
  u8 getColorChanNum() const { return mColorChanNum; }
  void setColorChan(u32 i, const J2DColorChan& chan) { mColorChan[i] = chan; }
  J2DColorChan* getColorChan(u32 i) { return &mColorChan[i]; }
  void setCullMode(u8 mode) { mCullMode = mode; }
  u8 getCullMode() const { return mCullMode; }

  GXColor mMatColor[2];
  u8 mColorChanNum;
  J2DColorChan mColorChan[4];
  u8 mCullMode;
};

class J2DTexGenBlock {
 public:
  J2DTexGenBlock() { initialize(); }
  virtual ~J2DTexGenBlock();
  J2DTexGenBlock(const J2DTexGenBlock&) = delete;
  J2DTexGenBlock& operator=(const J2DTexGenBlock&) = delete;

  void initialize();
  void setGX() const;
  void setTexGenNum(u32 num) { mTexGenNum = num; }
  u32 getTexGenNum() const { return mTexGenNum; }
  void setTexCoord(u32 i, const J2DTexCoord& coord) { mTexCoord[i] = coord; }
  J2DTexCoord* getTexCoord(u32 i) { return &mTexCoord[i]; }
  // Copies the record into the slot's matrix (made when missing) and recomputes it.
  void setTexMtx(u32 i, const J2DTexMtx& mtx);
  // The slot's record into `out`, when the slot holds a matrix.
  void getTexMtx(u32 i, J2DTexMtx& out) const;
  J2DTexMtx* getTexMtx(u32 i) const { return mTexMtx[i]; }

  u32 mTexGenNum;
  J2DTexCoord mTexCoord[8];
  J2DTexMtx* mTexMtx[8];
};

class J2DTevBlock {
 public:
  virtual void initialize() {}
  virtual void setGX() {}
  virtual void loadTexture(GXTexMapID, u32) {}
  virtual u32 getType() = 0;
  virtual u8 getMaxStage() = 0;
  virtual void setTexNo(u32, u16) {}
  virtual u16 getTexNo(u32) const { return 0xFFFF; }
  virtual void setFontNo(u16) {}
  virtual u16 getFontNo() const { return 0xFFFF; }
  virtual void setTevOrder(u32, const J2DTevOrder&) {}
  virtual J2DTevOrder* getTevOrder(u32) { return nullptr; }
  virtual void setTevColor(u32, const J2DGXColorS10&) {}
  virtual J2DGXColorS10* getTevColor(u32) { return nullptr; }
  virtual void setTevKColor(u32, GXColor) {}
  virtual GXColor* getTevKColor(u32) { return nullptr; }
  virtual void setTevKColorSel(u32, u8) {}
  virtual u8 getTevKColorSel(u32) { return 0; }
  virtual void setTevKAlphaSel(u32, u8) {}
  virtual u8 getTevKAlphaSel(u32) { return 0; }
  virtual void setTevStageNum(u8) {}
  virtual u8 getTevStageNum() const { return 1; }
  virtual void setTevStage(u32, const J2DTevStage&) {}
  virtual J2DTevStage* getTevStage(u32) { return nullptr; }
  virtual void setTevSwapModeInfo(u32, const J2DTevSwapModeInfo&) {}
  virtual void setTevSwapModeTable(u32, u8) {}
  virtual u8 getTevSwapModeTable(u32) { return 0; }
  virtual void setIndTevStage(u32, const J2DIndTevStage&) {}
  virtual J2DIndTevStage* getIndTevStage(u32) { return nullptr; }
  virtual bool insertTexture(u32, JUTTexture*) { return false; }
  virtual bool insertTexture(u32, const ResTIMG*, JUTPalette*) { return false; }
  virtual bool insertTexture(u32 slot, const ResTIMG* image) { return insertTexture(slot, image, nullptr); }
  virtual bool setTexture(u32, JUTTexture*) { return false; }
  virtual bool setTexture(u32, const ResTIMG*) { return false; }
  virtual bool removeTexture(u32) { return false; }
  virtual bool setFont(JUTFont*) { return false; }
  virtual bool setFont(const ResFONT*) { return false; }
  virtual bool setPalette(u32, const ResTLUT*) { return false; }
  virtual bool prepareTexture(u8) { return false; }
  virtual JUTTexture* getTexture(u32) const { return nullptr; }
  virtual JUTPalette* getPalette(u32) const { return nullptr; }
  virtual JUTFont* getFont() const { return nullptr; }
  virtual void shiftDeleteFlag(u8, bool) {}
  virtual void setUndeleteFlag(u8) {}
  virtual void setFontUndeleteFlag() {}
  virtual ~J2DTevBlock() = default;
  // Whether the block deletes the texture object of `slot`.
  virtual bool isTextureOwned(u32) const { return false; }

 protected:
  J2DTevBlock() = default;
};

// The shared body of the five TEV blocks: S stages, T texture slots.
template <u32 S, u32 T>
class J2DTevBlockBase : public J2DTevBlock {
 public:
  ~J2DTevBlockBase() override;
  J2DTevBlockBase(const J2DTevBlockBase&) = delete;
  J2DTevBlockBase& operator=(const J2DTevBlockBase&) = delete;

  void initialize() override;
  void setGX() override;
  void loadTexture(GXTexMapID map, u32 slot) override;
  u8 getMaxStage() override { return S; }
  void setTexNo(u32 slot, u16 no) override { mTexNo[slot] = no; }
  u16 getTexNo(u32 slot) const override { return mTexNo[slot]; }
  void setFontNo(u16 no) override { mFontNo = no; }
  u16 getFontNo() const override { return mFontNo; }
  void setTevOrder(u32 i, const J2DTevOrder& order) override { mTevOrder[i] = order; }
  J2DTevOrder* getTevOrder(u32 i) override { return &mTevOrder[i]; }
  void setTevColor(u32 i, const J2DGXColorS10& color) override { mTevColor[i] = color; }
  J2DGXColorS10* getTevColor(u32 i) override { return &mTevColor[i]; }
  void setTevKColor(u32 i, GXColor color) override { mTevKColor[i] = color; }
  GXColor* getTevKColor(u32 i) override { return &mTevKColor[i]; }
  void setTevKColorSel(u32 i, u8 sel) override { mTevKColorSel[i] = sel; }
  u8 getTevKColorSel(u32 i) override { return mTevKColorSel[i]; }
  void setTevKAlphaSel(u32 i, u8 sel) override { mTevKAlphaSel[i] = sel; }
  u8 getTevKAlphaSel(u32 i) override { return mTevKAlphaSel[i]; }
  void setTevStageNum(u8 num) override {
    if constexpr (S > 1) {
      mTevStageNum = num;
    }
  }
  u8 getTevStageNum() const override { return S > 1 ? mTevStageNum : 1; }
  void setTevStage(u32 i, const J2DTevStage& stage) override {
    mTevStage[i].mColorWord = stage.mColorWord;
    mTevStage[i].mAlphaWord = stage.mAlphaWord;
  }
  J2DTevStage* getTevStage(u32 i) override { return &mTevStage[i]; }
  void setTevSwapModeInfo(u32 i, const J2DTevSwapModeInfo& info) override { mTevStage[i].setTevSwapModeInfo(info); }
  void setTevSwapModeTable(u32 i, u8 table) override { mTevSwapModeTable[i] = table; }
  u8 getTevSwapModeTable(u32 i) override { return mTevSwapModeTable[i]; }
  void setIndTevStage(u32 i, const J2DIndTevStage& stage) override { mIndTevStage[i] = stage; }
  J2DIndTevStage* getIndTevStage(u32 i) override { return &mIndTevStage[i]; }
  bool insertTexture(u32 slot, JUTTexture* texture) override;
  bool insertTexture(u32 slot, const ResTIMG* image, JUTPalette* palette) override;
  using J2DTevBlock::insertTexture;
  bool setTexture(u32 slot, JUTTexture* texture) override;
  bool setTexture(u32 slot, const ResTIMG* image) override;
  bool removeTexture(u32 slot) override;
  bool setFont(JUTFont* font) override;
  bool setFont(const ResFONT* resource) override;
  bool setPalette(u32 slot, const ResTLUT* resource) override;
  bool prepareTexture(u8 count) override;
  JUTTexture* getTexture(u32 slot) const override { return slot < T ? mTexture[slot] : nullptr; }
  JUTPalette* getPalette(u32 slot) const override { return slot < T ? mPalette[slot] : nullptr; }
  JUTFont* getFont() const override { return mFont; }
  void shiftDeleteFlag(u8 slot, bool up) override;
  void setUndeleteFlag(u8 mask) override { mTextureOwned &= mask; }
  void setFontUndeleteFlag() override { mFontOwned = 0; }
  bool isTextureOwned(u32 slot) const override { return slot < T && (mTextureOwned >> slot & 1u) != 0; }

  u16 mTexNo[T];
  u16 mFontNo;
  J2DTevOrder mTevOrder[S];
  J2DGXColorS10 mTevColor[4];
  u8 mTevStageNum;
  J2DTevStage mTevStage[S];
  GXColor mTevKColor[4];
  u8 mTevKColorSel[S];
  u8 mTevKAlphaSel[S];
  u8 mTevSwapModeTable[4];
  J2DIndTevStage mIndTevStage[S];
  JUTTexture* mTexture[T];
  JUTPalette* mPalette[T];
  JUTFont* mFont;
  u8 mTextureOwned;  // bit i: the block deletes the texture object of slot i
  u8 mFontOwned;

 protected:
  J2DTevBlockBase();

 private:
  bool isUsed(u32 slot) const;
  u32 usedCount() const;
  // The lowest palette slot among `candidates` not taken by an indexed image in slots below `below` other
  // than `skip`; 0 when all are taken.
  u8 freeTlut(u32 candidates, u32 below, u32 skip) const;
};

class J2DTevBlock1 : public J2DTevBlockBase<1, 1> {
 public:
  J2DTevBlock1() = default;
  u32 getType() override { return 0x54564231; }
};

class J2DTevBlock2 : public J2DTevBlockBase<2, 2> {
 public:
  J2DTevBlock2() = default;
  u32 getType() override { return 0x54564232; }
};

class J2DTevBlock4 : public J2DTevBlockBase<4, 4> {
 public:
  J2DTevBlock4() = default;
  u32 getType() override { return 0x54564234; }
};

class J2DTevBlock8 : public J2DTevBlockBase<8, 8> {
 public:
  J2DTevBlock8() = default;
  u32 getType() override { return 0x54564238; }
};

class J2DTevBlock16 : public J2DTevBlockBase<16, 8> {
 public:
  J2DTevBlock16() = default;
  u32 getType() override { return 0x54563136; }
};

extern template class J2DTevBlockBase<1, 1>;
extern template class J2DTevBlockBase<2, 2>;
extern template class J2DTevBlockBase<4, 4>;
extern template class J2DTevBlockBase<8, 8>;
extern template class J2DTevBlockBase<16, 8>;

class J2DIndBlock {
 public:
  virtual void initialize() {}
  virtual void setGX() {}
  virtual u32 getType() = 0;
  virtual void setIndTexStageNum(u8) {}
  virtual u8 getIndTexStageNum() const { return 0; }
  virtual void setIndTexOrder(u32, const J2DIndTexOrder&) {}
  virtual J2DIndTexOrder* getIndTexOrder(u32) { return nullptr; }
  virtual void setIndTexMtx(u32, const J2DIndTexMtx&) {}
  virtual J2DIndTexMtx* getIndTexMtx(u32) { return nullptr; }
  virtual void setIndTexCoordScale(u32, const J2DIndTexCoordScale&) {}
  virtual J2DIndTexCoordScale* getIndTexCoordScale(u32) { return nullptr; }
  virtual ~J2DIndBlock() = default;

 protected:
  J2DIndBlock() = default;
};

class J2DIndBlockNull : public J2DIndBlock {
 public:
  void setGX() override {}
  u32 getType() override { return 0x49424C4E; }
};

class J2DIndBlockFull : public J2DIndBlock {
 public:
  J2DIndBlockFull() { initialize(); }
  void initialize() override;
  void setGX() override;
  u32 getType() override { return 0x49424C46; }
  void setIndTexStageNum(u8 num) override { mIndTexStageNum = num; }
  u8 getIndTexStageNum() const override { return mIndTexStageNum; }
  void setIndTexOrder(u32 i, const J2DIndTexOrder& order) override { mIndTexOrder[i] = order; }
  J2DIndTexOrder* getIndTexOrder(u32 i) override { return &mIndTexOrder[i]; }
  void setIndTexMtx(u32 i, const J2DIndTexMtx& mtx) override { mIndTexMtx[i] = mtx; }
  J2DIndTexMtx* getIndTexMtx(u32 i) override { return &mIndTexMtx[i]; }
  void setIndTexCoordScale(u32 i, const J2DIndTexCoordScale& scale) override { mIndTexCoordScale[i] = scale; }
  J2DIndTexCoordScale* getIndTexCoordScale(u32 i) override { return &mIndTexCoordScale[i]; }

  u8 mIndTexStageNum;
  J2DIndTexOrder mIndTexOrder[4];
  J2DIndTexMtx mIndTexMtx[3];
  J2DIndTexCoordScale mIndTexCoordScale[4];
};

class J2DPEBlock {
 public:
  J2DPEBlock() { initialize(); }
  void initialize();
  void setGX() const;
  void setAlphaComp(const J2DAlphaComp& comp) { mAlphaComp = comp; }
  J2DAlphaComp* getAlphaComp() { return &mAlphaComp; }
  void setBlend(const J2DBlend& blend) { mBlend = blend; }
  J2DBlend* getBlend() { return &mBlend; }
  void setDither(u8 dither) { mDither = dither; }
  u8 getDither() const { return mDither; }

  J2DAlphaComp mAlphaComp;
  J2DBlend mBlend;
  u8 mDither;
};
