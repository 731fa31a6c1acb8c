#include <bit>
#include <cmath>
#include <cstdint>

#include "dadaza/logging.hpp"
#include "narwick/gx.h"
#include "narwick/gx/gx_internal.hpp"

namespace dadaza::gx::pixel_api {
namespace {

const Module Log("dadaza::gx");

using api::set_field;

void send_bp(uint32_t word) {
  api::write_bp(word);
  __gx->lastCmdWasBp = 1;
}

void send_bp(uint32_t id, uint32_t payload) { send_bp((id << 24) | (payload & 0xFFFFFF)); }

// The fog curve in the register format: A and C as truncated floats, B as mantissa and shift.
struct FogCoefficients {
  float a = 0.0f;
  uint32_t bMagnitude = 0;
  uint32_t bShift = 0;
  float c = 0.0f;
};

FogCoefficients fog_coefficients(uint32_t type, float s, float e, float n, float f) {
  FogCoefficients out;
  const bool degenerate = f == n || e == s;
  if ((type & 8) != 0) {
    if (!degenerate) {
      out.a = (f - n) * (1.0f / (e - s));
      out.c = (s - n) * (1.0f / (e - s));
    }
    return out;
  }
  float b = 0.5f;
  int k = 0;
  if (!degenerate) {
    b = f / (f - n);
    while (b > 1.0f) {
      b *= 0.5f;
      ++k;
    }
    while (b > 0.0f && b < 0.5f) {
      b += b;
      --k;
    }
    out.a = (n * f) / ((e - s) * (f - n));
    out.c = s / (e - s);
  }
  out.bShift = static_cast<uint32_t>(k + 1);
  out.a /= static_cast<float>(std::ldexp(1.0, k + 1));
  out.bMagnitude = static_cast<uint32_t>(static_cast<double>(b) * 8388638.0) & 0xFFFFFF;
  return out;
}

uint32_t float_bits_20(float v) { return std::bit_cast<uint32_t>(v) >> 12; }

void send_fog_color(GXColor color) {
  send_bp(0xF2, (static_cast<uint32_t>(color.r) << 16) | (static_cast<uint32_t>(color.g) << 8) | color.b);
}

}  // namespace
}  // namespace dadaza::gx::pixel_api

namespace pixel_api = dadaza::gx::pixel_api;

extern "C" void GXSetFog(GXFogType type, f32 startZ, f32 endZ, f32 nearZ, f32 farZ, GXColor color) {
  const uint32_t t = static_cast<uint32_t>(type);
  const pixel_api::FogCoefficients k = pixel_api::fog_coefficients(t, startZ, endZ, nearZ, farZ);
  pixel_api::send_bp(0xEE, pixel_api::float_bits_20(k.a));
  pixel_api::send_bp(0xEF, k.bMagnitude);
  pixel_api::send_bp(0xF0, k.bShift);
  pixel_api::send_bp(0xF1, pixel_api::float_bits_20(k.c) | (((t >> 3) & 1) << 20) | ((t & 7) << 21));
  pixel_api::send_fog_color(color);
}

extern "C" void GXSetFogColor(GXColor color) { pixel_api::send_fog_color(color); }

extern "C" void GXSetFogRangeAdj(u8 enable, u16 center, const GXFogAdjTable* table) {
  if (enable != 0) {
    for (uint32_t k = 0; k < 5; ++k) {
      pixel_api::send_bp(0xE9 + k, (table->r[2 * k] & 0xFFFu) | ((table->r[2 * k + 1] & 0xFFFu) << 12));
    }
  }
  uint32_t payload = (static_cast<uint32_t>(center) + 342) & 0x1FBFF;
  if (enable != 0) payload |= 1u << 10;
  pixel_api::send_bp(0xE8, payload);
}

extern "C" void GXSetBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op) {
  uint32_t word = __gx->blendMode & ~(0x3u | (0x7u << 5) | (0x7u << 8) | (1u << 11) | (0xFu << 12));
  word |= (type == GX_BM_BLEND || type == GX_BM_SUBTRACT) ? 1u : 0u;
  word |= (type == GX_BM_LOGIC) ? 2u : 0u;
  word |= (type == GX_BM_SUBTRACT) ? (1u << 11) : 0u;
  word |= static_cast<uint32_t>(dst) << 5;
  word |= static_cast<uint32_t>(src) << 8;
  word |= static_cast<uint32_t>(op) << 12;
  __gx->blendMode = word;
  pixel_api::send_bp(word);
}

extern "C" void GXSetColorUpdate(u8 enable) {
  __gx->blendMode = pixel_api::set_field(__gx->blendMode, 3, 1, enable != 0);
  pixel_api::send_bp(__gx->blendMode);
}

extern "C" void GXSetAlphaUpdate(u8 enable) {
  __gx->blendMode = pixel_api::set_field(__gx->blendMode, 4, 1, enable != 0);
  pixel_api::send_bp(__gx->blendMode);
}

extern "C" void GXSetDither(u8 enable) {
  __gx->blendMode = pixel_api::set_field(__gx->blendMode, 2, 1, enable != 0);
  pixel_api::send_bp(__gx->blendMode);
}

extern "C" void GXSetZMode(u8 compareEnable, GXCompare func, u8 updateEnable) {
  uint32_t word = __gx->zMode;
  word = pixel_api::set_field(word, 0, 1, compareEnable != 0);
  word = pixel_api::set_field(word, 1, 3, static_cast<uint32_t>(func) & 7);
  word = pixel_api::set_field(word, 4, 1, updateEnable != 0);
  __gx->zMode = word;
  pixel_api::send_bp(word);
}

extern "C" void GXSetZCompLoc(u8 beforeTexture) {
  __gx->peControl = pixel_api::set_field(__gx->peControl, 6, 1, beforeTexture != 0);
  pixel_api::send_bp(__gx->peControl);
}

extern "C" void GXSetPixelFmt(GXPixelFmt pixelFormat, u32 depthFormat) {
  const uint32_t format = static_cast<uint32_t>(pixelFormat);
  uint32_t code = 0;
  if (format <= 3) {
    code = format;
  } else if (format <= 6) {
    code = 4;
  } else if (format == 7) {
    code = 5;
  } else {
    pixel_api::Log.fatal("GXSetPixelFmt: unsupported pixel format {}", format);
  }
  const uint32_t word = (__gx->peControl & ~0x3Fu) | code | ((depthFormat & 7) << 3);
  if (word != __gx->peControl) {
    __gx->peControl = word;
    pixel_api::send_bp(word);
    __gx->genMode = pixel_api::set_field(__gx->genMode, 9, 1, format == GX_PF_RGB565_Z16 ? 1 : 0);
    __gx->dirtyFlags |= kGXDirtyGenMode;
  }
  if (format >= 4 && format <= 6) {
    __gx->dstAlpha = pixel_api::set_field(__gx->dstAlpha, 9, 2, format & 3);
    pixel_api::send_bp(__gx->dstAlpha);
  }
  __gx->lastCmdWasBp = 1;
}

extern "C" void GXSetDstAlpha(u8 enable, u8 alpha) {
  uint32_t word = pixel_api::set_field(__gx->dstAlpha, 0, 8, alpha);
  word = pixel_api::set_field(word, 8, 1, enable != 0);
  __gx->dstAlpha = word;
  pixel_api::send_bp(word);
}

extern "C" void GXSetFieldMask(u8 first, u8 second) {
  pixel_api::send_bp(0x44, (second != 0 ? 1u : 0u) | (first != 0 ? 2u : 0u));
}

extern "C" void GXSetFieldMode(u8 fieldMode, u8 halfAspect) {
  __gx->linePtSize = pixel_api::set_field(__gx->linePtSize, 22, 1, halfAspect != 0);
  pixel_api::send_bp(__gx->linePtSize);
  __GXFlushTextureState();
  pixel_api::send_bp(0x68, fieldMode);
  __GXFlushTextureState();
}
