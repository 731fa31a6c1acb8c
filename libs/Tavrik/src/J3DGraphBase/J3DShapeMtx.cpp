// Loading a matrix group's position and normal matrices.
#include "J3DGraphBase/J3DShapeMtx.h"

#include "J3DGraphBase/J3DGD.h"
#include "J3DGraphBase/J3DPacket.h"
#include "J3DGraphBase/J3DSys.h"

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

namespace j3d_shape_mtx {

MtxP base_view() { return j3dSys.mShapePacket->getBaseMtxPtr(); }

}  // namespace j3d_shape_mtx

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
