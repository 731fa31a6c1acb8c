// Model data.
#include "J3DGraphAnimator/J3DModelData.h"

#include "J3DGraphAnimator/J3DJoint.h"
#include "J3DGraphBase/J3DMaterial.h"
#include "J3DGraphBase/J3DPacket.h"
#include "J3DGraphBase/J3DSys.h"
#include "narwick/gd.h"
#include "narwick/os_thread.h"

J3DModelData::J3DModelData() { clear(); }

void J3DModelData::clear() {
  mpRawData = nullptr;
  mFlags = 0;
  mbHasBumpArray = 0;
  mbHasBillboard = 0;
}

s32 J3DModelData::newSharedDisplayList(u32 flags) {
  for (u16 i = 0; i < getMaterialNum(); ++i) {
    J3DMaterial* material = getMaterialNodePointer(i);
    const s32 result = (flags & 0x40000) != 0 ? material->newSingleSharedDisplayList(material->countDLSize())
                                               : material->newSharedDisplayList(material->countDLSize());
    if (result != J3DErrType_Success) {
      return result;
    }
  }
  return J3DErrType_Success;
}

void J3DModelData::makeSharedDL() {
  j3dSys.setTexture(getTexture());
  for (u16 i = 0; i < getMaterialNum(); ++i) {
    getMaterialNodePointer(i)->makeSharedDisplayList();
  }
}

void J3DModelData::indexToPtr() {
  j3dSys.setTexture(getTexture());
  static BOOL sInterruptState = OSDisableInterrupts();
  OSDisableScheduler();
  for (u16 i = 0; i < getMaterialNum(); ++i) {
    J3DMaterial* material = getMaterialNodePointer(i);
    J3DDisplayListObj* shared = material->getSharedDisplayListObj();
    if (shared == nullptr || material->getTevBlock() == nullptr) {
      continue;
    }
    GDLObj list;
    GDInitGDLObj(&list, shared->getDisplayList(0), shared->getDisplayListSize());
    GDLObj* previous = __GDCurrentDL;
    __GDCurrentDL = &list;
    material->getTevBlock()->indexToPtr();
    __GDCurrentDL = previous;
  }
  OSEnableScheduler();
  OSRestoreInterrupts(sInterruptState);
}

void J3DModelData::simpleCalcMaterial(u16 joint, const Mtx mtx) {
  syncJ3DSysFlags();
  for (J3DMaterial* material = getJointNodePointer(joint)->getMesh(); material != nullptr;
       material = material->getNext()) {
    if (material->getMaterialAnm() != nullptr) {
      material->getMaterialAnm()->calc(material);
    }
    material->calc(mtx);
  }
}

void J3DModelData::syncJ3DSysFlags() const {
  if (checkFlag(J3DMdlDataFlag_PostTexMtx)) {
    j3dSys.onFlag(J3DSysFlag_PostTexMtx);
  } else {
    j3dSys.offFlag(J3DSysFlag_PostTexMtx);
  }
}

void J3DModelData::syncJ3DSysPointers() const {
  j3dSys.setTexture(getTexture());
  j3dSys.mVtxPos = mVertexData.getVtxPosArray();
  j3dSys.mVtxNrm = mVertexData.getVtxNrmArray();
  j3dSys.mVtxCol = mVertexData.getVtxColorArray(0);
  j3dSys.mVtxPosNum = mVertexData.getVtxNum();
  j3dSys.mVtxNrmNum = mVertexData.getNrmNum();
  j3dSys.mVtxColNum = mVertexData.getColNum();
}

bool J3DModelData::needsInterpCallBack() const {
  for (u16 i = 0; i < getMaterialNum(); ++i) {
    if (getMaterialNodePointer(i)->needsInterpCallBack()) {
      return true;
    }
  }
  return false;
}
