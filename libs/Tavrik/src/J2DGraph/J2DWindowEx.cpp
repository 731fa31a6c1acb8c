#include "J2DGraph/J2DWindowEx.h"

#include <vector>

#include "J2DGraph/J2DAnimation.h"
#include "J2DGraph/J2DMatBlock.h"
#include "J2DGraph/J2DMaterial.h"
#include "J2DGraph/J2DMaterialPane.h"
#include "JSupport/JSUStream.h"
#include "JUtility/JUTTexture.h"
#include "JUtility/ResTIMG.h"
#include "narwick/gx.h"

namespace j2d_window_ex {

constexpr u32 kWin2 = 0x57494E32;  // "WIN2"
constexpr u16 kOne = 0x8000;

using j2d_material_pane::StageKind;
constexpr StageKind kStages[6] = {
    {{15, 8, 10, 15}, {7, 4, 5, 7}, 1},    // texture times vertex colour
    {{15, 8, 10, 15}, {5, 7, 7, 7}, 1},    // the same with the vertex alpha alone
    {{15, 10, 0, 15}, {7, 5, 0, 7}, 1},    // the result times the vertex colour
    {{2, 4, 8, 15}, {1, 2, 4, 7}, 1},      // black to white through the texture
    {{2, 4, 8, 15}, {7, 7, 7, 2}, 1},      // the same with white's alpha
    {{15, 15, 15, 10}, {7, 7, 7, 5}, 1},  // the vertex colour alone
};

u16 coord(bool one) { return one ? kOne : 0; }

}  // namespace j2d_window_ex

J2DWindowEx::J2DWindowEx(J2DPane* parent, JSURandomInputStream* stream, u32, J2DMaterial* materials,
                         u16 materialCount)
    : J2DWindow(),
      mFrameMaterial{nullptr, nullptr, nullptr, nullptr},
      mFrameMaterialNum{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
      mContentsMaterialNum(0xFFFF),
      mContentsMaterial(nullptr),
      mAnmVisibilityIndex(0xFFFF),
      mAnmVtxColorIndex{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
      mMaterialOwned(0),
      mVisibilityAnm(nullptr),
      mVtxColorAnm(nullptr),
      mVtxColorBinding(0) {
  const std::vector<u8> block = copyBlock(stream);
  JSUMemoryInputStream in(block.data(), static_cast<s32>(block.size()));
  in.skip(8);
  makePaneExStream(parent, &in);
  u8 ext[64] = {};
  const s32 got = in.read(ext, sizeof(ext));
  if (got >= 0x18) {
    for (int i = 0; i < 4; ++i) {
      mFrameMaterialNum[i] = j2d_be::u16_at(ext + 0x10 + 2 * i);
    }
  }
  if (got >= 0x22) {
    mMirror = ext[0x18];
    const f32 x = j2d_be::u16_at(ext + 0x1A);
    const f32 y = j2d_be::u16_at(ext + 0x1C);
    mContentsBox = {{x, y}, {x + j2d_be::u16_at(ext + 0x1E), y + j2d_be::u16_at(ext + 0x20)}};
  }
  if (got >= 0x30) {
    mAnmVisibilityIndex = j2d_be::u16_at(ext + 0x22);
    mContentsMaterialNum = j2d_be::u16_at(ext + 0x24);
    for (int i = 0; i < 4; ++i) {
      mAnmVtxColorIndex[i] = j2d_be::u16_at(ext + 0x28 + 2 * i);
    }
  }
  if (got >= 0x40) {
    for (int i = 0; i < 4; ++i) {
      const u8* c = ext + 0x30 + 4 * i;
      mContentsColor[i] = JUtility::TColor(c[0], c[1], c[2], c[3]);
    }
  }
  mKind = j2d_window_ex::kWin2;
  for (int i = 0; i < 4; ++i) {
    mFrameMaterial[i] = J2DGetMaterial(materials, materialCount, mFrameMaterialNum[i]);
    if (mFrameMaterial[i] != nullptr) {
      mFrameMaterial[i]->mPane = this;
    }
  }
  mContentsMaterial = J2DGetMaterial(materials, materialCount, mContentsMaterialNum);
  if (mContentsMaterial != nullptr) {
    mContentsMaterial->mPane = this;
  }
  rewriteAlpha();
  mMaterialOwned = 0;
  setMinSize();
}

J2DWindowEx::~J2DWindowEx() {
  for (int i = 0; i < 4; ++i) {
    if ((mMaterialOwned & (1u << i)) != 0) {
      delete mFrameMaterial[i];
    }
  }
  if ((mMaterialOwned & 0x10u) != 0) {
    delete mContentsMaterial;
  }
}

JUTTexture* J2DWindowEx::frameImage(J2DMaterial* material) {
  J2DTevBlock* tev = material != nullptr ? material->getTevBlock() : nullptr;
  JUTTexture* texture = tev != nullptr ? tev->getTexture(0) : nullptr;
  return texture != nullptr && texture->getTexInfo() != nullptr ? texture : nullptr;
}

bool J2DWindowEx::hasFrameImages() const {
  for (J2DMaterial* material : mFrameMaterial) {
    if (frameImage(material) == nullptr) {
      return false;
    }
  }
  return true;
}

void J2DWindowEx::setMinSize() {
  mMinWidth = 1;
  mMinHeight = 1;
  if (!hasFrameImages()) {
    return;
  }
  mMinWidth = static_cast<s16>(frameImage(mFrameMaterial[0])->getWidth() + frameImage(mFrameMaterial[1])->getWidth());
  mMinHeight =
      static_cast<s16>(frameImage(mFrameMaterial[0])->getHeight() + frameImage(mFrameMaterial[2])->getHeight());
}

// --- drawing -----------------------------------------------------------------------------------------

void J2DWindowEx::drawSelf(f32 x, f32 y, Mtx* viewMtx) {
  const JGeometry::TBox2<f32> frame{{mBounds.i.x + x, mBounds.i.y + y}, {mBounds.f.x + x, mBounds.f.y + y}};
  Mtx m;
  C_MTXConcat(*viewMtx, mGlobalMtx, m);
  GXLoadPosMtxImm(m, 0);
  draw_private(frame, mContentsBox);
  clip(mContentsBox);
}

void J2DWindowEx::draw(const JGeometry::TBox2<f32>& frame, const JGeometry::TBox2<f32>& contents) {
  rewriteAlpha();
  mColorAlpha = mAlpha;
  makeMatrix(frame.i.x, frame.i.y);
  GXLoadPosMtxImm(mPositionMtx, 0);
  const f32 w = frame.f.x - frame.i.x;
  const f32 h = frame.f.y - frame.i.y;
  draw_private(JGeometry::TBox2<f32>{{0.0f, 0.0f}, {w, h}}, contents);
  j2d_material_pane::reset_swap_and_indirect();
  Mtx identity;
  C_MTXIdentity(identity);
  GXLoadPosMtxImm(identity, 0);
}

void J2DWindowEx::draw(const JGeometry::TBox2<f32>& frame) {
  const f32 w = frame.f.x - frame.i.x;
  const f32 h = frame.f.y - frame.i.y;
  JGeometry::TBox2<f32> contents{{0.0f, 0.0f}, {w, h}};
  if (hasFrameImages()) {
    contents = {{static_cast<f32>(frameImage(mFrameMaterial[0])->getWidth()),
                 static_cast<f32>(frameImage(mFrameMaterial[0])->getHeight())},
                {w - frameImage(mFrameMaterial[1])->getWidth(), h - frameImage(mFrameMaterial[2])->getHeight()}};
  }
  draw(frame, contents);
}

void J2DWindowEx::draw_private(const JGeometry::TBox2<f32>& frame, const JGeometry::TBox2<f32>& contents) {
  if (frame.f.x - frame.i.x < mMinWidth || frame.f.y - frame.i.y < mMinHeight) {
    return;
  }
  for (J2DMaterial* material : mFrameMaterial) {
    if (material == nullptr || material->getTevBlock() == nullptr) {
      return;
    }
  }
  drawContents(JGeometry::TBox2<f32>{{contents.i.x + frame.i.x, contents.i.y + frame.i.y},
                                     {contents.f.x + frame.i.x, contents.f.y + frame.i.y}});
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  if (hasFrameImages()) {
    using j2d_window_ex::coord;
    J2DMaterial* const* mat = mFrameMaterial;
    const JUTTexture* tl = frameImage(mat[0]);
    const JUTTexture* br = frameImage(mat[3]);
    const f32 tlw = tl->getWidth();
    const f32 tlh = tl->getHeight();
    const f32 brw = br->getWidth();
    const f32 brh = br->getHeight();
    const f32 x0 = frame.i.x;
    const f32 y0 = frame.i.y;
    const f32 x1 = frame.f.x;
    const f32 y1 = frame.f.y;
    const u8 m = mMirror;
    auto bit = [m](int b) { return ((m >> b) & 1) != 0; };
    const f32 midW = x1 - brw - (x0 + tlw);
    const f32 midH = y1 - brh - (y0 + tlh);
    // Corners show the full image, mirrored by their bits; edges stretch one row or column of it.
    drawFrameTexture(x0, y0, tlw, tlh, coord(!bit(7)), coord(!bit(6)), coord(bit(7)), coord(bit(6)), mat[0], true);
    drawFrameTexture(x1 - brw, y0, brw, tlh, coord(!bit(5)), coord(!bit(4)), coord(bit(5)), coord(bit(4)), mat[1],
                     mat[1] != mat[0]);
    drawFrameTexture(x0 + tlw, y0, midW, tlh, coord(bit(5)), coord(!bit(4)), coord(bit(5)), coord(bit(4)), mat[1],
                     false);
    drawFrameTexture(x1 - brw, y1 - brh, brw, brh, coord(!bit(1)), coord(!bit(0)), coord(bit(1)), coord(bit(0)),
                     mat[3], mat[3] != mat[1]);
    drawFrameTexture(x0 + tlw, y1 - brh, midW, brh, coord(bit(1)), coord(!bit(0)), coord(bit(1)), coord(bit(0)),
                     mat[3], false);
    drawFrameTexture(x1 - brw, y0 + tlh, brw, midH, coord(!bit(1)), coord(bit(0)), coord(bit(1)), coord(bit(0)),
                     mat[3], false);
    drawFrameTexture(x0, y1 - brh, tlw, brh, coord(!bit(3)), coord(!bit(2)), coord(bit(3)), coord(bit(2)), mat[2],
                     mat[2] != mat[3]);
    drawFrameTexture(x0, y0 + tlh, tlw, midH, coord(!bit(3)), coord(bit(2)), coord(bit(3)), coord(bit(2)), mat[2],
                     false);
  }
  GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetNumTexGens(0);
  GXSetVtxDesc(GX_VA_TEX0, GX_NONE);
}

void J2DWindowEx::drawFrameTexture(f32 x, f32 y, f32 width, f32 height, u16 s1, u16 t1, u16 s0, u16 t0,
                                   J2DMaterial* material, bool load) {
  if (material == nullptr || material->mVisible != 1) {
    return;
  }
  if (load) {
    material->setGX();
  }
  JUtility::TColor color(255, 255, 255, 255);
  J2DPane* parent = getParentPane();
  const u8 materialAlpha = material->getColorBlock()->getMatColor(0)->a;
  if (j2d_material_pane::alpha_from_vertex(material)) {
    if (j2d_material_pane::scales_by_pane_alpha(material)) {
      color.a = materialAlpha;
      if (parent != nullptr && mInheritAlpha == 1) {
        color.a = j2d_material_pane::scale_alpha(materialAlpha, parent->mColorAlpha);
      }
    }
  } else if (parent != nullptr && mInheritAlpha == 1 && load) {
    j2d_material_pane::set_register_alpha(j2d_material_pane::scale_alpha(materialAlpha, parent->mColorAlpha));
  }
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(0, GX_VA_TEX0, GX_TEX_ST, GX_U16, 15);
  GXBegin(GX_QUADS, 0, 4);
  GXPosition3f32(x, y, 0.0f);
  GXColor1u32(color.toUInt32());
  GXTexCoord2u16(s0, t0);
  GXPosition3f32(x + width, y, 0.0f);
  GXColor1u32(color.toUInt32());
  GXTexCoord2u16(s1, t0);
  GXPosition3f32(x + width, y + height, 0.0f);
  GXColor1u32(color.toUInt32());
  GXTexCoord2u16(s1, t1);
  GXPosition3f32(x, y + height, 0.0f);
  GXColor1u32(color.toUInt32());
  GXTexCoord2u16(s0, t1);
  GXEnd();
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
}

void J2DWindowEx::drawContents(const JGeometry::TBox2<f32>& contents) {
  const f32 w = contents.f.x - contents.i.x;
  const f32 h = contents.f.y - contents.i.y;
  if (w < 0.0f || h < 0.0f || mContentsMaterial == nullptr || mContentsMaterial->mVisible != 1) {
    return;
  }
  mContentsMaterial->setGX();
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  JUtility::TColor colors[4];
  for (int i = 0; i < 4; ++i) {
    colors[i] = mContentsColor[i];
  }
  if (!j2d_material_pane::alpha_from_vertex(mContentsMaterial)) {
    if (mInheritAlpha == 1) {
      j2d_material_pane::set_register_alpha(mColorAlpha);
    }
  } else if (j2d_material_pane::scales_by_pane_alpha(mContentsMaterial)) {
    for (JUtility::TColor& c : colors) {
      c.a = j2d_material_pane::scale_alpha(c.a, mColorAlpha);
    }
  }
  const JUTTexture* image = frameImage(mContentsMaterial);
  f32 s0 = 0.0f, s1 = 0.0f, t0 = 0.0f, t1 = 0.0f;
  if (image != nullptr) {
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    const f32 rs = w / image->getWidth();
    const f32 rt = h / image->getHeight();
    s0 = (1.0f - rs) / 2.0f;
    s1 = (1.0f + rs) / 2.0f;
    t0 = (1.0f - rt) / 2.0f;
    t1 = (1.0f + rt) / 2.0f;
  }
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  const f32 xs[4] = {contents.i.x, contents.f.x, contents.f.x, contents.i.x};
  const f32 ys[4] = {contents.i.y, contents.i.y, contents.f.y, contents.f.y};
  const f32 ss[4] = {s0, s1, s1, s0};
  const f32 ts[4] = {t0, t0, t1, t1};
  const int corner[4] = {0, 1, 3, 2};
  GXBegin(GX_QUADS, 0, 4);
  for (int i = 0; i < 4; ++i) {
    GXPosition3f32(xs[i], ys[i], 0.0f);
    GXColor1u32(colors[corner[i]].toUInt32());
    if (image != nullptr) {
      GXTexCoord2f32(ss[i], ts[i]);
    }
  }
  GXEnd();
  GXSetVtxAttrFmt(0, GX_VA_TEX0, GX_TEX_ST, GX_U16, 15);
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
}

// --- black and white ---------------------------------------------------------------------------------

void J2DWindowEx::setStage(J2DTevBlock* tev, u32 stage, stage_enum kind) {
  j2d_material_pane::set_stage(tev, stage, j2d_window_ex::kStages[kind]);
}

void J2DWindowEx::setTevOrder(bool blackWhite) {
  for (J2DMaterial* material : mFrameMaterial) {
    J2DTevBlock* tev = material->getTevBlock();
    const u8 capacity = tev->getMaxStage();
    if (capacity >= 1) {
      j2d_material_pane::set_order(tev, 0, 0, 0, blackWhite ? 0xFF : GX_COLOR0A0);
    }
    if (capacity > 1) {
      j2d_material_pane::set_order(tev, 1, 0xFF, 0xFF, blackWhite ? GX_COLOR0A0 : 0xFF);
    }
  }
}

void J2DWindowEx::setTevStage(bool blackWhite) {
  for (J2DMaterial* material : mFrameMaterial) {
    J2DTevBlock* tev = material->getTevBlock();
    // A material without an image counts as one whose image has alpha.
    const bool intensity = j2d_material_pane::is_opaque_intensity(frameImage(material));
    if (!blackWhite) {
      setStage(tev, 0, intensity ? STAGE_1 : STAGE_0);
    } else {
      setStage(tev, 0, intensity ? STAGE_4 : STAGE_3);
      setStage(tev, 1, STAGE_2);
    }
  }
}

bool J2DWindowEx::isSetBlackWhite(JUtility::TColor black, JUtility::TColor white) const {
  if (j2d_material_pane::is_identity_pair(black, white)) {
    return true;
  }
  for (J2DMaterial* material : mFrameMaterial) {
    J2DTevBlock* tev = material != nullptr ? material->getTevBlock() : nullptr;
    if (tev != nullptr && tev->getMaxStage() == 1) {
      return false;
    }
  }
  return true;
}

bool J2DWindowEx::setBlackWhite(JUtility::TColor black, JUtility::TColor white) {
  for (J2DMaterial* material : mFrameMaterial) {
    if (material == nullptr || material->getTevBlock() == nullptr) {
      return false;
    }
  }
  if (!isSetBlackWhite(black, white)) {
    return false;
  }
  const bool bw = !j2d_material_pane::is_identity_pair(black, white);
  for (J2DMaterial* material : mFrameMaterial) {
    J2DTevBlock* tev = material->getTevBlock();
    const u8 stages = bw ? 2 : 1;
    tev->setTevStageNum(stages < tev->getMaxStage() ? stages : tev->getMaxStage());
  }
  setTevOrder(bw);
  setTevStage(bw);
  if (bw) {
    for (J2DMaterial* material : mFrameMaterial) {
      j2d_material_pane::store_pair(material->getTevBlock(), black, white);
    }
  }
  return true;
}

bool J2DWindowEx::getBlackWhite(JUtility::TColor* black, JUtility::TColor* white) const {
  J2DTevBlock* tev = mFrameMaterial[0] != nullptr ? mFrameMaterial[0]->getTevBlock() : nullptr;
  if (tev == nullptr) {
    return false;
  }
  j2d_material_pane::read_pair(tev, tev->getTevStageNum() != 1, black, white);
  return true;
}

bool J2DWindowEx::setBlack(JUtility::TColor black) {
  JUtility::TColor b;
  JUtility::TColor w;
  return getBlackWhite(&b, &w) && setBlackWhite(black, w);
}

bool J2DWindowEx::setWhite(JUtility::TColor white) {
  JUtility::TColor b;
  JUtility::TColor w;
  return getBlackWhite(&b, &w) && setBlackWhite(b, white);
}

JUtility::TColor J2DWindowEx::getBlack() const {
  JUtility::TColor b;
  JUtility::TColor w;
  return getBlackWhite(&b, &w) ? b : JUtility::TColor(0, 0, 0, 0);
}

JUtility::TColor J2DWindowEx::getWhite() const {
  JUtility::TColor b;
  JUtility::TColor w;
  return getBlackWhite(&b, &w) ? w : JUtility::TColor(255, 255, 255, 255);
}

// --- materials, alpha and animations -----------------------------------------------------------------

JUTTexture* J2DWindowEx::getFrameTexture(u8 frame, u8 index) const {
  J2DMaterial* material = getFrameMaterial(frame);
  J2DTevBlock* tev = material != nullptr ? material->getTevBlock() : nullptr;
  return tev != nullptr ? tev->getTexture(index) : nullptr;
}

JUTTexture* J2DWindowEx::getContentsTexture(u8 index) const {
  J2DTevBlock* tev = mContentsMaterial != nullptr ? mContentsMaterial->getTevBlock() : nullptr;
  return tev != nullptr ? tev->getTexture(index) : nullptr;
}

void J2DWindowEx::getMaterial(TMaterial& out) const {
  for (int i = 0; i < 4; ++i) {
    out.mFrameMaterial[i] = mFrameMaterial[i];
  }
  out.mContentsMaterial = mContentsMaterial;
}

bool J2DWindowEx::isUsed(const ResTIMG* image) {
  const J2DMaterial* all[5] = {mFrameMaterial[0], mFrameMaterial[1], mFrameMaterial[2], mFrameMaterial[3],
                               mContentsMaterial};
  for (const J2DMaterial* material : all) {
    J2DTevBlock* tev = material != nullptr ? material->getTevBlock() : nullptr;
    for (u32 i = 0; tev != nullptr && i < 8; ++i) {
      const JUTTexture* texture = tev->getTexture(i);
      if (texture != nullptr && texture->getTexInfo() == image) {
        return true;
      }
    }
  }
  return J2DPane::isUsed(image);
}

void J2DWindowEx::setAlpha(u8 alpha) {
  mAlpha = alpha;
  for (J2DMaterial* material : mFrameMaterial) {
    if (material != nullptr) {
      material->getColorBlock()->getMatColor(0)->a = alpha;
    }
  }
  if (mContentsMaterial != nullptr) {
    mContentsMaterial->getColorBlock()->getMatColor(0)->a = alpha;
  }
}

void J2DWindowEx::rewriteAlpha() {
  if (mContentsMaterial != nullptr) {
    mAlpha = mContentsMaterial->getColorBlock()->getMatColor(0)->a;
  }
}

void J2DWindowEx::setCullBack(GXCullMode mode) {
  for (J2DMaterial* material : mFrameMaterial) {
    if (material != nullptr) {
      material->getColorBlock()->setCullMode(static_cast<u8>(mode));
    }
  }
  if (mContentsMaterial != nullptr) {
    mContentsMaterial->getColorBlock()->setCullMode(static_cast<u8>(mode));
  }
  J2DPane::setCullBack(mode);
}

bool J2DWindowEx::isNeedSetAnm(u8 frame) const {
  if (frame >= 4 || mFrameMaterial[frame] == nullptr) {
    return false;
  }
  for (u8 i = 0; i < frame; ++i) {
    if (mFrameMaterial[i] == mFrameMaterial[frame]) {
      return false;
    }
  }
  return true;
}

namespace j2d_window_ex {

template <typename A>
void bind_all(J2DWindowEx& window, A* anm) {
  for (u8 i = 0; i < 4; ++i) {
    if (window.isNeedSetAnm(i)) {
      window.mFrameMaterial[i]->setAnimation(anm);
    }
  }
  if (window.mContentsMaterial != nullptr) {
    window.mContentsMaterial->setAnimation(anm);
  }
}

}  // namespace j2d_window_ex

void J2DWindowEx::setAnimation(J2DAnmColor* anm) { j2d_window_ex::bind_all(*this, anm); }
void J2DWindowEx::setAnimation(J2DAnmTextureSRTKey* anm) { j2d_window_ex::bind_all(*this, anm); }
void J2DWindowEx::setAnimation(J2DAnmTexPattern* anm) { j2d_window_ex::bind_all(*this, anm); }
void J2DWindowEx::setAnimation(J2DAnmTevRegKey* anm) { j2d_window_ex::bind_all(*this, anm); }

void J2DWindowEx::setAnimation(J2DAnmVtxColor* anm) {
  mVtxColorBinding = j2d_material_pane::bind_vtx_corners(anm, mAnmVtxColorIndex);
  mVtxColorAnm = mVtxColorBinding != 0 ? anm : nullptr;
}

const J2DAnmTransform* J2DWindowEx::animationPane(const J2DAnmTransform* anm) {
  if (mVisibilityAnm != nullptr && mAnmVisibilityIndex != 0xFFFF) {
    u8 visible = mVisible;
    mVisibilityAnm->getVisibility(mAnmVisibilityIndex, &visible);
    mVisible = visible != 0 ? 1 : 0;
  }
  j2d_material_pane::apply_vtx_colors(mVtxColorAnm, mVtxColorBinding, mAnmVtxColorIndex, mContentsColor);
  return J2DPane::animationPane(anm);
}
