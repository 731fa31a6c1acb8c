// GX register layouts written by the model engine into display lists and the command stream.
#include "J3DGraphBase/J3DGD.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace j3d_gd {

// GX cull mode to the gen-mode cull field (front and back swap).
constexpr u8 kCullCode[4] = {0, 2, 1, 3};
// GX min filter to the texture-mode field.
constexpr u8 kMinFilterCode[6] = {0, 4, 1, 5, 2, 6};
// GX channel id (low four bits) to the TEV order's raster channel.
constexpr u8 kChannelCode[16] = {0, 1, 0, 1, 0, 1, 7, 5, 6, 0, 0, 0, 0, 0, 0, 7};
// Indirect matrix id 1-11 to its register set.
constexpr u8 kIndMtxSet[12] = {0, 0, 1, 2, 0, 0, 1, 2, 0, 0, 1, 2};

u32 bp(u32 reg, u32 value) { return reg << 24 | value; }

// Texture-map registers: maps 0-3 at `low`, maps 4-7 at `high`.
u32 map_reg(u32 map, u32 low, u32 high) {
  map &= 7;
  return map < 4 ? low + map : high + map - 4;
}

// Position of the highest set bit of a light id, 0-7; anything else is light 0.
u32 light_index(u32 lightId) {
  if (lightId == 0 || lightId > 0xFF) {
    return 0;
  }
  return 31 - static_cast<u32>(std::countl_zero(lightId));
}

u16 light_base(u32 lightId) { return static_cast<u16>(0x0600 + 16 * light_index(lightId)); }

// Texture-generator source row and its input form and emboss source.
u32 texgen_row(u32 source) {
  if (source <= 1) {
    return source;
  }
  if (source <= 11) {
    return source + 1;  // binormal and tangent skip row 2, the colour row
  }
  if (source == 19 || source == 20) {
    return 2;
  }
  return 5;
}

u32 fifo_float(f32 value) { return std::bit_cast<u32>(value); }

void fifo_xf_header(u16 address, u32 count) {
  GXCmd1u8(0x10);
  GXCmd1u16(static_cast<u16>(count - 1));
  GXCmd1u16(address);
}

void fifo_bp(u32 word) {
  GXCmd1u8(0x61);
  GXCmd1u32(word);
}

}  // namespace j3d_gd

void J3DGDSetGenMode(u8 texGenNum, u8 colorChanNum, u8 tevStageNum, u8 indTexStageNum, u32 cullMode) {
  J3DGDCheckRoom(10);
  J3DGDWriteBPCmd(j3d_gd::bp(0xFE, 0x07FC3F));
  const u32 v = static_cast<u32>(texGenNum) | static_cast<u32>(colorChanNum) << 4 |
                static_cast<u32>(tevStageNum - 1) << 10 | static_cast<u32>(j3d_gd::kCullCode[cullMode & 3]) << 14 |
                static_cast<u32>(indTexStageNum) << 16;
  J3DGDWriteBPCmd(j3d_gd::bp(0x00, v));
}

void J3DGDSetGenMode_3Param(u8 texGenNum, u8 tevStageNum, u8 indTexStageNum) {
  J3DGDCheckRoom(10);
  J3DGDWriteBPCmd(j3d_gd::bp(0xFE, 0x073C0F));
  const u32 v = static_cast<u32>(texGenNum) | static_cast<u32>(tevStageNum - 1) << 10 |
                static_cast<u32>(indTexStageNum) << 16;
  J3DGDWriteBPCmd(j3d_gd::bp(0x00, v));
}

void J3DGDSetLightAttn(u32 lightId, f32 a0, f32 a1, f32 a2, f32 k0, f32 k1, f32 k2) {
  J3DGDWriteXFCmdHdr(static_cast<u16>(j3d_gd::light_base(lightId) + 4), 6);
  J3DGDWrite_f32(a0);
  J3DGDWrite_f32(a1);
  J3DGDWrite_f32(a2);
  J3DGDWrite_f32(k0);
  J3DGDWrite_f32(k1);
  J3DGDWrite_f32(k2);
}

void J3DGDSetLightColor(u32 lightId, GXColor color) {
  J3DGDWriteXFCmdHdr(static_cast<u16>(j3d_gd::light_base(lightId) + 3), 1);
  J3DGDWrite_u8(color.r);
  J3DGDWrite_u8(color.g);
  J3DGDWrite_u8(color.b);
  J3DGDWrite_u8(color.a);
}

void J3DGDSetLightPos(u32 lightId, f32 x, f32 y, f32 z) {
  J3DGDWriteXFCmdHdr(static_cast<u16>(j3d_gd::light_base(lightId) + 10), 3);
  J3DGDWrite_f32(x);
  J3DGDWrite_f32(y);
  J3DGDWrite_f32(z);
}

void J3DGDSetLightDir(u32 lightId, f32 x, f32 y, f32 z) {
  J3DGDWriteXFCmdHdr(static_cast<u16>(j3d_gd::light_base(lightId) + 13), 3);
  J3DGDWrite_f32(x);
  J3DGDWrite_f32(y);
  J3DGDWrite_f32(z);
}

void J3DGDSetVtxAttrFmtv(u32 vtxFmt, const GXVtxAttrFmtList* list, bool forceNBT) {
  u32 posCnt = 1, posType = 4, posFrac = 0;
  u32 nrmCnt = 0, nrmType = 4, nrmIdx3 = 0;
  u32 c0Cnt = 1, c0Type = 5, c1Cnt = 1, c1Type = 5;
  u32 texCnt[8], texType[8], texFrac[8];
  for (int i = 0; i < 8; ++i) {
    texCnt[i] = 1;
    texType[i] = 4;
    texFrac[i] = 0;
  }
  for (; static_cast<u32>(list->attr) != 0xFF; ++list) {
    const u32 attr = static_cast<u32>(list->attr);
    const u32 cnt = static_cast<u32>(list->cnt);
    const u32 type = static_cast<u32>(list->type);
    if (attr == 9) {
      posCnt = cnt;
      posType = type;
      posFrac = list->frac;
    } else if (attr == 10 || attr == 25) {
      nrmCnt = (forceNBT || cnt == 2) ? 1 : cnt;
      nrmIdx3 = cnt == 2 ? 1 : 0;
      nrmType = type;
    } else if (attr == 11) {
      c0Cnt = cnt;
      c0Type = type;
    } else if (attr == 12) {
      c1Cnt = cnt;
      c1Type = type;
    } else if (attr >= 13 && attr <= 20) {
      texCnt[attr - 13] = cnt;
      texType[attr - 13] = type;
      texFrac[attr - 13] = list->frac;
    }
  }
  J3DGDCheckRoom(18);
  const u32 a = posCnt | posType << 1 | posFrac << 4 | nrmCnt << 9 | nrmType << 10 | c0Cnt << 13 | c0Type << 14 |
                c1Cnt << 17 | c1Type << 18 | texCnt[0] << 21 | texType[0] << 22 | texFrac[0] << 25 | 1u << 30 |
                nrmIdx3 << 31;
  const u32 b = texCnt[1] | texType[1] << 1 | texFrac[1] << 4 | texCnt[2] << 9 | texType[2] << 10 |
                texFrac[2] << 13 | texCnt[3] << 18 | texType[3] << 19 | texFrac[3] << 22 | texCnt[4] << 27 |
                texType[4] << 28 | 1u << 31;
  const u32 c = texFrac[4] | texCnt[5] << 5 | texType[5] << 6 | texFrac[5] << 9 | texCnt[6] << 14 |
                texType[6] << 15 | texFrac[6] << 18 | texCnt[7] << 23 | texType[7] << 24 | texFrac[7] << 27;
  J3DGDWriteCPCmd(static_cast<u8>(0x70 + vtxFmt), a);
  J3DGDWriteCPCmd(static_cast<u8>(0x80 + vtxFmt), b);
  J3DGDWriteCPCmd(static_cast<u8>(0x90 + vtxFmt), c);
}

void J3DGDSetTexCoordGen(u32 type, u32 source) {
  const u32 form = source <= 3 ? 1 : 0;
  const u32 emboss = (source >= 12 && source <= 18) ? source - 12 : 5;
  u32 word = j3d_gd::texgen_row(source) << 7 | form << 2 | emboss << 12;
  if (type == 0) {
    word |= 1u << 1;
  } else if (type >= 2 && type <= 9) {
    word |= 1u << 4 | (type - 2) << 15;
  } else if (type == 10) {
    word |= (source == 19 ? 2u : 3u) << 4;
  }
  J3DGDWrite_u32(word);
}

void J3DGDSetTexCoordScale2(u32 coord, u16 scaleS, u8 biasS, u8 wrapS, u16 scaleT, u8 biasT, u8 wrapT) {
  J3DGDCheckRoom(15);
  J3DGDWriteBPCmd(j3d_gd::bp(0xFE, 0x03FFFF));
  // A scale of 0 turns the whole word into ones, as the subtraction spills into the register id.
  J3DGDWriteBPCmd(j3d_gd::bp((0x30 + 2 * coord) & 0xFF, 0) | (static_cast<u32>(scaleS) - 1) |
                  static_cast<u32>(biasS) << 16 | static_cast<u32>(wrapS) << 17);
  J3DGDWriteBPCmd(j3d_gd::bp((0x31 + 2 * coord) & 0xFF, 0) | (static_cast<u32>(scaleT) - 1) |
                  static_cast<u32>(biasT) << 16 | static_cast<u32>(wrapT) << 17);
}

void J3DGDSetTexLookupMode(u32 map, u32 wrapS, u32 wrapT, u32 minFilter, u32 magFilter, f32 minLOD, f32 maxLOD,
                           f32 lodBias, u8 biasClamp, u8 edgeLOD, u32 anisotropy) {
  const u32 minCode = minFilter < 6 ? j3d_gd::kMinFilterCode[minFilter] : 0;
  const u32 bias = static_cast<u32>(static_cast<s32>(lodBias * 32.0f)) & 0xFF;
  const u32 mode0 = wrapS | wrapT << 2 | (magFilter == 1 ? 1u : 0u) << 4 | minCode << 5 |
                    (edgeLOD == 0 ? 1u : 0u) << 8 | bias << 9 | anisotropy << 19 | static_cast<u32>(biasClamp) << 21;
  const u32 mode1 = (static_cast<u32>(static_cast<s32>(minLOD * 16.0f)) & 0xFF) |
                    (static_cast<u32>(static_cast<s32>(maxLOD * 16.0f)) & 0xFF) << 8;
  J3DGDWriteBPCmd(j3d_gd::bp(j3d_gd::map_reg(map, 0x80, 0xA0), mode0));
  J3DGDWriteBPCmd(j3d_gd::bp(j3d_gd::map_reg(map, 0x84, 0xA4), mode1));
}

void J3DGDSetTexImgAttr(u32 map, u16 width, u16 height, u32 format) {
  const u32 v = static_cast<u32>(width - 1) | static_cast<u32>(height - 1) << 10 | format << 20;
  J3DGDWriteBPCmd(j3d_gd::bp(j3d_gd::map_reg(map, 0x88, 0xA8), 0) | v);
}

// Images are bound through texture objects on this platform; the list carries no address.
void J3DGDSetTexImgPtr(u32, void*) {}

void J3DGDSetTexImgPtrRaw(u32 map, u32 value) {
  J3DGDCheckRoom(5);
  J3DGDWriteBPCmd(j3d_gd::bp(j3d_gd::map_reg(map, 0x94, 0xB4), 0) | value);
}

void J3DGDSetTexTlut(u32 map, u32 tmemAddress, u32 tlutFormat) {
  const u32 v = ((tmemAddress - 0x80000) >> 9) | tlutFormat << 10;
  J3DGDWriteBPCmd(j3d_gd::bp(j3d_gd::map_reg(map, 0x98, 0xB8), 0) | v);
}

// The palette itself is loaded through the texture's palette object.
void J3DGDLoadTlut(void*, u32, u32) {
  J3DGDWriteBPCmd(j3d_gd::bp(0xFE, 0xFFFF00));
  J3DGDWriteBPCmd(j3d_gd::bp(0x0F, 0));
}

void J3DGDSetIndTexMtx(u32 mtxId, const f32 mtx[2][3], s8 scaleExp) {
  const u32 k = (mtxId >= 1 && mtxId <= 11) ? j3d_gd::kIndMtxSet[mtxId] : 0;
  const u32 s = static_cast<u32>(scaleExp + 17);
  u32 m[2][3];
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 3; ++col) {
      m[row][col] = static_cast<u32>(static_cast<s32>(mtx[row][col] * 1024.0f)) & 0x7FF;
    }
  }
  J3DGDCheckRoom(15);
  J3DGDWriteBPCmd(j3d_gd::bp(0x06 + 3 * k, m[0][0] | m[1][0] << 11 | (s & 3) << 22));
  J3DGDWriteBPCmd(j3d_gd::bp(0x07 + 3 * k, m[0][1] | m[1][1] << 11 | ((s >> 2) & 3) << 22));
  J3DGDWriteBPCmd(j3d_gd::bp(0x08 + 3 * k, m[0][2] | m[1][2] << 11 | ((s >> 4) & 3) << 22));
}

void J3DGDSetIndTexCoordScale(u32 indStage, u32 scaleS0, u32 scaleT0, u32 scaleS1, u32 scaleT1) {
  J3DGDCheckRoom(5);
  J3DGDWriteBPCmd(j3d_gd::bp(0x25 + indStage / 2, scaleS0 | scaleT0 << 4 | scaleS1 << 8 | scaleT1 << 12));
}

void J3DGDSetIndTexOrder(u32 count, u32 coord0, u32 map0, u32 coord1, u32 map1, u32 coord2, u32 map2, u32 coord3,
                         u32 map3) {
  J3DGDCheckRoom(10);
  const u32 v = (map0 & 7) | (coord0 & 7) << 3 | (map1 & 7) << 6 | (coord1 & 7) << 9 | (map2 & 7) << 12 |
                (coord2 & 7) << 15 | (map3 & 7) << 18 | (coord3 & 7) << 21;
  J3DGDWriteBPCmd(j3d_gd::bp(0x27, v));
  const u32 maps[4] = {map0, map1, map2, map3};
  u32 mask = 0;
  for (u32 i = 0; i < count && i < 4; ++i) {
    mask |= 1u << (maps[i] & 7);
  }
  J3DGDWriteBPCmd(j3d_gd::bp(0x0F, mask));
}

void J3DGDSetTevOrder(u32 stage, u32 coord0, u32 map0, u32 chan0, u32 coord1, u32 map1, u32 chan1) {
  J3DGDCheckRoom(5);
  const u32 enable0 = (map0 != 0xFF && (map0 & 0x100) == 0) ? 1 : 0;
  const u32 enable1 = (map1 != 0xFF && (map1 & 0x100) == 0) ? 1 : 0;
  const u32 v = (map0 & 7) | (coord0 < 8 ? coord0 : 0) << 3 | enable0 << 6 |
                static_cast<u32>(j3d_gd::kChannelCode[chan0 & 0xF]) << 7 | (map1 & 7) << 12 |
                (coord1 < 8 ? coord1 : 0) << 15 | enable1 << 18 |
                static_cast<u32>(j3d_gd::kChannelCode[chan1 & 0xF]) << 19;
  J3DGDWriteBPCmd(j3d_gd::bp(0x28 + stage / 2, v));
}

void J3DGDSetTevKColor(u32 id, GXColor color) {
  J3DGDCheckRoom(10);
  J3DGDWriteBPCmd(j3d_gd::bp(0xE0 + 2 * id, color.r | static_cast<u32>(color.a) << 12 | 1u << 23));
  J3DGDWriteBPCmd(j3d_gd::bp(0xE1 + 2 * id, color.b | static_cast<u32>(color.g) << 12 | 1u << 23));
}

void J3DGDSetTevColorS10(u32 id, GXColorS10 color) {
  J3DGDCheckRoom(20);
  const u32 even = j3d_gd::bp(0xE0 + 2 * id, (static_cast<u32>(color.r) & 0x7FF) |
                                                 (static_cast<u32>(color.a) & 0x7FF) << 12);
  const u32 odd = j3d_gd::bp(0xE1 + 2 * id, (static_cast<u32>(color.b) & 0x7FF) |
                                                (static_cast<u32>(color.g) & 0x7FF) << 12);
  J3DGDWriteBPCmd(even);
  // The odd half goes out three times.
  J3DGDWriteBPCmd(odd);
  J3DGDWriteBPCmd(odd);
  J3DGDWriteBPCmd(odd);
}

void J3DGDSetFog(u32 type, f32 startZ, f32 endZ, f32 nearZ, f32 farZ, GXColor color) {
  f32 a, b, c;
  s32 shift;
  if (startZ == endZ || nearZ == farZ) {
    a = 0.0f;
    b = 0.5f;
    shift = 1;
    c = 0.0f;
  } else {
    a = (nearZ * farZ) / ((endZ - startZ) * (farZ - nearZ));
    b = farZ / (farZ - nearZ);
    c = startZ / (endZ - startZ);
    shift = 1;
    while (b > 1.0f) {
      b *= 0.5f;
      ++shift;
    }
    while (b > 0.0f && b < 0.5f) {
      b *= 2.0f;
      --shift;
    }
  }
  // A near plane behind the eye can leave B below 0.5 and the shift below 0.
  a = std::ldexp(a, -shift);
  J3DGDWriteBPCmd(j3d_gd::bp(0xEE, std::bit_cast<u32>(a) >> 12));
  J3DGDWriteBPCmd(j3d_gd::bp(0xEF, static_cast<u32>(b * 8388638.0f)));
  J3DGDWriteBPCmd(j3d_gd::bp(0xF0, static_cast<u32>(shift) & 0xFFFFFF));
  J3DGDWriteBPCmd(j3d_gd::bp(0xF1, 0) | std::bit_cast<u32>(c) >> 12 | type << 21);
  J3DGDWriteBPCmd(j3d_gd::bp(0xF2, static_cast<u32>(color.r) << 16 | static_cast<u32>(color.g) << 8 | color.b));
}

void J3DGDSetFogRangeAdj(u8 enable, u16 center, const GXFogAdjTable* table) {
  if (enable) {
    for (u32 k = 0; k < 5; ++k) {
      J3DGDWriteBPCmd(j3d_gd::bp(0xE9 + k, (table->r[2 * k] & 0xFFFu) | (table->r[2 * k + 1] & 0xFFFu) << 12));
    }
  }
  J3DGDWriteBPCmd(j3d_gd::bp(0xE8, (static_cast<u32>(center) + 342) | static_cast<u32>(enable ? 1 : 0) << 10));
}

void J3DGDLoadTexMtxImm(const Mtx mtx, u32 id, u32 type) {
  const int rows = type == 1 ? 2 : 3;
  J3DGDWriteXFCmdHdr(static_cast<u16>(id * 4), static_cast<u8>(rows * 4));
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < 4; ++col) {
      J3DGDWrite_f32(mtx[row][col]);
    }
  }
}

void J3DGDLoadPostTexMtxImm(const Mtx mtx, u32 id) {
  J3DGDWriteXFCmdHdr(static_cast<u16>(0x0400 + id * 4), 12);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 4; ++col) {
      J3DGDWrite_f32(mtx[row][col]);
    }
  }
}

void J3DFifoLoadPosMtxImm(const Mtx mtx, u32 id) {
  j3d_gd::fifo_xf_header(static_cast<u16>(id * 4), 12);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 4; ++col) {
      GXCmd1u32(j3d_gd::fifo_float(mtx[row][col]));
    }
  }
}

void J3DFifoLoadNrmMtxImm(const Mtx mtx, u32 id) {
  j3d_gd::fifo_xf_header(static_cast<u16>(0x0400 + id * 3), 9);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      GXCmd1u32(j3d_gd::fifo_float(mtx[row][col]));
    }
  }
}

void J3DFifoLoadNrmMtxImm3x3(const Mtx33 mtx, u32 id) {
  j3d_gd::fifo_xf_header(static_cast<u16>(0x0400 + id * 3), 9);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      GXCmd1u32(j3d_gd::fifo_float(mtx[row][col]));
    }
  }
}

void J3DFifoLoadNrmMtxToTexMtx(const Mtx mtx, u32 id) {
  j3d_gd::fifo_xf_header(static_cast<u16>(id * 4), 12);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      GXCmd1u32(j3d_gd::fifo_float(mtx[row][col]));
    }
    GXCmd1u32(0);
  }
}

void J3DFifoLoadNrmMtxToTexMtx3x3(const Mtx33 mtx, u32 id) {
  j3d_gd::fifo_xf_header(static_cast<u16>(id * 4), 12);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      GXCmd1u32(j3d_gd::fifo_float(mtx[row][col]));
    }
    GXCmd1u32(0);
  }
}

void J3DFifoLoadTexCached(u32 map, u32 tmemEven, u32 sizeEven, u32 tmemOdd, u32 sizeOdd) {
  j3d_gd::fifo_bp(j3d_gd::bp(j3d_gd::map_reg(map, 0x8C, 0xAC), 0) | tmemEven >> 5 | (sizeEven + 3) << 15 |
                  (sizeEven + 3) << 18);
  if (tmemOdd < 0x100000 && sizeOdd != 3) {
    j3d_gd::fifo_bp(j3d_gd::bp(j3d_gd::map_reg(map, 0x90, 0xB0), 0) | tmemOdd >> 5 | (sizeOdd + 3) << 15 |
                    (sizeOdd + 3) << 18);
  }
}
