#pragma once
// One effect of a particle container: its blocks, used in place, and the routine lists built once at load
// from their flags.
#include "narwick/types.h"

class JKRHeap;
class JPABaseEmitter;
class JPABaseParticle;
class JPABaseShape;
class JPAChildShape;
class JPADynamicsBlock;
class JPAExTexShape;
class JPAExtraShape;
class JPAFieldBlock;
class JPAKeyBlock;
struct JPAEmitterWorkData;

typedef void (*JPAEmitterFunc)(JPAEmitterWorkData* work);
typedef void (*JPAParticleFunc)(JPAEmitterWorkData* work, JPABaseParticle* particle);

// How an effect's parents draw as one batch: the corners of its quad (4, or 8 for a cross) with their
// texture coordinates, and what travels per particle.
struct JPABatchInfo {
  f32 mPos[8][3] = {};
  f32 mCrd[8][2] = {};
  u8 mCornerNum = 0;
  u8 mBatchable = 0;
  u8 mPerParticleClr = 0;
  u8 mPerParticleTexMtx = 0;
};

class JPAResource {
 public:
  JPAResource() = default;

  // Builds the routine lists from the loading heap; false when an allocation failed or a block is missing.
  bool init(JKRHeap* heap);
  // Decides from the particle-draw list whether parents can be drawn as one batch; run at the end of init.
  void initBatchInfo();
  // One emitter step; true means the emitter is finished.
  bool calc(JPAEmitterWorkData* work, JPABaseEmitter* emitter);
  void calcKey(JPAEmitterWorkData* work);
  void calcWorkData_c(JPAEmitterWorkData* work);
  void calcWorkData_d(JPAEmitterWorkData* work);
  // The particle-step and child-step lists and the fields, for one particle.
  void calc_p(JPAEmitterWorkData* work, JPABaseParticle* particle);
  void calc_c(JPAEmitterWorkData* work, JPABaseParticle* particle);
  void calcField(JPAEmitterWorkData* work, JPABaseParticle* particle);
  // One draw of an emitter: its draw passes with the emitter, parent, child-emitter and child lists.
  void draw(JPAEmitterWorkData* work, JPABaseEmitter* emitter);
  void drawP(JPAEmitterWorkData* work);
  void drawC(JPAEmitterWorkData* work);
  // Texture-environment set-up of parents and children.
  void setPTev(JPAEmitterWorkData* work);
  void setCTev(JPAEmitterWorkData* work);

  JPABaseShape* getBsp() const { return mpBaseShape; }
  JPAExtraShape* getEsp() const { return mpExtraShape; }
  JPAChildShape* getCsp() const { return mpChildShape; }
  JPAExTexShape* getEts() const { return mpExTexShape; }
  JPADynamicsBlock* getDyn() const { return mpDynamicsBlock; }
  JPAFieldBlock* getFld(u32 index) const { return mppFieldBlock[index]; }
  JPAKeyBlock* getKey(u32 index) const { return mppKeyBlock[index]; }
  u8 getFldNum() const { return mFieldBlockNum; }
  u8 getKeyNum() const { return mKeyBlockNum; }
  u16 getUsrIdx() const { return mUsrIdx; }
  const u8* getTexIdxTbl() const { return mpTDB1; }
  u32 getTexIdxNum() const { return mTexIdxNum; }
  // The container's texture index of a texture number of this resource (the table is checked at load).
  u16 getTexIdx(u8 number) const;

  // Routine lists, each stored so that it runs from its last entry to its first.
  JPAEmitterFunc* mpCalcEmitterFuncList = nullptr;
  JPAEmitterFunc* mpDrawEmitterFuncList = nullptr;
  JPAEmitterFunc* mpDrawEmitterChildFuncList = nullptr;
  JPAParticleFunc* mpCalcParticleFuncList = nullptr;
  JPAParticleFunc* mpDrawParticleFuncList = nullptr;
  JPAParticleFunc* mpCalcParticleChildFuncList = nullptr;
  JPAParticleFunc* mpDrawParticleChildFuncList = nullptr;

  JPABaseShape* mpBaseShape = nullptr;
  JPAExtraShape* mpExtraShape = nullptr;
  JPAChildShape* mpChildShape = nullptr;
  JPAExTexShape* mpExTexShape = nullptr;
  JPADynamicsBlock* mpDynamicsBlock = nullptr;
  JPAFieldBlock** mppFieldBlock = nullptr;
  JPAKeyBlock** mppKeyBlock = nullptr;
  const u8* mpTDB1 = nullptr;
  u32 mTexIdxNum = 0;
  u16 mUsrIdx = 0;
  u8 mFieldBlockNum = 0;
  u8 mKeyBlockNum = 0;
  u8 mTDB1Num = 0;

  u8 mCalcEmitterFuncListNum = 0;
  u8 mDrawEmitterFuncListNum = 0;
  u8 mDrawEmitterChildFuncListNum = 0;
  u8 mCalcParticleFuncListNum = 0;
  u8 mDrawParticleFuncListNum = 0;
  u8 mCalcParticleChildFuncListNum = 0;
  u8 mDrawParticleChildFuncListNum = 0;
  JPABatchInfo mBatch;
};
