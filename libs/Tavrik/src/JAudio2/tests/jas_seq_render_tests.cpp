// A sequence end to end: assembled byte code on a voice bank plays notes whose onsets in the rendered
// output fall where the waits and the tempo put them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "JAudio2/JASBank.h"
#include "JAudio2/JASWaveBank.h"
#include "jas_track_fixture.hpp"
#include "testing/seq_assembler.hpp"
#include "vesk/audio/VeskAudioSystem.hpp"
#include "vesk/audio/VeskDsp.hpp"

namespace {

// A wave whose 16-bit samples live in host memory.
class HostWave : public JASWaveHandle {
 public:
  explicit HostWave(u32 samples) : mBytes(2 * samples) {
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

class OneWaveBank : public JASWaveBank {
 public:
  JASWaveHandle* getWaveHandle(u32 wave) const override { return wave == 0 ? mWave.get() : nullptr; }
  JASWaveArc* getWaveArc(int) override { return nullptr; }
  u32 getArcCount() const override { return 0; }

  std::unique_ptr<HostWave> mWave = std::make_unique<HostWave>(48000);
};

class SequenceRender : public jas_test::TrackTest {
 protected:
  void SetUp() override {
    jas_test::TrackTest::SetUp();
    vesk::audio::MasterVolume = vesk::audio::PrevMasterVolume = 1.0f;
    vesk::audio::EnableReverb = false;
    vesk::audio::EnableMonoMix = false;
    vesk::audio::OutChannelCount = 2;
    vesk::audio::DumpAudio = false;
    mVoices.assignWaveBank(&mWaves);
    JASTrack::sDefaultBankTable.registBank(0, &mVoices);
  }
  void TearDown() override {
    mTrack.close();
    JASTrack::sDefaultBankTable.registBank(0, nullptr);
    jas_test::TrackTest::TearDown();
  }

  // Renders sub-frames and keeps the left channel.
  std::vector<float> render(int subFrames) {
    std::vector<float> left;
    JASCriticalSection section;
    for (int i = 0; i < subFrames; ++i) {
      vesk::audio::RenderAudioSubframe();
      const auto& out = vesk::audio::GetOutputSubframe();
      for (int j = 0; j < 80; ++j) {
        left.push_back(out.interleaved[2 * j]);
      }
    }
    return left;
  }

  OneWaveBank mWaves;
  JASVoiceBank mVoices;
  JASTrack mTrack;
};

TEST_F(SequenceRender, NoteOnsetsFallWhereTheWaitsAndTempoPutThem) {
  // Tempo 300 at timebase 120 is one tick per sub-frame of 80 samples.
  testing_support::SeqAssembler code;
  code.op("RegLoad", {0x62, 120}).op("Tempo", {300}).op("BankPrg", {0x0000});
  code.noteOn(1, 60, 127).op("WaitByte", {3}).noteOff(1).op("WaitByte", {3});
  code.noteOn(1, 60, 127).op("WaitByte", {4}).noteOff(1).op("WaitByte", {2}).op("Finish");
  const std::vector<u8> bytes = code.data();
  mTrack.setSeqData(bytes.data(), static_cast<u32>(bytes.size()), 0);
  mTrack.startSeq();
  const std::vector<float> left = render(16);

  // A voice started in a tick sounds from the next sub-frame's render.
  std::vector<size_t> onsets;
  bool sounding = false;
  for (size_t i = 0; i < left.size(); ++i) {
    const bool now = std::fabs(left[i]) > 1e-4f;
    if (now && !sounding) {
      onsets.push_back(i);
    }
    sounding = now;
  }
  ASSERT_EQ(onsets.size(), 2u);
  EXPECT_NEAR(static_cast<double>(onsets[0]), 80.0 * 1, 2.0) << "tick 0";
  EXPECT_NEAR(static_cast<double>(onsets[1]), 80.0 * 7, 2.0) << "tick 6";
  EXPECT_GT(std::fabs(left[80 * 3]), 0.05f) << "the first note sounds for its three ticks";
  EXPECT_EQ(left[80 * 6 - 1], 0.0f) << "silent between the notes";
  EXPECT_FALSE(mTrack.isInList()) << "finished after 12 ticks";
}

}  // namespace
