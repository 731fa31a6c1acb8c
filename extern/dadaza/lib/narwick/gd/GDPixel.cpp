// GD fog, blending, depth, destination alpha and draw sync.
#include <cmath>
#include <cstring>

#include "narwick/gd.h"

namespace gd_pixel {

u32 f32_bits(f32 value) {
  u32 bits;
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}

u32 blend_fields(u32 type, u32 srcFactor, u32 dstFactor, u32 logicOp) {
  u32 blend = (type == 1 || type == 3) ? 1 : 0;
  u32 logic = type == 2 ? 1 : 0;
  u32 subtract = type == 3 ? 1 : 0;
  return blend | logic << 1 | dstFactor << 5 | srcFactor << 8 | subtract << 11 | logicOp << 12;
}

}  // namespace gd_pixel

extern "C" {

void GDSetFog(u32 type, f32 startZ, f32 endZ, f32 nearZ, f32 farZ, GXColor color) {
  f32 a = 0.0f;
  f32 b = 0.0f;
  f32 c = 0.0f;
  u32 shift = 0;
  bool degenerate = farZ == nearZ || endZ == startZ;
  if ((type & 8) != 0) {
    if (!degenerate) {
      a = (farZ - nearZ) / (endZ - startZ);
      c = (startZ - nearZ) / (endZ - startZ);
    }
  } else if (degenerate) {
    b = 0.5f;
    shift = 1;
  } else {
    a = nearZ * farZ / ((endZ - startZ) * (farZ - nearZ));
    c = startZ / (endZ - startZ);
    b = farZ / (farZ - nearZ);
    int s = 1;
    while (b > 1.0f) {
      b *= 0.5f;
      ++s;
    }
    while (b > 0.0f && b < 0.5f) {
      b *= 2.0f;
      --s;
    }
    // A near plane behind the eye drives the shift below zero; scale A the other way then.
    a = std::ldexp(a, -s);
    shift = static_cast<u32>(s);
  }
  u32 bMag = static_cast<u32>(b * 8388638.0f);
  GDWriteBPCmd(0xEE000000u | gd_pixel::f32_bits(a) >> 12);
  GDWriteBPCmd(0xEF000000u | (bMag & 0xFFFFFF));
  GDWriteBPCmd(0xF0000000u | (shift & 0xFFFFFF));
  GDWriteBPCmd(0xF1000000u | gd_pixel::f32_bits(c) >> 12 | (type >> 3 & 1) << 20 | (type & 7) << 21);
  GDWriteBPCmd(0xF2000000u | static_cast<u32>(color.r) << 16 | static_cast<u32>(color.g) << 8 | color.b);
}

void GDSetBlendMode(u32 type, u32 srcFactor, u32 dstFactor, u32 logicOp) {
  GDWriteBPCmd(0xFE000000u | 0x00FFE3);
  GDWriteBPCmd(0x41000000u | gd_pixel::blend_fields(type, srcFactor, dstFactor, logicOp));
}

void GDSetBlendModeEtc(u32 type, u32 srcFactor, u32 dstFactor, u32 logicOp, u8 colorUpdate, u8 alphaUpdate,
                       u8 dither) {
  GDWriteBPCmd(0x41000000u | gd_pixel::blend_fields(type, srcFactor, dstFactor, logicOp) |
               static_cast<u32>(dither) << 2 | static_cast<u32>(colorUpdate) << 3 |
               static_cast<u32>(alphaUpdate) << 4);
}

void GDSetZMode(u8 enable, u32 func, u8 update) {
  GDWriteBPCmd(0x40000000u | enable | func << 1 | static_cast<u32>(update) << 4);
}

void GDSetDstAlpha(u8 enable, u8 alpha) { GDWriteBPCmd(0x42000000u | alpha | static_cast<u32>(enable) << 8); }

void GDSetDrawSync(u16 token) {
  GDWriteBPCmd(0x48000000u | token);
  GDWriteBPCmd(0x47000000u | token);
}

}  // extern "C"
