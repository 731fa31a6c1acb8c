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

// Indirect texturing: stages, coordinate scales, matrices and the per-stage use of the indirect result.
void GXSetNumIndStages(u8 count);
void GXSetIndTexOrder(GXIndTexStageID stage, GXTexCoordID coord, GXTexMapID map);
void GXSetIndTexCoordScale(GXIndTexStageID stage, GXIndTexScale scaleS, GXIndTexScale scaleT);
void GXSetIndTexMtx(GXIndTexMtxID matrix, const f32 m[2][3], s8 scaleExp);
void GXSetTevIndirect(GXTevStageID tevStage, GXIndTexStageID indStage, u32 format, u32 bias, GXIndTexMtxID matrix,
                      u32 wrapS, u32 wrapT, u8 addPrev, u8 utcLod, u32 alphaSel);
void GXSetTevDirect(GXTevStageID tevStage);
void GXSetTevIndWarp(GXTevStageID tevStage, GXIndTexStageID indStage, u8 signedOffsets, u8 replaceMode,
                     GXIndTexMtxID matrix);
void GXSetTevIndRepeat(GXTevStageID tevStage);
void GXSetTevIndBumpXYZ(GXTevStageID tevStage, GXIndTexStageID indStage, GXIndTexMtxID matrix);
void GXSetTevIndBumpST(GXTevStageID tevStage, GXIndTexStageID indStage, GXIndTexMtxID matrix);
void GXSetTevIndTile(GXTevStageID tevStage, GXIndTexStageID indStage, u16 tileSizeS, u16 tileSizeT,
                     u16 tileSpacingS, u16 tileSpacingT, u32 format, GXIndTexMtxID matrix, u32 bias, u32 alphaSel);

// Texture and palette objects. The texel and palette data stay the caller's: they must stay valid while
// draws that use them are in flight, since the FIFO worker reads them later.
typedef GXTexObj_ GXTexObj;
typedef GXTlutObj_ GXTlutObj;
void GXInitTexObj(GXTexObj* obj, void* data, u16 width, u16 height, GXTexFmt format, GXTexWrapMode wrapS,
                  GXTexWrapMode wrapT, u8 mipmap);
void GXInitTexObjCI(GXTexObj* obj, void* data, u16 width, u16 height, GXTexFmt format, GXTexWrapMode wrapS,
                    GXTexWrapMode wrapT, u8 mipmap, u32 tlut);
void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilter, GXTexFilter magFilter, f32 minLod, f32 maxLod,
                     f32 lodBias, u8 biasClamp, u8 doEdgeLod, GXAnisotropy maxAniso);
void GXInitTexObjWrapMode(GXTexObj* obj, GXTexWrapMode wrapS, GXTexWrapMode wrapT);
void GXInitTexObjFilter(GXTexObj* obj, GXTexFilter minFilter, GXTexFilter magFilter);
void GXInitTexObjLODBias(GXTexObj* obj, f32 lodBias);
void GXInitTexObjBiasClamp(GXTexObj* obj, u8 biasClamp);
void GXInitTexObjEdgeLOD(GXTexObj* obj, u8 doEdgeLod);
void GXInitTexObjMaxAniso(GXTexObj* obj, GXAnisotropy maxAniso);
void GXInitTexObjMinLOD(GXTexObj* obj, f32 minLod);
void GXInitTexObjMaxLOD(GXTexObj* obj, f32 maxLod);
void GXInitTexObjTlut(GXTexObj* obj, u32 tlut);
void GXInitTexObjData(GXTexObj* obj, void* data);
void GXInitTexObjUserData(GXTexObj* obj, void* userData);
void* GXGetTexObjUserData(const GXTexObj* obj);
void GXLoadTexObj(GXTexObj* obj, GXTexMapID map);
void GXInitTlutObj(GXTlutObj* obj, void* data, GXTlutFmt format, u16 count);
void GXInitTlutObjData(GXTlutObj* obj, void* data);
void GXLoadTlut(const GXTlutObj* obj, u32 tlut);
u32 GXGetTexBufferSize(u16 width, u16 height, u32 format, u8 mipmap, u8 maxLod);
void GXInvalidateTexAll(void);
void GXSetTexCoordScaleManually(GXTexCoordID coord, u8 enable, u16 ss, u16 ts);
void GXSetTexCoordCylWrap(GXTexCoordID coord, u8 s, u8 t);
void GXSetTexCoordBias(GXTexCoordID coord, u8 s, u8 t);
void GXDestroyTexObj(GXTexObj* obj);
void GXDestroyTlutObj(GXTlutObj* obj);

// Frame-buffer copies: a copy becomes a GPU texture found again through its destination address.
void GXSetTexCopySrc(u16 left, u16 top, u16 width, u16 height);
void GXSetTexCopyDst(u16 width, u16 height, GXTexFmt format, u8 mipmap);
void GXSetCopyClear(GXColor color, u32 z);
void GXCopyTex(void* dest, u8 clear);
void GXDestroyCopyTex(const void* dest);
void GXSetDispCopySrc(u16 left, u16 top, u16 width, u16 height);
void GXSetDispCopyDst(u16 width, u16 height);
f32 GXSetDispCopyYScale(f32 yScale);
void GXSetCopyFilter(u8 antialias, const u8 samplePattern[12][2], u8 verticalFilter, const u8 vfilter[7]);
void GXSetDispCopyGamma(u32 gamma);
void GXCopyDisp(void* dest, u8 clear);
void GXAdjustForOverscan(const GXRenderModeObj* in, GXRenderModeObj* out, u16 hor, u16 ver);
void GXPeekZ(u16 x, u16 y, u32* z);

// State queries: the shadow state and caller-owned objects, as last set by the game.
void GXGetVtxDesc(GXAttr attr, GXAttrType* type);
void GXGetVtxDescv(GXVtxDescList* list);
void GXGetVtxAttrFmt(u32 vtxfmt, GXAttr attr, GXCompCnt* cnt, GXCompType* type, u8* frac);
void GXGetVtxAttrFmtv(u32 vtxfmt, GXVtxAttrFmtList* list);
void GXGetLineWidth(u8* width, u32* texOffsets);
void GXGetPointSize(u8* size, u32* texOffsets);
void GXGetViewportv(f32* viewport);
void GXGetProjectionv(f32* projection);
void GXGetScissor(u32* left, u32* top, u32* width, u32* height);
void GXGetCullMode(GXCullMode* mode);
void GXGetLightAttnA(const GXLightObj* light, f32* a0, f32* a1, f32* a2);
void GXGetLightAttnK(const GXLightObj* light, f32* k0, f32* k1, f32* k2);
void GXGetLightPos(const GXLightObj* light, f32* x, f32* y, f32* z);
void GXGetLightDir(const GXLightObj* light, f32* nx, f32* ny, f32* nz);
void GXGetLightColor(const GXLightObj* light, GXColor* color);
const void* GXGetTexObjData(const GXTexObj* obj);
u32 GXGetTexObjWidth(const GXTexObj* obj);
u32 GXGetTexObjHeight(const GXTexObj* obj);
u32 GXGetTexObjFmt(const GXTexObj* obj);
u32 GXGetTexObjWrapS(const GXTexObj* obj);
u32 GXGetTexObjWrapT(const GXTexObj* obj);
u8 GXGetTexObjMipMap(const GXTexObj* obj);
u32 GXGetTexObjTlut(const GXTexObj* obj);

// Culling, clipping, co-planar mode and scissor.
void GXSetScissor(u32 left, u32 top, u32 width, u32 height);
void GXSetCullMode(GXCullMode mode);
void GXSetClipMode(u32 mode);
void GXSetCoPlanar(u8 enable);

// Unit debug meshes around the origin, drawn in vertex format 3; the caller's vertex layout is kept.
void GXDrawCylinder(u8 numEdges);
void GXDrawTorus(f32 rc, u8 numc, u8 numt);
void GXDrawSphere(u8 numMajor, u8 numMinor);
void GXDrawCube(void);
void GXDrawDodeca(void);
void GXDrawOctahedron(void);
void GXDrawIcosahedron(void);
void GXDrawSphere1(u8 depth);
// Fills `table` with the distinct unit normals of a subdivided octahedron; returns how many (4^(depth+1) + 2).
u32 GXGenNormalTable(u8 depth, f32* table);

// Host-only calls: debug groups, viewport and scissor in render-target pixels, a full projection, depth bias and
// stencil, off-screen frame buffers, the render size and the viewport policy, and a full FIFO sync.
typedef enum _DadazaViewportPolicy {
  DADAZA_VIEWPORT_FIT,      // scaled to the render target, keeping the frame buffer's aspect ratio
  DADAZA_VIEWPORT_STRETCH,  // scaled to the render target
  DADAZA_VIEWPORT_NATIVE,   // logical coordinates used unchanged
} DadazaViewportPolicy;
void GXPushDebugGroup(const char* label);
void GXPopDebugGroup(void);
void GXInsertDebugMarker(const char* label);
void GXSetViewportRender(f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ);
void GXSetScissorRender(s32 left, s32 top, s32 width, s32 height);
void GXSetProjectionFull(const f32 m[16]);
void GX2SetPolygonOffset(f32 frontBias, f32 frontSlopeScale, f32 backBias, f32 backSlopeScale, f32 clamp);
void GX2SetStencilMask(u8 readMask, u8 writeMask, u8 ref, u8 backReadMask, u8 backWriteMask, u8 backRef);
void GX2SetDepthStencilControl(u8 depthEnable, u8 depthWriteEnable, u8 depthFunc, u8 stencilEnable,
                               u8 backStencilEnable, u8 frontStencilFunc, u8 frontStencilZPass,
                               u8 frontStencilZFail, u8 frontStencilFail, u8 backStencilFunc, u8 backStencilZPass,
                               u8 backStencilZFail, u8 backStencilFail);
BOOL GX2SupportsStencil(void);
void GXCreateFrameBuffer(u32 width, u32 height);
void GXRestoreFrameBuffer(void);
void DadazaGetRenderSize(u32* width, u32* height);
void DadazaSetViewportPolicy(DadazaViewportPolicy policy);
void DadazaGXSync(void);

// GX start state: the default render mode and the call that sends the whole default state.
extern GXRenderModeObj GXNtsc480IntDf;
GXFifoObj* GXInit(void* base, u32 size);

#ifdef __cplusplus
}
#endif
