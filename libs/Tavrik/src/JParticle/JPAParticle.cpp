#include "JParticle/JPAParticle.h"

#include "JParticle/JPABaseShape.h"
#include "JParticle/JPAChildShape.h"
#include "JParticle/JPADynamicsBlock.h"
#include "JParticle/JPAEmitter.h"
#include "JParticle/JPAFrameInterp.h"
#include "JParticle/JPAResource.h"

JPAParticleCallBack::~JPAParticleCallBack() = default;
void JPAParticleCallBack::execute(JPABaseEmitter*, JPABaseParticle*) {}
void JPAParticleCallBack::draw(JPABaseEmitter*, JPABaseParticle*) {}

namespace jpa_particle {

s16 life_of(f32 frames) {
  if (!(frames > -32768.0f)) {
    return -32768;
  }
  return frames < 32767.0f ? static_cast<s16>(frames) : 32767;
}

// One step of a parent or child: age, death at the end of life, the callback and the step list.
bool step(JPABaseParticle* particle, JPAEmitterWorkData* work, bool child) {
  ++particle->mAge;
  if (particle->mAge >= particle->mLifeTime) {
    return true;
  }
  particle->mTime = particle->mLifeTime != 0 ? static_cast<f32>(particle->mAge) / particle->mLifeTime : 1.0f;
  JPABaseEmitter* emitter = work->mpEmtr;
  if (JPAParticleCallBack* callback = emitter->getParticleCallBackPtr()) {
    callback->execute(emitter, particle);
    if ((particle->mStatus & JPABaseParticle::kKilled) != 0) {
      return true;
    }
  }
  if (child) {
    work->mpRes->calc_c(work, particle);
  } else {
    work->mpRes->calc_p(work, particle);
    vesk::interp::particle::capture_birth(particle, work);
  }
  vesk::interp::particle::capture(particle);
  return false;
}

void clear_motion(JPABaseParticle* particle, const Vec& origin) {
  const Vec zero{0.0f, 0.0f, 0.0f};
  particle->mLocalPosition = zero;
  particle->mOrigin = origin;
  particle->mPosition = origin;
  particle->mVelocity = zero;
  particle->mBaseVel = zero;
  particle->mFieldAccel = zero;
  particle->mFieldVel = zero;
  particle->mAxis = Vec{0.0f, 1.0f, 0.0f};
  particle->mMoment = 1.0f;
  particle->mDrag = 1.0f;
  particle->mAlphaWaveRandom = 1.0f;
  particle->mRotateAngle = 0;
  particle->mRotateSpeed = 0;
  particle->mTexAnmIdx = 0;
  particle->mAnmRandom = 0;
  particle->mPrmColorAlphaAnm = 255;
  particle->mTime = 0.0f;
  particle->mAge = -1;
}

}  // namespace jpa_particle

// Birth and motion are not built yet: a particle is born at the emitter's world position, stands still
// and lives its life time.
void JPABaseParticle::init_p(JPAEmitterWorkData* work) {
  vesk::interp::particle::reset(this);
  JPABaseEmitter* emitter = work->mpEmtr;
  jpa_particle::clear_motion(this, work->mGlobalPos);
  mStatus = (emitter->mpRes->getDyn()->getFlag() & 0x08) != 0 ? kFollowEmitter : 0u;
  const f32 lifeRandom = emitter->mpRes->getDyn()->getLifeTimeRndm();
  mLifeTime = jpa_particle::life_of(emitter->mLifeTime * (1.0f - emitter->get_r_f() * lifeRandom));
  mPrmClr = emitter->mPrmClr;
  mEnvClr = emitter->mEnvClr;
  mBaseScale = emitter->mScaleOut;
  mScaleX = mBaseScale;
  mScaleY = mBaseScale;
}

void JPABaseParticle::init_c(JPAEmitterWorkData* work, JPABaseParticle* parent) {
  vesk::interp::particle::reset_child(this, parent, work);
  const JPAChildShape* csp = work->mpRes->getCsp();
  jpa_particle::clear_motion(this, parent->mOrigin);
  mLocalPosition = parent->mLocalPosition;
  mPosition = parent->mPosition;
  mAxis = parent->mAxis;
  mStatus = kChild;
  mLifeTime = csp != nullptr ? jpa_particle::life_of(csp->getLife()) : 0;
  mPrmClr = csp != nullptr ? csp->getPrmClr() : parent->mPrmClr;
  mEnvClr = csp != nullptr ? csp->getEnvClr() : parent->mEnvClr;
  mBaseScale = 1.0f;
  mScaleX = 1.0f;
  mScaleY = 1.0f;
  mRotateAngle = parent->mRotateAngle;
}

bool JPABaseParticle::calc_p(JPAEmitterWorkData* work) { return jpa_particle::step(this, work, false); }

bool JPABaseParticle::calc_c(JPAEmitterWorkData* work) { return jpa_particle::step(this, work, true); }
