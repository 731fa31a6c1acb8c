#pragma once
// Fast GX state writers: each writes its registers straight into the command stream, past the GX
// state tracking, for draw packets that change a little state between display lists.
#include "narwick/gx.h"
#include "narwick/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Cull modes 0 none, 1 front, 2 back, 3 all.
void GFSetGenMode2(u8 nTexGens, u8 nChans, u8 nTevs, u8 nInds, u32 cullMode);
void GFSetChanAmbColor(GXChannelID channel, GXColor color);
// Fog type as GX numbers it; the colour's alpha is not used.
void GFSetFog(u32 type, f32 startZ, f32 endZ, f32 nearZ, f32 farZ, GXColor color);
// Blend modes 0 none, 1 blend, 2 logic, 3 subtract.
void GFSetBlendModeEtc(u32 mode, u32 srcFactor, u32 dstFactor, u32 logicOp, u8 colorUpdate, u8 alphaUpdate,
                       u8 dither);
void GFSetZMode(u8 enable, u32 func, u8 update);
void GFSetTevColorS10(u32 reg, GXColorS10 color);

#ifdef __cplusplus
}
#endif
