// Draw buffers: the six entry rules and the two draw orders.
#include "J3DGraphBase/J3DDrawBuffer.h"

#include <cstdint>

#include "J3DGraphBase/J3DAlloc.h"
#include "J3DGraphBase/J3DMaterial.h"
#include "J3DGraphBase/J3DPacket.h"
#include "J3DGraphBase/J3DSys.h"
#include "J3DGraphBase/J3DTexture.h"

J3DDrawBuffer::SortFunc J3DDrawBuffer::sortFuncTable[6] = {
    &J3DDrawBuffer::entryMatSort,   &J3DDrawBuffer::entryMatAnmSort,  &J3DDrawBuffer::entryZSort,
    &J3DDrawBuffer::entryModelSort, &J3DDrawBuffer::entryInvalidSort, &J3DDrawBuffer::entryNonSort};
J3DDrawBuffer::DrawFunc J3DDrawBuffer::drawFuncTable[2] = {&J3DDrawBuffer::drawHead, &J3DDrawBuffer::drawTail};

J3DDrawBuffer::~J3DDrawBuffer() {
  frameInit();
  if (mpBuffer != nullptr) {
    operator delete(static_cast<void*>(mpBuffer), JKR_HEAP_TOKEN);
  }
  mpBuffer = nullptr;
}

void J3DDrawBuffer::initialize() {
  mpBuffer = nullptr;
  mBufSize = 32;
  mDrawMode = J3DDrawBufDrawMode_Head;
  mSortMode = J3DDrawBufSortMode_Mat;
  mZNear = 1.0f;
  mZFar = 10000.0f;
  mZRatio = (mZFar - mZNear) / 32.0f;
  mpZMtx = nullptr;
  mpCallBackPacket = nullptr;
}

int J3DDrawBuffer::allocBuffer(u32 count) {
  mpBuffer = static_cast<J3DPacket**>(J3DNew(sizeof(J3DPacket*) * (count != 0 ? count : 1), 32));
  if (mpBuffer == nullptr) {
    return J3DErrType_OutOfMemory;
  }
  mBufSize = count;
  frameInit();
  mZRatio = count != 0 ? (mZFar - mZNear) / static_cast<f32>(count) : 0.0f;
  return J3DErrType_Success;
}

void J3DDrawBuffer::frameInit() {
  if (mpBuffer != nullptr) {
    for (u32 i = 0; i < mBufSize; ++i) {
      mpBuffer[i] = nullptr;
    }
  }
  mpCallBackPacket = nullptr;
}

void J3DDrawBuffer::clearLinks(J3DMatPacket* packet) {
  packet->mpNextPacket = nullptr;
  packet->mpFirstChild = nullptr;
  if (J3DShapePacket* shape = packet->getShapePacket()) {
    shape->mpNextPacket = nullptr;
    shape->mpFirstChild = nullptr;
  }
}

int J3DDrawBuffer::mergeOrPush(J3DMatPacket* packet, u32 bucket, bool byAnimator) {
  for (J3DPacket* it = mpBuffer[bucket]; it != nullptr; it = it->mpNextPacket) {
    auto* other = static_cast<J3DMatPacket*>(it);
    const bool same = byAnimator ? other->mpMaterialAnm == packet->mpMaterialAnm : other->isSame(packet);
    if (same) {
      if (J3DShapePacket* shape = packet->getShapePacket()) {
        other->addShapePacket(shape);
      }
      return 0;
    }
  }
  packet->mpNextPacket = mpBuffer[bucket];
  mpBuffer[bucket] = packet;
  return 1;
}

int J3DDrawBuffer::entryMatSort(J3DMatPacket* packet) {
  clearLinks(packet);
  if (!hasBuckets()) {
    return 0;
  }
  if (packet->mSortKey < 0) {
    packet->mpNextPacket = mpBuffer[0];
    mpBuffer[0] = packet;
    return 1;
  }
  uintptr_t hash = 0;
  J3DMaterial* material = packet->getMaterial();
  J3DTexture* texture = j3dSys.getTexture();
  const u16 texNo = material != nullptr && material->getTevBlock() != nullptr ? material->getTevBlock()->getTexNo(0)
                                                                              : 0xFFFF;
  if (texNo != 0xFFFF && texture != nullptr && texNo < texture->getNum()) {
    const ResTIMG* res = texture->getResTIMG(texNo);
    hash = (reinterpret_cast<uintptr_t>(res) + res->imageOffset()) >> 5;
  }
  return mergeOrPush(packet, static_cast<u32>(hash & (mBufSize - 1)), false);
}

int J3DDrawBuffer::entryMatAnmSort(J3DMatPacket* packet) {
  if (packet->mpMaterialAnm == nullptr) {
    return entryMatSort(packet);
  }
  clearLinks(packet);
  if (!hasBuckets()) {
    return 0;
  }
  const uintptr_t key = reinterpret_cast<uintptr_t>(packet->mpMaterialAnm);
  return mergeOrPush(packet, static_cast<u32>(key & (mBufSize - 1)), true);
}

int J3DDrawBuffer::entryZSort(J3DMatPacket* packet) {
  clearLinks(packet);
  if (!hasBuckets() || mpZMtx == nullptr) {
    return 0;
  }
  const MtxP v = j3dSys.getViewMtx();
  const f32 depth = -(v[2][0] * mpZMtx[0][3] + v[2][1] * mpZMtx[1][3] + v[2][2] * mpZMtx[2][3] + v[2][3]);
  u32 index;
  if (!(depth > mZNear + mZRatio)) {
    index = 0;
  } else if (depth >= mZFar - mZRatio) {
    index = mBufSize - 1;
  } else {
    const f32 steps = depth / mZRatio;
    index = steps < static_cast<f32>(mBufSize - 1) ? static_cast<u32>(steps) : mBufSize - 1;
  }
  const u32 bucket = mBufSize - 1 - index;
  packet->mpNextPacket = mpBuffer[bucket];
  mpBuffer[bucket] = packet;
  return 1;
}

int J3DDrawBuffer::entryModelSort(J3DMatPacket* packet) {
  clearLinks(packet);
  if (mpCallBackPacket == nullptr) {
    return 0;
  }
  mpCallBackPacket->addChildPacket(packet);
  return 1;
}

int J3DDrawBuffer::entryInvalidSort(J3DMatPacket* packet) {
  clearLinks(packet);
  if (mpCallBackPacket == nullptr || packet->getShapePacket() == nullptr) {
    return 0;
  }
  mpCallBackPacket->addChildPacket(packet->getShapePacket());
  return 1;
}

int J3DDrawBuffer::entryNonSort(J3DMatPacket* packet) {
  clearLinks(packet);
  if (!hasBuckets()) {
    return 0;
  }
  packet->mpNextPacket = mpBuffer[0];
  mpBuffer[0] = packet;
  return 1;
}

int J3DDrawBuffer::entryImm(J3DPacket* packet, u16 bucket) {
  if (!hasBuckets() || bucket >= mBufSize) {
    return 0;
  }
  packet->mpNextPacket = mpBuffer[bucket];
  mpBuffer[bucket] = packet;
  return 1;
}

void J3DDrawBuffer::draw() const { (this->*drawFuncTable[mDrawMode & 1])(); }

void J3DDrawBuffer::drawHead() const {
  if (mpBuffer == nullptr) {
    return;
  }
  for (u32 i = 0; i < mBufSize; ++i) {
    for (J3DPacket* packet = mpBuffer[i]; packet != nullptr; packet = packet->mpNextPacket) {
      packet->draw();
    }
  }
}

void J3DDrawBuffer::drawTail() const {
  if (mpBuffer == nullptr) {
    return;
  }
  for (u32 i = mBufSize; i-- > 0;) {
    for (J3DPacket* packet = mpBuffer[i]; packet != nullptr; packet = packet->mpNextPacket) {
      packet->draw();
    }
  }
}
