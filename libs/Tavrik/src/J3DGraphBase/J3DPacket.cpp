// Display-list objects and draw packets.
#include "J3DGraphBase/J3DPacket.h"

#include <cstring>
#include <new>

#include "J3DGraphBase/J3DSys.h"
#include "J3DGraphBase/J3DAlloc.h"

namespace j3d_packet {

u8* new_list(u32 capacity) {
  return static_cast<u8*>(J3DNew(capacity, 32));
}

}  // namespace j3d_packet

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
