// Model instances: creation, the per-frame calculate, entry and view steps.
#include "J3DGraphAnimator/J3DModel.h"

#include <new>

#include "J3DGraphAnimator/J3DCluster.h"
#include "J3DGraphAnimator/J3DJoint.h"
#include "J3DGraphAnimator/J3DModelData.h"
#include "J3DGraphAnimator/J3DMtxBuffer.h"
#include "J3DGraphAnimator/J3DSkinDeform.h"
#include "J3DGraphBase/J3DFrameInterp.h"
#include "J3DGraphBase/J3DMaterial.h"
#include "J3DGraphBase/J3DPacket.h"
#include "J3DGraphBase/J3DShape.h"
#include "J3DGraphBase/J3DShapeMtx.h"
#include "J3DGraphBase/J3DTexture.h"
#include "J3DGraphBase/J3DSys.h"
#include "J3DGraphBase/J3DTevs.h"
#include "J3DGraphBase/J3DTransform.h"
#include "J3DGraphBase/J3DAlloc.h"
#include "JKernel/JKRHeap.h"
#include "narwick/gd.h"
#include "narwick/os_memory.h"

namespace j3d_model {

// The model's CPU-skinning bits mirrored into the global state.
void sync_skin_flags(const J3DModel* model) {
  if (model->checkFlag(J3DMdlFlag_SkinPosCpu)) {
    j3dSys.onFlag(J3DSysFlag_SkinPosCpu);
  } else {
    j3dSys.offFlag(J3DSysFlag_SkinPosCpu);
  }
  if (model->checkFlag(J3DMdlFlag_SkinNrmCpu)) {
    j3dSys.onFlag(J3DSysFlag_SkinNrmCpu);
  } else {
    j3dSys.offFlag(J3DSysFlag_SkinNrmCpu);
  }
}

// The NBT scale of a material as stored big-endian in the model file.
Vec native_scale(const J3DNBTScale& scale) {
  auto swap = [](f32 v) {
    u32 bits;
    __builtin_memcpy(&bits, &v, 4);
    bits = __builtin_bswap32(bits);
    f32 out;
    __builtin_memcpy(&out, &bits, 4);
    return out;
  };
  return {swap(scale.mScale.x), swap(scale.mScale.y), swap(scale.mScale.z)};
}

}  // namespace j3d_model

void J3DModel::initialize() {
  mModelData = nullptr;
  mFlags = 0;
  mDiffFlag = 0;
  mCalcCallBack = nullptr;
  mUserArea = nullptr;
  mBaseScale = {1.0f, 1.0f, 1.0f};
  C_MTXIdentity(mBaseTransformMtx);
  C_MTXIdentity(mInternalView);
  mMtxBuffer = nullptr;
  mMatPacket = nullptr;
  mShapePacket = nullptr;
  mDeformData = nullptr;
  mSkinDeform = nullptr;
  mVtxColorCalc = nullptr;
  mModelHook = nullptr;
  mModelDataHook = nullptr;
  C_MTXIdentity(mPresentationBaseMtx);
}

J3DMatPacket* J3DModel::getMatPacket(u16 i) const { return &mMatPacket[i]; }

J3DShapePacket* J3DModel::getShapePacket(u16 i) const { return &mShapePacket[i]; }

s32 J3DModel::entryModelData(J3DModelData* data, u32 flags, u32 viewNum) {
  mModelData = data;
  void* memory = J3DNew(sizeof(J3DMtxBuffer), 8);
  if (memory == nullptr) {
    return J3DErrType_OutOfMemory;
  }
  mMtxBuffer = new (memory) J3DMtxBuffer;
  s32 result = mMtxBuffer->create(data, viewNum);
  if (result != J3DErrType_Success) {
    return result;
  }
  result = createShapePacket(data);
  if (result != J3DErrType_Success) {
    return result;
  }
  result = createMatPacket(data, flags);
  if (result != J3DErrType_Success) {
    return result;
  }
  mVertexBuffer.setVertexData(&data->getVertexData());
  prepareShapePackets();
  mFlags |= flags & (0x1Fu | J3DMdlFlag_UseSharedDL | J3DMdlFlag_UseSingleDL | J3DMdlFlag_DifferedDLBuffer);
  return J3DErrType_Success;
}

s32 J3DModel::createShapePacket(J3DModelData* data) {
  const u16 count = data->getShapeNum();
  if (count == 0) {
    return J3DErrType_Success;
  }
  mShapePacket = jkrNewArray<J3DShapePacket>(count);
  if (mShapePacket == nullptr) {
    return J3DErrType_OutOfMemory;
  }
  for (u16 i = 0; i < count; ++i) {
    mShapePacket[i].setShape(data->getShapeNodePointer(i));
    mShapePacket[i].setModel(this);
  }
  return J3DErrType_Success;
}

s32 J3DModel::createMatPacket(J3DModelData* data, u32 flags) {
  const u16 count = data->getMaterialNum();
  if (count == 0) {
    return J3DErrType_Success;
  }
  mMatPacket = jkrNewArray<J3DMatPacket>(count);
  if (mMatPacket == nullptr) {
    return J3DErrType_OutOfMemory;
  }
  const bool finished = data->getJointTree().getModelDataType() == 1;
  for (u16 i = 0; i < count; ++i) {
    J3DMatPacket* packet = &mMatPacket[i];
    J3DMaterial* material = data->getMaterialNodePointer(i);
    if (material->getShape() != nullptr && mShapePacket != nullptr) {
      J3DShapePacket* shapePacket = &mShapePacket[material->getShape()->mIndex];
      packet->setInitShapePacket(shapePacket);
      packet->addShapePacket(shapePacket);
    }
    packet->setMaterial(material);
    packet->setTexture(data->getTexture());
    packet->mSortKey = static_cast<s32>(material->mSortKey);

    s32 result = J3DErrType_Success;
    if ((flags & J3DMdlFlag_DifferedDLBuffer) != 0) {
      if (finished) {
        packet->lock();
      }
      packet->setDisplayListObj(material->getSharedDisplayListObj());
    } else if ((flags & J3DMdlFlag_UseSharedDL) == 0) {
      if (finished) {
        packet->lock();
        J3DDisplayListObj* shared = material->getSharedDisplayListObj();
        if (shared != nullptr && (flags & J3DMdlFlag_UseSingleDL) == 0) {
          result = shared->single_To_Double();
        }
        packet->setDisplayListObj(shared);
      } else if ((flags & J3DMdlFlag_UseSingleDL) != 0) {
        result = packet->newSingleDisplayList(material->countDLSize());
      } else {
        result = packet->newDisplayList(material->countDLSize());
      }
    } else if ((flags & J3DMdlFlag_UseSingleDL) != 0) {
      if (finished) {
        packet->lock();
      } else {
        result = material->newSingleSharedDisplayList(material->countDLSize());
      }
      packet->setDisplayListObj(material->getSharedDisplayListObj());
    } else {
      if (finished) {
        packet->lock();
      } else {
        result = material->newSharedDisplayList(material->countDLSize());
      }
      J3DDisplayListObj* shared = material->getSharedDisplayListObj();
      if (result == J3DErrType_Success && shared != nullptr) {
        result = shared->single_To_Double();
      }
      packet->setDisplayListObj(shared);
    }
    if (result != J3DErrType_Success) {
      return result;
    }
  }
  return J3DErrType_Success;
}

void J3DModel::setPacketShapeMtx(J3DMtxBuffer* buffer, J3DShape* shape) const {
  shape->setCurrentViewNoPtr(&buffer->mCurrentViewNo);
  shape->setScaleFlagArray(buffer->getScaleFlagArray());
  shape->setDrawMtx(buffer->getDrawMtxPtrPtr());
  J3DMaterial* material = shape->getMaterial();
  const J3DNBTScale* scale = material != nullptr ? material->getNBTScale() : nullptr;
  const bool bump = mModelData->checkBumpFlag() == 1 && scale != nullptr && scale->mbHasScale == 1 &&
                    buffer->mBumpMtxArr[1] != nullptr;
  shape->setNrmMtx(bump ? buffer->mBumpMtxArr[1][shape->getBumpMtxOffset()] : buffer->getNrmMtxPtrPtr());
}

void J3DModel::syncPacketSysFlags() const { mModelData->syncJ3DSysFlags(); }

void J3DModel::prepareShapePackets() {
  for (u16 i = 0; i < mModelData->getShapeNum(); ++i) {
    J3DShapePacket* packet = &mShapePacket[i];
    packet->setMtxBuffer(mMtxBuffer);
    packet->setBaseMtxPtr(getMtxCalcMode() == 2 ? mInternalView : j3dSys.getViewMtx());
  }
}

s32 J3DModel::newDifferedDisplayList(u32 flags) {
  mDiffFlag = flags;
  for (u16 i = 0; i < mModelData->getShapeNum(); ++i) {
    const s32 result = mShapePacket[i].newDifferedDisplayList(flags);
    if (result != J3DErrType_Success) {
      return result;
    }
  }
  return J3DErrType_Success;
}

void J3DModel::lock() {
  for (u16 i = 0; i < mModelData->getMaterialNum(); ++i) {
    mMatPacket[i].lock();
  }
}

void J3DModel::unlock() {
  for (u16 i = 0; i < mModelData->getMaterialNum(); ++i) {
    mMatPacket[i].unlock();
  }
}

void J3DModel::makeDL() {
  j3dSys.mModel = this;
  j3dSys.setTexture(mModelData->getTexture());
  for (u16 i = 0; i < mModelData->getMaterialNum(); ++i) {
    j3dSys.mMatPacket = &mMatPacket[i];
    mModelData->getMaterialNodePointer(i)->makeDisplayList();
  }
}

void J3DModel::ptrToIndex() {
  for (u16 i = 0; i < mModelData->getMaterialNum(); ++i) {
    J3DMaterial* material = mModelData->getMaterialNodePointer(i);
    J3DDisplayListObj* dl = mMatPacket[i].getDisplayListObj();
    if (dl == nullptr || material->getTevBlock() == nullptr) {
      continue;
    }
    GDLObj list;
    GDInitGDLObj(&list, dl->getDisplayList(0), dl->getDisplayListSize());
    GDLObj* previous = __GDCurrentDL;
    __GDCurrentDL = &list;
    material->getTevBlock()->ptrToIndex();
    __GDCurrentDL = previous;
  }
}

void J3DModel::diff() {
  for (u16 i = 0; i < mModelData->getMaterialNum(); ++i) {
    j3dSys.mMatPacket = &mMatPacket[i];
    mModelData->getMaterialNodePointer(i)->diff(mDiffFlag);
  }
}

s32 J3DModel::setDeformData(J3DDeformData* data, u32 flags) {
  mDeformData = data;
  if (data == nullptr) {
    return J3DErrType_Success;
  }
  const s32 result = mVertexBuffer.copyLocalVtxArray(flags);
  if (result != J3DErrType_Success) {
    return result;
  }
  if ((flags & 4) != 0) {
    mDeformData->offAllFlag(1);
  }
  return J3DErrType_Success;
}

s32 J3DModel::setSkinDeform(J3DSkinDeform* deform, u32 flags) {
  mSkinDeform = deform;
  if (deform == nullptr) {
    offFlag(J3DMdlFlag_SkinPosCpu | J3DMdlFlag_SkinNrmCpu);
    return J3DErrType_NoSkinDeform;
  }
  s32 result = deform->initMtxIndexArray(mModelData);
  if (result != J3DErrType_Success) {
    return result;
  }
  bool positions = true;
  if (mModelData->checkFlag(J3DMdlDataFlag_FastSkin)) {
    deform->changeFastSkinDL(mModelData);
    deform->transformVtxPosNrm(mModelData);
    result = deform->initSkinInfo(mModelData);
    if (result != J3DErrType_Success) {
      return result;
    }
    flags = 0;
  } else if ((flags & 2) != 0) {
    offFlag(J3DMdlFlag_SkinPosCpu);
    positions = false;
  }
  if (positions) {
    result = mVertexBuffer.allocTransformedVtxPosArray();
    if (result != J3DErrType_Success) {
      offFlag(J3DMdlFlag_SkinPosCpu);
      return result;
    }
    onFlag(J3DMdlFlag_SkinPosCpu);
  }
  if ((flags & 4) != 0) {
    offFlag(J3DMdlFlag_SkinNrmCpu);
    return J3DErrType_Success;
  }
  result = mVertexBuffer.allocTransformedVtxNrmArray();
  if (result != J3DErrType_Success) {
    offFlag(J3DMdlFlag_SkinNrmCpu);
    return result;
  }
  onFlag(J3DMdlFlag_SkinNrmCpu);
  return J3DErrType_Success;
}

void J3DModel::setAnmMtx(int joint, const Mtx mtx) {
  mMtxBuffer->setAnmMtx(static_cast<u16>(joint), mtx);
  vesk::interp::record_final_mtx(mMtxBuffer->getAnmMtx(static_cast<u16>(joint)));
}

void J3DModel::forgetMtx() {
  vesk::interp::vertex::reset(&mVertexBuffer);
  vesk::interp::forget_mtx(mPresentationBaseMtx);
  for (u16 i = 0; i < mModelData->getJointNum(); ++i) {
    vesk::interp::forget_mtx(mMtxBuffer->getAnmMtx(i));
  }
  for (u16 i = 0; i < mModelData->getWEvlpMtxNum(); ++i) {
    vesk::interp::forget_mtx(mMtxBuffer->getWeightAnmMtx(i));
  }
}

void J3DModel::calcAnmMtx() {
  if (checkFlag(J3DMdlFlag_DefaultMtx)) {
    mModelData->getJointTree().calc(mMtxBuffer, j3dDefaultScale, j3dDefaultMtx);
  } else {
    mModelData->getJointTree().calc(mMtxBuffer, mBaseScale, mBaseTransformMtx);
  }
}

void J3DModel::calcWeightEnvelopeMtx() {
  if (mModelData->getWEvlpMtxNum() == 0 || checkFlag(J3DMdlFlag_EnableLOD) ||
      mModelData->checkFlag(J3DMdlDataFlag_FastSkin)) {
    return;
  }
  mMtxBuffer->calcWeightEnvelopeMtx();
}

void J3DModel::calc() {
  j3dSys.mModel = this;
  j3d_model::sync_skin_flags(this);
  mModelData->syncJ3DSysFlags();
  mVertexBuffer.frameInit();
  if (mModelDataHook != nullptr) {
    mModelDataHook->calc(mModelData);
  }
  if (mDeformData != nullptr) {
    mDeformData->deform(this);
  }
  if (mVtxColorCalc != nullptr) {
    mVtxColorCalc->calc(this);
  }
  if (mModelHook != nullptr) {
    mModelHook->calc(this);
  }
  calcAnmMtx();
  calcWeightEnvelopeMtx();
  if (mSkinDeform != nullptr) {
    mSkinDeform->deform(this);
  }
  if (mCalcCallBack != nullptr) {
    mCalcCallBack(this, 0);
  }
  vesk::interp::vertex::capture(&mVertexBuffer, mDeformData);
  for (u16 i = 0; i < mModelData->getJointNum(); ++i) {
    vesk::interp::record_final_mtx(mMtxBuffer->getAnmMtx(i));
  }
  for (u16 i = 0; i < mModelData->getWEvlpMtxNum(); ++i) {
    vesk::interp::record_final_mtx(mMtxBuffer->getWeightAnmMtx(i));
  }
}

void J3DModel::entry() {
  j3dSys.mModel = this;
  j3d_model::sync_skin_flags(this);
  mModelData->syncJ3DSysFlags();
  j3dSys.setTexture(mModelData->getTexture());
  for (u16 i = 0; i < mModelData->getJointNum(); ++i) {
    J3DJoint* joint = mModelData->getJointNodePointer(i);
    if (joint->getMesh() != nullptr) {
      joint->entryIn();
    }
  }
  if (mModelData->needsInterpCallBack()) {
    vesk::interp::material::record_model(this);
  }
}

void J3DModel::update() {
  calc();
  entry();
}

void J3DModel::calcMaterial() {
  j3dSys.mModel = this;
  j3d_model::sync_skin_flags(this);
  mModelData->syncJ3DSysFlags();
  j3dSys.setTexture(mModelData->getTexture());
  const bool presenting = vesk::interp::is_presentation_active();
  for (u16 i = 0; i < mModelData->getMaterialNum(); ++i) {
    J3DMaterial* material = mModelData->getMaterialNodePointer(i);
    j3dSys.mMatPacket = &mMatPacket[i];
    if (material->getMaterialAnm() != nullptr) {
      material->getMaterialAnm()->calc(material);
    }
    MtxP anm = mMtxBuffer->getAnmMtx(material->getJoint()->getJntNo());
    Mtx blended;
    if (presenting && vesk::interp::lookup_replacement(anm, blended)) {
      material->calc(blended);
    } else {
      material->calc(anm);
    }
  }
}

void J3DModel::calcDiffTexMtx() {
  for (u16 i = 0; i < mModelData->getMaterialNum(); ++i) {
    J3DMaterial* material = mModelData->getMaterialNodePointer(i);
    j3dSys.mMatPacket = &mMatPacket[i];
    material->calcDiffTexMtx(mMtxBuffer->getAnmMtx(material->getJoint()->getJntNo()));
  }
  for (u16 i = 0; i < mModelData->getShapeNum(); ++i) {
    J3DShapePacket* packet = &mShapePacket[i];
    J3DMaterial* material = mModelData->getShapeNodePointer(i)->getMaterial();
    J3DTexGenBlock* texGen = material != nullptr ? material->getTexGenBlock() : nullptr;
    J3DTexMtxObj* texMtxObj = packet->mpTexMtxObj;
    if (texGen == nullptr || texMtxObj == nullptr) {
      continue;
    }
    for (u16 slot = 0; slot < 8; ++slot) {
      J3DTexMtx* texMtx = texGen->getTexMtx(slot);
      if (texMtx != nullptr && slot < texMtxObj->getNumTexMtx()) {
        C_MTXCopy(texMtx->getMtx(), texMtxObj->getMtx(slot));
      }
    }
  }
}

void J3DModel::calcNrmMtx() { mMtxBuffer->calcNrmMtx(); }

void J3DModel::calcBBoardMtx() {
  if (mModelData->checkBBoardFlag() == 1) {
    mMtxBuffer->calcBBoardMtx();
  }
}

void J3DModel::calcBumpMtx() {
  if (mModelData->checkBumpFlag() != 1) {
    return;
  }
  int bump = 0;
  for (u16 i = 0; i < mModelData->getMaterialNum(); ++i) {
    J3DMaterial* material = mModelData->getMaterialNodePointer(i);
    const J3DNBTScale* scale = material->getNBTScale();
    if (scale == nullptr || scale->mbHasScale != 1) {
      continue;
    }
    Mtx33* bumpMtx = mMtxBuffer->getBumpMtxPtr(bump);
    material->getShape()->calcNBTScale(j3d_model::native_scale(*scale), mMtxBuffer->getNrmMtxPtr(), bumpMtx);
    DCStoreRange(bumpMtx, mModelData->getDrawMtxNum() * sizeof(Mtx33));
    ++bump;
  }
}

void J3DModel::calc_presentation_base_mtx() {
  Mtx identity;
  C_MTXIdentity(identity);
  J3DCalcViewBaseMtx(identity, mBaseScale, mBaseTransformMtx, mPresentationBaseMtx);
  vesk::interp::record_final_mtx(mPresentationBaseMtx);
  prepare_presentation_view();
}

void J3DModel::prepare_presentation_view() {
  Mtx blended;
  if (vesk::interp::lookup_replacement(mPresentationBaseMtx, blended)) {
    C_MTXConcat(j3dSys.getViewMtx(), blended, mInternalView);
  } else {
    C_MTXConcat(j3dSys.getViewMtx(), mPresentationBaseMtx, mInternalView);
  }
}

void J3DModel::viewCalc() {
  mMtxBuffer->swapDrawMtx();
  mMtxBuffer->swapNrmMtx();
  const bool bothCpu = checkFlag(J3DMdlFlag_SkinPosCpu) && checkFlag(J3DMdlFlag_SkinNrmCpu);
  if (!mModelData->checkFlag(J3DMdlDataFlag_NoUseDrawMtx) && !bothCpu) {
    mMtxBuffer->calcDrawMtx(getMtxCalcMode(), mBaseScale, mBaseTransformMtx);
    const u32 drawNum = mModelData->getDrawMtxNum();
    if (checkFlag(J3DMdlFlag_SkinPosCpu)) {
      calcNrmMtx();
      calcBumpMtx();
      DCStoreRangeNoSync(mMtxBuffer->getDrawMtxPtr(), drawNum * sizeof(Mtx));
      DCStoreRange(mMtxBuffer->getNrmMtxPtr(), drawNum * sizeof(Mtx33));
    } else if (checkFlag(J3DMdlFlag_SkinNrmCpu)) {
      calcBBoardMtx();
      DCStoreRangeNoSync(mMtxBuffer->getDrawMtxPtr(), drawNum * sizeof(Mtx));
    } else {
      calcNrmMtx();
      calcBBoardMtx();
      calcBumpMtx();
      DCStoreRangeNoSync(mMtxBuffer->getDrawMtxPtr(), drawNum * sizeof(Mtx));
      DCStoreRange(mMtxBuffer->getNrmMtxPtr(), drawNum * sizeof(Mtx33));
    }
  } else if (getMtxCalcMode() == 2) {
    calc_presentation_base_mtx();
  }
  prepareShapePackets();
}
