#pragma once
// GD display lists: GX commands written straight into a caller-owned buffer, to be played later. Every
// writer appends at the cursor of the current list and asks the overflow handler first when the bytes it
// is about to write would pass the end of the buffer.
#include "narwick/gx.h"
#include "narwick/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _GDLObj {
  u8* bufStart;
  u32 bufLength;
  u8* writePtr;
  u8* bufEnd;
} GDLObj;

typedef void (*GDOverflowCallback)(void);

// The list every GD writer appends to; null while no list is being built.
extern GDLObj* __GDCurrentDL;

void GDInitGDLObj(GDLObj* dl, void* start, u32 length);
void GDFlushCurrToMem(void);
// Pads the current list with no-op bytes until the cursor is 32-byte aligned; the padding is checked
// against the end of the buffer like any other write.
void GDPadCurr32(void);
// A write would pass the end of the current list: runs the overflow callback, or stops the program
// when none is installed.
void GDOverflowed(void);
void GDSetOverflowCallback(GDOverflowCallback callback);
GDOverflowCallback GDGetOverflowCallback(void);

// A CP register write (0x08, register, value) and a one-word XF write (0x10, count 0, address, value).
void GDWriteCPCmd(u8 reg, u32 value);
void GDWriteXFCmd(u16 address, u32 value);
// The vertex descriptors: CP 0x50 and 0x60, and the XF counts of colours, normals and texture coordinates.
void GDSetVtxDescv(const GXVtxDescList* list);
// The host array-base command for `attr` (its full address, size and byte order), then its CP stride.
void GDSetArraySized(GXAttr attr, const void* base, u32 size, u8 stride, u8 littleEndian);
// CP 0x70/0x80/0x90 + vtxfmt; attributes the list leaves out take the hardware defaults.
void GDSetVtxAttrFmtv(u32 vtxfmt, const GXVtxAttrFmtList* list);
// Console array offsets cannot name host arrays: both stop the program.
void GDSetArray(GXAttr attr, const void* base, u8 stride);
void GDSetArrayRaw(GXAttr attr, u32 baseRaw, u8 stride);
// The 32-bit memory offset of `base` at the cursor.
void GDPatchArrayPtr(const void* base);
void GDSetTexCoordGen(u32 dst, u32 func, u32 src, u8 normalize, u32 postMtx);
void GDSetCullMode(u32 mode);
void GDSetGenMode(u8 nTexGens, u8 nChans, u8 nTevs);
void GDSetGenMode2(u8 nTexGens, u8 nChans, u8 nTevs, u8 nInds, u32 cullMode);
void GDSetLPSize(u8 lineWidth, u8 pointSize, u32 lineTexOffset, u32 pointTexOffset, u8 lineHalfAspect);
void GDSetCoPlanar(u8 enable);

// Transform and lighting.
void GDLoadPosMtxImm(const f32 m[3][4], u32 id);
void GDLoadPosMtxIndx(u16 index, u32 id);
void GDLoadNrmMtxImm(const f32 m[3][4], u32 id);
void GDLoadNrmMtxImm3x3(const f32 m[3][3], u32 id);
void GDLoadNrmMtxIndx3x3(u16 index, u32 id);
void GDLoadTexMtxImm(const f32 m[][4], u32 id, u32 type);
void GDLoadTexMtxIndx(u16 index, u32 id, u32 type);
void GDSetCurrentMtx(u32 pn, u32 t0, u32 t1, u32 t2, u32 t3, u32 t4, u32 t5, u32 t6, u32 t7);
void GDSetProjection(const f32 m[4][4], u32 type);
u32 __GDLightID2Index(u32 id);
void GDSetLightAttn(u32 light, f32 a0, f32 a1, f32 a2, f32 k0, f32 k1, f32 k2);
void GDSetLightSpot(u32 light, f32 cutoff, u32 spotFn);
void GDSetLightDistAttn(u32 light, f32 refDistance, f32 refBrightness, u32 distFn);
void GDSetLightColor(u32 light, GXColor color);
void GDSetLightPos(u32 light, f32 x, f32 y, f32 z);
void GDSetLightDir(u32 light, f32 nx, f32 ny, f32 nz);
void GDSetSpecularDir(u32 light, f32 nx, f32 ny, f32 nz);
void GDSetSpecularDirHA(u32 light, f32 nx, f32 ny, f32 nz, f32 hx, f32 hy, f32 hz);
void GDLoadLightObjIndx(u16 index, u32 light);
void GDSetChanAmbColor(GXChannelID chan, GXColor color);
void GDSetChanMatColor(GXChannelID chan, GXColor color);
void GDSetChanCtrl(GXChannelID chan, u8 enable, u32 ambSrc, u32 matSrc, u32 lightMask, u32 diffFn, u32 attnFn);

// TEV and pixel engine.
void GDSetTevColorCalc(u32 stage, u32 a, u32 b, u32 c, u32 d, u32 op, u32 bias, u32 scale, u8 clamp, u32 out);
void GDSetTevAlphaCalcAndSwap(u32 stage, u32 a, u32 b, u32 c, u32 d, u32 op, u32 bias, u32 scale, u8 clamp,
                              u32 out, u32 rasSwap, u32 texSwap);
void GDSetTevOp(u32 stage, u32 mode);
void GDSetTevColor(u32 reg, GXColor color);
void GDSetTevColorS10(u32 reg, GXColorS10 color);
void GDSetTevKColor(u32 reg, GXColor color);
void GDSetTevKonstantSel(u32 evenStage, u32 kcsel0, u32 kasel0, u32 kcsel1, u32 kasel1);
void GDSetTevSwapModeTable(u32 table, u32 r, u32 g, u32 b, u32 a);
void GDSetTevOrder(u32 evenStage, u32 coord0, u32 map0, u32 color0, u32 coord1, u32 map1, u32 color1);
void GDSetAlphaCompare(u32 comp0, u8 ref0, u32 op, u32 comp1, u8 ref1);
void GDSetZTexture(u32 op, u32 format, u32 bias);
void GDSetFog(u32 type, f32 startZ, f32 endZ, f32 nearZ, f32 farZ, GXColor color);
void GDSetBlendMode(u32 type, u32 srcFactor, u32 dstFactor, u32 logicOp);
void GDSetBlendModeEtc(u32 type, u32 srcFactor, u32 dstFactor, u32 logicOp, u8 colorUpdate, u8 alphaUpdate,
                       u8 dither);
void GDSetZMode(u8 enable, u32 func, u8 update);
void GDSetDstAlpha(u8 enable, u8 alpha);
void GDSetDrawSync(u16 token);

// Indirect texturing.
void GDSetTevIndirect(u32 stage, u32 indStage, u32 format, u32 bias, u32 mtx, u32 wrapS, u32 wrapT, u8 addPrev,
                      u8 utcLod, u32 alpha);
void GDSetIndTexMtx(u32 mtxId, const f32 m[2][3], s8 scaleExp);
void GDSetIndTexCoordScale(u32 indStageEven, u32 s0, u32 t0, u32 s1, u32 t1);
void GDSetIndTexOrder(u32 coord0, u32 map0, u32 coord1, u32 map1, u32 coord2, u32 map2, u32 coord3, u32 map3);
void GDSetTevDirect(u32 stage);
void GDSetTevIndWarp(u32 stage, u32 indStage, u8 signedOffsets, u8 replaceMode, u32 mtx);
void GDSetTevIndTile(u32 stage, u32 indStage, u16 tileSizeS, u16 tileSizeT, u16 tileSpacingS, u16 tileSpacingT,
                     u32 format, u32 mtx, u32 bias, u32 alpha);
void GDSetTevIndBumpST(u32 stage, u32 indStage, u32 mtx);
void GDSetTevIndBumpXYZ(u32 stage, u32 indStage, u32 mtx);
void GDSetTevIndRepeat(u32 stage);
void __GDSetIndTexMask(u32 mask);

// Textures and palettes.
void GDSetTexLookupMode(u32 map, u32 wrapS, u32 wrapT, u32 minFilter, u32 magFilter, f32 minLod, f32 maxLod,
                        f32 lodBias, u8 biasClamp, u8 edgeLod, u32 maxAniso);
void GDSetTexImgAttr(u32 map, u16 width, u16 height, u32 format);
void GDSetTexImgPtr(u32 map, void* image);
void GDSetTexImgPtrRaw(u32 map, u32 value);
void GDPatchTexImgPtr(void* image);
void GDSetTexCached(u32 map, u32 tmemEven, u32 sizeEven, u32 tmemOdd, u32 sizeOdd);
void GDSetTexPreLoaded(u32 map, u32 tmemEven, u32 tmemOdd);
void GDSetTexTlut(u32 map, u32 tmemAddr, u32 format);
void GDSetTexCoordScale(u32 coord, u16 sScale, u16 tScale);
void GDSetTexCoordScale2(u32 coord, u16 sScale, u8 sBias, u8 sCylWrap, u16 tScale, u8 tBias, u8 tCylWrap);
void GDSetTexCoordScaleAndTOEs(u32 coord, u16 sScale, u8 sBias, u8 sCylWrap, u16 tScale, u8 tBias, u8 tCylWrap,
                               u8 lineOffset, u8 pointOffset);
void GDLoadTlut(void* palette, u32 tmemAddr, u32 size);
void GDLoadTlutRaw(u32 value, u32 tmemAddr, u32 size);

#ifdef __cplusplus
}

// The byte writers every GD call follows: check room for the value, then store it most significant
// byte first at the cursor of the (possibly replaced) current list.
inline void GDOverflowCheck(u32 size) {
  if (__GDCurrentDL->writePtr + size > __GDCurrentDL->bufEnd) {
    GDOverflowed();
  }
}

inline void GDWrite_u8(u8 value) {
  GDOverflowCheck(1);
  *__GDCurrentDL->writePtr++ = value;
}

inline void GDWrite_u16(u16 value) {
  GDOverflowCheck(2);
  u8* p = __GDCurrentDL->writePtr;
  p[0] = static_cast<u8>(value >> 8);
  p[1] = static_cast<u8>(value);
  __GDCurrentDL->writePtr = p + 2;
}

inline void GDWrite_u32(u32 value) {
  GDOverflowCheck(4);
  u8* p = __GDCurrentDL->writePtr;
  p[0] = static_cast<u8>(value >> 24);
  p[1] = static_cast<u8>(value >> 16);
  p[2] = static_cast<u8>(value >> 8);
  p[3] = static_cast<u8>(value);
  __GDCurrentDL->writePtr = p + 4;
}

inline void GDWrite_f32(f32 value) {
  u32 bits;
  __builtin_memcpy(&bits, &value, sizeof(bits));
  GDWrite_u32(bits);
}

// Length of the current list so far.
inline u32 GDGetCurrOffset() { return static_cast<u32>(__GDCurrentDL->writePtr - __GDCurrentDL->bufStart); }

// A BP register write: 0x61 and the value with the register id in its top byte.
inline void GDWriteBPCmd(u32 regValue) {
  GDWrite_u8(0x61);
  GDWrite_u32(regValue);
}

// Header of an XF load of count words at address.
inline void GDWriteXFCmdHdr(u16 address, u8 count) {
  GDWrite_u8(0x10);
  GDWrite_u16(static_cast<u16>(count - 1));
  GDWrite_u16(address);
}
#endif
