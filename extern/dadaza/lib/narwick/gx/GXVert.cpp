// The vertex writers: each value goes to the current stream big-endian, in argument order, nothing between.
#include <bit>
#include <cmath>
#include <cstdint>

#include "gx/fifo.hpp"
#include "narwick/gx.h"

namespace dadaza::gx::vert_api {
namespace {

inline void put_f32(float v) { fifo::write<uint32_t>(std::bit_cast<uint32_t>(v)); }

// One colour component of GXColor4f32: times 255, truncated toward zero, low eight bits, no clamping.
// Values too large for an integer (and NaN) give 0.
inline uint8_t color_byte(float v) {
  double scaled = std::trunc(static_cast<double>(v) * 255.0);
  if (!(std::fabs(scaled) < 9.0e18)) {
    return 0;
  }
  return static_cast<uint8_t>(static_cast<int64_t>(scaled) & 0xFF);
}

}  // namespace
}  // namespace dadaza::gx::vert_api

namespace fifo = dadaza::gx::fifo;
using dadaza::gx::vert_api::color_byte;
using dadaza::gx::vert_api::put_f32;

extern "C" void GXPosition3f32(f32 x, f32 y, f32 z) {
  put_f32(x);
  put_f32(y);
  put_f32(z);
}

extern "C" void GXPosition3u16(u16 x, u16 y, u16 z) {
  fifo::write<uint16_t>(static_cast<uint16_t>(x));
  fifo::write<uint16_t>(static_cast<uint16_t>(y));
  fifo::write<uint16_t>(static_cast<uint16_t>(z));
}

extern "C" void GXPosition3s16(s16 x, s16 y, s16 z) {
  fifo::write<uint16_t>(static_cast<uint16_t>(x));
  fifo::write<uint16_t>(static_cast<uint16_t>(y));
  fifo::write<uint16_t>(static_cast<uint16_t>(z));
}

extern "C" void GXPosition3u8(u8 x, u8 y, u8 z) {
  fifo::write<uint8_t>(static_cast<uint8_t>(x));
  fifo::write<uint8_t>(static_cast<uint8_t>(y));
  fifo::write<uint8_t>(static_cast<uint8_t>(z));
}

extern "C" void GXPosition3s8(s8 x, s8 y, s8 z) {
  fifo::write<uint8_t>(static_cast<uint8_t>(x));
  fifo::write<uint8_t>(static_cast<uint8_t>(y));
  fifo::write<uint8_t>(static_cast<uint8_t>(z));
}

extern "C" void GXPosition2f32(f32 x, f32 y) {
  put_f32(x);
  put_f32(y);
}

extern "C" void GXPosition2u16(u16 x, u16 y) {
  fifo::write<uint16_t>(static_cast<uint16_t>(x));
  fifo::write<uint16_t>(static_cast<uint16_t>(y));
}

extern "C" void GXPosition2s16(s16 x, s16 y) {
  fifo::write<uint16_t>(static_cast<uint16_t>(x));
  fifo::write<uint16_t>(static_cast<uint16_t>(y));
}

extern "C" void GXPosition2u8(u8 x, u8 y) {
  fifo::write<uint8_t>(static_cast<uint8_t>(x));
  fifo::write<uint8_t>(static_cast<uint8_t>(y));
}

extern "C" void GXPosition2s8(s8 x, s8 y) {
  fifo::write<uint8_t>(static_cast<uint8_t>(x));
  fifo::write<uint8_t>(static_cast<uint8_t>(y));
}

extern "C" void GXPosition1x16(u16 index) {
  fifo::write<uint16_t>(static_cast<uint16_t>(index));
}

extern "C" void GXPosition1x8(u8 index) {
  fifo::write<uint8_t>(static_cast<uint8_t>(index));
}

extern "C" void GXNormal3f32(f32 x, f32 y, f32 z) {
  put_f32(x);
  put_f32(y);
  put_f32(z);
}

extern "C" void GXNormal3s16(s16 x, s16 y, s16 z) {
  fifo::write<uint16_t>(static_cast<uint16_t>(x));
  fifo::write<uint16_t>(static_cast<uint16_t>(y));
  fifo::write<uint16_t>(static_cast<uint16_t>(z));
}

extern "C" void GXNormal3s8(s8 x, s8 y, s8 z) {
  fifo::write<uint8_t>(static_cast<uint8_t>(x));
  fifo::write<uint8_t>(static_cast<uint8_t>(y));
  fifo::write<uint8_t>(static_cast<uint8_t>(z));
}

extern "C" void GXNormal1x16(u16 index) {
  fifo::write<uint16_t>(static_cast<uint16_t>(index));
}

extern "C" void GXNormal1x8(u8 index) {
  fifo::write<uint8_t>(static_cast<uint8_t>(index));
}

extern "C" void GXColor4u8(u8 r, u8 g, u8 b, u8 a) {
  fifo::write<uint8_t>(static_cast<uint8_t>(r));
  fifo::write<uint8_t>(static_cast<uint8_t>(g));
  fifo::write<uint8_t>(static_cast<uint8_t>(b));
  fifo::write<uint8_t>(static_cast<uint8_t>(a));
}

extern "C" void GXColor4f32(f32 r, f32 g, f32 b, f32 a) {
  fifo::write<uint8_t>(color_byte(r));
  fifo::write<uint8_t>(color_byte(g));
  fifo::write<uint8_t>(color_byte(b));
  fifo::write<uint8_t>(color_byte(a));
}

extern "C" void GXColor3u8(u8 r, u8 g, u8 b) {
  fifo::write<uint8_t>(static_cast<uint8_t>(r));
  fifo::write<uint8_t>(static_cast<uint8_t>(g));
  fifo::write<uint8_t>(static_cast<uint8_t>(b));
}

extern "C" void GXColor1u32(u32 color) {
  fifo::write<uint32_t>(static_cast<uint32_t>(color));
}

extern "C" void GXColor1u16(u16 color) {
  fifo::write<uint16_t>(static_cast<uint16_t>(color));
}

extern "C" void GXColor1x16(u16 index) {
  fifo::write<uint16_t>(static_cast<uint16_t>(index));
}

extern "C" void GXColor1x8(u8 index) {
  fifo::write<uint8_t>(static_cast<uint8_t>(index));
}

extern "C" void GXTexCoord2f32(f32 s, f32 t) {
  put_f32(s);
  put_f32(t);
}

extern "C" void GXTexCoord2u16(u16 s, u16 t) {
  fifo::write<uint16_t>(static_cast<uint16_t>(s));
  fifo::write<uint16_t>(static_cast<uint16_t>(t));
}

extern "C" void GXTexCoord2s16(s16 s, s16 t) {
  fifo::write<uint16_t>(static_cast<uint16_t>(s));
  fifo::write<uint16_t>(static_cast<uint16_t>(t));
}

extern "C" void GXTexCoord2u8(u8 s, u8 t) {
  fifo::write<uint8_t>(static_cast<uint8_t>(s));
  fifo::write<uint8_t>(static_cast<uint8_t>(t));
}

extern "C" void GXTexCoord2s8(s8 s, s8 t) {
  fifo::write<uint8_t>(static_cast<uint8_t>(s));
  fifo::write<uint8_t>(static_cast<uint8_t>(t));
}

extern "C" void GXTexCoord1f32(f32 s) {
  put_f32(s);
}

extern "C" void GXTexCoord1u16(u16 s) {
  fifo::write<uint16_t>(static_cast<uint16_t>(s));
}

extern "C" void GXTexCoord1s16(s16 s) {
  fifo::write<uint16_t>(static_cast<uint16_t>(s));
}

extern "C" void GXTexCoord1u8(u8 s) {
  fifo::write<uint8_t>(static_cast<uint8_t>(s));
}

extern "C" void GXTexCoord1s8(s8 s) {
  fifo::write<uint8_t>(static_cast<uint8_t>(s));
}

extern "C" void GXTexCoord1x16(u16 index) {
  fifo::write<uint16_t>(static_cast<uint16_t>(index));
}

extern "C" void GXTexCoord1x8(u8 index) {
  fifo::write<uint8_t>(static_cast<uint8_t>(index));
}

extern "C" void GXParam1f32(f32 value) {
  put_f32(value);
}

extern "C" void GXParam3f32(f32 x, f32 y, f32 z) {
  put_f32(x);
  put_f32(y);
  put_f32(z);
}

extern "C" void GXParam4f32(f32 x, f32 y, f32 z, f32 w) {
  put_f32(x);
  put_f32(y);
  put_f32(z);
  put_f32(w);
}

extern "C" void GXParam1u16(u16 value) {
  fifo::write<uint16_t>(static_cast<uint16_t>(value));
}

extern "C" void GXParam1s16(s16 value) {
  fifo::write<uint16_t>(static_cast<uint16_t>(value));
}

extern "C" void GXParam1u8(u8 value) {
  fifo::write<uint8_t>(static_cast<uint8_t>(value));
}

extern "C" void GXParam1s8(s8 value) {
  fifo::write<uint8_t>(static_cast<uint8_t>(value));
}

extern "C" void GXParam1u32(u32 value) {
  fifo::write<uint32_t>(static_cast<uint32_t>(value));
}

extern "C" void GXParam1s32(s32 value) {
  fifo::write<uint32_t>(static_cast<uint32_t>(value));
}

extern "C" void GXCmd1u8(u8 value) {
  fifo::write<uint8_t>(static_cast<uint8_t>(value));
}

extern "C" void GXCmd1u16(u16 value) {
  fifo::write<uint16_t>(static_cast<uint16_t>(value));
}

extern "C" void GXCmd1u32(u32 value) {
  fifo::write<uint32_t>(static_cast<uint32_t>(value));
}

extern "C" void GXCmd1u64(u64 value) {
  fifo::write<uint64_t>(static_cast<uint64_t>(value));
}
