// Loading a matrix group's position and normal matrices.
#include "J3DGraphBase/J3DShapeMtx.h"

#include "J3DGraphBase/J3DGD.h"
#include "J3DGraphBase/J3DMatBlock.h"
#include "J3DGraphBase/J3DPacket.h"
#include "J3DGraphBase/J3DSys.h"
#include "J3DGraphBase/J3DTexture.h"
#include "J3DGraphBase/J3DTransform.h"
#include "narwick/gx.h"

u32 J3DShapeMtx::sCurrentPipeline = 0;
u8* J3DShapeMtx::sCurrentScaleFlag = nullptr;
bool J3DShapeMtx::sNBTFlag = false;
bool J3DShapeMtx::sLODFlag = false;
u32 J3DShapeMtx::sTexMtxLoadType = 0;
u16 J3DShapeMtx::sMtxLoadCache[10] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                                      0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
J3DShapeMtx::LoadFunc J3DShapeMtx::sMtxLoadPipeline[4] = {
    &J3DShapeMtx::loadMtxIndx_PNGP, &J3DShapeMtx::loadMtxIndx_PCPU, &J3DShapeMtx::loadMtxIndx_NCPU,
    &J3DShapeMtx::loadMtxIndx_PNCPU};

J3DTexGenBlock* J3DDifferedTexMtx::sTexGenBlock = nullptr;
J3DTexMtxObj* J3DDifferedTexMtx::sTexMtxObj = nullptr;

namespace j3d_shape_mtx {

MtxP base_view() { return j3dSys.mShapePacket->getBaseMtxPtr(); }

// Texture-matrix load types: three rows or two.
constexpr u32 kTexMtx3x4 = 0;
constexpr u32 kTexMtx2x4 = 1;

const Mtx kProjBias = {{0.5f, 0.0f, 0.5f, 0.0f}, {0.0f, -0.5f, 0.5f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}};
const Mtx kPlainBias = {{0.5f, 0.0f, 0.0f, 0.5f}, {0.0f, -0.5f, 0.0f, 0.5f}, {0.0f, 0.0f, 1.0f, 0.0f}};

void zero_translation(Mtx m) {
  m[0][3] = 0.0f;
  m[1][3] = 0.0f;
  m[2][3] = 0.0f;
}

// The SRT part of the effect kinds 5, 10 and 11, projected through the effect matrix `effect`.
void effect_part(const J3DTexMtxInfo& info, u8 mode, const Mtx44 effect, Mtx out) {
  const bool maya = (info.mInfo & 0x80) != 0;
  Mtx srt;
  if (mode == 5) {
    if (maya) {
      J3DGetTextureMtxMayaOld(info.mSRT, srt);
    } else {
      J3DGetTextureMtxOld(info.mSRT, info.mCenter, srt);
    }
  } else {
    Mtx plain;
    if (maya) {
      J3DGetTextureMtxMaya(info.mSRT, plain);
    } else {
      J3DGetTextureMtx(info.mSRT, info.mCenter, plain);
    }
    C_MTXConcat(plain, mode == 10 ? kPlainBias : kProjBias, srt);
  }
  J3DMtxProjConcat(srt, effect, out);
}

}  // namespace j3d_shape_mtx

void J3DDifferedTexMtx::loadExecute(const Mtx modelView) {
  J3DTexGenBlock* block = sTexGenBlock;
  J3DTexMtxObj* obj = sTexMtxObj;
  if (block == nullptr || obj == nullptr) {
    return;
  }
  const bool post = j3dSys.checkFlag(J3DSysFlag_PostTexMtx);
  Mtx inverseView;
  C_MTXInverse(j3dSys.getViewMtx(), inverseView);
  Mtx modelViewRot;
  C_MTXCopy(modelView, modelViewRot);
  j3d_shape_mtx::zero_translation(modelViewRot);
  const u16 count = obj->getNumTexMtx() < 8 ? obj->getNumTexMtx() : 8;
  for (u16 i = 0; i < count; ++i) {
    const J3DTexCoord* coord = block->getTexCoord(i);
    J3DTexMtx* texMtx = block->getTexMtx(i);
    if (coord == nullptr || texMtx == nullptr || coord->mTexGenType >= 2) {
      continue;
    }
    const J3DTexMtxInfo& info = texMtx->getTexMtxInfo();
    const u8 mode = info.mInfo & 0x3F;
    MtxP own = obj->getMtx(i);
    Mtx result;
    Mtx effect;
    if (post) {
      switch (mode) {
        case 2:
        case 8:
          C_MTXConcat(own, inverseView, result);
          break;
        case 5:
        case 10:
        case 11:
          j3d_shape_mtx::effect_part(info, mode, obj->getEffectMtx(i), effect);
          C_MTXConcat(effect, inverseView, result);
          j3d_shape_mtx::zero_translation(result);
          break;
        default:
          C_MTXCopy(own, result);
          break;
      }
      GXLoadTexMtxImm(result, 64 + 3u * i, j3d_shape_mtx::kTexMtx3x4);
      continue;
    }
    switch (mode) {
      case 1:
      case 6:
      case 7:
        C_MTXConcat(own, modelViewRot, result);
        break;
      case 3:
      case 9:
        C_MTXConcat(own, modelView, result);
        break;
      case 5:
      case 10:
      case 11: {
        Mtx toModel;
        j3d_shape_mtx::effect_part(info, mode, obj->getEffectMtx(i), effect);
        C_MTXConcat(effect, inverseView, toModel);
        C_MTXConcat(toModel, modelView, result);
        j3d_shape_mtx::zero_translation(result);
        break;
      }
      default:
        C_MTXCopy(own, result);
        break;
    }
    GXLoadTexMtxImm(result, 30 + 3u * i, info.mProjection == 1 ? j3d_shape_mtx::kTexMtx2x4 : j3d_shape_mtx::kTexMtx3x4);
  }
}

void J3DShapeMtx::resetMtxLoadCache() {
  for (u16& entry : sMtxLoadCache) {
    entry = 0xFFFF;
  }
}

void J3DShapeMtx::loadMtxIndx_PNGP(int slot, u16 index) {
  j3dSys.loadPosMtxIndx(slot, index);
  j3dSys.loadNrmMtxIndx(slot, index);
}

void J3DShapeMtx::loadMtxIndx_PCPU(int slot, u16 index) {
  J3DFifoLoadPosMtxImm(j3d_shape_mtx::base_view(), static_cast<u32>(slot * 3));
  j3dSys.loadNrmMtxIndx(slot, index);
}

void J3DShapeMtx::loadMtxIndx_NCPU(int slot, u16 index) {
  j3dSys.loadPosMtxIndx(slot, index);
  J3DFifoLoadNrmMtxImm(j3d_shape_mtx::base_view(), static_cast<u32>(slot * 3));
}

void J3DShapeMtx::loadMtxIndx_PNCPU(int slot, u16) {
  J3DFifoLoadPosMtxImm(j3d_shape_mtx::base_view(), static_cast<u32>(slot * 3));
  J3DFifoLoadNrmMtxImm(j3d_shape_mtx::base_view(), static_cast<u32>(slot * 3));
}

void J3DShapeMtx::load() const { sMtxLoadPipeline[sCurrentPipeline & 3](0, mUseMtxIndex); }

void J3DShapeMtxMulti::load() const {
  const LoadFunc func = sMtxLoadPipeline[sCurrentPipeline & 3];
  for (u16 slot = 0; slot < mUseMtxNum; ++slot) {
    const u16 index = getUseMtxIndex(slot);
    if (index != 0xFFFF) {
      func(slot, index);
    }
  }
}
