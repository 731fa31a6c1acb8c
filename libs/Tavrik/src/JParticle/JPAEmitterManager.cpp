#include "JParticle/JPAEmitterManager.h"

#include <cmath>
#include <new>

#include "JKernel/JKRHeap.h"
#include "JParticle/JPAResource.h"
#include "JParticle/JPAResourceManager.h"

namespace jpa_emitter_manager {

void* take(JKRHeap* heap, size_t bytes, bool* ok) {
  void* at = *ok ? JKRHeap::alloc(static_cast<u32>(bytes), 4, heap) : nullptr;
  *ok = at != nullptr;
  return at;
}

}  // namespace jpa_emitter_manager

JPAEmitterManager::JPAEmitterManager(u32 particleCount, u32 emitterCount, JKRHeap* heap, u8 groupCount,
                                     u8 slotCount) {
  using jpa_emitter_manager::take;
  bool ok = emitterCount < 0x1000000u && particleCount < 0x1000000u;
  auto* emitters = static_cast<JPABaseEmitter*>(take(heap, sizeof(JPABaseEmitter) * emitterCount + 4, &ok));
  auto* nodes = static_cast<JPANode<JPABaseParticle>*>(
      take(heap, sizeof(JPANode<JPABaseParticle>) * particleCount + 4, &ok));
  auto* groups = static_cast<JSUList<JPABaseEmitter>*>(take(heap, sizeof(JSUList<JPABaseEmitter>) * groupCount + 4, &ok));
  auto* slots = static_cast<JPAResourceManager**>(take(heap, sizeof(void*) * slotCount + 4, &ok));
  auto* work = static_cast<JPAEmitterWorkData*>(take(heap, sizeof(JPAEmitterWorkData), &ok));
  if (!ok) {
    return;
  }
  for (u32 i = 0; i < emitterCount; ++i) {
    auto* emitter = new (&emitters[i]) JPABaseEmitter();
    mFreeEmtrList.prepend(&emitter->mLink);
  }
  for (u32 i = 0; i < particleCount; ++i) {
    mPtclPool.push_front(&nodes[i]);
  }
  for (u8 i = 0; i < groupCount; ++i) {
    new (&groups[i]) JSUList<JPABaseEmitter>();
  }
  for (u8 i = 0; i < slotCount; ++i) {
    slots[i] = nullptr;
  }
  mpGrpEmtr = groups;
  mpResMgrAry = slots;
  mpWorkData = new (work) JPAEmitterWorkData();
  mEmtrMax = emitterCount;
  mPtclMax = particleCount;
  mGidMax = groupCount;
  mRidMax = slotCount;
}

u32 JPAEmitterManager::takeRandomSeed() {
  const u32 seed = mpWorkData->mRndmSeed;
  mpWorkData->mRndmSeed = seed * 1664525u + 1013904223u;
  return seed;
}

JPABaseEmitter* JPAEmitterManager::createSimpleEmitterID(const Vec& position, u16 resourceId, u8 group, u8 slot,
                                                         JPAEmitterCallBack* emitterCallback,
                                                         JPAParticleCallBack* particleCallback) {
  // Sequence data reach here, so the group and slot are checked against the manager's own counts.
  if (group >= mGidMax || slot >= mRidMax || mpResMgrAry[slot] == nullptr) {
    return nullptr;
  }
  JPAResource* resource = mpResMgrAry[slot]->getResource(resourceId);
  JSUPtrVoru* free = mFreeEmtrList.getFirstVoru();
  if (resource == nullptr || free == nullptr) {
    return nullptr;
  }
  auto* emitter = static_cast<JPABaseEmitter*>(free->getObjectPtr());
  mFreeEmtrList.remove(&emitter->mLink);
  mpGrpEmtr[group].append(&emitter->mLink);
  emitter->init(this, resource);
  emitter->mpPtclPool = &mPtclPool;
  emitter->setEmitterCallBackPtr(emitterCallback);
  emitter->setParticleCallBackPtr(particleCallback);
  emitter->mGroupID = group;
  emitter->mResMgrID = slot;
  emitter->setGlobalTranslation(position);
  return emitter;
}

void JPAEmitterManager::calc(u8 group) {
  if (group >= mGidMax) {
    return;
  }
  JSUVoru<JPABaseEmitter>* link = mpGrpEmtr[group].getFirst();
  while (link != nullptr) {
    JSUVoru<JPABaseEmitter>* next = link->getNext();
    JPABaseEmitter* emitter = link->getObject();
    mpWorkData->mpResMgr = mpResMgrAry[emitter->mResMgrID];
    if (emitter->getResource()->calc(mpWorkData, emitter) &&
        !emitter->checkStatus(JPABaseEmitter::kNoManagerDelete)) {
      forceDeleteEmitter(emitter);
    }
    link = next;
  }
}

void JPAEmitterManager::draw(const JPADrawInfo* info, u8 group) {
  if (group >= mGidMax) {
    return;
  }
  C_MTXCopy(info->mCamMtx, mpWorkData->mPosCamMtx);
  C_MTXCopy(info->mPrjMtx, mpWorkData->mPrjMtx);
  calcYBBCam();
  setDrawGX();
  for (JSUVoru<JPABaseEmitter>* link = mpGrpEmtr[group].getFirst(); link != nullptr; link = link->getNext()) {
    JPABaseEmitter* emitter = link->getObject();
    if (emitter->checkStatus(JPABaseEmitter::kStopDraw)) {
      continue;
    }
    mpWorkData->mpResMgr = mpResMgrAry[emitter->mResMgrID];
    emitter->getResource()->draw(mpWorkData, emitter);
  }
}

void JPAEmitterManager::forceDeleteEmitter(JPABaseEmitter* emitter) {
  emitter->deleteAllParticle();
  emitter->setStatus(JPABaseEmitter::kDeleted | JPABaseEmitter::kNoManagerDelete);
  if (JSUPtrList* list = emitter->mLink.getList()) {
    if (list == &mFreeEmtrList) {
      return;
    }
    list->remove(&emitter->mLink);
  }
  mFreeEmtrList.prepend(&emitter->mLink);
}

void JPAEmitterManager::forceDeleteGroupEmitter(u8 group) {
  if (group >= mGidMax) {
    return;
  }
  while (JSUVoru<JPABaseEmitter>* link = mpGrpEmtr[group].getFirst()) {
    forceDeleteEmitter(link->getObject());
  }
}

void JPAEmitterManager::forceDeleteAllEmitter() {
  for (u8 group = 0; group < mGidMax; ++group) {
    forceDeleteGroupEmitter(group);
  }
}

void JPAEmitterManager::entryResourceManager(JPAResourceManager* manager, u8 slot) {
  if (slot < mRidMax) {
    mpResMgrAry[slot] = manager;
  }
}

void JPAEmitterManager::clearResourceManager(u8 slot) {
  if (slot >= mRidMax) {
    return;
  }
  for (u8 group = 0; group < mGidMax; ++group) {
    JSUVoru<JPABaseEmitter>* link = mpGrpEmtr[group].getFirst();
    while (link != nullptr) {
      JSUVoru<JPABaseEmitter>* next = link->getNext();
      if (link->getObject()->mResMgrID == slot) {
        forceDeleteEmitter(link->getObject());
      }
      link = next;
    }
  }
  mpResMgrAry[slot] = nullptr;
}

void JPAEmitterManager::calcYBBCam() {
  const Mtx& m = mpWorkData->mPosCamMtx;
  f32 a = m[1][1];
  f32 b = m[2][1];
  const f32 lengthSq = a * a + b * b;
  if (lengthSq > 1.0f / 262144.0f) {
    const f32 length = std::sqrt(lengthSq);
    a /= length;
    b /= length;
  }
  Mtx& y = mpWorkData->mYBBCamMtx;
  y[0][0] = 1.0f;
  y[0][1] = 0.0f;
  y[0][2] = 0.0f;
  y[0][3] = m[0][3];
  y[1][0] = 0.0f;
  y[1][1] = a;
  y[1][2] = -b;
  y[1][3] = m[1][3];
  y[2][0] = 0.0f;
  y[2][1] = b;
  y[2][2] = a;
  y[2][3] = m[2][3];
}

u32 JPAEmitterManager::getEmitterNumber() const { return mEmtrMax - mFreeEmtrList.getNumVorus(); }

u32 JPAEmitterManager::getParticleNumber() const { return mPtclMax - mPtclPool.getNum(); }
