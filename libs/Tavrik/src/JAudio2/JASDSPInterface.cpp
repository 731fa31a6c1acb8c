#include "JAudio2/JASDSPInterface.h"

#include <cstring>

#include "JAudio2/JASKernel.h"
#include "JAudio2/JASWaveInfo.h"
#include "JKernel/JKRHeap.h"
#include "JKernel/JKRSolidHeap.h"
#include "JAudio2/DspStub.h"
#include "JAudio2/JASCriticalSection.h"

const u32 JASWaveInfo::one = 1;

namespace jas_dsp_interface {

struct WaveFormat {
  u16 mBlockSamples;
  u16 mBlockBytes;
};

// Samples per coded block and bytes per block (bits per sample for PCM), by wave format.
constexpr WaveFormat kWaveFormats[8] = {{16, 9}, {16, 5}, {1, 8}, {1, 16}, {1, 1}, {16, 1}, {16, 1}, {1, 1}};

bool sBooted = false;

}  // namespace jas_dsp_interface

namespace JASDsp {

TChannel* CH_BUF = nullptr;
FxBuf* FX_BUF = nullptr;
float sDSPVolume = 1.0f;
const u16 SEND_TABLE[11] = {0x0D00, 0x0D60, 0x0DC8, 0x0E28, 0x0E88, 0x0EE8,
                            0x0CA0, 0x0F40, 0x0FA0, 0x0B00, 0x09A0};
const u16 CONNECT_TABLE[12] = {0, 0x0D00, 0x0D60, 0x0DC0, 0x0E20, 0x0E80, 0x0EE0, 0x0CA0, 0x0F40, 0x0FA0, 0x0B00, 0x09A0};

void TChannel::init() {
  mPaused = 0;
  mForceStop = 0;
  mActive = 0;
  mFinished = 0;
  mAutoMixerOn = 0;
  mPosition = 0;
  mHostData = nullptr;
  initFilter();
}

void TChannel::playStart() {
  mPlayStartLong = 0;
  mResetRequest = 1;
  mPlayStartWord = 0;
  mActive = 1;
}

void TChannel::playStop() { mActive = 0; }

void TChannel::replyFinishRequest() {
  mActive = 0;
  mFinished = 0;
}

void TChannel::forceStop() { mForceStop = 1; }

void TChannel::setWaveInfo(const JASWaveInfo& wave, u32 address, u32 startSample) {
  mWaveAddress = address;
  const u32 format = wave.mFormat < 8 ? wave.mFormat : 7;
  mBlockSamples = jas_dsp_interface::kWaveFormats[format].mBlockSamples;
  mBlockBytes = jas_dsp_interface::kWaveFormats[format].mBlockBytes;
  mPosition = 0;
  if (wave.mFormat > 3) {
    return;
  }
  mSampleCount = wave.mSampleCount;
  mLoop = wave.mLoop != 0 ? 1 : 0;
  if (mLoop != 0) {
    mLoopStart = wave.mLoopStart;
    mEnd = wave.mLoopEnd;
    mLoopHistory1 = wave.mPredictor[0];
    mLoopHistory2 = wave.mPredictor[1];
    if (startSample == 1) {
      startSample = mLoopStart;
    }
  } else {
    mEnd = wave.mSampleCount;
  }
  if (startSample == 0 || startSample >= mEnd) {
    return;
  }
  mPosition = startSample;
}

void TChannel::setOscInfo(u32 type) {
  mWaveAddress = 0;
  mBlockSamples = 16;
  mBlockBytes = static_cast<u16>(type);
}

void TChannel::initAutoMixer() {
  if (mAutoMixerOn != 0) {
    mAutoStartVolume = mAutoTargetVolume;
  } else {
    mAutoMixerOn = 1;
    mAutoStartVolume = 0;
  }
}

void TChannel::setAutoMixer(u16 volume, u8 pan, u8 dolby, u8 effect, u8) {
  mPanDolby = static_cast<u16>(pan << 8 | dolby);
  mEffect = static_cast<u16>(effect << 8 | ((effect * 2) & 0xFF));
  mAutoTargetVolume = volume;
  mAutoMixerOn = 1;
}

void TChannel::setPitch(u16 pitch) { mPitch = pitch < 0x7FFF ? pitch : 0x7FFF; }

void TChannel::setMixerInitVolume(u8 entry, s16 volume) {
  MixerEntry& mixer = mMixer[entry];
  mixer.mTargetVolume = static_cast<u16>(volume);
  mixer.mStartVolume = static_cast<u16>(volume);
  mixer.mRamp[0] = 0;
  mixer.mRamp[1] = 0;
}

void TChannel::setMixerVolume(u8 entry, s16 volume) {
  if (mForceStop != 0) {
    return;
  }
  mMixer[entry].mTargetVolume = static_cast<u16>(volume);
  mMixer[entry].mRamp[1] = 0;
}

void TChannel::setPauseFlag(u8 paused) { mPaused = paused; }

void TChannel::initFilter() {
  for (int i = 0; i < 8; ++i) {
    mFir[i] = 0;
    mIir[i] = 0;
  }
  mFir[0] = 0x7FFF;
  mIir[0] = 0x7FFF;
}

void TChannel::setFilterMode(u16 mode) {
  const u16 iir = mode & 0x20;
  const u16 length = mode & 0x1F;
  const u16 limit = iir != 0 ? 20 : 24;
  mFilterMode = static_cast<u16>(iir | (length < limit ? length : limit));
}

void TChannel::setIIRFilterParam(const s16* coefficients) { std::memcpy(mIir, coefficients, sizeof(mIir)); }

void TChannel::setFIR8FilterParam(const s16* coefficients) { std::memcpy(mFir, coefficients, sizeof(mFir)); }

void TChannel::setDistFilter(s16 amount) { mIir[4] = amount; }

void TChannel::setBusConnect(u8 entry, u8 index) {
  if (index == 255 || index >= 12) {
    return;
  }
  mMixer[entry].mBusId = CONNECT_TABLE[index];
}

void initBuffer() {
  JKRHeap* heap = JASDram;
  CH_BUF = static_cast<TChannel*>(JKRHeap::alloc(sizeof(TChannel) * kChannelCount, 32, heap));
  FX_BUF = static_cast<FxBuf*>(JKRHeap::alloc(sizeof(FxBuf) * kFxLineCount, 32, heap));
  if (CH_BUF != nullptr) {
    std::memset(static_cast<void*>(CH_BUF), 0, sizeof(TChannel) * kChannelCount);
  }
  if (FX_BUF != nullptr) {
    std::memset(static_cast<void*>(FX_BUF), 0, sizeof(FxBuf) * kFxLineCount);
  }
  DsetupTable(kChannelCount, 0, 0, 0, 0);
  for (u8 i = 0; i < kFxLineCount; ++i) {
    setFXLine(i, nullptr, nullptr);
  }
}

TChannel* getDSPHandle(int index) { return CH_BUF != nullptr ? &CH_BUF[index] : nullptr; }

TChannel* getDSPHandleNc(int index) { return getDSPHandle(index); }

void setDSPMixerLevel(float level) {
  sDSPVolume = level;
  DsetMixerLevel(level * 4.0f);
}

float getDSPMixerLevel() { return sDSPVolume; }

int setFXLine(u8 line, s16* buffer, FxlineConfig_* config) {
  JASCriticalSection section;
  // Without its records (the audio heap was too small) there is no line to set.
  if (FX_BUF == nullptr || line >= kFxLineCount) {
    return 0;
  }
  FxBuf& fx = FX_BUF[line];
  fx.mEnabled = 0;
  if (config != nullptr) {
    fx.mSendVolume0 = config->mSendVolume0;
    fx.mSendVolume1 = config->mSendVolume1;
    fx.mSendBus0 = config->mSendBus0 < 11 ? SEND_TABLE[config->mSendBus0] : 0;
    fx.mSendBus1 = config->mSendBus1 < 11 ? SEND_TABLE[config->mSendBus1] : 0;
    fx.mBufferCount = static_cast<u16>(config->mBufferCount);
    setFilterTable(fx.mFilter, config->mFilter, 8);
    if (buffer != nullptr) {
      fx.mBuffer = buffer;
      std::memset(buffer, 0, static_cast<size_t>(fx.mBufferCount) * 160);
    }
  } else {
    fx.mBuffer = buffer;
  }
  if (fx.mBuffer != nullptr && config != nullptr) {
    fx.mEnabled = config->mKind;
  }
  return 1;
}

int changeFXLineParam(u8 line, u8 param, u64 value) {
  FxBuf& fx = FX_BUF[line];
  const u16 word = static_cast<u16>(value);
  switch (param) {
    case 0:
      fx.mSendBus0 = word;
      break;
    case 1:
      fx.mSendBus1 = word;
      break;
    case 2:
      fx.mSendVolume0 = word;
      break;
    case 3:
      fx.mSendVolume1 = word;
      break;
    case 4:
      fx.mBufferCount = word;
      break;
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
      fx.mFilter[param - 5] = static_cast<s16>(word);
      break;
    case 13:
      setFilterTable(fx.mFilter, reinterpret_cast<const s16*>(static_cast<uintptr_t>(value)), 8);
      break;
    case 14:
      fx.mEnabled = word;
      break;
    default:
      break;
  }
  return 1;
}

void setFilterTable(s16* dst, const s16* src, u32 count) {
  for (u32 i = 0; i < count; ++i) {
    dst[i] = src[i];
  }
}

void boot(void (*callback)(void*)) {
  if (!jas_dsp_interface::sBooted) {
    jas_dsp_interface::sBooted = true;
    DspBoot(callback);
  }
}

void finishWork(u16 frame) { DspFinishWork(frame); }

void syncFrame(u32 subFrames, u32 left, u32 right) { DsyncFrame2(subFrames, left, right); }

void releaseHalt(u32) {}

void invalChannelAll() {}

void flushBuffer() {}

u16 DSP_CreateMap2(u32 group) {
  u16 map = 0;
  for (u32 i = 0; i < 16; ++i) {
    map = static_cast<u16>(map << 1);
    const TChannel* channel = getDSPHandle(static_cast<int>(group * 16 + i));
    if (channel != nullptr && channel->isActive()) {
      map |= 1;
    }
  }
  return map;
}

}  // namespace JASDsp
