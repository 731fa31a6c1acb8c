#pragma once
// Plain records that materials, lights and joints are made of.
#include "narwick/gx.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

struct J3DTransformInfo {
  Vec mScale;
  S16Vec mRotation;  // 65536 units per turn
  u16 mPad;
  Vec mTranslate;
};

struct J3DLightInfo {
  bool operator==(const J3DLightInfo& other) const;

  Vec mLightPosition;
  Vec mLightDirection;
  GXColor mColor;
  f32 mA0, mA1, mA2;  // angle attenuation
  f32 mK0, mK1, mK2;  // distance attenuation
};

struct J3DTextureSRTInfo {
  bool operator==(const J3DTextureSRTInfo& other) const;

  f32 mScaleX;
  f32 mScaleY;
  s16 mRotation;
  u16 mPad;
  f32 mTranslationX;
  f32 mTranslationY;
};

struct J3DTexMtxInfo {
  // Compares everything but the pad.
  bool operator==(const J3DTexMtxInfo& other) const;
  // Rows 0-2 of the effect matrix become `m`, row 3 becomes (0, 0, 0, 1).
  void setEffectMtx(const Mtx m);

  u8 mProjection;  // 1: two rows (2 x 4)
  u8 mInfo;        // bits 0-5 calculation kind, bit 7 the Maya convention
  u16 mPad;
  Vec mCenter;
  J3DTextureSRTInfo mSRT;
  Mtx44 mEffectMtx;
};

struct J3DIndTexMtxInfo {
  Mtx23 mOffsetMtx;
  s8 mScaleExp;
  u8 mPad[3];
};

struct J3DFogInfo {
  bool operator==(const J3DFogInfo& other) const;

  u8 mType;
  u8 mAdjEnable;
  u16 mCenter;
  f32 mStartZ;
  f32 mEndZ;
  f32 mNearZ;
  f32 mFarZ;
  GXColor mColor;
  u16 mAdjTable[10];
};

// The scale values keep the model file's big-endian byte order.
struct J3DNBTScaleInfo {
  // The flag and the three values as numbers: a NaN never compares equal.
  bool operator==(const J3DNBTScaleInfo& other) const;

  u8 mbHasScale;
  u8 mPad[3];
  Vec mScale;
};

struct J3DTexCoordInfo {
  u8 mTexGenType;
  u8 mTexGenSrc;
  u8 mTexGenMtx;
  u8 mPad;
};

struct J3DTevStageInfo {
  u8 mTevMode;  // not used by the stage packing
  u8 mColorA, mColorB, mColorC, mColorD;
  u8 mCOp, mCBias, mCScale, mCClamp, mCReg;
  u8 mAlphaA, mAlphaB, mAlphaC, mAlphaD;
  u8 mAOp, mABias, mAScale, mAClamp, mAReg;
  u8 mPad;
};

struct J3DIndTevStageInfo {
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

struct J3DTevOrderInfo {
  u8 mTexCoord;
  u8 mTexMap;
  u8 mColorChan;
  u8 mPad;
};

struct J3DIndTexOrderInfo {
  u8 mCoord;
  u8 mMap;
  u8 mPad[2];
};

struct J3DIndTexCoordScaleInfo {
  u8 mScaleS;
  u8 mScaleT;
  u8 mPad[2];
};

struct J3DTevSwapModeInfo {
  u8 mRasSel;
  u8 mTexSel;
  u8 mPad[2];
};

struct J3DTevSwapModeTableInfo {
  u8 mR, mG, mB, mA;
};

struct J3DBlendInfo {
  u8 mType;
  u8 mSrcFactor;
  u8 mDstFactor;
  u8 mOp;
};

struct J3DColorChanInfo {
  u8 mEnable;
  u8 mMatSrc;
  u8 mLightMask;
  u8 mDiffuseFn;
  u8 mAttnFn;
  u8 mAmbSrc;
  u16 mPad;
};

// Texture size per texture map, read by the TEV blocks.
struct J3DTexCoordScaleInfo {
  u16 mScaleS;
  u16 mScaleT;
  u16 mBiasS;
  u16 mBiasT;
};

static_assert(sizeof(J3DTransformInfo) == 32);
static_assert(sizeof(J3DTexMtxInfo) == 100);
static_assert(sizeof(J3DTevStageInfo) == 20);
static_assert(sizeof(J3DIndTevStageInfo) == 12);
