// Vertex data and vertex buffers.
#include "J3DGraphBase/J3DVertex.h"

#include <cstring>
#include <utility>

#include "J3DGraphBase/J3DFrameInterp.h"
#include "J3DGraphBase/J3DSys.h"
#include "J3DGraphBase/J3DAlloc.h"
#include "JKernel/JKRHeap.h"
#include "narwick/os_memory.h"

namespace j3d_vertex {

// A 32-byte-aligned private copy of `count` three-float elements, flushed; null when out of memory.
void* copy_array(const void* source, u32 count) {
  const size_t size = static_cast<size_t>(count) * 12;
  void* copy = J3DNew(size, 32);
  if (copy == nullptr) {
    return nullptr;
  }
  if (source != nullptr) {
    std::memcpy(copy, source, size);
  }
  DCStoreRange(copy, static_cast<u32>(size));
  return copy;
}

void* new_array(u32 count) { return J3DNew(static_cast<size_t>(count) * 12, 32); }

// Both arrays of a kind as private copies (flag bit 0), or the data's own array and one private copy.
s32 copy_pair(void* pair[2], void* source, u32 count, u32 flags) {
  if ((flags & 1) != 0) {
    for (int i = 0; i < 2; ++i) {
      void* copy = copy_array(source, count);
      if (copy == nullptr) {
        return J3DErrType_OutOfMemory;
      }
      pair[i] = copy;
    }
    return J3DErrType_Success;
  }
  if (pair[1] == nullptr || pair[1] == source) {
    void* copy = new_array(count);
    if (copy == nullptr) {
      return J3DErrType_OutOfMemory;
    }
    pair[1] = copy;
  }
  if (source != nullptr) {
    std::memcpy(pair[1], source, static_cast<size_t>(count) * 12);
  }
  DCStoreRange(pair[1], count * 12);
  pair[0] = source;
  return J3DErrType_Success;
}

}  // namespace j3d_vertex

J3DVertexData::J3DVertexData()
    : mVtxNum(0),
      mNrmNum(0),
      mColNum(0),
      mTexCoordNum(0),
      mPacketNum(0),
      mVtxAttrFmtList(nullptr),
      mVtxPosArray(nullptr),
      mVtxNrmArray(nullptr),
      mVtxNBTArray(nullptr),
      mVtxColorArray{nullptr, nullptr},
      mVtxTexCoordArray{},
      mVtxPosFrac(0),
      mVtxPosType(GX_F32),
      mVtxNrmFrac(0),
      mVtxNrmType(GX_F32),
      mInfoRead(0),
      mElementSize{},
      mElementCount{} {}

J3DVertexBuffer::~J3DVertexBuffer() { vesk::interp::vertex::reset(this); }

void J3DVertexBuffer::init() {
  vesk::interp::vertex::reset(this);
  mVtxData = nullptr;
  for (int i = 0; i < 2; ++i) {
    mVtxPosArray[i] = nullptr;
    mVtxNrmArray[i] = nullptr;
    mVtxColArray[i] = nullptr;
    mTransformedVtxPosArray[i] = nullptr;
    mTransformedVtxNrmArray[i] = nullptr;
  }
  mCurrentVtxPos = nullptr;
  mCurrentVtxNrm = nullptr;
  mCurrentVtxCol = nullptr;
}

void J3DVertexBuffer::setVertexData(J3DVertexData* data) {
  vesk::interp::vertex::reset(this);
  mVtxData = data;
  mVtxPosArray[0] = data->getVtxPosArray();
  mVtxNrmArray[0] = data->getVtxNrmArray();
  mVtxColArray[0] = data->getVtxColorArray(0);
  mVtxPosArray[1] = nullptr;
  mVtxNrmArray[1] = nullptr;
  mVtxColArray[1] = nullptr;
  mTransformedVtxPosArray[0] = data->getVtxPosArray();
  mTransformedVtxNrmArray[0] = data->getVtxNrmArray();
  mTransformedVtxPosArray[1] = nullptr;
  mTransformedVtxNrmArray[1] = nullptr;
  mCurrentVtxPos = mVtxPosArray[0];
  mCurrentVtxNrm = mVtxNrmArray[0];
  mCurrentVtxCol = mVtxColArray[0];
}

void J3DVertexBuffer::setArray() const {
  J3DVertexBuffer* self = const_cast<J3DVertexBuffer*>(this);
  j3dSys.mVtxPos = vesk::interp::vertex::positions(self, mCurrentVtxPos);
  j3dSys.mVtxNrm = vesk::interp::vertex::normals(self, mCurrentVtxNrm);
  j3dSys.mVtxCol = mCurrentVtxCol;
  j3dSys.mVtxPosNum = mVtxData->getVtxNum();
  j3dSys.mVtxNrmNum = mVtxData->getNrmNum();
  j3dSys.mVtxColNum = mVtxData->getColNum();
}

s32 J3DVertexBuffer::copyLocalVtxPosArray(u32 flags) {
  return j3d_vertex::copy_pair(mVtxPosArray, mVtxData->getVtxPosArray(), mVtxData->getVtxNum(), flags);
}

s32 J3DVertexBuffer::copyLocalVtxNrmArray(u32 flags) {
  return j3d_vertex::copy_pair(mVtxNrmArray, mVtxData->getVtxNrmArray(), mVtxData->getNrmNum(), flags);
}

s32 J3DVertexBuffer::copyLocalVtxArray(u32 flags) {
  void* const savedPos[2] = {mVtxPosArray[0], mVtxPosArray[1]};
  void* const savedNrm[2] = {mVtxNrmArray[0], mVtxNrmArray[1]};
  s32 result = J3DErrType_Success;
  if ((flags & 2) != 0) {
    mVtxPosArray[0] = mVtxPosArray[1] = mVtxData->getVtxPosArray();
  } else {
    result = copyLocalVtxPosArray(flags);
  }
  if (result == J3DErrType_Success) {
    if ((flags & 4) != 0) {
      mVtxNrmArray[0] = mVtxNrmArray[1] = mVtxData->getVtxNrmArray();
    } else {
      result = copyLocalVtxNrmArray(flags);
    }
  }
  if (result == J3DErrType_Success) {
    return result;
  }
  // Put every pointer back and free the arrays this call made.
  auto roll_back = [](void* current[2], void* const saved[2], const void* own) {
    for (int i = 0; i < 2; ++i) {
      void* made = current[i];
      const bool isNew = made != nullptr && made != own && made != saved[0] && made != saved[1] &&
                         (i == 0 || made != current[0]);
      if (isNew) {
        operator delete(made, JKR_HEAP_TOKEN);
      }
    }
    current[0] = saved[0];
    current[1] = saved[1];
  };
  roll_back(mVtxPosArray, savedPos, mVtxData->getVtxPosArray());
  roll_back(mVtxNrmArray, savedNrm, mVtxData->getVtxNrmArray());
  return result;
}

s32 J3DVertexBuffer::allocTransformedVtxPosArray() {
  if (mTransformedVtxPosArray[0] != nullptr && mTransformedVtxPosArray[1] != nullptr) {
    return J3DErrType_Success;
  }
  mTransformedVtxPosArray[0] = j3d_vertex::new_array(mVtxData->getVtxNum());
  if (mTransformedVtxPosArray[0] == nullptr) {
    return J3DErrType_OutOfMemory;
  }
  if (mTransformedVtxPosArray[1] == nullptr) {
    mTransformedVtxPosArray[1] = j3d_vertex::new_array(mVtxData->getVtxNum());
    if (mTransformedVtxPosArray[1] == nullptr) {
      return J3DErrType_OutOfMemory;
    }
  }
  return J3DErrType_Success;
}

s32 J3DVertexBuffer::allocTransformedVtxNrmArray() {
  if (mTransformedVtxNrmArray[0] != nullptr && mTransformedVtxNrmArray[1] != nullptr) {
    return J3DErrType_Success;
  }
  mTransformedVtxNrmArray[0] = j3d_vertex::new_array(mVtxData->getNrmNum());
  if (mTransformedVtxNrmArray[0] == nullptr) {
    return J3DErrType_OutOfMemory;
  }
  if (mTransformedVtxNrmArray[1] == nullptr) {
    mTransformedVtxNrmArray[1] = j3d_vertex::new_array(mVtxData->getNrmNum());
    if (mTransformedVtxNrmArray[1] == nullptr) {
      return J3DErrType_OutOfMemory;
    }
  }
  return J3DErrType_Success;
}

void J3DVertexBuffer::swapVtxPosArrayPointer() { std::swap(mVtxPosArray[0], mVtxPosArray[1]); }
void J3DVertexBuffer::swapVtxNrmArrayPointer() { std::swap(mVtxNrmArray[0], mVtxNrmArray[1]); }
void J3DVertexBuffer::swapVtxColArrayPointer() { std::swap(mVtxColArray[0], mVtxColArray[1]); }
void J3DVertexBuffer::swapTransformedVtxPos() { std::swap(mTransformedVtxPosArray[0], mTransformedVtxPosArray[1]); }
void J3DVertexBuffer::swapTransformedVtxNrm() { std::swap(mTransformedVtxNrmArray[0], mTransformedVtxNrmArray[1]); }
