// GD indirect texture stages, matrices, scales and orders, and the usual indirect presets.
#include "narwick/gd.h"

namespace gd_indirect {

u32 tile_wrap(u16 size) {
  switch (size) {
    case 256: return 1;
    case 128: return 2;
    case 64: return 3;
    case 32: return 4;
    case 16: return 5;
    default: return 0;
  }
}

}  // namespace gd_indirect

extern "C" {

void GDSetTevIndirect(u32 stage, u32 indStage, u32 format, u32 bias, u32 mtx, u32 wrapS, u32 wrapT, u8 addPrev,
                      u8 utcLod, u32 alpha) {
  GDWriteBPCmd((0x10 + (stage & 15)) << 24 | (indStage & 3) | (format & 3) << 2 | (bias & 7) << 4 |
               (alpha & 3) << 7 | (mtx & 15) << 9 | (wrapS & 7) << 13 | (wrapT & 7) << 16 |
               (static_cast<u32>(utcLod) & 1) << 19 | (static_cast<u32>(addPrev) & 1) << 20);
}

void GDSetIndTexMtx(u32 mtxId, const f32 m[2][3], s8 scaleExp) {
  if (mtxId < 1 || mtxId > 3) {
    return;
  }
  u32 e = static_cast<u32>(scaleExp + 17);
  for (u32 k = 0; k < 3; ++k) {
    u32 row0 = static_cast<u32>(static_cast<s32>(m[0][k] * 1024.0f)) & 0x7FF;
    u32 row1 = static_cast<u32>(static_cast<s32>(m[1][k] * 1024.0f)) & 0x7FF;
    GDWriteBPCmd((3 * mtxId + 3 + k) << 24 | row0 | row1 << 11 | ((e >> (2 * k)) & 3) << 22);
  }
}

void GDSetIndTexCoordScale(u32 indStageEven, u32 s0, u32 t0, u32 s1, u32 t1) {
  u32 reg = (indStageEven & 2) == 0 ? 0x25 : 0x26;
  GDWriteBPCmd(reg << 24 | (s0 & 15) | (t0 & 15) << 4 | (s1 & 15) << 8 | (t1 & 15) << 12);
}

void GDSetIndTexOrder(u32 coord0, u32 map0, u32 coord1, u32 map1, u32 coord2, u32 map2, u32 coord3, u32 map3) {
  GDWriteBPCmd(0x27000000u | (map0 & 7) | (coord0 & 7) << 3 | (map1 & 7) << 6 | (coord1 & 7) << 9 |
               (map2 & 7) << 12 | (coord2 & 7) << 15 | (map3 & 7) << 18 | (coord3 & 7) << 21);
}

void GDSetTevDirect(u32 stage) { GDSetTevIndirect(stage, 0, 0, 0, 0, 0, 0, 0, 0, 0); }

void GDSetTevIndWarp(u32 stage, u32 indStage, u8 signedOffsets, u8 replaceMode, u32 mtx) {
  u32 wrap = replaceMode ? 6 : 0;
  GDSetTevIndirect(stage, indStage, 0, signedOffsets ? 7 : 0, mtx, wrap, wrap, 0, 0, 0);
}

void GDSetTevIndTile(u32 stage, u32 indStage, u16 tileSizeS, u16 tileSizeT, u16 tileSpacingS, u16 tileSpacingT,
                     u32 format, u32 mtx, u32 bias, u32 alpha) {
  const f32 m[2][3] = {{tileSpacingS / 1024.0f, 0.0f, 0.0f}, {0.0f, tileSpacingT / 1024.0f, 0.0f}};
  GDSetIndTexMtx(mtx, m, 10);
  GDSetTevIndirect(stage, indStage, format, bias, mtx, gd_indirect::tile_wrap(tileSizeS),
                   gd_indirect::tile_wrap(tileSizeT), 0, 1, alpha);
}

void GDSetTevIndBumpST(u32 stage, u32 indStage, u32 mtx) {
  if (mtx < 1 || mtx > 3) {
    return;
  }
  GDSetTevIndirect(stage, indStage, 0, 3, mtx | 4, 6, 6, 0, 0, 0);
  GDSetTevIndirect(stage + 1, indStage, 0, 3, mtx | 8, 6, 6, 1, 0, 0);
  GDSetTevIndirect(stage + 2, indStage, 0, 0, 0, 0, 0, 1, 0, 0);
}

void GDSetTevIndBumpXYZ(u32 stage, u32 indStage, u32 mtx) { GDSetTevIndirect(stage, indStage, 0, 7, mtx, 0, 0, 0, 0, 0); }

void GDSetTevIndRepeat(u32 stage) { GDSetTevIndirect(stage, 0, 0, 0, 0, 6, 6, 1, 0, 0); }

void __GDSetIndTexMask(u32 mask) { GDWriteBPCmd(0x0F000000u | (mask & 0xFF)); }

}  // extern "C"
