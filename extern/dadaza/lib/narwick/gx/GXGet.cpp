#include <bit>
#include <cstdint>
#include <cstring>

#include "narwick/gx.h"
#include "narwick/gx/gx_internal.hpp"

namespace dadaza::gx::get_api {
namespace {

// Where one attribute's format lives in the three format words (0 = A, 1 = B, 2 = C).
struct AttrFmtBits {
  uint8_t reg;
  uint8_t cntBit;
  uint8_t typeShift;
  uint8_t fracReg;
  uint8_t fracShift;
};

// Attributes GX_VA_POS .. GX_VA_TEX7; the normal's entry is handled apart.
constexpr AttrFmtBits kAttrFmtBits[12] = {
    {0, 0, 1, 0, 4},     {0, 9, 10, 0, 0},    {0, 13, 14, 0, 0},   {0, 17, 18, 0, 0},
    {0, 21, 22, 0, 25},  {1, 0, 1, 1, 4},     {1, 9, 10, 1, 13},   {1, 18, 19, 1, 22},
    {1, 27, 28, 2, 0},   {2, 5, 6, 2, 9},     {2, 14, 15, 2, 18},  {2, 23, 24, 2, 27},
};

uint32_t bits(uint32_t word, uint32_t shift, uint32_t width) { return (word >> shift) & ((1u << width) - 1); }

GXAttrType desc_type(GXAttr attr) {
  const __GXData_struct& gx = *__gx;
  auto a = static_cast<uint32_t>(attr);
  if (a == GX_VA_PNMTXIDX) {
    return static_cast<GXAttrType>(bits(gx.vtxDescLo, 0, 1));
  }
  if (a >= GX_VA_TEX0MTXIDX && a <= GX_VA_TEX7MTXIDX) {
    return static_cast<GXAttrType>(bits(gx.vtxDescLo, a, 1));
  }
  switch (a) {
    case GX_VA_POS: return static_cast<GXAttrType>(bits(gx.vtxDescLo, 9, 2));
    case GX_VA_NRM: return gx.hasNormals != 0 ? static_cast<GXAttrType>(bits(gx.vtxDescLo, 11, 2)) : GX_NONE;
    case GX_VA_CLR0: return static_cast<GXAttrType>(bits(gx.vtxDescLo, 13, 2));
    case GX_VA_CLR1: return static_cast<GXAttrType>(bits(gx.vtxDescLo, 15, 2));
    case GX_VA_NBT: return gx.hasBinormals != 0 ? static_cast<GXAttrType>(bits(gx.vtxDescLo, 11, 2)) : GX_NONE;
    default: break;
  }
  if (a >= GX_VA_TEX0 && a <= GX_VA_TEX7) {
    return static_cast<GXAttrType>(bits(gx.vtxDescHi, 2 * (a - GX_VA_TEX0), 2));
  }
  return GX_NONE;
}

void attr_fmt(uint32_t vtxfmt, GXAttr attr, GXCompCnt* cnt, GXCompType* type, uint8_t* frac) {
  const __GXData_struct& gx = *__gx;
  const uint32_t f = vtxfmt & 7;
  const uint32_t words[3] = {gx.vtxAttrFmtA[f], gx.vtxAttrFmtB[f], gx.vtxAttrFmtC[f]};
  auto a = static_cast<uint32_t>(attr);
  if (a == GX_VA_NRM || a == GX_VA_NBT) {
    uint32_t word = words[0];
    *cnt = bits(word, 9, 1) == 0 ? GX_NRM_XYZ : bits(word, 31, 1) != 0 ? GX_NRM_NBT3 : GX_NRM_NBT;
    *type = static_cast<GXCompType>(bits(word, 10, 3));
    *frac = *type == GX_S8 ? 6 : *type == GX_S16 ? 14 : 0;
    return;
  }
  if (a < GX_VA_POS || a > GX_VA_TEX7) {
    *cnt = static_cast<GXCompCnt>(1);
    *type = static_cast<GXCompType>(0);
    *frac = 0;
    return;
  }
  const AttrFmtBits& b = kAttrFmtBits[a - GX_VA_POS];
  *cnt = static_cast<GXCompCnt>(bits(words[b.reg], b.cntBit, 1));
  *type = static_cast<GXCompType>(bits(words[b.reg], b.typeShift, 3));
  *frac = (a == GX_VA_CLR0 || a == GX_VA_CLR1) ? 0 : static_cast<uint8_t>(bits(words[b.fracReg], b.fracShift, 5));
}

// The words of a light object the queries read, as the lighting calls store them.
struct LightWords {
  GXColor color;
  float angleAttn[3];
  float distAttn[3];
  float position[3];
  float direction[3];
};
static_assert(sizeof(LightWords) <= sizeof(GXLightObj));

LightWords light_words(const GXLightObj* light) {
  LightWords words;
  std::memcpy(&words, light, sizeof(words));
  return words;
}

float negate(float value) { return std::bit_cast<float>(std::bit_cast<uint32_t>(value) ^ 0x80000000u); }

}  // namespace
}  // namespace dadaza::gx::get_api

namespace get_api = dadaza::gx::get_api;

extern "C" void GXGetVtxDesc(GXAttr attr, GXAttrType* type) { *type = get_api::desc_type(attr); }

extern "C" void GXGetVtxDescv(GXVtxDescList* list) {
  for (uint32_t a = GX_VA_PNMTXIDX; a <= GX_VA_TEX7; ++a) {
    list->attr = static_cast<GXAttr>(a);
    list->type = get_api::desc_type(list->attr);
    ++list;
  }
  list->attr = GX_VA_NBT;
  list->type = get_api::desc_type(GX_VA_NBT);
  ++list;
  list->attr = GX_VA_NULL;
}

extern "C" void GXGetVtxAttrFmt(u32 vtxfmt, GXAttr attr, GXCompCnt* cnt, GXCompType* type, u8* frac) {
  get_api::attr_fmt(vtxfmt, attr, cnt, type, frac);
}

extern "C" void GXGetVtxAttrFmtv(u32 vtxfmt, GXVtxAttrFmtList* list) {
  for (uint32_t a = GX_VA_POS; a <= GX_VA_TEX7; ++a) {
    list->attr = static_cast<GXAttr>(a);
    get_api::attr_fmt(vtxfmt, list->attr, &list->cnt, &list->type, &list->frac);
    ++list;
  }
  list->attr = GX_VA_NULL;
}

extern "C" void GXGetLineWidth(u8* width, u32* texOffsets) {
  *width = static_cast<u8>(get_api::bits(__gx->linePtSize, 0, 8));
  *texOffsets = get_api::bits(__gx->linePtSize, 16, 3);
}

extern "C" void GXGetPointSize(u8* size, u32* texOffsets) {
  *size = static_cast<u8>(get_api::bits(__gx->linePtSize, 8, 8));
  *texOffsets = get_api::bits(__gx->linePtSize, 19, 3);
}

extern "C" void GXGetViewportv(f32* viewport) {
  for (int i = 0; i < 6; ++i) {
    viewport[i] = __gx->viewport[i];
  }
}

extern "C" void GXGetProjectionv(f32* projection) {
  projection[0] = __gx->projType != 0 ? 1.0f : 0.0f;
  for (int i = 0; i < 6; ++i) {
    projection[i + 1] = __gx->projParams[i];
  }
}

extern "C" void GXGetScissor(u32* left, u32* top, u32* width, u32* height) {
  const uint32_t tl = __gx->scissorTL;
  const uint32_t br = __gx->scissorBR;
  *left = get_api::bits(tl, 12, 11) - 342;
  *top = get_api::bits(tl, 0, 11) - 342;
  *width = get_api::bits(br, 12, 11) - get_api::bits(tl, 12, 11) + 1;
  *height = get_api::bits(br, 0, 11) - get_api::bits(tl, 0, 11) + 1;
}

extern "C" void GXGetCullMode(GXCullMode* mode) {
  uint32_t c = get_api::bits(__gx->genMode, 14, 2);
  *mode = static_cast<GXCullMode>(c == 1 ? 2 : c == 2 ? 1 : c);
}

extern "C" void GXGetLightAttnA(const GXLightObj* light, f32* a0, f32* a1, f32* a2) {
  get_api::LightWords w = get_api::light_words(light);
  *a0 = w.angleAttn[0];
  *a1 = w.angleAttn[1];
  *a2 = w.angleAttn[2];
}

extern "C" void GXGetLightAttnK(const GXLightObj* light, f32* k0, f32* k1, f32* k2) {
  get_api::LightWords w = get_api::light_words(light);
  *k0 = w.distAttn[0];
  *k1 = w.distAttn[1];
  *k2 = w.distAttn[2];
}

extern "C" void GXGetLightPos(const GXLightObj* light, f32* x, f32* y, f32* z) {
  get_api::LightWords w = get_api::light_words(light);
  *x = w.position[0];
  *y = w.position[1];
  *z = w.position[2];
}

extern "C" void GXGetLightDir(const GXLightObj* light, f32* nx, f32* ny, f32* nz) {
  get_api::LightWords w = get_api::light_words(light);
  *nx = get_api::negate(w.direction[0]);
  *ny = get_api::negate(w.direction[1]);
  *nz = get_api::negate(w.direction[2]);
}

extern "C" void GXGetLightColor(const GXLightObj* light, GXColor* color) { *color = get_api::light_words(light).color; }

extern "C" const void* GXGetTexObjData(const GXTexObj* obj) { return obj->data; }

extern "C" u32 GXGetTexObjWidth(const GXTexObj* obj) {
  if (obj->width != 0) {
    return obj->width;
  }
  return obj->image0 == 0xFFFFFFFFu ? 0 : get_api::bits(obj->image0, 0, 10) + 1;
}

extern "C" u32 GXGetTexObjHeight(const GXTexObj* obj) {
  if (obj->height != 0) {
    return obj->height;
  }
  return obj->image0 == 0xFFFFFFFFu ? 0 : get_api::bits(obj->image0, 10, 10) + 1;
}

extern "C" u32 GXGetTexObjFmt(const GXTexObj* obj) {
  return obj->format != 0xFFFFFFFFu ? obj->format : get_api::bits(obj->image0, 20, 4);
}

extern "C" u32 GXGetTexObjWrapS(const GXTexObj* obj) { return get_api::bits(obj->mode0, 0, 2); }
extern "C" u32 GXGetTexObjWrapT(const GXTexObj* obj) { return get_api::bits(obj->mode0, 2, 2); }
extern "C" u8 GXGetTexObjMipMap(const GXTexObj* obj) { return obj->flags & 1; }
extern "C" u32 GXGetTexObjTlut(const GXTexObj* obj) { return obj->tlut; }
