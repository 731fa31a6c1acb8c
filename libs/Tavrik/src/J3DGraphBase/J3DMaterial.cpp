// Materials: their shared display lists.
#include "J3DGraphBase/J3DMaterial.h"

#include <new>

#include "J3DGraphBase/J3DPacket.h"
#include "J3DGraphBase/J3DSys.h"
#include "J3DGraphBase/J3DAlloc.h"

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
