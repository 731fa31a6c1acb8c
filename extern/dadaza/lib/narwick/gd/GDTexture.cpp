// GD texture sampler, image and TMEM registers, coordinate scales and palette loads.
#include <cstdint>

#include "narwick/gd.h"
#include "narwick/os_memory.h"

namespace gd_texture {

const u8 GDTexMode0Ids[8] = {0x80, 0x81, 0x82, 0x83, 0xA0, 0xA1, 0xA2, 0xA3};
const u8 GDTexMode1Ids[8] = {0x84, 0x85, 0x86, 0x87, 0xA4, 0xA5, 0xA6, 0xA7};
const u8 GDTexImage0Ids[8] = {0x88, 0x89, 0x8A, 0x8B, 0xA8, 0xA9, 0xAA, 0xAB};
const u8 GDTexImage1Ids[8] = {0x8C, 0x8D, 0x8E, 0x8F, 0xAC, 0xAD, 0xAE, 0xAF};
const u8 GDTexImage2Ids[8] = {0x90, 0x91, 0x92, 0x93, 0xB0, 0xB1, 0xB2, 0xB3};
const u8 GDTexImage3Ids[8] = {0x94, 0x95, 0x96, 0x97, 0xB4, 0xB5, 0xB6, 0xB7};
const u8 GDTexTlutIds[8] = {0x98, 0x99, 0x9A, 0x9B, 0xB8, 0xB9, 0xBA, 0xBB};

// Minification filter to the mode-0 filter code.
const u8 GD2HWFiltConv[6] = {0, 4, 1, 5, 2, 6};

// A BP write whose value bits from 24 up fall into the id byte.
void write_bp(u8 id, u32 value) { GDWriteBPCmd(static_cast<u32>(id) << 24 | value); }

u32 lod_byte(f32 value, f32 scale) { return static_cast<u32>(static_cast<s32>(value * scale)) & 0xFF; }

void load_tlut_words(u32 value, u32 tmemAddr, u32 size) {
  write_bp(0xFE, 0xFFFF00);
  write_bp(0x0F, 0);
  write_bp(0x64, value);
  write_bp(0x65, (tmemAddr - 0x80000) >> 9 | size << 10);
  write_bp(0xFE, 0xFFFF00);
  write_bp(0x0F, 0);
}

}  // namespace gd_texture

extern "C" {

void GDSetTexLookupMode(u32 map, u32 wrapS, u32 wrapT, u32 minFilter, u32 magFilter, f32 minLod, f32 maxLod,
                        f32 lodBias, u8 biasClamp, u8 edgeLod, u32 maxAniso) {
  gd_texture::write_bp(gd_texture::GDTexMode0Ids[map],
                       wrapS | wrapT << 2 | (magFilter == 1 ? 1u : 0u) << 4 |
                           static_cast<u32>(gd_texture::GD2HWFiltConv[minFilter]) << 5 | (edgeLod == 0 ? 1u : 0u) << 8 |
                           gd_texture::lod_byte(lodBias, 32.0f) << 9 | maxAniso << 19 |
                           static_cast<u32>(biasClamp) << 21);
  gd_texture::write_bp(gd_texture::GDTexMode1Ids[map],
                       gd_texture::lod_byte(minLod, 16.0f) | gd_texture::lod_byte(maxLod, 16.0f) << 8);
}

void GDSetTexImgAttr(u32 map, u16 width, u16 height, u32 format) {
  gd_texture::write_bp(gd_texture::GDTexImage0Ids[map],
                       static_cast<u32>(width - 1) | static_cast<u32>(height - 1) << 10 | format << 20);
}

void GDSetTexImgPtr(u32 map, void* image) {
  gd_texture::write_bp(gd_texture::GDTexImage3Ids[map], OSCachedToPhysical(image) >> 5);
}

void GDSetTexImgPtrRaw(u32 map, u32 value) { gd_texture::write_bp(gd_texture::GDTexImage3Ids[map], value); }

void GDPatchTexImgPtr(void* image) {
  u32 offset = OSCachedToPhysical(image);
  GDOverflowCheck(3);
  u8* p = __GDCurrentDL->writePtr;
  p[0] = static_cast<u8>(offset >> 21);
  p[1] = static_cast<u8>(offset >> 13);
  p[2] = static_cast<u8>(offset >> 5);
  __GDCurrentDL->writePtr = p + 3;
}

void GDSetTexCached(u32 map, u32 tmemEven, u32 sizeEven, u32 tmemOdd, u32 sizeOdd) {
  gd_texture::write_bp(gd_texture::GDTexImage1Ids[map], tmemEven >> 5 | (sizeEven + 3) << 15 | (sizeEven + 3) << 18);
  if (sizeOdd != 3 && tmemOdd < 0x100000) {
    gd_texture::write_bp(gd_texture::GDTexImage2Ids[map], tmemOdd >> 5 | (sizeOdd + 3) << 15 | (sizeOdd + 3) << 18);
  }
}

void GDSetTexPreLoaded(u32 map, u32 tmemEven, u32 tmemOdd) {
  gd_texture::write_bp(gd_texture::GDTexImage1Ids[map], tmemEven >> 5 | 1u << 21);
  if (tmemOdd < 0x100000) {
    gd_texture::write_bp(gd_texture::GDTexImage2Ids[map], (tmemOdd >> 5) & 0xFFFF);
  }
}

void GDSetTexTlut(u32 map, u32 tmemAddr, u32 format) {
  gd_texture::write_bp(gd_texture::GDTexTlutIds[map], (tmemAddr - 0x80000) >> 9 | format << 10);
}

void GDSetTexCoordScale(u32 coord, u16 sScale, u16 tScale) {
  gd_texture::write_bp(0xFE, 0x00FFFF);
  gd_texture::write_bp(static_cast<u8>(0x30 + 2 * coord), static_cast<u32>(sScale - 1));
  gd_texture::write_bp(0xFE, 0x00FFFF);
  gd_texture::write_bp(static_cast<u8>(0x31 + 2 * coord), static_cast<u32>(tScale - 1));
}

void GDSetTexCoordScale2(u32 coord, u16 sScale, u8 sBias, u8 sCylWrap, u16 tScale, u8 tBias, u8 tCylWrap) {
  gd_texture::write_bp(0xFE, 0x03FFFF);
  gd_texture::write_bp(static_cast<u8>(0x30 + 2 * coord),
                       static_cast<u32>(sScale - 1) | static_cast<u32>(sBias) << 16 | static_cast<u32>(sCylWrap) << 17);
  gd_texture::write_bp(static_cast<u8>(0x31 + 2 * coord),
                       static_cast<u32>(tScale - 1) | static_cast<u32>(tBias) << 16 | static_cast<u32>(tCylWrap) << 17);
}

void GDSetTexCoordScaleAndTOEs(u32 coord, u16 sScale, u8 sBias, u8 sCylWrap, u16 tScale, u8 tBias, u8 tCylWrap,
                               u8 lineOffset, u8 pointOffset) {
  gd_texture::write_bp(static_cast<u8>(0x30 + 2 * coord),
                       static_cast<u32>(sScale - 1) | static_cast<u32>(sBias) << 16 | static_cast<u32>(sCylWrap) << 17 |
                           static_cast<u32>(lineOffset) << 18 | static_cast<u32>(pointOffset) << 19);
  gd_texture::write_bp(static_cast<u8>(0x31 + 2 * coord),
                       static_cast<u32>(tScale - 1) | static_cast<u32>(tBias) << 16 | static_cast<u32>(tCylWrap) << 17);
}

void GDLoadTlut(void* palette, u32 tmemAddr, u32 size) {
  gd_texture::load_tlut_words(OSCachedToPhysical(palette) >> 5, tmemAddr, size);
}

void GDLoadTlutRaw(u32 value, u32 tmemAddr, u32 size) { gd_texture::load_tlut_words(value, tmemAddr, size); }

}  // extern "C"
