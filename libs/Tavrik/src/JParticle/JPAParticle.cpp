#include "JParticle/JPAParticle.h"

#include "JParticle/JPABaseShape.h"
#include "JParticle/JPAChildShape.h"
#include "JParticle/JPADynamicsBlock.h"
#include "JParticle/JPAEmitter.h"
#include "JParticle/JPAEmitterManager.h"
#include "JParticle/JPAExtraShape.h"
#include "JParticle/JPAMath.h"
#include "JParticle/JPAFrameInterp.h"
#include "JParticle/JPAResource.h"

JPAParticleCallBack::~JPAParticleCallBack() = default;
void JPAParticleCallBack::execute(JPABaseEmitter*, JPABaseParticle*) {}
void JPAParticleCallBack::draw(JPABaseEmitter*, JPABaseParticle*) {}

namespace jpa_particle {

using jpa_math::add;
using jpa_math::mul;
using jpa_math::scale;

s16 life_of(f32 frames) {
  if (!(frames > -32768.0f)) {
    return -32768;
  }
  return frames < 32767.0f ? static_cast<s16>(frames) : 32767;
}

u8 channel_of(f32 value) {
  if (!(value > 0.0f)) {
    return 0;
  }
  return value < 255.0f ? static_cast<u8>(value) : 255;
}

// A direction of length `speed`, or nothing when the direction or the speed is missing.
Vec part_of(const Vec& direction, f32 speed) {
  if (speed == 0.0f || jpa_math::length_sq(direction) <= jpa_math::kTinySq) {
    return Vec{0.0f, 0.0f, 0.0f};
  }
  return scale(jpa_math::normalized(direction), speed);
}

// Three draws of r01 - 0.5, made z, y, x.
Vec centred_random(JPABaseEmitter* emitter) {
  const f32 z = emitter->get_r_f() - 0.5f;
  const f32 y = emitter->get_r_f() - 0.5f;
  const f32 x = emitter->get_r_f() - 0.5f;
  return Vec{x, y, z};
}

void place(JPABaseParticle* particle, const Vec& globalScale) {
  particle->mPosition = add(particle->mOrigin, mul(globalScale, particle->mLocalPosition));
}

// Steps 2 to 6 of the motion: origin, fields, air resistance and the velocity of this frame.
void move(JPABaseParticle* particle, JPAEmitterWorkData* work) {
  JPABaseEmitter* emitter = work->mpEmtr;
  if ((particle->mStatus & JPABaseParticle::kFollowEmitter) != 0) {
    particle->mOrigin = work->mGlobalPos;
  }
  particle->mFieldVel = Vec{0.0f, 0.0f, 0.0f};
  if ((particle->mStatus & JPABaseParticle::kNoField) == 0) {
    work->mpRes->calcField(work, particle);
  }
  particle->mFieldVel = add(particle->mFieldVel, particle->mFieldAccel);
  particle->mBaseVel = scale(particle->mBaseVel, emitter->mAirResist);
  particle->mVelocity = scale(add(particle->mBaseVel, particle->mFieldVel), particle->mMoment * particle->mDrag);
}

// Age and life ratio; true when the particle has lived its life.
bool age(JPABaseParticle* particle) {
  ++particle->mAge;
  if (particle->mAge >= particle->mLifeTime) {
    return true;
  }
  particle->mTime = static_cast<f32>(particle->mAge) / static_cast<f32>(particle->mLifeTime);
  return false;
}

// The particle callback's execute; true when it killed the particle.
bool run_callback(JPABaseParticle* particle, JPAEmitterWorkData* work) {
  JPABaseEmitter* emitter = work->mpEmtr;
  if (JPAParticleCallBack* callback = emitter->getParticleCallBackPtr()) {
    callback->execute(emitter, particle);
  }
  return (particle->mStatus & JPABaseParticle::kKilled) != 0;
}

}  // namespace jpa_particle

void JPABaseParticle::init_p(JPAEmitterWorkData* work) {
  using jpa_particle::add;
  using jpa_particle::scale;
  vesk::interp::particle::reset(this);
  JPABaseEmitter* emitter = work->mpEmtr;
  const JPAResource* res = emitter->mpRes;
  const JPADynamicsBlock& dyn = *res->getDyn();

  mAge = -1;
  mLifeTime = jpa_particle::life_of(emitter->mLifeTime * (1.0f - emitter->get_r_f() * dyn.getLifeTimeRndm()));
  mTime = 0.0f;

  mLocalPosition = jpa_math::rotate(work->mGlobalSR, work->mVolumePos);
  mStatus = dyn.isFollowEmitter() ? kFollowEmitter : 0u;
  mOrigin = work->mGlobalPos;
  jpa_particle::place(this, work->mGlobalScl);

  Vec velocity = add(jpa_particle::part_of(work->mVelOmni, emitter->mInitVelOmni),
                     jpa_particle::part_of(work->mVelAxis, emitter->mInitVelAxis));
  if (emitter->mInitVelDir != 0.0f) {
    const auto angleZ = static_cast<s16>(emitter->get_r_u() >> 16);
    const s16 angleY = jpa_math::to_angle(emitter->get_r_zh() * 32768.0f * emitter->mSpread);
    Mtx yz;
    Mtx m;
    JPAGetYZRotateMtx(angleY, angleZ, yz);
    C_MTXConcat(work->mDirectionMtx, yz, m);
    velocity = add(velocity, scale(Vec{m[0][2], m[1][2], m[2][2]}, emitter->mInitVelDir));
  }
  if (emitter->mInitVelRndm != 0.0f) {
    velocity = add(velocity, scale(jpa_particle::centred_random(emitter), emitter->mInitVelRndm));
  }
  velocity = scale(velocity, dyn.getInitVelRatio() * emitter->get_r_zh() + 1.0f);
  if (dyn.isScaledVelocity()) {
    velocity = jpa_math::mul(velocity, emitter->mLocalScl);
  }
  mBaseVel = jpa_math::rotate(work->mRotationMtx, velocity);
  mFieldAccel = Vec{0.0f, 0.0f, 0.0f};
  mFieldVel = Vec{0.0f, 0.0f, 0.0f};
  mVelocity = Vec{0.0f, 0.0f, 0.0f};
  mMoment = 1.0f - emitter->get_r_f() * dyn.getMomentRndm();
  mDrag = 1.0f;
  mAxis = Vec{work->mRotationMtx[0][1], work->mRotationMtx[1][1], work->mRotationMtx[2][1]};

  mPrmClr = emitter->mPrmClr;
  mEnvClr = emitter->mEnvClr;
  const JPABaseShape& bsp = *res->getBsp();
  mAnmRandom = jpa_particle::channel_of(bsp.getAnmRndm() * emitter->get_r_f());
  mTexAnmIdx = 0;
  mPrmColorAlphaAnm = 255;

  mBaseScale = emitter->mScaleOut;
  mAlphaWaveRandom = 1.0f;
  mRotateAngle = 0;
  mRotateSpeed = 0;
  if (const JPAExtraShape* esp = res->getEsp()) {
    if (esp->isEnableScaleAnm()) {
      mBaseScale *= esp->getScaleRndm() * emitter->get_r_zh() + 1.0f;
    }
    if (esp->isEnableAlphaAnm() && esp->isEnableAlphaFlick()) {
      mAlphaWaveRandom = esp->getAlphaFreqRndm() * emitter->get_r_zh() + 1.0f;
    }
    if (esp->isEnableRotateAnm()) {
      mRotateAngle = static_cast<u16>(
          jpa_math::to_angle((emitter->get_r_f() - 0.5f) * esp->getRotateRndmAngle() + esp->getRotateAngle()));
      s16 speed = jpa_math::to_angle((emitter->get_r_zh() * esp->getRotateRndmSpeed() + 1.0f) * esp->getRotateSpeed());
      if (!(esp->getRotateDirection() > emitter->get_r_zh())) {
        speed = static_cast<s16>(-speed);
      }
      mRotateSpeed = speed;
    }
  }
  mScaleX = mBaseScale;
  mScaleY = mBaseScale;
}

void JPABaseParticle::init_c(JPAEmitterWorkData* work, JPABaseParticle* parent) {
  using jpa_particle::add;
  using jpa_particle::scale;
  vesk::interp::particle::reset_child(this, parent, work);
  JPABaseEmitter* emitter = work->mpEmtr;
  const JPAResource* res = work->mpRes;
  const JPAChildShape& csp = *res->getCsp();

  mAge = -1;
  mLifeTime = jpa_particle::life_of(csp.getLife());
  mTime = 0.0f;
  mStatus = kChild;

  mLocalPosition = parent->mLocalPosition;
  if (csp.getPosRndm() != 0.0f) {
    const Vec drawn = jpa_particle::centred_random(emitter);
    const f32 reach = emitter->get_r_f() * csp.getPosRndm();
    const Vec offset =
        jpa_math::length_sq(drawn) <= jpa_math::kTinySq ? drawn : scale(jpa_math::normalized(drawn), reach);
    mLocalPosition = add(mLocalPosition, offset);
  }
  if (res->getDyn()->isFollowEmitterChild()) {
    mStatus |= kFollowEmitter;
  }
  mOrigin = parent->mOrigin;
  jpa_particle::place(this, work->mGlobalScl);

  const f32 speed = (emitter->get_r_zh() * csp.getBaseVelRndm() + 1.0f) * csp.getBaseVel();
  const f32 z = emitter->get_r_zh();
  const f32 y = emitter->get_r_zh();
  const f32 x = emitter->get_r_zh();
  const Vec direction{x, y, z};
  const Vec own = jpa_math::length_sq(direction) <= jpa_math::kTinySq
                      ? direction
                      : scale(jpa_math::normalized(direction), speed);
  const f32 share = csp.getVelInhRate();
  mBaseVel = add(scale(parent->mBaseVel, share), own);
  mFieldAccel = scale(parent->mFieldVel, share);
  mFieldVel = Vec{0.0f, 0.0f, 0.0f};
  mMoment = parent->mMoment;
  if (csp.isFieldAffected()) {
    mDrag = parent->mDrag;
  } else {
    mDrag = 1.0f;
    mStatus |= kNoField;
  }
  mVelocity = scale(add(mBaseVel, mFieldAccel), mMoment * mDrag);
  mAxis = parent->mAxis;

  if (csp.isScaleInherited()) {
    mScaleX = mBaseScale = csp.getInheritScale() * parent->mScaleX;
    mScaleY = mAlphaWaveRandom = csp.getInheritScale() * parent->mScaleY;
  } else {
    mScaleX = mBaseScale = 1.0f;
    mScaleY = mAlphaWaveRandom = 1.0f;
  }
  if (csp.isColorInherited()) {
    const f32 rgb = csp.getInheritRGB();
    const GXColor& p = parent->mPrmClr;
    const GXColor& e = parent->mEnvClr;
    mPrmClr = GXColor{jpa_particle::channel_of(p.r * rgb), jpa_particle::channel_of(p.g * rgb),
                      jpa_particle::channel_of(p.b * rgb), csp.getPrmClr().a};
    mEnvClr = GXColor{jpa_particle::channel_of(e.r * rgb), jpa_particle::channel_of(e.g * rgb),
                      jpa_particle::channel_of(e.b * rgb), csp.getEnvClr().a};
  } else {
    mPrmClr = csp.getPrmClr();
    mEnvClr = csp.getEnvClr();
  }
  if (csp.isAlphaInherited()) {
    const u32 parentAlpha = ((parent->mPrmColorAlphaAnm + 1u) * parent->mPrmClr.a) >> 8;
    mPrmClr.a = jpa_particle::channel_of(csp.getInheritAlpha() * static_cast<f32>(parentAlpha));
  }
  mPrmColorAlphaAnm = 255;

  mRotateAngle = parent->mRotateAngle;
  mRotateSpeed = csp.isRotateOn() ? static_cast<s16>(csp.getRotSpeed()) : static_cast<s16>(0);
  mTexAnmIdx = 0;
  mAnmRandom = 0;
}

bool JPABaseParticle::calc_p(JPAEmitterWorkData* work) {
  if (jpa_particle::age(this)) {
    return true;
  }
  jpa_particle::move(this, work);
  if (jpa_particle::run_callback(this, work)) {
    return true;
  }
  JPAResource* res = work->mpRes;
  res->calc_p(work, this);
  mRotateAngle = static_cast<u16>(mRotateAngle + mRotateSpeed);
  if (const JPAChildShape* csp = res->getCsp()) {
    const s16 count = csp->getRate();
    if (count > 0 && canCreateChild(work)) {
      for (s16 i = 0; i < count; ++i) {
        if (work->mpEmtr->createChild(this) == nullptr) {
          break;
        }
      }
    }
  }
  vesk::interp::particle::capture_birth(this, work);
  mLocalPosition = jpa_math::add(mLocalPosition, mVelocity);
  jpa_particle::place(this, work->mGlobalScl);
  vesk::interp::particle::capture(this);
  return false;
}

bool JPABaseParticle::calc_c(JPAEmitterWorkData* work) {
  if (jpa_particle::age(this)) {
    return true;
  }
  // A child keeps its birth velocity on its first step.
  if (mAge != 0) {
    mBaseVel.y -= work->mpRes->getCsp()->getGravity();
    jpa_particle::move(this, work);
  }
  if (jpa_particle::run_callback(this, work)) {
    return true;
  }
  work->mpRes->calc_c(work, this);
  mRotateAngle = static_cast<u16>(mRotateAngle + mRotateSpeed);
  mLocalPosition = jpa_math::add(mLocalPosition, mVelocity);
  jpa_particle::place(this, work->mGlobalScl);
  vesk::interp::particle::capture(this);
  return false;
}

bool JPABaseParticle::canCreateChild(JPAEmitterWorkData* work) const {
  const JPAChildShape* csp = work->mpRes->getCsp();
  const f32 start = csp->getTiming() * static_cast<f32>(mLifeTime - 1);
  const f32 since = static_cast<f32>(mAge) - start;
  if (!(since > -2147483648.0f && since < 2147483648.0f)) {
    return false;
  }
  const auto a = static_cast<s32>(since);
  if (a < 0) {
    return false;
  }
  return a % (csp->getStep() + 1) == 0;
}

f32 JPABaseParticle::getWidth(const JPABaseEmitter* emitter) const {
  return mScaleX * 2.0f * emitter->mpEmtrMgr->getWorkData()->mGlobalPtclSclX;
}

f32 JPABaseParticle::getHeight(const JPABaseEmitter* emitter) const {
  return mScaleY * 2.0f * emitter->mpEmtrMgr->getWorkData()->mGlobalPtclSclY;
}
