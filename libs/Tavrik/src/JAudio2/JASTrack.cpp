#include "JAudio2/JASTrack.h"

#include <cmath>

#include "JAudio2/JASBank.h"
#include "JAudio2/JASCriticalSection.h"
#include "JAudio2/JASDSPInterface.h"
#include "JAudio2/JASDriverIF.h"

namespace jas_track {

constexpr s16 kModeHold = 14;
constexpr s16 kModeJump = 13;
constexpr s16 kLastCurveMode = 10;
constexpr u32 kPointBytes = 6;

const JASTrack::MoveParam_ kMoveParamInit[JASTrack::kMoveParams] = {
    {1.0f, 1.0f, 0}, {0.0f, 0.0f, 0}, {0.0f, 0.0f, 0}, {0.5f, 0.5f, 0}, {0.0f, 0.0f, 0}, {0.0f, 0.0f, 0},
};
const u16 kMixConfigInit[JASTrack::kBuses] = {0x0150, 0x0210, 0x0352, 0x0412, 0, 0};
const s16 kFirInit[8] = {0x7FFF, 0, 0, 0, 0, 0, 0, 0};
const s16 kIirInit[4] = {0x7FFF, 0, 0, 0};

}  // namespace jas_track

JASDefaultBankTable JASTrack::sDefaultBankTable;
JASTrack::TList JASTrack::sTrackList;
const JASOscillator::Point JASTrack::sAdsTable[4] = {{0, 0, 0x7FFF}, {0, 0, 0x7FFF}, {0, 0, 0}, {jas_track::kModeHold, 0, 0}};
const JASOscillator::Data JASTrack::sEnvOsc = {0, 1.0f, nullptr, nullptr, 1.0f, 0.0f};
const JASOscillator::Data JASTrack::sPitchEnvOsc = {1, 1.0f, nullptr, nullptr, 1.0f, 0.0f};

// ---------------------------------------------------------------------------------------------------------
// Channel managers

JASTrack::TChannelMgr::TChannelMgr(JASTrack* track) : mSoundParams(nullptr), mTrack(track) { init(); }

void JASTrack::TChannelMgr::init() {
  for (JASChannel*& channel : mChannels) {
    channel = nullptr;
  }
  mParams = JASChannel::Params{1.0f, 1.0f, 0.0f, 0.5f, 0.0f, 0.0f};
  mSoundParams = nullptr;
}

void JASTrack::TChannelMgr::releaseAll() {
  for (JASChannel*& channel : mChannels) {
    if (channel != nullptr) {
      channel->release(0);
      channel->free();
      channel = nullptr;
    }
  }
}

bool JASTrack::TChannelMgr::noteOff(u32 voice, u16 release) {
  if (voice >= kVoices || mChannels[voice] == nullptr) {
    return false;
  }
  JASChannel* channel = mChannels[voice];
  channel->release(release);
  channel->free();
  mChannels[voice] = nullptr;
  return true;
}

void JASTrack::TChannelMgr::setPauseFlag(bool paused) {
  for (JASChannel* channel : mChannels) {
    if (channel != nullptr) {
      channel->mPaused = paused ? 1 : 0;
    }
  }
}

u32 JASTrack::TChannelMgr::getChannelCount() const {
  u32 count = 0;
  for (const JASChannel* channel : mChannels) {
    count += channel != nullptr ? 1 : 0;
  }
  return count;
}

// ---------------------------------------------------------------------------------------------------------
// The track list

bool JASTrack::TList::append(JASTrack* track) {
  if (!mCallbackRegistered) {
    if (!JASDriver::registerSubFrameCallback(&TList::cbSeqMain, this)) {
      return false;
    }
    mCallbackRegistered = true;
  }
  return JSUList<JASTrack>::append(&track->mTrackVoru);
}

void JASTrack::TList::seqMain() {
  for (JSUVoru<JASTrack>* voru = getFirst(); voru != nullptr;) {
    JSUVoru<JASTrack>* next = voru->getNext();
    JASTrack* track = voru->getObject();
    if (track->seqMain() < 0) {
      remove(voru);
      if (track->hasFlag(FLAG_AUTO_DELETE)) {
        delete track;
      }
    }
    voru = next;
  }
}

s32 JASTrack::TList::cbSeqMain(void* list) {
  static_cast<TList*>(list)->seqMain();
  return 0;
}

// ---------------------------------------------------------------------------------------------------------
// Life

JASTrack::JASTrack() : mDefaultChannelMgr(this), mTrackVoru(this) {
  for (TChannelMgr*& mgr : mChannelMgrs) {
    mgr = nullptr;
  }
  mFlags = 0;
  initTrack();
}

JASTrack::~JASTrack() {
  if (isInList()) {
    JASCriticalSection section;
    sTrackList.remove(&mTrackVoru);
  }
  for (JASTrack*& child : mChildren) {
    if (child != nullptr && child->hasFlag(FLAG_AUTO_DELETE)) {
      delete child;
    }
    child = nullptr;
  }
  // Voices call back into their manager: none may outlive it.
  mDefaultChannelMgr.releaseAll();
  for (u32 i = 1; i < kChannelMgrs; ++i) {
    if (mChannelMgrs[i] != nullptr) {
      mChannelMgrs[i]->releaseAll();
      delete mChannelMgrs[i];
      mChannelMgrs[i] = nullptr;
    }
  }
}

void JASTrack::init() { initTrack(); }

void JASTrack::initTrack() {
  mSeqCtrl.init();
  mTrackPort.init();
  mRegisterParam.init();
  for (u32 i = 0; i < kMoveParams; ++i) {
    mMoveParam[i] = jas_track::kMoveParamInit[i];
  }
  mOscParam[0] = sEnvOsc;
  mOscParam[1] = sPitchEnvOsc;
  for (u32 i = 0; i < 4; ++i) {
    mOscPoint[i] = sAdsTable[i];
  }
  mParent = nullptr;
  for (JASTrack*& child : mChildren) {
    child = nullptr;
  }
  mDefaultChannelMgr.init();
  mChannelMgrs[0] = &mDefaultChannelMgr;
  for (u32 i = 1; i < kChannelMgrs; ++i) {
    if (mChannelMgrs[i] != nullptr) {
      mChannelMgrs[i]->releaseAll();
      delete mChannelMgrs[i];
      mChannelMgrs[i] = nullptr;
    }
  }
  mChannelMgrCount = 1;
  mBankTable = &sDefaultBankTable;
  mTick = 1.0f;
  mVibDepth = 0.0f;
  mVibPitch = 1.0f;
  mTremDepth = 0.0f;
  mTremPitch = 1.0f;
  mVibDelay = 0;
  mTremDelay = 0;
  for (u32 i = 0; i < 8; ++i) {
    mFIR[i] = jas_track::kFirInit[i];
  }
  for (u32 i = 0; i < 4; ++i) {
    mIIR[i] = jas_track::kIirInit[i];
  }
  mFilterMode = 0;
  mStatus = STATUS_FREE;
  mFlags = static_cast<u8>(FLAG_TEMPO_GATE | FLAG_PARAM_CHANGE);
  mPanPower = 1.0f;
  mTempoRate = 1.0f;
  mSkipSample = 0;
  mDirectRelease = 0;
  mTempo = 120;
  mTimebase = 48;
  mTranspose = 0;
  mLatestKey = 60;
  mBankNumber = 0;
  mProgNumber = 240;
  mBendSense = 12;
  mNoteOnPrio = 64;
  mReleasePrio = 0;
  mGateRate = 100;
  for (u32 i = 0; i < kBuses; ++i) {
    mMixConfig[i] = jas_track::kMixConfigInit[i];
  }
  mTickRate = 0.0f;
  updateTempo();
}

void JASTrack::setSeqData(const void* data, u32 offset) { mSeqCtrl.start(data, offset); }

void JASTrack::setSeqData(const void* data, u32 size, u32 offset) { mSeqCtrl.start(data, size, offset); }

void JASTrack::startSeq() {
  JASCriticalSection section;
  if (!isInList()) {
    sTrackList.append(this);
  }
  mStatus = STATUS_RUN;
}

void JASTrack::stopSeq() {
  JASCriticalSection section;
  setFlag(FLAG_STOP_REQUEST, true);
}

void JASTrack::closeChildSlot(u32 index) {
  JASTrack* child = mChildren[index];
  child->close();
  if (child->hasFlag(FLAG_AUTO_DELETE)) {
    delete child;
    mChildren[index] = nullptr;
  }
}

void JASTrack::close() {
  for (u32 i = 0; i < kChildren; ++i) {
    if (mChildren[i] != nullptr) {
      closeChildSlot(i);
    }
  }
  for (u32 i = 0; i < kChannelMgrs; ++i) {
    if (mChannelMgrs[i] != nullptr) {
      mChannelMgrs[i]->releaseAll();
    }
  }
  mParent = nullptr;
  mStatus = STATUS_STOP;
}

void JASTrack::setChannelMgrCount(u32 count) {
  if (count < 1 || count > kChannelMgrs) {
    return;
  }
  mChannelMgrCount = 1;
  for (u32 i = 1; i < count; ++i) {
    if (mChannelMgrs[i] == nullptr) {
      mChannelMgrs[i] = new TChannelMgr(this);
      if (mChannelMgrs[i] == nullptr) {
        break;
      }
    }
    mChannelMgrCount = i + 1;
  }
  for (u32 i = mChannelMgrCount; i < kChannelMgrs; ++i) {
    if (mChannelMgrs[i] != nullptr) {
      mChannelMgrs[i]->releaseAll();
      delete mChannelMgrs[i];
      mChannelMgrs[i] = nullptr;
    }
  }
}

void JASTrack::assignExtBuffer(u32 index, JASSoundParams* params) {
  if (index < kChannelMgrs && mChannelMgrs[index] != nullptr) {
    mChannelMgrs[index]->mSoundParams = params;
  }
}

// ---------------------------------------------------------------------------------------------------------
// Children

JASTrack* JASTrack::openChild(u32 index) {
  if (index >= kChildren) {
    return nullptr;
  }
  JASTrack* child = mChildren[index];
  if (child != nullptr) {
    if (child->mStatus == STATUS_FREE) {
      child->setChannelMgrCount(mChannelMgrCount);
      child->inherit(*this);
      return child;
    }
    if (child->mStatus == STATUS_RUN) {
      getRootTrack()->updateSeq(false, 1.0f);
      child->close();
    }
    const bool autoDelete = child->hasFlag(FLAG_AUTO_DELETE);
    child->init();
    child->setFlag(FLAG_AUTO_DELETE, autoDelete);
    mChildren[index] = nullptr;
  } else {
    child = new JASTrack();
    if (child == nullptr) {
      return nullptr;
    }
    child->setFlag(FLAG_AUTO_DELETE, true);
  }
  connectChild(index, child);
  child->setChannelMgrCount(mChannelMgrCount);
  child->inherit(*this);
  return child;
}

bool JASTrack::connectChild(u32 index, JASTrack* child) {
  if (index >= kChildren || mChildren[index] != nullptr || child == nullptr) {
    return false;
  }
  mChildren[index] = child;
  child->mParent = this;
  return true;
}

void JASTrack::closeChild(u32 index) {
  if (index >= kChildren || mChildren[index] == nullptr) {
    return;
  }
  getRootTrack()->updateSeq(false, 1.0f);
  closeChildSlot(index);
}

JASTrack* JASTrack::getRootTrack() {
  JASTrack* track = this;
  while (track->mParent != nullptr) {
    track = track->mParent;
  }
  return track;
}

void JASTrack::inherit(const JASTrack& parent) {
  setFlag(FLAG_TEMPO_GATE, parent.hasFlag(FLAG_TEMPO_GATE));
  mBankNumber = parent.mBankNumber;
  mProgNumber = parent.mProgNumber;
  mNoteOnPrio = parent.mNoteOnPrio;
  mReleasePrio = parent.mReleasePrio;
  mSkipSample = parent.mSkipSample;
  for (u32 i = 0; i < 8; ++i) {
    mFIR[i] = parent.mFIR[i];
  }
  for (u32 i = 0; i < 4; ++i) {
    mIIR[i] = parent.mIIR[i];
  }
  mFilterMode = parent.mFilterMode;
  for (u32 i = 0; i < kBuses; ++i) {
    mMixConfig[i] = parent.mMixConfig[i];
  }
}

// ---------------------------------------------------------------------------------------------------------
// Game-side controls

void JASTrack::writePort(u32 port, u16 value) {
  JASCriticalSection section;
  mTrackPort.writeImport(port, value);
  if (port == 0) {
    mSeqCtrl.interrupt(JASSeqCtrl::INTR_PORT0);
  } else if (port == 1) {
    mSeqCtrl.interrupt(JASSeqCtrl::INTR_PORT1);
  }
}

u16 JASTrack::readPort(u32 port) {
  JASCriticalSection section;
  return mTrackPort.readExport(port);
}

void JASTrack::mute(bool on) {
  JASCriticalSection section;
  setFlag(FLAG_MUTE, on);
  if (on) {
    noteOffAll(10);
  }
}

void JASTrack::setPauseFlagTree(bool paused) {
  for (u32 i = 0; i < mChannelMgrCount; ++i) {
    if (mChannelMgrs[i] != nullptr) {
      mChannelMgrs[i]->setPauseFlag(paused);
    }
  }
  for (JASTrack* child : mChildren) {
    if (child != nullptr) {
      child->setPauseFlagTree(paused);
    }
  }
}

void JASTrack::pause(bool on) {
  JASCriticalSection section;
  if (hasFlag(FLAG_PAUSE) == on) {
    return;
  }
  setFlag(FLAG_PAUSE, on);
  setPauseFlagTree(on);
  mSeqCtrl.interrupt(on ? JASSeqCtrl::INTR_PAUSE : JASSeqCtrl::INTR_RESUME);
}

void JASTrack::setTempo(u16 tempo) {
  mTempo = tempo;
  setFlag(FLAG_PARAM_CHANGE, true);
  updateTempo();
}

void JASTrack::setTimebase(u16 timebase) {
  mTimebase = timebase;
  setFlag(FLAG_PARAM_CHANGE, true);
  updateTempo();
}

void JASTrack::setTempoRate(float rate) {
  JASCriticalSection section;
  mTempoRate = rate;
  setFlag(FLAG_PARAM_CHANGE, true);
  updateTempo();
}

void JASTrack::setParam(u32 index, float target, u32 steps) {
  if (index >= kMoveParams) {
    return;
  }
  MoveParam_& param = mMoveParam[index];
  param.mTarget = target;
  if (steps == 0) {
    param.mValue = target;
  }
  param.mCount = steps;
  setFlag(FLAG_PARAM_CHANGE, true);
}

u32 JASTrack::getChannelCount() const {
  JASCriticalSection section;
  u32 count = 0;
  for (u32 i = 0; i < kChannelMgrs; ++i) {
    if (mChannelMgrs[i] != nullptr) {
      count += mChannelMgrs[i]->getChannelCount();
    }
  }
  return count;
}

s32 JASTrack::getTransposeTotal() const {
  s32 total = 0;
  for (const JASTrack* track = this; track != nullptr; track = track->mParent) {
    total += track->mTranspose;
  }
  return total;
}

bool JASTrack::isMute() const {
  for (const JASTrack* track = this; track != nullptr; track = track->mParent) {
    if (track->hasFlag(FLAG_MUTE)) {
      return true;
    }
  }
  return false;
}

void JASTrack::setLatestKey(u8 key) { mLatestKey = static_cast<u8>(key + getTransposeTotal()); }

// ---------------------------------------------------------------------------------------------------------
// Notes

JASChannel* JASTrack::channelStart(TChannelMgr* mgr, u32 key, u32 velocity, u32 autoRelease) {
  JASBank* bank = mBankTable != nullptr ? mBankTable->getBank(mBankNumber) : nullptr;
  const u16 priority = static_cast<u16>((mReleasePrio << 8) | mNoteOnPrio);
  JASChannel* channel = JASBank::noteOn(bank, mProgNumber, static_cast<u8>(key), static_cast<u8>(velocity), priority,
                                        &JASTrack::channelUpdateCallback, mgr);
  if (channel == nullptr) {
    return nullptr;
  }
  channel->mTimer = autoRelease;
  channel->mStartSample = mSkipSample;
  channel->mVibrato.setDelay(mVibDelay);
  channel->mTremolo.setDelay(mTremDelay);
  channel->mOwnerParams = mgr->mParams;
  for (u32 i = 0; i < kBuses; ++i) {
    channel->setMixConfig(i, mMixConfig[i]);
  }
  for (u32 i = 0; i < 2; ++i) {
    if (mOscParam[i].mAttack != nullptr) {
      channel->setOscInit(i, &mOscParam[i]);
    }
  }
  if (mDirectRelease != 0) {
    channel->mOscillators[0].setDirectRelease(mDirectRelease);
  }
  return channel;
}

bool JASTrack::noteOn(u32 voice, u32 key, u32 velocity) {
  if (voice >= kVoices || isMute()) {
    return false;
  }
  key = static_cast<u32>(static_cast<s32>(key) + getTransposeTotal());
  bool ok = true;
  for (u32 i = 0; i < mChannelMgrCount; ++i) {
    TChannelMgr* mgr = mChannelMgrs[i];
    if (mgr == nullptr) {
      continue;
    }
    mgr->noteOff(voice, 0);
    mgr->mChannels[voice] = channelStart(mgr, key, velocity, 0);
    ok = ok && mgr->mChannels[voice] != nullptr;
  }
  return ok;
}

bool JASTrack::noteOff(u32 voice, u16 release) {
  bool ok = true;
  for (u32 i = 0; i < mChannelMgrCount; ++i) {
    if (mChannelMgrs[i] == nullptr || !mChannelMgrs[i]->noteOff(voice, release)) {
      ok = false;
    }
  }
  return ok;
}

bool JASTrack::checkNoteStop(u32 voice) const {
  if (voice >= kVoices) {
    return true;
  }
  for (u32 i = 0; i < mChannelMgrCount; ++i) {
    if (mChannelMgrs[i] != nullptr && mChannelMgrs[i]->mChannels[voice] != nullptr) {
      return false;
    }
  }
  return true;
}

void JASTrack::noteOffAll(u16 release) {
  for (u32 voice = 0; voice < kVoices; ++voice) {
    noteOff(voice, release);
  }
  for (JASTrack* child : mChildren) {
    if (child != nullptr && child->mStatus == STATUS_RUN) {
      child->noteOffAll(release);
    }
  }
}

u32 JASTrack::seqTimeToDspTime(float ticks) const {
  double time;
  if (hasFlag(FLAG_TEMPO_GATE)) {
    time = mTickRate > 0.0f ? ticks / mTickRate : 0.0;
  } else {
    time = mTimebase != 0 ? ticks * 120.0 / mTimebase * JASDriver::getSubFrames() / 10.0 : 0.0;
  }
  if (!(time > 0.0)) {
    return 0;
  }
  return time >= 4294967295.0 ? 0xFFFFFFFF : static_cast<u32>(time);
}

bool JASTrack::gateOn(u32 key, u32 velocity, float length, u32 flags) {
  const u32 newKey = static_cast<u32>(static_cast<s32>(key) + getTransposeTotal()) & 0xFF;
  const u32 gateTime = seqTimeToDspTime(mGateRate / 100.0f * length);
  const bool glide = (flags & GATE_GLIDE) != 0;
  const u32 startKey = glide ? mLatestKey : newKey;
  const u32 autoRelease = (flags & (GATE_TIE | GATE_ZERO_LENGTH)) != 0 ? 0 : gateTime;
  for (u32 i = 0; i < mChannelMgrCount; ++i) {
    TChannelMgr* mgr = mChannelMgrs[i];
    if (mgr == nullptr) {
      continue;
    }
    JASChannel* channel = mgr->mChannels[0];
    if (hasFlag(FLAG_TIE) && channel != nullptr) {
      channel->mKeyOffset = static_cast<s16>(static_cast<s32>(startKey) - channel->mWaveInfo.mBaseKey);
      channel->mVelocity = static_cast<u16>(velocity);
      channel->mTimer = autoRelease;
    } else {
      mgr->noteOff(0, 0);
      channel = isMute() ? nullptr : channelStart(mgr, startKey, velocity, autoRelease);
      mgr->mChannels[0] = channel;
    }
    if (glide && channel != nullptr) {
      channel->setKeySweepTarget(static_cast<s32>(newKey) - static_cast<s32>(mLatestKey), gateTime);
    }
  }
  setFlag(FLAG_TIE, (flags & GATE_TIE) != 0);
  mLatestKey = static_cast<u8>(newKey);
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// Envelopes, filters, buses

void JASTrack::setOscScale(u32 slot, float scale) {
  if (slot < 2) {
    mOscParam[slot].mScale = scale;
  }
}

void JASTrack::setOscTable(u32 slot, const JASOscillator::Point* table) {
  if (slot >= 2) {
    return;
  }
  mOscParam[slot].mAttack = table;
  if (slot == 1) {
    mOscParam[1].mRelease = nullptr;
  }
}

bool JASTrack::setOscTableFromSeq(u32 slot, u32 offset) {
  if (slot >= 2) {
    return false;
  }
  JASSeqReader* reader = mSeqCtrl.getReader();
  JASOscillator::Point points[kEnvPoints];
  for (u32 n = 0; n < kEnvPoints; ++n) {
    const u32 at = offset + n * jas_track::kPointBytes;
    if (!reader->has(at, jas_track::kPointBytes) || at < offset) {
      reader->fail();
      return false;
    }
    points[n] = {static_cast<s16>(reader->get16(at)), static_cast<s16>(reader->get16(at + 2)),
                 static_cast<s16>(reader->get16(at + 4))};
    const s16 mode = points[n].mMode;
    if (mode > jas_track::kLastCurveMode) {
      // A closing jump must land inside the table.
      if (mode == jas_track::kModeJump && (points[n].mValue < 0 || static_cast<u32>(points[n].mValue) > n)) {
        return false;
      }
      for (u32 i = 0; i <= n; ++i) {
        mEnvTable[slot][i] = points[i];
      }
      setOscTable(slot, mEnvTable[slot]);
      return true;
    }
  }
  return false;
}

void JASTrack::setOscAdsr(s16 attack, s16 hold, s16 decay, s16 sustain, u16 release) {
  mOscParam[0] = sEnvOsc;
  mOscParam[0].mAttack = mOscPoint;
  mOscPoint[0].mTime = attack;
  mOscPoint[1].mTime = hold;
  mOscPoint[2].mTime = decay;
  mOscPoint[2].mValue = sustain;
  mDirectRelease = release;
}

void JASTrack::setFIR(const s16* coefficients) {
  for (u32 i = 0; i < 8; ++i) {
    mFIR[i] = coefficients[i];
  }
  mFilterMode = static_cast<u8>((mFilterMode & 0x20) | 8);
}

void JASTrack::setIIR(const s16* coefficients) {
  for (u32 i = 0; i < 4; ++i) {
    mIIR[i] = coefficients[i];
  }
  mFilterMode = static_cast<u8>(mFilterMode | 0x20);
}

void JASTrack::connectBus(u32 bus, u16 word) {
  if (bus < kBuses) {
    mMixConfig[bus] = word;
  }
}

// ---------------------------------------------------------------------------------------------------------
// The sub-frame

void JASTrack::updateTempo() {
  if (mParent != nullptr) {
    mTempo = mParent->mTempo;
    mTimebase = mParent->mTimebase;
    mTickRate = mParent->mTickRate;
    return;
  }
  mTickRate = static_cast<float>(static_cast<u32>(mTempo) * mTimebase) * 1.3333334f / JASDriver::getDacRate() * mTempoRate;
}

s32 JASTrack::seqMain() {
  if (hasFlag(FLAG_STOP_REQUEST)) {
    updateSeq(true, 1.0f);
    close();
    return -1;
  }
  while (mTick >= 1.0f) {
    mTick -= 1.0f;
    if (tickProc() < 0) {
      updateSeq(false, 1.0f);
      close();
      return -1;
    }
  }
  mTick += mTickRate;
  updateSeq(false, 1.0f);
  return 0;
}

s32 JASTrack::tickProc() {
  if (hasFlag(FLAG_PAUSE)) {
    return 0;
  }
  const s32 result = mSeqCtrl.tickProc(this);
  for (MoveParam_& param : mMoveParam) {
    if (param.mCount > 0) {
      param.mValue += (param.mTarget - param.mValue) / static_cast<float>(param.mCount);
      --param.mCount;
    }
  }
  setFlag(FLAG_PARAM_CHANGE, true);
  if (result < 0) {
    return -1;
  }
  for (u32 i = 0; i < kChildren; ++i) {
    JASTrack* child = mChildren[i];
    if (child != nullptr && child->mStatus == STATUS_RUN && child->tickProc() < 0) {
      getRootTrack()->updateSeq(false, 1.0f);
      closeChildSlot(i);
    }
  }
  return 0;
}

void JASTrack::updateSeq(bool forced, float panFactor) {
  const bool due = forced || hasFlag(FLAG_PARAM_CHANGE);
  setFlag(FLAG_PARAM_CHANGE, false);
  if (due) {
    updateTrack(panFactor);
  }
  for (JASTrack* child : mChildren) {
    if (child != nullptr && child->mStatus == STATUS_RUN) {
      child->updateSeq(due, panFactor * mPanPower);
    }
  }
}

void JASTrack::updateTrack(float panFactor) {
  updateTempo();
  for (u32 i = 0; i < mChannelMgrCount; ++i) {
    TChannelMgr* mgr = mChannelMgrs[i];
    if (mgr == nullptr) {
      continue;
    }
    const float level = mMoveParam[PARAM_VOLUME].mValue;
    float volume = level * level;
    float pitch = 1.0f;
    float bend = mBendSense * mMoveParam[PARAM_PITCH].mValue / 3.0f;
    float fxMix = mMoveParam[PARAM_FXMIX].mValue;
    float dolby = mMoveParam[PARAM_DOLBY].mValue;
    float pan = (mMoveParam[PARAM_PAN].mValue - 0.5f) * mPanPower;
    if (const JASSoundParams* ext = mgr->mSoundParams) {
      volume *= ext->mVolume;
      pitch = ext->mPitch;
      pan += ext->mPan - 0.5f;
      fxMix += ext->mFxMix;
      dolby += ext->mDolby;
    }
    pan *= panFactor;
    if (mParent != nullptr) {
      const TChannelMgr* up = i < mParent->mChannelMgrCount && mParent->mChannelMgrs[i] != nullptr
                                  ? mParent->mChannelMgrs[i]
                                  : mParent->mChannelMgrs[0];
      volume *= up->mParams.mVolume;
      pitch *= up->mParams.mPitch;
      bend += up->mParams.mOctave;
      pan += up->mParams.mPan - 0.5f;
      fxMix += up->mParams.mFxMix;
      dolby += up->mParams.mDolby;
    }
    mgr->mParams = JASChannel::Params{volume, pitch, bend, pan + 0.5f, fxMix, dolby};
  }
}

// ---------------------------------------------------------------------------------------------------------
// Voices

void JASTrack::updateChannel(JASChannel* channel, JASDsp::TChannel* dspChannel) {
  channel->mVibrato.setDepth(mVibDepth);
  channel->mVibrato.setSpeed(mVibPitch);
  channel->mTremolo.setDepth(mTremDepth);
  channel->mTremolo.setSpeed(mTremPitch);
  if (dspChannel == nullptr) {
    return;
  }
  if ((mFilterMode & 0x20) != 0) {
    const s16 iir[8] = {mIIR[0], mIIR[1], mIIR[2], mIIR[3], 0, 0, 0, 0};
    dspChannel->setIIRFilterParam(iir);
  }
  if ((mFilterMode & 0x1F) != 0) {
    dspChannel->setFIR8FilterParam(mFIR);
  }
  dspChannel->setFilterMode(mFilterMode);
  float distortion = mMoveParam[PARAM_DISTORTION].mValue * 32767.0f;
  distortion = distortion < -32768.0f ? -32768.0f : (distortion > 32767.0f ? 32767.0f : distortion);
  dspChannel->setDistFilter(static_cast<s16>(static_cast<s32>(distortion)));
}

void JASTrack::channelUpdateCallback(u32 reason, JASChannel* channel, JASDsp::TChannel* dspChannel, void* data) {
  auto* mgr = static_cast<TChannelMgr*>(data);
  switch (reason) {
    case JASChannel::MSG_UPDATE:
    case JASChannel::MSG_START:
      channel->mOwnerParams = mgr->mParams;
      mgr->mTrack->updateChannel(channel, dspChannel);
      break;
    case JASChannel::MSG_DISPOSE:
      for (JASChannel*& slot : mgr->mChannels) {
        if (slot == channel) {
          slot = nullptr;
        }
      }
      break;
    case JASChannel::MSG_TIMER:
      channel->release(0);
      channel->free();
      for (JASChannel*& slot : mgr->mChannels) {
        if (slot == channel) {
          slot = nullptr;
        }
      }
      break;
    default:
      break;
  }
}
