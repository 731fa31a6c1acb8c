#include "JAudio2/JAISe.h"

#include "JAudio2/JAISeMgr.h"
#include "JAudio2/JASCriticalSection.h"
#include "JAudio2/JAUSoundReplacement.h"

JAISe::JAISe(JAISeMgr* mgr, s32 priority) : mVoru(this), mProperPriority(priority), mMgr(mgr) {
  mOutput.init();
  mTempoMgr.init();
}

JAISe::~JAISe() {
  // The track may still hold voices of a sound freed without dying (a manager going away).
  JASCriticalSection section;
  mTrack.close();
}

void JAISe::JAISeMgr_startID_(JAISoundID id, const Vec* pos, JAIAudience* audience,
                              const JAISoundEffectReplacementSlot& slot) {
  start_JAISound_(id, pos, audience, JAISoundReplacementSlot(slot));
  mTrackStarted = false;
}

bool JAISe::prepare_getSeqData_() {
  JAISeqDataMgr* dataMgr = mMgr != nullptr ? mMgr->getSeqDataMgr() : nullptr;
  const JAISeqDataMgr::SeqDataReturnValue result =
      dataMgr != nullptr ? dataMgr->getSeqData(mSoundID, &mSeqData) : JAISeqDataMgr::SeqDataReturnValue_0;
  switch (result) {
    case JAISeqDataMgr::SeqDataReturnValue_2:
      return true;
    case JAISeqDataMgr::SeqDataReturnValue_1:
      increasePrepareCount_JAISound_();
      return false;
    default:
      mStatus.mState = JAISoundStatus_::STATE_FAILED;
      return false;
  }
}

void JAISe::prepare_() {
  switch (mStatus.mState) {
    case JAISoundStatus_::STATE_PREPARING:
      if (prepare_getSeqData_()) {
        mStatus.mState = JAISoundStatus_::STATE_PLAYING;
      }
      break;
    case JAISoundStatus_::STATE_PREPARED:
      mStatus.mState = JAISoundStatus_::STATE_PLAYING;
      break;
    case JAISoundStatus_::STATE_PREPARING_LOCKED:
      if (prepare_getSeqData_()) {
        mStatus.mState = JAISoundStatus_::STATE_PREPARED_LOCKED;
      }
      break;
    case JAISoundStatus_::STATE_FAILED:
      mStatus.requestStop();
      break;
    default:
      break;
  }
}

void JAISe::JAISeCategoryMgr_calc_() {
  prepare_();
  if (calc_JAISound_()) {
    mTempoMgr.calc();
  }
  const bool fadingOn = (mStatus.mStop & JAISoundStatus_::STOP_FADING) != 0 && !mFader.isOut();
  if (!mStatus.isStopRequested() || fadingOn) {
    mPriorityEff = mPriority == -1 ? 0xFFFFFFFFu : static_cast<u32>(mPriority) + static_cast<u32>(mProperPriority);
  } else {
    mPriorityEff = 0xFFFFFFFFu;
  }
}

void JAISe::mixOut_(const JASSoundParams& combined) {
  mTrack.setTempoRate(mTempoMgr.getTempo());
  JASSoundParams out;
  out.init();
  mParams.mixOutAll(combined, &out, mFader.mIntensity);
  if (mAudible != nullptr) {
    if (mAudience != nullptr) {
      const int channels = mAudience->getMaxChannels();
      for (int channel = 0; channel < channels; ++channel) {
        mAudience->mixChannelOut(out, mAudible, channel);
      }
    }
  } else {
    mOutput = out;
  }
}

void JAISe::startTrack_(const JASSoundParams& combined) {
  if (mTrack.getStatus() == JASTrack::STATUS_STOP) {
    mTrack.init();
  }
  if (mAudible != nullptr) {
    initTrack_JAISound_(&mTrack);
  } else {
    mParams.mixOutAll(combined, &mOutput, mFader.mIntensity);
    mTrack.setChannelMgrCount(1);
    mTrack.assignExtBuffer(0, &mOutput);
  }
  mTrackStarted = true;
  mTrack.setSeqData(mSeqData.mBase, mSeqData.mSize, mSeqData.mOffset);
  mTrack.startSeq();
}

void JAISe::stopTrack_() {
  if (mTrack.getStatus() == JASTrack::STATUS_RUN) {
    mTrack.stopSeq();
  }
}

void JAISe::JAISeCategoryMgr_mixOut_(bool active, const JASSoundParams& combined, JAISoundActivity activity) {
  mixOut_(combined);
  if (mStatus.isStopRequested() &&
      ((mStatus.mStop & JAISoundStatus_::STOP_FADING) == 0 || mFader.isOut())) {
    stopTrack_();
    return;
  }
  if (active) {
    if (mStatus.mState != JAISoundStatus_::STATE_PLAYING) {
      return;
    }
    if (!mTrackStarted) {
      startTrack_(combined);
      return;
    }
    switch (mTrack.getStatus()) {
      case JASTrack::STATUS_RUN:
        mTrack.pause(activity.isPause() || mStatus.isPaused());
        mTrack.mute(activity.isMute() || mStatus.isMute());
        break;
      case JASTrack::STATUS_STOP:
        if (mStatus.isKeepAlive()) {
          startTrack_(combined);
        } else {
          mStatus.requestStop();
        }
        break;
      default:
        break;
    }
    return;
  }
  if (mStatus.isKeepAlive()) {
    if ((mStatus.mBehaviour & JAISoundStatus_::BEHAVIOUR_PAUSE_NOT_STOP) != 0) {
      mTrack.pause(true);
    } else {
      stopTrack_();
    }
  } else {
    stopTrack_();
    mStatus.requestStop();
  }
}

bool JAISe::JAISound_tryDie_() {
  const u32 status = mTrack.getStatus();
  if (status != JASTrack::STATUS_FREE && status != JASTrack::STATUS_STOP) {
    return false;
  }
  die_JAISound_();
  return true;
}
