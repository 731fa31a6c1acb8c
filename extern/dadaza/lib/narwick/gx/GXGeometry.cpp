#include <algorithm>
#include <cstdint>

#include "dadaza/logging.hpp"
#include "gx/command_stream.hpp"
#include "gx/fifo.hpp"
#include "narwick/gx.h"
#include "narwick/gx/gx_internal.hpp"

namespace dadaza::gx::geometry_api {
namespace {

const Module Log("dadaza::gx");

// The open primitive (main thread only).
bool sBeginActive = false;
bool sBeginAuto = false;
uint32_t sBeginSizeOffset = 0;
uint32_t sBeginFifoSize = 0;
uint16_t sBeginNVerts = 0;

void pre_begin() {
  if (__gx->dirtyFlags != 0) {
    __GXSetDirtyState();
  }
  if (__gx->lastCmdWasBp != 0) {
    __GXSendFlushPrim();
  }
}

void post_begin(uint16_t nverts) {
  sBeginNVerts = nverts;
  sBeginFifoSize = fifo::get_buffer_size();
  sBeginActive = true;
}

// One descriptor entry into the shadow.
void set_vcd_attr(uint32_t attr, uint32_t type) {
  __GXData_struct& gx = *__gx;
  if (attr == GX_VA_PNMTXIDX) {
    gx.vtxDescLo = api::set_field(gx.vtxDescLo, 0, 1, type);
  } else if (attr >= GX_VA_TEX0MTXIDX && attr <= GX_VA_TEX7MTXIDX) {
    gx.vtxDescLo = api::set_field(gx.vtxDescLo, attr, 1, type);
  } else if (attr == GX_VA_POS) {
    gx.vtxDescLo = api::set_field(gx.vtxDescLo, 9, 2, type);
  } else if (attr == GX_VA_NRM) {
    gx.hasNormals = type != GX_NONE;
    if (type != GX_NONE) {
      gx.nrmAttrType = type;
    }
  } else if (attr == GX_VA_CLR0) {
    gx.vtxDescLo = api::set_field(gx.vtxDescLo, 13, 2, type);
  } else if (attr == GX_VA_CLR1) {
    gx.vtxDescLo = api::set_field(gx.vtxDescLo, 15, 2, type);
  } else if (attr >= GX_VA_TEX0 && attr <= GX_VA_TEX7) {
    gx.vtxDescHi = api::set_field(gx.vtxDescHi, 2 * (attr - GX_VA_TEX0), 2, type);
  } else if (attr == GX_VA_NBT) {
    gx.hasBinormals = type != GX_NONE;
    if (type != GX_NONE) {
      gx.nrmAttrType = type;
    }
  }
}

void set_normal_bits() {
  __GXData_struct& gx = *__gx;
  uint32_t type = (gx.hasNormals != 0 || gx.hasBinormals != 0) ? gx.nrmAttrType : 0;
  gx.vtxDescLo = api::set_field(gx.vtxDescLo, 11, 2, type);
}

// One format entry into the shadow of vertex format `f`.
void set_vat(uint32_t f, uint32_t attr, uint32_t cnt, uint32_t type, uint32_t frac) {
  uint32_t& a = __gx->vtxAttrFmtA[f];
  uint32_t& b = __gx->vtxAttrFmtB[f];
  uint32_t& c = __gx->vtxAttrFmtC[f];
  switch (attr) {
    case GX_VA_POS:
      a = api::set_field(a, 0, 1, cnt);
      a = api::set_field(a, 1, 3, type);
      a = api::set_field(a, 4, 5, frac);
      break;
    case GX_VA_NRM:
    case GX_VA_NBT:
      if (cnt == GX_NRM_NBT3) {
        a = api::set_field(a, 9, 1, 1);
        a = api::set_field(a, 31, 1, 1);
      } else {
        a = api::set_field(a, 9, 1, cnt);
        a = api::set_field(a, 31, 1, 0);
      }
      a = api::set_field(a, 10, 3, type);
      break;
    case GX_VA_CLR0:
      a = api::set_field(a, 13, 1, cnt);
      a = api::set_field(a, 14, 3, type);
      break;
    case GX_VA_CLR1:
      a = api::set_field(a, 17, 1, cnt);
      a = api::set_field(a, 18, 3, type);
      break;
    case GX_VA_TEX0:
      a = api::set_field(a, 21, 1, cnt);
      a = api::set_field(a, 22, 3, type);
      a = api::set_field(a, 25, 5, frac);
      break;
    case GX_VA_TEX1:
      b = api::set_field(b, 0, 1, cnt);
      b = api::set_field(b, 1, 3, type);
      b = api::set_field(b, 4, 5, frac);
      break;
    case GX_VA_TEX2:
      b = api::set_field(b, 9, 1, cnt);
      b = api::set_field(b, 10, 3, type);
      b = api::set_field(b, 13, 5, frac);
      break;
    case GX_VA_TEX3:
      b = api::set_field(b, 18, 1, cnt);
      b = api::set_field(b, 19, 3, type);
      b = api::set_field(b, 22, 5, frac);
      break;
    case GX_VA_TEX4:
      b = api::set_field(b, 27, 1, cnt);
      b = api::set_field(b, 28, 3, type);
      c = api::set_field(c, 0, 5, frac);
      break;
    case GX_VA_TEX5:
      c = api::set_field(c, 5, 1, cnt);
      c = api::set_field(c, 6, 3, type);
      c = api::set_field(c, 9, 5, frac);
      break;
    case GX_VA_TEX6:
      c = api::set_field(c, 14, 1, cnt);
      c = api::set_field(c, 15, 3, type);
      c = api::set_field(c, 18, 5, frac);
      break;
    case GX_VA_TEX7:
      c = api::set_field(c, 23, 1, cnt);
      c = api::set_field(c, 24, 3, type);
      c = api::set_field(c, 27, 5, frac);
      break;
    default: break;
  }
}

}  // namespace
}  // namespace dadaza::gx::geometry_api

using dadaza::gx::api::set_field;
using dadaza::gx::api::write_bp;
using dadaza::gx::api::write_cp;
using dadaza::gx::api::write_xf;
namespace fifo = dadaza::gx::fifo;
namespace geometry_api = dadaza::gx::geometry_api;

// Derived registers.

void __GXSetDirtyState() {
  uint32_t dirty = __gx->dirtyFlags;
  if ((dirty & kGXDirtySUTex) != 0) {
    __GXSetSUTexRegs();
  }
  if ((dirty & kGXDirtyBPMask) != 0) {
    __GXUpdateBPMask();
  }
  if ((dirty & kGXDirtyGenMode) != 0) {
    __GXSetGenMode();
  }
  if ((dirty & kGXDirtyVCD) != 0) {
    __GXSetVCD();
  }
  if ((dirty & kGXDirtyVAT) != 0) {
    __GXSetVAT();
  }
  __gx->dirtyFlags = 0;
}

void __GXSetSUTexRegs() {
  const __GXData_struct& gx = *__gx;
  if (gx.texCoordScaleManual == 0xFF) {
    return;
  }
  uint32_t indStages = (gx.genMode >> 16) & 7;
  for (uint32_t k = 0; k < indStages; ++k) {
    uint32_t map = (gx.indTexOrder >> (6 * k)) & 7;
    uint32_t coord = (gx.indTexOrder >> (6 * k + 3)) & 7;
    if ((gx.texCoordScaleManual & (1u << coord)) == 0) {
      __SetSURegs(map, coord);
    }
  }
  uint32_t lastStage = (gx.genMode >> 10) & 0xF;
  for (uint32_t i = 0; i <= lastStage; ++i) {
    uint32_t map = gx.tevStageTexMap[i] & ~0x100u;
    if (map == 0xFF) {
      continue;
    }
    uint32_t coord = (gx.tevOrder[i / 2] >> ((i & 1) != 0 ? 15 : 3)) & 7;
    if ((gx.texCoordScaleManual & (1u << coord)) == 0) {
      __SetSURegs(map, coord);
    }
  }
}

void __SetSURegs(uint32_t texMap, uint32_t texCoord) {
  __GXData_struct& gx = *__gx;
  uint32_t image = gx.texImage0[texMap & 7];
  uint32_t mode = gx.texMode0[texMap & 7];
  uint32_t& s = gx.texCoordScaleS[texCoord & 7];
  uint32_t& t = gx.texCoordScaleT[texCoord & 7];
  s = set_field(s, 0, 16, image & 0x3FF);
  t = set_field(t, 0, 16, (image >> 10) & 0x3FF);
  s = set_field(s, 16, 1, (mode & 3) == 1 ? 1 : 0);
  t = set_field(t, 16, 1, ((mode >> 2) & 3) == 1 ? 1 : 0);
  write_bp(s);
  write_bp(t);
  gx.lastCmdWasBp = 1;
}

void __GXUpdateBPMask() {
  __GXData_struct& gx = *__gx;
  uint32_t n = std::min<uint32_t>((gx.genMode >> 16) & 7, 6);
  uint32_t mask = 0;
  for (uint32_t k = 0; k < n; ++k) {
    mask |= 1u << ((gx.indTexOrder >> (6 * k)) & 7);
  }
  if (mask == (gx.indTexMask & 0xFF)) {
    return;
  }
  gx.indTexMask = (gx.indTexMask & ~0xFFu) | mask;
  write_bp(gx.indTexMask);
  gx.lastCmdWasBp = 1;
}

void __GXSetGenMode() {
  write_bp(__gx->genMode);
  __gx->lastCmdWasBp = 1;
}

void __GXSetVCD() {
  __GXData_struct& gx = *__gx;
  write_cp(0x50, gx.vtxDescLo);
  write_cp(0x60, gx.vtxDescHi);
  uint32_t colors = (((gx.vtxDescLo >> 13) & 3) != 0 ? 1 : 0) + (((gx.vtxDescLo >> 15) & 3) != 0 ? 1 : 0);
  uint32_t normals = gx.hasBinormals != 0 ? 2 : gx.hasNormals != 0 ? 1 : 0;
  uint32_t texcoords = 0;
  for (uint32_t t = 0; t < 8; ++t) {
    texcoords += ((gx.vtxDescHi >> (2 * t)) & 3) != 0 ? 1 : 0;
  }
  write_xf(0x1008, colors + (normals << 2) + (texcoords << 4));
  gx.lastCmdWasBp = 0;
}

void __GXSetVAT() {
  __GXData_struct& gx = *__gx;
  for (uint32_t f = 0; f < 8; ++f) {
    if ((gx.vatDirtyMask & (1u << f)) == 0) {
      continue;
    }
    write_cp(static_cast<uint8_t>(0x70 + f), gx.vtxAttrFmtA[f]);
    write_cp(static_cast<uint8_t>(0x80 + f), gx.vtxAttrFmtB[f]);
    write_cp(static_cast<uint8_t>(0x90 + f), gx.vtxAttrFmtC[f]);
  }
  gx.vatDirtyMask = 0;
}

void __GXSetMatrixIndex(uint32_t attr) {
  __GXData_struct& gx = *__gx;
  if (attr > GX_VA_TEX3MTXIDX) {
    write_cp(0x40, gx.mtxIndexB);
    write_xf(0x1019, gx.mtxIndexB);
  } else {
    write_cp(0x30, gx.mtxIndexA);
    write_xf(0x1018, gx.mtxIndexA);
  }
  gx.lastCmdWasBp = 0;
}

void __GXSendFlushPrim() { __gx->lastCmdWasBp = 0; }

// Primitives.

extern "C" void GXBegin(u8 type, u8 vtxfmt, u16 nverts) {
  using namespace geometry_api;
  pre_begin();
  auto opcode = static_cast<uint8_t>(type | vtxfmt);
  sBeginAuto = nverts == 0xFFFF;
  if (!sBeginAuto) {
    fifo::write<uint8_t>(opcode);
    fifo::write<uint16_t>(nverts);
  } else {
    if (fifo::in_display_list()) {
      Log.fatal("GXBegin: GX_AUTO not supported in display lists");
    }
    fifo::write<uint8_t>(GX_CMD_DADAZA);
    fifo::write<uint16_t>(dadaza::gx::GX_DADAZA_DRAW_SIZED);
    fifo::write<uint8_t>(opcode);
    sBeginSizeOffset = fifo::get_buffer_size();
    fifo::write<uint32_t>(0);
  }
  post_begin(nverts);
}

extern "C" void GXBeginIndexed(u8 vtxfmt, u16 nverts, const u16* indices, u32 nindices) {
  using namespace geometry_api;
  pre_begin();
  if (nverts == 0) {
    Log.fatal("GXBeginIndexed: vertex count must be nonzero");
  }
  if (indices == nullptr) {
    Log.fatal("GXBeginIndexed: indices must not be null");
  }
  if (nindices == 0) {
    Log.fatal("GXBeginIndexed: index count must be nonzero");
  }
  if (nindices % 3 != 0) {
    Log.fatal("GXBeginIndexed: index count must describe whole triangles");
  }
  if (nindices >= 0x80000000u) {
    Log.fatal("GXBeginIndexed: index data size overflow");
  }
  sBeginAuto = false;
  fifo::write<uint8_t>(GX_CMD_DADAZA);
  fifo::write<uint16_t>(dadaza::gx::GX_DADAZA_DRAW_INDEXED);
  fifo::write<uint8_t>(static_cast<uint8_t>(GX_TRIANGLES | vtxfmt));
  fifo::write<uint16_t>(nverts);
  fifo::write<uint32_t>(nindices);
  fifo::write_data(indices, nindices * 2);
  post_begin(nverts);
}

extern "C" void GXEnd(void) {
  using namespace geometry_api;
  if (!sBeginActive) {
    return;
  }
  uint32_t size = fifo::get_buffer_size() - sBeginFifoSize;
  if (sBeginAuto) {
    fifo::patch_u32(sBeginSizeOffset, size);
    sBeginAuto = false;
  } else if (sBeginNVerts != 0 && size != 0 && size % sBeginNVerts != 0) {
    Log.report(DADAZA_LOG_WARNING, "GXEnd: vertex data not evenly divisible: {} bytes for {} vertices", size,
               sBeginNVerts);
  }
  sBeginActive = false;
  fifo::finish_draw();
}

// Vertex layout.

extern "C" void GXSetVtxDesc(GXAttr attr, GXAttrType type) {
  geometry_api::set_vcd_attr(attr, type);
  geometry_api::set_normal_bits();
  __gx->dirtyFlags |= kGXDirtyVCD;
}

extern "C" void GXSetVtxDescv(const GXVtxDescList* list) {
  for (; list->attr != GX_VA_NULL; ++list) {
    geometry_api::set_vcd_attr(list->attr, list->type);
  }
  geometry_api::set_normal_bits();
  __gx->dirtyFlags |= kGXDirtyVCD;
}

extern "C" void GXClearVtxDesc(void) {
  __gx->vtxDescLo = 0x200;
  __gx->vtxDescHi = 0;
  __gx->hasNormals = 0;
  __gx->hasBinormals = 0;
  __gx->dirtyFlags |= kGXDirtyVCD;
}

extern "C" void GXSetVtxAttrFmt(u32 vtxfmt, GXAttr attr, GXCompCnt cnt, GXCompType type, u8 frac) {
  geometry_api::set_vat(vtxfmt & 7, attr, cnt, type, frac);
  __gx->dirtyFlags |= kGXDirtyVAT;
  __gx->vatDirtyMask |= static_cast<uint8_t>(1u << (vtxfmt & 7));
}

extern "C" void GXSetVtxAttrFmtv(u32 vtxfmt, const GXVtxAttrFmtList* list) {
  for (; list->attr != GX_VA_NULL; ++list) {
    geometry_api::set_vat(vtxfmt & 7, list->attr, list->cnt, list->type, list->frac);
  }
  __gx->dirtyFlags |= kGXDirtyVAT;
  __gx->vatDirtyMask |= static_cast<uint8_t>(1u << (vtxfmt & 7));
}

extern "C" void GXSetArray(GXAttr attr, const void* data, u32 size, u8 stride, u8 littleEndian) {
  uint32_t idx = attr == GX_VA_NBT ? 1 : static_cast<uint32_t>(attr) - GX_VA_POS;
  fifo::write<uint8_t>(GX_CMD_DADAZA);
  fifo::write<uint16_t>(static_cast<uint16_t>(dadaza::gx::GX_DADAZA_LOAD_ARRAYBASE | idx));
  fifo::write<uint64_t>(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(data)));
  fifo::write<uint32_t>(size);
  fifo::write<uint8_t>(littleEndian);
  write_cp(static_cast<uint8_t>(0xB0 | idx), stride);
}

extern "C" void GXSetTexCoordGen2(u32 dst, u32 func, u32 src, u32 mtx, u8 normalize, u32 postmtx) {
  uint32_t row = 5;
  uint32_t form = 0;
  if (src <= 1) {
    row = src;
    form = 1;
  } else if (src == 2 || src == 3) {
    row = src + 1;
    form = 1;
  } else if (src >= 4 && src <= 11) {
    row = src + 1;
  } else if (src == 19 || src == 20) {
    row = 2;
  }
  uint32_t value = 0;
  if (func == 0) {
    value = (row << 7) | (form << 2) | 2;
  } else if (func == 1) {
    value = (row << 7) | (form << 2);
  } else if (func >= 2 && func <= 9) {
    value = (row << 7) | (form << 2) | ((src - 12) << 12) | ((func - 2) << 15) | (1u << 4);
  } else if (func == 10) {
    value = 0x120 | (form << 2) | (src != 19 ? (1u << 4) : 0);
  }
  write_xf(0x1040 + dst, value);
  write_xf(0x1050 + dst, ((postmtx - 64) & ~0x100u) | (static_cast<uint32_t>(normalize) << 8));
  __GXData_struct& gx = *__gx;
  if (dst <= 3) {
    gx.mtxIndexA = set_field(gx.mtxIndexA, 6 + 6 * dst, 6, mtx);
  } else if (dst <= 6) {
    gx.mtxIndexB = set_field(gx.mtxIndexB, 6 * (dst - 4), 6, mtx);
  } else {
    gx.mtxIndexB = set_field(gx.mtxIndexB, 18, 6, mtx);
  }
  __GXSetMatrixIndex(dst + 1);
}

extern "C" void GXSetNumTexGens(u8 n) {
  __gx->genMode = set_field(__gx->genMode, 0, 4, n);
  write_xf(0x103F, n);
  __gx->dirtyFlags |= kGXDirtyGenMode;
}

extern "C" void GXInvalidateVtxCache(void) { fifo::write<uint8_t>(GX_CMD_INVL_VC); }

extern "C" void GXSetLineWidth(u8 width, u32 texOffsets) {
  __GXData_struct& gx = *__gx;
  gx.linePtSize = set_field(gx.linePtSize, 0, 8, width);
  gx.linePtSize = set_field(gx.linePtSize, 16, 3, texOffsets);
  write_bp(gx.linePtSize);
  gx.lastCmdWasBp = 1;
}

extern "C" void GXSetPointSize(u8 size, u32 texOffsets) {
  __GXData_struct& gx = *__gx;
  gx.linePtSize = set_field(gx.linePtSize, 8, 8, size);
  gx.linePtSize = set_field(gx.linePtSize, 19, 3, texOffsets);
  write_bp(gx.linePtSize);
  gx.lastCmdWasBp = 1;
}

extern "C" void GXEnableTexOffsets(u32 coord, u8 lineEnable, u8 pointEnable) {
  uint32_t& s = __gx->texCoordScaleS[coord & 7];
  s = set_field(s, 18, 1, lineEnable);
  s = set_field(s, 19, 1, pointEnable);
  write_bp(s);
  __gx->lastCmdWasBp = 1;
}
