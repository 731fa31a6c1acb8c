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

// Where nothing lies: an absent table or array reads as empty tracks and zero values.
constexpr u32 kNowhere = 0xFFFFFFF0u;

// Entry `index` of a table of `stride`-byte entries at `table` (0: absent).
u32 entry_at(u32 table, u32 stride, u32 index) { return table == 0 ? kNowhere : table + stride * index; }

u32 array_at(u32 array) { return array == 0 ? kNowhere : array; }

// Element `i` of a value array of f32 or s16 values.
f32 element(const J2DAnmFileView& file, u32 array, u32 i, bool isFloat) {
  array = array_at(array);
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
    value = static_cast<s16>(file.u16At(array_at(array) + 2u * file.u16At(track + 2)));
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
    return static_cast<u8>(file.u16At(array_at(array) + 2u * file.u16At(track + 2)));
  }
  return static_cast<u8>(clamp_to_int(key_value(file, track, array, frame, false), 0.0f, 255.0f));
}

s16 register_track(const J2DAnmFileView& file, u32 track, u32 array, f32 frame) {
  const u16 count = file.u16At(track);
  if (count == 0) {
    return 0;
  }
  if (count == 1) {
    return static_cast<s16>(file.u16At(array_at(array) + 2u * file.u16At(track + 2)));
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
  const u32 at = j2d_animation::array_at(mUpdateTexMtxIDOffset) + i;
  return mFile.contains(at, 1) ? mFile.u8At(at) : 0xFF;
}

void J2DAnmTextureSRTKey::calcTransform(f32 frame, u16 index, J3DTextureSRTInfo* out) const {
  const u32 entry = j2d_animation::entry_at(mTableOffset, 54, index);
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

u8 J2DAnmTexPattern::getUpdateTexSlot(u16 i) const { return mFile.u8At(j2d_animation::entry_at(mTableOffset, 8, i) + 4); }

void J2DAnmTexPattern::getTexNo(u16 index, u16* out) const {
  const u32 track = j2d_animation::entry_at(mTableOffset, 8, index);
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
  *out = mFile.u16At(j2d_animation::array_at(mValueOffset) + 2 * at);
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

u8 J2DAnmTevRegKey::getCRegNo(u16 i) const { return mFile.u8At(j2d_animation::entry_at(mCRegTableOffset, 28, i) + 24); }

u8 J2DAnmTevRegKey::getKRegNo(u16 i) const { return mFile.u8At(j2d_animation::entry_at(mKRegTableOffset, 28, i) + 24); }

void J2DAnmTevRegKey::getTevColorReg(u16 index, GXColorS10* out) const {
  const u32 entry = j2d_animation::entry_at(mCRegTableOffset, 28, index);
  const f32 frame = getFrame();
  out->r = j2d_animation::register_track(mFile, entry, mCRegValueOffset[0], frame);
  out->g = j2d_animation::register_track(mFile, entry + 6, mCRegValueOffset[1], frame);
  out->b = j2d_animation::register_track(mFile, entry + 12, mCRegValueOffset[2], frame);
  out->a = j2d_animation::register_track(mFile, entry + 18, mCRegValueOffset[3], frame);
}

void J2DAnmTevRegKey::getTevKonstReg(u16 index, GXColor* out) const {
  const u32 entry = j2d_animation::entry_at(mKRegTableOffset, 28, index);
  const f32 frame = getFrame();
  out->r = j2d_animation::color_track(mFile, entry, mKRegValueOffset[0], frame);
  out->g = j2d_animation::color_track(mFile, entry + 6, mKRegValueOffset[1], frame);
  out->b = j2d_animation::color_track(mFile, entry + 12, mKRegValueOffset[2], frame);
  out->a = j2d_animation::color_track(mFile, entry + 18, mKRegValueOffset[3], frame);
}

namespace j2d_animation {

constexpr u32 tag(const char (&t)[5]) {
  return static_cast<u32>(static_cast<u8>(t[0])) << 24 | static_cast<u32>(static_cast<u8>(t[1])) << 16 |
         static_cast<u32>(static_cast<u8>(t[2])) << 8 | static_cast<u8>(t[3]);
}

// The value index of a full track (frame count, first index) at `frame`.
u32 full_index(const J2DAnmFileView& file, u32 track, f32 frame) {
  const u16 count = file.u16At(track);
  const u16 first = file.u16At(track + 2);
  if (count == 0 || !(frame >= 0.0f)) {
    return first;
  }
  if (frame >= count) {
    return first + count - 1u;
  }
  return first + static_cast<u32>(frame);
}

f32 full_f32(const J2DAnmFileView& file, u32 track, u32 array, f32 frame) {
  return f32_bits(file.u32At(array_at(array) + 4 * full_index(file, track, frame)));
}

s16 full_s16(const J2DAnmFileView& file, u32 track, u32 array, f32 frame) {
  return static_cast<s16>(file.u16At(array_at(array) + 2 * full_index(file, track, frame)));
}

u8 full_u8(const J2DAnmFileView& file, u32 track, u32 array, f32 frame) {
  return file.u8At(array_at(array) + full_index(file, track, frame));
}

void key_colors(const J2DAnmFileView& file, u32 entry, const u32 (&values)[4], f32 frame, GXColor* out) {
  out->r = color_track(file, entry, values[0], frame);
  out->g = color_track(file, entry + 6, values[1], frame);
  out->b = color_track(file, entry + 12, values[2], frame);
  out->a = color_track(file, entry + 18, values[3], frame);
}

void full_colors(const J2DAnmFileView& file, u32 entry, const u32 (&values)[4], f32 frame, GXColor* out) {
  out->r = full_u8(file, entry, values[0], frame);
  out->g = full_u8(file, entry + 4, values[1], frame);
  out->b = full_u8(file, entry + 8, values[2], frame);
  out->a = full_u8(file, entry + 12, values[3], frame);
}

void read_common(J2DAnmBase* object, const J2DAnmFileView& block, u32 lastFrameAt) {
  object->mLoopMode = block.u8At(8);
  object->mFrameMax = static_cast<s16>(block.u16At(lastFrameAt));
  object->mFrame = 0.0f;
}

J2DAnmMaterialList list_at(const J2DAnmFileView& block, u32 at) { return J2DAnmMaterialList{block, block.u32At(at)}; }

// Fills `object` from a block of a key file when the block is of the object's own kind.
bool fill_key(J2DAnmBase* object, u32 blockTag, const J2DAnmFileView& b) {
  if (blockTag == tag("ANK1")) {
    auto* o = dynamic_cast<J2DAnmTransformKey*>(object);
    if (o == nullptr) return false;
    read_common(o, b, 10);
    o->mRotationShift = b.u8At(9);
    o->mPaneNum = b.u16At(12);
    o->mFile = b;
    o->mTableOffset = b.u32At(20);
    o->mScaleOffset = b.u32At(24);
    o->mRotationOffset = b.u32At(28);
    o->mTranslationOffset = b.u32At(32);
    return true;
  }
  if (blockTag == tag("PAK1")) {
    auto* o = dynamic_cast<J2DAnmColorKey*>(object);
    if (o == nullptr) return false;
    read_common(o, b, 12);
    o->mUpdateMaterialNum = b.u16At(14);
    for (u32 i = 0; i < 4; ++i) o->mChannelCount[i] = b.u16At(16 + 2 * i);
    o->mFile = b;
    o->mTableOffset = b.u32At(24);
    o->mUpdateMaterialID = list_at(b, 28);
    o->mNameTableOffset = b.u32At(32);
    for (u32 i = 0; i < 4; ++i) o->mValueOffset[i] = b.u32At(36 + 4 * i);
    return true;
  }
  if (blockTag == tag("TTK1")) {
    auto* o = dynamic_cast<J2DAnmTextureSRTKey*>(object);
    if (o == nullptr) return false;
    read_common(o, b, 10);
    o->mRotationShift = b.u8At(9);
    o->mTableCount = b.u16At(12);
    o->mFile = b;
    o->mTableOffset = b.u32At(20);
    o->mUpdateMaterialID = list_at(b, 24);
    o->mNameTableOffset = b.u32At(28);
    o->mUpdateTexMtxIDOffset = b.u32At(32);
    o->mScaleOffset = b.u32At(40);
    o->mRotationOffset = b.u32At(44);
    o->mTranslationOffset = b.u32At(48);
    o->mCenterOffset = b.u32At(36);
    for (u32 i = 0; i < 3; ++i) o->mCounts[i] = b.u16At(14 + 2 * i);
    for (u32 i = 0; i < 4; ++i) o->mPostCounts[i] = b.u16At(52 + 2 * i);
    for (u32 i = 0; i < 8; ++i) o->mPostOffset[i] = b.u32At(60 + 4 * i);
    o->mTexMtxMaya = b.u32At(92) == 1;
    return true;
  }
  if (blockTag == tag("TRK1")) {
    auto* o = dynamic_cast<J2DAnmTevRegKey*>(object);
    if (o == nullptr) return false;
    read_common(o, b, 10);
    o->mCRegUpdateMaterialNum = b.u16At(12);
    o->mKRegUpdateMaterialNum = b.u16At(14);
    for (u32 i = 0; i < 4; ++i) {
      o->mCRegCounts[i] = b.u16At(16 + 2 * i);
      o->mKRegCounts[i] = b.u16At(24 + 2 * i);
    }
    o->mFile = b;
    o->mCRegTableOffset = b.u32At(32);
    o->mKRegTableOffset = b.u32At(36);
    o->mCRegUpdateMaterialID = list_at(b, 40);
    o->mKRegUpdateMaterialID = list_at(b, 44);
    o->mCRegNameTableOffset = b.u32At(48);
    o->mKRegNameTableOffset = b.u32At(52);
    for (u32 i = 0; i < 4; ++i) {
      o->mCRegValueOffset[i] = b.u32At(56 + 4 * i);
      o->mKRegValueOffset[i] = b.u32At(72 + 4 * i);
    }
    return true;
  }
  if (blockTag == tag("VCK1")) {
    auto* o = dynamic_cast<J2DAnmVtxColorKey*>(object);
    if (o == nullptr) return false;
    read_common(o, b, 10);
    o->mFile = b;
    for (u32 s = 0; s < 2; ++s) {
      o->mAnmTableNum[s] = b.u16At(12 + 2 * s);
      o->mTableOffset[s] = b.u32At(24 + 4 * s);
      o->mVtxIndexDataOffset[s] = b.u32At(32 + 4 * s);
      o->mVtxIndexListOffset[s] = b.u32At(40 + 4 * s);
    }
    for (u32 i = 0; i < 4; ++i) o->mValueOffset[i] = b.u32At(48 + 4 * i);
    return true;
  }
  return false;
}

bool fill_full(J2DAnmBase* object, u32 blockTag, const J2DAnmFileView& b) {
  if (blockTag == tag("ANF1")) {
    auto* o = dynamic_cast<J2DAnmTransformFull*>(object);
    if (o == nullptr) return false;
    read_common(o, b, 10);
    o->mPaneNum = b.u16At(12);
    o->mFile = b;
    o->mTableOffset = b.u32At(20);
    o->mScaleOffset = b.u32At(24);
    o->mRotationOffset = b.u32At(28);
    o->mTranslationOffset = b.u32At(32);
    return true;
  }
  if (blockTag == tag("PAF1")) {
    auto* o = dynamic_cast<J2DAnmColorFull*>(object);
    if (o == nullptr) return false;
    read_common(o, b, 12);
    o->mUpdateMaterialNum = b.u16At(14);
    for (u32 i = 0; i < 4; ++i) o->mChannelCount[i] = b.u16At(16 + 2 * i);
    o->mFile = b;
    o->mTableOffset = b.u32At(24);
    o->mUpdateMaterialID = list_at(b, 28);
    o->mNameTableOffset = b.u32At(32);
    for (u32 i = 0; i < 4; ++i) o->mValueOffset[i] = b.u32At(36 + 4 * i);
    return true;
  }
  if (blockTag == tag("TPT1")) {
    auto* o = dynamic_cast<J2DAnmTexPattern*>(object);
    if (o == nullptr) return false;
    read_common(o, b, 10);
    o->mUpdateMaterialNum = b.u16At(12);
    o->mSecondCount = b.u16At(14);
    o->mFile = b;
    o->mTableOffset = b.u32At(16);
    o->mValueOffset = b.u32At(20);
    o->mUpdateMaterialID = list_at(b, 24);
    o->mNameTableOffset = b.u32At(28);
    return true;
  }
  if (blockTag == tag("VAF1")) {
    auto* o = dynamic_cast<J2DAnmVisibilityFull*>(object);
    if (o == nullptr) return false;
    read_common(o, b, 10);
    o->mPaneNum = b.u16At(12);
    o->mSecondCount = b.u16At(14);
    o->mFile = b;
    o->mTableOffset = b.u32At(16);
    o->mValueOffset = b.u32At(20);
    return true;
  }
  if (blockTag == tag("VCF1")) {
    auto* o = dynamic_cast<J2DAnmVtxColorFull*>(object);
    if (o == nullptr) return false;
    read_common(o, b, 10);
    o->mFile = b;
    for (u32 s = 0; s < 2; ++s) {
      o->mAnmTableNum[s] = b.u16At(12 + 2 * s);
      o->mTableOffset[s] = b.u32At(24 + 4 * s);
      o->mVtxIndexDataOffset[s] = b.u32At(32 + 4 * s);
      o->mVtxIndexListOffset[s] = b.u32At(40 + 4 * s);
    }
    for (u32 i = 0; i < 4; ++i) o->mValueOffset[i] = b.u32At(48 + 4 * i);
    return true;
  }
  return false;
}

// Walks the blocks of a file; each block is read as its own bounded view.
void walk_blocks(J2DAnmBase* object, void* data, u32 size, bool key) {
  const J2DAnmFileView file{static_cast<u8*>(data), size};
  if (object == nullptr || !file.contains(0, 32)) {
    return;
  }
  const u32 blocks = file.u32At(12);
  u32 at = 32;
  for (u32 i = 0; i < blocks && file.contains(at, 8); ++i) {
    const u32 blockSize = file.u32At(at + 4);
    if (blockSize < 8 || !file.contains(at, blockSize)) {
      break;
    }
    const J2DAnmFileView block{file.mData + at, blockSize};
    if (key) {
      fill_key(object, file.u32At(at), block);
    } else {
      fill_full(object, file.u32At(at), block);
    }
    at += blockSize;
  }
}

}  // namespace j2d_animation

void J2DAnmTransformKey::calcTransform(f32 frame, u16 index, J3DTransformInfo* out) const {
  const u32 entry = j2d_animation::entry_at(mTableOffset, 54, index);
  f32* scale[3] = {&out->mScale.x, &out->mScale.y, &out->mScale.z};
  s16* rotation[3] = {&out->mRotation.x, &out->mRotation.y, &out->mRotation.z};
  f32* translation[3] = {&out->mTranslate.x, &out->mTranslate.y, &out->mTranslate.z};
  for (u32 axis = 0; axis < 3; ++axis) {
    const u32 at = entry + 18 * axis;
    *scale[axis] = j2d_animation::f32_track(mFile, at, mScaleOffset, frame, 1.0f);
    *rotation[axis] = j2d_animation::rotation_track(mFile, at + 6, mRotationOffset, frame, mRotationShift);
    *translation[axis] = j2d_animation::f32_track(mFile, at + 12, mTranslationOffset, frame, 0.0f);
  }
}

void J2DAnmTransformFull::getTransform(u16 index, J3DTransformInfo* out) const {
  const u32 entry = j2d_animation::entry_at(mTableOffset, 36, index);
  const f32 frame = getFrame();
  f32* scale[3] = {&out->mScale.x, &out->mScale.y, &out->mScale.z};
  s16* rotation[3] = {&out->mRotation.x, &out->mRotation.y, &out->mRotation.z};
  f32* translation[3] = {&out->mTranslate.x, &out->mTranslate.y, &out->mTranslate.z};
  for (u32 axis = 0; axis < 3; ++axis) {
    const u32 at = entry + 12 * axis;
    *scale[axis] = j2d_animation::full_f32(mFile, at, mScaleOffset, frame);
    *rotation[axis] = j2d_animation::full_s16(mFile, at + 4, mRotationOffset, frame);
    *translation[axis] = j2d_animation::full_f32(mFile, at + 8, mTranslationOffset, frame);
  }
}

void J2DAnmColorKey::getColor(u16 index, GXColor* out) const {
  j2d_animation::key_colors(mFile, j2d_animation::entry_at(mTableOffset, 24, index), mValueOffset, getFrame(), out);
}

void J2DAnmColorFull::getColor(u16 index, GXColor* out) const {
  j2d_animation::full_colors(mFile, j2d_animation::entry_at(mTableOffset, 16, index), mValueOffset, getFrame(), out);
}

void J2DAnmVisibilityFull::getVisibility(u16 index, u8* out) const {
  *out = j2d_animation::full_u8(mFile, j2d_animation::entry_at(mTableOffset, 4, index), mValueOffset, getFrame());
}

void J2DAnmVtxColorKey::getColor(u8 set, u16 index, GXColor* out) const {
  if (set < 2) {
    j2d_animation::key_colors(mFile, j2d_animation::entry_at(mTableOffset[set], 24, index), mValueOffset, getFrame(), out);
  }
}

u16 J2DAnmVtxColor::getVtxIndexCount(u8 set, u16 entry) const {
  if (set >= 2 || mVtxIndexDataOffset[set] == 0) {
    return 0;
  }
  return mFile.u16At(mVtxIndexDataOffset[set] + 8u * entry);
}

u16 J2DAnmVtxColor::getVtxIndex(u8 set, u16 entry, u16 k) const {
  if (set >= 2 || mVtxIndexDataOffset[set] == 0 || mVtxIndexListOffset[set] == 0) {
    return 0xFFFF;
  }
  const u32 first = mFile.u32At(mVtxIndexDataOffset[set] + 8u * entry + 4);
  const u64 at = mVtxIndexListOffset[set] + 2ull * (static_cast<u64>(first) + k);
  return at + 2 <= mFile.mSize ? mFile.u16At(static_cast<u32>(at)) : 0xFFFF;
}

void J2DAnmVtxColorFull::getColor(u8 set, u16 index, GXColor* out) const {
  if (set < 2) {
    j2d_animation::full_colors(mFile, j2d_animation::entry_at(mTableOffset[set], 16, index), mValueOffset, getFrame(), out);
  }
}

J2DAnmBase* J2DAnmLoaderDataBase::load(const void* data) {
  if (data == nullptr) {
    return nullptr;
  }
  const auto* bytes = static_cast<const u8*>(data);
  const u32 size = static_cast<u32>(bytes[8]) << 24 | static_cast<u32>(bytes[9]) << 16 |
                   static_cast<u32>(bytes[10]) << 8 | bytes[11];
  return load(const_cast<void*>(data), size);
}

J2DAnmBase* J2DAnmLoaderDataBase::load(void* data, u32 size) {
  const J2DAnmFileView file{static_cast<u8*>(data), data != nullptr ? size : 0};
  if (!file.contains(0, 8) || file.u32At(0) != j2d_animation::tag("J3D1")) {
    return nullptr;
  }
  const u32 type = file.u32At(4);
  J2DAnmBase* object = nullptr;
  bool key = true;
  if (type == j2d_animation::tag("bck1")) {
    object = new (std::nothrow) J2DAnmTransformKey();
  } else if (type == j2d_animation::tag("bca1")) {
    object = new (std::nothrow) J2DAnmTransformFull();
    key = false;
  } else if (type == j2d_animation::tag("bpk1")) {
    object = new (std::nothrow) J2DAnmColorKey();
  } else if (type == j2d_animation::tag("bpa1")) {
    object = new (std::nothrow) J2DAnmColorFull();
    key = false;
  } else if (type == j2d_animation::tag("btp1")) {
    object = new (std::nothrow) J2DAnmTexPattern();
    key = false;
  } else if (type == j2d_animation::tag("btk1")) {
    object = new (std::nothrow) J2DAnmTextureSRTKey();
  } else if (type == j2d_animation::tag("brk1")) {
    object = new (std::nothrow) J2DAnmTevRegKey();
  } else if (type == j2d_animation::tag("bva1")) {
    object = new (std::nothrow) J2DAnmVisibilityFull();
    key = false;
  } else if (type == j2d_animation::tag("bxk1")) {
    object = new (std::nothrow) J2DAnmVtxColorKey();
  } else if (type == j2d_animation::tag("bxa1")) {
    object = new (std::nothrow) J2DAnmVtxColorFull();
    key = false;
  } else {
    return nullptr;
  }
  if (key) {
    J2DAnmKeyLoader_v15 loader(object);
    return loader.load(data, size);
  }
  J2DAnmFullLoader_v15 loader(object);
  return loader.load(data, size);
}

J2DAnmBase* J2DAnmKeyLoader_v15::load(void* data, u32 size) {
  j2d_animation::walk_blocks(mObject, data, size, true);
  return mObject;
}

void J2DAnmKeyLoader_v15::setResource(J2DAnmBase* object, void* data, u32 size) {
  j2d_animation::walk_blocks(object, data, size, true);
}

J2DAnmBase* J2DAnmFullLoader_v15::load(void* data, u32 size) {
  j2d_animation::walk_blocks(mObject, data, size, false);
  return mObject;
}

void J2DAnmFullLoader_v15::setResource(J2DAnmBase* object, void* data, u32 size) {
  j2d_animation::walk_blocks(object, data, size, false);
}
