// GD TEV stages, colours, konstants, swap tables, orders and the alpha compare.
#include "narwick/gd.h"

namespace gd_tev {

// Colour channel id (low four bits) to the TEV order's raster select.
const u8 c2r[16] = {0, 1, 0, 1, 0, 1, 7, 5, 6, 0, 0, 0, 0, 0, 0, 7};

// Bits 16-23 of a combiner word past the clamp: bias, op and scale, or the comparison form.
u32 op_fields(u32 op, u32 bias, u32 scale) {
  if (op <= 1) {
    return bias << 16 | op << 18 | scale << 20;
  }
  return 3u << 16 | (op & 1) << 18 | ((op >> 1) & 3) << 20;
}

u32 order_half(u32 coord, u32 map, u32 color) {
  u32 enable = (map == 0xFF || (map & 0x100) != 0) ? 0 : 1;
  return (map & 7) | (coord & 7) << 3 | enable << 6 | static_cast<u32>(c2r[color & 15]) << 7;
}

}  // namespace gd_tev

extern "C" {

void GDSetTevColorCalc(u32 stage, u32 a, u32 b, u32 c, u32 d, u32 op, u32 bias, u32 scale, u8 clamp, u32 out) {
  GDWriteBPCmd((0xC0 + 2 * stage) << 24 | d | c << 4 | b << 8 | a << 12 | gd_tev::op_fields(op, bias, scale) |
               static_cast<u32>(clamp) << 19 | out << 22);
}

void GDSetTevAlphaCalcAndSwap(u32 stage, u32 a, u32 b, u32 c, u32 d, u32 op, u32 bias, u32 scale, u8 clamp,
                              u32 out, u32 rasSwap, u32 texSwap) {
  GDWriteBPCmd((0xC1 + 2 * stage) << 24 | rasSwap | texSwap << 2 | d << 4 | c << 7 | b << 10 | a << 13 |
               gd_tev::op_fields(op, bias, scale) | static_cast<u32>(clamp) << 19 | out << 22);
}

void GDSetTevOp(u32 stage, u32 mode) {
  u32 c0 = stage == 0 ? 10 : 0;
  u32 a0 = stage == 0 ? 5 : 0;
  u32 col[4];
  u32 alp[4];
  switch (mode) {
    case 0: col[0] = 15, col[1] = 8, col[2] = c0, col[3] = 15, alp[0] = 7, alp[1] = 4, alp[2] = a0, alp[3] = 7; break;
    case 1: col[0] = c0, col[1] = 8, col[2] = 9, col[3] = 15, alp[0] = 7, alp[1] = 7, alp[2] = 7, alp[3] = a0; break;
    case 2: col[0] = c0, col[1] = 12, col[2] = 8, col[3] = 15, alp[0] = 7, alp[1] = 4, alp[2] = a0, alp[3] = 7; break;
    case 3: col[0] = 15, col[1] = 15, col[2] = 15, col[3] = 8, alp[0] = 7, alp[1] = 7, alp[2] = 7, alp[3] = 4; break;
    case 4: col[0] = 15, col[1] = 15, col[2] = 15, col[3] = c0, alp[0] = 7, alp[1] = 7, alp[2] = 7, alp[3] = a0; break;
    default: return;
  }
  GDSetTevColorCalc(stage, col[0], col[1], col[2], col[3], 0, 0, 0, 1, 0);
  GDSetTevAlphaCalcAndSwap(stage, alp[0], alp[1], alp[2], alp[3], 0, 0, 0, 1, 0, 0, 0);
}

void GDSetTevColor(u32 reg, GXColor color) {
  u32 ra = (0xE0 + 2 * reg) << 24 | color.r | static_cast<u32>(color.a) << 12;
  u32 bg = (0xE1 + 2 * reg) << 24 | color.b | static_cast<u32>(color.g) << 12;
  GDWriteBPCmd(ra);
  GDWriteBPCmd(bg);
  GDWriteBPCmd(bg);
  GDWriteBPCmd(bg);
}

void GDSetTevColorS10(u32 reg, GXColorS10 color) {
  u32 ra = (0xE0 + 2 * reg) << 24 | (static_cast<u32>(color.r) & 0x7FF) | (static_cast<u32>(color.a) & 0x7FF) << 12;
  u32 bg = (0xE1 + 2 * reg) << 24 | (static_cast<u32>(color.b) & 0x7FF) | (static_cast<u32>(color.g) & 0x7FF) << 12;
  GDWriteBPCmd(ra);
  GDWriteBPCmd(bg);
  GDWriteBPCmd(bg);
  GDWriteBPCmd(bg);
}

void GDSetTevKColor(u32 reg, GXColor color) {
  GDWriteBPCmd((0xE0 + 2 * reg) << 24 | color.r | static_cast<u32>(color.a) << 12 | 1u << 23);
  GDWriteBPCmd((0xE1 + 2 * reg) << 24 | color.b | static_cast<u32>(color.g) << 12 | 1u << 23);
}

void GDSetTevKonstantSel(u32 evenStage, u32 kcsel0, u32 kasel0, u32 kcsel1, u32 kasel1) {
  GDWriteBPCmd(0xFE000000u | 0xFFFFF0);
  GDWriteBPCmd((0xF6 + evenStage / 2) << 24 | kcsel0 << 4 | kasel0 << 9 | kcsel1 << 14 | kasel1 << 19);
}

void GDSetTevSwapModeTable(u32 table, u32 r, u32 g, u32 b, u32 a) {
  GDWriteBPCmd(0xFE000000u | 0x00000F);
  GDWriteBPCmd((0xF6 + 2 * table) << 24 | r | g << 2);
  GDWriteBPCmd(0xFE000000u | 0x00000F);
  GDWriteBPCmd((0xF7 + 2 * table) << 24 | b | a << 2);
}

void GDSetTevOrder(u32 evenStage, u32 coord0, u32 map0, u32 color0, u32 coord1, u32 map1, u32 color1) {
  GDWriteBPCmd((0x28 + evenStage / 2) << 24 | gd_tev::order_half(coord0, map0, color0) |
               gd_tev::order_half(coord1, map1, color1) << 12);
}

void GDSetAlphaCompare(u32 comp0, u8 ref0, u32 op, u32 comp1, u8 ref1) {
  GDWriteBPCmd(0xF3000000u | ref0 | static_cast<u32>(ref1) << 8 | comp0 << 16 | comp1 << 19 | op << 22);
}

void GDSetZTexture(u32 op, u32 format, u32 bias) {
  u32 z = format == 0x11 ? 0 : format == 0x13 ? 1 : 2;
  GDWriteBPCmd(0xF4000000u | (bias & 0xFFFFFF));
  GDWriteBPCmd(0xF5000000u | z | op << 2);
}

}  // extern "C"
