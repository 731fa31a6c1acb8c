// Comparisons of the plain material records.
#include "J3DGraphBase/J3DStruct.h"

#include <bit>

namespace j3d_struct {

bool same_vec(const Vec& a, const Vec& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

bool same_color(const GXColor& a, const GXColor& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

f32 from_big_endian(f32 value) { return std::bit_cast<f32>(__builtin_bswap32(std::bit_cast<u32>(value))); }

}  // namespace j3d_struct

bool J3DLightInfo::operator==(const J3DLightInfo& other) const {
  return j3d_struct::same_vec(mLightPosition, other.mLightPosition) &&
         j3d_struct::same_vec(mLightDirection, other.mLightDirection) &&
         j3d_struct::same_color(mColor, other.mColor) && mA0 == other.mA0 && mA1 == other.mA1 &&
         mA2 == other.mA2 && mK0 == other.mK0 && mK1 == other.mK1 && mK2 == other.mK2;
}

bool J3DTextureSRTInfo::operator==(const J3DTextureSRTInfo& other) const {
  return mScaleX == other.mScaleX && mScaleY == other.mScaleY && mRotation == other.mRotation &&
         mTranslationX == other.mTranslationX && mTranslationY == other.mTranslationY;
}

bool J3DTexMtxInfo::operator==(const J3DTexMtxInfo& other) const {
  if (mProjection != other.mProjection || mInfo != other.mInfo || !(mSRT == other.mSRT)) {
    return false;
  }
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      if (mEffectMtx[row][column] != other.mEffectMtx[row][column]) {
        return false;
      }
    }
  }
  return j3d_struct::same_vec(mCenter, other.mCenter);
}

void J3DTexMtxInfo::setEffectMtx(const Mtx m) {
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 4; ++column) {
      mEffectMtx[row][column] = m[row][column];
    }
  }
  mEffectMtx[3][0] = 0.0f;
  mEffectMtx[3][1] = 0.0f;
  mEffectMtx[3][2] = 0.0f;
  mEffectMtx[3][3] = 1.0f;
}

bool J3DFogInfo::operator==(const J3DFogInfo& other) const {
  if (mType != other.mType || mAdjEnable != other.mAdjEnable || mCenter != other.mCenter ||
      mStartZ != other.mStartZ || mEndZ != other.mEndZ || mNearZ != other.mNearZ || mFarZ != other.mFarZ ||
      !j3d_struct::same_color(mColor, other.mColor)) {
    return false;
  }
  for (int i = 0; i < 10; ++i) {
    if (mAdjTable[i] != other.mAdjTable[i]) {
      return false;
    }
  }
  return true;
}

bool J3DNBTScaleInfo::operator==(const J3DNBTScaleInfo& other) const {
  using j3d_struct::from_big_endian;
  return mbHasScale == other.mbHasScale && from_big_endian(mScale.x) == from_big_endian(other.mScale.x) &&
         from_big_endian(mScale.y) == from_big_endian(other.mScale.y) &&
         from_big_endian(mScale.z) == from_big_endian(other.mScale.z);
}
