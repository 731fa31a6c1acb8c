#pragma once
// The channel records and effect lines between the voices and the mixer that renders them.
#include "narwick/types.h"

struct JASWaveInfo;

namespace JASDsp {

constexpr int kChannelCount = 64;
constexpr int kFxLineCount = 4;
constexpr int kMixerEntries = 6;

struct MixerEntry {
  u16 mBusId;
  u16 mTargetVolume;
  u16 mStartVolume;
  u8 mRamp[2];
};

// One voice's record: what to play and how to mix it.
struct TChannel {
  void init();
  void playStart();
  void playStop();
  void replyFinishRequest();
  void forceStop();
  bool isActive() const { return mActive != 0; }
  bool isFinish() const { return mFinished != 0; }
  void setWaveInfo(const JASWaveInfo& wave, u32 address, u32 startSample);
  void setOscInfo(u32 type);
  void initAutoMixer();
  void setAutoMixer(u16 volume, u8 pan, u8 dolby, u8 effect, u8 unused);
  void setPitch(u16 pitch);
  void setMixerInitVolume(u8 entry, s16 volume);
  void setMixerVolume(u8 entry, s16 volume);
  void setPauseFlag(u8 paused);
  void flush() {}
  void initFilter();
  void setFilterMode(u16 mode);
  void setIIRFilterParam(const s16* coefficients);
  void setFIR8FilterParam(const s16* coefficients);
  void setDistFilter(s16 amount);
  void setBusConnect(u8 entry, u8 index);

  u16 mActive;
  u16 mFinished;
  u16 mPitch;
  u16 mResetRequest;
  u16 mPaused;
  MixerEntry mMixer[kMixerEntries];
  u16 mPanDolby;
  u16 mEffect;
  u16 mAutoStartVolume;
  u16 mAutoTargetVolume;
  u16 mAutoMixerOn;
  u16 mBlockSamples;
  u16 mPlayStartWord;
  u32 mPosition;
  u32 mReadAddress;
  u32 mRemaining;
  u16 mBlockBytes;
  u16 mLoop;
  s16 mLoopHistory1;
  s16 mLoopHistory2;
  u16 mFilterMode;
  u16 mForceStop;
  u32 mPlayStartLong;
  u32 mLoopStart;
  u32 mEnd;
  u32 mWaveAddress;
  u32 mSampleCount;
  s16 mFir[8];
  s16 mIir[8];
  const u8* mHostData;
};

struct FxBuf {
  u16 mEnabled;
  u16 mBufferCount;
  s16* mBuffer;
  u16 mSendBus0;
  u16 mSendVolume0;
  u16 mSendBus1;
  u16 mSendVolume1;
  s16 mFilter[8];
};

struct FxlineConfig_ {
  u8 mKind;
  u16 mSendBus0;
  u16 mSendVolume0;
  u16 mSendBus1;
  u16 mSendVolume1;
  u32 mBufferCount;
  s16 mFilter[8];
};

extern TChannel* CH_BUF;
extern FxBuf* FX_BUF;
extern float sDSPVolume;
extern const u16 SEND_TABLE[11];
extern const u16 CONNECT_TABLE[12];

void initBuffer();
TChannel* getDSPHandle(int index);
TChannel* getDSPHandleNc(int index);
void setDSPMixerLevel(float level);
float getDSPMixerLevel();
int setFXLine(u8 line, s16* buffer, FxlineConfig_* config);
int changeFXLineParam(u8 line, u8 param, u64 value);
void setFilterTable(s16* dst, const s16* src, u32 count);
void boot(void (*callback)(void*));
void finishWork(u16 frame);
void syncFrame(u32 subFrames, u32 left, u32 right);
void releaseHalt(u32 message);
void invalChannelAll();
void flushBuffer();
u16 DSP_CreateMap2(u32 group);

}  // namespace JASDsp
