#pragma once
// The value records of 2D materials: as stored in a layout's material block (the *Info records) and in the
// packed forms the material blocks keep and load into GX.
#include "narwick/gx.h"
#include "narwick/types.h"

struct J2DTevOrderInfo {
  u8 mTexCoord;
  u8 mTexMap;
  u8 mColor;
  u8 mPad;
};

class J2DTevOrder {
 public:
  J2DTevOrder() : mInfo{0xFF, 0xFF, 0xFF, 0} {}
  explicit J2DTevOrder(const J2DTevOrderInfo& info) : mInfo(info) {}
  u8 getTexCoord() const { return mInfo.mTexCoord; }
  u8 getTexMap() const { return mInfo.mTexMap; }
  u8 getColor() const { return mInfo.mColor; }

  J2DTevOrderInfo mInfo;
};

// A TEV colour register value: four signed 10-bit channels.
struct J2DGXColorS10 {
  s16 r;
  s16 g;
  s16 b;
  s16 a;
};

struct J2DTevStageInfo {
  u8 mUnused;
  u8 mColorA, mColorB, mColorC, mColorD;
  u8 mCOp, mCBias, mCScale, mCClamp, mCReg;
  u8 mAlphaA, mAlphaB, mAlphaC, mAlphaD;
  u8 mAOp, mABias, mAScale, mAClamp, mAReg;
  u8 mUnused2;
};

struct J2DTevSwapModeInfo {
  u8 mRasSel;
  u8 mTexSel;
  u8 mPad[2];
};

struct J2DTevSwapModeTableInfo {
  u8 mR, mG, mB, mA;
};

// One TEV stage as two 24-bit environment words beside their register ids.
class J2DTevStage {
 public:
  J2DTevStage();
  explicit J2DTevStage(const J2DTevStageInfo& info);

  void setTevStageInfo(const J2DTevStageInfo& info);
  void setStageNo(u32 stage);
  void setTexSel(u8 sel) { mAlphaWord = (mAlphaWord & ~0xCu) | (static_cast<u32>(sel & 3) << 2); }
  void setRasSel(u8 sel) { mAlphaWord = (mAlphaWord & ~0x3u) | (sel & 3u); }
  void setTevSwapModeInfo(const J2DTevSwapModeInfo& info) {
    setTexSel(info.mTexSel);
    setRasSel(info.mRasSel);
  }

  u8 getColorA() const { return (mColorWord >> 12) & 0xF; }
  u8 getColorB() const { return (mColorWord >> 8) & 0xF; }
  u8 getColorC() const { return (mColorWord >> 4) & 0xF; }
  u8 getColorD() const { return mColorWord & 0xF; }
  u8 getAlphaA() const { return (mAlphaWord >> 13) & 7; }
  u8 getAlphaB() const { return (mAlphaWord >> 10) & 7; }
  u8 getAlphaC() const { return (mAlphaWord >> 7) & 7; }
  u8 getAlphaD() const { return (mAlphaWord >> 4) & 7; }
  u8 getTexSel() const { return (mAlphaWord >> 2) & 3; }
  u8 getRasSel() const { return mAlphaWord & 3; }
  // The operation as GX names it: comparisons (bias field 3) count from 8.
  static u8 opOf(u32 word);
  u8 getCOp() const { return opOf(mColorWord); }
  u8 getAOp() const { return opOf(mAlphaWord); }
  static u8 biasOf(u32 word) { return (word >> 16) & 3; }
  static u8 clampOf(u32 word) { return (word >> 19) & 1; }
  static u8 scaleOf(u32 word) { return (word >> 20) & 3; }
  static u8 regOf(u32 word) { return (word >> 22) & 3; }

  u8 mColorRegId;
  u32 mColorWord;  // 24 bits
  u8 mAlphaRegId;
  u32 mAlphaWord;  // 24 bits
};

struct J2DIndTevStageInfo {
  u8 mIndStage;
  u8 mIndFormat;
  u8 mBiasSel;
  u8 mMtxSel;
  u8 mWrapS;
  u8 mWrapT;
  u8 mPrev;
  u8 mLod;
  u8 mAlphaSel;
  u8 mPad[3];
};

// An indirect TEV stage packed into one word.
class J2DIndTevStage {
 public:
  J2DIndTevStage() : mFlags(0) {}
  explicit J2DIndTevStage(const J2DIndTevStageInfo& info);
  void load(u8 stage) const;

  u8 getIndStage() const { return mFlags & 3; }
  u8 getIndFormat() const { return (mFlags >> 2) & 3; }
  u8 getBiasSel() const { return (mFlags >> 4) & 7; }
  u8 getWrapS() const { return (mFlags >> 8) & 7; }
  u8 getWrapT() const { return (mFlags >> 11) & 7; }
  u8 getMtxSel() const { return (mFlags >> 16) & 0xF; }
  u8 getPrev() const { return (mFlags >> 20) & 1; }
  u8 getLod() const { return (mFlags >> 21) & 1; }
  u8 getAlphaSel() const { return (mFlags >> 22) & 3; }

  u32 mFlags;
};

struct J2DIndTexOrderInfo {
  u8 mTexCoord;
  u8 mTexMap;
};

class J2DIndTexOrder {
 public:
  J2DIndTexOrder() : mInfo{0xFF, 0xFF} {}
  explicit J2DIndTexOrder(const J2DIndTexOrderInfo& info) : mInfo(info) {}
  void load(u8 stage) const;
  J2DIndTexOrderInfo mInfo;
};

struct J2DIndTexMtxInfo {
  f32 mMtx[2][3];
  s8 mScaleExp;
};

class J2DIndTexMtx {
 public:
  J2DIndTexMtx();
  explicit J2DIndTexMtx(const J2DIndTexMtxInfo& info) : mInfo(info) {}
  void load(u8 slot) const;
  J2DIndTexMtxInfo mInfo;
};

struct J2DIndTexCoordScaleInfo {
  u8 mScaleS;
  u8 mScaleT;
};

class J2DIndTexCoordScale {
 public:
  J2DIndTexCoordScale() : mInfo{0, 0} {}
  explicit J2DIndTexCoordScale(const J2DIndTexCoordScaleInfo& info) : mInfo(info) {}
  void load(u8 stage) const;
  J2DIndTexCoordScaleInfo mInfo;
};

struct J2DTexCoordInfo {
  u8 mTexGenType;
  u8 mTexGenSrc;
  u8 mTexGenMtx;
  u8 mPad;
};

class J2DTexCoord {
 public:
  J2DTexCoord();
  explicit J2DTexCoord(const J2DTexCoordInfo& info) : mInfo(info) {}
  void setTexGenMtx(u8 mtx) { mInfo.mTexGenMtx = mtx; }
  J2DTexCoordInfo mInfo;
};

// A texture matrix record: the matrix type (0 a 3 x 4, 1 a 2 x 4 matrix), the calculation mode, the centre,
// scale, rotation in degrees and translation.
struct J2DTexMtxInfo {
  u8 mTexMtxType;
  u8 mTexMtxMode;
  f32 mCenter[3];
  f32 mScaleS, mScaleT;
  f32 mRotation;
  f32 mTransS, mTransT;
};

class J2DTexMtx {
 public:
  J2DTexMtx();
  explicit J2DTexMtx(const J2DTexMtxInfo& info) : mInfo(info) { calc(); }
  void setTexMtxInfo(const J2DTexMtxInfo& info) { mInfo = info; }
  const J2DTexMtxInfo& getTexMtxInfo() const { return mInfo; }
  void calc();
  void load(u32 slot) const;
  // Mode 0: scale and rotation about the centre, then the translation.
  static void getTextureMtx(const J2DTexMtxInfo& info, f32 out[3][4]);
  // Mode 1: the modelling tool's texture placement about (0.5, 0.5).
  static void getTextureMtxMaya(const J2DTexMtxInfo& info, f32 out[3][4]);

  J2DTexMtxInfo mInfo;
  f32 mMtx[3][4];
};

struct J2DColorChanInfo {
  u8 mUnused;
  u8 mColorChan;
  u8 mPad[2];
};

class J2DColorChan {
 public:
  J2DColorChan() : mColorChan(3) {}
  explicit J2DColorChan(const J2DColorChanInfo& info) : mColorChan(info.mColorChan) {}
  u8 getMatSrc() const { return mColorChan & 1; }
  u16 mColorChan;
};

struct J2DAlphaCompInfo {
  u8 mComp0;
  u8 mRef0;
  u8 mOp;
  u8 mComp1;
  u8 mRef1;
  u8 mPad[3];
};

class J2DAlphaComp {
 public:
  J2DAlphaComp() : mAlphaCmp(0xE7), mRef0(0), mRef1(0) {}
  explicit J2DAlphaComp(const J2DAlphaCompInfo& info)
      : mAlphaCmp(static_cast<u16>((info.mComp0 & 7) << 5 | (info.mOp & 3) << 3 | (info.mComp1 & 7))),
        mRef0(info.mRef0),
        mRef1(info.mRef1) {}
  u8 getComp0() const { return (mAlphaCmp >> 5) & 7; }
  u8 getOp() const { return (mAlphaCmp >> 3) & 3; }
  u8 getComp1() const { return mAlphaCmp & 7; }

  u16 mAlphaCmp;
  u8 mRef0;
  u8 mRef1;
};

struct J2DBlendInfo {
  u8 mType;
  u8 mSrcFactor;
  u8 mDstFactor;
  u8 mOp;
};

class J2DBlend {
 public:
  J2DBlend() : mInfo{1, 4, 5, 5} {}
  explicit J2DBlend(const J2DBlendInfo& info) : mInfo(info) {}
  J2DBlendInfo mInfo;
};

// A swap table packed into one byte: red in bits 6-7, green 4-5, blue 2-3, alpha 0-1.
inline u8 J2DCalcTevSwapTable(u8 r, u8 g, u8 b, u8 a) {
  return static_cast<u8>((r & 3) << 6 | (g & 3) << 4 | (b & 3) << 2 | (a & 3));
}

extern const J2DTevStageInfo j2dDefaultTevStageInfo;
extern const J2DTevOrderInfo j2dDefaultTevOrderInfoNull;
extern const J2DTevSwapModeInfo j2dDefaultTevSwapMode;
extern const J2DTevSwapModeTableInfo j2dDefaultTevSwapModeTable;
extern const J2DTexCoordInfo j2dDefaultTexCoordInfo[8];
extern const J2DTexMtxInfo j2dDefaultTexMtxInfo;
extern const J2DIndTexMtxInfo j2dDefaultIndTexMtxInfo;
extern const J2DIndTexOrderInfo j2dDefaultIndTexOrderNull;
extern const J2DIndTexCoordScaleInfo j2dDefaultIndTexCoordScaleInfo;
extern const J2DAlphaCompInfo j2dDefaultAlphaCmp;
extern const J2DBlendInfo j2dDefaultBlendInfo;
extern const GXColor j2dDefaultColInfo;
extern const J2DGXColorS10 j2dDefaultTevColor;
extern const GXColor j2dDefaultTevKColor;
extern const u8 j2dDefaultTevSwapTable;
