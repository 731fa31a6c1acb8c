#pragma once
// Fixed pools of emitters and particles, emitter groups stepped and drawn in turn, and the slots that hold
// the loaded particle containers.
#include "JParticle/JPAEmitter.h"
#include "JParticle/JPAParticle.h"
#include "JSupport/JSUList.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

class JKRHeap;
class JPAResourceManager;

struct JPADrawInfo {
  Mtx mCamMtx;
  Mtx mPrjMtx;
};

class JPAEmitterManager {
 public:
  // Everything comes from `heap` here; nothing is allocated afterwards. When the heap cannot hold it all,
  // the manager has no groups and no slots, and makes no emitters.
  JPAEmitterManager(u32 particleCount, u32 emitterCount, JKRHeap* heap, u8 groupCount, u8 slotCount);
  JPAEmitterManager(const JPAEmitterManager&) = delete;
  JPAEmitterManager& operator=(const JPAEmitterManager&) = delete;

  // None for a group or slot past the manager's counts, an empty slot, an unknown effect or no free emitter.
  JPABaseEmitter* createSimpleEmitterID(const Vec& position, u16 resourceId, u8 group, u8 slot,
                                        JPAEmitterCallBack* emitterCallback, JPAParticleCallBack* particleCallback);
  void calc(u8 group);
  void draw(const JPADrawInfo* info, u8 group);
  void forceDeleteEmitter(JPABaseEmitter* emitter);
  void forceDeleteGroupEmitter(u8 group);
  void forceDeleteAllEmitter();
  void entryResourceManager(JPAResourceManager* manager, u8 slot);
  void clearResourceManager(u8 slot);
  void calcYBBCam();
  // The GX state that every particle draw of a group starts from.
  void setDrawGX();

  JPAResourceManager* getResourceManager(u8 slot) const { return slot < mRidMax ? mpResMgrAry[slot] : nullptr; }
  JPAEmitterWorkData* getWorkData() { return mpWorkData; }
  const JSUList<JPABaseEmitter>* getGroupList(u8 group) const { return group < mGidMax ? &mpGrpEmtr[group] : nullptr; }
  u32 getEmitterNumber() const;
  u32 getParticleNumber() const;
  u32 getFreeEmitterNumber() const { return mFreeEmtrList.getNumVorus(); }
  u32 getFreeParticleNumber() const { return mPtclPool.getNum(); }
  // The seed of the next emitter; advances the manager's generator by one step.
  u32 takeRandomSeed();

  JSUList<JPABaseEmitter>* mpGrpEmtr = nullptr;
  JSUList<JPABaseEmitter> mFreeEmtrList;
  JPAList<JPABaseParticle> mPtclPool;
  JPAResourceManager** mpResMgrAry = nullptr;
  JPAEmitterWorkData* mpWorkData = nullptr;
  u32 mEmtrMax = 0;
  u32 mPtclMax = 0;
  u8 mGidMax = 0;
  u8 mRidMax = 0;
};
