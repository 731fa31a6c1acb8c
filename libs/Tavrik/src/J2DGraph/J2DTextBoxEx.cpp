#include "J2DGraph/J2DTextBoxEx.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "J2DGraph/J2DAnimation.h"
#include "J2DGraph/J2DMatBlock.h"
#include "J2DGraph/J2DMaterial.h"
#include "J2DGraph/J2DMaterialPane.h"
#include "JSupport/JSUStream.h"
#include "JUtility/JUTFont.h"
#include "narwick/gx.h"

bool g_hdTextOutline = false;

namespace j2d_text_box_ex {

constexpr u32 kTbx2 = 0x54425832;    // "TBX2"
constexpr u64 kOutlined = 0x735F3031;  // "s_01"
constexpr u32 kNoStringBuffer = 0x2000000;

using j2d_material_pane::StageKind;
constexpr StageKind kStages[3] = {
    {{15, 8, 10, 15}, {7, 4, 5, 7}, 1},  // glyph times vertex colour
    {{2, 4, 8, 15}, {1, 2, 4, 7}, 1},    // black to white through the glyph
    {{15, 10, 0, 15}, {7, 5, 0, 7}, 1},  // the result times the vertex colour
};

constexpr f32 kOutlineX[4] = {-0.7f, -0.35f, 0.35f, 0.7f};
constexpr f32 kOutlineY[3] = {-0.7f, 0.0f, 0.7f};

// Cut toward zero; values that are no number become 0.
f32 whole(f32 v) { return std::isfinite(v) ? std::trunc(v) : 0.0f; }

f32 at_least_zero(f32 v) { return std::isnan(v) || v < 0.0f ? 0.0f : v; }

// Colour input fields of a TEV stage word: A in bits 12-15, B 8-11, C 4-7, D 0-3.
u32 texture_colour_to_one(u32 word) {
  for (u32 shift = 0; shift <= 12; shift += 4) {
    if (((word >> shift) & 0xFu) == 8u) {
      word = (word & ~(0xFu << shift)) | (12u << shift);
    }
  }
  return word;
}

}  // namespace j2d_text_box_ex

J2DTextBoxEx::J2DTextBoxEx(J2DPane* parent, JSURandomInputStream* stream, u32 flags, J2DMaterial* materials,
                           u16 materialCount)
    : J2DTextBox(), mMaterial(nullptr), mAnmVisibilityIndex(0xFFFF), mMaterialNum(0xFFFF), mOwnsMaterial(0),
      mVisibilityAnm(nullptr) {
  const std::vector<u8> block = copyBlock(stream);
  JSUMemoryInputStream in(block.data(), static_cast<s32>(block.size()));
  in.skip(8);
  makePaneExStream(parent, &in);
  u8 ext[32] = {};
  if (in.read(ext, sizeof(ext)) == sizeof(ext)) {
    mAnmVisibilityIndex = j2d_be::u16_at(ext + 0x02);
    mMaterialNum = j2d_be::u16_at(ext + 0x04);
    mCharSpace = static_cast<s16>(j2d_be::u16_at(ext + 0x06));
    mLineSpace = static_cast<s16>(j2d_be::u16_at(ext + 0x08));
    mFontSizeX = j2d_be::u16_at(ext + 0x0A);
    mFontSizeY = j2d_be::u16_at(ext + 0x0C);
    mBinding = static_cast<u8>((ext[0x0E] & 3) << 2 | (ext[0x0F] & 3));
    mCharColor = JUtility::TColor(ext[0x10], ext[0x11], ext[0x12], ext[0x13]);
    mGradientColor = JUtility::TColor(ext[0x14], ext[0x15], ext[0x16], ext[0x17]);
    if (ext[0x18] != 0) {
      setConnectParent(true);
    }
    const u16 stored = j2d_be::u16_at(ext + 0x1C);
    const u16 length = j2d_be::u16_at(ext + 0x1E);
    if ((flags & j2d_text_box_ex::kNoStringBuffer) == 0) {
      // A stored size of 0xFFFF asks for the length and its terminator, which a u16 size can hold up to
      // a length of 0xFFFE.
      const s32 bufferSize = stored == 0xFFFF ? std::min<s32>(length, 0xFFFE) + 1 : stored;
      if (bufferSize != 0) {
        mString = new (std::nothrow) char[static_cast<size_t>(bufferSize)];
        if (mString != nullptr) {
          const s32 wanted = std::min<s32>(length, bufferSize - 1);
          const s32 copied = std::max(0, in.read(static_cast<void*>(mString), wanted));
          mString[copied] = '\0';
          mStringSize = static_cast<u16>(bufferSize);
        }
      }
    }
  }
  mKind = j2d_text_box_ex::kTbx2;
  mMaterial = J2DGetMaterial(materials, materialCount, mMaterialNum);
  if (mMaterial != nullptr) {
    mMaterial->mPane = this;
  }
  rewriteAlpha();
  // The font belongs to the material's TEV block.
  mFont = getFont();
  mFontOwned = 0;
  mTextOffsetX = mTextOffsetY = 0.0f;
}

J2DTextBoxEx::~J2DTextBoxEx() {
  if (mOwnsMaterial != 0) {
    delete mMaterial;
  }
}

J2DTevBlock* J2DTextBoxEx::tevBlock() const { return mMaterial != nullptr ? mMaterial->getTevBlock() : nullptr; }

JUTFont* J2DTextBoxEx::getFont() const {
  J2DTevBlock* tev = tevBlock();
  return tev != nullptr ? tev->getFont() : nullptr;
}

void J2DTextBoxEx::setFont(JUTFont* font) {
  J2DTevBlock* tev = tevBlock();
  if (font == nullptr || tev == nullptr) {
    return;
  }
  tev->setFont(font);
  mFont = font;
}

bool J2DTextBoxEx::isUsed(const ResFONT* font) {
  const JUTFont* own = getFont();
  if (own != nullptr && own->getResFont() == font) {
    return true;
  }
  return J2DPane::isUsed(font);
}

void J2DTextBoxEx::drawSelf(f32 x, f32 y, Mtx* viewMtx) {
  using j2d_text_box_ex::whole;
  J2DPrint printer(getFont(), whole(mCharSpace), whole(mLineSpace), mCharColor, mGradientColor, mBlack, mWhite);
  printer.setFontSize(j2d_text_box_ex::at_least_zero(whole(mFontSizeX)),
                      j2d_text_box_ex::at_least_zero(whole(mFontSizeY)));
  if (mMaterial == nullptr) {
    return;
  }
  J2DTevBlock* tev = tevBlock();
  if (g_hdTextOutline && tev != nullptr) {
    const u32 stages = std::min<u32>(tev->getTevStageNum(), tev->getMaxStage());
    for (u32 i = 0; i < stages; ++i) {
      J2DTevStage* stage = tev->getTevStage(i);
      stage->mColorWord = j2d_text_box_ex::texture_colour_to_one(stage->mColorWord);
    }
  }
  mMaterial->setGX();
  Mtx m;
  C_MTXConcat(*viewMtx, mGlobalMtx, m);
  GXLoadPosMtxImm(m, 0);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  const f32 px = mBounds.i.x + x;
  const f32 py = mBounds.i.y + y;
  printer.locate(px, py);
  if (mMaterial->mVisible != 1 || mString == nullptr) {
    return;
  }
  u8 alpha = 255;
  if (j2d_material_pane::alpha_from_vertex(mMaterial)) {
    if (j2d_material_pane::scales_by_pane_alpha(mMaterial)) {
      alpha = mColorAlpha;
    }
  } else if (mInheritAlpha == 1) {
    j2d_material_pane::set_register_alpha(mColorAlpha);
  }
  const f32 width = whole(getWidth() + 0.0001f);
  const f32 height = whole(getHeight());
  const auto hBind = static_cast<J2DTextBoxHBinding>((mBinding >> 2) & 3);
  const auto vBind = static_cast<J2DTextBoxVBinding>(mBinding & 3);
  if (g_hdTextOutline && mTag == j2d_text_box_ex::kOutlined) {
    for (f32 dx : j2d_text_box_ex::kOutlineX) {
      for (f32 dy : j2d_text_box_ex::kOutlineY) {
        printer.locate(px + dx, py + dy);
        printer.printReturn(mString, width, height, hBind, vBind, mTextOffsetX, mTextOffsetY, alpha);
      }
    }
    return;
  }
  printer.printReturn(mString, width, height, hBind, vBind, mTextOffsetX, mTextOffsetY, alpha);
}

void J2DTextBoxEx::printDraw(f32 x, f32 y, bool wrap, f32 width, J2DTextBoxHBinding hBind) {
  if (mVisible != 1) {
    return;
  }
  J2DPrint printer(getFont(), mCharSpace, mLineSpace, mCharColor, mGradientColor, mBlack, mWhite);
  printer.setFontSize(j2d_text_box_ex::at_least_zero(mFontSizeX), j2d_text_box_ex::at_least_zero(mFontSizeY));
  mColorAlpha = mAlpha;
  if (mMaterial == nullptr) {
    return;
  }
  mMaterial->setGX();
  makeMatrix(x, y);
  GXLoadPosMtxImm(mPositionMtx, 0);
  GXSetCurrentMtx(0);
  if (mMaterial->mVisible == 1) {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    const u8 alpha = j2d_material_pane::scales_by_pane_alpha(mMaterial) ? mColorAlpha : 255;
    if (mString != nullptr) {
      if (wrap) {
        printer.locate(0.0f, 0.0f);
        printer.printReturn(mString, width, 0.0f, hBind, VBIND_TOP, 0.0f, -mFontSizeY, alpha);
      } else {
        printer.print(0.0f, 0.0f, alpha, "%s", mString);
      }
    }
  }
  j2d_material_pane::reset_swap_and_indirect();
  Mtx identity;
  C_MTXIdentity(identity);
  GXLoadPosMtxImm(identity, 0);
}

void J2DTextBoxEx::draw(f32 x, f32 y) { printDraw(x, y, false, 0.0f, HBIND_LEFT); }

void J2DTextBoxEx::draw(f32 x, f32 y, f32 width, J2DTextBoxHBinding hBind) { printDraw(x, y, true, width, hBind); }

// --- black and white ---------------------------------------------------------------------------------

void J2DTextBoxEx::setStage(u32 stage, stage_enum kind) {
  j2d_material_pane::set_stage(tevBlock(), stage, j2d_text_box_ex::kStages[kind]);
}

void J2DTextBoxEx::setTevOrder(bool blackWhite) {
  J2DTevBlock* tev = tevBlock();
  const u8 capacity = tev->getMaxStage();
  if (capacity >= 1) {
    j2d_material_pane::set_order(tev, 0, 0, 0, blackWhite ? 0xFF : GX_COLOR0A0);
  }
  if (capacity > 1) {
    j2d_material_pane::set_order(tev, 1, 0xFF, 0xFF, blackWhite ? GX_COLOR0A0 : 0xFF);
  }
}

void J2DTextBoxEx::setTevStage(bool blackWhite) {
  if (!blackWhite) {
    setStage(0, STAGE_0);
  } else {
    setStage(0, STAGE_1);
    setStage(1, STAGE_2);
  }
}

bool J2DTextBoxEx::isSetBlackWhite(JUtility::TColor black, JUtility::TColor white) const {
  return j2d_material_pane::is_identity_pair(black, white) || tevBlock()->getMaxStage() != 1;
}

bool J2DTextBoxEx::setBlackWhite(JUtility::TColor black, JUtility::TColor white) {
  J2DTevBlock* tev = tevBlock();
  if (tev == nullptr || !isSetBlackWhite(black, white)) {
    return false;
  }
  const bool bw = !j2d_material_pane::is_identity_pair(black, white);
  tev->setTevStageNum(bw ? 2 : 1);
  setTevOrder(bw);
  setTevStage(bw);
  if (bw) {
    j2d_material_pane::store_pair(tev, black, white);
  }
  return true;
}

bool J2DTextBoxEx::getBlackWhite(JUtility::TColor* black, JUtility::TColor* white) const {
  J2DTevBlock* tev = tevBlock();
  if (tev == nullptr) {
    return false;
  }
  j2d_material_pane::read_pair(tev, tev->getTevStageNum() != 1, black, white);
  return true;
}

bool J2DTextBoxEx::setBlack(JUtility::TColor black) {
  JUtility::TColor b;
  JUtility::TColor w;
  return getBlackWhite(&b, &w) && setBlackWhite(black, w);
}

bool J2DTextBoxEx::setWhite(JUtility::TColor white) {
  JUtility::TColor b;
  JUtility::TColor w;
  return getBlackWhite(&b, &w) && setBlackWhite(b, white);
}

JUtility::TColor J2DTextBoxEx::getBlack() const {
  JUtility::TColor b;
  JUtility::TColor w;
  return getBlackWhite(&b, &w) ? b : JUtility::TColor(0, 0, 0, 0);
}

JUtility::TColor J2DTextBoxEx::getWhite() const {
  JUtility::TColor b;
  JUtility::TColor w;
  return getBlackWhite(&b, &w) ? w : JUtility::TColor(255, 255, 255, 255);
}

// --- alpha, cull and animations ----------------------------------------------------------------------

void J2DTextBoxEx::setAlpha(u8 alpha) {
  mAlpha = alpha;
  if (mMaterial != nullptr) {
    mMaterial->getColorBlock()->getMatColor(0)->a = alpha;
  }
}

void J2DTextBoxEx::rewriteAlpha() {
  if (mMaterial != nullptr) {
    mAlpha = mMaterial->getColorBlock()->getMatColor(0)->a;
  }
}

void J2DTextBoxEx::setCullBack(GXCullMode mode) {
  if (mMaterial != nullptr) {
    mMaterial->getColorBlock()->setCullMode(static_cast<u8>(mode));
  }
  J2DPane::setCullBack(mode);
}

void J2DTextBoxEx::setAnimation(J2DAnmColor* anm) {
  if (mMaterial != nullptr) {
    mMaterial->setAnimation(anm);
  }
}

void J2DTextBoxEx::setAnimation(J2DAnmTextureSRTKey* anm) {
  if (mMaterial != nullptr) {
    mMaterial->setAnimation(anm);
  }
}

void J2DTextBoxEx::setAnimation(J2DAnmTexPattern* anm) {
  if (mMaterial != nullptr) {
    mMaterial->setAnimation(anm);
  }
}

void J2DTextBoxEx::setAnimation(J2DAnmTevRegKey* anm) {
  if (mMaterial != nullptr) {
    mMaterial->setAnimation(anm);
  }
}

const J2DAnmTransform* J2DTextBoxEx::animationPane(const J2DAnmTransform* anm) {
  if (mVisibilityAnm != nullptr && mAnmVisibilityIndex != 0xFFFF) {
    u8 visible = mVisible;
    mVisibilityAnm->getVisibility(mAnmVisibilityIndex, &visible);
    mVisible = visible != 0 ? 1 : 0;
  }
  return J2DPane::animationPane(anm);
}
