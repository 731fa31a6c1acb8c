#pragma once
// Texture image headers: the texture format of every model, layout and particle file.
#include "narwick/types.h"

// The 32-byte texture image header as stored in the model file (big-endian); offsets count from the
// header's own first byte.
struct ResTIMG {
  u8 format;
  u8 alphaEnabled;
  u8 widthBE[2];
  u8 heightBE[2];
  u8 wrapS;
  u8 wrapT;
  u8 indexTexture;  // 1: palette texture
  u8 colorFormat;   // palette format
  u8 numColorsBE[2];
  u8 paletteOffsetBE[4];
  u8 mipmapEnabled;
  u8 doEdgeLOD;
  u8 biasClamp;
  u8 maxAnisotropy;
  u8 minFilter;
  u8 magFilter;
  s8 minLOD;  // eighths
  s8 maxLOD;  // eighths
  u8 mipmapCount;
  u8 pad;
  u8 LODBiasBE[2];  // signed hundredths
  u8 imageOffsetBE[4];

  u16 width() const { return static_cast<u16>(widthBE[0] << 8 | widthBE[1]); }
  u16 height() const { return static_cast<u16>(heightBE[0] << 8 | heightBE[1]); }
  u16 numColors() const { return static_cast<u16>(numColorsBE[0] << 8 | numColorsBE[1]); }
  s16 LODBias() const { return static_cast<s16>(LODBiasBE[0] << 8 | LODBiasBE[1]); }
  u32 paletteOffset() const { return read_u32(paletteOffsetBE); }
  u32 imageOffset() const { return read_u32(imageOffsetBE); }

 private:
  static u32 read_u32(const u8* p) {
    return static_cast<u32>(p[0]) << 24 | static_cast<u32>(p[1]) << 16 | static_cast<u32>(p[2]) << 8 | p[3];
  }
};
static_assert(sizeof(ResTIMG) == 32);

// A palette resource: format, transparency and entry count, then the entries from offset 32 (big-endian).
struct ResTLUT {
  u8 format;
  u8 transparency;
  u8 numColorsBE[2];
  u8 pad[28];

  u16 numColors() const { return static_cast<u16>(numColorsBE[0] << 8 | numColorsBE[1]); }
};
static_assert(sizeof(ResTLUT) == 32);
