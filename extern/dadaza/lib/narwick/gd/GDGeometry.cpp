// GD writers of vertex descriptors, formats and arrays, texture-coordinate generators and the gen-mode, cull,
// line/point and co-planar registers.
#include <cstdint>

#include "dadaza/logging.hpp"
#include "narwick/gd.h"
#include "narwick/os_memory.h"

extern "C" {

void GDWriteCPCmd(u8 reg, u32 value) {
  GDWrite_u8(GX_LOAD_CP_REG);
  GDWrite_u8(reg);
  GDWrite_u32(value);
}

void GDWriteXFCmd(u16 address, u32 value) {
  GDWrite_u8(GX_LOAD_XF_REG);
  GDWrite_u16(0);
  GDWrite_u16(address);
  GDWrite_u32(value);
}

void GDSetVtxDescv(const GXVtxDescList* list) {
  u32 lo = 0;
  u32 hi = 0;
  u32 nrmType = 0;
  u32 nrmCount = 0;
  bool hasPos = false;
  u32 colours = 0;    // bit per colour given with a type
  u32 texCoords = 0;  // bit per texture coordinate given with a type
  for (; list->attr != GX_VA_NULL; ++list) {
    const u32 attr = list->attr;
    const u32 type = list->type & 3;
    if (attr <= GX_VA_TEX7MTXIDX) {
      lo = (lo & ~(1u << attr)) | ((type != 0 ? 1u : 0u) << attr);
    } else if (attr == GX_VA_POS) {
      hasPos = true;
      lo = (lo & ~(3u << 9)) | (type << 9);
    } else if (attr == GX_VA_NRM || attr == GX_VA_NBT) {
      if (type != 0) {
        nrmType = type;
        nrmCount = attr == GX_VA_NRM ? 1 : 2;
      }
    } else if (attr == GX_VA_CLR0 || attr == GX_VA_CLR1) {
      const u32 c = attr - GX_VA_CLR0;
      lo = (lo & ~(3u << (13 + 2 * c))) | (type << (13 + 2 * c));
      colours = (colours & ~(1u << c)) | ((type != 0 ? 1u : 0u) << c);
    } else if (attr >= GX_VA_TEX0 && attr <= GX_VA_TEX7) {
      const u32 t = attr - GX_VA_TEX0;
      hi = (hi & ~(3u << (2 * t))) | (type << (2 * t));
      texCoords = (texCoords & ~(1u << t)) | ((type != 0 ? 1u : 0u) << t);
    }
  }
  if (!hasPos) {
    lo |= static_cast<u32>(GX_DIRECT) << 9;
  }
  lo |= nrmType << 11;
  GDWriteCPCmd(0x50, lo);
  GDWriteCPCmd(0x60, hi);
  GDWriteXFCmd(0x1008, static_cast<u32>(__builtin_popcount(colours)) | nrmCount << 2 |
                           static_cast<u32>(__builtin_popcount(texCoords)) << 4);
}

void GDSetArraySized(GXAttr attr, const void* base, u32 size, u8 stride, u8 littleEndian) {
  const u32 idx = attr == GX_VA_NBT ? 1u : static_cast<u32>(attr) - 9u;
  const uint64_t address = reinterpret_cast<uintptr_t>(base);
  GDWrite_u8(GX_CMD_DADAZA);
  GDWrite_u16(static_cast<u16>(0x0010 + idx));
  GDWrite_u32(static_cast<u32>(address >> 32));
  GDWrite_u32(static_cast<u32>(address));
  GDWrite_u32(size);
  GDWrite_u8(littleEndian);
  GDWriteCPCmd(static_cast<u8>(0xB0 + idx), stride);
}

}  // extern "C"

namespace gd_geometry {

const dadaza::Module Log("dadaza::gd");

// GX cull mode to the gen-mode cull field.
constexpr u8 cm2hw[4] = {0, 2, 1, 3};

// Writes `value` into `width` bits of `word` at `shift`.
constexpr u32 put_bits(u32 word, u32 shift, u32 width, u32 value) {
  const u32 mask = ((1u << width) - 1u) << shift;
  return (word & ~mask) | ((value << shift) & mask);
}

struct FmtEntry {
  u32 cnt;
  u32 type;
  u32 frac;
};

}  // namespace gd_geometry

extern "C" {

void GDSetVtxAttrFmtv(u32 vtxfmt, const GXVtxAttrFmtList* list) {
  using gd_geometry::put_bits;
  // Attributes 9-20, preset with the values of an attribute the list leaves out.
  gd_geometry::FmtEntry fmt[12] = {{1, 4, 0}, {0, 4, 0}, {1, 5, 0}, {1, 5, 0}};
  for (u32 t = 4; t < 12; ++t) {
    fmt[t] = {1, 4, 0};
  }
  u32 nbt3 = 0;
  for (; list->attr != GX_VA_NULL; ++list) {
    const u32 attr = list->attr;
    const u32 cnt = list->cnt;
    if (attr == GX_VA_NRM || attr == GX_VA_NBT) {
      nbt3 = cnt == GX_NRM_NBT3 ? 1u : 0u;
      fmt[1] = {nbt3 != 0 ? 1u : cnt, static_cast<u32>(list->type), 0};
    } else if (attr >= GX_VA_POS && attr <= GX_VA_TEX7) {
      fmt[attr - GX_VA_POS] = {cnt, static_cast<u32>(list->type), list->frac};
    }
  }
  u32 a = 0;
  a = put_bits(a, 0, 1, fmt[0].cnt);
  a = put_bits(a, 1, 3, fmt[0].type);
  a = put_bits(a, 4, 5, fmt[0].frac);
  a = put_bits(a, 9, 1, fmt[1].cnt);
  a = put_bits(a, 10, 3, fmt[1].type);
  a = put_bits(a, 13, 1, fmt[2].cnt);
  a = put_bits(a, 14, 3, fmt[2].type);
  a = put_bits(a, 17, 1, fmt[3].cnt);
  a = put_bits(a, 18, 3, fmt[3].type);
  a = put_bits(a, 21, 1, fmt[4].cnt);
  a = put_bits(a, 22, 3, fmt[4].type);
  a = put_bits(a, 25, 5, fmt[4].frac);
  a |= 1u << 30 | nbt3 << 31;
  u32 b = 0;
  for (u32 t = 1; t <= 3; ++t) {
    const u32 shift = 9 * (t - 1);
    b = put_bits(b, shift, 1, fmt[4 + t].cnt);
    b = put_bits(b, shift + 1, 3, fmt[4 + t].type);
    b = put_bits(b, shift + 4, 5, fmt[4 + t].frac);
  }
  b = put_bits(b, 27, 1, fmt[8].cnt);
  b = put_bits(b, 28, 3, fmt[8].type);
  b |= 1u << 31;
  u32 c = put_bits(0, 0, 5, fmt[8].frac);
  for (u32 t = 5; t <= 7; ++t) {
    const u32 shift = 5 + 9 * (t - 5);
    c = put_bits(c, shift, 1, fmt[4 + t].cnt);
    c = put_bits(c, shift + 1, 3, fmt[4 + t].type);
    c = put_bits(c, shift + 4, 5, fmt[4 + t].frac);
  }
  GDWriteCPCmd(static_cast<u8>(0x70 + vtxfmt), a);
  GDWriteCPCmd(static_cast<u8>(0x80 + vtxfmt), b);
  GDWriteCPCmd(static_cast<u8>(0x90 + vtxfmt), c);
}

// Console array addresses are 32-bit offsets; host arrays travel only in the sized form.
void GDSetArray(GXAttr, const void*, u8) { gd_geometry::Log.fatal("GDSetArray is not supported on Dadaza"); }

void GDSetArrayRaw(GXAttr, u32, u8) { gd_geometry::Log.fatal("GDSetArrayRaw is not supported on Dadaza"); }

void GDPatchArrayPtr(const void* base) { GDWrite_u32(OSCachedToPhysical(base)); }

void GDSetTexCoordGen(u32 dst, u32 func, u32 src, u8 normalize, u32 postMtx) {
  u32 form = 0;
  u32 row = 5;
  u32 embossSrc = 5;
  if (src <= 1) {
    form = 1;
    row = src;
  } else if (src <= 3) {
    form = 1;
    row = src + 1;
  } else if (src <= 11) {
    row = src + 1;
  } else if (src <= 18) {
    embossSrc = src - 12;
  } else if (src <= 20) {
    row = 2;
  }
  u32 value = form << 2 | row << 7 | embossSrc << 12;
  if (func == 0) {
    value |= 1u << 1;
  } else if (func >= 2 && func <= 9) {
    value |= 1u << 4 | (func - 2) << 15;
  } else if (func == 10) {
    value |= src == 19 ? 2u << 4 : 3u << 4;
  }
  GDWriteXFCmd(static_cast<u16>(0x1040 + dst), value);
  GDWriteXFCmd(static_cast<u16>(0x1050 + dst), (postMtx - 64) | static_cast<u32>(normalize) << 8);
}

void GDSetCullMode(u32 mode) {
  GDWriteBPCmd(0xFE00C000u);
  GDWriteBPCmd(static_cast<u32>(gd_geometry::cm2hw[mode]) << 14);
}

void GDSetGenMode(u8 nTexGens, u8 nChans, u8 nTevs) {
  GDWriteBPCmd(0xFE003C3Fu);
  GDWriteBPCmd(static_cast<u32>(nTexGens) | static_cast<u32>(nChans) << 4 | static_cast<u32>(nTevs - 1) << 10);
  GDWriteXFCmd(0x1009, nChans);
  GDWriteXFCmd(0x103F, nTexGens);
}

void GDSetGenMode2(u8 nTexGens, u8 nChans, u8 nTevs, u8 nInds, u32 cullMode) {
  GDWriteBPCmd(0xFE07FC3Fu);
  GDWriteBPCmd(static_cast<u32>(nTexGens) | static_cast<u32>(nChans) << 4 | static_cast<u32>(nTevs - 1) << 10 |
               static_cast<u32>(gd_geometry::cm2hw[cullMode]) << 14 | static_cast<u32>(nInds) << 16);
  GDWriteXFCmd(0x1009, nChans);
  GDWriteXFCmd(0x103F, nTexGens);
}

void GDSetLPSize(u8 lineWidth, u8 pointSize, u32 lineTexOffset, u32 pointTexOffset, u8 lineHalfAspect) {
  GDWriteBPCmd(0x22000000u | static_cast<u32>(lineWidth) | static_cast<u32>(pointSize) << 8 | lineTexOffset << 16 |
               pointTexOffset << 19 | static_cast<u32>(lineHalfAspect) << 22);
}

void GDSetCoPlanar(u8 enable) {
  GDWriteBPCmd(0xFE080000u);
  GDWriteBPCmd(static_cast<u32>(enable) << 19);
}

}  // extern "C"
