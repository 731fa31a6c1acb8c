#include "J2DGraph/J2DGrafContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "narwick/gx.h"

namespace j2d_graf_context {

constexpr JUtility::TColor kWhite(255, 255, 255, 255);
constexpr J2DGrafContext::Blend kAlphaBlend = {1, 4, 5};  // blend, source alpha, inverse source alpha
constexpr J2DGrafContext::Blend kNoBlend = {0, 1, 0};
constexpr u32 kPositionMatrix0 = 0;
constexpr u32 kOrthographic = 1;
constexpr u32 kIdentityTexMtx = 60;
constexpr u32 kTexMtx2x4 = 1;
constexpr u32 kLogicCopy = 15;

}  // namespace j2d_graf_context

J2DGrafContext::J2DGrafContext(f32 x, f32 y, f32 width, f32 height)
    : mBounds{{x, y}, {x + width, y + height}},
      mScissorBounds{{x, y}, {x + width, y + height}},
      mLineWidth(6),
      mPrevPos{0.0f, 0.0f} {
  std::memset(mProjection, 0, sizeof(mProjection));
  C_MTXIdentity(mPosMtx);
  setColor(j2d_graf_context::kWhite, j2d_graf_context::kWhite, j2d_graf_context::kWhite,
           j2d_graf_context::kWhite);
  setLineWidth(6);
}

void J2DGrafContext::place(f32 x, f32 y, f32 width, f32 height) {
  place(JGeometry::TBox2<f32>{{x, y}, {x + width, y + height}});
}

void J2DGrafContext::place(const JGeometry::TBox2<f32>& box) {
  mBounds = box;
  mScissorBounds = box;
}

void J2DGrafContext::setPort() {
  setScissor();
  setup2D();
  const f32 x = std::max(mBounds.i.x, 0.0f);
  const f32 y = std::max(mBounds.i.y, 0.0f);
  GXSetViewport(x, y, mBounds.f.x - x, mBounds.f.y - y, 0.0f, 1.0f);
}

void J2DGrafContext::setup2D() {
  GXSetNumIndStages(0);
  for (u32 stage = 0; stage < 16; ++stage) {
    GXSetTevDirect(static_cast<GXTevStageID>(stage));
  }
  GXSetZCompLoc(0);
  GXSetAlphaCompare(GX_GREATER, 0, GX_AOP_OR, GX_GREATER, 0);
  GXSetZMode(0, GX_LEQUAL, 0);
  GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
  GXSetNumChans(1);
  GXSetNumTevStages(1);
  GXSetNumTexGens(0);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetCullMode(GX_CULL_NONE);
  GXLoadPosMtxImm(mPosMtx, j2d_graf_context::kPositionMatrix0);
  Mtx identity;
  C_MTXIdentity(identity);
  GXLoadTexMtxImm(identity, j2d_graf_context::kIdentityTexMtx, j2d_graf_context::kTexMtx2x4);
  GXSetChanCtrl(GX_COLOR0A0, 0, 0, 1, 0, 0, 2);  // material from the vertex, no lighting
  GXSetChanCtrl(GX_COLOR1A1, 0, 0, 0, 0, 0, 2);
  GXSetCurrentMtx(j2d_graf_context::kPositionMatrix0);
  GXSetTexCoordGen2(0, j2d_graf_context::kTexMtx2x4, 4, j2d_graf_context::kIdentityTexMtx, 0, 125);
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
  GXSetVtxAttrFmt(0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetVtxAttrFmt(0, GX_VA_TEX0, GX_TEX_ST, GX_U16, 15);
  GXSetVtxAttrFmt(0, GX_VA_TEX1, GX_TEX_ST, GX_U16, 15);
  GXSetLineWidth(mLineWidth, 0);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_NONE);
}

void J2DGrafContext::setScissor() {
  JGeometry::TBox2<f32> box = mScissorBounds;
  JGeometry::TBox2<f32>& s = mScissorBounds;
  if (s.i.x <= 0.0f) s.i.x = 0.0f;
  if (s.i.y <= 0.0f) s.i.y = 0.0f;
  if (s.f.x >= 1024.0f) s.f.x = 1024.0f;
  if (s.f.y >= 1024.0f) s.f.y = 1024.0f;
  // The GX scissor comes from the box as given, with reversed edges put in order.
  const f32 x0 = std::min(box.i.x, box.f.x);
  const f32 x1 = std::max(box.i.x, box.f.x);
  const f32 y0 = std::min(box.i.y, box.f.y);
  const f32 y1 = std::max(box.i.y, box.f.y);
  const f32 top = std::max(y0, 0.0f);
  const f32 bottom = std::min(1024.0f, y1);
  const f32 left = std::max(x0, 0.0f);
  const f32 right = std::min(1024.0f, x1);
  if (bottom >= top && right >= left) {
    const auto l = static_cast<u32>(left);
    const auto t = static_cast<u32>(top);
    GXSetScissor(l, t, static_cast<u32>(std::ceil(right)) - l, static_cast<u32>(std::ceil(bottom)) - t);
  } else {
    GXSetScissor(0, 0, 0, 0);
  }
}

void J2DGrafContext::setColor(JUtility::TColor tl, JUtility::TColor tr, JUtility::TColor bl, JUtility::TColor br) {
  mColorTL = tl;
  mColorTR = tr;
  mColorBL = bl;
  mColorBR = br;
  mFirstBlend = j2d_graf_context::kAlphaBlend;
  mLineBlend = j2d_graf_context::kAlphaBlend;
  mBoxBlend = j2d_graf_context::kAlphaBlend;
  if (tl.a == 255) {
    mFirstBlend = j2d_graf_context::kNoBlend;
    if (bl.a == 255) {
      mLineBlend = j2d_graf_context::kNoBlend;
      if (tr.a == 255 && br.a == 255) {
        mBoxBlend = j2d_graf_context::kNoBlend;
      }
    }
  }
}

void J2DGrafContext::setLineWidth(u8 width) {
  mLineWidth = width;
  GXSetLineWidth(width, 0);
}

void J2DGrafContext::fillBox(const JGeometry::TBox2<f32>& box) {
  GXSetBlendMode(static_cast<GXBlendMode>(mBoxBlend.mType), static_cast<GXBlendFactor>(mBoxBlend.mSrcFactor),
                 static_cast<GXBlendFactor>(mBoxBlend.mDstFactor), static_cast<GXLogicOp>(j2d_graf_context::kLogicCopy));
  GXLoadPosMtxImm(mPosMtx, j2d_graf_context::kPositionMatrix0);
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXBegin(GX_QUADS, 0, 4);
  GXPosition3f32(box.i.x, box.i.y, 0.0f);
  GXColor1u32(mColorTL.toUInt32());
  GXPosition3f32(box.f.x, box.i.y, 0.0f);
  GXColor1u32(mColorTR.toUInt32());
  GXPosition3f32(box.f.x, box.f.y, 0.0f);
  GXColor1u32(mColorBR.toUInt32());
  GXPosition3f32(box.i.x, box.f.y, 0.0f);
  GXColor1u32(mColorBL.toUInt32());
  GXEnd();
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
}

void J2DGrafContext::drawFrame(const JGeometry::TBox2<f32>& box) {
  GXSetBlendMode(static_cast<GXBlendMode>(mBoxBlend.mType), static_cast<GXBlendFactor>(mBoxBlend.mSrcFactor),
                 static_cast<GXBlendFactor>(mBoxBlend.mDstFactor), static_cast<GXLogicOp>(j2d_graf_context::kLogicCopy));
  GXLoadPosMtxImm(mPosMtx, j2d_graf_context::kPositionMatrix0);
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXBegin(GX_LINESTRIP, 0, 5);
  GXPosition3f32(box.i.x, box.i.y, 0.0f);
  GXColor1u32(mColorTL.toUInt32());
  GXPosition3f32(box.f.x, box.i.y, 0.0f);
  GXColor1u32(mColorTR.toUInt32());
  GXPosition3f32(box.f.x, box.f.y, 0.0f);
  GXColor1u32(mColorBR.toUInt32());
  GXPosition3f32(box.i.x, box.f.y, 0.0f);
  GXColor1u32(mColorBL.toUInt32());
  GXPosition3f32(box.i.x, box.i.y, 0.0f);
  GXColor1u32(mColorTL.toUInt32());
  GXEnd();
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
}

void J2DGrafContext::line(JGeometry::TVec2<f32> from, JGeometry::TVec2<f32> to) {
  GXSetBlendMode(static_cast<GXBlendMode>(mLineBlend.mType), static_cast<GXBlendFactor>(mLineBlend.mSrcFactor),
                 static_cast<GXBlendFactor>(mLineBlend.mDstFactor),
                 static_cast<GXLogicOp>(j2d_graf_context::kLogicCopy));
  GXLoadPosMtxImm(mPosMtx, j2d_graf_context::kPositionMatrix0);
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXBegin(GX_LINES, 0, 2);
  GXPosition3f32(from.x, from.y, 0.0f);
  GXColor1u32(mColorTL.toUInt32());
  GXPosition3f32(to.x, to.y, 0.0f);
  GXColor1u32(mColorBL.toUInt32());
  GXEnd();
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
}

void J2DGrafContext::lineTo(JGeometry::TVec2<f32> to) {
  line(mPrevPos, to);
  mPrevPos = to;
}

J2DOrthoGraph::J2DOrthoGraph() : J2DGrafContext(0.0f, 0.0f, 0.0f, 0.0f), mOrtho{}, mNear(0.0f), mFar(0.0f) {
  setLookat();
}

J2DOrthoGraph::J2DOrthoGraph(f32 x, f32 y, f32 width, f32 height, f32 nearZ, f32 farZ)
    : J2DGrafContext(x, y, width, height), mOrtho{{0.0f, 0.0f}, {width, height}}, mNear(-farZ), mFar(-nearZ) {
  setLookat();
}

void J2DOrthoGraph::setPort() {
  J2DGrafContext::setPort();
  C_MTXOrtho(mProjection, mOrtho.i.y, mOrtho.f.y, mOrtho.i.x, mOrtho.f.x, mNear, mFar);
  GXSetProjection(mProjection, j2d_graf_context::kOrthographic);
}

void J2DOrthoGraph::setLookat() {
  C_MTXIdentity(mPosMtx);
  GXLoadPosMtxImm(mPosMtx, j2d_graf_context::kPositionMatrix0);
}

void J2DOrthoGraph::setOrtho(const JGeometry::TBox2<f32>& box, f32 nearZ, f32 farZ) {
  mOrtho = box;
  mNear = -farZ;
  mFar = -nearZ;
}

void J2DOrthoGraph::scissorBounds(JGeometry::TBox2<f32>* out, const JGeometry::TBox2<f32>* in) const {
  const f32 scaleX = (mBounds.f.x - mBounds.i.x) / (mOrtho.f.x - mOrtho.i.x);
  const f32 scaleY = (mBounds.f.y - mBounds.i.y) / (mOrtho.f.y - mOrtho.i.y);
  const f32 originX = std::max(mBounds.i.x, 0.0f);
  const f32 originY = std::max(mBounds.i.y, 0.0f);
  out->i.x = (in->i.x - mOrtho.i.x) * scaleX + originX;
  out->i.y = (in->i.y - mOrtho.i.y) * scaleY + originY;
  out->f.x = (in->f.x - mOrtho.i.x) * scaleX + originX;
  out->f.y = (in->f.y - mOrtho.i.y) * scaleY + originY;
  out->i.x = std::max(out->i.x, mScissorBounds.i.x);
  out->i.y = std::max(out->i.y, mScissorBounds.i.y);
  out->f.x = std::min(out->f.x, mScissorBounds.f.x);
  out->f.y = std::min(out->f.y, mScissorBounds.f.y);
}

void J2DFillBox(f32 x, f32 y, f32 width, f32 height, JUtility::TColor color) {
  J2DFillBox(JGeometry::TBox2<f32>{{x, y}, {x + width, y + height}}, color);
}

void J2DFillBox(const JGeometry::TBox2<f32>& box, JUtility::TColor color) {
  J2DOrthoGraph graph;
  graph.setColor(color, color, color, color);
  graph.fillBox(box);
}

void J2DDrawFrame(f32 x, f32 y, f32 width, f32 height, JUtility::TColor color, u8 lineWidth) {
  J2DDrawFrame(JGeometry::TBox2<f32>{{x, y}, {x + width, y + height}}, color, lineWidth);
}

void J2DDrawFrame(const JGeometry::TBox2<f32>& box, JUtility::TColor color, u8 lineWidth) {
  J2DOrthoGraph graph;
  graph.setColor(color, color, color, color);
  graph.setLineWidth(lineWidth);
  graph.drawFrame(box);
}

void J2DDrawLine(f32 x0, f32 y0, f32 x1, f32 y1, JUtility::TColor color, int lineWidth) {
  J2DOrthoGraph graph;
  graph.setLineWidth(static_cast<u8>(lineWidth));
  graph.setColor(color, color, color, color);
  graph.moveTo(x0, y0);
  graph.lineTo(x1, y1);
}
