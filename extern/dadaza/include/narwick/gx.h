#pragma once
// The GX calls of the console SDK: the game's GPU programming interface. Every call appends the command bytes
// the console's graphics FIFO would receive to the CPU FIFO, or to the display list being recorded.
#include "narwick/gx_enum.h"
#include "narwick/gx_struct.h"
#include "narwick/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _GXColor {
  u8 r;
  u8 g;
  u8 b;
  u8 a;
} GXColor;

// A signed 10-bit colour (TEV colour registers).
typedef struct _GXColorS10 {
  s16 r;
  s16 g;
  s16 b;
  s16 a;
} GXColorS10;

// A light described on the CPU and loaded into one of the eight light slots: sixteen words of caller memory.
typedef struct _GXLightObj {
  u32 dummy[16];
} GXLightObj;

// A hardware FIFO object of the console: only remembered, never used.
typedef struct _GXFifoObj {
  u8 pad[128];
} GXFifoObj;

typedef struct _GXVtxDescList {
  GXAttr attr;
  GXAttrType type;
} GXVtxDescList;

typedef struct _GXVtxAttrFmtList {
  GXAttr attr;
  GXCompCnt cnt;
  GXCompType type;
  u8 frac;
} GXVtxAttrFmtList;

typedef void (*GXDrawDoneCallback)(void);

// Primitives and vertex data.
void GXBegin(u8 type, u8 vtxfmt, u16 nverts);
void GXBeginIndexed(u8 vtxfmt, u16 nverts, const u16* indices, u32 nindices);
void GXEnd(void);

void GXPosition3f32(f32 x, f32 y, f32 z);
void GXPosition3u16(u16 x, u16 y, u16 z);
void GXPosition3s16(s16 x, s16 y, s16 z);
void GXPosition3u8(u8 x, u8 y, u8 z);
void GXPosition3s8(s8 x, s8 y, s8 z);
void GXPosition2f32(f32 x, f32 y);
void GXPosition2u16(u16 x, u16 y);
void GXPosition2s16(s16 x, s16 y);
void GXPosition2u8(u8 x, u8 y);
void GXPosition2s8(s8 x, s8 y);
void GXPosition1x16(u16 index);
void GXPosition1x8(u8 index);
void GXNormal3f32(f32 x, f32 y, f32 z);
void GXNormal3s16(s16 x, s16 y, s16 z);
void GXNormal3s8(s8 x, s8 y, s8 z);
void GXNormal1x16(u16 index);
void GXNormal1x8(u8 index);
void GXColor4u8(u8 r, u8 g, u8 b, u8 a);
void GXColor4f32(f32 r, f32 g, f32 b, f32 a);
void GXColor3u8(u8 r, u8 g, u8 b);
void GXColor1u32(u32 color);
void GXColor1u16(u16 color);
void GXColor1x16(u16 index);
void GXColor1x8(u8 index);
void GXTexCoord2f32(f32 s, f32 t);
void GXTexCoord2u16(u16 s, u16 t);
void GXTexCoord2s16(s16 s, s16 t);
void GXTexCoord2u8(u8 s, u8 t);
void GXTexCoord2s8(s8 s, s8 t);
void GXTexCoord1f32(f32 s);
void GXTexCoord1u16(u16 s);
void GXTexCoord1s16(s16 s);
void GXTexCoord1u8(u8 s);
void GXTexCoord1s8(s8 s);
void GXTexCoord1x16(u16 index);
void GXTexCoord1x8(u8 index);
void GXParam1f32(f32 value);
void GXParam3f32(f32 x, f32 y, f32 z);
void GXParam4f32(f32 x, f32 y, f32 z, f32 w);
void GXParam1u16(u16 value);
void GXParam1s16(s16 value);
void GXParam1u8(u8 value);
void GXParam1s8(s8 value);
void GXParam1u32(u32 value);
void GXParam1s32(s32 value);
void GXCmd1u8(u8 value);
void GXCmd1u16(u16 value);
void GXCmd1u32(u32 value);
void GXCmd1u64(u64 value);

// Vertex layout, arrays, texture-coordinate generation, line and point sizes.
void GXSetVtxDesc(GXAttr attr, GXAttrType type);
void GXSetVtxDescv(const GXVtxDescList* list);
void GXClearVtxDesc(void);
void GXSetVtxAttrFmt(u32 vtxfmt, GXAttr attr, GXCompCnt cnt, GXCompType type, u8 frac);
void GXSetVtxAttrFmtv(u32 vtxfmt, const GXVtxAttrFmtList* list);
void GXSetArray(GXAttr attr, const void* data, u32 size, u8 stride, u8 littleEndian);
void GXSetTexCoordGen2(u32 dst, u32 func, u32 src, u32 mtx, u8 normalize, u32 postmtx);
void GXSetNumTexGens(u8 n);
void GXInvalidateVtxCache(void);
void GXSetLineWidth(u8 width, u32 texOffsets);
void GXSetPointSize(u8 size, u32 texOffsets);
void GXEnableTexOffsets(u32 coord, u8 lineEnable, u8 pointEnable);

// Display lists.
void GXBeginDisplayList(void* list, u32 size);
u32 GXEndDisplayList(void);
// Plays a list that holds outside data (file bytes, as loaded or rebuilt from them): the worker checks it.
void GXCallDisplayList(const void* list, u32 nbytes);

// Synchronisation and FIFO objects.
void GXFlush(void);
void GXDrawDone(void);
void GXSetDrawDone(void);
GXDrawDoneCallback GXSetDrawDoneCallback(GXDrawDoneCallback callback);
void GXPixModeSync(void);
void GXTexModeSync(void);
void GXGetGPStatus(u8* overhi, u8* underlow, u8* readIdle, u8* cmdIdle, u8* brkpt);
void GXGetFifoPtrs(const GXFifoObj* fifo, void** readPtr, void** writePtr);
GXFifoObj* GXGetCPUFifo(void);
GXFifoObj* GXGetGPFifo(void);
void GXSetCPUFifo(GXFifoObj* fifo);
void GXSetGPFifo(GXFifoObj* fifo);
void GXInitFifoBase(GXFifoObj* fifo, void* base, u32 size);
void GXInitFifoPtrs(GXFifoObj* fifo, void* readPtr, void* writePtr);
void GXSaveCPUFifo(GXFifoObj* fifo);

// Transform.
void GXSetProjection(const f32 m[4][4], u32 type);
void GXSetProjectionv(const f32 v[7]);
void GXLoadPosMtxImm(const f32 m[3][4], u32 id);
void GXLoadPosMtxIndx(u16 index, u32 id);
void GXLoadNrmMtxImm(const f32 m[3][4], u32 id);
void GXLoadTexMtxImm(const f32 m[][4], u32 id, u32 type);
void GXSetCurrentMtx(u32 id);
void GXSetViewport(f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ);
void GXSetViewportJitter(f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ, u32 field);
void GXProject(f32 x, f32 y, f32 z, const f32 mtx[3][4], const f32 proj[7], const f32 viewport[6], f32* sx, f32* sy,
               f32* sz);

// Lighting.
void GXInitLightAttn(GXLightObj* light, f32 a0, f32 a1, f32 a2, f32 k0, f32 k1, f32 k2);
void GXInitLightAttnA(GXLightObj* light, f32 a0, f32 a1, f32 a2);
void GXInitLightAttnK(GXLightObj* light, f32 k0, f32 k1, f32 k2);
void GXInitLightSpot(GXLightObj* light, f32 cutoff, u32 spotFn);
void GXInitLightDistAttn(GXLightObj* light, f32 refDistance, f32 refBrightness, u32 distFn);
void GXInitLightPos(GXLightObj* light, f32 x, f32 y, f32 z);
void GXInitLightDir(GXLightObj* light, f32 nx, f32 ny, f32 nz);
void GXInitSpecularDir(GXLightObj* light, f32 nx, f32 ny, f32 nz);
void GXInitSpecularDirHA(GXLightObj* light, f32 nx, f32 ny, f32 nz, f32 hx, f32 hy, f32 hz);
void GXInitLightColor(GXLightObj* light, GXColor color);
void GXLoadLightObjImm(const GXLightObj* light, u32 lightId);
void GXSetChanAmbColor(GXChannelID chan, GXColor color);
void GXSetChanMatColor(GXChannelID chan, GXColor color);
void GXSetNumChans(u8 n);
void GXSetChanCtrl(GXChannelID chan, u8 enable, u32 ambSrc, u32 matSrc, u32 lightMask, u32 diffFn, u32 attnFn);

// TEV stages: inputs, operations, orders, registers, konstant selections, swaps and alpha compare.
void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d);
void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d);
void GXSetTevColorOp(GXTevStageID stage, u32 op, u32 bias, u32 scale, u8 clamp, GXTevRegID out);
void GXSetTevAlphaOp(GXTevStageID stage, u32 op, u32 bias, u32 scale, u8 clamp, GXTevRegID out);
void GXSetTevOp(GXTevStageID stage, u32 mode);
void GXSetTevColor(GXTevRegID id, GXColor color);
void GXSetTevColorS10(GXTevRegID id, GXColorS10 color);
void GXSetTevKColor(GXTevKColorID id, GXColor color);
void GXSetTevKColorSel(GXTevStageID stage, u32 sel);
void GXSetTevKAlphaSel(GXTevStageID stage, u32 sel);
void GXSetTevSwapMode(GXTevStageID stage, u32 rasSel, u32 texSel);
void GXSetTevSwapModeTable(u32 table, u32 red, u32 green, u32 blue, u32 alpha);
void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coord, GXTexMapID map, GXChannelID color);
void GXSetNumTevStages(u8 count);
void GXSetAlphaCompare(GXCompare comp0, u8 ref0, GXAlphaOp op, GXCompare comp1, u8 ref1);
void GXSetZTexture(u32 op, u32 fmt, u32 bias);

// Pixel engine: fog, blending, writes, depth, pixel format, destination alpha and fields.
typedef struct _GXFogAdjTable {
  u16 r[10];
} GXFogAdjTable;
void GXSetFog(GXFogType type, f32 startZ, f32 endZ, f32 nearZ, f32 farZ, GXColor color);
void GXSetFogColor(GXColor color);
void GXSetFogRangeAdj(u8 enable, u16 center, const GXFogAdjTable* table);
void GXSetBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op);
void GXSetColorUpdate(u8 enable);
void GXSetAlphaUpdate(u8 enable);
void GXSetDither(u8 enable);
void GXSetZMode(u8 compareEnable, GXCompare func, u8 updateEnable);
void GXSetZCompLoc(u8 beforeTexture);
void GXSetPixelFmt(GXPixelFmt pixelFormat, u32 depthFormat);
void GXSetDstAlpha(u8 enable, u8 alpha);
void GXSetFieldMask(u8 first, u8 second);
void GXSetFieldMode(u8 fieldMode, u8 halfAspect);

#ifdef __cplusplus
}
#endif
