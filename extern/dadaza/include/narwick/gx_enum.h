#pragma once
// GX enumerations with the console SDK's names and values, as they travel through the command stream.

// Command kinds of the stream (opcode & 0xF8; draws carry the vertex format in the low three bits).
typedef enum _GXCommand {
  GX_NOP = 0x00,
  GX_LOAD_CP_REG = 0x08,
  GX_LOAD_XF_REG = 0x10,
  GX_LOAD_INDX_A = 0x20,
  GX_LOAD_INDX_B = 0x28,
  GX_LOAD_INDX_C = 0x30,
  GX_LOAD_INDX_D = 0x38,
  GX_CMD_CALL_DL = 0x40,
  GX_CMD_INVL_VC = 0x48,
  GX_CMD_DADAZA = 0x50,
  GX_LOAD_BP_REG = 0x61,
} GXCommand;

typedef enum _GXPrimitive {
  GX_QUADS = 0x80,
  GX_TRIANGLES = 0x90,
  GX_TRIANGLESTRIP = 0x98,
  GX_TRIANGLEFAN = 0xA0,
  GX_LINES = 0xA8,
  GX_LINESTRIP = 0xB0,
  GX_POINTS = 0xB8,
} GXPrimitive;

typedef enum _GXVtxFmt {
  GX_VTXFMT0,
  GX_VTXFMT1,
  GX_VTXFMT2,
  GX_VTXFMT3,
  GX_VTXFMT4,
  GX_VTXFMT5,
  GX_VTXFMT6,
  GX_VTXFMT7,
  GX_MAX_VTXFMT,
} GXVtxFmt;

typedef enum _GXAttr {
  GX_VA_PNMTXIDX = 0,
  GX_VA_TEX0MTXIDX,
  GX_VA_TEX1MTXIDX,
  GX_VA_TEX2MTXIDX,
  GX_VA_TEX3MTXIDX,
  GX_VA_TEX4MTXIDX,
  GX_VA_TEX5MTXIDX,
  GX_VA_TEX6MTXIDX,
  GX_VA_TEX7MTXIDX,
  GX_VA_POS = 9,
  GX_VA_NRM,
  GX_VA_CLR0,
  GX_VA_CLR1,
  GX_VA_TEX0 = 13,
  GX_VA_TEX1,
  GX_VA_TEX2,
  GX_VA_TEX3,
  GX_VA_TEX4,
  GX_VA_TEX5,
  GX_VA_TEX6,
  GX_VA_TEX7,
  GX_POS_MTX_ARRAY = 21,
  GX_NRM_MTX_ARRAY,
  GX_TEX_MTX_ARRAY,
  GX_LIGHT_ARRAY,
  GX_VA_NBT = 25,
  GX_VA_MAX_ATTR,
  GX_VA_NULL = 0xFF,
} GXAttr;

typedef enum _GXAttrType {
  GX_NONE = 0,
  GX_DIRECT,
  GX_INDEX8,
  GX_INDEX16,
} GXAttrType;

typedef enum _GXCompCnt {
  GX_POS_XY = 0,
  GX_POS_XYZ = 1,
  GX_NRM_XYZ = 0,
  GX_NRM_NBT = 1,
  GX_NRM_NBT3 = 2,
  GX_CLR_RGB = 0,
  GX_CLR_RGBA = 1,
  GX_TEX_S = 0,
  GX_TEX_ST = 1,
} GXCompCnt;

typedef enum _GXCompType {
  GX_U8 = 0,
  GX_S8 = 1,
  GX_U16 = 2,
  GX_S16 = 3,
  GX_F32 = 4,
  GX_RGB565 = 0,
  GX_RGB8 = 1,
  GX_RGBX8 = 2,
  GX_RGBA4 = 3,
  GX_RGBA6 = 4,
  GX_RGBA8 = 5,
} GXCompType;

typedef enum _GXChannelID {
  GX_COLOR0,
  GX_COLOR1,
  GX_ALPHA0,
  GX_ALPHA1,
  GX_COLOR0A0,
  GX_COLOR1A1,
  GX_COLOR_ZERO,
  GX_ALPHA_BUMP,
  GX_ALPHA_BUMPN,
  GX_COLOR_NULL = 0xFF,
} GXChannelID;

typedef enum _GXTexMapID {
  GX_TEXMAP0,
  GX_TEXMAP1,
  GX_TEXMAP2,
  GX_TEXMAP3,
  GX_TEXMAP4,
  GX_TEXMAP5,
  GX_TEXMAP6,
  GX_TEXMAP7,
  GX_MAX_TEXMAP,
  GX_TEXMAP_NULL = 0xFF,
  GX_TEX_DISABLE = 0x100,
} GXTexMapID;

typedef enum _GXTexFmt {
  GX_TF_I4 = 0,
  GX_TF_I8 = 1,
  GX_TF_IA4 = 2,
  GX_TF_IA8 = 3,
  GX_TF_RGB565 = 4,
  GX_TF_RGB5A3 = 5,
  GX_TF_RGBA8 = 6,
  GX_TF_C4 = 8,
  GX_TF_C8 = 9,
  GX_TF_C14X2 = 10,
  GX_TF_CMPR = 14,
  GX_TF_Z8 = 17,
  GX_TF_Z16 = 19,
  GX_TF_Z24X8 = 22,
  GX_CTF_R4 = 32,
  GX_CTF_RA4 = 34,
  GX_CTF_RA8 = 35,
  GX_CTF_YUVA8 = 38,
  GX_CTF_A8 = 39,
  GX_CTF_R8 = 40,
  GX_CTF_G8 = 41,
  GX_CTF_B8 = 42,
  GX_CTF_RG8 = 43,
  GX_CTF_GB8 = 44,
  GX_CTF_Z4 = 48,
  GX_CTF_Z8M = 57,
  GX_CTF_Z8L = 58,
  GX_CTF_Z16L = 60,
  GX_TF_R8_PC = 65,
  GX_TF_RG8_PC = 67,
  GX_TF_RGBA8_PC = 70,
  GX_TF_BC1_PC = 78,
} GXTexFmt;

typedef enum _GXTlutFmt {
  GX_TL_IA8 = 0,
  GX_TL_RGB565 = 1,
  GX_TL_RGB5A3 = 2,
} GXTlutFmt;
