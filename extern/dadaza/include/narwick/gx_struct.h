#pragma once
// GX records shared by the GX calls, the VI calls and the GX decoder.
#include "narwick/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The console's render mode: 60 bytes.
typedef struct _GXRenderModeObj {
  u32 viTVmode;
  u16 frameBufferWidth;
  u16 frameBufferHeight;  // the embedded frame buffer's height
  u16 xfbHeight;
  u16 viXOrigin;
  u16 viYOrigin;
  u16 viWidth;
  u16 viHeight;
  u32 xFBmode;
  u8 field_rendering;
  u8 aa;
  u8 sample_pattern[12][2];
  u8 vfilter[7];
} GXRenderModeObj;

// A texture object. The decoder keeps one copy per texture map with the same fields.
typedef struct GXTexObj_ {
  u32 mode0;       // wrap S 0-1, wrap T 2-3, mag filter 4, min filter 5-7, edge LOD 8, LOD bias 9-16, aniso 19-20
  u32 mode1;       // min LOD x16 in 0-7, max LOD x16 in 8-15
  u32 image0;      // width-1 in 0-9, height-1 in 10-19, format in 20-23; 0xFFFFFFFF: no image register
  u32 image3;      // the address bits stay 0; the host address travels in `data`
  void* userData;
  const void* data;  // texel data, level 0 first
  u32 width;       // 0: from image0
  u32 height;      // 0: from image0
  u32 format;      // GXTexFmt; 0xFFFFFFFF: from image0
  u32 tlut;        // palette slot of a colour-indexed texture
  u32 objId;       // unique per initialisation; 0 = none
  u32 objGen;      // 1 after initialisation, +1 per new data address
  u8 flags;        // bit 0 mipmaps, bit 1 no palette; the decoder's copy uses bit 7 for "evicted"
} GXTexObj_;

// A palette object. The decoder keeps one copy per palette slot with the same fields.
typedef struct GXTlutObj_ {
  u32 tlutReg;  // GXTlutFmt in bits 10-11
  u32 loadReg;  // 0x64 in bits 24-31
  u16 count;
  const void* data;
  u32 format;  // GXTlutFmt
  u32 objId;
  u32 objGen;
  u8 flags;  // the decoder's copy uses bit 7 for "evicted"
} GXTlutObj_;

#ifdef __cplusplus
}
static_assert(sizeof(GXRenderModeObj) == 60, "the render mode is 60 bytes");
#endif
