#pragma once
// VI: the video interface. On the host only the render mode's frame-buffer size matters; the rest does nothing
// or forwards to the window. The retrace calls live elsewhere.
#include "narwick/gx_struct.h"
#include "narwick/types.h"

#ifdef __cplusplus
extern "C" {
#endif

void VIInit(void);
void VIConfigure(const GXRenderModeObj* mode);
void VIConfigurePan(u16 xOrg, u16 yOrg, u16 width, u16 height);
void VIFlush(void);
u32 VIGetTvFormat(void);

// Host additions.
void VISetWindowTitle(const char* title);
void VISetWindowFullscreen(BOOL fullscreen);
BOOL VIGetWindowFullscreen(void);
void VISetWindowSize(u32 width, u32 height);
void VISetWindowPosition(s32 x, s32 y);
void VICenterWindow(void);
void VISetFrameBufferScale(float scale);

#ifdef __cplusplus
}
#endif
