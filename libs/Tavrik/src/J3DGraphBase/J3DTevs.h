#pragma once
// Default material records, the lookup tables that turn compact ids into GX register fields, and the
// loaders that write one piece of material state into the current display list.
#include "J3DGraphBase/J3DMatBlock.h"
#include "J3DGraphBase/J3DStruct.h"
#include "narwick/gx.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

extern const J3DTransformInfo j3dDefaultTransformInfo;
extern const Vec j3dDefaultScale;
extern const Mtx j3dDefaultMtx;
extern const J3DLightInfo j3dDefaultLightInfo;
extern const J3DTexCoordInfo j3dDefaultTexCoordInfo[8];
extern const J3DTexMtxInfo j3dDefaultTexMtxInfo;
extern const J3DIndTexMtxInfo j3dDefaultIndTexMtxInfo;
extern const J3DTevStageInfo j3dDefaultTevStageInfo;
extern const J3DIndTevStageInfo j3dDefaultIndTevStageInfo;
extern const J3DFogInfo j3dDefaultFogInfo;
extern const J3DNBTScaleInfo j3dDefaultNBTScaleInfo;
extern const GXColor j3dDefaultColInfo;
extern const GXColor j3dDefaultAmbInfo;
extern const u8 j3dDefaultNumChans;
extern const J3DTevOrderInfo j3dDefaultTevOrderInfoNull;
extern const J3DIndTexOrderInfo j3dDefaultIndTexOrderNull;
extern const GXColorS10 j3dDefaultTevColor;
extern const J3DIndTexCoordScaleInfo j3dDefaultIndTexCoordScaleInfo;
extern const GXColor j3dDefaultTevKColor;
extern const J3DTevSwapModeInfo j3dDefaultTevSwapMode;
extern const J3DTevSwapModeTableInfo j3dDefaultTevSwapModeTable;
extern const J3DBlendInfo j3dDefaultBlendInfo;
extern const J3DColorChanInfo j3dDefaultColorChanInfo;
extern const u8 j3dDefaultTevSwapTableID;
extern const u16 j3dDefaultAlphaCmpID;
extern const u16 j3dDefaultZModeID;

// Packed swap table k: the red, green, blue and alpha selects.
extern u8 j3dTevSwapTableTable[256 * 4];
// k = comp0 * 32 + op * 8 + comp1: (comp0, op, comp1).
extern u8 j3dAlphaCmpTable[256 * 3];
// k = enable * 16 + func * 2 + update: (enable, func, update).
extern u8 j3dZModeTable[32 * 3];

void makeTexCoordTable();
void makeTevSwapTable();
void makeAlphaCmpTable();
void makeZModeTable();

// Palette size code of a palette texture with `numColors` entries: 256 entries or 16.
u32 J3DTexNoTlutSize(u16 numColors);

void loadTexNo(u32 slot, const u16& texNo);
void patchTexNo_PtrToIdx(u32 slot, const u16& texNo);
// Whether the BP command at `command` writes a texture register, and the low half of its word.
bool isTexNoReg(const void* command);
u16 getTexNoReg(const void* command);
void loadTexCoordGens(u32 count, const J3DTexCoord* generators);
void loadNBTScale(J3DNBTScale& scale);
