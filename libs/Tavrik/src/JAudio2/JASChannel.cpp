#include "JAudio2/JASChannel.h"

#include <algorithm>

#include "JAudio2/JASCalc.h"
#include "JAudio2/JASDSPChannel.h"
#include "JAudio2/JASDriverIF.h"
#include "JMath/JMATrigonometric.h"

namespace jas_channel {

bool sQueueReady = false;

constexpr u8 kAutoMixer = 0xFF;

// sin(x pi / 2) from the engine's sine table.
float sine_law(float x) {
  const int index = static_cast<int>(x * 2048.0f) & (JMath::TSinCosTable::kCount - 1);
  return JMath::sincosTable_.table[index][0];
}

float clamp_unit(float x) { return x > 0.0f ? std::min(x, 1.0f) : 0.0f; }

}  // namespace jas_channel

OSMessageQueue JASChannel::sBankDisposeMsgQ;
OSMessage JASChannel::sBankDisposeMsg[JASChannel::kBankDisposeCount];
const void* JASChannel::sBankDisposeList[JASChannel::kBankDisposeCount];
int JASChannel::sBankDisposeListSize = 0;

JASChannel::JASChannel(Callback callback, void* data)
    : mStatus(STATUS_CREATED),
      mPaused(0),
      mDspChannel(nullptr),
      mCallback(callback),
      mCallbackData(data),
      mTimer(0),
      mBank(nullptr),
      mMixConfig{{1, 0x50}, {2, 0x10}, {3, 0x52}, {4, 0x12}, {0, 0}, {0, 0}},
      mPriority(63),
      mReleasePriority(1),
      mOwnerParams{1.0f, 1.0f, 0.0f, 0.5f, 0.0f, 0.0f},
      mNoteParams{1.0f, 0.0f, 1.0f, 0.5f, 0.0f},
      mKeyOffset(0),
      mVelocity(127),
      mKeySweep(0.0f),
      mKeySweepTarget(0.0f),
      mKeySweepSteps(0),
      mStartSample(0),
      mSourceKind(SOURCE_WAVE),
      mWaveInfo(),
      mWaveAddress(0),
      mHostData(nullptr),
      mSampleReference(nullptr) {}

JASChannel::~JASChannel() {
  if (mDspChannel != nullptr) {
    // Detach first so the drop does not call back into this dying note.
    mDspChannel->free();
    mDspChannel->drop();
    mDspChannel = nullptr;
  }
  if (mCallback != nullptr) {
    mCallback(MSG_DISPOSE, this, nullptr, mCallbackData);
  }
  delete mSampleReference;
}

int JASChannel::play() {
  JASDSPChannel* channel = JASDSPChannel::alloc(mPriority, &JASChannel::dspUpdateCallback, this);
  if (channel == nullptr) {
    delete this;
    return 0;
  }
  mDspChannel = channel;
  channel->start();
  mStatus = STATUS_PLAYING;
  return 1;
}

int JASChannel::playForce() {
  JASDSPChannel* channel = JASDSPChannel::allocForce(mPriority, &JASChannel::dspUpdateCallback, this);
  if (channel == nullptr) {
    delete this;
    return 0;
  }
  mDspChannel = channel;
  channel->start();
  mStatus = STATUS_PLAYING;
  return 1;
}

void JASChannel::release(u16 directRelease) {
  if (mStatus != STATUS_PLAYING) {
    return;
  }
  if (directRelease != 0) {
    mOscillators[0].setDirectRelease(directRelease);
  }
  for (JASOscillator& oscillator : mOscillators) {
    if (oscillator.isValid()) {
      oscillator.release();
    }
  }
  if (mDspChannel != nullptr) {
    mDspChannel->setPriority(mReleasePriority);
  }
  mStatus = STATUS_RELEASED;
}

void JASChannel::setOscInit(u32 index, const JASOscillator::Data* data) {
  if (index < 2) {
    mOscillators[index].initStart(data);
  }
}

void JASChannel::setMixConfig(u32 index, u16 value) {
  if (index < JASDsp::kMixerEntries) {
    mMixConfig[index][0] = static_cast<u8>(value >> 8);
    mMixConfig[index][1] = static_cast<u8>(value & 0xFF);
  }
}

void JASChannel::setKeySweepTarget(int target, u32 steps) {
  if (steps > 0) {
    mKeySweep = 0.0f;
    mKeySweepTarget = static_cast<float>(target);
    mKeySweepSteps = steps;
  } else {
    mKeySweep = static_cast<float>(target);
    mKeySweepTarget = static_cast<float>(target);
    mKeySweepSteps = 0;
  }
}

void JASChannel::free() {
  mCallback = nullptr;
  mCallbackData = nullptr;
}

bool JASChannel::checkBankDispose() const { return mBank != nullptr && isBankDisposed(mBank); }

bool JASChannel::waveGone() const {
  return (mWaveInfo.mLoaded != nullptr && *mWaveInfo.mLoaded == 0) || checkBankDispose();
}

s32 JASChannel::giveUp() {
  if (mDspChannel != nullptr) {
    mDspChannel->free();
    mDspChannel = nullptr;
  }
  delete this;
  return -1;
}

s32 JASChannel::dspUpdateCallback(u32 reason, JASDsp::TChannel* record, void* channel) {
  auto* self = static_cast<JASChannel*>(channel);
  switch (reason) {
    case JASDSPChannel::REASON_START:
      return self->initialUpdateDSPChannel(record);
    case JASDSPChannel::REASON_UPDATE:
      return self->updateDSPChannel(record);
    case JASDSPChannel::REASON_FINISH:
    case JASDSPChannel::REASON_DROP:
      self->mDspChannel = nullptr;
      delete self;
      return -1;
    default:
      return 0;
  }
}

void JASChannel::effectOsc(u32 index, JASOscillator::EffectParams& params) {
  const JASOscillator& oscillator = mOscillators[index];
  const float value = oscillator.getValue();
  switch (oscillator.mData->mTarget) {
    case JASOscillator::TARGET_VOLUME:
      params.mVolume *= value;
      break;
    case JASOscillator::TARGET_PITCH:
      params.mPitch *= value;
      break;
    case JASOscillator::TARGET_PAN:
      params.mPan += value - 0.5f;
      break;
    case JASOscillator::TARGET_FXMIX:
      params.mFxMix += value;
      break;
    case JASOscillator::TARGET_DOLBY:
      params.mDolby += value;
      break;
    case JASOscillator::TARGET_VIBRATO:
      params.mVibratoDepth *= value;
      break;
    case JASOscillator::TARGET_TREMOLO:
      params.mTremoloDepth *= value;
      break;
    default:
      break;
  }
}

s32 JASChannel::initialUpdateDSPChannel(JASDsp::TChannel* record) {
  if (mMixConfig[0][0] == jas_channel::kAutoMixer && mMixConfig[0][1] == jas_channel::kAutoMixer) {
    record->initAutoMixer();
  }
  if (mCallback != nullptr) {
    mCallback(MSG_START, this, record, mCallbackData);
  }
  if (waveGone()) {
    return giveUp();
  }
  if (mSourceKind == SOURCE_OSCILLATOR) {
    record->setOscInfo(mWaveAddress);
  } else {
    record->setWaveInfo(mWaveInfo, mWaveAddress, mStartSample);
    record->mHostData = mHostData;
  }
  const u32 mode = JASDriver::getOutputMode();
  for (u8 i = 0; i < JASDsp::kMixerEntries; ++i) {
    u8 index = mMixConfig[i][0];
    if (mode == 1 && index == 8) {
      index = 11;
    } else if (mode == 0) {
      index = index == 9 ? 2 : (index == 8 ? 11 : index);
    }
    record->setBusConnect(i, index);
  }
  JASOscillator::EffectParams params;
  for (u32 i = 0; i < 2; ++i) {
    if (mOscillators[i].isValid()) {
      mOscillators[i].update();
      effectOsc(i, params);
    }
  }
  mVibrato.resetCounter();
  mTremolo.resetCounter();
  updateEffectorParam(record, true, params);
  updatePitch(record, params);
  record->setPauseFlag(mPaused);
  record->mPlayStartWord = 0;
  return 0;
}

s32 JASChannel::updateDSPChannel(JASDsp::TChannel* record) {
  if (mCallback != nullptr) {
    mCallback(MSG_UPDATE, this, record, mCallbackData);
  }
  if (waveGone()) {
    return giveUp();
  }
  record->setPauseFlag(mPaused);
  JASOscillator::EffectParams params;
  if (mPaused != 0) {
    if (mOscillators[0].isRelease()) {
      return giveUp();
    }
  } else {
    const float lfoStep = 32028.5f / JASDriver::getDacRate();
    mVibrato.incCounter(lfoStep);
    mTremolo.incCounter(lfoStep);
    if (mTimer != 0 && --mTimer == 0 && mCallback != nullptr) {
      mCallback(MSG_TIMER, this, record, mCallbackData);
    }
    const float step = 48000.0f / JASDriver::getDacRate();
    if (mOscillators[0].isValid()) {
      mOscillators[0].incCounter(step);
      effectOsc(0, params);
      if (mOscillators[0].isStop()) {
        return giveUp();
      }
    }
    if (mOscillators[1].isValid()) {
      mOscillators[1].incCounter(step);
      effectOsc(1, params);
    }
  }
  updateEffectorParam(record, false, params);
  updatePitch(record, params);
  if (mPaused == 0 && mKeySweepSteps != 0) {
    mKeySweep += (mKeySweepTarget - mKeySweep) / static_cast<float>(mKeySweepSteps);
    --mKeySweepSteps;
  }
  return 0;
}

void JASChannel::updateEffectorParam(JASDsp::TChannel* record, bool initial, const JASOscillator::EffectParams& params) {
  const u32 mode = JASDriver::getOutputMode();
  float pan = mode != 0 ? calcPan({mNoteParams.mPan, params.mPan, mOwnerParams.mPan}) : 0.5f;
  float dolby = mode == 2 ? calcEffect({mNoteParams.mDolby, params.mDolby, mOwnerParams.mDolby}) : 0.0f;
  float fx = calcEffect({mNoteParams.mFxMix, params.mFxMix, mOwnerParams.mFxMix});
  const float velocity = static_cast<float>(mVelocity) / 127.0f;
  float volume = mNoteParams.mVolume * params.mVolume * mOwnerParams.mVolume *
                 (1.0f + mTremolo.getValue() * params.mTremoloDepth) * velocity * velocity;
  volume = std::max(volume, 0.0f);
  pan = jas_channel::clamp_unit(pan);
  fx = jas_channel::clamp_unit(fx);
  dolby = jas_channel::clamp_unit(dolby);
  if (mMixConfig[0][0] == jas_channel::kAutoMixer && mMixConfig[0][1] == jas_channel::kAutoMixer) {
    record->setAutoMixer(static_cast<u16>(JASDriver::MAX_MIXERLEVEL * std::min(volume, 1.0f)),
                         static_cast<u8>(pan * 127.5f), static_cast<u8>(dolby * 127.5f),
                         static_cast<u8>(fx * 127.5f), 0);
    return;
  }
  u16 outputs[JASDsp::kMixerEntries];
  updateMixer(volume, pan, fx, dolby, outputs);
  for (u8 i = 0; i < JASDsp::kMixerEntries; ++i) {
    if (initial) {
      record->setMixerInitVolume(i, static_cast<s16>(outputs[i]));
    } else {
      record->setMixerVolume(i, static_cast<s16>(outputs[i]));
    }
  }
}

void JASChannel::updateMixer(float volume, float pan, float fx, float dolby, u16* outputs) {
  const bool linear = JASDriver::getOutputMode() == 0;
  auto law = [linear](float x) { return linear ? x : jas_channel::sine_law(x); };
  auto dolbyLaw = [](float x) { return jas_channel::sine_law(0.34776f * x + 0.32612f); };
  // The value the previous entry's first factor used; the first entry starts from 0.
  float last = 0.0f;
  for (int i = 0; i < JASDsp::kMixerEntries; ++i) {
    if (mMixConfig[i][0] == 0) {
      outputs[i] = 0;
      continue;
    }
    const u8 modeByte = mMixConfig[i][1];
    float value = last;
    float gain = volume;
    switch (modeByte & 0xF) {
      case 0:
        break;
      case 1:
        value = pan;
        gain *= law(pan);
        break;
      case 2:
        value = fx;
        gain *= fx;
        break;
      case 3:
        value = dolby;
        gain *= law(dolby);
        break;
      case 5:
        value = 1.0f - pan;
        gain *= law(1.0f - pan);
        break;
      case 6:
        value = 1.0f - fx;
        gain *= 1.0f - fx;
        break;
      case 7:
        value = 1.0f - dolby;
        gain *= law(1.0f - dolby);
        break;
      default:
        gain *= law(last);
        break;
    }
    switch (modeByte >> 4) {
      case 0:
        break;
      case 1:
        gain *= law(pan);
        break;
      case 2:
        gain *= fx;
        break;
      case 3:
        gain *= dolbyLaw(dolby);
        break;
      case 5:
        gain *= law(1.0f - pan);
        break;
      case 6:
        gain *= 1.0f - fx;
        break;
      case 7:
        gain *= dolbyLaw(1.0f - dolby);
        break;
      default:
        gain *= law(value);
        break;
    }
    last = value;
    gain = std::clamp(gain, 0.0f, 1.0f);
    outputs[i] = static_cast<u16>(JASDriver::MAX_MIXERLEVEL * gain);
  }
}

void JASChannel::updatePitch(JASDsp::TChannel* record, const JASOscillator::EffectParams& params) {
  const float octaves = (static_cast<float>(mKeyOffset) + mKeySweep) / 12.0f + mOwnerParams.mOctave +
                        mVibrato.getValue() * params.mVibratoDepth;
  const float pitch = mNoteParams.mPitch * params.mPitch * JASCalc::pow2(octaves) * mOwnerParams.mPitch * 4096.0f;
  const float bounded = std::max(0.0f, std::min(pitch, static_cast<float>(0x7FFF)));
  record->setPitch(static_cast<u16>(bounded));
}

void JASChannel::initBankDisposeMsgQueue() {
  OSInitMessageQueue(&sBankDisposeMsgQ, sBankDisposeMsg, kBankDisposeCount);
  sBankDisposeListSize = 0;
  jas_channel::sQueueReady = true;
}

void JASChannel::receiveBankDisposeMsg() {
  sBankDisposeListSize = 0;
  if (!jas_channel::sQueueReady) {
    return;
  }
  OSMessage message = nullptr;
  while (sBankDisposeListSize < kBankDisposeCount &&
         OSReceiveMessage(&sBankDisposeMsgQ, &message, OS_MESSAGE_NOBLOCK)) {
    sBankDisposeList[sBankDisposeListSize++] = message;
  }
}

bool JASChannel::sendBankDisposeMsg(const void* bank) {
  return jas_channel::sQueueReady &&
         OSSendMessage(&sBankDisposeMsgQ, const_cast<void*>(bank), OS_MESSAGE_NOBLOCK) != 0;
}

bool JASChannel::isBankDisposed(const void* bank) {
  for (int i = 0; i < sBankDisposeListSize; ++i) {
    if (sBankDisposeList[i] == bank) {
      return true;
    }
  }
  return false;
}
