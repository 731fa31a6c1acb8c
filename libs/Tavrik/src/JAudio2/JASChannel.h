#pragma once
// One sounding note: a wave or a generated waveform with its level, pitch, pan, effect send and front-rear
// share, two envelopes and two LFOs. It wins a DSP channel by priority and writes that record once per
// sub-frame.
#include "JAudio2/JASDSPInterface.h"
#include "JAudio2/JASLfo.h"
#include "JAudio2/JASMemPool.h"
#include "JAudio2/JASOscillator.h"
#include "JAudio2/JASWaveInfo.h"
#include "narwick/os_message.h"
#include "narwick/types.h"

class JASDSPChannel;

class JASChannel : public JASPoolAllocObject_MultiThreaded<JASChannel> {
 public:
  // Owner messages.
  enum { MSG_UPDATE = 0, MSG_START = 1, MSG_DISPOSE = 2, MSG_TIMER = 3 };
  enum { STATUS_CREATED = 0, STATUS_PLAYING = 1, STATUS_RELEASED = 2 };
  enum { SOURCE_WAVE = 0, SOURCE_OSCILLATOR = 2 };
  static constexpr int kBankDisposeCount = 16;

  typedef void (*Callback)(u32 message, JASChannel* channel, JASDsp::TChannel* record, void* data);

  struct PanVector {
    float mNote;
    float mEffect;
    float mOwner;
  };

  JASChannel(Callback callback, void* data);
  ~JASChannel();

  int play();
  int playForce();
  void release(u16 directRelease);
  void setOscInit(u32 index, const JASOscillator::Data* data);
  void setMixConfig(u32 index, u16 value);
  void setKeySweepTarget(int target, u32 steps);
  void free();
  bool checkBankDispose() const;

  static s32 dspUpdateCallback(u32 reason, JASDsp::TChannel* record, void* channel);
  static float calcPan(const PanVector& pan) { return pan.mNote + pan.mEffect + pan.mOwner - 1.0f; }
  static float calcEffect(const PanVector& effect) { return effect.mNote + effect.mEffect + effect.mOwner; }

  // Makes the bank-dispose queue and empties the list; the host does it at engine start.
  static void initBankDisposeMsgQueue();
  // Once per sub-frame: the list becomes the bank identifiers queued since the last call.
  static void receiveBankDisposeMsg();
  // True when the bank is in the current dispose list.
  static bool isBankDisposed(const void* bank);
  // Queues a bank's identifier for the next sub-frame's list; false before the queue is made or when full.
  static bool sendBankDisposeMsg(const void* bank);

  u32 mStatus;
  u8 mPaused;
  JASDSPChannel* mDspChannel;
  Callback mCallback;
  void* mCallbackData;
  u32 mTimer;
  const void* mBank;
  JASOscillator mOscillators[2];
  JASLfo mVibrato;
  JASLfo mTremolo;
  u8 mMixConfig[JASDsp::kMixerEntries][2];
  u8 mPriority;
  u8 mReleasePriority;
  struct Params {
    float mVolume;
    float mPitch;
    float mOctave;
    float mPan;
    float mFxMix;
    float mDolby;
  } mOwnerParams;
  struct NoteParams {
    float mVolume;
    float mFxMix;
    float mPitch;
    float mPan;
    float mDolby;
  } mNoteParams;
  s16 mKeyOffset;
  u16 mVelocity;
  float mKeySweep;
  float mKeySweepTarget;
  u32 mKeySweepSteps;
  u32 mStartSample;
  u32 mSourceKind;
  JASWaveInfo mWaveInfo;
  u32 mWaveAddress;
  const u8* mHostData;
  JASSampleDataReference* mSampleReference;

  static OSMessageQueue sBankDisposeMsgQ;
  static OSMessage sBankDisposeMsg[kBankDisposeCount];
  static const void* sBankDisposeList[kBankDisposeCount];
  static int sBankDisposeListSize;

 private:
  s32 initialUpdateDSPChannel(JASDsp::TChannel* record);
  s32 updateDSPChannel(JASDsp::TChannel* record);
  void effectOsc(u32 index, JASOscillator::EffectParams& params);
  void updateEffectorParam(JASDsp::TChannel* record, bool initial, const JASOscillator::EffectParams& params);
  void updateMixer(float volume, float pan, float fx, float dolby, u16* outputs);
  void updatePitch(JASDsp::TChannel* record, const JASOscillator::EffectParams& params);
  bool waveGone() const;
  // Gives up the DSP channel and deletes the note; the result for the DSP callback.
  s32 giveUp();
};
