#include "J2DGraph/J2DWindow.h"

#include <algorithm>
#include <vector>

#include "J2DGraph/J2DMaterial.h"
#include "J2DGraph/J2DScreen.h"
#include "JSupport/JSUStream.h"
#include "JUtility/JUTPalette.h"
#include "JUtility/JUTTexture.h"
#include "JUtility/ResTIMG.h"
#include "narwick/gx.h"

namespace j2d_window {

constexpr u32 kWindowKind = 0x57494E31;  // "WIN1"
constexpr u32 kTimgType = 0x54494D47;    // "TIMG"
constexpr u32 kTlutType = 0x544C5554;    // "TLUT"
constexpr u16 kOne = 0x8000;             // 1.0 with 15 fraction bits
constexpr JUtility::TColor kWhite(255, 255, 255, 255);
constexpr JUtility::TColor kBlack(0, 0, 0, 0);

GXColor gx_color(JUtility::TColor c) { return GXColor{c.r, c.g, c.b, c.a}; }

bool same_texture(const JUTTexture* a, const JUTTexture* b) {
  return a->getTexInfo() == b->getTexInfo() && a->getPalette() == b->getPalette();
}

bool has_alpha(const JUTTexture* texture) {
  return texture->getTexInfo() != nullptr && texture->getTexInfo()->alphaEnabled != 0;
}

u8 read_byte(JSUInputStream& in, u8 fallback) {
  u8 v = 0;
  return in.read(&v, 1) == 1 ? v : fallback;
}

u16 read_u16(JSUInputStream& in) {
  u8 b[2] = {0, 0};
  in.read(b, 2);
  return static_cast<u16>(b[0] << 8 | b[1]);
}

JUtility::TColor read_color(JSUInputStream& in, JUtility::TColor fallback) {
  u8 c[4] = {0, 0, 0, 0};
  return in.read(c, 4) == 4 ? JUtility::TColor(c[0], c[1], c[2], c[3]) : fallback;
}

}  // namespace j2d_window

void J2DWindow::clearFields() {
  for (JUTTexture*& texture : mFrameTexture) {
    texture = nullptr;
  }
  mContentsTexture = nullptr;
  mPalette = nullptr;
  mContentsBox = {{0.0f, 0.0f}, {0.0f, 0.0f}};
  for (JUtility::TColor& color : mContentsColor) {
    color = j2d_window::kWhite;
  }
  mWhite = j2d_window::kWhite;
  mBlack = j2d_window::kBlack;
  mMinWidth = mMinHeight = 1;
  mMirror = 0;
  mLoadFlags = 0;
}

J2DWindow::J2DWindow() : J2DPane() {
  clearFields();
  mKind = j2d_window::kWindowKind;
}

J2DWindow::J2DWindow(u64 tag, const JGeometry::TBox2<f32>& box, const char* name, J2DTextureBase base,
                     const ResTLUT* palette)
    : J2DPane(nullptr, true, tag, box) {
  clearFields();
  const auto* image = static_cast<const ResTIMG*>(J2DScreen::getNameResource(name));
  initiate(image, image, image, image, palette, convertMirror(base), box);
}

J2DWindow::J2DWindow(J2DPane* parent, JSURandomInputStream* stream, JKRArchive* archive) : J2DPane() {
  clearFields();
  private_readStream(parent, stream, archive);
}

J2DWindow::J2DWindow(J2DPane* parent, JSURandomInputStream* stream, J2DMaterial* materials, u16 materialCount)
    : J2DPane() {
  clearFields();
  std::vector<u8> block = copyBlock(stream);
  JSUMemoryInputStream in(block.data(), static_cast<s32>(block.size()));
  in.skip(8);
  makePaneExStream(parent, &in);
  u8 ext[64] = {};
  const s32 got = in.read(ext, sizeof(ext));
  if (got >= 0x22) {
    mMirror = ext[0x18];
    const f32 x = j2d_be::u16_at(ext + 0x1A);
    const f32 y = j2d_be::u16_at(ext + 0x1C);
    mContentsBox = {{x, y}, {x + j2d_be::u16_at(ext + 0x1E), y + j2d_be::u16_at(ext + 0x20)}};
  }
  if (got >= 0x40) {
    for (int i = 0; i < 4; ++i) {
      const u8* c = ext + 0x30 + 4 * i;
      mContentsColor[i] = JUtility::TColor(c[0], c[1], c[2], c[3]);
    }
  }
  mKind = j2d_window::kWindowKind;
  if (got >= 0x26) {
    J2DMaterial* frame[4];
    for (int i = 0; i < 4; ++i) {
      frame[i] = J2DGetMaterial(materials, materialCount, j2d_be::u16_at(ext + 0x10 + 2 * i));
    }
    if (frame[0] != nullptr) {
      mAlpha = frame[0]->getColorBlock()->getMatColor(0)->a;
      J2DTevBlock* tev = frame[0]->getTevBlock();
      if (tev != nullptr && tev->getTevStageNum() != 1) {
        mBlack = JUtility::TColor(J2DTevColorLowBytes(*tev->getTevColor(0)));
        mWhite = JUtility::TColor(J2DTevColorLowBytes(*tev->getTevColor(1)));
      }
    }
    // Each corner takes its material's slot-0 texture; the block stops owning it.
    for (int i = 0; i < 4; ++i) {
      if (frame[i] != nullptr) {
        mFrameTexture[i] = J2DTakeTexture(frame[i]->getTevBlock(), 0);
      }
    }
    if (J2DMaterial* contents = J2DGetMaterial(materials, materialCount, j2d_be::u16_at(ext + 0x24))) {
      mContentsTexture = J2DTakeTexture(contents->getTevBlock(), 0);
    }
  }
  initinfo2();
}

J2DWindow::~J2DWindow() {
  // One material may serve several corners and the contents: delete each texture once.
  for (int i = 0; i < 4; ++i) {
    bool seen = false;
    for (int j = 0; j < i; ++j) {
      seen = seen || mFrameTexture[j] == mFrameTexture[i];
    }
    if (!seen) {
      delete mFrameTexture[i];
    }
  }
  delete mPalette;
  bool shared = false;
  for (const JUTTexture* texture : mFrameTexture) {
    shared = shared || texture == mContentsTexture;
  }
  if (!shared) {
    delete mContentsTexture;
  }
}

J2DWindowMirror J2DWindow::convertMirror(J2DTextureBase base) {
  switch (base) {
    case J2DTextureBase_TR:
      return 0x8D;
    case J2DTextureBase_BL:
      return 0x72;
    case J2DTextureBase_BR:
      return 0xD8;
    default:
      return 0x27;
  }
}

bool J2DWindow::hasAllCorners() const {
  return mFrameTexture[0] != nullptr && mFrameTexture[1] != nullptr && mFrameTexture[2] != nullptr &&
         mFrameTexture[3] != nullptr;
}

void J2DWindow::initiate(const ResTIMG* topLeft, const ResTIMG* topRight, const ResTIMG* bottomLeft,
                         const ResTIMG* bottomRight, const ResTLUT* palette, J2DWindowMirror mirror,
                         const JGeometry::TBox2<f32>& box) {
  const ResTIMG* images[4] = {topLeft, topRight, bottomLeft, bottomRight};
  for (int i = 0; i < 4; ++i) {
    if (images[i] != nullptr) {
      delete mFrameTexture[i];
      mFrameTexture[i] = new JUTTexture(images[i], 0);
    }
  }
  if (palette != nullptr) {
    delete mPalette;
    mPalette = new JUTPalette(GX_TLUT0, palette);
  }
  mMirror = mirror;
  const f32 w = box.f.x - box.i.x;
  const f32 h = box.f.y - box.i.y;
  if (hasAllCorners()) {
    mContentsBox = {{static_cast<f32>(mFrameTexture[0]->getWidth()), static_cast<f32>(mFrameTexture[0]->getHeight())},
                    {w - mFrameTexture[1]->getWidth(), h - mFrameTexture[2]->getHeight()}};
  } else {
    mContentsBox = {{0.0f, 0.0f}, {w, h}};
  }
  initinfo();
}

void J2DWindow::initinfo() {
  mKind = j2d_window::kWindowKind;
  for (JUtility::TColor& color : mContentsColor) {
    color = j2d_window::kWhite;
  }
  mWhite = j2d_window::kWhite;
  mBlack = j2d_window::kBlack;
  initinfo2();
}

void J2DWindow::initinfo2() {
  if (!hasAllCorners()) {
    mMinWidth = mMinHeight = 1;
    return;
  }
  mMinWidth = static_cast<s16>(mFrameTexture[0]->getWidth() + mFrameTexture[1]->getWidth());
  mMinHeight = static_cast<s16>(mFrameTexture[0]->getHeight() + mFrameTexture[2]->getHeight());
  // Each corner is loaded only when it differs from the texture loaded before it.
  mLoadFlags = 0;
  const JUTTexture* last = mFrameTexture[0];
  if (!j2d_window::same_texture(mFrameTexture[1], last)) {
    mLoadFlags |= 1;
    last = mFrameTexture[1];
  }
  if (!j2d_window::same_texture(mFrameTexture[3], last)) {
    mLoadFlags |= 2;
    last = mFrameTexture[3];
  }
  if (!j2d_window::same_texture(mFrameTexture[2], last)) {
    mLoadFlags |= 4;
  }
}

void J2DWindow::private_readStream(J2DPane* parent, JSURandomInputStream* stream, JKRArchive* archive) {
  const s32 start = stream->getPosition();
  u32 tag = 0;
  s32 size = 0;
  readBlockHeader(stream, &tag, &size);
  makePaneStream(parent, stream);
  mKind = tag;
  // The window fields are read from a copy of the rest of the block.
  const s32 rest = std::max(0, start + size - stream->getPosition());
  std::vector<u8> body(static_cast<size_t>(rest));
  stream->read(body.data(), rest);
  stream->seek(start + size, JSUStreamSeekFrom_SET);
  JSUMemoryInputStream in(body.data(), rest);
  const u8 count = j2d_window::read_byte(in, 0);
  const f32 x = j2d_window::read_u16(in);
  const f32 y = j2d_window::read_u16(in);
  const f32 w = j2d_window::read_u16(in);
  const f32 h = j2d_window::read_u16(in);
  mContentsBox = {{x, y}, {x + w, y + h}};
  for (JUTTexture*& texture : mFrameTexture) {
    const auto* image = static_cast<const ResTIMG*>(getPointer(&in, j2d_window::kTimgType, archive));
    if (image != nullptr) {
      texture = new JUTTexture(image, 0);
    }
  }
  const auto* palette = static_cast<const ResTLUT*>(getPointer(&in, j2d_window::kTlutType, archive));
  if (palette != nullptr) {
    mPalette = new JUTPalette(GX_TLUT0, palette);
  }
  mMirror = j2d_window::read_byte(in, 0);
  for (JUtility::TColor& color : mContentsColor) {
    color = j2d_window::read_color(in, j2d_window::kWhite);
  }
  if (count >= 15) {
    const auto* image = static_cast<const ResTIMG*>(getPointer(&in, j2d_window::kTimgType, archive));
    if (image != nullptr) {
      mContentsTexture = new JUTTexture(image, 0);
    }
  }
  if (count >= 16) {
    mBlack = j2d_window::read_color(in, j2d_window::kBlack);
  }
  if (count >= 17) {
    mWhite = j2d_window::read_color(in, j2d_window::kWhite);
  }
  initinfo2();
}

void J2DWindow::getMaterial(TMaterial& out) const {
  for (J2DMaterial*& material : out.mFrameMaterial) {
    material = nullptr;
  }
  out.mContentsMaterial = nullptr;
}

bool J2DWindow::isUsed(const ResTIMG* image) {
  for (const JUTTexture* texture : mFrameTexture) {
    if (texture != nullptr && texture->getTexInfo() == image) {
      return true;
    }
  }
  if (mContentsTexture != nullptr && mContentsTexture->getTexInfo() == image) {
    return true;
  }
  return J2DPane::isUsed(image);
}

void J2DWindow::resize(f32 width, f32 height) {
  const f32 dx = width - getWidth();
  const f32 dy = height - getHeight();
  J2DPane::resize(width, height);
  mContentsBox.f.x += dx;
  mContentsBox.f.y += dy;
  for (J2DPane* child = getFirstChildPane(); child != nullptr; child = child->getNextChildPane()) {
    if (child->getTypeID() == 19 && child->mConnectParent != 0) {
      child->J2DPane::resize(child->getWidth() + dx, child->getHeight() + dy);
    }
  }
}

void J2DWindow::drawSelf(f32 x, f32 y, Mtx* viewMtx) {
  const JGeometry::TBox2<f32> frame{{mBounds.i.x + x, mBounds.i.y + y}, {mBounds.f.x + x, mBounds.f.y + y}};
  if (frame.f.x - frame.i.x >= mMinWidth && frame.f.y - frame.i.y >= mMinHeight) {
    Mtx m;
    C_MTXConcat(*viewMtx, mGlobalMtx, m);
    GXLoadPosMtxImm(m, 0);
    draw_private(frame, mContentsBox);
  }
  // Children are clipped to the contents area.
  clip(mContentsBox);
}

void J2DWindow::drawSelf(f32 x, f32 y) {
  Mtx identity;
  C_MTXIdentity(identity);
  drawSelf(x, y, &identity);
}

void J2DWindow::draw(const JGeometry::TBox2<f32>& frame, const JGeometry::TBox2<f32>& contents) {
  const f32 w = frame.f.x - frame.i.x;
  const f32 h = frame.f.y - frame.i.y;
  if (w < mMinWidth || h < mMinHeight || mVisible != 1) {
    return;
  }
  makeMatrix(frame.i.x, frame.i.y, 0.0f, 0.0f);
  GXLoadPosMtxImm(mPositionMtx, 0);
  mColorAlpha = mAlpha;
  draw_private(JGeometry::TBox2<f32>{{0.0f, 0.0f}, {w, h}}, contents);
  Mtx identity;
  C_MTXIdentity(identity);
  GXLoadPosMtxImm(identity, 0);
}

void J2DWindow::draw(const JGeometry::TBox2<f32>& frame) {
  const f32 w = frame.f.x - frame.i.x;
  const f32 h = frame.f.y - frame.i.y;
  JGeometry::TBox2<f32> contents{{0.0f, 0.0f}, {w, h}};
  if (hasAllCorners()) {
    contents = {{static_cast<f32>(mFrameTexture[0]->getWidth()), static_cast<f32>(mFrameTexture[0]->getHeight())},
                {w - mFrameTexture[1]->getWidth(), h - mFrameTexture[2]->getHeight()}};
  }
  draw(frame, contents);
}

void J2DWindow::draw_private(const JGeometry::TBox2<f32>& frame, const JGeometry::TBox2<f32>& contents) {
  drawContents(JGeometry::TBox2<f32>{{contents.i.x + frame.i.x, contents.i.y + frame.i.y},
                                     {contents.f.x + frame.i.x, contents.f.y + frame.i.y}});
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXSetNumTexGens(1);
  if (hasAllCorners()) {
    JUTTexture* tl = mFrameTexture[0];
    JUTTexture* tr = mFrameTexture[1];
    JUTTexture* bl = mFrameTexture[2];
    JUTTexture* br = mFrameTexture[3];
    const f32 xR = frame.f.x - br->getWidth();
    const f32 yB = frame.f.y - br->getHeight();
    const f32 xL = frame.i.x + tl->getWidth();
    const f32 yT = frame.i.y + tl->getHeight();
    const auto bit = [this](int n) { return (mMirror >> n & 1) != 0; };
    const auto pick = [](bool set) { return set ? j2d_window::kOne : static_cast<u16>(0); };
    drawFrameTexture(tl, frame.i.x, frame.i.y, bit(7), bit(6), true);
    drawFrameTexture(tr, xR, frame.i.y, bit(5), bit(4), (mLoadFlags & 1) != 0);
    // Top edge: the top-right texture's column that touches the edge, stretched.
    drawFrameTexture(tr, xL, frame.i.y, xR - xL, static_cast<f32>(tr->getHeight()), pick(bit(5)), pick(!bit(4)),
                     pick(bit(5)), pick(bit(4)), false);
    drawFrameTexture(br, xR, yB, bit(1), bit(0), (mLoadFlags & 2) != 0);
    drawFrameTexture(br, xL, yB, xR - xL, static_cast<f32>(br->getHeight()), pick(bit(1)), pick(!bit(0)),
                     pick(bit(1)), pick(bit(0)), false);
    // Right edge: the bottom-right texture's row that touches the edge.
    drawFrameTexture(br, xR, yT, static_cast<f32>(br->getWidth()), yB - yT, pick(!bit(1)), pick(bit(0)),
                     pick(bit(1)), pick(bit(0)), false);
    drawFrameTexture(bl, frame.i.x, yB, bit(3), bit(2), (mLoadFlags & 4) != 0);
    drawFrameTexture(bl, frame.i.x, yT, static_cast<f32>(bl->getWidth()), yB - yT, pick(!bit(3)), pick(bit(2)),
                     pick(bit(3)), pick(bit(2)), false);
  }
  GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetNumTexGens(0);
  GXSetVtxDesc(GX_VA_TEX0, GX_NONE);
}

void J2DWindow::drawFrameTexture(JUTTexture* texture, f32 x, f32 y, f32 width, f32 height, u16 sRight, u16 tBottom,
                                 u16 sLeft, u16 tTop, bool load) {
  if (load) {
    texture->load(GX_TEXMAP0);
    setTevMode(texture, mBlack, mWhite);
  }
  const u32 color = JUtility::TColor(255, 255, 255, mColorAlpha).toUInt32();
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXBegin(GX_QUADS, 0, 4);
  GXPosition3f32(x, y, 0.0f);
  GXColor1u32(color);
  GXTexCoord2u16(sLeft, tTop);
  GXPosition3f32(x + width, y, 0.0f);
  GXColor1u32(color);
  GXTexCoord2u16(sRight, tTop);
  GXPosition3f32(x + width, y + height, 0.0f);
  GXColor1u32(color);
  GXTexCoord2u16(sRight, tBottom);
  GXPosition3f32(x, y + height, 0.0f);
  GXColor1u32(color);
  GXTexCoord2u16(sLeft, tBottom);
  GXEnd();
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
}

void J2DWindow::drawFrameTexture(JUTTexture* texture, f32 x, f32 y, bool mirrorX, bool mirrorY, bool load) {
  const u16 s0 = mirrorX ? j2d_window::kOne : 0;
  const u16 s1 = mirrorX ? 0 : j2d_window::kOne;
  const u16 t0 = mirrorY ? j2d_window::kOne : 0;
  const u16 t1 = mirrorY ? 0 : j2d_window::kOne;
  drawFrameTexture(texture, x, y, texture->getWidth(), texture->getHeight(), s1, t1, s0, t0, load);
}

void J2DWindow::setTevMode(JUTTexture* texture, JUtility::TColor black, JUtility::TColor white) {
  GXSetTevColor(GX_TEVREG2, GXColor{255, 255, 255, 255});
  const bool alpha = j2d_window::has_alpha(texture);
  u8 stages = 1;
  if (black == j2d_window::kBlack && white == j2d_window::kWhite) {
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, alpha ? GX_CA_TEXA : GX_CA_A2, GX_CA_RASA, GX_CA_ZERO);
  } else {
    GXSetTevColor(GX_TEVREG0, j2d_window::gx_color(black));
    GXSetTevColor(GX_TEVREG1, j2d_window::gx_color(white));
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_C0, GX_CC_C1, GX_CC_TEXC, GX_CC_ZERO);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_A0, GX_CA_A1, alpha ? GX_CA_TEXA : GX_CA_A2, GX_CA_ZERO);
    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_CPREV, GX_CC_RASC, GX_CC_ZERO);
    GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_APREV, GX_CA_RASA, GX_CA_ZERO);
    stages = 2;
  }
  for (u8 i = 0; i < stages; ++i) {
    const auto stage = static_cast<GXTevStageID>(i);
    GXSetTevColorOp(stage, 0, 0, 0, 1, GX_TEVPREV);
    GXSetTevAlphaOp(stage, 0, 0, 0, 1, GX_TEVPREV);
  }
  GXSetNumTevStages(stages);
  GXSetTexCoordGen2(0, 1, 4, 60, 0, 125);
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_SET);
}

void J2DWindow::drawContents(const JGeometry::TBox2<f32>& box) {
  if (box.f.x < box.i.x || box.f.y < box.i.y) {
    return;
  }
  GXSetNumChans(1);
  GXSetNumTexGens(0);
  GXSetNumTevStages(1);
  GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  const bool opaque = mColorAlpha == 255 && std::all_of(std::begin(mContentsColor), std::end(mContentsColor),
                                                          [](JUtility::TColor c) { return c.a == 255; });
  if (opaque) {
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_LO_SET);
  } else {
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_SET);
  }
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetChanCtrl(GX_COLOR0A0, 0, 0, 1, 0, 0, 2);
  GXSetNumIndStages(0);
  for (u32 stage = 0; stage < 16; ++stage) {
    GXSetTevDirect(static_cast<GXTevStageID>(stage));
  }
  if (mContentsTexture != nullptr) {
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetNumTexGens(1);
    drawContentsTexture(box.i.x, box.i.y, box.f.x - box.i.x, box.f.y - box.i.y);
    return;
  }
  JUtility::TColor colors[4];
  for (int i = 0; i < 4; ++i) {
    colors[i] = mContentsColor[i];
    if (mColorAlpha != 255) {
      colors[i].a = static_cast<u8>(colors[i].a * mColorAlpha / 255);
    }
  }
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXBegin(GX_QUADS, 0, 4);
  GXPosition3f32(box.i.x, box.i.y, 0.0f);
  GXColor1u32(colors[0].toUInt32());
  GXPosition3f32(box.f.x, box.i.y, 0.0f);
  GXColor1u32(colors[1].toUInt32());
  GXPosition3f32(box.f.x, box.f.y, 0.0f);
  GXColor1u32(colors[3].toUInt32());
  GXPosition3f32(box.i.x, box.f.y, 0.0f);
  GXColor1u32(colors[2].toUInt32());
  GXEnd();
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
}

void J2DWindow::drawContentsTexture(f32 x, f32 y, f32 width, f32 height) {
  mContentsTexture->load(GX_TEXMAP0);
  setTevMode(mContentsTexture, j2d_window::kBlack, j2d_window::kWhite);
  const f32 r = width / mContentsTexture->getWidth();
  const f32 u = height / mContentsTexture->getHeight();
  const f32 s0 = (1.0f - r) / 2.0f;
  const f32 s1 = (1.0f + r) / 2.0f;
  const f32 t0 = (1.0f - u) / 2.0f;
  const f32 t1 = (1.0f + u) / 2.0f;
  JUtility::TColor colors[4];
  for (int i = 0; i < 4; ++i) {
    colors[i] = mContentsColor[i];
    if (mColorAlpha != 255) {
      colors[i].a = static_cast<u8>(colors[i].a * mColorAlpha / 255);
    }
  }
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  GXBegin(GX_QUADS, 0, 4);
  GXPosition3f32(x, y, 0.0f);
  GXColor1u32(colors[0].toUInt32());
  GXTexCoord2f32(s0, t0);
  GXPosition3f32(x + width, y, 0.0f);
  GXColor1u32(colors[1].toUInt32());
  GXTexCoord2f32(s1, t0);
  GXPosition3f32(x + width, y + height, 0.0f);
  GXColor1u32(colors[3].toUInt32());
  GXTexCoord2f32(s1, t1);
  GXPosition3f32(x, y + height, 0.0f);
  GXColor1u32(colors[2].toUInt32());
  GXTexCoord2f32(s0, t1);
  GXEnd();
  GXSetVtxAttrFmt(0, GX_VA_TEX0, GX_TEX_ST, GX_U16, 15);
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
}
