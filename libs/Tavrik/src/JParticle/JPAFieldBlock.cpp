#include "JParticle/JPAFieldBlock.h"

#include <cmath>
#include <new>

#include "JKernel/JKRHeap.h"
#include "JParticle/JPAEmitter.h"
#include "JParticle/JPAMath.h"
#include "JParticle/JPAParticle.h"

namespace jpa_field {

using jpa_math::add;
using jpa_math::cross;
using jpa_math::dot;
using jpa_math::length_sq;
using jpa_math::normalized;
using jpa_math::rotate;
using jpa_math::scale;
using jpa_math::sub;

template <typename T>
JPAFieldBase* make(JKRHeap* heap) {
  void* at = JKRHeap::alloc(sizeof(T), 4, heap);
  return at != nullptr ? new (at) T() : nullptr;
}

JPAFieldBase* make_field(u32 kind, JKRHeap* heap) {
  switch (kind) {
    case 0: return make<JPAFieldGravity>(heap);
    case 1: return make<JPAFieldAir>(heap);
    case 2: return make<JPAFieldMagnet>(heap);
    case 3: return make<JPAFieldNewton>(heap);
    case 4: return make<JPAFieldVortex>(heap);
    case 5: return make<JPAFieldRandom>(heap);
    case 6: return make<JPAFieldDrag>(heap);
    case 7: return make<JPAFieldConvection>(heap);
    case 8: return make<JPAFieldSpin>(heap);
    default: return nullptr;
  }
}

// The block's direction as the emitter turns it, unless the block keeps it fixed.
Vec turned(const JPAEmitterWorkData* work, const JPAFieldBlock* block, const Vec& v) {
  return block->isNoTurnByEmitter() ? v : rotate(work->mGlobalRot, v);
}

// The block position in the emitter's particle space.
Vec target_of(const JPAEmitterWorkData* work, const JPAFieldBlock* block) {
  return rotate(work->mGlobalRot, sub(block->mPos, work->mEmitterPos));
}

bool is_child(const JPABaseParticle* particle) { return (particle->mStatus & JPABaseParticle::kChild) != 0; }

}  // namespace jpa_field

JPAFieldBase::~JPAFieldBase() = default;

void JPAFieldBase::prepare(JPAEmitterWorkData*, JPAFieldBlock*) {}

void JPAFieldBase::calcAffect(JPAFieldBlock* block, JPABaseParticle* particle) {
  Vec force = mAccel;
  if (block->isFadeAny() && !jpa_field::is_child(particle)) {
    force = jpa_math::scale(force, calcFadeAffect(block, particle->mTime));
  }
  switch (block->getAddType()) {
    case 0: particle->mFieldAccel = jpa_math::add(particle->mFieldAccel, force); break;
    case 1: particle->mBaseVel = jpa_math::add(particle->mBaseVel, force); break;
    case 2: particle->mFieldVel = jpa_math::add(particle->mFieldVel, force); break;
    default: break;
  }
}

f32 JPAFieldBase::calcFadeAffect(JPAFieldBlock* block, f32 time) const {
  if ((block->isUseStartTime() && time < block->getEnTime()) ||
      (block->isUseStopTime() && time >= block->getDisTime())) {
    return 0.0f;
  }
  if (block->isFadeOut() && time >= block->getFadeOutTime()) {
    return (block->getDisTime() - time) * block->getFadeOutRate();
  }
  if (block->isFadeIn() && time < block->getFadeInTime()) {
    return (time - block->getEnTime()) * block->getFadeInRate();
  }
  return 1.0f;
}

void JPAFieldGravity::prepare(JPAEmitterWorkData* work, JPAFieldBlock* block) {
  mAccel = jpa_math::scale(jpa_field::turned(work, block, block->mDir), block->mMag);
}

void JPAFieldGravity::calc(JPAEmitterWorkData*, JPAFieldBlock* block, JPABaseParticle* particle) {
  calcAffect(block, particle);
}

void JPAFieldAir::prepare(JPAEmitterWorkData* work, JPAFieldBlock* block) {
  const Vec n = jpa_math::length_sq(block->mDir) > jpa_math::kTinySq ? jpa_math::normalized(block->mDir)
                                                                      : Vec{0.0f, 0.0f, 0.0f};
  mAccel = jpa_math::scale(jpa_field::turned(work, block, n), block->mMag);
}

void JPAFieldAir::calc(JPAEmitterWorkData*, JPAFieldBlock* block, JPABaseParticle* particle) {
  calcAffect(block, particle);
  if (block->isAirSpeedLimit()) {
    const f32 limit = block->getParam1();
    const f32 sq = jpa_math::length_sq(particle->mBaseVel);
    if (sq > limit * limit) {
      particle->mBaseVel = jpa_math::scale(particle->mBaseVel, limit / std::sqrt(sq));
    }
  }
}

void JPAFieldMagnet::prepare(JPAEmitterWorkData* work, JPAFieldBlock* block) {
  mDir = jpa_field::target_of(work, block);
}

void JPAFieldMagnet::calc(JPAEmitterWorkData*, JPAFieldBlock* block, JPABaseParticle* particle) {
  const Vec d = jpa_math::sub(mDir, particle->mLocalPosition);
  mAccel = jpa_math::length_sq(d) > jpa_math::kTinySq ? jpa_math::scale(jpa_math::normalized(d), block->mMag) : d;
  calcAffect(block, particle);
}

void JPAFieldNewton::prepare(JPAEmitterWorkData* work, JPAFieldBlock* block) {
  mDir = jpa_field::target_of(work, block);
  mCutoff = block->getParam2() * block->getParam2();
}

void JPAFieldNewton::calc(JPAEmitterWorkData*, JPAFieldBlock* block, JPABaseParticle* particle) {
  const Vec d = jpa_math::sub(mDir, particle->mLocalPosition);
  const f32 q = jpa_math::length_sq(d);
  if (q <= jpa_math::kTinySq) {
    mAccel = d;
  } else {
    const f32 strength = mCutoff < q ? mCutoff * block->mMag * 10.0f / q : block->mMag * 10.0f;
    mAccel = jpa_math::scale(d, strength / std::sqrt(q));
  }
  calcAffect(block, particle);
}

void JPAFieldVortex::prepare(JPAEmitterWorkData* work, JPAFieldBlock* block) {
  mAxis = jpa_math::normalized(jpa_math::rotate(work->mRotationMtx, block->mDir));
  mRadiusSq = block->mPos.z * block->mPos.z;
  // A radius of zero puts every particle outside it.
  mRadiusSqRecip = mRadiusSq != 0.0f ? 1.0f / mRadiusSq : 0.0f;
}

void JPAFieldVortex::calc(JPAEmitterWorkData*, JPAFieldBlock* block, JPABaseParticle* particle) {
  const Vec& p = particle->mLocalPosition;
  const Vec e = jpa_math::sub(p, jpa_math::scale(mAxis, jpa_math::dot(mAxis, p)));
  const f32 g = jpa_math::length_sq(e);
  f32 speed;
  if (g > mRadiusSq) {
    speed = block->getParam1();
  } else {
    const f32 share = g * mRadiusSqRecip;
    speed = (1.0f - share) * block->mMag + block->getParam1() * share;
  }
  mAccel = jpa_math::scale(jpa_math::cross(jpa_math::normalized(e), mAxis), speed);
  calcAffect(block, particle);
}

void JPAFieldRandom::calc(JPAEmitterWorkData* work, JPAFieldBlock* block, JPABaseParticle* particle) {
  const u8 cycle = block->getCycle();
  if (particle->mAge != 0 && (cycle == 0 || particle->mAge % cycle != 0)) {
    return;
  }
  JPABaseEmitter* emitter = work->mpEmtr;
  const f32 z = emitter->get_r_f() - 0.5f;
  const f32 y = emitter->get_r_f() - 0.5f;
  const f32 x = emitter->get_r_f() - 0.5f;
  mAccel = jpa_math::scale(Vec{x, y, z}, block->mMag);
  calcAffect(block, particle);
}

void JPAFieldDrag::calc(JPAEmitterWorkData*, JPAFieldBlock* block, JPABaseParticle* particle) {
  if (jpa_field::is_child(particle)) {
    particle->mDrag *= block->mMag;
  } else {
    particle->mDrag *= 1.0f - (1.0f - block->mMag) * calcFadeAffect(block, particle->mTime);
  }
}

void JPAFieldConvection::prepare(JPAEmitterWorkData* work, JPAFieldBlock* block) {
  const Vec b = jpa_math::cross(block->mPos, block->mDir);
  const Vec c = jpa_math::cross(block->mDir, b);
  mU = jpa_math::normalized(jpa_math::rotate(work->mRotationMtx, c));
  mAxis = jpa_math::normalized(jpa_math::rotate(work->mRotationMtx, block->mDir));
  mV = jpa_math::normalized(jpa_math::rotate(work->mRotationMtx, b));
}

void JPAFieldConvection::calc(JPAEmitterWorkData*, JPAFieldBlock* block, JPABaseParticle* particle) {
  using jpa_math::dot;
  using jpa_math::scale;
  const Vec& p = particle->mLocalPosition;
  const Vec ring = jpa_math::add(scale(mU, dot(p, mU)), scale(mV, dot(p, mV)));
  const f32 sq = jpa_math::length_sq(ring);
  const Vec k = sq > jpa_math::kTinySq ? scale(ring, block->getParam2() / std::sqrt(sq)) : Vec{0.0f, 0.0f, 0.0f};
  const Vec twist = jpa_math::cross(jpa_math::cross(mAxis, k), jpa_math::sub(p, k));
  mAccel = scale(jpa_math::normalized(twist), block->mMag);
  calcAffect(block, particle);
}

void JPAFieldSpin::prepare(JPAEmitterWorkData* work, JPAFieldBlock* block) {
  const Vec axis = jpa_math::normalized(jpa_math::rotate(work->mRotationMtx, block->mDir));
  Mtx m;
  C_MTXRotAxisRad(m, &axis, block->mMag);
  for (u32 r = 0; r < 3; ++r) {
    for (u32 c = 0; c < 3; ++c) {
      mRot[r][c] = m[r][c];
    }
  }
}

void JPAFieldSpin::calc(JPAEmitterWorkData*, JPAFieldBlock* block, JPABaseParticle* particle) {
  const Vec& p = particle->mLocalPosition;
  const Vec turned{mRot[0][0] * p.x + mRot[0][1] * p.y + mRot[0][2] * p.z,
                   mRot[1][0] * p.x + mRot[1][1] * p.y + mRot[1][2] * p.z,
                   mRot[2][0] * p.x + mRot[2][1] * p.y + mRot[2][2] * p.z};
  mAccel = jpa_math::sub(turned, p);
  calcAffect(block, particle);
}

JPAFieldBlock::JPAFieldBlock(const u8* data, JKRHeap* heap) : mData(data) {
  const f32 fadeIn = getFadeInTime() - getEnTime();
  mFadeInRate = fadeIn != 0.0f ? 1.0f / fadeIn : 1.0f;
  const f32 fadeOut = getDisTime() - getFadeOutTime();
  mFadeOutRate = fadeOut != 0.0f ? 1.0f / fadeOut : 1.0f;
  initOpParam();
  mpField = jpa_field::make_field(getType(), heap);
}

void JPAFieldBlock::initOpParam() {
  mPos = Vec{jpa_bytes::f32_at(mData, 12), jpa_bytes::f32_at(mData, 16), jpa_bytes::f32_at(mData, 20)};
  mDir = Vec{jpa_bytes::f32_at(mData, 24), jpa_bytes::f32_at(mData, 28), jpa_bytes::f32_at(mData, 32)};
  mMag = jpa_bytes::f32_at(mData, 36);
}

void JPAFieldBlock::prepare(JPAEmitterWorkData* work) {
  if (mpField != nullptr) {
    mpField->prepare(work, this);
  }
}

void JPAFieldBlock::calc(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  if (mpField != nullptr) {
    mpField->calc(work, this, particle);
  }
}
