#include "JStudio_JParticle/object-particle.h"

#include <cmath>
#include <string>

#include "JParticle/JPAMath.h"
#include "JStage/JSGSystem.h"
#include "JStudio/jstudio-be.h"
#include "JStudio/jstudio-control.h"
#include "JStudio_JParticle/control.h"
#include "JStudio_JStage/control.h"
#include "JStudio_JStage/object.h"

namespace JStudio_JParticle {

namespace jparticle_particle {

u32 framesOf(f32 value) {
  if (!(value > 0)) {
    return 0;
  }
  if (value >= 4294967040.0f) {
    return 0xFFFFFFFF;
  }
  return static_cast<u32>(value);
}

// Degrees to the 16-bit angle units of the particle library.
s16 toAngle16(f32 degrees) {
  f32 units = degrees / 360.0f * 65536.0f;
  if (!(std::fabs(units) < 2147483648.0f)) {
    // Past what a 32-bit integer holds (or not a number): whole turns dropped first.
    units = std::isfinite(units) ? std::fmod(units, 65536.0f) : 0.0f;
  }
  return static_cast<s16>(static_cast<s32>(units));
}

}  // namespace jparticle_particle

void TAdaptor_particle::TJPACallback_emitter_::execute(JPABaseEmitter* emitter) { mAdaptor->execute_(emitter); }

void TAdaptor_particle::TJPACallback_emitter_::executeAfter(JPABaseEmitter* emitter) {
  if (mPrevious != nullptr) {
    mPrevious->executeAfter(emitter);
  }
}

void TAdaptor_particle::TJPACallback_emitter_::draw(JPABaseEmitter* emitter) {
  if (mPrevious != nullptr) {
    mPrevious->draw(emitter);
  }
}

void TAdaptor_particle::TJPACallback_emitter_::drawAfter(JPABaseEmitter* emitter) {
  if (mPrevious != nullptr) {
    mPrevious->drawAfter(emitter);
  }
}

TAdaptor_particle::TAdaptor_particle(TCreateObject* creator)
    : mCreator(creator), mCallback(this), mPermit(creator->isPermit_onExit_notEnd()) {}

TAdaptor_particle::~TAdaptor_particle() {
  if (mEmitter == nullptr) {
    return;
  }
  if (mOnExitNotEnd && mPermit) {
    // The effect plays out by itself.
    mEmitter->setEmitterCallBackPtr(mCallback.mPrevious);
    mEmitter->clearStatus(JPABaseEmitter::kImmortal);
    mEmitter = nullptr;
  } else {
    destroyEmitter_();
  }
}

const char* TAdaptor_particle::toString_state_(u32 state) {
  switch (state) {
    case STATE_NONE:
      return "none";
    case STATE_BEGIN:
      return "begin";
    case STATE_STABLE:
      return "stable";
    case STATE_END:
      return "end";
    default:
      return "(undefined)";
  }
}

void TAdaptor_particle::adaptor_do_prepare() {
  const TSetVariableValue_immediate values[] = {
      {0, 0},    {1, 0},    {2, 0},    {3, 0},    {4, 0},    {5, 0},    {6, 1},    {7, 1},   {8, 1},
      {9, 255},  {10, 255}, {11, 255}, {12, 255}, {13, 255}, {14, 255}, {15, 255}, {16, 255}, {0xFFFFFFFF, 0}};
  adaptor_setVariableValue_immediate(values);
}

void TAdaptor_particle::destroyEmitter_() {
  if (mEmitter != nullptr) {
    mCreator->emitter_destroy(mEmitter);
    mEmitter = nullptr;
  }
}

void TAdaptor_particle::beginParticle_fadeIn_() {
  destroyEmitter_();
  mEmitter = mCreator->emitter_create(mParticleID);
  if (mEmitter == nullptr) {
    return;
  }
  mCallback.mPrevious = mEmitter->getEmitterCallBackPtr();
  mEmitter->setEmitterCallBackPtr(&mCallback);
  mEmitter->setStatus(JPABaseEmitter::kImmortal);
  mBegun = true;
  mState = mFadeInFrames == 0 ? STATE_STABLE : STATE_BEGIN;
  mFadeTotal = mFadeInFrames;
  mFadeElapsed = 0;
}

void TAdaptor_particle::endParticle_fadeOut_(u32 frames) {
  if (mEmitter == nullptr) {
    return;
  }
  if (frames == 0) {
    destroyEmitter_();
    mState = STATE_NONE;
    mFadeTotal = 0;
    mFadeElapsed = 0;
    return;
  }
  const u8 previous = mState;
  mState = STATE_END;
  if (mFadeElapsed == 0) {
    mFadeTotal = frames;
    return;
  }
  // Go on from the current level: c frames of level out of the total.
  const u32 level = previous == STATE_BEGIN ? mFadeElapsed : mFadeTotal - mFadeElapsed;
  if (level == 0) {
    mFadeTotal = frames;
    mFadeElapsed = frames;
    return;
  }
  const f64 total = static_cast<f64>(mFadeTotal) * frames / level;
  mFadeTotal = total >= 4294967295.0 ? 0xFFFFFFFF : static_cast<u32>(total);
  mFadeElapsed = mFadeTotal - frames;
}

void TAdaptor_particle::adaptor_do_update(u32 frames) {
  if (mFadeTotal != 0 && mFadeElapsed < mFadeTotal) {
    mFadeElapsed = frames > mFadeTotal - mFadeElapsed ? mFadeTotal : mFadeElapsed + frames;
    if (mFadeElapsed >= mFadeTotal) {
      if (mState == STATE_BEGIN) {
        mState = STATE_STABLE;
      } else if (mState == STATE_END) {
        destroyEmitter_();
        mState = STATE_NONE;
      }
      mFadeTotal = 0;
      mFadeElapsed = 0;
    }
  }
  if (mRepeat && mBegun && mEmitter == nullptr) {
    beginParticle_fadeIn_();
  }
}

void TAdaptor_particle::execute_(JPABaseEmitter* emitter) {
  if (emitter->checkStatus(JPABaseEmitter::kEmitEnd) && emitter->isZeroParticles()) {
    mCreator->emitter_destroy(emitter);
    mEmitter = nullptr;
    mState = STATE_NONE;
    mFadeTotal = 0;
    mFadeElapsed = 0;
    return;
  }
  Vec translation;
  Vec rotation;
  Vec scaling;
  adaptor_getVariableValue_Vec(&translation, sauVariableValue_3_TRANSLATION_XYZ);
  adaptor_getVariableValue_Vec(&rotation, sauVariableValue_3_ROTATION_XYZ);
  adaptor_getVariableValue_Vec(&scaling, sauVariableValue_3_SCALING_XYZ);
  if (mParentEnabled) {
    JStudio::math::TMatrix m;
    if (!JStudio_JStage::transform_toGlobalFromLocal(m, mParent, mParentNode, scaling, rotation, translation)) {
      emitter->setStatus(JPABaseEmitter::kStopDraw);
      return;
    }
    Vec scale;
    JPASetRMtxSTVecfromMtx(m, emitter->mGlobalRot, &scale, &emitter->mGlobalTrs);
    emitter->mGlobalScl = scale;
    emitter->mGlobalPScl[0] = scale.x;
    emitter->mGlobalPScl[1] = scale.y;
  } else {
    const JStudio::TControl* control = JStudio_JStage::controlOf(this);
    if (mParentFunction == 0 && control != nullptr && control->transformOnSet_isEnabled()) {
      translation = JStudio_JStage::multiplyPoint(control->transformOnSet_getMatrix(), translation);
      rotation.y += control->transformOnSet_getRotationY();
    }
    emitter->mGlobalTrs = translation;
    JPAGetXYZRotateMtx(jparticle_particle::toAngle16(rotation.x), jparticle_particle::toAngle16(rotation.y),
                       jparticle_particle::toAngle16(rotation.z), emitter->mGlobalRot);
    emitter->mGlobalScl = scaling;
    emitter->mGlobalPScl[0] = scaling.x;
    emitter->mGlobalPScl[1] = scaling.y;
  }
  f32 factor = 1;
  if (mFadeTotal != 0) {
    if (mState == STATE_BEGIN) {
      factor = static_cast<f32>(mFadeElapsed) / static_cast<f32>(mFadeTotal);
    } else if (mState == STATE_END) {
      factor = static_cast<f32>(mFadeTotal - mFadeElapsed) / static_cast<f32>(mFadeTotal);
    }
  }
  f32 alpha = adaptor_getVariableValue_float(12);
  alpha = alpha > 0 ? (alpha > 255 ? 255 : alpha) : 0;  // NaN as 0
  const f32 level = factor * alpha;
  emitter->mGlobalPrmClr.a = static_cast<u8>(level > 255 ? 255 : level);
  if (mCallback.mPrevious != nullptr) {
    mCallback.mPrevious->execute(emitter);
  }
}

void TAdaptor_particle::adaptor_do_PARTICLE(u32 kind, const void* data, u32 size) {
  JStudio_JStage::readOperationU32(kind, JStudio::VALUE_KIND_ID, data, size, &mParticleID);
}

void TAdaptor_particle::adaptor_do_BEGIN(u32 kind, const void* /*data*/, u32 /*size*/) {
  if (kind == JStudio::VALUE_KIND_VOID) {
    mFadeInFrames = 0;
    beginParticle_fadeIn_();
  }
}

void TAdaptor_particle::adaptor_do_BEGIN_FADE_IN(u32 kind, const void* data, u32 size) {
  if (kind == JStudio::VALUE_KIND_IMMEDIATE && size >= 4) {
    mFadeInFrames = jparticle_particle::framesOf(JStudio::be::readF32(data));
    beginParticle_fadeIn_();
  }
}

void TAdaptor_particle::adaptor_do_END(u32 kind, const void* /*data*/, u32 /*size*/) {
  if (kind == JStudio::VALUE_KIND_VOID && mEmitter != nullptr) {
    mEmitter->setStatus(JPABaseEmitter::kStopEmit);
    mEmitter->mMaxFrame = 1;
  }
}

void TAdaptor_particle::adaptor_do_END_FADE_OUT(u32 kind, const void* data, u32 size) {
  if (kind == JStudio::VALUE_KIND_IMMEDIATE && size >= 4) {
    endParticle_fadeOut_(jparticle_particle::framesOf(JStudio::be::readF32(data)));
  }
}

void TAdaptor_particle::adaptor_do_PARENT(u32 kind, const void* data, u32 size) {
  std::string name;
  if (!JStudio_JStage::readOperationName(kind, data, size, &name)) {
    return;
  }
  mParent = nullptr;
  JStage::TObject* found = nullptr;
  if (mCreator->get_pJSGSystem()->JSGFindObject(&found, name.c_str(), JStage::TOBJECT_UNDEFINED) == 0) {
    mParent = found;
  }
}

void TAdaptor_particle::adaptor_do_PARENT_NODE(u32 kind, const void* data, u32 size) {
  std::string name;
  if (JStudio_JStage::readOperationU32(kind, JStudio::VALUE_KIND_ID, data, size, &mParentNode)) {
    return;
  }
  if (mParent != nullptr && JStudio_JStage::readOperationName(kind, data, size, &name)) {
    mParentNode = static_cast<u32>(mParent->JSGFindNodeID(name.c_str()));
  }
}

void TAdaptor_particle::adaptor_do_PARENT_ENABLE(u32 kind, const void* data, u32 size) {
  u32 on;
  if (JStudio_JStage::readOperationU32(kind, JStudio::VALUE_KIND_IMMEDIATE, data, size, &on)) {
    mParentEnabled = on != 0;
  }
}

void TAdaptor_particle::adaptor_do_PARENT_FUNCTION(u32 kind, const void* data, u32 size) {
  JStudio_JStage::readOperationU32(kind, JStudio::VALUE_KIND_IMMEDIATE, data, size, &mParentFunction);
}

void TAdaptor_particle::adaptor_do_REPEAT(u32 kind, const void* data, u32 size) {
  u32 on;
  if (JStudio_JStage::readOperationU32(kind, JStudio::VALUE_KIND_IMMEDIATE, data, size, &on)) {
    mRepeat = on != 0;
  }
}

void TAdaptor_particle::adaptor_do_ON_EXIT_NOT_END(u32 kind, const void* data, u32 size) {
  u32 on;
  if (JStudio_JStage::readOperationU32(kind, JStudio::VALUE_KIND_IMMEDIATE, data, size, &on)) {
    mOnExitNotEnd = on != 0;
  }
}

}  // namespace JStudio_JParticle
