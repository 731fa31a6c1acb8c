#include "JAudio2/JAIStream.h"

#include "JAudio2/JAIStreamMgr.h"
#include "JAudio2/JASCriticalSection.h"
#include "JAudio2/JAUSoundReplacement.h"

JAIStream::JAIStream(JAIStreamMgr* mgr) : mVoru(this), mMgr(mgr) {
  for (JASSoundParams& output : mChannelOutput) {
    output.init();
  }
}

JAIStream::~JAIStream() {
  for (JAISoundChild*& child : mSoundChild) {
    delete child;
    child = nullptr;
  }
}

void JAIStream::streamCallback(u32 reason, JASAramStream*, void* data) {
  JAIStream* stream = static_cast<JAIStream*>(data);
  if (reason == JASAramStream::REASON_FINISHED) {
    stream->mFinished = true;
  } else if (reason == JASAramStream::REASON_PREPARED) {
    stream->mPrepared = true;
  }
}

void JAIStream::JAIStreamMgr_startID_(JAISoundID id, s32 entry, const Vec* pos, JAIAudience* audience, s32 category,
                                      const JAIStreamReplacementSlot& slot) {
  mCategory = category;
  mFileEntry = entry;
  start_JAISound_(id, pos, audience, JAISoundReplacementSlot(slot));
  mStreamStep = STEP_NO_BUFFER;
}

void JAIStream::JAIStreamMgr_calc_() {
  if (mFinished) {
    mStreamStep = STEP_NO_BUFFER;
    mStatus.requestStop();
  }
  if (calc_JAISound_()) {
    for (JAISoundChild* child : mSoundChild) {
      if (child != nullptr) {
        child->calc();
      }
    }
  }
}

void JAIStream::JAIStreamMgr_mixOut_(const JAISoundParamsMove& mgrParams, JAISoundActivity activity) {
  const f32 intensity = activity.isMute() || mStatus.isMute() ? 0.0f : mFader.mIntensity;
  JASSoundParams output;
  output.init();
  mParams.mixOutAll(mgrParams.mParams, &output, intensity);

  const JASSoundParams* source = &output;
  if (mAudible != nullptr && mAudience != nullptr && mAudience->getMaxChannels() > 0) {
    const int channels = mAudience->getMaxChannels();
    for (int channel = 0; channel < channels; ++channel) {
      if (JASSoundParams* outer = mAudible->getOuterParams(channel)) {
        mAudience->mixChannelOut(output, mAudible, channel);
        source = outer;
        break;
      }
    }
  }

  for (int c = 0; c < kChildren; ++c) {
    JASSoundParams& out = mChannelOutput[c];
    out = *source;
    if (const JAISoundChild* child = mSoundChild[c]) {
      const JASSoundParams& own = child->mMove.mParams;
      out.mVolume = own.mVolume * source->mVolume;
      out.mPan = own.mPan + source->mPan - 0.5f;
      out.mFxMix = own.mFxMix + source->mFxMix;
      out.mDolby = own.mDolby + source->mDolby;
    }
  }
  {
    // The renderer reads these.
    JASCriticalSection section;
    mPlayer.setPitch(source->mPitch);
    for (int c = 0; c < kChildren; ++c) {
      mPlayer.setVolume(static_cast<u32>(c), mChannelOutput[c].mVolume);
      mPlayer.setPan(static_cast<u32>(c), mChannelOutput[c].mPan);
      mPlayer.setFxmix(static_cast<u32>(c), mChannelOutput[c].mFxMix);
      mPlayer.setDolby(static_cast<u32>(c), mChannelOutput[c].mDolby);
    }
  }

  prepare_();

  if (mStreamStep == STEP_STARTED) {
    const bool paused = activity.isPause() || mStatus.isPaused();
    if (paused != mPaused) {
      mPlayer.pause(paused);
      mPaused = paused;
    }
  }
}

void JAIStream::prepare_() {
  if (mFinished) {
    return;
  }
  bool start = false;
  switch (mStatus.mState) {
    case JAISoundStatus_::STATE_PREPARED:
      start = true;
      break;
    case JAISoundStatus_::STATE_PREPARING_LOCKED:
      if (prepare_prepareStream_()) {
        mStatus.mState = JAISoundStatus_::STATE_PREPARED_LOCKED;
      }
      break;
    case JAISoundStatus_::STATE_PREPARING:
      start = prepare_prepareStream_();
      break;
    default:
      break;
  }
  if (start) {
    mStatus.mState = JAISoundStatus_::STATE_PLAYING;
    prepare_startStream_();
  }
}

bool JAIStream::prepare_prepareStream_() {
  switch (mStreamStep) {
    case STEP_NO_BUFFER: {
      JAIStreamAramMgr* aramMgr = mMgr != nullptr ? mMgr->getStreamAramMgr() : nullptr;
      u32 size = 0;
      const u32 buffer = aramMgr != nullptr ? aramMgr->newStreamAram(&size) : 0;
      if (buffer == 0) {
        increasePrepareCount_JAISound_();
        return false;
      }
      mStreamAram = buffer;
      mPlayer.init(buffer, size, &JAIStream::streamCallback, this);
      mStreamStep = STEP_INITIALISED;
      mPrepareCount = 0;
      return false;
    }
    case STEP_INITIALISED: {
      if (mAudible != nullptr) {
        if (const JASSoundParams* outer = mAudible->getOuterParams(0)) {
          JASCriticalSection section;
          mPlayer.setPitch(outer->mPitch);
          for (u32 c = 0; c < kChildren; ++c) {
            mPlayer.setVolume(c, outer->mVolume);
            mPlayer.setPan(c, outer->mPan);
            mPlayer.setFxmix(c, outer->mFxMix);
            mPlayer.setDolby(c, outer->mDolby);
          }
        }
      }
      mPrepared = false;
      if (mPlayer.prepare(mFileEntry, -1)) {
        mStreamStep = STEP_PREPARING;
      }
      return false;
    }
    case STEP_PREPARING:
      if (mPrepared) {
        mPrepared = false;
        mStreamStep = STEP_PREPARED;
      } else {
        increasePrepareCount_JAISound_();
      }
      return false;
    case STEP_PREPARED:
      return true;
    default:
      return false;
  }
}

void JAIStream::prepare_startStream_() {
  if (mPlayer.start()) {
    mFinished = false;
    mPaused = false;
    mStreamStep = STEP_STARTED;
  }
}

bool JAIStream::JAISound_tryDie_() {
  if (!mFinished && mStreamStep >= STEP_PREPARING) {
    if (mStreamStep == STEP_PREPARING || mStreamStep == STEP_PREPARED) {
      mStreamStep = STEP_CANCELLED;
      mPlayer.cancel();
    } else if (mStreamStep == STEP_STARTED) {
      mStreamStep = STEP_STOPPING;
      mPlayer.stop(10);
    }
    // The stream dies when the player reports its end.
    return false;
  }
  die_JAIStream_();
  return true;
}

void JAIStream::die_JAIStream_() {
  die_JAISound_();
  for (JAISoundChild*& child : mSoundChild) {
    delete child;
    child = nullptr;
  }
}

JAISoundChild* JAIStream::getChild(int index) {
  if (index < 0 || index >= kChildren) {
    return nullptr;
  }
  if (mSoundChild[index] == nullptr) {
    JAISoundChild* child = new JAISoundChild();
    if (child == nullptr) {
      return nullptr;
    }
    mSoundChild[index] = child;
  }
  return mSoundChild[index];
}

void JAIStream::releaseChild(int index) {
  if (index >= 0 && index < kChildren) {
    delete mSoundChild[index];
    mSoundChild[index] = nullptr;
  }
}
