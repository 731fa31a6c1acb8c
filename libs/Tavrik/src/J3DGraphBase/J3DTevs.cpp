// Default material records, lookup tables and the small state loaders of the material blocks.
#include "J3DGraphBase/J3DTevs.h"

#include <bit>
#include <cstdint>

#include "J3DGraphBase/J3DGD.h"
#include "J3DGraphBase/J3DSys.h"
#include "J3DGraphBase/J3DTexture.h"

namespace j3d_tevs {

static_assert(std::endian::native == std::endian::little);

// 1.0 as the model file stores it.
constexpr f32 kOneBigEndian = std::bit_cast<f32>(__builtin_bswap32(std::bit_cast<u32>(1.0f)));

u32 read_be32(const u8* p) {
  return static_cast<u32>(p[0]) << 24 | static_cast<u32>(p[1]) << 16 | static_cast<u32>(p[2]) << 8 | p[3];
}

}  // namespace j3d_tevs

const J3DTransformInfo j3dDefaultTransformInfo = {{1.0f, 1.0f, 1.0f}, {0, 0, 0}, 0xFFFF, {0.0f, 0.0f, 0.0f}};
const Vec j3dDefaultScale = {1.0f, 1.0f, 1.0f};
const Mtx j3dDefaultMtx = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}};
const J3DLightInfo j3dDefaultLightInfo = {
    {0.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, {255, 255, 255, 255}, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
const J3DTexCoordInfo j3dDefaultTexCoordInfo[8] = {
    {1, 4, 60, 0}, {1, 5, 60, 0}, {1, 6, 60, 0}, {1, 7, 60, 0},
    {1, 8, 60, 0}, {1, 9, 60, 0}, {1, 10, 60, 0}, {1, 11, 60, 0},
};
const J3DTexMtxInfo j3dDefaultTexMtxInfo = {
    1,
    0,
    0xFFFF,
    {0.0f, 0.0f, 0.0f},
    {1.0f, 1.0f, 0, 0, 0.0f, 0.0f},
    {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},
};
const J3DIndTexMtxInfo j3dDefaultIndTexMtxInfo = {{{0.5f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}}, 1, {0, 0, 0}};
const J3DTevStageInfo j3dDefaultTevStageInfo = {4, 10, 15, 15, 0, 0, 0, 0, 1, 0, 5, 7, 7, 0, 0, 0, 0, 1, 0, 0};
const J3DIndTevStageInfo j3dDefaultIndTevStageInfo = {0, 0, 0, 0, 0, 0, 0, 0, 0, {0, 0, 0}};
const J3DFogInfo j3dDefaultFogInfo = {
    0, 0, 320, 0.0f, 0.0f, 0.1f, 10000.0f, {255, 255, 255, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
const J3DNBTScaleInfo j3dDefaultNBTScaleInfo = {
    0, {0, 0, 0}, {j3d_tevs::kOneBigEndian, j3d_tevs::kOneBigEndian, j3d_tevs::kOneBigEndian}};
const GXColor j3dDefaultColInfo = {255, 255, 255, 255};
const GXColor j3dDefaultAmbInfo = {50, 50, 50, 50};
const u8 j3dDefaultNumChans = 1;
const J3DTevOrderInfo j3dDefaultTevOrderInfoNull = {0xFF, 0xFF, 0xFF, 0};
const J3DIndTexOrderInfo j3dDefaultIndTexOrderNull = {0xFF, 0xFF, {0, 0}};
const GXColorS10 j3dDefaultTevColor = {255, 255, 255, 255};
const J3DIndTexCoordScaleInfo j3dDefaultIndTexCoordScaleInfo = {0, 0, {0, 0}};
const GXColor j3dDefaultTevKColor = {255, 255, 255, 255};
const J3DTevSwapModeInfo j3dDefaultTevSwapMode = {0, 0, {0, 0}};
const J3DTevSwapModeTableInfo j3dDefaultTevSwapModeTable = {0, 1, 2, 3};
const J3DBlendInfo j3dDefaultBlendInfo = {1, 4, 5, 5};
const J3DColorChanInfo j3dDefaultColorChanInfo = {0, 0, 0, 2, 2, 0, 0xFFFF};
const u8 j3dDefaultTevSwapTableID = 0x1B;
const u16 j3dDefaultAlphaCmpID = 0xE7;
const u16 j3dDefaultZModeID = 0x17;

u8 j3dTevSwapTableTable[256 * 4];
u8 j3dAlphaCmpTable[256 * 3];
u8 j3dZModeTable[32 * 3];

void makeTexCoordTable() {}

void makeTevSwapTable() {
  for (u32 k = 0; k < 256; ++k) {
    j3dTevSwapTableTable[k * 4 + 0] = static_cast<u8>(k >> 6);
    j3dTevSwapTableTable[k * 4 + 1] = static_cast<u8>((k >> 4) & 3);
    j3dTevSwapTableTable[k * 4 + 2] = static_cast<u8>((k >> 2) & 3);
    j3dTevSwapTableTable[k * 4 + 3] = static_cast<u8>(k & 3);
  }
}

void makeAlphaCmpTable() {
  for (u32 k = 0; k < 256; ++k) {
    j3dAlphaCmpTable[k * 3 + 0] = static_cast<u8>(k >> 5);
    j3dAlphaCmpTable[k * 3 + 1] = static_cast<u8>((k >> 3) & 3);
    j3dAlphaCmpTable[k * 3 + 2] = static_cast<u8>(k & 7);
  }
}

void makeZModeTable() {
  for (u32 k = 0; k < 32; ++k) {
    j3dZModeTable[k * 3 + 0] = static_cast<u8>(k >> 4);
    j3dZModeTable[k * 3 + 1] = static_cast<u8>((k >> 1) & 7);
    j3dZModeTable[k * 3 + 2] = static_cast<u8>(k & 1);
  }
}

u32 J3DTexNoTlutSize(u16 numColors) { return numColors >= 17 ? 16 : 1; }

void loadTexNo(u32 slot, const u16& texNo) {
  ResTIMG* res = j3dSys.getTexture()->getResTIMG(texNo);
  J3DSys::sTexCoordScaleTable[slot].mScaleS = res->width();
  J3DSys::sTexCoordScaleTable[slot].mScaleT = res->height();
  J3DGDCheckRoom(20);
  J3DGDSetTexImgPtr(slot, reinterpret_cast<u8*>(res) + res->imageOffset());
  J3DGDSetTexImgAttr(slot, res->width(), res->height(), res->format & 0xF);
  J3DGDSetTexLookupMode(slot, res->wrapS, res->wrapT, res->minFilter, res->magFilter, res->minLOD / 8.0f,
                        res->maxLOD / 8.0f, res->LODBias() * 0.01f, res->biasClamp, res->doEdgeLOD,
                        res->maxAnisotropy);
  if (res->indexTexture == 1) {
    J3DGDCheckRoom(20);
    const u32 tmem = 0xF0000 + slot * 0x2000;
    J3DGDLoadTlut(reinterpret_cast<u8*>(res) + res->paletteOffset(), tmem, J3DTexNoTlutSize(res->numColors()));
    J3DGDSetTexTlut(slot, tmem, res->colorFormat);
  }
}

void patchTexNo_PtrToIdx(u32 slot, const u16& texNo) { J3DGDSetTexImgPtrRaw(slot, texNo); }

bool isTexNoReg(const void* command) {
  const u8 reg = static_cast<const u8*>(command)[1];
  return reg >= 0x80 && reg <= 0xBB;
}

u16 getTexNoReg(const void* command) {
  return static_cast<u16>(j3d_tevs::read_be32(static_cast<const u8*>(command) + 1));
}

void loadTexCoordGens(u32 count, const J3DTexCoord* generators) {
  J3DGDCheckRoom(8 * count + 10);
  J3DGDWriteXFCmdHdr(0x1040, static_cast<u8>(count));
  for (u32 i = 0; i < count; ++i) {
    J3DGDSetTexCoordGen(generators[i].mTexGenType, generators[i].mTexGenSrc);
  }
  J3DGDWriteXFCmdHdr(0x1050, static_cast<u8>(count));
  const bool post = j3dSys.checkFlag(J3DSysFlag_PostTexMtx);
  for (u32 i = 0; i < count; ++i) {
    if (post && generators[i].mTexGenMtx != 60) {
      J3DGDWrite_u32(3 * i);
    } else {
      J3DGDWrite_u32(61);
    }
  }
}

void loadNBTScale(J3DNBTScale& scale) {
  j3dSys.setNBTScale(scale.mbHasScale == 1 ? &scale.mScale : nullptr);
}

void J3DLightObj::load(u32 index) const {
  J3DGDCheckRoom(72);
  const u32 id = 1u << index;
  J3DGDSetLightPos(id, mInfo.mLightPosition.x, mInfo.mLightPosition.y, mInfo.mLightPosition.z);
  J3DGDSetLightAttn(id, mInfo.mA0, mInfo.mA1, mInfo.mA2, mInfo.mK0, mInfo.mK1, mInfo.mK2);
  J3DGDSetLightColor(id, mInfo.mColor);
  J3DGDSetLightDir(id, mInfo.mLightDirection.x, mInfo.mLightDirection.y, mInfo.mLightDirection.z);
}

void J3DTexMtx::load(u32 index) const {
  if (j3dSys.checkFlag(J3DSysFlag_PostTexMtx)) {
    loadPostTexMtx(index);
  } else {
    loadTexMtx(index);
  }
}

void J3DTexMtx::loadTexMtx(u32 index) const {
  J3DGDCheckRoom(53);
  J3DGDLoadTexMtxImm(mMtx, 30 + 3 * index, mTexMtxInfo.mProjection);
}

void J3DTexMtx::loadPostTexMtx(u32 index) const {
  J3DGDCheckRoom(53);
  J3DGDLoadPostTexMtxImm(mMtx, 64 + 3 * index);
}
