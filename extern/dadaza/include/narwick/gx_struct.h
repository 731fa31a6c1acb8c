#pragma once
// GX records shared with the VI calls.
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

#ifdef __cplusplus
}
static_assert(sizeof(GXRenderModeObj) == 60, "the render mode is 60 bytes");
#endif
