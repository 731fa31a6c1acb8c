// Materials: choosing block kinds, building, patching and differencing display lists, texture
// matrices and the matrix ids handed to the shape, changing and restoring.
#include "J3DGraphBase/J3DMaterial.h"

#include <new>

#include "J3DGraphBase/J3DAlloc.h"
#include "J3DGraphBase/J3DGD.h"
#include "J3DGraphBase/J3DPacket.h"
#include "J3DGraphBase/J3DSys.h"
#include "J3DGraphBase/J3DTevs.h"
#include "J3DGraphBase/J3DTexture.h"

namespace j3d_material {

template <typename T>
T* make_block() {
  void* memory = J3DNew(sizeof(T), 4);
  return memory != nullptr ? new (memory) T : nullptr;
}

// Which texture-matrix kinds depend on matrices that frame interpolation blends.
bool is_interpolated_kind(u8 kind) {
  switch (kind) {
    case 1: case 2: case 3: case 6: case 7: case 8: case 9: return true;
    default: return false;
  }
}

u32 color_chan_num(const J3DColorBlock* block) { return block != nullptr ? block->getColorChanNum() : 0; }
u32 tex_gen_num(const J3DTexGenBlock* block) { return block != nullptr ? block->getTexGenNum() : 0; }
u32 tev_stage_num(const J3DTevBlock* block) { return block != nullptr ? block->getTevStageNum() : 1; }
u32 ind_stage_num(const J3DIndBlock* block) { return block != nullptr ? block->getIndTexStageNum() : 0; }

void load_nbt_scale(J3DTexGenBlock* block) {
  J3DNBTScale* scale = block != nullptr ? block->getNBTScale() : nullptr;
  if (scale != nullptr) {
    loadNBTScale(*scale);
  } else {
    j3dSys.setNBTScale(nullptr);
  }
}

void load_textures(const J3DMaterial& material) {
  j3dSys.mMaterialMode = material.mMaterialMode;
  if (material.mTevBlock != nullptr) {
    material.mTevBlock->loadTexture();
  }
}

}  // namespace j3d_material

void J3DMaterialAnm::initialize() {
  for (J3DMatColorAnm& slot : mMatColorAnm) {
    slot.setAnmFlag(false);
  }
  for (int i = 0; i < 8; ++i) {
    mTexMtxAnm[i].setAnmFlag(false);
    mTexNoAnm[i].setAnmFlag(false);
  }
  for (int i = 0; i < 4; ++i) {
    mTevColorAnm[i].setAnmFlag(false);
    mTevKColorAnm[i].setAnmFlag(false);
  }
}

bool J3DMaterialAnm::hasMaterialAnimation() const {
  for (const J3DMatColorAnm& slot : mMatColorAnm) {
    if (slot.getAnmFlag()) {
      return true;
    }
  }
  for (const J3DTexMtxAnm& slot : mTexMtxAnm) {
    if (slot.getAnmFlag()) {
      return true;
    }
  }
  for (int i = 0; i < 4; ++i) {
    if (mTevColorAnm[i].getAnmFlag() || mTevKColorAnm[i].getAnmFlag()) {
      return true;
    }
  }
  return false;
}

void J3DMaterial::initialize() {
  mNext = nullptr;
  mShape = nullptr;
  mJoint = nullptr;
  mMaterialMode = 1;
  mIndex = 0xFFFF;
  mInvalid = 0;
  mSortKey = 0;
  mColorBlock = nullptr;
  mTexGenBlock = nullptr;
  mTevBlock = nullptr;
  mIndBlock = nullptr;
  mPEBlock = nullptr;
  mOrigMaterial = nullptr;
  mMaterialAnm = nullptr;
  mCurrentMtx = J3DCurrentMtx();
  mSharedDLObj = nullptr;
  mName = nullptr;
}

J3DColorBlock* J3DMaterial::createColorBlock(u32 flags) {
  switch (flags) {
    case 0: return j3d_material::make_block<J3DColorBlockLightOff>();
    case 0x40000000: return j3d_material::make_block<J3DColorBlockLightOn>();
    case 0x80000000: return j3d_material::make_block<J3DColorBlockAmbientOn>();
    default: return nullptr;
  }
}

J3DTexGenBlock* J3DMaterial::createTexGenBlock(u32 flags) {
  if (flags == 0x08000000) {
    return j3d_material::make_block<J3DTexGenBlock4>();
  }
  return j3d_material::make_block<J3DTexGenBlockBasic>();
}

J3DTevBlock* J3DMaterial::createTevBlock(int stageNum) {
  if (stageNum <= 1) {
    return j3d_material::make_block<J3DTevBlock1>();
  }
  if (stageNum == 2) {
    return j3d_material::make_block<J3DTevBlock2>();
  }
  if (stageNum <= 4) {
    return j3d_material::make_block<J3DTevBlock4>();
  }
  if (stageNum <= 16) {
    return j3d_material::make_block<J3DTevBlock16>();
  }
  return nullptr;
}

J3DIndBlock* J3DMaterial::createIndBlock(int flag) {
  if (flag != 0) {
    return j3d_material::make_block<J3DIndBlockFull>();
  }
  return j3d_material::make_block<J3DIndBlockNull>();
}

J3DPEBlock* J3DMaterial::createPEBlock(u32 flags, u32 materialMode) {
  if (flags == 0x20000000) {
    return j3d_material::make_block<J3DPEBlockFogOff>();
  }
  if (flags == 0x10000000) {
    return j3d_material::make_block<J3DPEBlockFull>();
  }
  if (flags == 0) {
    if ((materialMode & 1) != 0) {
      return j3d_material::make_block<J3DPEBlockOpa>();
    }
    if ((materialMode & 2) != 0) {
      return j3d_material::make_block<J3DPEBlockTexEdge>();
    }
    if ((materialMode & 4) != 0) {
      return j3d_material::make_block<J3DPEBlockXlu>();
    }
  }
  return nullptr;
}

u32 J3DMaterial::calcSizeColorBlock(u32 flags) {
  switch (flags) {
    case 0: return sizeof(J3DColorBlockLightOff);
    case 0x40000000: return sizeof(J3DColorBlockLightOn);
    case 0x80000000: return sizeof(J3DColorBlockAmbientOn);
    default: return 0;
  }
}

u32 J3DMaterial::calcSizeTexGenBlock(u32) { return sizeof(J3DTexGenBlockBasic); }

u32 J3DMaterial::calcSizeTevBlock(int stageNum) {
  if (stageNum <= 1) {
    return sizeof(J3DTevBlock1);
  }
  if (stageNum == 2) {
    return sizeof(J3DTevBlock2);
  }
  if (stageNum <= 4) {
    return sizeof(J3DTevBlock4);
  }
  if (stageNum <= 16) {
    return sizeof(J3DTevBlock16);
  }
  return 0;
}

u32 J3DMaterial::calcSizeIndBlock(int flag) { return flag != 0 ? sizeof(J3DIndBlockFull) : sizeof(J3DIndBlockNull); }

u32 J3DMaterial::calcSizePEBlock(u32 flags, u32 materialMode) {
  if (flags == 0x20000000) {
    return sizeof(J3DPEBlockFogOff);
  }
  if (flags == 0x10000000) {
    return sizeof(J3DPEBlockFull);
  }
  if (flags == 0) {
    if ((materialMode & 1) != 0) {
      return sizeof(J3DPEBlockOpa);
    }
    if ((materialMode & 2) != 0) {
      return sizeof(J3DPEBlockTexEdge);
    }
    if ((materialMode & 4) != 0) {
      return sizeof(J3DPEBlockXlu);
    }
  }
  return 0;
}

u32 J3DMaterial::countDLSize() {
  u32 size = 0;
  size += mColorBlock != nullptr ? mColorBlock->countDLSize() : 0;
  size += mTexGenBlock != nullptr ? mTexGenBlock->countDLSize() : 0;
  size += mTevBlock != nullptr ? mTevBlock->countDLSize() : 0;
  size += mIndBlock != nullptr ? mIndBlock->countDLSize() : 0;
  size += mPEBlock != nullptr ? mPEBlock->countDLSize() : 0;
  return (size + 31) & ~31u;
}

void J3DMaterial::makeDisplayList_private(J3DDisplayListObj* list) {
  using namespace j3d_material;
  list->beginDL();
  if (mTevBlock != nullptr) {
    mTevBlock->load();
  }
  if (mIndBlock != nullptr) {
    mIndBlock->load();
  }
  if (mPEBlock != nullptr) {
    mPEBlock->load();
  }
  const u32 texGenNum = tex_gen_num(mTexGenBlock);
  const u32 chanNum = color_chan_num(mColorBlock);
  J3DGDSetGenMode(static_cast<u8>(texGenNum), static_cast<u8>(chanNum),
                  static_cast<u8>(tev_stage_num(mTevBlock)), static_cast<u8>(ind_stage_num(mIndBlock)),
                  mColorBlock != nullptr ? mColorBlock->getCullMode() : 2);
  if (mTexGenBlock != nullptr) {
    mTexGenBlock->load();
  }
  if (mColorBlock != nullptr) {
    mColorBlock->load();
  }
  J3DGDCheckRoom(18);
  J3DGDWriteXFCmd(0x1009, chanNum);
  J3DGDWriteXFCmd(0x103F, texGenNum);
  list->endDL();
}

void J3DMaterial::makeDisplayList() {
  J3DMatPacket* packet = j3dSys.mMatPacket;
  if (packet == nullptr || packet->isLocked() || packet->getDisplayListObj() == nullptr) {
    return;
  }
  packet->mSortKey = static_cast<s32>(mSortKey);
  makeDisplayList_private(packet->getDisplayListObj());
}

void J3DMaterial::makeSharedDisplayList() {
  if (mSharedDLObj != nullptr) {
    makeDisplayList_private(mSharedDLObj);
  }
}

void J3DMaterial::load() {
  j3d_material::load_textures(*this);
  if (!j3dSys.checkFlag(J3DSysFlag_MaterialLoad)) {
    j3d_material::load_nbt_scale(mTexGenBlock);
  }
}

void J3DMaterial::loadSharedDL() {
  j3d_material::load_textures(*this);
  if (!j3dSys.checkFlag(J3DSysFlag_MaterialLoad)) {
    if (mSharedDLObj != nullptr) {
      mSharedDLObj->callDL();
    }
    j3d_material::load_nbt_scale(mTexGenBlock);
  }
}

void J3DMaterial::patch() {
  J3DMatPacket* packet = j3dSys.mMatPacket;
  if (packet == nullptr || packet->getDisplayListObj() == nullptr) {
    return;
  }
  packet->mSortKey = static_cast<s32>(mSortKey);
  J3DDisplayListObj* list = packet->getDisplayListObj();
  list->beginPatch();
  if (mTevBlock != nullptr) {
    mTevBlock->patch();
  }
  if (mColorBlock != nullptr) {
    mColorBlock->patch();
  }
  if (mTexGenBlock != nullptr) {
    mTexGenBlock->patch();
  }
  list->endPatch();
}

void J3DMaterial::diff(u32 flags) {
  using namespace j3d_material;
  J3DMatPacket* packet = j3dSys.mMatPacket;
  if (packet == nullptr || packet->getShapePacket() == nullptr ||
      packet->getShapePacket()->getDisplayListObj() == nullptr || packet->mpInitShapePacket == nullptr ||
      packet->mpInitShapePacket->getDisplayListObj() == nullptr) {
    return;
  }
  packet->beginDiff();
  if (mTevBlock != nullptr) {
    mTevBlock->diff(flags);
  }
  if (mIndBlock != nullptr) {
    mIndBlock->diff(flags);
  }
  if (mPEBlock != nullptr) {
    mPEBlock->diff(flags);
  }
  if ((flags & J3DDiffFlag_ChanNum) != 0) {
    const u32 texGenNum = tex_gen_num(mTexGenBlock);
    J3DGDSetGenMode_3Param(static_cast<u8>(texGenNum), static_cast<u8>(tev_stage_num(mTevBlock)),
                           static_cast<u8>(ind_stage_num(mIndBlock)));
    J3DGDCheckRoom(9);
    J3DGDWriteXFCmd(0x103F, texGenNum);
  }
  if (mTexGenBlock != nullptr) {
    mTexGenBlock->diff(flags);
  }
  if (mColorBlock != nullptr) {
    mColorBlock->diff(flags);
  }
  packet->endDiff();
}

void J3DMaterial::calc(const Mtx mtx) {
  if (mTexGenBlock != nullptr) {
    if (j3dSys.checkFlag(J3DSysFlag_PostTexMtx)) {
      mTexGenBlock->calcPostTexMtx(mtx);
    } else {
      mTexGenBlock->calc(mtx);
    }
  }
  calcCurrentMtx();
  setCurrentMtx();
}

void J3DMaterial::calcDiffTexMtx(const Mtx mtx) {
  if (mTexGenBlock == nullptr) {
    return;
  }
  if (j3dSys.checkFlag(J3DSysFlag_PostTexMtx)) {
    mTexGenBlock->calcPostTexMtxWithoutViewMtx(mtx);
  } else {
    mTexGenBlock->calcWithoutViewMtx(mtx);
  }
}

void J3DMaterial::calcCurrentMtx() {
  const bool post = j3dSys.checkFlag(J3DSysFlag_PostTexMtx);
  u32 id[8];
  for (u32 i = 0; i < 8; ++i) {
    const J3DTexCoord* coord = mTexGenBlock != nullptr ? mTexGenBlock->getTexCoord(i) : nullptr;
    if (coord == nullptr) {
      id[i] = 60;
    } else {
      id[i] = post ? (coord->mTexMtxReg & 0xFFu) : coord->mTexGenMtx;
    }
  }
  mCurrentMtx.setWords(id[0] << 6 | id[1] << 12 | id[2] << 18 | id[3] << 24,
                       id[4] | id[5] << 6 | id[6] << 12 | id[7] << 18);
}

void J3DMaterial::setCurrentMtx() {
  if (mShape != nullptr) {
    mShape->mCurrentMtx = mCurrentMtx;
  }
}

void J3DMaterial::change() {
  if ((mSortKey & 0xC0000000u) == 0) {
    mSortKey |= 0x80000000u;
    mMaterialAnm = nullptr;
  }
}

void J3DMaterial::reset() {
  if ((mSortKey & 0x80000000u) == 0) {
    return;
  }
  mSortKey &= ~0x80000000u;
  mMaterialAnm = nullptr;
  if (mOrigMaterial == nullptr) {
    return;
  }
  mMaterialMode = mOrigMaterial->mMaterialMode;
  mInvalid = mOrigMaterial->mInvalid;
  copy(mOrigMaterial);
}

void J3DMaterial::copy(J3DMaterial* other) {
  if (mColorBlock != nullptr && other->mColorBlock != nullptr) {
    mColorBlock->reset(other->mColorBlock);
  }
  if (mTexGenBlock != nullptr && other->mTexGenBlock != nullptr) {
    mTexGenBlock->reset(other->mTexGenBlock);
  }
  if (mTevBlock != nullptr && other->mTevBlock != nullptr) {
    mTevBlock->reset(other->mTevBlock);
  }
  if (mIndBlock != nullptr && other->mIndBlock != nullptr) {
    mIndBlock->reset(other->mIndBlock);
  }
  if (mPEBlock != nullptr && other->mPEBlock != nullptr) {
    mPEBlock->reset(other->mPEBlock);
  }
}

s32 J3DMaterial::newSharedDisplayList(u32 size) {
  if (mSharedDLObj != nullptr) {
    return J3DErrType_Success;
  }
  void* memory = J3DNew(sizeof(J3DDisplayListObj), 8);
  if (memory == nullptr) {
    return J3DErrType_OutOfMemory;
  }
  mSharedDLObj = new (memory) J3DDisplayListObj;
  return mSharedDLObj->newDisplayList(size);
}

s32 J3DMaterial::newSingleSharedDisplayList(u32 size) {
  if (mSharedDLObj != nullptr) {
    return J3DErrType_Success;
  }
  void* memory = J3DNew(sizeof(J3DDisplayListObj), 8);
  if (memory == nullptr) {
    return J3DErrType_OutOfMemory;
  }
  mSharedDLObj = new (memory) J3DDisplayListObj;
  return mSharedDLObj->newSingleDisplayList(size);
}

bool J3DMaterial::needsInterpCallBack() const {
  if (mMaterialAnm != nullptr && mMaterialAnm->hasMaterialAnimation()) {
    return true;
  }
  if (mTexGenBlock == nullptr) {
    return false;
  }
  const u32 count = mTexGenBlock->getTexGenNum() < 8 ? mTexGenBlock->getTexGenNum() : 8;
  for (u32 i = 0; i < count; ++i) {
    const J3DTexMtx* mtx = mTexGenBlock->getTexMtx(i);
    if (mtx != nullptr && j3d_material::is_interpolated_kind(mtx->getKind())) {
      return true;
    }
  }
  return false;
}

void J3DPatchedMaterial::load() { j3d_material::load_textures(*this); }

void J3DPatchedMaterial::loadSharedDL() {
  j3d_material::load_textures(*this);
  if (!j3dSys.checkFlag(J3DSysFlag_MaterialLoad) && mSharedDLObj != nullptr) {
    mSharedDLObj->callDL();
  }
}

void J3DLockedMaterial::load() { j3d_material::load_textures(*this); }

void J3DLockedMaterial::loadSharedDL() {
  j3d_material::load_textures(*this);
  if (!j3dSys.checkFlag(J3DSysFlag_MaterialLoad) && mSharedDLObj != nullptr) {
    mSharedDLObj->callDL();
  }
}
