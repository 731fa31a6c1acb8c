// GD writers of vertex descriptors and array bases.
#include <cstdint>

#include "narwick/gd.h"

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
