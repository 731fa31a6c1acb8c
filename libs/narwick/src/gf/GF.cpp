// Fast GX state writers.
#include "gf/GF.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace gf_detail {

// Cull mode to the hardware's code (front and back swap).
constexpr u32 kCullModeToHw[4] = {0, 2, 1, 3};

// A pixel/texture unit register write: 0x61, register number in the top byte, 24-bit value.
void write_bp(u32 reg, u32 value) {
  GXCmd1u8(0x61);
  GXCmd1u32((reg << 24) | (value & 0x00FFFFFFu));
}

// A transform unit register write of one value.
void write_xf(u16 address, u32 value) {
  GXCmd1u8(0x10);
  GXCmd1u16(0);
  GXCmd1u16(address);
  GXCmd1u32(value);
}

}  // namespace gf_detail

extern "C" {

void GFSetGenMode2(u8 nTexGens, u8 nChans, u8 nTevs, u8 nInds, u32 cullMode) {
  gf_detail::write_bp(0xFE, 0x07FC3F);
  const u32 mode = static_cast<u32>(nTexGens) | static_cast<u32>(nChans) << 4 |
                   static_cast<u32>(nTevs - 1) << 10 | gf_detail::kCullModeToHw[cullMode & 3] << 14 |
                   static_cast<u32>(nInds) << 16;
  gf_detail::write_bp(0x00, mode);
  gf_detail::write_xf(0x1009, nChans);
  gf_detail::write_xf(0x103F, nTexGens);
}

void GFSetChanAmbColor(GXChannelID channel, GXColor color) {
  const u32 rgba = static_cast<u32>(color.r) << 24 | static_cast<u32>(color.g) << 16 |
                   static_cast<u32>(color.b) << 8 | color.a;
  gf_detail::write_xf(static_cast<u16>(0x100A + (static_cast<u32>(channel) & 1)), rgba);
}

void GFSetFog(u32 type, f32 startZ, f32 endZ, f32 nearZ, f32 farZ, GXColor color) {
  f32 a = 0.0f;
  f32 b = 0.5f;
  int shift = 1;
  f32 c = 0.0f;
  if (startZ != endZ && nearZ != farZ) {
    b = farZ / (farZ - nearZ);
    while (b > 1.0f) {
      b *= 0.5f;
      ++shift;
    }
    while (b > 0.0f && b < 0.5f) {
      --shift;
      b *= 2.0f;
    }
    a = nearZ * farZ / ((endZ - startZ) * (farZ - nearZ));
    c = startZ / (endZ - startZ);
  }
  const f32 a_scaled = std::ldexp(a, -shift);
  gf_detail::write_bp(0xEE, std::bit_cast<u32>(a_scaled) >> 12);
  gf_detail::write_bp(0xEF, static_cast<u32>(b * 8388638.0f));
  gf_detail::write_bp(0xF0, static_cast<u32>(shift));
  gf_detail::write_bp(0xF1, std::bit_cast<u32>(c) >> 12 | (type & 0xFF) << 21);
  gf_detail::write_bp(0xF2, static_cast<u32>(color.r) << 16 | static_cast<u32>(color.g) << 8 | color.b);
}

void GFSetBlendModeEtc(u32 mode, u32 srcFactor, u32 dstFactor, u32 logicOp, u8 colorUpdate, u8 alphaUpdate,
                       u8 dither) {
  const u32 blend = (mode == 1 || mode == 3) ? 1u : 0u;
  const u32 logic = mode == 2 ? 1u : 0u;
  const u32 subtract = mode == 3 ? 1u : 0u;
  const u32 value = blend | logic << 1 | static_cast<u32>(dither) << 2 | static_cast<u32>(colorUpdate) << 3 |
                    static_cast<u32>(alphaUpdate) << 4 | dstFactor << 5 | srcFactor << 8 | subtract << 11 |
                    logicOp << 12;
  gf_detail::write_bp(0x41, value);
}

void GFSetZMode(u8 enable, u32 func, u8 update) {
  gf_detail::write_bp(0x40, static_cast<u32>(enable) | func << 1 | static_cast<u32>(update) << 4);
}

void GFSetTevColorS10(u32 reg, GXColorS10 color) {
  const u32 ra = (static_cast<u32>(color.r) & 0x7FF) | (static_cast<u32>(color.a) & 0x7FF) << 12;
  const u32 bg = (static_cast<u32>(color.b) & 0x7FF) | (static_cast<u32>(color.g) & 0x7FF) << 12;
  gf_detail::write_bp(0xE0 + 2 * reg, ra);
  // The hardware needs the second word three times before the register takes it.
  for (int i = 0; i < 3; ++i) {
    gf_detail::write_bp(0xE1 + 2 * reg, bg);
  }
}

}  // extern "C"
