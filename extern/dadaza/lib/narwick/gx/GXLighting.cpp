#include <cmath>
#include <cstdint>
#include <cstring>

#include "gx/fifo.hpp"
#include "narwick/gx.h"
#include "narwick/gx/gx_internal.hpp"

namespace dadaza::gx::lighting_api {
namespace {

// The words of a light object this system uses.
struct LightFields {
  GXColor color;
  float angleAttn[3];
  float distAttn[3];
  float position[3];
  float direction[3];
};
static_assert(sizeof(LightFields) == 13 * 4);

LightFields read_light(const GXLightObj* light) {
  LightFields fields;
  std::memcpy(&fields, light, sizeof(fields));
  return fields;
}

void write_light(GXLightObj* light, const LightFields& fields) { std::memcpy(light, &fields, sizeof(fields)); }

uint32_t pack_color(GXColor c) {
  return (static_cast<uint32_t>(c.r) << 24) | (static_cast<uint32_t>(c.g) << 16) | (static_cast<uint32_t>(c.b) << 8) |
         c.a;
}

// One colour register (ambient base 0x100A, material 0x100C) of channel `chan`, stored and written whole.
void set_chan_color(uint32_t* shadow, uint32_t base, uint32_t chan, GXColor color) {
  uint32_t index = (chan == GX_COLOR0 || chan == GX_ALPHA0) ? 0 : 1;
  shadow[index] = pack_color(color);
  api::write_xf(base + index, shadow[index]);
}

uint32_t chan_ctrl_word(uint8_t enable, uint32_t ambSrc, uint32_t matSrc, uint32_t lightMask, uint32_t diffFn,
                        uint32_t attnFn) {
  uint32_t word = 0;
  word = api::set_field(word, 0, 1, matSrc);
  word = api::set_field(word, 1, 1, enable);
  word = api::set_field(word, 2, 4, lightMask & 0xF);
  word = api::set_field(word, 6, 1, ambSrc);
  word = api::set_field(word, 7, 2, attnFn == 0 ? 0 : diffFn);
  word = api::set_field(word, 9, 1, attnFn != 2 ? 1 : 0);
  word = api::set_field(word, 10, 1, attnFn != 0 ? 1 : 0);
  word = api::set_field(word, 11, 4, (lightMask >> 4) & 0xF);
  return word;
}

}  // namespace
}  // namespace dadaza::gx::lighting_api

namespace lighting_api = dadaza::gx::lighting_api;
using lighting_api::LightFields;

extern "C" void GXInitLightAttn(GXLightObj* light, f32 a0, f32 a1, f32 a2, f32 k0, f32 k1, f32 k2) {
  LightFields f = lighting_api::read_light(light);
  f.angleAttn[0] = a0;
  f.angleAttn[1] = a1;
  f.angleAttn[2] = a2;
  f.distAttn[0] = k0;
  f.distAttn[1] = k1;
  f.distAttn[2] = k2;
  lighting_api::write_light(light, f);
}

extern "C" void GXInitLightAttnA(GXLightObj* light, f32 a0, f32 a1, f32 a2) {
  LightFields f = lighting_api::read_light(light);
  f.angleAttn[0] = a0;
  f.angleAttn[1] = a1;
  f.angleAttn[2] = a2;
  lighting_api::write_light(light, f);
}

extern "C" void GXInitLightAttnK(GXLightObj* light, f32 k0, f32 k1, f32 k2) {
  LightFields f = lighting_api::read_light(light);
  f.distAttn[0] = k0;
  f.distAttn[1] = k1;
  f.distAttn[2] = k2;
  lighting_api::write_light(light, f);
}

extern "C" void GXInitLightSpot(GXLightObj* light, f32 cutoff, u32 spotFn) {
  if (cutoff <= 0.0f || cutoff > 90.0f) {
    spotFn = 0;
  }
  float cr = std::cos(cutoff * 3.1415927f / 180.0f);
  float d = (1.0f - cr) * (1.0f - cr);
  float a0 = 1.0f;
  float a1 = 0.0f;
  float a2 = 0.0f;
  switch (spotFn) {
    case 1:
      a0 = -1000.0f * cr;
      a1 = 1000.0f;
      a2 = 0.0f;
      break;
    case 2:
      a0 = -cr / (1.0f - cr);
      a1 = 1.0f / (1.0f - cr);
      a2 = 0.0f;
      break;
    case 3:
      a0 = 0.0f;
      a1 = -cr / (1.0f - cr);
      a2 = 1.0f / (1.0f - cr);
      break;
    case 4:
      a0 = cr * (cr - 2.0f) / d;
      a1 = 2.0f / d;
      a2 = -1.0f / d;
      break;
    case 5:
      a0 = -4.0f * cr / d;
      a1 = 4.0f * (1.0f + cr) / d;
      a2 = -4.0f / d;
      break;
    case 6:
      a0 = 1.0f - 2.0f * cr * cr / d;
      a1 = 4.0f * cr / d;
      a2 = -2.0f / d;
      break;
    default: break;
  }
  GXInitLightAttnA(light, a0, a1, a2);
}

extern "C" void GXInitLightDistAttn(GXLightObj* light, f32 refDistance, f32 refBrightness, u32 distFn) {
  float dist = refDistance;
  float br = refBrightness;
  if (br < 0.0f || dist < 0.0f || br >= 1.0f) {
    distFn = 0;
  }
  float k1 = 0.0f;
  float k2 = 0.0f;
  switch (distFn) {
    case 1: k1 = (1.0f - br) / (br * dist); break;
    case 2:
      k1 = 0.5f * (1.0f - br) / (br * dist);
      k2 = 0.5f * (1.0f - br) / (br * dist * dist);
      break;
    case 3: k2 = (1.0f - br) / (br * dist * dist); break;
    default: break;
  }
  GXInitLightAttnK(light, 1.0f, k1, k2);
}

extern "C" void GXInitLightPos(GXLightObj* light, f32 x, f32 y, f32 z) {
  LightFields f = lighting_api::read_light(light);
  f.position[0] = x;
  f.position[1] = y;
  f.position[2] = z;
  lighting_api::write_light(light, f);
}

extern "C" void GXInitLightDir(GXLightObj* light, f32 nx, f32 ny, f32 nz) {
  LightFields f = lighting_api::read_light(light);
  f.direction[0] = -nx;
  f.direction[1] = -ny;
  f.direction[2] = -nz;
  lighting_api::write_light(light, f);
}

extern "C" void GXInitSpecularDir(GXLightObj* light, f32 nx, f32 ny, f32 nz) {
  LightFields f = lighting_api::read_light(light);
  f.position[0] = -1048576.0f * nx;
  f.position[1] = -1048576.0f * ny;
  f.position[2] = -1048576.0f * nz;
  float m = nx * nx + ny * ny + (1.0f - nz) * (1.0f - nz);
  float s = m != 0.0f ? 1.0f / std::sqrt(m) : 0.0f;
  f.direction[0] = -nx * s;
  f.direction[1] = -ny * s;
  f.direction[2] = (1.0f - nz) * s;
  lighting_api::write_light(light, f);
}

extern "C" void GXInitSpecularDirHA(GXLightObj* light, f32 nx, f32 ny, f32 nz, f32 hx, f32 hy, f32 hz) {
  LightFields f = lighting_api::read_light(light);
  f.position[0] = -1048576.0f * nx;
  f.position[1] = -1048576.0f * ny;
  f.position[2] = -1048576.0f * nz;
  f.direction[0] = hx;
  f.direction[1] = hy;
  f.direction[2] = hz;
  lighting_api::write_light(light, f);
}

extern "C" void GXInitLightColor(GXLightObj* light, GXColor color) {
  LightFields f = lighting_api::read_light(light);
  f.color = color;
  lighting_api::write_light(light, f);
}

extern "C" void GXLoadLightObjImm(const GXLightObj* light, u32 lightId) {
  uint32_t slot = lightId == 0 ? 0 : static_cast<uint32_t>(std::log2(static_cast<double>(lightId)));
  LightFields f = lighting_api::read_light(light);
  namespace api = dadaza::gx::api;
  namespace fifo = dadaza::gx::fifo;
  api::write_xf_header(0x600 + 16 * slot, 16);
  for (int i = 0; i < 3; ++i) {
    fifo::write<uint32_t>(0);
  }
  fifo::write<uint32_t>(lighting_api::pack_color(f.color));
  for (float v : f.angleAttn) {
    api::write_f32(v);
  }
  for (float v : f.distAttn) {
    api::write_f32(v);
  }
  for (float v : f.position) {
    api::write_f32(v);
  }
  for (float v : f.direction) {
    api::write_f32(v);
  }
}

extern "C" void GXSetChanAmbColor(GXChannelID chan, GXColor color) {
  if (chan == GX_COLOR0A0 || chan == GX_COLOR1A1) {
    GXChannelID colorChan = chan == GX_COLOR0A0 ? GX_COLOR0 : GX_COLOR1;
    GXChannelID alphaChan = chan == GX_COLOR0A0 ? GX_ALPHA0 : GX_ALPHA1;
    GXSetChanAmbColor(colorChan, color);
    GXSetChanAmbColor(alphaChan, color);
    return;
  }
  lighting_api::set_chan_color(__gx->chanAmbColor, 0x100A, chan, color);
  __gx->lastCmdWasBp = 0;
}

extern "C" void GXSetChanMatColor(GXChannelID chan, GXColor color) {
  if (chan == GX_COLOR0A0 || chan == GX_COLOR1A1) {
    GXChannelID colorChan = chan == GX_COLOR0A0 ? GX_COLOR0 : GX_COLOR1;
    GXChannelID alphaChan = chan == GX_COLOR0A0 ? GX_ALPHA0 : GX_ALPHA1;
    GXSetChanMatColor(colorChan, color);
    GXSetChanMatColor(alphaChan, color);
    return;
  }
  lighting_api::set_chan_color(__gx->chanMatColor, 0x100C, chan, color);
  __gx->lastCmdWasBp = 0;
}

extern "C" void GXSetNumChans(u8 n) {
  __gx->genMode = dadaza::gx::api::set_field(__gx->genMode, 4, 3, n);
  dadaza::gx::api::write_xf(0x1009, n);
  __gx->dirtyFlags |= kGXDirtyGenMode;
}

extern "C" void GXSetChanCtrl(GXChannelID chan, u8 enable, u32 ambSrc, u32 matSrc, u32 lightMask, u32 diffFn,
                              u32 attnFn) {
  uint32_t word = lighting_api::chan_ctrl_word(enable, ambSrc, matSrc, lightMask, diffFn, attnFn);
  if (chan == GX_COLOR0A0 || chan == GX_COLOR1A1) {
    uint32_t color = chan == GX_COLOR0A0 ? GX_COLOR0 : GX_COLOR1;
    dadaza::gx::api::write_xf(0x100E + color, word);
    dadaza::gx::api::write_xf(0x100E + color + 2, word);
  } else {
    dadaza::gx::api::write_xf(0x100E + static_cast<uint32_t>(chan), word);
  }
  __gx->lastCmdWasBp = 0;
}
