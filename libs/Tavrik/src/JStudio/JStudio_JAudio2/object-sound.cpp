#include "JStudio_JAudio2/object-sound.h"

#include <string>

#include "JAudio2/JAISoundStarter.h"
#include "JStage/JSGSystem.h"
#include "JStudio/jstudio-be.h"
#include "JStudio/jstudio-control.h"
#include "JStudio_JAudio2/control.h"
#include "JStudio_JStage/control.h"
#include "JStudio_JStage/object.h"

namespace JStudio_JAudio2 {

namespace jaudio2_sound {

void setValue_VOLUME_(JAISound* sound, f32 value) { sound->getAuxiliary().moveVolume(value, 0); }
void setValue_PAN_(JAISound* sound, f32 value) { sound->getAuxiliary().movePan(value, 0); }
void setValue_PITCH_(JAISound* sound, f32 value) { sound->getAuxiliary().movePitch(value, 0); }
void setValue_ECHO_(JAISound* sound, f32 value) { sound->getAuxiliary().moveFxMix(value, 0); }
void setValue_TEMPO_(JAISound* sound, f32 value) {
  if (JAITempoMgr* tempo = sound->getTempoMgr()) {
    tempo->mTempo = value;
    tempo->mTransition.zero();
  }
}

// Fade lengths are whole frames; what is not a positive number is none.
u32 framesOf(f32 value) {
  if (!(value > 0)) {
    return 0;
  }
  if (value >= 4294967040.0f) {
    return 0xFFFFFFFF;
  }
  return static_cast<u32>(value);
}

}  // namespace jaudio2_sound

const TAdaptor_sound::TVVOSetValue_ TAdaptor_sound::saoVVOSetValue_[6] = {
    TVVOSetValue_(7, &jaudio2_sound::setValue_VOLUME_), TVVOSetValue_(8, &jaudio2_sound::setValue_PAN_),
    TVVOSetValue_(9, &jaudio2_sound::setValue_PITCH_),  TVVOSetValue_(10, &jaudio2_sound::setValue_TEMPO_),
    TVVOSetValue_(11, &jaudio2_sound::setValue_ECHO_),  TVVOSetValue_(0xFFFFFFFF, nullptr)};

void TAdaptor_sound::TVVOSetValue_::operator()(f32 value, JStudio::TAdaptor* adaptor) const {
  if (JAISound* sound = static_cast<TAdaptor_sound*>(adaptor)->getSound()) {
    mSet(sound, value);
  }
}

TAdaptor_sound::TAdaptor_sound(TCreateObject* creator)
    : mCreator(creator), mPermit(creator->isPermit_onExit_notEnd()) {}

TAdaptor_sound::~TAdaptor_sound() {
  if (JAISound* sound = getSound()) {
    if (!(mOnExitNotEnd && mPermit)) {
      sound->stop();
    }
  }
  mHandle.releaseSound();
}

void TAdaptor_sound::adaptor_do_prepare() {
  const Vec zero{0, 0, 0};
  adaptor_setVariableValue_Vec(sauVariableValue_3_POSITION_XYZ, zero);
  for (const TVVOSetValue_* output = saoVVOSetValue_; output->getIndex() != 0xFFFFFFFF; output++) {
    adaptor_referVariableValue(output->getIndex())->setOutput(output);
  }
}

void TAdaptor_sound::prepareSound_() {
  if (JAISound* sound = getSound()) {
    sound->stop();
  }
  mHandle.releaseSound();
  if (mSoundID == 0xFFFFFFFF) {
    return;
  }
  JAISoundStarter* starter = mCreator->get_pJAISoundStarter();
  if (mContinuous) {
    starter->startLevelSound(mSoundID, &mHandle, mpPosition);
  } else {
    starter->startSound(mSoundID, &mHandle, mpPosition);
  }
  if (JAISound* sound = getSound()) {
    sound->getStatus().lockWhenPrepared();
  }
}

void TAdaptor_sound::beginSound_fadeIn_() {
  JAISound* sound = getSound();
  if (sound == nullptr) {
    return;
  }
  JAISoundFader& fader = sound->mFader;
  if (mFadeInFrames > 0) {
    fader.mIntensity = 0;
    fader.mStep = 1.0f / static_cast<f32>(mFadeInFrames);
    fader.mTarget = 1;
    fader.mCount = mFadeInFrames;
  } else {
    fader.mIntensity = 1;
    fader.mStep = 0;
    fader.mTarget = 1;
    fader.mCount = 0;
  }
  sound->getStatus().unlockIfLocked();
  mState = STATE_STARTED;
}

void TAdaptor_sound::endSound_fadeOut_(u32 frames) {
  if (JAISound* sound = getSound()) {
    sound->stop(frames);
    mState = STATE_IDLE;
  }
}

void TAdaptor_sound::adaptor_do_update(u32 /*frames*/) {
  Vec position;
  adaptor_getVariableValue_Vec(&position, sauVariableValue_3_POSITION_XYZ);
  const JStudio::TControl* control = JStudio_JStage::controlOf(this);
  if (mParentEnabled) {
    if (!JStudio_JStage::transform_toGlobalFromLocal(&position, mParent, mParentNode, position)) {
      return;
    }
  } else if (control != nullptr && control->transformOnSet_isEnabled()) {
    position = JStudio_JStage::multiplyPoint(control->transformOnSet_getMatrix(), position);
  }
  mPosition = position;
  if (mContinuous) {
    if (mState == STATE_STARTED) {
      mState = STATE_RUNNING;
    }
    if (mState == STATE_RUNNING) {
      mCreator->get_pJAISoundStarter()->startLevelSound(mSoundID, &mHandle, mpPosition);
    }
  }
  if (mRepeat && mSoundID != 0xFFFFFFFF && getSound() == nullptr) {
    prepareSound_();
    beginSound_fadeIn_();
  }
  if (mpPosition != nullptr) {
    if (JAISound* sound = getSound()) {
      if (JAIAudible* audible = sound->getAudible()) {
        audible->mPos = mPosition;
      }
    }
  }
}

void TAdaptor_sound::adaptor_do_SOUND(u32 kind, const void* data, u32 size) {
  if (JStudio_JStage::readOperationU32(kind, JStudio::VALUE_KIND_ID, data, size, &mSoundID)) {
    prepareSound_();
  }
}

void TAdaptor_sound::adaptor_do_BEGIN(u32 kind, const void* /*data*/, u32 /*size*/) {
  if (kind == JStudio::VALUE_KIND_VOID) {
    mFadeInFrames = 0;
    beginSound_fadeIn_();
  }
}

void TAdaptor_sound::adaptor_do_BEGIN_FADE_IN(u32 kind, const void* data, u32 size) {
  if (kind == JStudio::VALUE_KIND_IMMEDIATE && size >= 4) {
    mFadeInFrames = jaudio2_sound::framesOf(JStudio::be::readF32(data));
    beginSound_fadeIn_();
  }
}

void TAdaptor_sound::adaptor_do_END(u32 kind, const void* /*data*/, u32 /*size*/) {
  if (kind == JStudio::VALUE_KIND_VOID) {
    endSound_fadeOut_(0);
  }
}

void TAdaptor_sound::adaptor_do_END_FADE_OUT(u32 kind, const void* data, u32 size) {
  if (kind == JStudio::VALUE_KIND_IMMEDIATE && size >= 4) {
    endSound_fadeOut_(jaudio2_sound::framesOf(JStudio::be::readF32(data)));
  }
}

void TAdaptor_sound::adaptor_do_PARENT(u32 kind, const void* data, u32 size) {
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

void TAdaptor_sound::adaptor_do_PARENT_NODE(u32 kind, const void* data, u32 size) {
  std::string name;
  if (JStudio_JStage::readOperationU32(kind, JStudio::VALUE_KIND_ID, data, size, &mParentNode)) {
    return;
  }
  if (mParent != nullptr && JStudio_JStage::readOperationName(kind, data, size, &name)) {
    mParentNode = static_cast<u32>(mParent->JSGFindNodeID(name.c_str()));
  }
}

void TAdaptor_sound::adaptor_do_PARENT_ENABLE(u32 kind, const void* data, u32 size) {
  u32 on;
  if (JStudio_JStage::readOperationU32(kind, JStudio::VALUE_KIND_IMMEDIATE, data, size, &on)) {
    mParentEnabled = on != 0;
  }
}

void TAdaptor_sound::adaptor_do_REPEAT(u32 kind, const void* data, u32 size) {
  u32 on;
  if (JStudio_JStage::readOperationU32(kind, JStudio::VALUE_KIND_IMMEDIATE, data, size, &on)) {
    mRepeat = on != 0;
  }
}

void TAdaptor_sound::adaptor_do_CONTINUOUS(u32 kind, const void* data, u32 size) {
  u32 on;
  if (JStudio_JStage::readOperationU32(kind, JStudio::VALUE_KIND_IMMEDIATE, data, size, &on)) {
    mContinuous = on != 0;
  }
}

void TAdaptor_sound::adaptor_do_LOCATED(u32 kind, const void* data, u32 size) {
  u32 on;
  if (JStudio_JStage::readOperationU32(kind, JStudio::VALUE_KIND_IMMEDIATE, data, size, &on)) {
    mpPosition = on != 0 ? &mPosition : nullptr;
  }
}

void TAdaptor_sound::adaptor_do_ON_EXIT_NOT_END(u32 kind, const void* data, u32 size) {
  u32 on;
  if (JStudio_JStage::readOperationU32(kind, JStudio::VALUE_KIND_IMMEDIATE, data, size, &on)) {
    mOnExitNotEnd = on != 0;
  }
}

}  // namespace JStudio_JAudio2
