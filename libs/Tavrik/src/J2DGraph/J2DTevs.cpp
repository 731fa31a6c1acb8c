#include "J2DGraph/J2DTevs.h"

#include <algorithm>
#include <cmath>

namespace j2d_tevs {

constexpr f32 kPi = 3.1415927f;
constexpr u32 kIdentityRow2[4] = {0, 0, 1, 0};

u32 pack_op_fields(u8 op, u8 bias, u8 scale, u8 clamp, u8 reg) {
  u32 word = (static_cast<u32>(clamp) << 19) & 0x380000u;
  if (op <= 1) {
    word |= static_cast<u32>(bias & 3) << 16 | static_cast<u32>(op & 1) << 18 | static_cast<u32>(scale & 3) << 20;
  } else {
    // Comparisons keep bias 3 and carry the operation in the subtract and scale fields.
    word |= 3u << 16 | static_cast<u32>(op & 1) << 18 | static_cast<u32>((op >> 1) & 3) << 20;
  }
  return word | static_cast<u32>(reg & 3) << 22;
}

void set_row2(f32 out[3][4]) {
  for (int i = 0; i < 4; ++i) {
    out[2][i] = static_cast<f32>(kIdentityRow2[i]);
  }
}

}  // namespace j2d_tevs

const J2DTevStageInfo j2dDefaultTevStageInfo = {4, 0x0A, 0x0F, 0x0F, 0, 0, 0, 0, 1, 0, 5, 7, 7, 0, 0, 0, 0, 1, 0, 0};
const J2DTevOrderInfo j2dDefaultTevOrderInfoNull = {0xFF, 0xFF, 0xFF, 0};
const J2DTevSwapModeInfo j2dDefaultTevSwapMode = {0, 0, {0, 0}};
const J2DTevSwapModeTableInfo j2dDefaultTevSwapModeTable = {0, 1, 2, 3};
const J2DTexCoordInfo j2dDefaultTexCoordInfo[8] = {
    {1, 4, 60, 0}, {1, 5, 60, 0}, {1, 6, 60, 0}, {1, 7, 60, 0},
    {1, 8, 60, 0}, {1, 9, 60, 0}, {1, 10, 60, 0}, {1, 11, 60, 0},
};
const J2DTexMtxInfo j2dDefaultTexMtxInfo = {1, 1, {0.5f, 0.5f, 0.0f}, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
const J2DIndTexMtxInfo j2dDefaultIndTexMtxInfo = {{{0.5f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}}, 1};
const J2DIndTexOrderInfo j2dDefaultIndTexOrderNull = {0xFF, 0xFF};
const J2DIndTexCoordScaleInfo j2dDefaultIndTexCoordScaleInfo = {0, 0};
const J2DAlphaCompInfo j2dDefaultAlphaCmp = {7, 0, 0, 7, 0, {0, 0, 0}};
const J2DBlendInfo j2dDefaultBlendInfo = {1, 4, 5, 5};
const GXColor j2dDefaultColInfo = {255, 255, 255, 255};
const J2DGXColorS10 j2dDefaultTevColor = {255, 255, 255, 255};
const GXColor j2dDefaultTevKColor = {255, 255, 255, 255};
const u8 j2dDefaultTevSwapTable = 0x1B;

J2DTevStage::J2DTevStage() : mColorRegId(0xC0), mColorWord(0), mAlphaRegId(0xC1), mAlphaWord(0) {
  setTevStageInfo(j2dDefaultTevStageInfo);
}

J2DTevStage::J2DTevStage(const J2DTevStageInfo& info) : J2DTevStage() { setTevStageInfo(info); }

void J2DTevStage::setStageNo(u32 stage) {
  mColorRegId = static_cast<u8>(0xC0 + 2 * stage);
  mAlphaRegId = static_cast<u8>(0xC1 + 2 * stage);
}

void J2DTevStage::setTevStageInfo(const J2DTevStageInfo& info) {
  mColorWord = j2d_tevs::pack_op_fields(info.mCOp, info.mCBias, info.mCScale, info.mCClamp, info.mCReg) |
               static_cast<u32>(info.mColorA & 0xF) << 12 | static_cast<u32>(info.mColorB & 0xF) << 8 |
               static_cast<u32>(info.mColorC & 0xF) << 4 | (info.mColorD & 0xFu);
  // The swap selections in bits 0-3 are left at 0.
  mAlphaWord = j2d_tevs::pack_op_fields(info.mAOp, info.mABias, info.mAScale, info.mAClamp, info.mAReg) |
               static_cast<u32>(info.mAlphaA & 7) << 13 | static_cast<u32>(info.mAlphaB & 7) << 10 |
               static_cast<u32>(info.mAlphaC & 7) << 7 | static_cast<u32>(info.mAlphaD & 7) << 4;
}

u8 J2DTevStage::opOf(u32 word) {
  const u8 sub = (word >> 18) & 1;
  if (biasOf(word) != 3) {
    return sub;
  }
  return static_cast<u8>(8 + 2 * scaleOf(word) + sub);
}

J2DIndTevStage::J2DIndTevStage(const J2DIndTevStageInfo& info)
    : mFlags(static_cast<u32>(info.mIndStage & 3) | static_cast<u32>(info.mIndFormat & 3) << 2 |
             static_cast<u32>(info.mBiasSel & 7) << 4 | static_cast<u32>(info.mWrapS & 7) << 8 |
             static_cast<u32>(info.mWrapT & 7) << 11 | static_cast<u32>(info.mMtxSel & 0xF) << 16 |
             static_cast<u32>(info.mPrev & 1) << 20 | static_cast<u32>(info.mLod & 1) << 21 |
             static_cast<u32>(info.mAlphaSel & 3) << 22) {}

void J2DIndTevStage::load(u8 stage) const {
  GXSetTevIndirect(static_cast<GXTevStageID>(stage), static_cast<GXIndTexStageID>(getIndStage()), getIndFormat(),
                   getBiasSel(), static_cast<GXIndTexMtxID>(getMtxSel()), getWrapS(), getWrapT(), getPrev(),
                   getLod(), getAlphaSel());
}

void J2DIndTexOrder::load(u8 stage) const {
  GXSetIndTexOrder(static_cast<GXIndTexStageID>(stage), static_cast<GXTexCoordID>(mInfo.mTexCoord),
                   static_cast<GXTexMapID>(mInfo.mTexMap));
}

J2DIndTexMtx::J2DIndTexMtx() : mInfo(j2dDefaultIndTexMtxInfo) {}

void J2DIndTexMtx::load(u8 slot) const {
  // The register holds each entry in 11 bits with 10 fraction bits; layout values outside that (or no
  // number at all) are held at its ends before they reach GX.
  f32 m[2][3];
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 3; ++c) {
      const f32 v = mInfo.mMtx[r][c];
      m[r][c] = std::isnan(v) ? 0.0f : std::clamp(v, -1.0f, 1023.0f / 1024.0f);
    }
  }
  GXSetIndTexMtx(static_cast<GXIndTexMtxID>(slot), m, mInfo.mScaleExp);
}

void J2DIndTexCoordScale::load(u8 stage) const {
  // GX knows the scales 1 to 256 (0 to 8); anything else from a layout scales by 1.
  const auto scale = [](u8 v) { return v <= GX_ITS_256 ? static_cast<GXIndTexScale>(v) : GX_ITS_1; };
  GXSetIndTexCoordScale(static_cast<GXIndTexStageID>(stage), scale(mInfo.mScaleS), scale(mInfo.mScaleT));
}

J2DTexCoord::J2DTexCoord() : mInfo(j2dDefaultTexCoordInfo[0]) {}

J2DTexMtx::J2DTexMtx() : mInfo(j2dDefaultTexMtxInfo) { calc(); }

void J2DTexMtx::calc() {
  if (mInfo.mTexMtxMode == 0) {
    getTextureMtx(mInfo, mMtx);
  } else if (mInfo.mTexMtxMode == 1) {
    getTextureMtxMaya(mInfo, mMtx);
  } else {
    // An unknown calculation mode leaves the coordinates untouched.
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 4; ++c) {
        mMtx[r][c] = r == c ? 1.0f : 0.0f;
      }
    }
  }
}

void J2DTexMtx::getTextureMtx(const J2DTexMtxInfo& info, f32 out[3][4]) {
  const f32 r = info.mRotation * j2d_tevs::kPi / 180.0f;
  const f32 c = std::cos(r);
  const f32 s = std::sin(r);
  const f32 cs = info.mCenter[0];
  const f32 ct = info.mCenter[1];
  out[0][0] = c * info.mScaleS;
  out[0][1] = -s * info.mScaleS;
  out[0][2] = 0.0f;
  out[0][3] = info.mTransS + s * info.mScaleS * ct - c * info.mScaleS * cs + cs;
  out[1][0] = s * info.mScaleT;
  out[1][1] = c * info.mScaleT;
  out[1][2] = 0.0f;
  out[1][3] = info.mTransT - s * info.mScaleT * cs - c * info.mScaleT * ct + ct;
  j2d_tevs::set_row2(out);
}

void J2DTexMtx::getTextureMtxMaya(const J2DTexMtxInfo& info, f32 out[3][4]) {
  const f32 r = info.mRotation * j2d_tevs::kPi / 180.0f;
  const f32 c = std::cos(r);
  const f32 s = std::sin(r);
  out[0][0] = c * info.mScaleS;
  out[0][1] = s * info.mScaleT;
  out[0][2] = 0.0f;
  out[0][3] = c * (info.mTransS - 0.5f) - s * (info.mTransT - 0.5f + info.mScaleT) + 0.5f;
  out[1][0] = -s * info.mScaleS;
  out[1][1] = c * info.mScaleT;
  out[1][2] = 0.0f;
  out[1][3] = -s * (info.mTransS - 0.5f) - c * (info.mTransT - 0.5f + info.mScaleT) + 0.5f;
  j2d_tevs::set_row2(out);
}

void J2DTexMtx::load(u32 slot) const { GXLoadTexMtxImm(mMtx, 30 + 3 * slot, mInfo.mTexMtxType); }
