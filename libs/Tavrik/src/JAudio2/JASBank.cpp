#include "JAudio2/JASBank.h"

#include <mutex>

#include "JAudio2/JASChannel.h"
#include "JAudio2/JASDriverIF.h"
#include "JAudio2/JASWaveBank.h"
#include "JAudio2/JASWaveReplacement.h"

#include "JKernel/JKRHeap.h"

JASOscillator::Data JASVoiceBank::sOscData = {0, 1.0f, nullptr, nullptr, 1.0f, 0.0f};

namespace jas_bank {

const JASOscillator::Data* const sVoiceOscTable[1] = {&JASVoiceBank::sOscData};

// The oscillator sources' envelope: no attack, a short fall on release.
const JASOscillator::Point sOscRelease[2] = {{1, 10, 0}, {15, 0, 0}};
const JASOscillator::Data sOscEnvelope = {0, 1.0f, nullptr, sOscRelease, 1.0f, 0.0f};

void setPriority(JASChannel* channel, u16 priority) {
  channel->mPriority = static_cast<u8>(priority & 0xFF);
  channel->mReleasePriority = static_cast<u8>(priority >> 8);
}

}  // namespace jas_bank

JASChannel* JASBank::noteOn(const JASBank* bank, int program, u8 key, u8 velocity, u16 priority,
                            Callback callback, void* callbackData) {
  if (program >= 240) {
    return noteOnOsc(program - 240, key, velocity, priority, callback, callbackData);
  }
  if (bank == nullptr) {
    return nullptr;
  }
  JASInstParam param;
  if (!bank->getInstParam(program, key, velocity, &param)) {
    return nullptr;
  }
  JASWaveBank* waveBank = bank->getWaveBank();
  if (waveBank == nullptr) {
    return nullptr;
  }
  const JASWaveHandle* handle = waveBank->getWaveHandle(param.mWaveId);
  if (handle == nullptr) {
    return nullptr;
  }
  namespace wsys = vesk::mods::svc::audio_res::wsys;
  // Held until the channel owns the replacement's samples.
  std::lock_guard<std::mutex> lock(wsys::s_replacements_mutex);
  const auto replaced =
      wsys::s_replacements.find(wsys::AudioWaveKey{static_cast<wsys::AudioWaveBank>(waveBank->mNumber), param.mWaveId});
  if (replaced != wsys::s_replacements.end()) {
    handle = &replaced->second;
  }
  const void* base = handle->getAramBaseAddress();
  const JASWaveInfo* info = handle->getWaveInfo();
  if (info == nullptr) {
    return nullptr;
  }
  const s64 address = handle->getWavePtr();
  if (address == 0 && base == nullptr) {
    return nullptr;
  }
  auto* channel = new JASChannel(callback, callbackData);
  if (channel == nullptr) {
    return nullptr;
  }
  jas_bank::setPriority(channel, priority);
  channel->mWaveInfo = *info;
  channel->mWaveAddress = static_cast<u32>(address);
  channel->mHostData = static_cast<const u8*>(base);
  delete channel->mSampleReference;
  channel->mSampleReference = handle->getSampleReference().release();
  channel->mSourceKind = param.mSourceKind;
  channel->mBank = bank;
  channel->mNoteParams.mPitch = param.mPitch * info->mSampleRate / JASDriver::getDacRate();
  if (!param.mIsPercussion) {
    channel->mKeyOffset = static_cast<s16>(key - info->mBaseKey);
  }
  channel->mVelocity = velocity;
  channel->mNoteParams.mVolume = param.mVolume;
  channel->mNoteParams.mFxMix = param.mFxMix;
  channel->mNoteParams.mPan = param.mPan;
  channel->mNoteParams.mDolby = param.mDolby;
  for (u32 i = 0; i < param.mOscCount && i < 2; ++i) {
    channel->setOscInit(i, param.mOscTable[i]);
  }
  if (param.mRelease != 0) {
    channel->mOscillators[0].setDirectRelease(param.mRelease);
  }
  return channel->play() != 0 ? channel : nullptr;
}

JASChannel* JASBank::noteOnOsc(int source, u8 key, u8 velocity, u16 priority, Callback callback,
                               void* callbackData) {
  auto* channel = new JASChannel(callback, callbackData);
  if (channel == nullptr) {
    return nullptr;
  }
  jas_bank::setPriority(channel, priority);
  channel->mWaveAddress = static_cast<u32>(source);
  channel->mSourceKind = JASChannel::SOURCE_OSCILLATOR;
  channel->mNoteParams.mPitch = 16736.015625f / JASDriver::getDacRate();
  channel->mKeyOffset = static_cast<s16>(key - 60);
  channel->mVelocity = velocity;
  channel->setOscInit(0, &jas_bank::sOscEnvelope);
  return channel->play() != 0 ? channel : nullptr;
}

JASBasicBank::~JASBasicBank() { jkrDeleteArray(mInstTable); }

void JASBasicBank::newInstTable(u8 count, JKRHeap* heap) {
  jkrDeleteArray(mInstTable);
  mInstTable = nullptr;
  mInstCount = 0;
  if (count == 0) {
    return;
  }
  mInstTable = jkrNewArray<JASInst*>(count, heap, 0);
  if (mInstTable == nullptr) {
    return;
  }
  for (u32 i = 0; i < count; ++i) {
    mInstTable[i] = nullptr;
  }
  mInstCount = count;
}

JASInst* JASBasicBank::getInst(int index) const {
  if (index < 0 || index >= mInstCount || mInstTable == nullptr) {
    return nullptr;
  }
  return mInstTable[index];
}

bool JASBasicBank::getInstParam(int program, int key, int velocity, JASInstParam* param) const {
  const JASInst* inst = getInst(program);
  return inst != nullptr && inst->getParam(key, velocity, param);
}

bool JASVoiceBank::getInstParam(int program, int, int, JASInstParam* param) const {
  if (program < 0) {
    return false;
  }
  param->mWaveId = static_cast<u16>(program);
  param->mOscCount = 1;
  param->mOscTable = jas_bank::sVoiceOscTable;
  return true;
}

