// GD matrix loads, matrix indices and the projection.
#include "narwick/gd.h"

extern "C" {

void GDLoadPosMtxImm(const f32 m[3][4], u32 id) {
  GDWriteXFCmdHdr(static_cast<u16>(id * 4), 12);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 4; ++col) {
      GDWrite_f32(m[row][col]);
    }
  }
}

void GDLoadPosMtxIndx(u16 index, u32 id) {
  GDWrite_u8(0x20);
  GDWrite_u16(index);
  GDWrite_u16(static_cast<u16>(0xB000 | (id * 4)));
}

void GDLoadNrmMtxImm(const f32 m[3][4], u32 id) {
  GDWriteXFCmdHdr(static_cast<u16>(0x400 + id * 3), 9);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      GDWrite_f32(m[row][col]);
    }
  }
}

void GDLoadNrmMtxImm3x3(const f32 m[3][3], u32 id) {
  GDWriteXFCmdHdr(static_cast<u16>(0x400 + id * 3), 9);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      GDWrite_f32(m[row][col]);
    }
  }
}

void GDLoadNrmMtxIndx3x3(u16 index, u32 id) {
  GDWrite_u8(0x28);
  GDWrite_u16(index);
  GDWrite_u16(static_cast<u16>(0x8000 | (0x400 + id * 3)));
}

void GDLoadTexMtxImm(const f32 m[][4], u32 id, u32 type) {
  u32 address = id < 64 ? id * 4 : 0x400 + id * 4;
  u32 count = type == 1 ? 8 : 12;
  GDWriteXFCmdHdr(static_cast<u16>(address), static_cast<u8>(count));
  for (u32 i = 0; i < count; ++i) {
    GDWrite_f32(m[i / 4][i % 4]);
  }
}

void GDLoadTexMtxIndx(u16 index, u32 id, u32 type) {
  u32 address = id < 64 ? id * 4 : 0x400 + id * 4;
  u32 c = (id < 64 && type == 1) ? 7 : 11;
  GDWrite_u8(0x30);
  GDWrite_u16(index);
  GDWrite_u16(static_cast<u16>((c << 12) | address));
}

void GDSetCurrentMtx(u32 pn, u32 t0, u32 t1, u32 t2, u32 t3, u32 t4, u32 t5, u32 t6, u32 t7) {
  u32 a = pn | t0 << 6 | t1 << 12 | t2 << 18 | t3 << 24;
  u32 b = t4 | t5 << 6 | t6 << 12 | t7 << 18;
  GDWriteCPCmd(0x30, a);
  GDWriteCPCmd(0x40, b);
  GDWriteXFCmdHdr(0x1018, 2);
  GDWrite_u32(a);
  GDWrite_u32(b);
}

void GDSetProjection(const f32 m[4][4], u32 type) {
  u32 column = type == 1 ? 3 : 2;
  GDWriteXFCmdHdr(0x1020, 7);
  GDWrite_f32(m[0][0]);
  GDWrite_f32(m[0][column]);
  GDWrite_f32(m[1][1]);
  GDWrite_f32(m[1][column]);
  GDWrite_f32(m[2][2]);
  GDWrite_f32(m[2][3]);
  GDWrite_u32(type);
}

}  // extern "C"
