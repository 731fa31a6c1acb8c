#include "JParticle/JPAEmitter.h"

#include <cstring>

#include "JParticle/JPABaseShape.h"
#include "JParticle/JPADynamicsBlock.h"
#include "JParticle/JPAEmitterManager.h"
#include "JParticle/JPAFrameInterp.h"
#include "JParticle/JPAResource.h"
#include "JParticle/JPAResourceManager.h"
#include "JParticle/JPATexture.h"

JPAEmitterCallBack::~JPAEmitterCallBack() = default;
void JPAEmitterCallBack::execute(JPABaseEmitter*) {}
void JPAEmitterCallBack::executeAfter(JPABaseEmitter*) {}
void JPAEmitterCallBack::draw(JPABaseEmitter*) {}
void JPAEmitterCallBack::drawAfter(JPABaseEmitter*) {}

void JPABaseEmitter::init(JPAEmitterManager* manager, JPAResource* resource) {
  vesk::interp::particle::reset(this);
  const JPADynamicsBlock& dyn = *resource->getDyn();
  dyn.getEmitterScl(&mLocalScl);
  dyn.getEmitterTrs(&mLocalTrs);
  dyn.getEmitterDir(&mLocalDir);
  const f32 dirSq = mLocalDir.x * mLocalDir.x + mLocalDir.y * mLocalDir.y + mLocalDir.z * mLocalDir.z;
  if (dirSq > 1.0f / 262144.0f) {
    PSVECNormalize(&mLocalDir, &mLocalDir);
  }
  mMaxFrame = dyn.getMaxFrame();
  mRate = dyn.getRate();
  mVolumeSweep = dyn.getVolumeSweep();
  mVolumeMinRad = dyn.getVolumeMinRad();
  mInitVelOmni = dyn.getInitVelOmni();
  mInitVelAxis = dyn.getInitVelAxis();
  mInitVelDir = dyn.getInitVelDir();
  mSpread = dyn.getInitVelDirSp();
  mInitVelRndm = dyn.getInitVelRndm();
  mAirResist = dyn.getAirRes();
  dyn.getEmitterRot(mLocalRot);
  mLifeTime = dyn.getLifetime();
  mVolumeSize = dyn.getVolumeSize();
  mRateStep = dyn.getRateStep();
  C_MTXIdentity(mGlobalRot);
  mGlobalScl = Vec{1.0f, 1.0f, 1.0f};
  mGlobalTrs = Vec{0.0f, 0.0f, 0.0f};
  mGlobalPScl[0] = 1.0f;
  mGlobalPScl[1] = 1.0f;
  mGlobalPrmClr = GXColor{255, 255, 255, 255};
  mGlobalEnvClr = GXColor{255, 255, 255, 255};
  mpUserWork = nullptr;
  mRndm = manager->takeRandomSeed();
  mAlivePtclBase = JPAList<JPABaseParticle>();
  mAlivePtclChld = JPAList<JPABaseParticle>();
  mpEmtrMgr = manager;
  mpRes = resource;
  mpEmtrCallBack = nullptr;
  mpPtclCallBack = nullptr;
  mStatus = kFirstEmit | kRateStepEmit;
  mEmitCount = 0.0f;
  mScaleOut = 1.0f;
  mTick = 0;
  mWaitTime = 0;
  mRateStepTimer = 0;
  const JPABaseShape& bsp = *resource->getBsp();
  mPrmClr = bsp.getPrmClr();
  mEnvClr = bsp.getEnvClr();
  mDrawTimes = 1;
  mTexAnmIdx = bsp.getTexIdx();
}

u32 JPABaseEmitter::get_r_u() {
  mRndm = mRndm * 1664525u + 1013904223u;
  return mRndm;
}

f32 JPABaseEmitter::get_r_f() {
  const u32 bits = (get_r_u() >> 9) | 0x3F800000u;
  f32 value;
  std::memcpy(&value, &bits, sizeof(value));
  return value - 1.0f;
}

f32 JPABaseEmitter::get_r_zh() { return get_r_f() * 2.0f - 1.0f; }

JPANode<JPABaseParticle>* JPABaseEmitter::createParticle() {
  JPANode<JPABaseParticle>* node = mpPtclPool->pop_front();
  if (node == nullptr) {
    return nullptr;
  }
  mAlivePtclBase.push_front(node);
  JPAEmitterWorkData* work = mpEmtrMgr->getWorkData();
  if (JPAVolumeFunc volume = mpRes->getDyn()->mpCalcVolumeFunc) {
    volume(work);
  }
  node->getObject()->init_p(work);
  return node;
}

JPANode<JPABaseParticle>* JPABaseEmitter::createChild(JPABaseParticle* parent) {
  JPANode<JPABaseParticle>* node = mpPtclPool->pop_front();
  if (node == nullptr) {
    return nullptr;
  }
  mAlivePtclChld.push_front(node);
  node->getObject()->init_c(mpEmtrMgr->getWorkData(), parent);
  return node;
}

void JPABaseEmitter::deleteAllParticle() {
  while (JPANode<JPABaseParticle>* node = mAlivePtclBase.pop_back()) {
    mpPtclPool->push_front(node);
  }
  while (JPANode<JPABaseParticle>* node = mAlivePtclChld.pop_back()) {
    mpPtclPool->push_front(node);
  }
}

bool JPABaseEmitter::processTillStartFrame() {
  if (mWaitTime >= mpRes->getDyn()->getStartFrame()) {
    return true;
  }
  if (!checkStatus(kStopCalc)) {
    ++mWaitTime;
  }
  return false;
}

bool JPABaseEmitter::processTermination() {
  if (checkStatus(kDeleted)) {
    return true;
  }
  if (mMaxFrame == 0) {
    return false;
  }
  if (mMaxFrame < 0) {
    setStatus(kEmitEnd);
    return isZeroParticles();
  }
  if (mTick < static_cast<u32>(mMaxFrame)) {
    return false;
  }
  setStatus(kEmitEnd);
  if (checkStatus(kImmortal)) {
    return false;
  }
  return isZeroParticles();
}

void JPABaseEmitter::calcEmitterGlobalPosition(Vec* out) const {
  Mtx m;
  C_MTXScale(m, mGlobalScl.x, mGlobalScl.y, mGlobalScl.z);
  C_MTXConcat(mGlobalRot, m, m);
  m[0][3] = mGlobalTrs.x;
  m[1][3] = mGlobalTrs.y;
  m[2][3] = mGlobalTrs.z;
  C_MTXMultVec(m, &mLocalTrs, out);
}

s32 JPABaseEmitter::getCurrentCreateNumber() const { return mpEmtrMgr->getWorkData()->mCreateNumber; }

u8 JPABaseEmitter::getDrawCount() const { return mpEmtrMgr->getWorkData()->mDrawCount; }

bool JPABaseEmitter::loadTexture(u8 number, GXTexMapID slot) {
  const JPAResourceManager* textures = mpEmtrMgr->getResourceManager(mResMgrID);
  if (textures != nullptr) {
    if (JPATexture* texture = textures->getTexture(mpRes->getTexIdx(number))) {
      texture->getJUTTexture()->load(slot);
    }
  }
  return true;
}
