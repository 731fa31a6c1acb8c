#include "J2DGraph/J2DAnimation.h"

#include <cmath>
#include <cstring>
#include <new>

#include "J2DGraph/J2DScreen.h"
#include "JUtility/JUTNameTab.h"
#include "JUtility/JUTPalette.h"
#include "JUtility/JUTResource.h"
#include "JUtility/ResTIMG.h"

namespace j2d_animation {

f32 f32_bits(u32 bits) {
  f32 value;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

// Element `i` of a value array of f32 or s16 values.
f32 element(const J2DAnmFileView& file, u32 array, u32 i, bool isFloat) {
  if (isFloat) {
    return f32_bits(file.u32At(array + 4 * i));
  }
  return static_cast<f32>(static_cast<s16>(file.u16At(array + 2 * i)));
}

// `v` clamped to [lo, hi] and converted toward zero; NaN gives 0.
s32 clamp_to_int(f32 v, f32 lo, f32 hi) {
  if (!(v >= lo)) {
    return v <= hi ? static_cast<s32>(lo) : 0;
  }
  return static_cast<s32>(v > hi ? hi : v);
}

// A key track (count, first index, tangent mode) evaluated at `frame` with cubic Hermite keys.
f32 key_value(const J2DAnmFileView& file, u32 track, u32 array, f32 frame, bool isFloat) {
  const u16 count = file.u16At(track);
  const u16 index = file.u16At(track + 2);
  const u32 stride = file.u16At(track + 4) == 0 ? 3 : 4;
  auto at = [&](u32 key, u32 part) { return element(file, array, index + key * stride + part, isFloat); };
  if (frame < at(0, 0)) {
    return at(0, 1);
  }
  if (frame >= at(count - 1u, 0)) {
    return at(count - 1u, 1);
  }
  u32 lo = 0;
  u32 hi = count - 1u;
  while (hi - lo > 1) {
    const u32 mid = (lo + hi) / 2;
    if (frame >= at(mid, 0)) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  const f32 f0 = at(lo, 0);
  const f32 v0 = at(lo, 1);
  const f32 out0 = stride == 3 ? at(lo, 2) : at(lo, 3);
  const f32 f1 = at(hi, 0);
  const f32 v1 = at(hi, 1);
  const f32 in1 = at(hi, 2);
  const f32 d = f1 - f0;
  if (!(d > 0.0f)) {
    return v0;
  }
  const f32 u = isFloat ? static_cast<f32>(static_cast<f64>(frame - f0) / static_cast<f64>(d)) : (frame - f0) / d;
  const f32 u2 = u * u;
  const f32 u3 = u2 * u;
  return v0 * (2.0f * u3 - 3.0f * u2 + 1.0f) + v1 * (3.0f * u2 - 2.0f * u3) + out0 * d * (u3 - 2.0f * u2 + u) +
         in1 * d * (u3 - u2);
}

// A scale or translation track: default when empty, the value itself when constant.
f32 f32_track(const J2DAnmFileView& file, u32 track, u32 array, f32 frame, f32 fallback) {
  const u16 count = file.u16At(track);
  if (count == 0) {
    return fallback;
  }
  if (count == 1) {
    return element(file, array, file.u16At(track + 2), true);
  }
  return key_value(file, track, array, frame, true);
}

s16 rotation_track(const J2DAnmFileView& file, u32 track, u32 array, f32 frame, u8 shift) {
  const u16 count = file.u16At(track);
  if (count == 0) {
    return 0;
  }
  s32 value;
  if (count == 1) {
    value = static_cast<s16>(file.u16At(array + 2u * file.u16At(track + 2)));
  } else {
    value = clamp_to_int(key_value(file, track, array, frame, false), -2147483520.0f, 2147483520.0f);
  }
  return static_cast<s16>(shift < 16 ? static_cast<u32>(value) << shift : 0u);
}

// A colour channel: 0 when empty, the low byte when constant, else the keys clamped to 0..255.
u8 color_track(const J2DAnmFileView& file, u32 track, u32 array, f32 frame) {
  const u16 count = file.u16At(track);
  if (count == 0) {
    return 0;
  }
  if (count == 1) {
    return static_cast<u8>(file.u16At(array + 2u * file.u16At(track + 2)));
  }
  return static_cast<u8>(clamp_to_int(key_value(file, track, array, frame, false), 0.0f, 255.0f));
}

s16 register_track(const J2DAnmFileView& file, u32 track, u32 array, f32 frame) {
  const u16 count = file.u16At(track);
  if (count == 0) {
    return 0;
  }
  if (count == 1) {
    return static_cast<s16>(file.u16At(array + 2u * file.u16At(track + 2)));
  }
  return static_cast<s16>(clamp_to_int(key_value(file, track, array, frame, false), -1024.0f, 1023.0f));
}

// Rewrites the big-endian material list inside the file from the animation's names.
void resolve_names(const J2DAnmFileView& file, u32 nameTable, const J2DAnmMaterialList& list, u16 count,
                   const JUTNameTab& screenNames) {
  if (list.mOffset == 0) {
    return;
  }
  for (u16 i = 0; i < count; ++i) {
    const char* name = file.nameAt(nameTable, i);
    const int index = name != nullptr ? screenNames.getIndex(name) : -1;
    file.setU16(list.mOffset + 2u * i, index < 0 ? 0xFFFF : static_cast<u16>(index));
  }
}

}  // namespace j2d_animation

const char* J2DAnmFileView::nameAt(u32 table, u16 i) const {
  if (table == 0 || !contains(table, 4) || i >= u16At(table) || !contains(table + 4 + 4u * i, 4)) {
    return nullptr;
  }
  const u32 at = table + u16At(table + 4 + 4u * i + 2);
  if (at >= mSize || std::memchr(mData + at, '\0', mSize - at) == nullptr) {
    return nullptr;
  }
  return reinterpret_cast<const char*>(mData + at);
}

void J2DAnmColor::searchUpdateMaterialID(J2DScreen* screen) {
  if (screen == nullptr || screen->mMaterialNames == nullptr) {
    return;
  }
  j2d_animation::resolve_names(mFile, mNameTableOffset, mUpdateMaterialID, mUpdateMaterialNum,
                               *screen->mMaterialNames);
}

void J2DAnmTextureSRTKey::searchUpdateMaterialID(J2DScreen* screen) {
  if (screen == nullptr || screen->mMaterialNames == nullptr) {
    return;
  }
  j2d_animation::resolve_names(mFile, mNameTableOffset, mUpdateMaterialID, getUpdateMaterialNum(),
                               *screen->mMaterialNames);
}

void J2DAnmTevRegKey::searchUpdateMaterialID(J2DScreen* screen) {
  if (screen == nullptr || screen->mMaterialNames == nullptr) {
    return;
  }
  j2d_animation::resolve_names(mFile, mCRegNameTableOffset, mCRegUpdateMaterialID, mCRegUpdateMaterialNum,
                               *screen->mMaterialNames);
  j2d_animation::resolve_names(mFile, mKRegNameTableOffset, mKRegUpdateMaterialID, mKRegUpdateMaterialNum,
                               *screen->mMaterialNames);
}

void J2DAnmTexPattern::searchUpdateMaterialID(J2DScreen* screen) {
  if (screen == nullptr || screen->mMaterialNames == nullptr || screen->mTextureRefs == nullptr) {
    return;
  }
  j2d_animation::resolve_names(mFile, mNameTableOffset, mUpdateMaterialID, mUpdateMaterialNum,
                               *screen->mMaterialNames);
  clearTextures();
  const u16 count = screen->mTextureRefs->getCount();
  if (count == 0) {
    return;
  }
  mTextures = new (std::nothrow) const ResTIMG*[count]();
  mPalettes = new (std::nothrow) JUTPalette*[count]();
  if (mTextures == nullptr || mPalettes == nullptr) {
    clearTextures();
    return;
  }
  mTextureNum = count;
  for (u16 i = 0; i < count; ++i) {
    const u8* record = screen->mTextureRefs->getResReference(i);
    const ResTIMG* image = nullptr;
    if (record != nullptr) {
      JUTResReference reference;
      image = static_cast<const ResTIMG*>(reference.getResource(record, 0x54494D47, nullptr));
    }
    if (image == nullptr && J2DScreen::mDataManage != nullptr) {
      image = static_cast<const ResTIMG*>(J2DScreen::mDataManage->get(screen->mTextureRefs->getName(i)));
    }
    mTextures[i] = image;
    if (image != nullptr && image->indexTexture != 0) {
      auto* entries = reinterpret_cast<u8*>(const_cast<ResTIMG*>(image)) + image->paletteOffset();
      mPalettes[i] = new (std::nothrow) JUTPalette(GX_TLUT0, static_cast<GXTlutFmt>(image->colorFormat),
                                                   image->alphaEnabled, image->numColors(), entries);
    }
  }
}

void J2DAnmColor::getColor(u16, GXColor*) const {}

u8 J2DAnmTextureSRTKey::getUpdateTexMtxID(u16 i) const {
  return mUpdateTexMtxIDOffset == 0 ? 0xFF : (mFile.contains(mUpdateTexMtxIDOffset + i, 1) ? mFile.u8At(mUpdateTexMtxIDOffset + i) : 0xFF);
}

void J2DAnmTextureSRTKey::calcTransform(f32 frame, u16 index, J3DTextureSRTInfo* out) const {
  const u32 entry = mTableOffset + 54u * index;
  // Per axis U, V, W: scale, rotation and translation tracks of 6 bytes.
  const u32 u = entry;
  const u32 v = entry + 18;
  const u32 w = entry + 36;
  out->mScaleX = j2d_animation::f32_track(mFile, u, mScaleOffset, frame, 1.0f);
  out->mScaleY = j2d_animation::f32_track(mFile, v, mScaleOffset, frame, 1.0f);
  out->mRotation = j2d_animation::rotation_track(mFile, w + 6, mRotationOffset, frame, mRotationShift);
  out->mTranslationX = j2d_animation::f32_track(mFile, u + 12, mTranslationOffset, frame, 0.0f);
  out->mTranslationY = j2d_animation::f32_track(mFile, v + 12, mTranslationOffset, frame, 0.0f);
}

J2DAnmTexPattern::~J2DAnmTexPattern() { clearTextures(); }

void J2DAnmTexPattern::clearTextures() {
  for (u16 i = 0; i < mTextureNum; ++i) {
    delete mPalettes[i];
  }
  delete[] mPalettes;
  delete[] mTextures;
  mPalettes = nullptr;
  mTextures = nullptr;
  mTextureNum = 0;
}

u8 J2DAnmTexPattern::getUpdateTexSlot(u16 i) const { return mFile.u8At(mTableOffset + 8u * i + 4); }

void J2DAnmTexPattern::getTexNo(u16 index, u16* out) const {
  const u32 track = mTableOffset + 8u * index;
  const u16 count = mFile.u16At(track);
  const u16 first = mFile.u16At(track + 2);
  const f32 frame = getFrame();
  u32 at = first;
  if (count == 0 || !(frame >= 0.0f)) {
    at = first;
  } else if (frame >= count) {
    at = first + count - 1u;
  } else {
    at = first + static_cast<u32>(frame);
  }
  *out = mFile.u16At(mValueOffset + 2 * at);
}

const ResTIMG* J2DAnmTexPattern::getResTIMG(u16 index) const {
  u16 texNo = 0;
  getTexNo(index, &texNo);
  return mTextures != nullptr && texNo < mTextureNum ? mTextures[texNo] : nullptr;
}

JUTPalette* J2DAnmTexPattern::getPalette(u16 index) const {
  u16 texNo = 0;
  getTexNo(index, &texNo);
  return mPalettes != nullptr && texNo < mTextureNum ? mPalettes[texNo] : nullptr;
}

u8 J2DAnmTevRegKey::getCRegNo(u16 i) const { return mFile.u8At(mCRegTableOffset + 28u * i + 24); }

u8 J2DAnmTevRegKey::getKRegNo(u16 i) const { return mFile.u8At(mKRegTableOffset + 28u * i + 24); }

void J2DAnmTevRegKey::getTevColorReg(u16 index, GXColorS10* out) const {
  const u32 entry = mCRegTableOffset + 28u * index;
  const f32 frame = getFrame();
  out->r = j2d_animation::register_track(mFile, entry, mCRegValueOffset[0], frame);
  out->g = j2d_animation::register_track(mFile, entry + 6, mCRegValueOffset[1], frame);
  out->b = j2d_animation::register_track(mFile, entry + 12, mCRegValueOffset[2], frame);
  out->a = j2d_animation::register_track(mFile, entry + 18, mCRegValueOffset[3], frame);
}

void J2DAnmTevRegKey::getTevKonstReg(u16 index, GXColor* out) const {
  const u32 entry = mKRegTableOffset + 28u * index;
  const f32 frame = getFrame();
  out->r = j2d_animation::color_track(mFile, entry, mKRegValueOffset[0], frame);
  out->g = j2d_animation::color_track(mFile, entry + 6, mKRegValueOffset[1], frame);
  out->b = j2d_animation::color_track(mFile, entry + 12, mKRegValueOffset[2], frame);
  out->a = j2d_animation::color_track(mFile, entry + 18, mKRegValueOffset[3], frame);
}
