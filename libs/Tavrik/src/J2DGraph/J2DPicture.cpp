#include "J2DGraph/J2DPicture.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "J2DGraph/J2DMaterial.h"
#include "J2DGraph/J2DScreen.h"
#include "JSupport/JSUStream.h"
#include "JUtility/JUTPalette.h"
#include "JUtility/JUTTexture.h"
#include "JUtility/ResTIMG.h"
#include "narwick/gx.h"

namespace j2d_picture {

constexpr u32 kPictureKind = 0x50494331;  // "PIC1"
constexpr u32 kTimgType = 0x54494D47;     // "TIMG"
constexpr u32 kTlutType = 0x544C5554;     // "TLUT"
constexpr JUtility::TColor kWhite(255, 255, 255, 255);
constexpr JUtility::TColor kBlack(0, 0, 0, 0);

GXColor gx_color(JUtility::TColor c) { return GXColor{c.r, c.g, c.b, c.a}; }

bool has_palette(const ResTIMG* image) { return image != nullptr && image->indexTexture != 0; }

bool image_has_alpha(const JUTTexture* texture) {
  return texture != nullptr && texture->getTexInfo() != nullptr && texture->getTexInfo()->alphaEnabled != 0;
}

// One axis of the texture coordinates: which pane edges hold the image edges.
std::pair<f32, f32> axis_coords(bool nearBound, bool farBound, f32 extent, f32 imageExtent) {
  const f32 r = extent / imageExtent;
  if (nearBound && farBound) {
    return {0.0f, 1.0f};
  }
  if (nearBound) {
    return {0.0f, r};
  }
  if (farBound) {
    return {1.0f - r, 1.0f};
  }
  return {0.5f - r / 2.0f, 0.5f + r / 2.0f};
}

bool at_edge(s16 value) { return value == 0 || value == 0x100; }

u8 read_u8_or(JSUInputStream& in, u8 fallback) {
  u8 v = 0;
  return in.read(&v, 1) == 1 ? v : fallback;
}

JUtility::TColor read_color_or(JSUInputStream& in, JUtility::TColor fallback) {
  u8 c[4] = {0, 0, 0, 0};
  return in.read(c, 4) == 4 ? JUtility::TColor(c[0], c[1], c[2], c[3]) : fallback;
}

// The weight byte of each texture after the first, texture 1 in the lowest byte.
JUtility::TColor konst_weights(const f32* ratios, u8 count) {
  u32 packed = 0;
  f32 sum = 0.0f;
  for (u8 i = 0; i < count; ++i) {
    const f32 total = sum + ratios[i];
    if (i > 0 && total != 0.0f) {
      const auto byte = static_cast<u32>(std::trunc((1.0f - sum / total) * 255.0f)) & 0xFF;
      packed |= byte << (8 * (i - 1));
    }
    sum = total;
  }
  return JUtility::TColor(packed);
}

}  // namespace j2d_picture

J2DPicture::J2DPicture() : J2DPane() {
  clearSlots();
  initinfo();
}

J2DPicture::J2DPicture(const ResTIMG* image) : J2DPane() {
  clearSlots();
  mCornerColor[0] = mCornerColor[1] = mCornerColor[2] = mCornerColor[3] = j2d_picture::kWhite;
  mWhite = j2d_picture::kWhite;
  mBlack = j2d_picture::kBlack;
  mBlendColorRatio[0] = mBlendColorRatio[1] = mBlendAlphaRatio[0] = mBlendAlphaRatio[1] = 1.0f;
  if (image != nullptr) {
    insert(image, nullptr, 0, 1.0f);
  }
  initinfo();
}

J2DPicture::J2DPicture(u64 tag, const JGeometry::TBox2<f32>& box, const ResTIMG* image, const ResTLUT* palette)
    : J2DPane(nullptr, true, tag, box) {
  clearSlots();
  private_initiate(image, palette);
  initinfo();
}

J2DPicture::J2DPicture(J2DPane* parent, JSURandomInputStream* stream, JKRArchive* archive) : J2DPane() {
  clearSlots();
  private_readStream(parent, stream, archive);
}

J2DPicture::J2DPicture(J2DPane* parent, JSURandomInputStream* stream, J2DMaterial* materials, u16 materialCount)
    : J2DPane() {
  clearSlots();
  initinfo();
  std::vector<u8> block = copyBlock(stream);
  JSUMemoryInputStream in(block.data(), static_cast<s32>(block.size()));
  in.skip(8);
  makePaneExStream(parent, &in);
  u8 ext[48] = {};
  const s32 got = in.read(ext, sizeof(ext));
  if (got >= 0x20) {
    for (int i = 0; i < 4; ++i) {
      mTexCoord[i].s = static_cast<s16>(j2d_be::u16_at(ext + 0x10 + 4 * i));
      mTexCoord[i].t = static_cast<s16>(j2d_be::u16_at(ext + 0x12 + 4 * i));
    }
  }
  if (got >= 0x30) {
    for (int i = 0; i < 4; ++i) {
      const u8* c = ext + 0x20 + 4 * i;
      mCornerColor[i] = JUtility::TColor(c[0], c[1], c[2], c[3]);
    }
  }
  mKind = j2d_picture::kPictureKind;
  J2DMaterial* material =
      got >= 0x06 ? J2DGetMaterial(materials, materialCount, j2d_be::u16_at(ext + 0x04)) : nullptr;
  mAlpha = 255;
  for (int i = 0; i < 2; ++i) {
    mBlendColorRatio[i] = 255.0f;
    mBlendAlphaRatio[i] = 255.0f;
  }
  if (material == nullptr) {
    return;
  }
  mAlpha = material->getColorBlock()->getMatColor(0)->a;
  J2DTevBlock* tev = material->getTevBlock();
  if (tev == nullptr) {
    return;
  }
  const u32 gens = material->getTexGenBlock()->getTexGenNum();
  const u8 stages = tev->getTevStageNum();
  // A stage count a plain picture would not set up means the material remaps black and white.
  if ((gens == 1 && stages != 1) || (gens != 1 && stages != gens + 1)) {
    mBlack = JUtility::TColor(J2DTevColorLowBytes(*tev->getTevColor(0)));
    mWhite = JUtility::TColor(J2DTevColorLowBytes(*tev->getTevColor(1)));
  }
  mTextureNum = static_cast<u8>(gens <= 2 ? gens : 2);
  // The picture owns what it takes; the block still deletes the rest when the materials go.
  for (u32 slot = 0; slot < 2; ++slot) {
    if (JUTTexture* texture = J2DTakeTexture(tev, slot)) {
      mTexture[slot] = texture;
      mTextureOwned |= static_cast<u8>(1u << slot);
    }
  }
  const GXColor k3 = *tev->getTevKColor(3);
  const GXColor k1 = *tev->getTevKColor(1);
  mBlendColorRatio[0] = k3.a;
  mBlendColorRatio[1] = k3.b;
  mBlendAlphaRatio[0] = k1.a;
  mBlendAlphaRatio[1] = k1.b;
}

J2DPicture::~J2DPicture() {
  for (u8 i = 0; i < 2; ++i) {
    if ((mTextureOwned & (1u << i)) != 0) {
      delete mTexture[i];
    }
  }
  delete mPalette;
}

void J2DPicture::clearSlots() {
  mTexture[0] = mTexture[1] = nullptr;
  mTextureNum = 0;
  mTextureOwned = 0;
  mPalette = nullptr;
  mBlendColorRatio[0] = mBlendColorRatio[1] = mBlendAlphaRatio[0] = mBlendAlphaRatio[1] = 1.0f;
  mBlendKonstColor = mBlendKonstAlpha = JUtility::TColor(0u);
}

void J2DPicture::initinfo() {
  mKind = j2d_picture::kPictureKind;
  setTexCoord(nullptr, J2DBind_All, J2DMirror_None, false);
  setBlendRatio(1.0f, 1.0f);
  mWhite = j2d_picture::kWhite;
  mBlack = j2d_picture::kBlack;
  mCornerColor[0] = mCornerColor[1] = mCornerColor[2] = mCornerColor[3] = j2d_picture::kWhite;
}

void J2DPicture::private_initiate(const ResTIMG* image, const ResTLUT* palette) {
  if (mTextureNum != 0) {
    return;
  }
  if (image != nullptr) {
    if (mTexture[0] != nullptr) {
      mTexture[0]->storeTIMG(image, static_cast<u8>(0));
    } else {
      mTexture[0] = new JUTTexture(image, 0);
    }
    mTextureNum = 1;
    mTextureOwned = 1;
  }
  if (palette != nullptr && mTexture[0] != nullptr) {
    delete mPalette;
    mPalette = new JUTPalette(GX_TLUT0, palette);
    mTexture[0]->attachPalette(mPalette);
  }
}

void J2DPicture::initiate(const ResTIMG* image, const ResTLUT* palette) {
  private_initiate(image, palette);
  if (mTexture[0] != nullptr && image != nullptr) {
    place(JGeometry::TBox2<f32>{{0.0f, 0.0f}, {static_cast<f32>(image->width()), static_cast<f32>(image->height())}});
  }
}

void J2DPicture::private_readStream(J2DPane* parent, JSURandomInputStream* stream, JKRArchive* archive) {
  const s32 start = stream->getPosition();
  u32 tag = 0;
  s32 size = 0;
  readBlockHeader(stream, &tag, &size);
  makePaneStream(parent, stream);
  mKind = tag;
  // The picture fields are read from a copy of the rest of the block: nothing past the block is read.
  const s32 rest = std::max(0, start + size - stream->getPosition());
  std::vector<u8> body(static_cast<size_t>(rest));
  stream->read(body.data(), rest);
  stream->seek(start + size, JSUStreamSeekFrom_SET);
  JSUMemoryInputStream in(body.data(), rest);
  const u8 count = j2d_picture::read_u8_or(in, 0);
  const auto* image = static_cast<const ResTIMG*>(getPointer(&in, j2d_picture::kTimgType, archive));
  const auto* palette = static_cast<const ResTLUT*>(getPointer(&in, j2d_picture::kTlutType, archive));
  const u8 binding = j2d_picture::read_u8_or(in, 0);
  u8 flags = 0;
  mBlack = j2d_picture::kBlack;
  mWhite = j2d_picture::kWhite;
  mCornerColor[0] = mCornerColor[1] = mCornerColor[2] = mCornerColor[3] = j2d_picture::kWhite;
  if (count >= 4) {
    flags = j2d_picture::read_u8_or(in, 0);
  }
  if (count >= 5) {
    j2d_picture::read_u8_or(in, 0);
  }
  if (count >= 6) {
    mBlack = j2d_picture::read_color_or(in, j2d_picture::kBlack);
  }
  if (count >= 7) {
    mWhite = j2d_picture::read_color_or(in, j2d_picture::kWhite);
  }
  if (count >= 8) {
    const int corners = std::min(count - 8, 3) + 1;
    for (int i = 0; i < corners; ++i) {
      mCornerColor[i] = j2d_picture::read_color_or(in, j2d_picture::kWhite);
    }
  }
  mTexture[0] = mTexture[1] = nullptr;
  mTextureNum = 0;
  mTextureOwned = 1;
  if (image != nullptr) {
    mTexture[0] = new JUTTexture(image, 0);
    mTextureNum = 1;
  }
  if (palette != nullptr && mTexture[0] != nullptr) {
    mPalette = new JUTPalette(GX_TLUT0, palette);
    mTexture[0]->attachPalette(mPalette);
  }
  setTexCoord(mTexture[0], binding, flags & 3, (flags & 4) != 0);
  setBlendRatio(1.0f, 1.0f);
}

bool J2DPicture::prepareTexture(u8 count) {
  for (u8 i = 0; i < count && i < 2; ++i) {
    if (mTexture[i] == nullptr) {
      mTexture[i] = new JUTTexture();
      mTextureOwned |= static_cast<u8>(1u << i);
    }
  }
  return count <= 2;
}

bool J2DPicture::insert(const ResTIMG* image, JUTPalette* palette, u8 index, f32 ratio) {
  if (image == nullptr || mTextureNum >= 2 || index >= 2 || index > mTextureNum) {
    return false;
  }
  const bool wasEmpty = mTextureNum == 0;
  const u8 tlut = (palette != nullptr || !j2d_picture::has_palette(image)) ? 0 : getUsableTlut(mTextureNum);
  const u8 keepBelow = static_cast<u8>(mTextureOwned & ((1u << index) - 1));
  const u8 movedUp = static_cast<u8>((mTextureOwned >> index) << (index + 1));
  if (JUTTexture* prepared = mTexture[mTextureNum]) {
    if (palette != nullptr) {
      prepared->storeTIMG(image, palette);
    } else {
      prepared->storeTIMG(image, tlut);
    }
    for (u8 i = mTextureNum; i > index; --i) {
      mTexture[i] = mTexture[i - 1];
      mBlendColorRatio[i] = mBlendColorRatio[i - 1];
      mBlendAlphaRatio[i] = mBlendAlphaRatio[i - 1];
    }
    mTexture[index] = prepared;
  } else {
    auto* texture = new JUTTexture(image, tlut);
    if (palette != nullptr) {
      texture->storeTIMG(image, palette);
    }
    if (index == 0 && mTextureNum == 1) {
      mTexture[1] = mTexture[0];
      mBlendColorRatio[1] = mBlendColorRatio[0];
      mBlendAlphaRatio[1] = mBlendAlphaRatio[0];
    }
    mTexture[index] = texture;
  }
  mTextureOwned = static_cast<u8>((keepBelow | movedUp | (1u << index)) & 3);
  mBlendColorRatio[index] = ratio;
  mBlendAlphaRatio[index] = ratio;
  if (wasEmpty && mTexture[0] != nullptr) {
    place(JGeometry::TBox2<f32>{{0.0f, 0.0f}, {static_cast<f32>(image->width()), static_cast<f32>(image->height())}});
    setTexCoord(nullptr, J2DBind_All, J2DMirror_None, false);
  }
  ++mTextureNum;
  setBlendKonstColor();
  setBlendKonstAlpha();
  return true;
}

bool J2DPicture::insert(const char* name, JUTPalette* palette, u8 index, f32 ratio) {
  return insert(static_cast<const ResTIMG*>(J2DScreen::getNameResource(name)), palette, index, ratio);
}

const ResTIMG* J2DPicture::changeTexture(const char* name, u8 index) {
  return changeTexture(static_cast<const ResTIMG*>(J2DScreen::getNameResource(name)), index);
}

const ResTIMG* J2DPicture::changeTexture(const char* name, u8 index, JUTPalette* palette) {
  return changeTexture(static_cast<const ResTIMG*>(J2DScreen::getNameResource(name)), index, palette);
}

bool J2DPicture::insert(JUTTexture* texture, u8 index, f32 ratio) {
  if (texture == nullptr || index > mTextureNum || mTextureNum >= 2 || index >= 2) {
    return false;
  }
  if (mTexture[1] != nullptr && (mTextureOwned & 2) != 0) {
    delete mTexture[1];
    mTexture[1] = nullptr;
    mTextureOwned &= static_cast<u8>(~2u);
  }
  const bool wasEmpty = mTextureNum == 0;
  if (index == 0) {
    mTexture[1] = mTexture[0];
    mBlendColorRatio[1] = mBlendColorRatio[0];
    mBlendAlphaRatio[1] = mBlendAlphaRatio[0];
    // The moved texture keeps its owner.
    mTextureOwned = static_cast<u8>((mTextureOwned & 1) << 1);
  }
  mTexture[index] = texture;
  mTextureOwned &= static_cast<u8>(~(1u << index));
  mBlendColorRatio[index] = ratio;
  mBlendAlphaRatio[index] = ratio;
  if (wasEmpty) {
    place(JGeometry::TBox2<f32>{{0.0f, 0.0f}, {static_cast<f32>(texture->getWidth()), static_cast<f32>(texture->getHeight())}});
    setTexCoord(nullptr, J2DBind_All, J2DMirror_None, false);
  }
  ++mTextureNum;
  setBlendKonstColor();
  setBlendKonstAlpha();
  return true;
}

bool J2DPicture::remove(u8 index) {
  if (index >= mTextureNum || mTextureNum <= 1) {
    return false;
  }
  if ((mTextureOwned & (1u << index)) != 0) {
    delete mTexture[index];
  }
  for (u8 i = index; i + 1 < mTextureNum; ++i) {
    mTexture[i] = mTexture[i + 1];
    mBlendColorRatio[i] = mBlendColorRatio[i + 1];
    mBlendAlphaRatio[i] = mBlendAlphaRatio[i + 1];
  }
  mTexture[mTextureNum - 1] = nullptr;
  const u8 keepBelow = static_cast<u8>(mTextureOwned & ((1u << index) - 1));
  const u8 movedDown = static_cast<u8>((mTextureOwned >> (index + 1)) << index);
  mTextureOwned = static_cast<u8>(keepBelow | movedDown);
  --mTextureNum;
  setBlendKonstColor();
  setBlendKonstAlpha();
  return true;
}

bool J2DPicture::remove(JUTTexture* texture) {
  for (u8 i = 0; i < mTextureNum; ++i) {
    if (mTexture[i] == texture) {
      return remove(i);
    }
  }
  return false;
}

const ResTIMG* J2DPicture::changeTexture(const ResTIMG* image, u8 index) {
  if (image == nullptr || index >= 2 || index > mTextureNum) {
    return nullptr;
  }
  if (index == mTextureNum) {
    append(image, 1.0f);
    return nullptr;
  }
  const ResTIMG* previous = mTexture[index]->getTexInfo();
  mTexture[index]->storeTIMG(image, j2d_picture::has_palette(image) ? getUsableTlut(index) : static_cast<u8>(0));
  return previous;
}

const ResTIMG* J2DPicture::changeTexture(const ResTIMG* image, u8 index, JUTPalette* palette) {
  if (image == nullptr || index >= 2 || index > mTextureNum) {
    return nullptr;
  }
  if (index == mTextureNum) {
    append(image, palette, 1.0f);
    return nullptr;
  }
  const ResTIMG* previous = mTexture[index]->getTexInfo();
  mTexture[index]->storeTIMG(image, palette, static_cast<GXTlut>(getTlutID(image, getUsableTlut(index))));
  return previous;
}

u8 J2DPicture::getTlutID(const ResTIMG* image, u8 slot) {
  if (image->numColors() > 256) {
    return static_cast<u8>((slot & 3) | 0x10);
  }
  return slot;
}

u8 J2DPicture::getUsableTlut(u8 exclude) {
  bool used[2] = {false, false};
  for (u8 i = 0; i < mTextureNum && i < 2; ++i) {
    if (i == exclude || mTexture[i] == nullptr || !j2d_picture::has_palette(mTexture[i]->getTexInfo())) {
      continue;
    }
    u8 slot = mTexture[i]->getTlutName();
    if (slot >= 0x10) {
      slot = static_cast<u8>(slot - 0x10);
    }
    if (slot < 2) {
      used[slot] = true;
    }
  }
  return used[0] && !used[1] ? 1 : 0;
}

void J2DPicture::load(GXTexMapID map, u8 index) {
  if (index < 2 && index < mTextureNum && mTexture[index] != nullptr) {
    mTexture[index]->load(map);
  }
}

void J2DPicture::setBlendColorRatio(f32 ratio0, f32 ratio1) {
  mBlendColorRatio[0] = ratio0;
  mBlendColorRatio[1] = ratio1;
  setBlendKonstColor();
}

void J2DPicture::setBlendAlphaRatio(f32 ratio0, f32 ratio1) {
  mBlendAlphaRatio[0] = ratio0;
  mBlendAlphaRatio[1] = ratio1;
  setBlendKonstAlpha();
}

void J2DPicture::setBlendKonstColor() { mBlendKonstColor = j2d_picture::konst_weights(mBlendColorRatio, mTextureNum); }

void J2DPicture::setBlendKonstAlpha() { mBlendKonstAlpha = j2d_picture::konst_weights(mBlendAlphaRatio, mTextureNum); }

bool J2DPicture::isUsed(const ResTIMG* image) {
  for (u8 i = 0; i < mTextureNum && i < 2; ++i) {
    if (mTexture[i] != nullptr && mTexture[i]->getTexInfo() == image) {
      return true;
    }
  }
  return J2DPane::isUsed(image);
}

void J2DPicture::setMirror(J2DMirror mirror) {
  if (mTexture[0] != nullptr) {
    setTexCoord(mTexture[0], getBinding(), mirror, isTumble());
  }
}

bool J2DPicture::isTumble() const { return mTexCoord[0].s == mTexCoord[1].s && mTexCoord[3].t == mTexCoord[1].t; }

u8 J2DPicture::getBinding() const {
  const bool turned = isTumble();
  u8 binding = 0;
  if (j2d_picture::at_edge(mTexCoord[0].s)) binding |= turned ? J2DBind_Top : J2DBind_Left;
  if (j2d_picture::at_edge(mTexCoord[0].t)) binding |= turned ? J2DBind_Left : J2DBind_Top;
  if (j2d_picture::at_edge(mTexCoord[3].s)) binding |= turned ? J2DBind_Bottom : J2DBind_Right;
  if (j2d_picture::at_edge(mTexCoord[3].t)) binding |= turned ? J2DBind_Right : J2DBind_Bottom;
  return binding;
}

void J2DPicture::setTexCoord(J2DPictureTexCoord* out, const JUTTexture* texture, u8 binding, u8 mirror, bool tumble) const {
  const f32 w = mBounds.f.x - mBounds.i.x;
  const f32 h = mBounds.f.y - mBounds.i.y;
  const bool textured = texture != nullptr && texture->getTexInfo() != nullptr;
  const f32 tw = textured ? texture->getWidth() : w;
  const f32 th = textured ? texture->getHeight() : h;
  const bool mirrorX = (mirror & J2DMirror_X) != 0;
  const bool mirrorY = (mirror & J2DMirror_Y) != 0;
  // Bits of the near and far edge of each axis; mirroring swaps their roles.
  u8 sNear = tumble ? J2DBind_Top : J2DBind_Left;
  u8 sFar = tumble ? J2DBind_Bottom : J2DBind_Right;
  u8 tNear = tumble ? J2DBind_Right : J2DBind_Top;
  u8 tFar = tumble ? J2DBind_Left : J2DBind_Bottom;
  if (mirrorX) std::swap(sNear, sFar);
  if (mirrorY) std::swap(tNear, tFar);
  auto [s0, s1] = j2d_picture::axis_coords((binding & sNear) != 0, (binding & sFar) != 0, tumble ? h : w, tw);
  auto [t0, t1] = j2d_picture::axis_coords((binding & tNear) != 0, (binding & tFar) != 0, tumble ? w : h, th);
  if (mirrorX) std::swap(s0, s1);
  if (mirrorY) std::swap(t0, t1);
  const s16 S0 = J2DCast_F32_to_S16(s0, 8);
  const s16 S1 = J2DCast_F32_to_S16(s1, 8);
  const s16 T0 = J2DCast_F32_to_S16(t0, 8);
  const s16 T1 = J2DCast_F32_to_S16(t1, 8);
  if (!tumble) {
    out[0] = {S0, T0};
    out[1] = {S1, T0};
    out[2] = {S0, T1};
    out[3] = {S1, T1};
  } else {
    out[0] = {S0, T1};
    out[1] = {S0, T0};
    out[2] = {S1, T1};
    out[3] = {S1, T0};
  }
}

void J2DPicture::getNewColor(JUtility::TColor* out) const {
  for (int i = 0; i < 4; ++i) {
    out[i] = mCornerColor[i];
    if (mColorAlpha != 255) {
      out[i].a = static_cast<u8>(out[i].a * mColorAlpha / 255);
    }
  }
}

void J2DPicture::setTevMode() {
  const u8 n = std::min<u8>(mTextureNum, 2);
  for (u8 i = 0; i < n; ++i) {
    GXSetTevOrder(static_cast<GXTevStageID>(i), static_cast<GXTexCoordID>(i), static_cast<GXTexMapID>(i),
                  GX_COLOR_NULL);
  }
  GXSetTevColor(GX_TEVREG2, GXColor{255, 255, 255, 255});
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO,
                  j2d_picture::image_has_alpha(mTexture[0]) ? GX_CA_TEXA : GX_CA_A2);
  GXSetTevKColor(GX_KCOLOR0, j2d_picture::gx_color(mBlendKonstColor));
  GXSetTevKColor(GX_KCOLOR2, j2d_picture::gx_color(mBlendKonstAlpha));
  for (u8 i = 1; i < n; ++i) {
    const auto stage = static_cast<GXTevStageID>(i);
    GXSetTevKColorSel(stage, 0x1C - 4u * (i - 1));
    GXSetTevKAlphaSel(stage, 0x1E - 4u * (i - 1));
    GXSetTevColorIn(stage, GX_CC_CPREV, GX_CC_TEXC, GX_CC_KONST, GX_CC_ZERO);
    GXSetTevAlphaIn(stage, GX_CA_APREV, j2d_picture::image_has_alpha(mTexture[i]) ? GX_CA_TEXA : GX_CA_A2,
                    GX_CA_KONST, GX_CA_ZERO);
  }
  u8 stages = n;
  if (mBlack != j2d_picture::kBlack || mWhite != j2d_picture::kWhite) {
    const auto stage = static_cast<GXTevStageID>(stages);
    GXSetTevColor(GX_TEVREG0, j2d_picture::gx_color(mBlack));
    GXSetTevColor(GX_TEVREG1, j2d_picture::gx_color(mWhite));
    GXSetTevOrder(stage, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    GXSetTevColorIn(stage, GX_CC_C0, GX_CC_C1, GX_CC_CPREV, GX_CC_ZERO);
    GXSetTevAlphaIn(stage, GX_CA_A0, GX_CA_A1, GX_CA_APREV, GX_CA_ZERO);
    ++stages;
  }
  const bool tinted = std::any_of(std::begin(mCornerColor), std::end(mCornerColor),
                                  [](JUtility::TColor c) { return c != j2d_picture::kWhite; });
  if (mColorAlpha != 255 || tinted) {
    const auto stage = static_cast<GXTevStageID>(stages);
    GXSetTevOrder(stage, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevColorIn(stage, GX_CC_ZERO, GX_CC_CPREV, GX_CC_RASC, GX_CC_ZERO);
    GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_APREV, GX_CA_RASA, GX_CA_ZERO);
    ++stages;
  }
  for (u8 i = 0; i < stages; ++i) {
    const auto stage = static_cast<GXTevStageID>(i);
    GXSetTevColorOp(stage, 0, 0, 0, 1, GX_TEVPREV);
    GXSetTevAlphaOp(stage, 0, 0, 0, 1, GX_TEVPREV);
  }
  GXSetNumTevStages(std::max<u8>(stages, 1));
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_SET);
  for (u8 i = 0; i < n; ++i) {
    GXSetTexCoordGen2(i, 1, 4, 60, 0, 125);
  }
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0A0, 0, 0, 1, 0, 0, 2);
  GXSetNumIndStages(0);
  for (u32 stage = 0; stage < 16; ++stage) {
    GXSetTevDirect(static_cast<GXTevStageID>(stage));
  }
}

void J2DPicture::drawSelf(f32 x, f32 y, Mtx* viewMtx) {
  if (mTexture[0] != nullptr && mTextureNum > 0) {
    drawFullSet(x, y, getWidth(), getHeight(), viewMtx);
  }
}

void J2DPicture::drawSelf(f32 x, f32 y) {
  Mtx identity;
  C_MTXIdentity(identity);
  drawSelf(x, y, &identity);
}

void J2DPicture::drawFullSet(f32, f32, f32 width, f32 height, Mtx* viewMtx) {
  drawTexCoord(mBounds.i.x, mBounds.i.y, width, height, mTexCoord[0].s, mTexCoord[0].t, mTexCoord[1].s,
               mTexCoord[1].t, mTexCoord[2].s, mTexCoord[2].t, mTexCoord[3].s, mTexCoord[3].t, viewMtx);
}

void J2DPicture::drawTexCoord(f32 x, f32 y, f32 width, f32 height, s16 s0, s16 t0, s16 s1, s16 t1, s16 s2, s16 t2,
                              s16 s3, s16 t3, Mtx* viewMtx) {
  if (mTextureNum == 0) {
    return;
  }
  for (u8 i = 0; i < mTextureNum; ++i) {
    load(i);
  }
  GXSetNumTexGens(mTextureNum);
  JUtility::TColor colors[4];
  getNewColor(colors);
  setTevMode();
  Mtx m;
  C_MTXConcat(*viewMtx, mGlobalMtx, m);
  GXLoadPosMtxImm(m, 0);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(0, GX_VA_TEX0, GX_TEX_ST, GX_S16, 8);
  GXBegin(GX_QUADS, 0, 4);
  GXPosition3f32(x, y, 0.0f);
  GXColor1u32(colors[0].toUInt32());
  GXTexCoord2s16(s0, t0);
  GXPosition3f32(x + width, y, 0.0f);
  GXColor1u32(colors[1].toUInt32());
  GXTexCoord2s16(s1, t1);
  GXPosition3f32(x + width, y + height, 0.0f);
  GXColor1u32(colors[3].toUInt32());
  GXTexCoord2s16(s3, t3);
  GXPosition3f32(x, y + height, 0.0f);
  GXColor1u32(colors[2].toUInt32());
  GXTexCoord2s16(s2, t2);
  GXEnd();
  GXSetVtxAttrFmt(0, GX_VA_TEX0, GX_TEX_ST, GX_U16, 15);
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
}

void J2DPicture::drawRestore() {
  GXSetVtxAttrFmt(0, GX_VA_TEX0, GX_TEX_ST, GX_U16, 15);
  GXSetNumTexGens(0);
  GXSetNumTevStages(1);
  GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  Mtx identity;
  C_MTXIdentity(identity);
  GXLoadPosMtxImm(identity, 0);
  GXSetChanCtrl(GX_COLOR0A0, 0, 0, 1, 0, 0, 2);
  GXSetVtxDesc(GX_VA_TEX0, GX_NONE);
}

void J2DPicture::draw(f32 x, f32 y, f32 width, f32 height, bool mirrorX, bool mirrorY, bool tumble) {
  if (mVisible != 1 || mTextureNum == 0 || mTexture[0] == nullptr) {
    return;
  }
  for (u8 i = 0; i < mTextureNum; ++i) {
    load(i);
  }
  GXSetNumTexGens(mTextureNum);
  mColorAlpha = mAlpha;
  JUtility::TColor colors[4];
  getNewColor(colors);
  setTevMode();
  makeMatrix(x, y, 0.0f, 0.0f);
  GXLoadPosMtxImm(mPositionMtx, 0);
  J2DPictureTexCoord coords[4];
  setTexCoord(coords, mTexture[0], J2DBind_All, static_cast<u8>((mirrorX ? J2DMirror_X : 0) | (mirrorY ? J2DMirror_Y : 0)),
              tumble);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(0, GX_VA_TEX0, GX_TEX_ST, GX_S16, 8);
  GXBegin(GX_QUADS, 0, 4);
  GXPosition3f32(0.0f, 0.0f, 0.0f);
  GXColor1u32(colors[0].toUInt32());
  GXTexCoord2s16(coords[0].s, coords[0].t);
  GXPosition3f32(width, 0.0f, 0.0f);
  GXColor1u32(colors[1].toUInt32());
  GXTexCoord2s16(coords[1].s, coords[1].t);
  GXPosition3f32(width, height, 0.0f);
  GXColor1u32(colors[3].toUInt32());
  GXTexCoord2s16(coords[3].s, coords[3].t);
  GXPosition3f32(0.0f, height, 0.0f);
  GXColor1u32(colors[2].toUInt32());
  GXTexCoord2s16(coords[2].s, coords[2].t);
  GXEnd();
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
  drawRestore();
}

void J2DPicture::draw(f32 x, f32 y, u8 texIndex, bool mirrorX, bool mirrorY, bool tumble) {
  if (texIndex >= mTextureNum || texIndex >= 2 || mTexture[texIndex] == nullptr) {
    return;
  }
  draw(x, y, mTexture[texIndex]->getWidth(), mTexture[texIndex]->getHeight(), mirrorX, mirrorY, tumble);
}

void J2DPicture::drawOut(const JGeometry::TBox2<f32>& posBox, const JGeometry::TBox2<f32>& texBox) {
  if (mVisible != 1 || mTextureNum == 0 || mTexture[0] == nullptr) {
    return;
  }
  for (u8 i = 0; i < mTextureNum; ++i) {
    load(i);
  }
  GXSetNumTexGens(mTextureNum);
  mColorAlpha = mAlpha;
  JUtility::TColor colors[4];
  getNewColor(colors);
  setTevMode();
  const f32 texW = texBox.f.x - texBox.i.x;
  const f32 texH = texBox.f.y - texBox.i.y;
  const f32 s0 = (posBox.i.x - texBox.i.x) / texW;
  const f32 s1 = (posBox.f.x - texBox.f.x) / texW + 1.0f;
  const f32 t0 = (posBox.i.y - texBox.i.y) / texH;
  const f32 t1 = (posBox.f.y - texBox.f.y) / texH + 1.0f;
  const auto x0 = static_cast<s16>(posBox.i.x);
  const auto y0 = static_cast<s16>(posBox.i.y);
  const auto x1 = static_cast<s16>(posBox.f.x);
  const auto y1 = static_cast<s16>(posBox.f.y);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
  GXSetVtxAttrFmt(0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  GXBegin(GX_QUADS, 0, 4);
  GXPosition3s16(x0, y0, 0);
  GXColor1u32(colors[0].toUInt32());
  GXTexCoord2f32(s0, t0);
  GXPosition3s16(x1, y0, 0);
  GXColor1u32(colors[1].toUInt32());
  GXTexCoord2f32(s1, t0);
  GXPosition3s16(x1, y1, 0);
  GXColor1u32(colors[3].toUInt32());
  GXTexCoord2f32(s1, t1);
  GXPosition3s16(x0, y1, 0);
  GXColor1u32(colors[2].toUInt32());
  GXTexCoord2f32(s0, t1);
  GXEnd();
  drawRestore();
}

void J2DPicture::drawOut(f32 x, f32 y, f32 width, f32 height, f32 texX, f32 texY) {
  if (mTexture[0] == nullptr) {
    return;
  }
  drawOut(x, y, width, height, texX, texY, mTexture[0]->getWidth(), mTexture[0]->getHeight());
}
