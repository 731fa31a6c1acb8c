#pragma once
// Instrument banks: a program, key and velocity become a wave, its levels and envelopes.
#include "JAudio2/JASOscillator.h"
#include "narwick/types.h"

class JASWaveBank;
class JASChannel;
namespace JASDsp {
struct TChannel;
}

struct JASInstParam {
  float mVolume = 1.0f;
  float mFxMix = 0.0f;
  float mPitch = 1.0f;
  float mPan = 0.5f;
  float mDolby = 0.0f;
  const JASOscillator::Data* const* mOscTable = nullptr;
  u16 mRelease = 0;
  u16 mWaveId = 0;
  u8 mSourceKind = 0;
  u8 mOscCount = 0;
  u8 mIsPercussion = 0;
};

class JASInst {
 public:
  virtual ~JASInst() = default;
  virtual bool getParam(int key, int velocity, JASInstParam* param) const = 0;
  virtual u32 getType() const = 0;
};

class JASBank {
 public:
  typedef void (*Callback)(u32 reason, JASChannel* channel, JASDsp::TChannel* dspChannel, void* data);

  virtual ~JASBank() = default;
  virtual bool getInstParam(int program, int key, int velocity, JASInstParam* param) const = 0;
  virtual u32 getType() const = 0;

  // Starts a voice for the program's key: programs 240 and up start oscillator sources, without a bank.
  // The priority word holds the note-on priority in its low byte, the release priority in its high byte.
  static JASChannel* noteOn(const JASBank* bank, int program, u8 key, u8 velocity, u16 priority,
                            Callback callback, void* callbackData);
  static JASChannel* noteOnOsc(int source, u8 key, u8 velocity, u16 priority, Callback callback,
                               void* callbackData);

  JASWaveBank* getWaveBank() const { return mWaveBank; }
  void assignWaveBank(JASWaveBank* waveBank) { mWaveBank = waveBank; }

  JASWaveBank* mWaveBank = nullptr;
};

class JASBasicBank : public JASBank {
 public:
  ~JASBasicBank() override;
  bool getInstParam(int program, int key, int velocity, JASInstParam* param) const override;
  u32 getType() const override { return 0x42534943; }

  // Makes a table of count entries (at most 255); the old table is freed, its instruments are not.
  void newInstTable(u8 count, class JKRHeap* heap);
  JASInst* getInst(int index) const;
  void setInst(int index, JASInst* inst) { mInstTable[index] = inst; }
  u8 getInstCount() const { return mInstCount; }

 private:
  JASInst** mInstTable = nullptr;
  u8 mInstCount = 0;
};

// Plays wave N for program N; needs no file.
class JASVoiceBank : public JASBank {
 public:
  bool getInstParam(int program, int key, int velocity, JASInstParam* param) const override;
  u32 getType() const override { return 0x564F4943; }

  static JASOscillator::Data sOscData;
};
