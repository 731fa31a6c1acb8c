#pragma once
// Doubles of the game's side for the sound managers' tests: a sound info over a small rule, an audience
// whose priority the test sets, and effect sequences assembled here.
#include <string>
#include <vector>

#include "JAudio2/JAISe.h"
#include "JAudio2/JAISeMgr.h"
#include "JAudio2/JAISeq.h"
#include "JAudio2/JAISoundInfo.h"
#include "JAudio2/JAUSoundInfo.h"
#include "JAudio2/JASWaveBank.h"
#include "jas_track_fixture.hpp"
#include "testing/seq_assembler.hpp"

namespace jai_test {

// Category = byte 1, priority = the low byte of the index, a sequence's resource = its index.
class TestSoundInfo : public JAISoundInfo, public JAUSoundInfo {
 public:
  TestSoundInfo() : JAISoundInfo(true), JAUSoundInfo(true) {}
  u32 getSoundType(JAISoundID id) const override { return id.getSection(); }
  u32 getCategory(JAISoundID id) const override { return id.getGroup(); }
  u32 getPriority(JAISoundID id, const JAISoundReplacementSlot&) const override { return id.getIndex() & 0xFF; }
  void getSeInfo(JAISoundID, JAISe*, const JAISoundEffectReplacementSlot&) const override {}
  void getSeqInfo(JAISoundID, JAISeq*) const override {}
  void getStreamInfo(JAISoundID, JAIStream*, const JAIStreamReplacementSlot&) const override {}
  u16 getAudibleSw(JAISoundID, const JAISoundReplacementSlot&) const override { return 0xFFFF; }
  u16 getBgmSeqResourceID(JAISoundID id) const override { return id.getIndex(); }
};

class TestAudible : public JAIAudible {
 public:
  JASSoundParams* getOuterParams(int channel) override { return channel == 0 ? &outer : nullptr; }
  void calc() override {}
  JASSoundParams outer;
};

class TestAudience : public JAIAudience {
 public:
  JAIAudible* newAudible(const Vec& pos, JAISoundID, const Vec*, u32, const JAISoundReplacementSlot&) override {
    audibles.push_back(new TestAudible());
    audibles.back()->mPos = pos;
    return audibles.back();
  }
  int getMaxChannels() override { return 1; }
  void deleteAudible(JAIAudible*) override { ++deleted; }
  u32 calcPriority(JAIAudible*) override { return priority; }
  void mixChannelOut(const JASSoundParams& params, JAIAudible* audible, int) override {
    static_cast<TestAudible*>(audible)->outer = params;
  }
  ~TestAudience() override {
    for (TestAudible* audible : audibles) {
      delete audible;
    }
  }

  std::vector<TestAudible*> audibles;
  u32 priority = 0;
  int deleted = 0;
};

// A sequence that waits `ticks` ticks (at most 255 a wait) and ends.
inline std::string waiting_sequence(u32 ticks) {
  testing_support::SeqAssembler code;
  while (ticks > 0) {
    const u32 wait = ticks > 255 ? 255 : ticks;
    code.op("WaitByte", {wait});
    ticks -= wait;
  }
  code.op("Finish");
  const std::vector<u8> bytes = code.data();
  return std::string(bytes.begin(), bytes.end());
}

// A wave of constant 16-bit samples in host memory.
class HostSamplesWave : public JASWaveHandle {
 public:
  explicit HostSamplesWave(u32 samples) : mBytes(2 * samples) {
    for (u32 i = 0; i < samples; ++i) {
      mBytes[2 * i] = 0x40;
    }
    mInfo.mFormat = 3;
    mInfo.mBaseKey = 60;
    mInfo.mSampleRate = 48000.0f;
    mInfo.mSampleCount = samples;
    mInfo.mSize = 2 * samples;
  }
  const JASWaveInfo* getWaveInfo() const override { return &mInfo; }
  s64 getWavePtr() const override { return 0; }
  const void* getAramBaseAddress() const override { return mBytes.data(); }

 private:
  JASWaveInfo mInfo;
  std::vector<u8> mBytes;
};

// Every wave number plays the one host wave.
class HostWaveBank : public JASWaveBank {
 public:
  JASWaveHandle* getWaveHandle(u32) const override { return const_cast<HostSamplesWave*>(&mWave); }
  JASWaveArc* getWaveArc(int) override { return nullptr; }
  u32 getArcCount() const override { return 0; }

  HostSamplesWave mWave{48000};
};

// An effect that plays key 60 of program 0 of bank 0 for `ticks` ticks.
inline std::string note_sequence(u32 ticks) {
  testing_support::SeqAssembler code;
  code.op("BankPrg", {0x0000});
  code.noteOn(1, 60, 127);
  while (ticks > 0) {
    const u32 wait = ticks > 255 ? 255 : ticks;
    code.op("WaitByte", {wait});
    ticks -= wait;
  }
  code.noteOff(1).op("Finish");
  const std::vector<u8> bytes = code.data();
  return std::string(bytes.begin(), bytes.end());
}

inline void fill_sound_pools() {
  jas_test::fill_track_pools();
  if (JAISe::getTotalMemCount() == 0) {
    JAISe::newMemPool(16);
  }
  if (JAISeq::getTotalMemCount() == 0) {
    JAISeq::newMemPool(4);
  }
  if (JAISoundChild::getTotalMemCount() == 0) {
    JAISoundChild::newMemPool(8);
  }
  // Four sequences reserve up to 34 tracks each beside the effects' own.
  if (JASTrack::getTotalMemCount() < 160) {
    JASTrack::newMemPool(static_cast<int>(160 - JASTrack::getTotalMemCount()));
  }
}

}  // namespace jai_test
