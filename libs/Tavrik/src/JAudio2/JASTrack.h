#pragma once
// A sequence track: one voice line of a sequence with its interpreter state, musical state, up to sixteen
// child tracks and up to four channel managers of eight voices each. Root tracks run from the track list
// once per sub-frame.
#include "JAudio2/JASChannel.h"
#include "JAudio2/JASGlobalInstance.h"
#include "JAudio2/JASMemPool.h"
#include "JAudio2/JASOscillator.h"
#include "JAudio2/JASRegisterParam.h"
#include "JAudio2/JASSeqCtrl.h"
#include "JAudio2/JASSoundParams.h"
#include "JAudio2/JASTrackPort.h"
#include "JSupport/JSUList.h"
#include "narwick/types.h"

class JASBank;

template <int N>
class JASBankTable {
 public:
  JASBank* getBank(u32 n) const { return n < static_cast<u32>(N) ? mBanks[n] : nullptr; }
  void registBank(u32 n, JASBank* bank) {
    if (n < static_cast<u32>(N)) {
      mBanks[n] = bank;
    }
  }

  JASBank* mBanks[N] = {};
};

class JASDefaultBankTable : public JASBankTable<256>, public JASGlobalInstance<JASDefaultBankTable> {
 public:
  JASDefaultBankTable() : JASGlobalInstance<JASDefaultBankTable>(true) {}
};

class JASTrack : public JASPoolAllocObject_MultiThreaded<JASTrack> {
 public:
  static constexpr u32 kChildren = 16;
  static constexpr u32 kChannelMgrs = 4;
  static constexpr u32 kVoices = 8;
  static constexpr u32 kMoveParams = 6;
  static constexpr u32 kBuses = 6;
  // Points a track keeps of an envelope table taken from its sequence data.
  static constexpr u32 kEnvPoints = 32;

  enum Status { STATUS_FREE = 0, STATUS_RUN = 1, STATUS_STOP = 2 };
  enum Flag : u8 {
    FLAG_PAUSE = 0x01,
    FLAG_MUTE = 0x02,
    FLAG_TEMPO_GATE = 0x04,
    FLAG_AUTO_DELETE = 0x08,
    FLAG_TIE = 0x10,
    FLAG_PARAM_CHANGE = 0x20,
    FLAG_STOP_REQUEST = 0x40,
  };
  enum MoveParamIndex { PARAM_VOLUME, PARAM_PITCH, PARAM_FXMIX, PARAM_PAN, PARAM_DOLBY, PARAM_DISTORTION };
  // Gate flags: glide from the latest key, tie into the next note, no length.
  enum GateFlag { GATE_GLIDE = 0x01, GATE_TIE = 0x02, GATE_ZERO_LENGTH = 0x04 };

  struct MoveParam_ {
    float mValue;
    float mTarget;
    u32 mCount;
  };

  // One output set: eight voice slots and the mixing values its voices take.
  class TChannelMgr : public JASPoolAllocObject_MultiThreaded<TChannelMgr> {
   public:
    explicit TChannelMgr(JASTrack* track);
    // Empties the slots without releasing, mixing values to their defaults, no external record.
    void init();
    // Releases and detaches every voice.
    void releaseAll();
    bool noteOff(u32 voice, u16 release);
    void setPauseFlag(bool paused);
    u32 getChannelCount() const;

    JASChannel* mChannels[kVoices];
    JASChannel::Params mParams;
    JASSoundParams* mSoundParams;
    JASTrack* mTrack;
  };

  // The running root tracks, stepped once per sub-frame.
  class TList : public JSUList<JASTrack> {
   public:
    // Registers the sub-frame step with the first track; false (not appended) when that fails.
    bool append(JASTrack* track);
    void seqMain();
    static s32 cbSeqMain(void* list);

    bool mCallbackRegistered = false;
  };

  JASTrack();
  ~JASTrack();
  JASTrack(const JASTrack&) = delete;
  JASTrack& operator=(const JASTrack&) = delete;

  void init();
  // The specified form: the data's reads are not bounded.
  void setSeqData(const void* data, u32 offset);
  // Data of `size` bytes; a read outside them ends the sequence.
  void setSeqData(const void* data, u32 size, u32 offset);
  void startSeq();
  void stopSeq();
  void start() { mStatus = STATUS_RUN; }
  void close();

  void setChannelMgrCount(u32 count);
  void assignExtBuffer(u32 index, JASSoundParams* params);

  JASTrack* openChild(u32 index);
  bool connectChild(u32 index, JASTrack* child);
  void closeChild(u32 index);
  JASTrack* getRootTrack();
  JASTrack* getChild(u32 index) const { return index < kChildren ? mChildren[index] : nullptr; }
  JASTrack* getParent() const { return mParent; }
  void inherit(const JASTrack& parent);

  // The game's side of the ports: writes to ports 0 and 1 raise interrupts 2 and 3.
  void writePort(u32 port, u16 value);
  u16 readPort(u32 port);
  // The sequence's side.
  u16 readPortSelf(u32 port) { return mTrackPort.readImport(port); }
  void writePortSelf(u32 port, u16 value) { mTrackPort.writeExport(port, value); }

  void mute(bool on);
  void pause(bool on);
  void setTempo(u16 tempo);
  void setTimebase(u16 timebase);
  void setTempoRate(float rate);
  void setParam(u32 index, float target, u32 steps);
  float getVolume() const { return mMoveParam[PARAM_VOLUME].mValue; }
  float getPitch() const { return mMoveParam[PARAM_PITCH].mValue; }
  float getFxmix() const { return mMoveParam[PARAM_FXMIX].mValue; }
  float getPan() const { return mMoveParam[PARAM_PAN].mValue; }
  float getDolby() const { return mMoveParam[PARAM_DOLBY].mValue; }
  u32 getChannelCount() const;
  void setLatestKey(u8 key);
  s32 getTransposeTotal() const;
  bool isMute() const;

  bool noteOn(u32 voice, u32 key, u32 velocity);
  bool noteOff(u32 voice, u16 release);
  bool gateOn(u32 key, u32 velocity, float length, u32 flags);
  bool checkNoteStop(u32 voice) const;
  void noteOffAll(u16 release);

  void setOscScale(u32 slot, float scale);
  void setOscTable(u32 slot, const JASOscillator::Point* table);
  void setOscAdsr(s16 attack, s16 hold, s16 decay, s16 sustain, u16 release);
  void setFIR(const s16* coefficients);
  void setIIR(const s16* coefficients);
  void connectBus(u32 bus, u16 word);
  // Copies a big-endian envelope table from the sequence data into the slot's own storage and uses it;
  // false (nothing changes) when the table has no end inside the data or the storage.
  bool setOscTableFromSeq(u32 slot, u32 offset);

  // Runs the sub-frame: ticks as the tempo allows, then the parameter push; -1 when the track ends.
  s32 seqMain();
  s32 tickProc();
  void updateSeq(bool forced, float panFactor);
  void updateTrack(float panFactor);
  void updateTempo();

  JASSeqCtrl* getSeqCtrl() { return &mSeqCtrl; }
  JASTrackPort* getTrackPort() { return &mTrackPort; }
  JASRegisterParam* getRegisterParam() { return &mRegisterParam; }
  TChannelMgr* getChannelMgr(u32 index) const { return index < kChannelMgrs ? mChannelMgrs[index] : nullptr; }
  u32 getStatus() const { return mStatus; }
  bool hasFlag(u8 flag) const { return (mFlags & flag) != 0; }
  void setFlag(u8 flag, bool on) { mFlags = static_cast<u8>(on ? (mFlags | flag) : (mFlags & ~flag)); }
  bool isInList() const { return mTrackVoru.getSupervisor() != nullptr; }

  static void channelUpdateCallback(u32 reason, JASChannel* channel, JASDsp::TChannel* dspChannel, void* data);

  static JASDefaultBankTable sDefaultBankTable;
  static TList sTrackList;
  static const JASOscillator::Point sAdsTable[4];
  static const JASOscillator::Data sEnvOsc;
  static const JASOscillator::Data sPitchEnvOsc;

  JASSeqCtrl mSeqCtrl;
  JASTrackPort mTrackPort;
  JASRegisterParam mRegisterParam;
  MoveParam_ mMoveParam[kMoveParams];
  JASOscillator::Data mOscParam[2];
  JASOscillator::Point mOscPoint[4];
  JASOscillator::Point mEnvTable[2][kEnvPoints];
  JASTrack* mParent;
  JASTrack* mChildren[kChildren];
  TChannelMgr* mChannelMgrs[kChannelMgrs];
  TChannelMgr mDefaultChannelMgr;
  u32 mChannelMgrCount;
  const JASBankTable<256>* mBankTable;
  float mTick;
  float mTickRate;
  float mVibDepth;
  float mVibPitch;
  float mTremDepth;
  float mTremPitch;
  u16 mVibDelay;
  u16 mTremDelay;
  s16 mFIR[8];
  s16 mIIR[4];
  u8 mFilterMode;
  u8 mStatus;
  u8 mFlags;
  float mPanPower;
  float mTempoRate;
  u32 mSkipSample;
  u16 mDirectRelease;
  u16 mTempo;
  u16 mTimebase;
  s8 mTranspose;
  u8 mLatestKey;
  u16 mBankNumber;
  u16 mProgNumber;
  u8 mBendSense;
  u8 mNoteOnPrio;
  u8 mReleasePrio;
  u8 mGateRate;
  u16 mMixConfig[kBuses];
  JSUVoru<JASTrack> mTrackVoru;

 private:
  JASChannel* channelStart(TChannelMgr* mgr, u32 key, u32 velocity, u32 autoRelease);
  void updateChannel(JASChannel* channel, JASDsp::TChannel* dspChannel);
  // The gate time of `ticks` ticks in sub-frames.
  u32 seqTimeToDspTime(float ticks) const;
  void setPauseFlagTree(bool paused);
  // Closes the child in slot i and, when it came from the pool, returns it there and empties the slot.
  void closeChildSlot(u32 index);
  void initTrack();
};
