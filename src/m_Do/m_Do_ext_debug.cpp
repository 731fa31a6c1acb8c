// Debug shape packets: boxes, quads, triangles, lines, arrows, points, circles, spheres and cylinders in
// world space, each holding a copy of its shape and drawing it in flat or lit colour.
#include <cmath>

#include "J3DGraphBase/J3DShape.h"
#include "J3DGraphBase/J3DSys.h"
#include "JMath/JMATrigonometric.h"
#include "JMath/JMath.h"
#include "Morvex/SComponent/c_lib.h"
#include "Morvex/SComponent/c_math.h"
#include "d/d_com_inf_game.h"
#include "m_Do/m_Do_ext.h"
#include "m_Do/m_Do_mtx.h"
#include "narwick/gx.h"
#include "narwick/mtx.h"
#include "narwick/os_memory.h"

namespace m_Do_ext_debug {

const cXyz kUnitCube[8] = {
    {-1.0f, 1.0f, -1.0f},  {1.0f, 1.0f, -1.0f},  {-1.0f, 1.0f, 1.0f},  {1.0f, 1.0f, 1.0f},
    {-1.0f, -1.0f, -1.0f}, {1.0f, -1.0f, -1.0f}, {-1.0f, -1.0f, 1.0f}, {1.0f, -1.0f, 1.0f},
};

const u8 kCubeStrip[14] = {4, 6, 5, 7, 3, 6, 2, 4, 0, 5, 1, 3, 0, 2};

void set_depth(u8 depth) { GXSetZMode(depth != 0 ? 1 : 0, GX_LEQUAL, depth != 0 ? 1 : 0); }

// Colour register 0 straight through one stage, no textures (steps shared by the flat and lit states).
void set_tev(const GXColor& color, bool lit) {
  GXSetNumTexGens(0);
  GXSetNumTevStages(1);
  GXSetTevColor(GX_TEVREG0, color);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  if (lit) {
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_RASC, GX_CC_C0, GX_CC_ZERO);
  } else {
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0);
  }
  GXSetTevColorOp(GX_TEVSTAGE0, 0, 0, 0, 1, GX_TEVPREV);
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0);
  GXSetTevAlphaOp(GX_TEVSTAGE0, 0, 0, 0, 1, GX_TEVPREV);
}

void set_blend_and_clip(GXCullMode cull) {
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
  GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_OR, GX_ALWAYS, 0);
  GXSetCullMode(cull);
  GXSetClipMode(0);
}

// Unlit colour from register 0; positions indexed (8-bit) or direct.
void set_flat_state(bool indexed, const GXColor& color, u8 depth, GXCullMode cull) {
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, indexed ? GX_INDEX8 : GX_DIRECT);
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0, 0, 0, 0, 0, 2, 2);
  set_tev(color, false);
  set_depth(depth);
  set_blend_and_clip(cull);
}

void load_matrix(const Mtx m) {
  GXLoadPosMtxImm(m, 0);
  GXSetCurrentMtx(0);
}

// Colour register 0 times light 0; back faces culled.
void set_lit_state(const GXColor& color, u8 depth) {
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0, 1, 0, 0, 1, 2, 2);
  set_tev(color, true);
  set_depth(depth);
  set_blend_and_clip(GX_CULL_BACK);
}

// Position and normal matrix 0 from `m`.
void load_lit_matrices(const Mtx m) {
  GXLoadPosMtxImm(m, 0);
  Mtx normal;
  mDoMtx_inverseTranspose(m, normal);
  GXLoadNrmMtxImm(normal, 0);
  GXSetCurrentMtx(0);
}

// What the triangle and line packets set beyond the flat state: early depth, no fog, dithering, no
// indirect stages.
void set_immediate_extras() {
  GXSetZCompLoc(1);
  GXSetFog(GX_FOG_NONE, 0.0f, 0.0f, 0.0f, 0.0f, g_clearColor);
  GXSetFogRangeAdj(0, 0, nullptr);
  GXSetCullMode(GX_CULL_NONE);
  GXSetDither(1);
  GXSetClipMode(0);
  GXSetNumIndStages(0);
}

void send(const cXyz& p) { GXPosition3f32(p.x, p.y, p.z); }

}  // namespace m_Do_ext_debug

void drawCube(MtxP mtx, cXyz* corners, const GXColor& color) {
  GXSetArray(GX_VA_POS, corners, 96, 12, 1);
  m_Do_ext_debug::set_flat_state(true, color, 1, GX_CULL_BACK);
  m_Do_ext_debug::load_matrix(mtx);
  GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 14);
  for (u8 index : m_Do_ext_debug::kCubeStrip) {
    GXPosition1x8(index);
  }
  GXEnd();
}

mDoExt_cube8pPacket::mDoExt_cube8pPacket(cXyz* points, const GXColor& color) : mColor(color) {
  for (int i = 0; i < 8; ++i) {
    mPoints[i] = points[i];
  }
  DCStoreRangeNoSync(mPoints, sizeof(mPoints));
}

void mDoExt_cube8pPacket::draw() { drawCube(j3dSys.getViewMtx(), mPoints, mColor); }

mDoExt_cubePacket::mDoExt_cubePacket(cXyz& position, cXyz& size, csXyz& angle, const GXColor& color)
    : mPosition(position), mSize(size), mAngle(angle), mColor(color) {}

void mDoExt_cubePacket::draw() {
  C_MTXTrans(mDoMtx_stack_c::now, mPosition.x, mPosition.y, mPosition.z);
  mDoMtx_XYZrotM(mDoMtx_stack_c::now, mAngle.x, mAngle.y, mAngle.z);
  mDoMtx_stack_c::scaleM(mSize.x, mSize.y, mSize.z);
  C_MTXConcat(j3dSys.getViewMtx(), mDoMtx_stack_c::now, mDoMtx_stack_c::now);
  // The table stays unchanged: the draw only reads it.
  drawCube(mDoMtx_stack_c::now, const_cast<cXyz*>(m_Do_ext_debug::kUnitCube), mColor);
}

mDoExt_quadPacket::mDoExt_quadPacket(cXyz* points, const GXColor& color, u8 depth) : mColor(color), mDepth(depth) {
  for (int i = 0; i < 4; ++i) {
    mPoints[i] = points[i];
  }
  DCStoreRangeNoSync(mPoints, sizeof(mPoints));
}

void mDoExt_quadPacket::draw() {
  GXSetArray(GX_VA_POS, mPoints, 48, 12, 1);
  m_Do_ext_debug::set_flat_state(true, mColor, mDepth, GX_CULL_BACK);
  m_Do_ext_debug::load_matrix(j3dSys.getViewMtx());
  GXBegin(GX_QUADS, GX_VTXFMT0, 4);
  for (u8 i = 0; i < 4; ++i) {
    GXPosition1x8(i);
  }
  GXEnd();
}

mDoExt_trianglePacket::mDoExt_trianglePacket(cXyz* points, const GXColor& color, u8 depth)
    : mColor(color), mDepth(depth) {
  for (int i = 0; i < 3; ++i) {
    mPoints[i] = points[i];
  }
  DCStoreRangeNoSync(mPoints, sizeof(mPoints));
}

void mDoExt_trianglePacket::draw() {
  j3dSys.reinitGX();
  GXSetArray(GX_VA_POS, mPoints, 36, 12, 1);
  m_Do_ext_debug::load_matrix(j3dSys.getViewMtx());
  m_Do_ext_debug::set_flat_state(true, mColor, mDepth, GX_CULL_NONE);
  m_Do_ext_debug::set_immediate_extras();
  GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
  for (u8 i = 0; i < 3; ++i) {
    GXPosition1x8(i);
  }
  GXEnd();
  J3DShape::sOldVcdVatCmd = nullptr;
}

mDoExt_linePacket::mDoExt_linePacket(cXyz& start, cXyz& end, const GXColor& color, u8 depth, u8 width)
    : mStart(start), mEnd(end), mColor(color), mDepth(depth), mWidth(width) {}

void mDoExt_linePacket::draw() {
  j3dSys.reinitGX();
  m_Do_ext_debug::load_matrix(j3dSys.getViewMtx());
  m_Do_ext_debug::set_flat_state(false, mColor, mDepth, GX_CULL_NONE);
  m_Do_ext_debug::set_immediate_extras();
  GXSetLineWidth(mWidth, 0);
  GXBegin(GX_LINES, GX_VTXFMT0, 2);
  m_Do_ext_debug::send(mStart);
  m_Do_ext_debug::send(mEnd);
  GXEnd();
  J3DShape::sOldVcdVatCmd = nullptr;
}

mDoExt_ArrowPacket::mDoExt_ArrowPacket(cXyz& start, cXyz& end, const GXColor& color, u8 depth, u8 width)
    : mStart(start), mEnd(end), mColor(color), mDepth(depth), mWidth(width) {}

void mDoExt_ArrowPacket::draw() {
  m_Do_ext_debug::set_flat_state(false, mColor, mDepth, GX_CULL_NONE);
  GXSetLineWidth(mWidth, 0);
  const cXyz d = mEnd - mStart;
  MtxTrans(mStart.x, mStart.y, mStart.z, 0);
  mDoMtx_YrotM(*calc_mtx, d.atan2sX_Z());
  const f32 flat = d.x * d.x + d.z * d.z;
  const f32 h = flat > 0.0f ? JMAFastSqrt(flat) : 0.0f;
  mDoMtx_XrotM(*calc_mtx, cM_atan2s(h, d.y));
  Mtx m;
  C_MTXConcat(j3dSys.getViewMtx(), *calc_mtx, m);
  m_Do_ext_debug::load_matrix(m);
  const f32 length = std::sqrt(PSVECSquareMag(&d));
  GXBegin(GX_LINES, GX_VTXFMT0, 2);
  GXPosition3f32(0.0f, 0.0f, 0.0f);
  GXPosition3f32(0.0f, length, 0.0f);
  GXEnd();
  const f32 base = 0.8f * length;
  const f32 half = 0.1f * length;
  GXBegin(GX_TRIANGLEFAN, GX_VTXFMT0, 6);
  GXPosition3f32(0.0f, length, 0.0f);
  GXPosition3f32(0.0f, base, half);
  GXPosition3f32(half, base, 0.0f);
  GXPosition3f32(0.0f, base, -half);
  GXPosition3f32(-half, base, 0.0f);
  GXPosition3f32(0.0f, base, half);
  GXEnd();
}

mDoExt_pointPacket::mDoExt_pointPacket(cXyz& position, const GXColor& color, u8 depth, u8 size)
    : mPosition(position), mColor(color), mDepth(depth), mSize(size) {}

void mDoExt_pointPacket::draw() {
  j3dSys.reinitGX();
  m_Do_ext_debug::set_flat_state(false, mColor, mDepth, GX_CULL_NONE);
  GXSetPointSize(mSize, 0);
  m_Do_ext_debug::load_matrix(j3dSys.getViewMtx());
  GXBegin(GX_POINTS, GX_VTXFMT0, 1);
  m_Do_ext_debug::send(mPosition);
  GXEnd();
  j3dSys.reinitGX();
  J3DShape::sOldVcdVatCmd = nullptr;
}

mDoExt_circlePacket::mDoExt_circlePacket(cXyz& centre, f32 radius, const GXColor& color, u8 depth, u8 width)
    : mCentre(centre), mRadius(radius), mColor(color), mDepth(depth), mWidth(width) {}

void mDoExt_circlePacket::draw() {
  m_Do_ext_debug::set_flat_state(false, mColor, mDepth, GX_CULL_NONE);
  GXSetLineWidth(mWidth, 0);
  m_Do_ext_debug::load_matrix(j3dSys.getViewMtx());
  const JMath::TSinCosTable& table = JMath::sincosTable_;
  GXBegin(GX_LINES, GX_VTXFMT0, 72);
  for (int i = 1; i <= 36; ++i) {
    for (int end = i - 1; end <= i; ++end) {
      const s16 angle = cM_rad2s(static_cast<f32>(end) * 6.2831855f / 36.0f);
      GXPosition3f32(mCentre.x + table.cosShort(angle) * mRadius, mCentre.y,
                     mCentre.z + table.sinShort(angle) * mRadius);
    }
  }
  GXEnd();
}

mDoExt_spherePacket::mDoExt_spherePacket(cXyz& centre, f32 radius, const GXColor& color, u8 depth)
    : mCentre(centre), mRadius(radius), mColor(color), mDepth(depth) {}

void mDoExt_spherePacket::draw() {
  m_Do_ext_debug::set_lit_state(mColor, mDepth);
  C_MTXCopy(j3dSys.getViewMtx(), mDoMtx_stack_c::now);
  mDoMtx_stack_c::transM(mCentre);
  mDoMtx_stack_c::scaleM(mRadius, mRadius, mRadius);
  GXLoadPosMtxImm(mDoMtx_stack_c::now, 0);
  mDoMtx_inverseTranspose(mDoMtx_stack_c::now, mDoMtx_stack_c::now);
  GXLoadNrmMtxImm(mDoMtx_stack_c::now, 0);
  GXSetCurrentMtx(0);
  GXDrawSphere(8, 8);
}

mDoExt_cylinderPacket::mDoExt_cylinderPacket(cXyz& centre, f32 radius, f32 height, const GXColor& color, u8 depth)
    : mCentre(centre), mRadius(radius), mHeight(height), mColor(color), mDepth(depth) {}

void mDoExt_cylinderPacket::draw() {
  m_Do_ext_debug::set_lit_state(mColor, mDepth);
  C_MTXCopy(j3dSys.getViewMtx(), mDoMtx_stack_c::now);
  mDoMtx_stack_c::transM(mCentre.x, mCentre.y + mHeight * 0.5f, mCentre.z);
  mDoMtx_stack_c::scaleM(mRadius, mHeight * 0.5f, mRadius);
  mDoMtx_XrotM(mDoMtx_stack_c::now, 0x4000);
  m_Do_ext_debug::load_lit_matrices(mDoMtx_stack_c::now);
  GXDrawCylinder(8);
}

mDoExt_cylinderMPacket::mDoExt_cylinderMPacket(Mtx mtx, const GXColor& color, u8 depth)
    : mColor(color), mDepth(depth) {
  C_MTXCopy(mtx, mMtx);
}

void mDoExt_cylinderMPacket::draw() {
  m_Do_ext_debug::set_lit_state(mColor, mDepth);
  Mtx m;
  C_MTXConcat(j3dSys.getViewMtx(), mMtx, m);
  m_Do_ext_debug::load_lit_matrices(m);
  GXDrawCylinder(8);
}
