// Shapes, their matrix groups and display lists.
#include "J3DGraphBase/J3DShape.h"

#include <cstring>

#include "J3DGraphBase/J3DShapeDraw.h"
#include "J3DGraphBase/J3DShapeMtx.h"
#include "J3DGraphBase/J3DTransform.h"
#include "J3DGraphBase/J3DAlloc.h"
#include "narwick/os_memory.h"

void J3DShape::calcNBTScale(const Vec& scale, Mtx33* nrm, Mtx33* bump) {
  for (u16 i = 0; i < mMtxGroupNum; ++i) {
    mShapeMtx[i]->calcNBTScale(scale, nrm, bump);
  }
}

u32 J3DShape::countBumpMtxNum() const {
  u32 count = 0;
  for (u16 i = 0; i < mMtxGroupNum; ++i) {
    count += mShapeMtx[i]->getUseMtxNum();
  }
  return count;
}

namespace j3d_shape {

void scaled_copy(const Vec& scale, const Mtx33 nrm, Mtx33 bump) {
  std::memcpy(bump, nrm, sizeof(Mtx33));
  J3DScaleNrmMtx33(bump, scale);
}

}  // namespace j3d_shape

void J3DShapeMtx::calcNBTScale(const Vec& scale, Mtx33* nrm, Mtx33* bump) {
  j3d_shape::scaled_copy(scale, nrm[mUseMtxIndex], bump[mUseMtxIndex]);
}

u16 J3DShapeMtxMulti::getUseMtxIndex(u16 slot) const {
  const u8* entry = reinterpret_cast<const u8*>(&mUseMtxIndexTable[slot]);
  return static_cast<u16>(entry[0] << 8 | entry[1]);
}

void J3DShapeMtxMulti::calcNBTScale(const Vec& scale, Mtx33* nrm, Mtx33* bump) {
  for (u16 slot = 0; slot < mUseMtxNum; ++slot) {
    const u16 index = getUseMtxIndex(slot);
    if (index != 0xFFFF) {
      j3d_shape::scaled_copy(scale, nrm[index], bump[index]);
    }
  }
}

J3DShapeDraw::J3DShapeDraw(const u8* list, u32 size) {
  mDisplayListSize = (size + 31) & ~31u;
  mDisplayList = static_cast<u8*>(J3DNew(mDisplayListSize, 32));
  std::memcpy(mDisplayList, list, size);
  std::memset(mDisplayList + size, 0, mDisplayListSize - size);
  DCStoreRange(mDisplayList, mDisplayListSize);
}
