// Display-list objects and draw packets.
#include "J3DGraphBase/J3DPacket.h"

#include <cstring>
#include <new>

#include "J3DGraphBase/J3DSys.h"
#include "J3DGraphBase/J3DAlloc.h"
#include "narwick/gx.h"
#include "narwick/os_memory.h"
#include "narwick/os_thread.h"

namespace j3d_packet {

u8* new_list(u32 capacity) {
  return static_cast<u8*>(J3DNew(capacity, 32));
}

}  // namespace j3d_packet

GDLObj J3DDisplayListObj::sGDLObj;
s32 J3DDisplayListObj::sInterruptFlag;

void J3DDisplayListObj::callDL() const { GXCallDisplayList(mpDisplayList[0], mSize); }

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
