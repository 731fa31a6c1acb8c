// The texture table and the calculation of texture matrices.
#include "J3DGraphBase/J3DTexture.h"

#include <cstring>

#include "J3DGraphBase/J3DAlloc.h"
#include "J3DGraphBase/J3DTransform.h"
#include "narwick/os.h"

namespace j3d_texture {

// Projection bias and plain bias.
const Mtx kProjBias = {{0.5f, 0.0f, 0.5f, 0.0f}, {0.0f, -0.5f, 0.5f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}};
const Mtx kPlainBias = {{0.5f, 0.0f, 0.0f, 0.5f}, {0.0f, -0.5f, 0.0f, 0.5f}, {0.0f, 0.0f, 1.0f, 0.0f}};

template <typename T>
T* new_zeroed(u16 num) {
  if (num == 0) {
    return nullptr;
  }
  T* array = J3DNewArray<T>(num, 32);
  if (array != nullptr) {
    std::memset(static_cast<void*>(array), 0, sizeof(T) * num);
  }
  return array;
}

void free_array(void* array) {
  if (array != nullptr) {
    operator delete(array, JKR_HEAP_TOKEN);
  }
}

}  // namespace j3d_texture

J3DTexture::J3DTexture(u16 num, ResTIMG* res) : mNum(num), mpRes(res) {
  if (!allocate(num)) {
    mNum = 0;
    return;
  }
  for (u16 i = 0; i < mNum; ++i) {
    setAddresses(i, &mpRes[i]);
    loadGXTexObj(i);
  }
}

J3DTexture::~J3DTexture() { release(); }

bool J3DTexture::allocate(u16 num) {
  mpTlutObj = j3d_texture::new_zeroed<GXTlutObj>(num);
  mpTexObj = j3d_texture::new_zeroed<GXTexObj>(num);
  mpImageAddress = j3d_texture::new_zeroed<void*>(num);
  mpPaletteAddress = j3d_texture::new_zeroed<void*>(num);
  if (num != 0 && (mpTlutObj == nullptr || mpTexObj == nullptr || mpImageAddress == nullptr ||
                   mpPaletteAddress == nullptr)) {
    release();
    return false;
  }
  return true;
}

void J3DTexture::release() {
  if (mpTexObj != nullptr) {
    for (u16 i = 0; i < mNum; ++i) {
      GXDestroyTexObj(&mpTexObj[i]);
    }
  }
  j3d_texture::free_array(mpTlutObj);
  j3d_texture::free_array(mpTexObj);
  j3d_texture::free_array(mpImageAddress);
  j3d_texture::free_array(mpPaletteAddress);
  mpTlutObj = nullptr;
  mpTexObj = nullptr;
  mpImageAddress = nullptr;
  mpPaletteAddress = nullptr;
}

void J3DTexture::setAddresses(u16 index, const ResTIMG* header) {
  u8* base = reinterpret_cast<u8*>(const_cast<ResTIMG*>(header));
  mpImageAddress[index] = base + header->imageOffset();
  mpPaletteAddress[index] = base + header->paletteOffset();
}

void J3DTexture::loadGXTexObj(u16 index) {
  const ResTIMG& res = mpRes[index];
  GXTexObj* obj = &mpTexObj[index];
  const auto format = static_cast<GXTexFmt>(res.format);
  const auto wrapS = static_cast<GXTexWrapMode>(res.wrapS);
  const auto wrapT = static_cast<GXTexWrapMode>(res.wrapT);
  const u8 mipmap = res.mipmapEnabled != 0 ? 1 : 0;
  if (res.indexTexture == 1) {
    GXInitTexObjCI(obj, mpImageAddress[index], res.width(), res.height(), format, wrapS, wrapT, mipmap, 0);
    GXInitTlutObj(&mpTlutObj[index], mpPaletteAddress[index], static_cast<GXTlutFmt>(res.colorFormat),
                  res.numColors());
  } else {
    GXInitTexObj(obj, mpImageAddress[index], res.width(), res.height(), format, wrapS, wrapT, mipmap);
  }
  GXInitTexObjLOD(obj, static_cast<GXTexFilter>(res.minFilter), static_cast<GXTexFilter>(res.magFilter),
                  res.minLOD / 8.0f, res.maxLOD / 8.0f, res.LODBias() / 100.0f, res.biasClamp != 0 ? 1 : 0,
                  res.doEdgeLOD != 0 ? 1 : 0, static_cast<GXAnisotropy>(res.maxAnisotropy));
}

void J3DTexture::loadGX(u16 index, GXTexMapID map) const {
  if (index >= mNum) {
    OSReport("J3DTexture::loadGX: idx %d out of bounds (mNum=%d)!\n", index, mNum);
    return;
  }
  const ResTIMG& res = mpRes[index];
  if (res.width() == 0 || res.height() == 0) {
    return;
  }
  if (res.indexTexture == 1) {
    GXLoadTlut(&mpTlutObj[index], static_cast<u32>(map));
    GXInitTexObjTlut(&mpTexObj[index], static_cast<u32>(map));
  }
  GXLoadTexObj(&mpTexObj[index], map);
}

void J3DTexture::entryNum(u16 num) {
  release();
  mNum = num;
  mpRes = j3d_texture::new_zeroed<ResTIMG>(num);
  if (!allocate(num) || (num != 0 && mpRes == nullptr)) {
    mNum = 0;
    return;
  }
  for (u16 i = 0; i < num; ++i) {
    std::memset(mpRes[i].paletteOffsetBE, 0, sizeof(mpRes[i].paletteOffsetBE));
    std::memset(mpRes[i].imageOffsetBE, 0, sizeof(mpRes[i].imageOffsetBE));
  }
}

void J3DTexture::addResTIMG(u16 num, const ResTIMG* res) {
  if (num == 0) {
    return;
  }
  const u16 old = mNum;
  ResTIMG* oldRes = mpRes;
  entryNum(static_cast<u16>(old + num));
  if (mNum == 0) {
    return;
  }
  for (u16 i = 0; i < old; ++i) {
    mpRes[i] = oldRes[i];
    setAddresses(i, &oldRes[i]);
  }
  for (u16 j = old; j < mNum; ++j) {
    mpRes[j] = res[j];
    setAddresses(j, &res[j]);
  }
  for (u16 i = 0; i < mNum; ++i) {
    loadGXTexObj(i);
  }
}

void J3DTexMtx::calcTexMtx(const Mtx m) {
  const J3DTexMtxInfo& info = mTexMtxInfo;
  const bool maya = (info.mInfo & 0x80) != 0;
  Mtx oldSrt;
  Mtx newSrt;
  if (maya) {
    J3DGetTextureMtxMayaOld(info.mSRT, oldSrt);
    J3DGetTextureMtxMaya(info.mSRT, newSrt);
  } else {
    J3DGetTextureMtxOld(info.mSRT, info.mCenter, oldSrt);
    J3DGetTextureMtx(info.mSRT, info.mCenter, newSrt);
  }
  Mtx tmp;
  Mtx proj;
  switch (getKind()) {
    case 1:
      C_MTXConcat(oldSrt, m, mMtx);
      break;
    case 2:
    case 3:
    case 5:
      J3DMtxProjConcat(oldSrt, info.mEffectMtx, proj);
      C_MTXConcat(proj, m, mMtx);
      break;
    case 4:
      J3DMtxProjConcat(oldSrt, info.mEffectMtx, mMtx);
      break;
    case 6:
      C_MTXConcat(oldSrt, j3d_texture::kPlainBias, tmp);
      C_MTXConcat(tmp, m, mMtx);
      break;
    case 7:
      C_MTXConcat(newSrt, j3d_texture::kProjBias, tmp);
      C_MTXConcat(tmp, m, mMtx);
      break;
    case 8:
    case 9:
    case 11:
      C_MTXConcat(newSrt, j3d_texture::kProjBias, tmp);
      J3DMtxProjConcat(tmp, info.mEffectMtx, proj);
      C_MTXConcat(proj, m, mMtx);
      break;
    case 10:
      C_MTXConcat(oldSrt, j3d_texture::kPlainBias, tmp);
      J3DMtxProjConcat(tmp, info.mEffectMtx, proj);
      C_MTXConcat(proj, m, mMtx);
      break;
    default:
      C_MTXCopy(oldSrt, mMtx);
      break;
  }
}

void J3DTexMtx::calcPostTexMtx(const Mtx m) {
  const J3DTexMtxInfo& info = mTexMtxInfo;
  const bool maya = (info.mInfo & 0x80) != 0;
  Mtx oldSrt;
  Mtx newSrt;
  if (maya) {
    J3DGetTextureMtxMayaOld(info.mSRT, oldSrt);
    J3DGetTextureMtxMaya(info.mSRT, newSrt);
  } else {
    J3DGetTextureMtxOld(info.mSRT, info.mCenter, oldSrt);
    J3DGetTextureMtx(info.mSRT, info.mCenter, newSrt);
  }
  Mtx tmp;
  Mtx proj;
  switch (getKind()) {
    case 2:
    case 5:
      J3DMtxProjConcat(oldSrt, info.mEffectMtx, proj);
      C_MTXConcat(proj, m, mMtx);
      break;
    case 3:
    case 4:
      J3DMtxProjConcat(oldSrt, info.mEffectMtx, mMtx);
      break;
    case 6:
      C_MTXConcat(oldSrt, j3d_texture::kPlainBias, mMtx);
      break;
    case 7:
      C_MTXConcat(newSrt, j3d_texture::kProjBias, mMtx);
      break;
    case 8:
    case 11:
      C_MTXConcat(newSrt, j3d_texture::kProjBias, tmp);
      J3DMtxProjConcat(tmp, info.mEffectMtx, proj);
      C_MTXConcat(proj, m, mMtx);
      break;
    case 9:
      C_MTXConcat(newSrt, j3d_texture::kProjBias, tmp);
      J3DMtxProjConcat(tmp, info.mEffectMtx, mMtx);
      break;
    case 10:
      C_MTXConcat(oldSrt, j3d_texture::kPlainBias, tmp);
      J3DMtxProjConcat(tmp, info.mEffectMtx, proj);
      C_MTXConcat(proj, m, mMtx);
      break;
    default:  // 1 and the kinds outside 1-11
      C_MTXCopy(oldSrt, mMtx);
      break;
  }
}
