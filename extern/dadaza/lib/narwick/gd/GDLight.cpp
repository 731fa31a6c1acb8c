// GD light slots and colour channels: the values go straight to the XF light registers.
#include <cmath>

#include "narwick/gd.h"

namespace gd_light {

u16 slot(u32 light, u32 offset) { return static_cast<u16>(0x600 + 16 * __GDLightID2Index(light) + offset); }

u32 color_word(GXColor c) {
  return static_cast<u32>(c.r) << 24 | static_cast<u32>(c.g) << 16 | static_cast<u32>(c.b) << 8 | c.a;
}

void write_floats(u16 address, const f32* v, u8 count) {
  GDWriteXFCmdHdr(address, count);
  for (u8 i = 0; i < count; ++i) {
    GDWrite_f32(v[i]);
  }
}

// Far away along the reversed direction.
const f32 kSpecularFar = -1.0e18f;

}  // namespace gd_light

extern "C" {

u32 __GDLightID2Index(u32 id) {
  u32 index = 31 - static_cast<u32>(id == 0 ? 32 : __builtin_clz(id));
  return static_cast<u16>(index) < 8 ? index : 0;
}

void GDSetLightAttn(u32 light, f32 a0, f32 a1, f32 a2, f32 k0, f32 k1, f32 k2) {
  const f32 v[6] = {a0, a1, a2, k0, k1, k2};
  gd_light::write_floats(gd_light::slot(light, 4), v, 6);
}

void GDSetLightSpot(u32 light, f32 cutoff, u32 spotFn) {
  if (cutoff <= 0.0f || cutoff > 90.0f) {
    spotFn = 0;
  }
  f32 cr = std::cos(cutoff * 3.1415927f / 180.0f);
  f32 d = (1.0f - cr) * (1.0f - cr);
  f32 a[3] = {1.0f, 0.0f, 0.0f};
  switch (spotFn) {
    case 1: a[0] = -1000.0f * cr, a[1] = 1000.0f; break;
    case 2: a[0] = -cr / (1.0f - cr), a[1] = 1.0f / (1.0f - cr); break;
    case 3: a[0] = 0.0f, a[1] = -cr / (1.0f - cr), a[2] = 1.0f / (1.0f - cr); break;
    case 4: a[0] = cr * (cr - 2.0f) / d, a[1] = 2.0f / d, a[2] = -1.0f / d; break;
    case 5: a[0] = -4.0f * cr / d, a[1] = 4.0f * (1.0f + cr) / d, a[2] = -4.0f / d; break;
    case 6: a[0] = 1.0f - 2.0f * cr * cr / d, a[1] = 4.0f * cr / d, a[2] = -2.0f / d; break;
    default: break;
  }
  gd_light::write_floats(gd_light::slot(light, 4), a, 3);
}

void GDSetLightDistAttn(u32 light, f32 refDistance, f32 refBrightness, u32 distFn) {
  f32 dist = refDistance;
  f32 br = refBrightness;
  if (br <= 0.0f || dist < 0.0f || br >= 1.0f) {
    distFn = 0;
  }
  f32 k[3] = {1.0f, 0.0f, 0.0f};
  switch (distFn) {
    case 1: k[1] = (1.0f - br) / (br * dist); break;
    case 2:
      k[1] = 0.5f * (1.0f - br) / (br * dist);
      k[2] = 0.5f * (1.0f - br) / (br * dist * dist);
      break;
    case 3: k[2] = (1.0f - br) / (br * dist * dist); break;
    default: break;
  }
  gd_light::write_floats(gd_light::slot(light, 7), k, 3);
}

void GDSetLightColor(u32 light, GXColor color) { GDWriteXFCmd(gd_light::slot(light, 3), gd_light::color_word(color)); }

void GDSetLightPos(u32 light, f32 x, f32 y, f32 z) {
  const f32 v[3] = {x, y, z};
  gd_light::write_floats(gd_light::slot(light, 10), v, 3);
}

void GDSetLightDir(u32 light, f32 nx, f32 ny, f32 nz) {
  const f32 v[3] = {nx, ny, nz};
  gd_light::write_floats(gd_light::slot(light, 13), v, 3);
}

void GDSetSpecularDir(u32 light, f32 nx, f32 ny, f32 nz) {
  f32 m = nx * nx + ny * ny + (1.0f - nz) * (1.0f - nz);
  f32 s = m != 0.0f ? 1.0f / std::sqrt(m) : 0.0f;
  const f32 v[6] = {gd_light::kSpecularFar * nx, gd_light::kSpecularFar * ny, gd_light::kSpecularFar * nz,
                    -nx * s, -ny * s, (1.0f - nz) * s};
  gd_light::write_floats(gd_light::slot(light, 10), v, 6);
}

void GDSetSpecularDirHA(u32 light, f32 nx, f32 ny, f32 nz, f32 hx, f32 hy, f32 hz) {
  const f32 v[6] = {gd_light::kSpecularFar * nx, gd_light::kSpecularFar * ny, gd_light::kSpecularFar * nz, hx, hy, hz};
  gd_light::write_floats(gd_light::slot(light, 10), v, 6);
}

void GDLoadLightObjIndx(u16 index, u32 light) {
  GDWrite_u8(0x38);
  GDWrite_u16(index);
  GDWrite_u16(static_cast<u16>(0xF000 | gd_light::slot(light, 0)));
}

void GDSetChanAmbColor(GXChannelID chan, GXColor color) {
  GDWriteXFCmd(static_cast<u16>(0x100A + (chan & 1)), gd_light::color_word(color));
}

void GDSetChanMatColor(GXChannelID chan, GXColor color) {
  GDWriteXFCmd(static_cast<u16>(0x100C + (chan & 1)), gd_light::color_word(color));
}

void GDSetChanCtrl(GXChannelID chan, u8 enable, u32 ambSrc, u32 matSrc, u32 lightMask, u32 diffFn, u32 attnFn) {
  u32 word = (matSrc & 1) | (enable & 1u) << 1 | (lightMask & 0xF) << 2 | (ambSrc & 1) << 6 |
             ((attnFn == 0 ? 0 : diffFn) & 3) << 7 | (attnFn != 2 ? 1u : 0u) << 9 | (attnFn != 0 ? 1u : 0u) << 10 |
             ((lightMask >> 4) & 0xF) << 11;
  GDWriteXFCmd(static_cast<u16>(0x100E + (chan & 3)), word);
  if (chan == 4 || chan == 5) {
    GDWriteXFCmd(static_cast<u16>(0x100C + chan), word);
  }
}

}  // extern "C"
