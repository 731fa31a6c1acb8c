#include "J2DGraph/J2DPictureEx.h"

#include <cmath>
#include <vector>

#include "J2DGraph/J2DAnimation.h"
#include "J2DGraph/J2DMatBlock.h"
#include "J2DGraph/J2DMaterial.h"
#include "J2DGraph/J2DMaterialPane.h"
#include "J2DGraph/J2DScreen.h"
#include "JSupport/JSUStream.h"
#include "JUtility/JUTPalette.h"
#include "JUtility/JUTTexture.h"
#include "JUtility/ResTIMG.h"
#include "narwick/gx.h"

namespace j2d_picture_ex {

constexpr u32 kPic2 = 0x50494332;  // "PIC2"
constexpr u8 kChannel = GX_COLOR0A0;
constexpr u8 kNone = 0xFF;

using j2d_material_pane::StageKind;
// Colour inputs: 0 CPREV, 2 C0, 4 C1, 8 TEXC, 10 RASC, 14 KONST, 15 ZERO.
// Alpha inputs: 0 APREV, 1 A0, 2 A1, 4 TEXA, 5 RASA, 6 KONST, 7 ZERO.
constexpr StageKind kStages[8] = {
    {{15, 8, 10, 15}, {7, 4, 5, 7}, 1},  // texture times vertex colour
    {{15, 8, 10, 15}, {5, 7, 7, 7}, 1},  // the same with the vertex alpha alone
    {{15, 8, 14, 15}, {7, 4, 6, 7}, 0},  // first weighted texture
    {{15, 8, 14, 0}, {7, 4, 6, 0}, 0},   // next weighted texture added to the previous
    {{15, 10, 0, 15}, {7, 5, 0, 7}, 1},  // the result times the vertex colour
    {{2, 4, 8, 15}, {1, 2, 4, 7}, 1},    // black to white through the texture
    {{2, 4, 8, 15}, {7, 7, 7, 2}, 1},    // the same with white's alpha
    {{2, 4, 0, 15}, {1, 2, 0, 7}, 0},    // black to white through the previous result
};

constexpr u8 kColorSel[8] = {0x1F, 0x1B, 0x17, 0x13, 0x1E, 0x1A, 0x16, 0x12};
constexpr u8 kAlphaSel[8] = {0x1D, 0x19, 0x15, 0x11, 0x1C, 0x18, 0x14, 0x10};

// The weight byte of a ratio against the sum of the ratios; a sum that gives no finite weight gives 0.
u8 weight(f32 ratio, f32 sum) {
  const f32 w = ratio * 255.0f / sum;
  if (!std::isfinite(w) || w <= 0.0f) {
    return 0;
  }
  return w >= 255.0f ? 255 : static_cast<u8>(w);
}

u16 stage_count_for(u8 textures, bool blackWhite) {
  const u16 b = blackWhite ? 1 : 0;
  return textures == 1 ? static_cast<u16>(1 + b) : static_cast<u16>(textures + 1 + b);
}

}  // namespace j2d_picture_ex

bool checkAlphaCull(u8 alpha) { return alpha == 0; }

J2DPictureEx::J2DPictureEx(J2DPane* parent, JSURandomInputStream* stream, u32, J2DMaterial* materials,
                           u16 materialCount)
    : J2DPicture(),
      mMaterial(nullptr),
      mAnmVisibilityIndex(0xFFFF),
      mMaterialNum(0xFFFF),
      mAnmVtxColorIndex{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
      mOwnsMaterial(0),
      mVisibilityAnm(nullptr),
      mVtxColorAnm(nullptr),
      mVtxColorBinding(0) {
  const std::vector<u8> block = copyBlock(stream);
  JSUMemoryInputStream in(block.data(), static_cast<s32>(block.size()));
  in.skip(8);
  makePaneExStream(parent, &in);
  u8 ext[48] = {};
  const s32 got = in.read(ext, sizeof(ext));
  if (got >= 0x10) {
    mAnmVisibilityIndex = j2d_be::u16_at(ext + 2);
    mMaterialNum = j2d_be::u16_at(ext + 4);
    for (int i = 0; i < 4; ++i) {
      mAnmVtxColorIndex[i] = j2d_be::u16_at(ext + 8 + 2 * i);
    }
  }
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
  mKind = j2d_picture_ex::kPic2;
  mMaterial = J2DGetMaterial(materials, materialCount, mMaterialNum);
  if (mMaterial != nullptr) {
    mMaterial->mPane = this;
  }
  rewriteAlpha();
  for (u8 i = 0; i < 8; ++i) {
    colorRatio(i) = 1.0f;
    alphaRatio(i) = 1.0f;
  }
}

J2DPictureEx::~J2DPictureEx() {
  if (mOwnsMaterial != 0) {
    delete mMaterial;
  }
}

J2DTevBlock* J2DPictureEx::tevBlock() const { return mMaterial != nullptr ? mMaterial->getTevBlock() : nullptr; }

u8 J2DPictureEx::getTextureCount() const {
  if (mMaterial == nullptr) {
    return 0;
  }
  const u32 n = mMaterial->getTexGenBlock()->getTexGenNum();
  return static_cast<u8>(n < 8 ? n : 8);
}

JUTTexture* J2DPictureEx::getTexture(u8 index) const {
  J2DTevBlock* tev = tevBlock();
  return tev != nullptr ? tev->getTexture(index) : nullptr;
}

bool J2DPictureEx::blackWhiteOn(u8 textures) const {
  const u8 stages = tevBlock()->getTevStageNum();
  return textures <= 1 ? stages != 1 : stages != textures + 1;
}

void J2DPictureEx::setCullBack(GXCullMode mode) {
  if (mMaterial != nullptr) {
    mMaterial->getColorBlock()->setCullMode(static_cast<u8>(mode));
  }
  J2DPane::setCullBack(mode);
}

void J2DPictureEx::setAlpha(u8 alpha) {
  mAlpha = alpha;
  if (mMaterial != nullptr) {
    mMaterial->getColorBlock()->getMatColor(0)->a = alpha;
  }
}

void J2DPictureEx::rewriteAlpha() {
  if (mMaterial != nullptr) {
    mAlpha = mMaterial->getColorBlock()->getMatColor(0)->a;
  }
}

bool J2DPictureEx::isUsed(const ResTIMG* image) {
  J2DTevBlock* tev = tevBlock();
  if (tev != nullptr) {
    for (u32 i = 0; i < 8; ++i) {
      const JUTTexture* texture = tev->getTexture(i);
      if (texture != nullptr && texture->getTexInfo() == image) {
        return true;
      }
    }
  }
  return J2DPane::isUsed(image);
}

// --- TEV program -------------------------------------------------------------------------------------

void J2DPictureEx::setTevOrder(u8 textures, bool blackWhite) {
  J2DTevBlock* tev = tevBlock();
  const u32 stages = tev->getTevStageNum();
  auto order = [&](u32 i, u8 coord, u8 map, u8 channel) {
    if (i < stages) {
      j2d_material_pane::set_order(tev, i, coord, map, channel);
    }
  };
  using j2d_picture_ex::kChannel;
  using j2d_picture_ex::kNone;
  if (textures == 1) {
    order(0, 0, 0, blackWhite ? kNone : kChannel);
    if (blackWhite) {
      order(1, kNone, kNone, kChannel);
    }
    return;
  }
  for (u8 i = 0; i < textures; ++i) {
    order(i, i, i, kNone);
  }
  if (!blackWhite) {
    order(textures, kNone, kNone, kChannel);
  } else {
    order(textures, kNone, kNone, kNone);
    order(textures + 1u, kNone, kNone, kChannel);
  }
}

void J2DPictureEx::setStage(u32 stage, stage_enum kind) {
  j2d_material_pane::set_stage(tevBlock(), stage, j2d_picture_ex::kStages[kind]);
}

void J2DPictureEx::setTevStage(u8 textures, bool blackWhite) {
  if (textures == 1) {
    const bool intensity = j2d_material_pane::is_opaque_intensity(tevBlock()->getTexture(0));
    const u8 kind = intensity ? STAGE_1 : STAGE_0;
    if (blackWhite) {
      setStage(0, static_cast<stage_enum>(kind + 5));
      setStage(1, STAGE_4);
    } else {
      setStage(0, static_cast<stage_enum>(kind));
    }
    return;
  }
  setStage(0, STAGE_2);
  for (u8 i = 1; i < textures; ++i) {
    setStage(i, STAGE_3);
  }
  if (blackWhite) {
    setStage(textures, STAGE_7);
    setStage(textures + 1u, STAGE_4);
  } else {
    setStage(textures, STAGE_4);
  }
}

void J2DPictureEx::setTevKColor(u8 textures) {
  J2DTevBlock* tev = tevBlock();
  if (textures == 0) {
    for (u32 i = 0; i < 4; ++i) {
      tev->setTevKColor(i, GXColor{255, 255, 255, 255});
    }
    return;
  }
  f32 sumColor = 0.0f;
  f32 sumAlpha = 0.0f;
  for (u8 i = 0; i < textures && i < 8; ++i) {
    sumColor += colorRatio(i);
    sumAlpha += alphaRatio(i);
  }
  u8 wc[8];
  u8 wa[8];
  for (u8 i = 0; i < 8; ++i) {
    wc[i] = i < textures ? j2d_picture_ex::weight(colorRatio(i), sumColor) : 255;
    wa[i] = i < textures ? j2d_picture_ex::weight(alphaRatio(i), sumAlpha) : 255;
  }
  tev->setTevKColor(3, GXColor{wc[3], wc[2], wc[1], wc[0]});
  tev->setTevKColor(2, GXColor{wc[7], wc[6], wc[5], wc[4]});
  tev->setTevKColor(1, GXColor{wa[3], wa[2], wa[1], wa[0]});
  tev->setTevKColor(0, GXColor{wa[7], wa[6], wa[5], wa[4]});
}

void J2DPictureEx::setTevKColorSel(u8 textures) {
  J2DTevBlock* tev = tevBlock();
  for (u8 i = 0; i < textures && i < 8 && i < tev->getMaxStage(); ++i) {
    tev->setTevKColorSel(i, j2d_picture_ex::kColorSel[i]);
  }
}

void J2DPictureEx::setTevKAlphaSel(u8 textures) {
  J2DTevBlock* tev = tevBlock();
  for (u8 i = 0; i < textures && i < 8 && i < tev->getMaxStage(); ++i) {
    tev->setTevKAlphaSel(i, j2d_picture_ex::kAlphaSel[i]);
  }
}

void J2DPictureEx::rebuildProgram(u8 textures, bool blackWhite) {
  setTevOrder(textures, blackWhite);
  setTevStage(textures, blackWhite);
  if (textures != 1) {
    setTevKColor(textures);
  }
  if (textures >= 1) {
    setTevKColorSel(textures);
    setTevKAlphaSel(textures);
  }
}

// --- textures ----------------------------------------------------------------------------------------

bool J2DPictureEx::isInsert(u8 index) const {
  J2DTevBlock* tev = tevBlock();
  if (tev == nullptr) {
    return false;
  }
  const u8 n = getTextureCount();
  if (index >= 8 || n >= 8 || index > n) {
    return false;
  }
  return n == 0 || (tev->getMaxStage() > 2 && tev->getTevStageNum() != tev->getMaxStage());
}

void J2DPictureEx::shiftSetBlendRatio(u8 index, f32 ratio) {
  for (u8 i = 7; i > index; --i) {
    colorRatio(i) = colorRatio(static_cast<u8>(i - 1));
    alphaRatio(i) = alphaRatio(static_cast<u8>(i - 1));
  }
  colorRatio(index) = ratio;
  alphaRatio(index) = ratio;
}

void J2DPictureEx::insertCommon(u8 index, f32 ratio) {
  J2DTevBlock* tev = tevBlock();
  J2DTexGenBlock* gens = mMaterial->getTexGenBlock();
  const u8 n = getTextureCount();
  const bool bw = blackWhiteOn(n);
  shiftSetBlendRatio(index, ratio);
  gens->setTexGenNum(n + 1u);
  // Type 1 (a 2 x 4 matrix) from source 4 (texture coordinate 0).
  for (u8 i = index; i <= n; ++i) {
    gens->setTexCoord(i, J2DTexCoord(J2DTexCoordInfo{1, 4, static_cast<u8>(30 + 3 * i), 0}));
  }
  for (u8 i = n; i > index; --i) {
    J2DTexMtx below;
    gens->getTexMtx(i - 1u, below);
    gens->setTexMtx(i, below);
  }
  gens->setTexMtx(index, J2DTexMtx(j2dDefaultTexMtxInfo));
  const u32 stages = n == 0 ? 1u : n + 2u + (bw ? 1u : 0u);
  tev->setTevStageNum(static_cast<u8>(stages < tev->getMaxStage() ? stages : tev->getMaxStage()));
  rebuildProgram(static_cast<u8>(n + 1), bw && n != 0);
}

bool J2DPictureEx::insert(const ResTIMG* image, JUTPalette* palette, u8 index, f32 ratio) {
  if (image == nullptr || !isInsert(index)) {
    return false;
  }
  insertCommon(index, ratio);
  // The texture goes in whatever the block answers; the program above already counts it.
  tevBlock()->insertTexture(index, image, palette);
  return true;
}

bool J2DPictureEx::insert(JUTTexture* texture, u8 index, f32 ratio) {
  if (texture == nullptr || !isInsert(index)) {
    return false;
  }
  insertCommon(index, ratio);
  tevBlock()->insertTexture(index, texture);
  return true;
}

bool J2DPictureEx::insert(const char* name, JUTPalette* palette, u8 index, f32 ratio) {
  return insert(static_cast<const ResTIMG*>(J2DScreen::getNameResource(name)), palette, index, ratio);
}

bool J2DPictureEx::isRemove(u8 index) const {
  if (tevBlock() == nullptr) {
    return false;
  }
  const u8 n = getTextureCount();
  return n != 1 && index < n;
}

bool J2DPictureEx::remove(u8 index) {
  if (!isRemove(index)) {
    return false;
  }
  J2DTevBlock* tev = tevBlock();
  const u8 n = getTextureCount();
  const bool bw = blackWhiteOn(n);
  for (u8 i = index; i < 7; ++i) {
    colorRatio(i) = colorRatio(static_cast<u8>(i + 1));
    alphaRatio(i) = alphaRatio(static_cast<u8>(i + 1));
  }
  mMaterial->getTexGenBlock()->setTexGenNum(n - 1u);
  tev->removeTexture(index);
  const u32 stages = n - 1 == 1 ? 1u + (bw ? 1u : 0u) : n + (bw ? 1u : 0u);
  tev->setTevStageNum(static_cast<u8>(stages < tev->getMaxStage() ? stages : tev->getMaxStage()));
  rebuildProgram(static_cast<u8>(n - 1), bw);
  return true;
}

bool J2DPictureEx::remove() {
  const u8 n = getTextureCount();
  return n != 0 && remove(static_cast<u8>(n - 1));
}

bool J2DPictureEx::remove(JUTTexture* texture) {
  J2DTevBlock* tev = tevBlock();
  if (tev == nullptr) {
    return false;
  }
  const u8 n = getTextureCount();
  for (u8 i = 0; i < n; ++i) {
    if (tev->getTexture(i) == texture) {
      return remove(i);
    }
  }
  return false;
}

bool J2DPictureEx::prepareTexture(u8 count) {
  J2DTevBlock* tev = tevBlock();
  if (tev == nullptr || !tev->prepareTexture(count)) {
    return false;
  }
  for (u8 i = 0; i < count && i < 8; ++i) {
    mMaterial->getTexGenBlock()->setTexMtx(i, J2DTexMtx(j2dDefaultTexMtxInfo));
  }
  return true;
}

void J2DPictureEx::initiate(const ResTIMG* image, const ResTLUT* palette) {
  if (mMaterial == nullptr || getTextureCount() != 0) {
    return;
  }
  append(image, 1.0f);
  J2DTevBlock* tev = tevBlock();
  if (palette != nullptr && tev != nullptr && tev->getPalette(0) == nullptr) {
    tev->setPalette(0, palette);
  }
}

void J2DPictureEx::load(GXTexMapID map, u8 index) {
  J2DTevBlock* tev = tevBlock();
  if (tev != nullptr && index < 8) {
    tev->loadTexture(map, index);
  }
}

u8 J2DPictureEx::getUsableTlut(u8 exclude) {
  J2DTevBlock* tev = tevBlock();
  const u8 n = getTextureCount();
  if (tev == nullptr || n == 0) {
    return 0;
  }
  bool used[8] = {};
  for (u8 i = 0; i < n; ++i) {
    const JUTTexture* texture = tev->getTexture(i);
    if (i == exclude || texture == nullptr || texture->getTexInfo() == nullptr ||
        texture->getTexInfo()->indexTexture == 0) {
      continue;
    }
    const u8 slot = texture->getTlutName() % 16;
    if (slot < 8) {
      used[slot] = true;
    }
  }
  for (u8 slot = 0; slot < 8; ++slot) {
    if (!used[slot]) {
      return slot;
    }
  }
  return 0;
}

const ResTIMG* J2DPictureEx::changeTexture(const ResTIMG* image, u8 index, JUTPalette* palette) {
  J2DTevBlock* tev = tevBlock();
  if (mMaterial == nullptr || tev == nullptr || image == nullptr) {
    return nullptr;
  }
  const u8 n = getTextureCount();
  const u32 limit = tev->getMaxStage() < 8 ? tev->getMaxStage() : 8u;
  if (index > n || index >= limit) {
    return nullptr;
  }
  if (index == n) {
    append(image, palette, 1.0f);
    return nullptr;
  }
  JUTTexture* texture = tev->getTexture(index);
  if (texture == nullptr) {
    return nullptr;
  }
  const ResTIMG* previous = texture->getTexInfo();
  const u8 tlut = image->indexTexture != 0 ? getUsableTlut(index) : 0;
  if (palette != nullptr) {
    texture->storeTIMG(image, palette, static_cast<GXTlut>(getTlutID(image, tlut)));
  } else {
    texture->storeTIMG(image, tlut);
  }
  return previous;
}

const ResTIMG* J2DPictureEx::changeTexture(const ResTIMG* image, u8 index) {
  return changeTexture(image, index, nullptr);
}

const ResTIMG* J2DPictureEx::changeTexture(const char* name, u8 index, JUTPalette* palette) {
  return changeTexture(static_cast<const ResTIMG*>(J2DScreen::getNameResource(name)), index, palette);
}

const ResTIMG* J2DPictureEx::changeTexture(const char* name, u8 index) {
  return changeTexture(static_cast<const ResTIMG*>(J2DScreen::getNameResource(name)), index, nullptr);
}

// --- blending and black and white --------------------------------------------------------------------

void J2DPictureEx::setBlendColorRatio(f32 ratio0, f32 ratio1) {
  colorRatio(0) = ratio0;
  colorRatio(1) = ratio1;
  for (u8 i = 2; i < 8; ++i) {
    colorRatio(i) = 1.0f;
  }
  if (tevBlock() != nullptr && getTextureCount() != 1) {
    setTevKColor(getTextureCount());
  }
}

void J2DPictureEx::setBlendAlphaRatio(f32 ratio0, f32 ratio1) {
  alphaRatio(0) = ratio0;
  alphaRatio(1) = ratio1;
  for (u8 i = 2; i < 8; ++i) {
    alphaRatio(i) = 1.0f;
  }
  if (tevBlock() != nullptr && getTextureCount() != 1) {
    setTevKColor(getTextureCount());
  }
}

bool J2DPictureEx::isSetBlackWhite(JUtility::TColor black, JUtility::TColor white) const {
  if (j2d_material_pane::is_identity_pair(black, white)) {
    return true;
  }
  const u8 capacity = tevBlock()->getMaxStage();
  if (capacity == 16) {
    return true;
  }
  if (capacity == 1) {
    return false;
  }
  const u8 n = getTextureCount();
  return n == 1 ? capacity >= 2 : capacity >= n + 2;
}

bool J2DPictureEx::setBlackWhite(JUtility::TColor black, JUtility::TColor white) {
  J2DTevBlock* tev = tevBlock();
  if (tev == nullptr || !isSetBlackWhite(black, white)) {
    return false;
  }
  const bool bw = !j2d_material_pane::is_identity_pair(black, white);
  const u8 n = getTextureCount();
  const u16 stages = j2d_picture_ex::stage_count_for(n, bw);
  tev->setTevStageNum(static_cast<u8>(stages < tev->getMaxStage() ? stages : tev->getMaxStage()));
  rebuildProgram(n, bw);
  if (bw) {
    j2d_material_pane::store_pair(tev, black, white);
  }
  return true;
}

bool J2DPictureEx::getBlackWhite(JUtility::TColor* black, JUtility::TColor* white) const {
  J2DTevBlock* tev = tevBlock();
  if (tev == nullptr) {
    return false;
  }
  j2d_material_pane::read_pair(tev, blackWhiteOn(getTextureCount()), black, white);
  return true;
}

bool J2DPictureEx::setBlack(JUtility::TColor black) {
  JUtility::TColor b;
  JUtility::TColor w;
  return getBlackWhite(&b, &w) && setBlackWhite(black, w);
}

bool J2DPictureEx::setWhite(JUtility::TColor white) {
  JUtility::TColor b;
  JUtility::TColor w;
  return getBlackWhite(&b, &w) && setBlackWhite(b, white);
}

JUtility::TColor J2DPictureEx::getBlack() const {
  JUtility::TColor b;
  JUtility::TColor w;
  return getBlackWhite(&b, &w) ? b : JUtility::TColor(0, 0, 0, 0);
}

JUtility::TColor J2DPictureEx::getWhite() const {
  JUtility::TColor b;
  JUtility::TColor w;
  return getBlackWhite(&b, &w) ? w : JUtility::TColor(255, 255, 255, 255);
}

// --- drawing -----------------------------------------------------------------------------------------

void J2DPictureEx::drawSelf(f32, f32, Mtx* viewMtx) {
  if (mMaterial == nullptr || checkAlphaCull(mColorAlpha)) {
    return;
  }
  mMaterial->setGX();
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  drawFullSet(mBounds.i.x, mBounds.i.y, getWidth(), getHeight(), viewMtx);
}

void J2DPictureEx::drawFullSet(f32 x, f32 y, f32 width, f32 height, Mtx* viewMtx) {
  drawTexCoord(x, y, width, height, mTexCoord[0].s, mTexCoord[0].t, mTexCoord[1].s, mTexCoord[1].t, mTexCoord[2].s,
               mTexCoord[2].t, mTexCoord[3].s, mTexCoord[3].t, viewMtx);
}

void J2DPictureEx::cornerColors(JUtility::TColor* out) const {
  for (int i = 0; i < 4; ++i) {
    out[i] = mCornerColor[i];
  }
  if (mMaterial == nullptr) {
    return;
  }
  if (!j2d_material_pane::alpha_from_vertex(mMaterial)) {
    if (mInheritAlpha == 1) {
      j2d_material_pane::set_register_alpha(mColorAlpha);
    }
  } else if (j2d_material_pane::scales_by_pane_alpha(mMaterial)) {
    for (int i = 0; i < 4; ++i) {
      out[i].a = j2d_material_pane::scale_alpha(out[i].a, mColorAlpha);
    }
  }
}

void J2DPictureEx::drawTexCoord(f32 x, f32 y, f32 width, f32 height, s16 s0, s16 t0, s16 s1, s16 t1, s16 s2, s16 t2,
                                s16 s3, s16 t3, Mtx* viewMtx) {
  Mtx m;
  C_MTXConcat(*viewMtx, mGlobalMtx, m);
  GXLoadPosMtxImm(m, 0);
  if (mMaterial == nullptr || mMaterial->mVisible != 1) {
    return;
  }
  JUtility::TColor colors[4];
  cornerColors(colors);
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

void J2DPictureEx::drawQuadRestore(bool identityMtx) {
  j2d_material_pane::reset_pass_colour();
  j2d_material_pane::reset_swap_and_indirect();
  if (identityMtx) {
    Mtx identity;
    C_MTXIdentity(identity);
    GXLoadPosMtxImm(identity, 0);
  }
}

void J2DPictureEx::draw(f32 x, f32 y, f32 width, f32 height, bool mirrorX, bool mirrorY, bool tumble) {
  if (mVisible != 1 || tevBlock() == nullptr || getTextureCount() == 0) {
    return;
  }
  mMaterial->setGX();
  makeMatrix(x, y);
  GXLoadPosMtxImm(mPositionMtx, 0);
  if (mMaterial->mVisible != 1) {
    return;
  }
  mColorAlpha = mAlpha;
  JUtility::TColor colors[4];
  for (int i = 0; i < 4; ++i) {
    colors[i] = mCornerColor[i];
    if (j2d_material_pane::scales_by_pane_alpha(mMaterial)) {
      colors[i].a = j2d_material_pane::scale_alpha(colors[i].a, mColorAlpha);
    }
  }
  const auto u = [](bool one) { return static_cast<u16>(one ? 0x8000 : 0); };
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(0, GX_VA_TEX0, GX_TEX_ST, GX_U16, 15);
  GXBegin(GX_QUADS, 0, 4);
  GXPosition3f32(0.0f, 0.0f, 0.0f);
  GXColor1u32(colors[0].toUInt32());
  GXTexCoord2u16(u(mirrorX), u(mirrorY != tumble));
  GXPosition3f32(width, 0.0f, 0.0f);
  GXColor1u32(colors[1].toUInt32());
  GXTexCoord2u16(u(mirrorX == tumble), u(mirrorY));
  GXPosition3f32(width, height, 0.0f);
  GXColor1u32(colors[3].toUInt32());
  GXTexCoord2u16(u(!mirrorX), u(mirrorY == tumble));
  GXPosition3f32(0.0f, height, 0.0f);
  GXColor1u32(colors[2].toUInt32());
  GXTexCoord2u16(u(mirrorX != tumble), u(!mirrorY));
  GXEnd();
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
  drawQuadRestore(true);
}

void J2DPictureEx::draw(f32 x, f32 y, u8 texIndex, bool mirrorX, bool mirrorY, bool tumble) {
  if (texIndex >= getTextureCount()) {
    return;
  }
  const JUTTexture* texture = getTexture(texIndex);
  if (texture == nullptr) {
    return;
  }
  draw(x, y, texture->getWidth(), texture->getHeight(), mirrorX, mirrorY, tumble);
}

void J2DPictureEx::drawOut(const JGeometry::TBox2<f32>& posBox, const JGeometry::TBox2<f32>& texBox) {
  if (mVisible != 1 || tevBlock() == nullptr || getTextureCount() == 0) {
    return;
  }
  mMaterial->setGX();
  if (mMaterial->mVisible != 1) {
    return;
  }
  mColorAlpha = mAlpha;
  JUtility::TColor colors[4];
  for (int i = 0; i < 4; ++i) {
    colors[i] = mCornerColor[i];
    if (j2d_material_pane::scales_by_pane_alpha(mMaterial)) {
      colors[i].a = j2d_material_pane::scale_alpha(colors[i].a, mColorAlpha);
    }
  }
  const f32 texW = texBox.f.x - texBox.i.x;
  const f32 texH = texBox.f.y - texBox.i.y;
  const f32 s0 = (posBox.i.x - texBox.i.x) / texW;
  const f32 s1 = (posBox.f.x - texBox.f.x) / texW + 1.0f;
  const f32 t0 = (posBox.i.y - texBox.i.y) / texH;
  const f32 t1 = (posBox.f.y - texBox.f.y) / texH + 1.0f;
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  GXBegin(GX_QUADS, 0, 4);
  GXPosition3f32(posBox.i.x, posBox.i.y, 0.0f);
  GXColor1u32(colors[0].toUInt32());
  GXTexCoord2f32(s0, t0);
  GXPosition3f32(posBox.f.x, posBox.i.y, 0.0f);
  GXColor1u32(colors[1].toUInt32());
  GXTexCoord2f32(s1, t0);
  GXPosition3f32(posBox.f.x, posBox.f.y, 0.0f);
  GXColor1u32(colors[3].toUInt32());
  GXTexCoord2f32(s1, t1);
  GXPosition3f32(posBox.i.x, posBox.f.y, 0.0f);
  GXColor1u32(colors[2].toUInt32());
  GXTexCoord2f32(s0, t1);
  GXEnd();
  GXSetVtxAttrFmt(0, GX_VA_TEX0, GX_TEX_ST, GX_U16, 15);
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
  drawQuadRestore(false);
}

void J2DPictureEx::drawOut(f32 x, f32 y, f32 width, f32 height, f32 texX, f32 texY) {
  const JUTTexture* texture = getTexture(0);
  if (texture == nullptr) {
    return;
  }
  drawOut(x, y, width, height, texX, texY, texture->getWidth(), texture->getHeight());
}

// --- animations --------------------------------------------------------------------------------------

void J2DPictureEx::setAnimation(J2DAnmColor* anm) {
  if (mMaterial != nullptr) {
    mMaterial->setAnimation(anm);
  }
}

void J2DPictureEx::setAnimation(J2DAnmTextureSRTKey* anm) {
  if (mMaterial != nullptr) {
    mMaterial->setAnimation(anm);
  }
}

void J2DPictureEx::setAnimation(J2DAnmTexPattern* anm) {
  if (mMaterial != nullptr) {
    mMaterial->setAnimation(anm);
  }
}

void J2DPictureEx::setAnimation(J2DAnmTevRegKey* anm) {
  if (mMaterial != nullptr) {
    mMaterial->setAnimation(anm);
  }
}

void J2DPictureEx::setAnimation(J2DAnmVtxColor* anm) {
  mVtxColorBinding = j2d_material_pane::bind_vtx_corners(anm, mAnmVtxColorIndex);
  mVtxColorAnm = mVtxColorBinding != 0 ? anm : nullptr;
}

const J2DAnmTransform* J2DPictureEx::animationPane(const J2DAnmTransform* anm) {
  if (mVisibilityAnm != nullptr && mAnmVisibilityIndex != 0xFFFF) {
    u8 visible = mVisible;
    mVisibilityAnm->getVisibility(mAnmVisibilityIndex, &visible);
    mVisible = visible != 0 ? 1 : 0;
  }
  j2d_material_pane::apply_vtx_colors(mVtxColorAnm, mVtxColorBinding, mAnmVtxColorIndex, mCornerColor);
  return J2DPane::animationPane(anm);
}
