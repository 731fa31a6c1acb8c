// Frame control and the evaluation of every animation kind.
#include "J3DGraphAnimator/J3DAnimation.h"

#include <algorithm>
#include <cstring>

#include "J3DGraphAnimator/J3DJointTree.h"
#include "J3DGraphAnimator/J3DMaterialAttach.h"
#include "J3DGraphAnimator/J3DModelData.h"
#include "J3DGraphBase/J3DFrameInterp.h"
#include "JUtility/JUTNameTab.h"

namespace j3d_animation {

u16 be16(const void* p) { return J3DReadBE16(p); }

s16 value_s16(const s16* values, u32 i, bool bigEndian) {
  return bigEndian ? static_cast<s16>(J3DReadBE16(&values[i])) : values[i];
}

f32 value_f32(const f32* values, u32 i, bool bigEndian) { return bigEndian ? J3DReadBEF32(&values[i]) : values[i]; }

// The key segment that holds `t`: the last key whose time is at most `t`, found by halving.
template <typename Time>
u32 find_key(f32 t, u32 n, u32 stride, Time time) {
  u32 k = 0;
  u32 c = n;
  for (;;) {
    u32 h = c / 2;
    if (t >= time((k + h) * stride)) {
      k += h;
      h = c - h;
    }
    if (h < 2) {
      return k;
    }
    c = h;
  }
}

template <typename Value>
f32 interpolate(f32 t, u32 n, u32 mode, Value v, bool doublePrecision) {
  const u32 stride = mode == 0 ? 3 : 4;
  if (t < v(0)) {
    return v(1);
  }
  if (t >= v((n - 1) * stride)) {
    return v((n - 1) * stride + 1);
  }
  const u32 k = find_key(t, n, stride, v) * stride;
  const f32 ta = v(k);
  const f32 ya = v(k + 1);
  const f32 oa = mode == 0 ? v(k + 2) : v(k + 3);
  const f32 tb = v(k + stride);
  const f32 yb = v(k + stride + 1);
  const f32 ib = v(k + stride + 2);
  if (doublePrecision) {
    const double inv = 1.0 / static_cast<double>(tb - ta);
    const f32 u = static_cast<f32>((t - ta) * inv);
    const double s = static_cast<double>(u) * u * (3.0 - 2.0 * u);
    const f32 dt = t - ta;
    return static_cast<f32>(ya * (1.0 - s) + yb * s + dt * (u - 1.0f) * (u - 1.0f) * oa + dt * (u - 1.0f) * u * ib);
  }
  const f32 span = tb - ta;
  const f32 u = (t - ta) / span;
  const f32 g = oa * span;
  const f32 a = yb - ya - g;
  const f32 b = span * ib + g + 2.0f * (ya - yb);
  return ya + g * u + (a - b) * u * u + b * u * u * u;
}

// Key table value: default for no keys, the single value, or the interpolation.
f32 key_value(f32 t, const J3DAnmKeyTable& table, const f32* values, bool bigEndian, f32 fallback) {
  const u16 count = be16(&table.mMaxFrame);
  const u16 offset = be16(&table.mOffset);
  if (count == 0) {
    return fallback;
  }
  if (count == 1) {
    return value_f32(values, offset, bigEndian);
  }
  return J3DGetKeyFrameInterpolation(t, &table, values + offset, bigEndian);
}

// A rotation key: truncated, then shifted left by the exponent as a 16-bit value.
s16 key_rotation(f32 t, const J3DAnmKeyTable& table, const s16* values, bool bigEndian, u32 shift) {
  const u16 count = be16(&table.mMaxFrame);
  const u16 offset = be16(&table.mOffset);
  if (count == 0) {
    return 0;
  }
  if (count == 1) {
    return static_cast<s16>(static_cast<u16>(value_s16(values, offset, bigEndian)) << shift);
  }
  const s32 v = static_cast<s32>(J3DGetKeyFrameInterpolation(t, &table, values + offset, bigEndian));
  return static_cast<s16>(static_cast<u16>(static_cast<u16>(v) << shift));
}

// A colour channel key clamped to [low, high].
s16 key_channel(f32 t, const J3DAnmKeyTable& table, const s16* values, s32 low, s32 high, bool lowByte) {
  const u16 count = be16(&table.mMaxFrame);
  const u16 offset = be16(&table.mOffset);
  if (count == 0) {
    return 0;
  }
  if (count == 1) {
    const s16 v = value_s16(values, offset, true);
    return lowByte ? static_cast<s16>(static_cast<u8>(v)) : v;
  }
  const f32 v = J3DGetKeyFrameInterpolation(t, &table, values + offset, true);
  if (v < static_cast<f32>(low)) {
    return static_cast<s16>(low);
  }
  if (v > static_cast<f32>(high)) {
    return static_cast<s16>(high);
  }
  return static_cast<s16>(v);
}

// The value index of a full table at frame `f`: the nearest frame, halves upwards.
u32 full_index(f32 f, const J3DAnmFullTable& table) {
  const u16 offset = be16(&table.mOffset);
  if (f < 0.0f) {
    return offset;
  }
  const u32 count = be16(&table.mMaxFrame);
  const u32 c = static_cast<u32>(f + 0.5f);
  return offset + std::min(c, count == 0 ? 0 : count - 1);
}

// Binds entries of `names` to the materials of `table` by name, writing big-endian ids.
void bind_names(const JUTNameTab* names, u16* ids, u32 count, J3DMaterialTable* table) {
  if (names == nullptr || ids == nullptr || table == nullptr) {
    return;
  }
  for (u32 i = 0; i < count; ++i) {
    const char* name = names->getName(static_cast<u16>(i));
    u16 id = 0xFFFF;
    if (name != nullptr && table->mMaterialName != nullptr) {
      id = static_cast<u16>(table->mMaterialName->getIndex(name));
    }
    const u16 big = __builtin_bswap16(id);
    std::memcpy(&ids[i], &big, 2);
  }
}

}  // namespace j3d_animation

J3DFrameCtrl::~J3DFrameCtrl() { vesk::interp::material::reset(this); }

void J3DFrameCtrl::init(s16 end) {
  vesk::interp::material::reset(this);
  mAttribute = 2;
  mState = STATE_RUNNING;
  mStart = 0;
  mEnd = end;
  mLoop = 0;
  mRate = 1.0f;
  mFrame = 0.0f;
}

void J3DFrameCtrl::setAttribute(u8 mode) {
  vesk::interp::material::reset(this);
  mAttribute = mode;
}

void J3DFrameCtrl::setStart(s16 frame) {
  vesk::interp::material::reset(this);
  mStart = frame;
  mFrame = frame;
}

void J3DFrameCtrl::setEnd(s16 frame) {
  vesk::interp::material::reset(this);
  mEnd = frame;
}

void J3DFrameCtrl::setLoop(s16 frame) {
  vesk::interp::material::reset(this);
  mLoop = frame;
}

void J3DFrameCtrl::setFrame(f32 frame) {
  vesk::interp::material::reset(this);
  mFrame = frame;
}

void J3DFrameCtrl::reset() {
  vesk::interp::material::reset(this);
  mFrame = mStart;
  mRate = 1.0f;
  mState = STATE_RUNNING;
}

void J3DFrameCtrl::update() {
  const vesk::interp::material::Update record(this);
  mState = STATE_RUNNING;
  mFrame += mRate;
  const f32 start = mStart;
  const f32 end = mEnd;
  const f32 loop = mLoop;
  switch (mAttribute) {
    case 0:
      if (mFrame < start) {
        mFrame = start;
        mRate = 0.0f;
        mState = STATE_STOPPED;
      }
      if (mFrame >= end) {
        mFrame = end - 0.001f;
        mRate = 0.0f;
        mState = STATE_STOPPED;
      }
      break;
    case 1:
      if (mFrame < start) {
        mFrame = start;
        mRate = 0.0f;
        mState = STATE_STOPPED;
      }
      if (mFrame >= end) {
        mFrame = start;
        mRate = 0.0f;
        mState = STATE_STOPPED;
      }
      break;
    case 2:
      if (mFrame < start) {
        if (loop - start > 0.0f) {
          while (mFrame < start) {
            mFrame += loop - start;
          }
        }
        mState = STATE_WRAPPED;
      }
      if (mFrame >= end) {
        if (end - loop > 0.0f) {
          while (mFrame >= end) {
            mFrame -= end - loop;
          }
        }
        mState = STATE_WRAPPED;
      }
      break;
    case 3:
      if (mFrame >= end) {
        mFrame = 2.0f * end - mFrame;
        mRate = -mRate;
      }
      if (mFrame < start) {
        mFrame = 2.0f * start - mFrame;
        mRate = 0.0f;
        mState = STATE_STOPPED;
      }
      break;
    case 4:
      if (mFrame >= end - 1.0f) {
        mFrame = 2.0f * (end - 1.0f) - mFrame;
        mRate = -mRate;
      }
      if (mFrame < start) {
        mFrame = 2.0f * start - mFrame;
        mRate = -mRate;
        mState = STATE_WRAPPED;
      }
      break;
    default:
      break;
  }
}

bool J3DFrameCtrl::checkPass(f32 x) const {
  const f32 cur = mFrame;
  f32 next = mFrame + mRate;
  const f32 start = mStart;
  const f32 end = mEnd;
  const f32 loop = mLoop;
  const auto between = [x](f32 from, f32 to) { return to >= from ? (from <= x && x < to) : (to <= x && x < from); };
  switch (mAttribute) {
    case 0:
    case 1: {
      const f32 n = std::max(start, next);
      return between(cur, end > n ? n : end - 0.001f);
    }
    case 3:
    case 4: {
      const f32 n = end > next ? next : end - 0.001f;
      return between(cur, std::max(start, n));
    }
    case 2: {
      const auto wrap_up = [&]() {
        if (loop - start > 0.0f) {
          while (next < start) {
            next += loop - start;
          }
        }
      };
      const auto wrap_down = [&]() {
        if (end - loop > 0.0f) {
          while (next >= end) {
            next -= end - loop;
          }
        }
      };
      if (cur < start) {
        if (start > next) {
          wrap_up();
        }
        return next <= x && x < loop;
      }
      if (cur >= end) {
        if (next >= end) {
          wrap_down();
        }
        return loop <= x && x < next;
      }
      if (next < start) {
        wrap_up();
        return (start <= x && x < cur) || (next <= x && x < loop);
      }
      if (next >= end) {
        wrap_down();
        return (cur <= x && x < end) || (loop <= x && x < next);
      }
      return between(cur, next);
    }
    default:
      return false;
  }
}

f32 J3DGetKeyFrameInterpolation(f32 frame, const J3DAnmKeyTable* table, const f32* values, bool bigEndian) {
  const u32 n = J3DReadBE16(&table->mMaxFrame);
  const u32 mode = J3DReadBE16(&table->mType);
  return j3d_animation::interpolate(
      frame, n, mode, [&](u32 i) { return j3d_animation::value_f32(values, i, bigEndian); }, true);
}

f32 J3DGetKeyFrameInterpolation(f32 frame, const J3DAnmKeyTable* table, const s16* values, bool bigEndian) {
  const u32 n = J3DReadBE16(&table->mMaxFrame);
  const u32 mode = J3DReadBE16(&table->mType);
  return j3d_animation::interpolate(
      frame, n, mode, [&](u32 i) { return static_cast<f32>(j3d_animation::value_s16(values, i, bigEndian)); },
      bigEndian);
}

J3DAnmBase::J3DAnmBase() { vesk::interp::material::reset(this); }

J3DAnmBase::J3DAnmBase(s16 frameMax) : mFrameMax(frameMax) { vesk::interp::material::reset(this); }

J3DAnmBase::~J3DAnmBase() { vesk::interp::material::reset(this); }

void J3DAnmBase::setFrame(f32 frame) {
  vesk::interp::material::reset(this);
  mFrame = frame;
}

void J3DAnmTransformKey::calcTransform(f32 t, u16 jointNo, J3DTransformInfo* info) const {
  using j3d_animation::key_rotation;
  using j3d_animation::key_value;
  const J3DAnmKeyTable* k = mAnmTable + 9 * jointNo;
  info->mScale.x = key_value(t, k[0], mScaleData, false, 1.0f);
  info->mRotation.x = key_rotation(t, k[1], mRotData, false, static_cast<u32>(mDecShift));
  info->mTranslate.x = key_value(t, k[2], mTransData, false, 0.0f);
  info->mScale.y = key_value(t, k[3], mScaleData, false, 1.0f);
  info->mRotation.y = key_rotation(t, k[4], mRotData, false, static_cast<u32>(mDecShift));
  info->mTranslate.y = key_value(t, k[5], mTransData, false, 0.0f);
  info->mScale.z = key_value(t, k[6], mScaleData, false, 1.0f);
  info->mRotation.z = key_rotation(t, k[7], mRotData, false, static_cast<u32>(mDecShift));
  info->mTranslate.z = key_value(t, k[8], mTransData, false, 0.0f);
}

void J3DAnmTransformFull::getTransform(u16 jointNo, J3DTransformInfo* info) const {
  using j3d_animation::full_index;
  const J3DAnmFullTable* k = mAnmTable + 9 * jointNo;
  const f32 f = mFrame;
  f32* scale[3] = {&info->mScale.x, &info->mScale.y, &info->mScale.z};
  s16* rot[3] = {&info->mRotation.x, &info->mRotation.y, &info->mRotation.z};
  f32* trans[3] = {&info->mTranslate.x, &info->mTranslate.y, &info->mTranslate.z};
  for (int axis = 0; axis < 3; ++axis) {
    *scale[axis] = J3DReadBEF32(&mScaleData[full_index(f, k[3 * axis])]);
    *rot[axis] = static_cast<s16>(J3DReadBE16(&mRotData[full_index(f, k[3 * axis + 1])]));
    *trans[axis] = J3DReadBEF32(&mTransData[full_index(f, k[3 * axis + 2])]);
  }
}

void J3DAnmTransformFullWithLerp::getTransform(u16 jointNo, J3DTransformInfo* info) const {
  const f32 f = mFrame;
  const u32 i = f < 0.0f ? 0 : static_cast<u32>(f);
  if (f < 0.0f || f == static_cast<f32>(i)) {
    J3DAnmTransformFull::getTransform(jointNo, info);
    return;
  }
  const J3DAnmFullTable* k = mAnmTable + 9 * jointNo;
  const f32 w = f - static_cast<f32>(i);
  f32* scale[3] = {&info->mScale.x, &info->mScale.y, &info->mScale.z};
  s16* rot[3] = {&info->mRotation.x, &info->mRotation.y, &info->mRotation.z};
  f32* trans[3] = {&info->mTranslate.x, &info->mTranslate.y, &info->mTranslate.z};
  const auto lerp = [&](const J3DAnmFullTable& table, const f32* values) {
    const u32 count = J3DReadBE16(&table.mMaxFrame);
    const u32 offset = J3DReadBE16(&table.mOffset);
    if (i + 1 >= count) {
      return J3DReadBEF32(&values[offset + (count == 0 ? 0 : count - 1)]);
    }
    const f32 a = J3DReadBEF32(&values[offset + i]);
    const f32 b = J3DReadBEF32(&values[offset + i + 1]);
    return a + (b - a) * w;
  };
  for (int axis = 0; axis < 3; ++axis) {
    *scale[axis] = lerp(k[3 * axis], mScaleData);
    *trans[axis] = lerp(k[3 * axis + 2], mTransData);
    const J3DAnmFullTable& table = k[3 * axis + 1];
    const u32 count = J3DReadBE16(&table.mMaxFrame);
    const u32 offset = J3DReadBE16(&table.mOffset);
    if (i + 1 >= count) {
      *rot[axis] = static_cast<s16>(J3DReadBE16(&mRotData[offset + (count == 0 ? 0 : count - 1)]));
      continue;
    }
    s32 a = J3DReadBE16(&mRotData[offset + i]);
    s32 d = static_cast<s32>(J3DReadBE16(&mRotData[offset + i + 1])) - a;
    if (d >= 32769) {
      a += 65536;
      d -= 65536;
    } else if (d < -32768) {
      d += 65536;
    }
    *rot[axis] = static_cast<s16>(static_cast<s32>(static_cast<f32>(a) + static_cast<f32>(d) * w));
  }
}

u16 J3DAnmColor::getUpdateMaterialID(u16 i) const { return J3DReadBE16(&mUpdateMaterialID[i]); }

void J3DAnmColor::searchUpdateMaterialID(J3DMaterialTable* table) {
  j3d_animation::bind_names(mUpdateMaterialName, mUpdateMaterialID, mUpdateMaterialNum, table);
}

void J3DAnmColor::searchUpdateMaterialID(J3DModelData* data) { searchUpdateMaterialID(&data->getMaterialTable()); }

void J3DAnmColorKey::getColor(u16 entry, GXColor* color) const {
  using j3d_animation::key_channel;
  const J3DAnmKeyTable* k = mAnmTable + 4 * entry;
  color->r = static_cast<u8>(key_channel(mFrame, k[0], mColorR, 0, 255, true));
  color->g = static_cast<u8>(key_channel(mFrame, k[1], mColorG, 0, 255, true));
  color->b = static_cast<u8>(key_channel(mFrame, k[2], mColorB, 0, 255, true));
  color->a = static_cast<u8>(key_channel(mFrame, k[3], mColorA, 0, 255, true));
}

void J3DAnmColorFull::getColor(u16 entry, GXColor* color) const {
  using j3d_animation::full_index;
  const J3DAnmFullTable* k = mAnmTable + 4 * entry;
  color->r = mColorR[full_index(mFrame, k[0])];
  color->g = mColorG[full_index(mFrame, k[1])];
  color->b = mColorB[full_index(mFrame, k[2])];
  color->a = mColorA[full_index(mFrame, k[3])];
}

void J3DAnmTexPattern::getTexNo(u16 entry, u16* texNo) const {
  const J3DAnmTexPatternFullTable& table = mAnmTable[entry];
  const u32 count = J3DReadBE16(&table.mMaxFrame);
  const u32 offset = J3DReadBE16(&table.mOffset);
  u32 index = offset;
  if (mFrame >= static_cast<f32>(count)) {
    index = offset + (count == 0 ? 0 : count - 1);
  } else if (mFrame >= 0.0f) {
    index = offset + static_cast<u32>(mFrame);
  }
  *texNo = J3DReadBE16(&mTextureIndex[index]);
}

u16 J3DAnmTexPattern::getUpdateMaterialID(u16 i) const { return J3DReadBE16(&mUpdateMaterialID[i]); }

void J3DAnmTexPattern::searchUpdateMaterialID(J3DMaterialTable* table) {
  j3d_animation::bind_names(mUpdateMaterialName, mUpdateMaterialID, mUpdateMaterialNum, table);
}

void J3DAnmTexPattern::searchUpdateMaterialID(J3DModelData* data) { searchUpdateMaterialID(&data->getMaterialTable()); }

void J3DAnmTextureSRTKey::calcTransform(f32 t, u16 entry, J3DTextureSRTInfo* srt) const {
  using j3d_animation::key_rotation;
  using j3d_animation::key_value;
  const J3DAnmKeyTable* k = mAnmTable + 9 * entry;
  srt->mScaleX = key_value(t, k[0], mScaleData, true, 1.0f);
  srt->mScaleY = key_value(t, k[3], mScaleData, true, 1.0f);
  srt->mRotation = key_rotation(t, k[7], mRotData, true, mDecShift);
  srt->mTranslationX = key_value(t, k[2], mTransData, true, 0.0f);
  srt->mTranslationY = key_value(t, k[5], mTransData, true, 0.0f);
}

u16 J3DAnmTextureSRTKey::getUpdateMaterialID(u16 i) const { return J3DReadBE16(&mUpdateMaterialID[i]); }

void J3DAnmTextureSRTKey::searchUpdateMaterialID(J3DMaterialTable* table) {
  j3d_animation::bind_names(mUpdateMaterialName, mUpdateMaterialID, mTrackNum / 3u, table);
  j3d_animation::bind_names(mPostUpdateMaterialName, mPostUpdateMaterialID, mPostTrackNum / 3u, table);
}

void J3DAnmTextureSRTKey::searchUpdateMaterialID(J3DModelData* data) {
  searchUpdateMaterialID(&data->getMaterialTable());
}

void J3DAnmTevRegKey::getTevColorReg(u16 entry, GXColorS10* color) const {
  using j3d_animation::key_channel;
  const J3DAnmCRegKeyTable& k = mAnmCRegKeyTable[entry];
  color->r = key_channel(mFrame, k.mRTable, mAnmCRegData[0], -1024, 1023, false);
  color->g = key_channel(mFrame, k.mGTable, mAnmCRegData[1], -1024, 1023, false);
  color->b = key_channel(mFrame, k.mBTable, mAnmCRegData[2], -1024, 1023, false);
  color->a = key_channel(mFrame, k.mATable, mAnmCRegData[3], -1024, 1023, false);
}

void J3DAnmTevRegKey::getTevKonstReg(u16 entry, GXColor* color) const {
  using j3d_animation::key_channel;
  const J3DAnmCRegKeyTable& k = mAnmKRegKeyTable[entry];
  color->r = static_cast<u8>(key_channel(mFrame, k.mRTable, mAnmKRegData[0], 0, 255, true));
  color->g = static_cast<u8>(key_channel(mFrame, k.mGTable, mAnmKRegData[1], 0, 255, true));
  color->b = static_cast<u8>(key_channel(mFrame, k.mBTable, mAnmKRegData[2], 0, 255, true));
  color->a = static_cast<u8>(key_channel(mFrame, k.mATable, mAnmKRegData[3], 0, 255, true));
}

void J3DAnmTevRegKey::searchUpdateMaterialID(J3DMaterialTable* table) {
  j3d_animation::bind_names(mCRegUpdateMaterialName, mCRegUpdateMaterialID, mCRegUpdateMaterialNum, table);
  j3d_animation::bind_names(mKRegUpdateMaterialName, mKRegUpdateMaterialID, mKRegUpdateMaterialNum, table);
}

void J3DAnmTevRegKey::searchUpdateMaterialID(J3DModelData* data) { searchUpdateMaterialID(&data->getMaterialTable()); }

void J3DAnmVtxColorKey::getColor(u8 set, u16 entry, GXColor* color) const {
  using j3d_animation::key_channel;
  const J3DAnmKeyTable* k = mpTable[set] + 4 * entry;
  color->r = static_cast<u8>(key_channel(mFrame, k[0], mColorR, 0, 255, true));
  color->g = static_cast<u8>(key_channel(mFrame, k[1], mColorG, 0, 255, true));
  color->b = static_cast<u8>(key_channel(mFrame, k[2], mColorB, 0, 255, true));
  color->a = static_cast<u8>(key_channel(mFrame, k[3], mColorA, 0, 255, true));
}

void J3DAnmVtxColorFull::getColor(u8 set, u16 entry, GXColor* color) const {
  using j3d_animation::full_index;
  const J3DAnmFullTable* k = mpTable[set] + 4 * entry;
  color->r = mColorR[full_index(mFrame, k[0])];
  color->g = mColorG[full_index(mFrame, k[1])];
  color->b = mColorB[full_index(mFrame, k[2])];
  color->a = mColorA[full_index(mFrame, k[3])];
}

f32 J3DAnmClusterKey::getWeight(u16 entry) const {
  return j3d_animation::key_value(mFrame, mAnmTable[entry], mWeight, true, 1.0f);
}

f32 J3DAnmClusterFull::getWeight(u16 entry) const {
  const J3DAnmFullTable& table = mAnmTable[entry];
  if (mFrame < 0.0f) {
    return J3DReadBEF32(&mWeight[J3DReadBE16(&table.mOffset)]);
  }
  return J3DReadBEF32(&mWeight[j3d_animation::full_index(mFrame, table)]);
}
