// Camera-facing 3D line strips: ropes, chains and trails drawn as ribbons two vertices wide per point.
#include <array>
#include <cmath>

#include "J3DGraphBase/J3DDrawBuffer.h"
#include "J3DGraphBase/J3DShape.h"
#include "J3DGraphBase/J3DSys.h"
#include "JKernel/JKRHeap.h"
#include "JUtility/ResTIMG.h"
#include "d/d_com_inf_game.h"
#include "d/d_kankyo.h"
#include "f_op/f_op_view.h"
#include "m_Do/m_Do_ext.h"
#include "m_Do/m_Do_mtx.h"
#include "narwick/gx.h"
#include "narwick/os_memory.h"
#include "vesk/interp/frame_interpolation.hpp"
#include "vesk/interp/line.hpp"

namespace m_Do_ext_line {

// Writes the GX register loads of a material display list.
class MatListWriter {
 public:
  constexpr MatListWriter& xf(u32 reg, u32 value) {
    put(0x10);
    put32(reg);  // one word
    return put32(value);
  }
  constexpr MatListWriter& cp(u8 reg, u32 value) {
    put(0x08);
    put(reg);
    return put32(value);
  }
  constexpr MatListWriter& bp(u8 reg, u32 value) {
    put(0x61);
    return put32((static_cast<u32>(reg) << 24) | (value & 0xFFFFFF));
  }
  std::array<u8, 128> bytes{};  // padded with zeros

 private:
  constexpr void put(u8 v) { bytes[size++] = v; }
  constexpr MatListWriter& put32(u32 v) {
    put(static_cast<u8>(v >> 24));
    put(static_cast<u8>(v >> 16));
    put(static_cast<u8>(v >> 8));
    put(static_cast<u8>(v));
    return *this;
  }
  u32 size = 0;
};

constexpr std::array<u8, 128> material_list(bool textured) {
  MatListWriter w;
  if (textured) {
    w.xf(0x1040, 0xffff4280);
  }
  w.cp(0x30, 0x3cf3cf00)
      .xf(0x1018, 0x3cf3cf00)
      .xf(0x100e, 0x00007f32)
      .xf(0x1010, 0x00000500)
      .xf(0x100c, 0xffffffff)
      .bp(0x28, textured ? 0x380040 : 0x380000)
      .bp(0xc0, textured ? 0x28fa8f : 0x28f6af)
      .bp(0xc1, textured ? 0x08fff0 : 0x08ffe0)
      .bp(0x43, 0x000041)
      .bp(0x40, 0x000017)
      .bp(0x41, 0x00000c)
      .bp(0xf3, 0x7f0000)
      .xf(0x103f, textured ? 1 : 0)
      .xf(0x1009, 1)
      .bp(0x00, textured ? 0x000011 : 0x000010);
  return w.bytes;
}

alignas(32) constexpr std::array<u8, 128> kMat0List = material_list(false);
alignas(32) constexpr std::array<u8, 128> kMat1List = material_list(true);

// The fields both set kinds share, for the update that builds their strips.
struct LineSet {
  mDoExt_3Dline_c* lines;
  u16 numLines;
  u16 maxSegments;
  u8 isDrawn;
  bool textured;
};

mDoExt_3Dline_field_0x10_c to_normal(const cXyz& s) {
  return {static_cast<s8>(s.x * 64.0f), static_cast<s8>(s.y * 64.0f), static_cast<s8>(s.z * 64.0f)};
}

mDoExt_3Dline_field_0x10_c negated(const mDoExt_3Dline_field_0x10_c& n) {
  return {static_cast<s8>(-n.x), static_cast<s8>(-n.y), static_cast<s8>(-n.z)};
}

// The unit sideways offset of a segment from `from` along `dir`, facing the eye.
cXyz side(const cXyz& dir, const cXyz& from, const cXyz& eye) {
  cXyz toPoint = from - eye;
  cXyz s = dir.outprod(toPoint);
  return s.normalizeZP();
}

// Builds every line's vertices of the buffers the next draw reads; `widths` null means a common width.
// Returns the points used.
u16 update_lines(const LineSet& set, int points, f32 width, u16 taper, bool perPoint) {
  const u16 n = (points < 0 || points > set.maxSegments) ? set.maxSegments : static_cast<u16>(points);
  cXyz eye(0.0f, 0.0f, 0.0f);
  if (view_class* view = dComIfGd_getView()) {
    eye = view->mEye;
  }
  const f32 vStep = perPoint ? 0.1f : (width < 8.0f ? 0.1f : 0.02f * 8.0f / width);
  f32 v = 0.0f;
  for (u16 l = 0; l < set.numLines; ++l) {
    mDoExt_3Dline_c& line = set.lines[l];
    if (n < 2) {
      continue;  // a strip needs a segment
    }
    const cXyz* P = line.mpSegments;
    cXyz* V = line.mpPosArr[set.isDrawn];
    mDoExt_3Dline_field_0x10_c* N = line.mpNrmArr[set.isDrawn];
    cXy* T = set.textured ? line.mpTexArr[set.isDrawn] : nullptr;
    f32 w = perPoint ? line.mpSize[0] : width;

    cXyz s = side(P[1] - P[0], P[0], eye);
    N[0] = to_normal(s);
    N[1] = negated(N[0]);
    s = s * w;
    V[0] = P[0] + s;
    V[1] = P[0] - s;
    cXyz a = P[1] + s;
    cXyz b = P[1] - s;
    if (T != nullptr) {
      T[0].y = T[1].y = v;
      v += (P[1] - P[0]).abs() * vStep;
    }
    for (int i = 1; i <= n - 2; ++i) {
      if (perPoint) {
        w = line.mpSize[i];
      } else if (taper != 0 && n - 1 - i < taper) {
        w -= width / taper;
      }
      s = side(P[i + 1] - P[i], P[i], eye);
      N[2 * i] = to_normal(s);
      N[2 * i + 1] = negated(N[2 * i]);
      s = s * w;
      V[2 * i] = (a + P[i] + s) * 0.5f;
      V[2 * i + 1] = (b + P[i] - s) * 0.5f;
      a = P[i + 1] + s;
      b = P[i + 1] - s;
      if (T != nullptr) {
        T[2 * i].y = T[2 * i + 1].y = v;
        v += (P[i + 1] - P[i]).abs() * vStep;
      }
    }
    const int last = n - 1;
    N[2 * last] = N[2 * last - 2];
    N[2 * last + 1] = N[2 * last - 1];
    if (!perPoint && taper != 0) {
      V[2 * last] = P[last];
      V[2 * last + 1] = P[last];
    } else {
      V[2 * last] = a;
      V[2 * last + 1] = b;
    }
    if (T != nullptr) {
      T[2 * last].y = T[2 * last + 1].y = v;
    }
    DCStoreRangeNoSync(V, 24u * n);
    DCStoreRangeNoSync(N, 6u * n);
    if (T != nullptr) {
      DCStoreRangeNoSync(T, 16u * n);
    }
  }
  return n;
}

mDoExt_3Dline_c* alloc_lines(u16 lines, u16 points, int perPointWidths, int textured) {
  auto* out = jkrNewArray<mDoExt_3Dline_c>(lines);
  if (out == nullptr) {
    return nullptr;
  }
  for (u16 i = 0; i < lines; ++i) {
    if (!out[i].init(points, perPointWidths, textured)) {
      return nullptr;
    }
  }
  return out;
}

void set_material(bool textured) {
  j3dSys.reinitGX();
  GXSetNumIndStages(0);
  dKy_setLight_again();
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
  GXSetVtxDesc(GX_VA_NRM, GX_INDEX16);
  if (textured) {
    GXSetVtxDesc(GX_VA_TEX0, GX_INDEX16);
  }
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_S8, 6);
  if (textured) {
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  }
  dKy_GxFog_set();
  const std::array<u8, 128>& list = textured ? kMat1List : kMat0List;
  GXCallDisplayList(list.data(), static_cast<u32>(list.size()));
  GXLoadPosMtxImm(j3dSys.getViewMtx(), 0);
  GXLoadNrmMtxImm(g_mDoMtx_identity, 0);
}

// Draws each line as one strip from the buffers the last update wrote.
void draw_lines(mDoExt_3Dline_c* lines, u16 numLines, u16 points, u8 isDrawn, bool textured) {
  for (u16 l = 0; l < numLines; ++l) {
    mDoExt_3Dline_c& line = lines[l];
    const u16 count = static_cast<u16>(points * 2);
    GXSetArray(GX_VA_POS, line.mpPosArr[isDrawn], 12u * count, 12, 1);
    GXSetArray(GX_VA_NRM, line.mpNrmArr[isDrawn], 3u * count, 3, 1);
    if (textured) {
      GXSetArray(GX_VA_TEX0, line.mpTexArr[isDrawn], 8u * count, 8, 1);
    }
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, count);
    for (u16 j = 0; j < count; ++j) {
      GXPosition1x16(j);
      GXNormal1x16(j);
      if (textured) {
        GXTexCoord1x16(j);
      }
    }
    GXEnd();
  }
}

u16 be16(const u8* p) { return static_cast<u16>((p[0] << 8) | p[1]); }
u32 be32(const u8* p) {
  return (static_cast<u32>(p[0]) << 24) | (static_cast<u32>(p[1]) << 16) | (static_cast<u32>(p[2]) << 8) | p[3];
}

}  // namespace m_Do_ext_line

int mDoExt_3Dline_c::init(u16 points, int perPointWidths, int textured) {
  if (points < 2) {
    return 0;  // the first segment always reads points 0 and 1
  }
  mpSegments = jkrNewArray<cXyz>(points);
  if (mpSegments == nullptr) {
    return 0;
  }
  if (perPointWidths) {
    mpSize = jkrNewArray<f32>(points);
    if (mpSize == nullptr) {
      return 0;
    }
  }
  for (int b = 0; b < 2; ++b) {
    mpPosArr[b] = jkrNewArray<cXyz>(points * 2u, 32);
    mpNrmArr[b] = jkrNewArray<mDoExt_3Dline_field_0x10_c>(points * 2u, 32);
    if (mpPosArr[b] == nullptr || mpNrmArr[b] == nullptr) {
      return 0;
    }
    if (textured) {
      mpTexArr[b] = jkrNewArray<cXy>(points * 2u, 32);
      if (mpTexArr[b] == nullptr) {
        return 0;
      }
      for (u32 i = 0; i < points; ++i) {
        mpTexArr[b][2 * i] = {0.0f, 0.0f};
        mpTexArr[b][2 * i + 1] = {1.0f, 0.0f};
      }
    }
  }
  return 1;
}

int mDoExt_3DlineMat0_c::init(u16 lines, u16 points, int perPointWidths) {
  mNumLines = lines;
  mMaxSegments = points;
  mpLines = m_Do_ext_line::alloc_lines(lines, points, perPointWidths, 0);
  if (mpLines == nullptr) {
    return 0;
  }
  mpNextLine = nullptr;
  mIsDrawn = 0;
  mUpdateWidth = 0.0f;
  mUpdateTaper = 0;
  mUpdateKind = 0;
  vesk::interp::line::reset(this);
  return 1;
}

void mDoExt_3DlineMat0_c::update(int points, f32 width, GXColor& color, u16 taper, dKy_tevstr_c* tevstr) {
  mColor = color;
  mpTevStr = tevstr;
  mNumSegments = m_Do_ext_line::update_lines({mpLines, mNumLines, mMaxSegments, mIsDrawn, false}, points, width,
                                             taper, false);
  mUpdateKind = 1;
  mUpdateWidth = width;
  mUpdateTaper = taper;
}

void mDoExt_3DlineMat0_c::update(int points, GXColor& color, dKy_tevstr_c* tevstr) {
  mColor = color;
  mpTevStr = tevstr;
  mNumSegments =
      m_Do_ext_line::update_lines({mpLines, mNumLines, mMaxSegments, mIsDrawn, false}, points, 0.0f, 0, true);
  mUpdateKind = 2;
}

void mDoExt_3DlineMat0_c::setMaterial() { m_Do_ext_line::set_material(false); }

void mDoExt_3DlineMat0_c::draw() {
  GXSetTevColor(GX_TEVREG2, mColor);
  if (mpTevStr != nullptr) {
    dKy_Global_amb_set(mpTevStr);
  }
  m_Do_ext_line::draw_lines(mpLines, mNumLines, mNumSegments, mIsDrawn, false);
  if (!vesk::interp::is_enabled()) {
    mIsDrawn = static_cast<u8>(1 - mIsDrawn);
  }
}

void mDoExt_3DlineMat0_c::captureInterpPoints() {
  vesk::interp::line::capture(this, {mpLines, mNumLines, mNumSegments});
}

void mDoExt_3DlineMat0_c::refreshGeometryForPresentation() {
  if (!vesk::interp::is_enabled()) {
    return;
  }
  vesk::interp::line::write(this, {mpLines, mNumLines, mNumSegments});
  if (mUpdateKind == 1) {
    update(mNumSegments, mUpdateWidth, mColor, mUpdateTaper, mpTevStr);
  } else if (mUpdateKind == 2) {
    update(mNumSegments, mColor, mpTevStr);
  }
}

int mDoExt_3DlineMat1_c::init(u16 lines, u16 points, ResTIMG* texture, int perPointWidths) {
  mNumLines = lines;
  mMaxSegments = points;
  mpLines = m_Do_ext_line::alloc_lines(lines, points, perPointWidths, 1);
  if (mpLines == nullptr) {
    return 0;
  }
  mpNextLine = nullptr;
  mIsDrawn = 0;
  mUpdateWidth = 0.0f;
  mUpdateTaper = 0;
  mUpdateKind = 0;
  vesk::interp::line::reset(this);
  const u8* h = reinterpret_cast<const u8*>(texture);
  GXInitTexObj(&mTexObj, const_cast<u8*>(h) + m_Do_ext_line::be32(h + 28), m_Do_ext_line::be16(h + 2),
               m_Do_ext_line::be16(h + 4), static_cast<GXTexFmt>(h[0]), static_cast<GXTexWrapMode>(h[6]),
               static_cast<GXTexWrapMode>(h[7]), h[24] >= 2 ? 1 : 0);
  GXInitTexObjLOD(&mTexObj, static_cast<GXTexFilter>(h[20]), static_cast<GXTexFilter>(h[21]),
                  static_cast<s8>(h[22]) * 0.125f, static_cast<s8>(h[23]) * 0.125f,
                  static_cast<s16>(m_Do_ext_line::be16(h + 26)) * 0.01f, h[18] != 0 ? 1 : 0, h[17] != 0 ? 1 : 0,
                  static_cast<GXAnisotropy>(h[19]));
  return 1;
}

void mDoExt_3DlineMat1_c::update(int points, f32 width, GXColor& color, u16 taper, dKy_tevstr_c* tevstr) {
  mColor = color;
  mpTevStr = tevstr;
  mNumSegments =
      m_Do_ext_line::update_lines({mpLines, mNumLines, mMaxSegments, mIsDrawn, true}, points, width, taper, false);
  mUpdateKind = 1;
  mUpdateWidth = width;
  mUpdateTaper = taper;
}

void mDoExt_3DlineMat1_c::update(int points, GXColor& color, dKy_tevstr_c* tevstr) {
  mColor = color;
  mpTevStr = tevstr;
  mNumSegments =
      m_Do_ext_line::update_lines({mpLines, mNumLines, mMaxSegments, mIsDrawn, true}, points, 0.0f, 0, true);
  mUpdateKind = 2;
}

void mDoExt_3DlineMat1_c::setMaterial() { m_Do_ext_line::set_material(true); }

void mDoExt_3DlineMat1_c::draw() {
  GXLoadTexObj(&mTexObj, GX_TEXMAP0);
  GXSetTexCoordScaleManually(GX_TEXCOORD0, 1, static_cast<u16>(GXGetTexObjWidth(&mTexObj)),
                             static_cast<u16>(GXGetTexObjHeight(&mTexObj)));
  GXSetTevColor(GX_TEVREG2, mColor);
  if (mpTevStr != nullptr) {
    dKy_Global_amb_set(mpTevStr);
  }
  m_Do_ext_line::draw_lines(mpLines, mNumLines, mNumSegments, mIsDrawn, true);
  GXSetTexCoordScaleManually(GX_TEXCOORD0, 0, 0, 0);
  if (!vesk::interp::is_enabled()) {
    mIsDrawn = static_cast<u8>(1 - mIsDrawn);
  }
}

void mDoExt_3DlineMat1_c::captureInterpPoints() {
  vesk::interp::line::capture(this, {mpLines, mNumLines, mNumSegments});
}

void mDoExt_3DlineMat1_c::refreshGeometryForPresentation() {
  if (!vesk::interp::is_enabled()) {
    return;
  }
  vesk::interp::line::write(this, {mpLines, mNumLines, mNumSegments});
  if (mUpdateKind == 1) {
    update(mNumSegments, mUpdateWidth, mColor, mUpdateTaper, mpTevStr);
  } else if (mUpdateKind == 2) {
    update(mNumSegments, mColor, mpTevStr);
  }
}

void mDoExt_3DlineMatSortPacket::setMat(mDoExt_3DlineMat_c* mat) {
  if (mp3DlineMat == nullptr) {
    if (J3DDrawBuffer* list = dComIfGd_getListPacket()) {
      list->entryImm(this, 0);
    }
  }
  mat->mpNextLine = mp3DlineMat;
  mp3DlineMat = mat;
  mat->captureInterpPoints();
}

void mDoExt_3DlineMatSortPacket::draw() {
  if (mp3DlineMat == nullptr) {
    return;
  }
  mp3DlineMat->setMaterial();
  for (mDoExt_3DlineMat_c* mat = mp3DlineMat; mat != nullptr; mat = mat->mpNextLine) {
    mat->draw();
  }
  J3DShape::sOldVcdVatCmd = nullptr;
}
