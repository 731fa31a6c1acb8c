#include "JAudio2/JAISeq.h"

#include "JAudio2/JAISeqMgr.h"
#include "JAudio2/JASCriticalSection.h"

JAISeq::JAISeq(JAISeqMgr* mgr) : mVoru(this), mMgr(mgr) {
  mTempoMgr.init();
  mOutput.init();
}

JAISeq::~JAISeq() {
  for (JAISoundChild*& child : mSoundChild) {
    delete child;
    child = nullptr;
  }
  JASCriticalSection section;
  releaseChildTracks_();
  mTrack.close();
}

void JAISeq::JAISeqMgr_startID_(JAISoundID id, const Vec* pos, JAIAudience* audience, int category,
                                int childCount) {
  mCategory = category;
  reserveChildTracks_(childCount);
  start_JAISound_(id, pos, audience, nullptr);
}

void JAISeq::reserveChildTracks_(int count) {
  for (u32 i = 0; i < 2; ++i) {
    JASTrack* middle = new JASTrack();
    if (middle == nullptr) {
      return;
    }
    middle->setFlag(JASTrack::FLAG_AUTO_DELETE, true);
    for (u32 j = 0; j < JASTrack::kChildren; ++j) {
      if (static_cast<int>(i * JASTrack::kChildren + j) >= count) {
        break;
      }
      JASTrack* child = new JASTrack();
      if (child == nullptr) {
        break;
      }
      child->setFlag(JASTrack::FLAG_AUTO_DELETE, true);
      middle->connectChild(j, child);
    }
    if (!mTrack.connectChild(i, middle)) {
      delete middle;
    }
  }
}

void JAISeq::releaseChildTracks_() {
  for (u32 i = 0; i < 2; ++i) {
    if (mTrack.getChild(i) != nullptr) {
      mTrack.closeChild(i);
    }
  }
}

bool JAISeq::prepare_getSeqData_() {
  if (mSoundID.isAnonymous()) {
    return true;
  }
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

bool JAISeq::prepare_(const JASSoundParams& params, JAISoundActivity activity) {
  switch (mStatus.mState) {
    case JAISoundStatus_::STATE_PREPARING:
      if (!prepare_getSeqData_()) {
        return false;
      }
      mStatus.mState = JAISoundStatus_::STATE_PLAYING;
      playSeqData_(params, activity);
      return true;
    case JAISoundStatus_::STATE_PREPARED:
      mStatus.mState = JAISoundStatus_::STATE_PLAYING;
      playSeqData_(params, activity);
      return true;
    case JAISoundStatus_::STATE_PLAYING:
      return true;
    case JAISoundStatus_::STATE_PREPARING_LOCKED:
      if (prepare_getSeqData_()) {
        mStatus.mState = JAISoundStatus_::STATE_PREPARED_LOCKED;
      }
      return false;
    case JAISoundStatus_::STATE_FAILED:
      mStatus.requestStop();
      return false;
    default:
      return false;
  }
}

void JAISeq::playSeqData_(const JASSoundParams& params, JAISoundActivity activity) {
  mTrack.setSeqData(mSeqData.mBase, mSeqData.mSize, mSeqData.mOffset);
  if (mAudible != nullptr) {
    initTrack_JAISound_(&mTrack);
  } else {
    mTrack.setChannelMgrCount(1);
    mTrack.assignExtBuffer(0, &mOutput);
  }
  mixOut_(params, activity);
  mTrack.startSeq();
}

void JAISeq::mixOut_(const JASSoundParams& params, JAISoundActivity activity) {
  mTrack.setTempoRate(mTempoMgr.getTempo());
  mTrack.mute(activity.isMute() || mStatus.isMute());
  mTrack.pause(activity.isPause() || mStatus.isPaused());
  JASSoundParams out;
  out.init();
  mParams.mixOutAll(params, &out, mFader.mIntensity);
  if (mAudible != nullptr) {
    if (mAudience != nullptr) {
      const int channels = mAudience->getMaxChannels();
      for (int channel = 0; channel < channels; ++channel) {
        mAudience->mixChannelOut(out, mAudible, channel);
      }
    }
    return;
  }
  mOutput = out;
  for (int i = 0; i < kChildren; ++i) {
    if (mSoundChild[i] == nullptr) {
      continue;
    }
    if (JASTrack* track = getChildTrack(i)) {
      mSoundChild[i]->mixOut(track);
    }
  }
}

void JAISeq::JAISeqMgr_calc_() {
  const u32 status = mTrack.getStatus();
  if (status == JASTrack::STATUS_STOP ||
      (status == JASTrack::STATUS_FREE && mStatus.mState == JAISoundStatus_::STATE_FAILED)) {
    die_();
    return;
  }
  if (!calc_JAISound_()) {
    return;
  }
  mTempoMgr.calc();
  for (JAISoundChild* child : mSoundChild) {
    if (child != nullptr) {
      child->calc();
    }
  }
}

void JAISeq::JAISeqMgr_mixOut_(const JASSoundParams& params, JAISoundActivity activity) {
  if (prepare_(params, activity) && mTrack.getStatus() == JASTrack::STATUS_RUN) {
    mixOut_(params, activity);
  }
}

void JAISeq::die_() {
  for (JAISoundChild*& child : mSoundChild) {
    delete child;
    child = nullptr;
  }
  {
    JASCriticalSection section;
    releaseChildTracks_();
  }
  die_JAISound_();
}

JAISoundChild* JAISeq::getChild(int index) {
  if (index < 0 || index >= kChildren) {
    return nullptr;
  }
  if (mSoundChild[index] == nullptr) {
    JAISoundChild* child = new JAISoundChild();
    if (child == nullptr) {
      return nullptr;
    }
    child->init();
    mSoundChild[index] = child;
  }
  return mSoundChild[index];
}

void JAISeq::releaseChild(int index) {
  if (index < 0 || index >= kChildren || mSoundChild[index] == nullptr ||
      mTrack.getStatus() != JASTrack::STATUS_RUN) {
    return;
  }
  if (JASTrack* track = getChildTrack(index)) {
    track->assignExtBuffer(0, nullptr);
  }
  delete mSoundChild[index];
  mSoundChild[index] = nullptr;
}

JASTrack* JAISeq::getChildTrack(int index) {
  if (index < 0 || index >= kChildren) {
    return nullptr;
  }
  JASTrack* middle = mTrack.getChild(static_cast<u32>(index) / JASTrack::kChildren);
  return middle != nullptr ? middle->getChild(static_cast<u32>(index) % JASTrack::kChildren) : nullptr;
}

bool JAISeq::JAISound_tryDie_() {
  const u32 status = mTrack.getStatus();
  if (status == JASTrack::STATUS_FREE || status == JASTrack::STATUS_STOP) {
    die_();
    return true;
  }
  mFader.zero();
  mStatus.requestStop();
  {
    JASCriticalSection section;
    mTrack.stopSeq();
  }
  return false;
}
