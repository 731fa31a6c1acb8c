// Display-list objects and draw packets.
#include "J3DGraphBase/J3DPacket.h"

#include <bit>
#include <cstring>
#include <new>

#include "J3DGraphBase/J3DAlloc.h"
#include "J3DGraphBase/J3DDrawBuffer.h"
#include "J3DGraphBase/J3DMaterial.h"
#include "J3DGraphBase/J3DShape.h"
#include "J3DGraphBase/J3DShapeMtx.h"
#include "J3DGraphBase/J3DSys.h"
#include "J3DGraphBase/J3DVertex.h"
#include "narwick/gx/gx_internal.hpp"
#include "narwick/gx.h"
#include "narwick/os_memory.h"
#include "narwick/os_thread.h"

namespace j3d_packet {

u8* new_list(u32 capacity) {
  return static_cast<u8*>(J3DNew(capacity, 32));
}

f32 big_endian_f32(f32 value) { return std::bit_cast<f32>(__builtin_bswap32(std::bit_cast<u32>(value))); }

}  // namespace j3d_packet

GDLObj J3DDisplayListObj::sGDLObj;
s32 J3DDisplayListObj::sInterruptFlag;

void J3DDisplayListObj::callDL() const {
  if (mAdopted) {
    GXCallDisplayList(mpDisplayList[0], mSize);
  } else {
    dadaza::gx::call_own_display_list(mpDisplayList[0], mSize);
  }
}

void J3DDisplayListObj::setSingleDisplayList(void* list, u32 size) {
  mpDisplayList[0] = static_cast<u8*>(list);
  mpDisplayList[1] = static_cast<u8*>(list);
  mCapacity = (size + 31) & ~31u;
  mSize = size;
  mAdopted = true;
}

void J3DDisplayListObj::beginDL() {
  swapBuffer();
  sInterruptFlag = OSDisableInterrupts();
  GDInitGDLObj(&sGDLObj, mpDisplayList[0], mCapacity);
  __GDCurrentDL = &sGDLObj;
}

u32 J3DDisplayListObj::endDL() {
  GDPadCurr32();
  OSRestoreInterrupts(sInterruptFlag);
  mSize = static_cast<u32>(sGDLObj.writePtr - sGDLObj.bufStart);
  GDFlushCurrToMem();
  __GDCurrentDL = nullptr;
  return mSize;
}

void J3DDisplayListObj::beginPatch() { beginDL(); }

u32 J3DDisplayListObj::endPatch() {
  OSRestoreInterrupts(sInterruptFlag);
  __GDCurrentDL = nullptr;
  return mSize;
}

s32 J3DDisplayListObj::newDisplayList(u32 capacity) {
  mCapacity = (capacity + 31) & ~31u;
  mpDisplayList[0] = j3d_packet::new_list(mCapacity);
  mpDisplayList[1] = j3d_packet::new_list(mCapacity);
  mSize = 0;
  if (mpDisplayList[0] == nullptr || mpDisplayList[1] == nullptr) {
    return J3DErrType_OutOfMemory;
  }
  return J3DErrType_Success;
}

s32 J3DDisplayListObj::newSingleDisplayList(u32 capacity) {
  mCapacity = (capacity + 31) & ~31u;
  mpDisplayList[0] = j3d_packet::new_list(mCapacity);
  mpDisplayList[1] = mpDisplayList[0];
  mSize = 0;
  if (mpDisplayList[0] == nullptr) {
    return J3DErrType_OutOfMemory;
  }
  return J3DErrType_Success;
}

s32 J3DDisplayListObj::single_To_Double() {
  if (mpDisplayList[0] != mpDisplayList[1]) {
    return J3DErrType_Success;
  }
  mpDisplayList[1] = j3d_packet::new_list(mCapacity);
  if (mpDisplayList[1] == nullptr) {
    return J3DErrType_OutOfMemory;
  }
  std::memcpy(mpDisplayList[1], mpDisplayList[0], mCapacity);
  return J3DErrType_Success;
}

s32 J3DDrawPacket::newDisplayList(u32 size) {
  void* memory = J3DNew(sizeof(J3DDisplayListObj), 8);
  if (memory == nullptr) {
    return J3DErrType_OutOfMemory;
  }
  mpDisplayListObj = new (memory) J3DDisplayListObj;
  return mpDisplayListObj->newDisplayList(size);
}

s32 J3DDrawPacket::newSingleDisplayList(u32 size) {
  void* memory = J3DNew(sizeof(J3DDisplayListObj), 8);
  if (memory == nullptr) {
    return J3DErrType_OutOfMemory;
  }
  mpDisplayListObj = new (memory) J3DDisplayListObj;
  return mpDisplayListObj->newSingleDisplayList(size);
}

void J3DMatPacket::beginDiff() { mpInitShapePacket->getDisplayListObj()->beginDL(); }

u32 J3DMatPacket::endDiff() { return mpInitShapePacket->getDisplayListObj()->endDL(); }

void J3DPacket::addChildPacket(J3DPacket* packet) {
  if (mpFirstChild != nullptr) {
    packet->mpNextPacket = mpFirstChild;
  }
  mpFirstChild = packet;
}

void J3DDrawPacket::draw() {
  if (mpDisplayListObj != nullptr) {
    mpDisplayListObj->callDL();
  }
}

void J3DMatPacket::addShapePacket(J3DShapePacket* packet) {
  if (mpShapePacket != nullptr) {
    packet->mpNextPacket = mpShapePacket;
  }
  mpShapePacket = packet;
}

bool J3DMatPacket::entry(J3DDrawBuffer* buffer) {
  return (buffer->*J3DDrawBuffer::sortFuncTable[buffer->getSortMode() % 6])(this) != 0;
}

u32 J3DShapePacket::calcDifferedBufferSize(u32 flags) const {
  J3DMaterial* material = mpShape != nullptr ? mpShape->getMaterial() : nullptr;
  J3DTexGenBlock* texGen = material != nullptr ? material->getTexGenBlock() : nullptr;
  J3DTevBlock* tev = material != nullptr ? material->getTevBlock() : nullptr;
  u32 size = 0;
  if ((flags & 0x1) != 0) {
    size += 13;
  }
  if ((flags & 0x4) != 0) {
    size += 13;
  }
  if ((flags & 0x2) != 0) {
    size += 21;
  }
  size += ((flags >> 4) & 0xF) * 72;
  const u32 texMtx = (flags >> 8) & 0xF;
  if (texMtx != 0) {
    const u32 gens = texGen != nullptr ? texGen->getTexGenNum() : 0;
    const u32 m = texMtx > gens ? texMtx : gens;
    size += (flags & 0x1000) != 0 ? m * 61 + 10 : m * 53;
  }
  u32 stages = tev != nullptr ? tev->getTevStageNum() : 0;
  stages = stages < 8 ? stages : 8;
  const u32 texNo = (flags >> 16) & 0xF;
  if (texNo != 0) {
    const u32 m = texNo > stages ? texNo : stages;
    size += ((flags & 0x04000000) != 0 ? m + (m + 1) / 2 : m) * 55;
  }
  const u32 stageNum = (flags >> 20) & 0xF;
  if (stageNum != 0) {
    const u32 m = stageNum > stages ? stageNum : stages;
    size += (flags & 0x08000000) != 0 ? m * 15 : m * 10;
  }
  if ((flags & 0x01000000) != 0) {
    size += 120;
  }
  if ((flags & 0x02000000) != 0) {
    size += 19;
  }
  if ((flags & 0x08000000) != 0) {
    size += 45;
  }
  if ((flags & 0x10000000) != 0) {
    size += 55;
  }
  if ((flags & 0x20000000) != 0) {
    size += 15;
  }
  return (size + 31) & ~31u;
}

s32 J3DShapePacket::newDifferedDisplayList(u32 flags) {
  mDiffFlag = flags;
  return newDisplayList(calcDifferedBufferSize(flags));
}

void J3DShapePacket::prepareDraw() {
  J3DPacketModel* model = mpPacketModel;
  if (model != nullptr) {
    model->getPacketVertexBuffer()->setArray();
  }
  j3dSys.mModel = mpModel;
  const u32 modelFlags = model != nullptr ? model->getPacketModelFlags() : 0;
  if (model != nullptr && (modelFlags & 3) == 2) {
    model->preparePacketOwnView();
  }
  j3dSys.mShapePacket = this;
  J3DShapeMtx::sLODFlag = (modelFlags & 0x10) != 0;
  mpShape->offFlag(J3DShpFlag_SkinPosCpu | J3DShpFlag_SkinNrmCpu);
  mpShape->onFlag(modelFlags & J3DShpFlag_SkinPosCpu);
  if (!mpShape->checkFlag(J3DShpFlag_NoNrm)) {
    mpShape->onFlag(modelFlags & J3DShpFlag_SkinNrmCpu);
  }
  if (model != nullptr) {
    model->setPacketShapeMtx(mpMtxBuffer, mpShape);
    model->syncPacketSysFlags();
  }
}

bool J3DShapePacket::beginShapeDraw() {
  if ((mFlags & J3DDrawPacketFlag_NoDraw) != 0 || mpShape == nullptr) {
    return false;
  }
  prepareDraw();
  if (mpTexMtxObj != nullptr) {
    J3DMaterial* material = mpShape->getMaterial();
    J3DDifferedTexMtx::sTexGenBlock = material != nullptr ? material->getTexGenBlock() : nullptr;
    J3DDifferedTexMtx::sTexMtxObj = mpTexMtxObj;
  } else {
    J3DDifferedTexMtx::sTexGenBlock = nullptr;
  }
  return true;
}

void J3DShapePacket::drawFast() {
  if (beginShapeDraw()) {
    mpShape->drawFast();
  }
}

void J3DShapePacket::draw() {
  if (!beginShapeDraw()) {
    return;
  }
  if (mpDisplayListObj != nullptr) {
    mpDisplayListObj->callDL();
  }
  mpShape->draw();
}

void J3DMatPacket::draw() {
  j3dSys.setTexture(mpTexture);
  if (mpMaterial != nullptr) {
    mpMaterial->load();
  }
  J3DDrawPacket::draw();
  J3DShapePacket* first = mpShapePacket;
  if (first != nullptr) {
    if (first->mpPacketModel != nullptr) {
      first->mpPacketModel->getPacketVertexBuffer()->setArray();
    }
    if (first->getShape() != nullptr) {
      first->getShape()->loadPreDrawSetting();
    }
  }
  J3DPEBlock* pe = mpMaterial != nullptr ? mpMaterial->getPEBlock() : nullptr;
  const PolygonOffset* offset = pe != nullptr ? pe->getPolygonOffset() : nullptr;
  if (offset != nullptr) {
    GX2SetPolygonOffset(j3d_packet::big_endian_f32(offset->mValue[0]), j3d_packet::big_endian_f32(offset->mValue[1]),
                        j3d_packet::big_endian_f32(offset->mValue[2]), j3d_packet::big_endian_f32(offset->mValue[3]),
                        static_cast<f32>(static_cast<s32>(__builtin_bswap32(offset->mWord))));
  }
  for (J3DShapePacket* packet = mpShapePacket; packet != nullptr;
       packet = static_cast<J3DShapePacket*>(packet->mpNextPacket)) {
    if (packet->mpDisplayListObj != nullptr) {
      packet->mpDisplayListObj->callDL();
    }
    packet->drawFast();
  }
  J3DShape::sOldVcdVatCmd = nullptr;
}
