#pragma once
// Writers of GX commands into the current GD display list (BP, CP and XF register writes packed from
// their arguments), and a few that write the same kind of commands straight into the GX command stream.
// Ids, modes and formats are the GX enumerators, passed as plain integers.
#include "narwick/gd.h"
#include "narwick/gx.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

// Unchecked appends at the cursor of the current list; callers check room for whole commands first.
inline void J3DGDWrite_u8(u8 value) { *__GDCurrentDL->writePtr++ = value; }

inline void J3DGDWrite_u16(u16 value) {
  J3DGDWrite_u8(static_cast<u8>(value >> 8));
  J3DGDWrite_u8(static_cast<u8>(value));
}

inline void J3DGDWrite_u32(u32 value) {
  J3DGDWrite_u8(static_cast<u8>(value >> 24));
  J3DGDWrite_u8(static_cast<u8>(value >> 16));
  J3DGDWrite_u8(static_cast<u8>(value >> 8));
  J3DGDWrite_u8(static_cast<u8>(value));
}

inline void J3DGDWrite_f32(f32 value) {
  u32 bits;
  __builtin_memcpy(&bits, &value, sizeof(bits));
  J3DGDWrite_u32(bits);
}

// Calls the list's overflow handler when fewer than `size` bytes are left.
inline void J3DGDCheckRoom(u32 size) {
  if (__GDCurrentDL->writePtr + size > __GDCurrentDL->bufEnd) {
    GDOverflowed();
  }
}

// BP write: the register id in the top byte of the word, the value below it.
inline void J3DGDWriteBPCmd(u32 word) {
  J3DGDWrite_u8(0x61);
  J3DGDWrite_u32(word);
}

inline void J3DGDWriteCPCmd(u8 reg, u32 value) {
  J3DGDWrite_u8(0x08);
  J3DGDWrite_u8(reg);
  J3DGDWrite_u32(value);
}

// Header of an XF write of `count` words at `address`; the words follow.
inline void J3DGDWriteXFCmdHdr(u16 address, u8 count) {
  J3DGDWrite_u8(0x10);
  J3DGDWrite_u16(static_cast<u16>(count - 1));
  J3DGDWrite_u16(address);
}

inline void J3DGDWriteXFCmd(u16 address, u32 value) {
  J3DGDWriteXFCmdHdr(address, 1);
  J3DGDWrite_u32(value);
}

void J3DGDSetGenMode(u8 texGenNum, u8 colorChanNum, u8 tevStageNum, u8 indTexStageNum, u32 cullMode);
void J3DGDSetGenMode_3Param(u8 texGenNum, u8 tevStageNum, u8 indTexStageNum);
void J3DGDSetLightAttn(u32 lightId, f32 a0, f32 a1, f32 a2, f32 k0, f32 k1, f32 k2);
void J3DGDSetLightColor(u32 lightId, GXColor color);
void J3DGDSetLightPos(u32 lightId, f32 x, f32 y, f32 z);
void J3DGDSetLightDir(u32 lightId, f32 x, f32 y, f32 z);
void J3DGDSetVtxAttrFmtv(u32 vtxFmt, const GXVtxAttrFmtList* list, bool forceNBT);
void J3DGDSetTexCoordGen(u32 type, u32 source);
void J3DGDSetTexCoordScale2(u32 coord, u16 scaleS, u8 biasS, u8 wrapS, u16 scaleT, u8 biasT, u8 wrapT);
void J3DGDSetTexLookupMode(u32 map, u32 wrapS, u32 wrapT, u32 minFilter, u32 magFilter, f32 minLOD, f32 maxLOD,
                           f32 lodBias, u8 biasClamp, u8 edgeLOD, u32 anisotropy);
void J3DGDSetTexImgAttr(u32 map, u16 width, u16 height, u32 format);
void J3DGDSetTexImgPtr(u32 map, void* image);
void J3DGDSetTexImgPtrRaw(u32 map, u32 value);
void J3DGDSetTexTlut(u32 map, u32 tmemAddress, u32 tlutFormat);
void J3DGDLoadTlut(void* palette, u32 tmemAddress, u32 tlutSize);
void J3DGDSetIndTexMtx(u32 mtxId, const f32 mtx[2][3], s8 scaleExp);
void J3DGDSetIndTexCoordScale(u32 indStage, u32 scaleS0, u32 scaleT0, u32 scaleS1, u32 scaleT1);
void J3DGDSetIndTexOrder(u32 count, u32 coord0, u32 map0, u32 coord1, u32 map1, u32 coord2, u32 map2, u32 coord3,
                         u32 map3);
void J3DGDSetTevOrder(u32 stage, u32 coord0, u32 map0, u32 chan0, u32 coord1, u32 map1, u32 chan1);
void J3DGDSetTevKColor(u32 id, GXColor color);
void J3DGDSetTevColorS10(u32 id, GXColorS10 color);
void J3DGDSetFog(u32 type, f32 startZ, f32 endZ, f32 nearZ, f32 farZ, GXColor color);
void J3DGDSetFogRangeAdj(u8 enable, u16 center, const GXFogAdjTable* table);
void J3DGDLoadTexMtxImm(const Mtx mtx, u32 id, u32 type);
void J3DGDLoadPostTexMtxImm(const Mtx mtx, u32 id);

// Straight into the GX command stream.
void J3DFifoLoadPosMtxImm(const Mtx mtx, u32 id);
void J3DFifoLoadNrmMtxImm(const Mtx mtx, u32 id);
void J3DFifoLoadNrmMtxImm3x3(const Mtx33 mtx, u32 id);
void J3DFifoLoadNrmMtxToTexMtx(const Mtx mtx, u32 id);
void J3DFifoLoadNrmMtxToTexMtx3x3(const Mtx33 mtx, u32 id);
void J3DFifoLoadTexCached(u32 map, u32 tmemEven, u32 sizeEven, u32 tmemOdd, u32 sizeOdd);
