#include "JAudio2/JAISound.h"

#include <utility>

#include "JAudio2/JASReport.h"
#include "JAudio2/JASTrack.h"

void JAISoundHandle::releaseSound() {
  if (mSound != nullptr) {
    mSound->mHandle = nullptr;
    mSound = nullptr;
  }
}

s32 JAISoundStatus_::lockWhenPrepared() {
  if (mState == STATE_PREPARING) {
    mState = STATE_PREPARING_LOCKED;
    return 1;
  }
  return 0;
}

s32 JAISoundStatus_::unlockIfLocked() {
  if (mState == STATE_PREPARED_LOCKED) {
    mState = STATE_PREPARED;
    return 1;
  }
  if (mState == STATE_PREPARING_LOCKED) {
    mState = STATE_PREPARING;
    return 1;
  }
  return 0;
}

void JAISoundParams::mixOutAll(const JASSoundParams& in, JASSoundParams* out, f32 intensity) const {
  const JASSoundParams& move = mMove.mParams;
  out->mVolume = in.mVolume * mProperty.mVolume * move.mVolume * intensity;
  out->mFxMix = in.mFxMix + mProperty.mFxMix + move.mFxMix;
  out->mPitch = in.mPitch * mProperty.mPitch * move.mPitch;
  out->mPan = in.mPan + move.mPan - 0.5f;
  out->mDolby = in.mDolby + move.mDolby;
}

void JAISound::start_JAISound_(JAISoundID id, const Vec* pos, JAIAudience* audience, JAISoundReplacementSlot slot) {
  mHandle = nullptr;
  mSoundID = id;
  mStatus.init();
  mParams.init();
  mFader.init();
  mAudience = audience;
  mPrepareCount = 0;
  mCount = 0;
  mReplacementSlot = std::move(slot);
  mAudible = pos != nullptr && audience != nullptr ? audience->newAudible(*pos, id, nullptr, 0, mReplacementSlot)
                                                   : nullptr;
  mPriority = 0;
}

void JAISound::attachHandle(JAISoundHandle* handle) {
  if (handle->mSound != nullptr) {
    handle->mSound->stop();
  }
  if (mHandle != nullptr) {
    releaseHandle();
  }
  mHandle = handle;
  handle->mSound = this;
}

void JAISound::releaseHandle() {
  if (mHandle != nullptr) {
    mHandle->mSound = nullptr;
    mHandle = nullptr;
  }
}

void JAISound::stop() {
  mStatus.requestStop();
  releaseHandle();
}

void JAISound::stop(u32 fadeFrames) {
  if (fadeFrames == 0) {
    stop();
    return;
  }
  mFader.fadeOut(fadeFrames);
  mStatus.mBehaviour =
      static_cast<u8>(mStatus.mBehaviour & ~(JAISoundStatus_::BEHAVIOUR_KEEP_ALIVE | JAISoundStatus_::BEHAVIOUR_LIFETIME));
  mStatus.mStop = static_cast<u8>(mStatus.mStop | JAISoundStatus_::STOP_REQUESTED | JAISoundStatus_::STOP_FADING);
}

bool JAISound::acceptsNewAudible() const {
  return (mStatus.mStop & JAISoundStatus_::STOP_CALCULATED) == 0 && mAudible == nullptr;
}

void JAISound::newAudible(const Vec& pos, const Vec* second, u32 channelMask, JAIAudience* audience) {
  if (audience != nullptr) {
    mAudience = audience;
  }
  mAudible = mAudience != nullptr ? mAudience->newAudible(pos, mSoundID, second, channelMask, mReplacementSlot)
                                  : nullptr;
}

bool JAISound::calc_JAISound_() {
  const u8 stop = mStatus.mStop;
  mStatus.mStop = static_cast<u8>(mStatus.mStop | JAISoundStatus_::STOP_CALCULATED);
  if ((stop & JAISoundStatus_::STOP_REQUESTED) != 0 &&
      ((stop & JAISoundStatus_::STOP_FADING) == 0 || mFader.isOut()) && JAISound_tryDie_()) {
    return false;
  }
  const bool playing = mStatus.isPlaying();
  if (playing) {
    ++mCount;
  }
  bool result = false;
  if (!mStatus.isPaused()) {
    mFader.calc();
    if (playing) {
      mParams.mMove.calc();
      if (mAudible != nullptr) {
        mAudible->calc();
      }
      if ((mStatus.mBehaviour & JAISoundStatus_::BEHAVIOUR_LIFETIME) != 0) {
        if (mLifeTime > 0) {
          --mLifeTime;
        } else if (mLifeTime == 0) {
          mStatus.requestStop();
        }
      }
      result = true;
    }
  }
  if (mAudience != nullptr && mAudible != nullptr) {
    mPriority = static_cast<s32>(mAudience->calcPriority(mAudible));
    if (mPriority == -1 && !mStatus.isKeepAlive()) {
      mStatus.requestStop();
    }
  } else {
    mPriority = 0;
  }
  return result;
}

void JAISound::die_JAISound_() {
  if (mAudible != nullptr) {
    if (mAudience != nullptr) {
      mAudience->deleteAudible(mAudible);
    }
    mAudible = nullptr;
    mAudience = nullptr;
  }
  mFader.zero();
  releaseHandle();
  mStatus.mState = JAISoundStatus_::STATE_DEAD;
}

void JAISound::increasePrepareCount_JAISound_() {
  ++mPrepareCount;
  if ((mPrepareCount & 0xFF) == 0) {
    JASReport("It cost %d steps to prepare Sound(ID:%08x, Address%08x).\n", static_cast<int>(mPrepareCount),
              static_cast<unsigned>(mSoundID.get()),
              static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
  }
}

void JAISound::initTrack_JAISound_(JASTrack* track) {
  JASSoundParams* collected[8];
  u32 count = 0;
  if (mAudible != nullptr && mAudience != nullptr) {
    const int channels = mAudience->getMaxChannels();
    for (int channel = 0; channel < channels && count < 8; ++channel) {
      if (JASSoundParams* params = mAudible->getOuterParams(channel)) {
        collected[count++] = params;
      }
    }
  }
  track->setChannelMgrCount(count);
  for (u32 i = 0; i < count; ++i) {
    track->assignExtBuffer(i, collected[i]);
  }
}
