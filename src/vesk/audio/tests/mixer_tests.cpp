// The software mixer: resampling, wave ends and loops, filters, buses, levels, pan laws, the ADPCM decoder,
// the channel dump and the oscillators.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "JAudio2/JASWaveInfo.h"
#include "audio_test_engine.hpp"
#include "testing/log_capture.hpp"
#include "testing/temp_dir.hpp"
#include "vesk/audio/Adpcm.hpp"
#include "vesk/audio/VeskDsp.hpp"

namespace {

using vesk::audio::ChannelAux;
using vesk::audio::OutputSubframe;

class Mixer : public ::testing::Test {
 protected:
  void SetUp() override { audio_test::set_up_engine(); }
  void TearDown() override { audio_test::tear_down_engine(); }

  // One sub-frame; the left channel (or channel c).
  std::vector<float> render(int channel = 0) {
    std::memset(out.planar, 0, sizeof(out.planar));
    vesk::audio::DspRender(out);
    return std::vector<float>(out.planar + channel * 80, out.planar + channel * 80 + 80);
  }

  OutputSubframe out{};
};

TEST_F(Mixer, PitchSetsHowManySamplesASubFrameConsumes) {
  struct Case {
    u16 pitch;
    int lastConsumed;
  };
  for (const Case& c : {Case{4096, 79}, Case{2048, 39}, Case{0x7FFF, 638}}) {
    audio_test::write_pcm16(audio_test::kWaveAddress, audio_test::ramp(2000));
    audio_test::play_pcm16(0, audio_test::kWaveAddress, 2000, c.pitch);
    render();
    // The held sample after a sub-frame is the last one consumed (sample i holds i + 1).
    EXPECT_EQ(ChannelAux[0].prevSample, c.lastConsumed + 1) << c.pitch;
  }
}

TEST_F(Mixer, AOneShotWaveIsRenderedToItsEndAndHeld) {
  const auto samples = audio_test::ramp(100, 100);
  audio_test::write_pcm16(audio_test::kWaveAddress, samples);
  JASDsp::TChannel& record = audio_test::play_pcm16(0, audio_test::kWaveAddress, 100);
  const u32 restarts = ChannelAux[0].resetCount;
  auto first = render();
  EXPECT_EQ(first[0], 0.0f) << "a restarted voice starts from the held sample 0";
  for (int k = 1; k < 80; ++k) {
    ASSERT_FLOAT_EQ(first[k], samples[k - 1] / 32768.0f) << k;
  }
  EXPECT_EQ(record.mFinished, 0);
  auto second = render();
  for (int k = 0; k < 80; ++k) {
    const int index = std::min(79 + k, 99);
    ASSERT_FLOAT_EQ(second[k], samples[index] / 32768.0f) << k;
  }
  EXPECT_EQ(record.mFinished, 1);
  EXPECT_EQ(ChannelAux[0].resetCount, restarts + 1);
}

TEST_F(Mixer, ALoopingWaveRestartsWithoutAGap) {
  const auto samples = audio_test::ramp(50);
  audio_test::write_pcm16(audio_test::kWaveAddress, samples);
  JASDsp::TChannel& record = audio_test::play_pcm16(0, audio_test::kWaveAddress, 50);
  record.mLoop = 1;
  record.mLoopStart = 10;
  std::vector<float> played;
  for (int i = 0; i < 3; ++i) {
    auto block = render();
    played.insert(played.end(), block.begin(), block.end());
  }
  std::vector<int> order;
  for (int i = 0; i < 50; ++i) {
    order.push_back(i);
  }
  while (order.size() < 240) {
    for (int i = 10; i < 50; ++i) {
      order.push_back(i);
    }
  }
  for (int t = 1; t < 240; ++t) {
    ASSERT_FLOAT_EQ(played[t], samples[order[t - 1]] / 32768.0f) << t;
  }
  EXPECT_EQ(record.mFinished, 0);
}

TEST_F(Mixer, TheFilterAsADelayAndAsSilence) {
  audio_test::write_pcm16(audio_test::kWaveAddress, std::vector<s16>(400, 16384));
  JASDsp::TChannel& delayed = audio_test::play_pcm16(0, audio_test::kWaveAddress, 400);
  delayed.setFilterMode(0x20);
  auto block = render();
  EXPECT_EQ(block[0], 0.0f);
  EXPECT_EQ(block[1], 0.0f) << "one sample later than the unfiltered voice";
  EXPECT_FLOAT_EQ(block[2], 0.5f * 32767.0f / 32768.0f);

  JASDsp::TChannel& silent = audio_test::play_pcm16(1, audio_test::kWaveAddress, 400);
  silent.setFilterMode(0x20);
  const s16 zero[8] = {};
  silent.setIIRFilterParam(zero);
  delayed.playStop();
  EXPECT_EQ(render(), std::vector<float>(80, 0.0f));
}

TEST_F(Mixer, BusesAndVolumesThatGiveNoOutput) {
  audio_test::write_pcm16(audio_test::kWaveAddress, std::vector<s16>(400, 16384));
  JASDsp::TChannel& record = audio_test::play_pcm16(0, audio_test::kWaveAddress, 400);
  record.mAutoMixerOn = 0;
  record.mMixer[0] = {0x0DC0, 12000, 12000, {0, 0}};
  EXPECT_EQ(render(), std::vector<float>(80, 0.0f)) << "0x0DC0 is not a bus the mixer routes";
  record.mMixer[0].mBusId = 0x0D00;
  EXPECT_FLOAT_EQ(render()[40], 0.25f) << "ramping up from the silent sub-frame";
  EXPECT_FLOAT_EQ(render()[40], 0.5f);

  JASDsp::TChannel& quiet = audio_test::play_pcm16(1, audio_test::kWaveAddress, 400);
  record.playStop();
  quiet.mAutoTargetVolume = 0;
  quiet.mAutoStartVolume = 0;
  EXPECT_EQ(render(), std::vector<float>(80, 0.0f));
  EXPECT_EQ(ChannelAux[1].lastVolume[0], 0.0f);
}

TEST_F(Mixer, TheDspLevelScalesTheWholeOutput) {
  struct Case {
    float level;
    float gain;
  };
  audio_test::write_pcm16(audio_test::kWaveAddress, std::vector<s16>(4000, 16384));
  audio_test::play_pcm16(0, audio_test::kWaveAddress, 4000);
  render();
  for (const Case& c : {Case{0.005f, 1.0f}, Case{0.3f, 0.5f}, Case{2.0f, 1.35f}, Case{1.0f, 1.0f}}) {
    JASDsp::setDSPMixerLevel(c.level);
    vesk::audio::MasterVolume = vesk::audio::PrevMasterVolume = 0.8f;
    EXPECT_FLOAT_EQ(render()[40], 0.5f * 0.8f * c.gain) << c.level;
  }
}

TEST_F(Mixer, PanLawsInStereoAndSurround) {
  audio_test::write_pcm16(audio_test::kWaveAddress, std::vector<s16>(4000, 16384));
  JASDsp::TChannel& record = audio_test::play_pcm16(0, audio_test::kWaveAddress, 4000);
  record.setAutoMixer(12000, 127, 0, 0, 0);
  render();
  EXPECT_NEAR(render(0)[40], 0.0f, 1e-7f);
  EXPECT_FLOAT_EQ(out.planar[80 + 40], 0.5f);

  vesk::audio::OutChannelCount = 6;
  record.setAutoMixer(12000, 0, 0, 0, 0);
  render();  // the volumes ramp from the stereo ones
  render();
  EXPECT_FLOAT_EQ(out.planar[40], 0.5f) << "front left";
  for (int c = 1; c < 6; ++c) {
    if (c != 3) {
      EXPECT_EQ(out.planar[c * 80 + 40], 0.0f) << c;
    }
  }
  // Surround share: pan 64 of 127, dolby 127 sends everything to the rear.
  record.setAutoMixer(12000, 64, 127, 0, 0);
  render();
  render();
  const float p = 64.0f / 127.0f * static_cast<float>(M_PI) / 2.0f;
  EXPECT_NEAR(out.planar[4 * 80 + 40], 0.5f * std::cos(p), 1e-6f) << "rear left";
  EXPECT_NEAR(out.planar[5 * 80 + 40], 0.5f * std::sin(p), 1e-6f) << "rear right";
  EXPECT_NEAR(out.planar[0 * 80 + 40], 0.0f, 1e-6f) << "front left";
  EXPECT_NEAR(out.planar[2 * 80 + 40], 0.0f, 1e-6f) << "centre";
  EXPECT_NE(out.planar[3 * 80 + 40], 0.0f) << "the low-frequency channel follows the fronts' past";
}

TEST_F(Mixer, AnAdpcmWaveStartedLaterPlaysFromThatSample) {
  // Coefficient pair 0 and shift 10: each sample is its nibble times 1024.
  std::vector<u8> frames;
  for (int frame = 0; frame < 4; ++frame) {
    frames.push_back(0xA0);
    for (int i = 0; i < 8; ++i) {
      frames.push_back(static_cast<u8>(((2 * i) % 8) << 4 | ((2 * i + 1) % 8)));
    }
  }
  std::memcpy(static_cast<u8*>(ARGetStorageAddress()) + audio_test::kWaveAddress, frames.data(), frames.size());
  JASWaveInfo wave;
  wave.mFormat = 0;
  wave.mSampleCount = 64;
  JASDsp::TChannel& record = *JASDsp::getDSPHandle(0);
  record.init();
  record.setWaveInfo(wave, audio_test::kWaveAddress, 21);
  record.mPitch = 4096;
  record.setAutoMixer(12000, 0, 0, 0, 0);
  record.mAutoStartVolume = 12000;
  record.playStart();
  auto block = render();
  for (int k = 1; k <= 43; ++k) {
    const int sample = 21 + k - 1;
    ASSERT_FLOAT_EQ(block[k], (sample % 8) * 1024 / 32768.0f) << k;
  }
  EXPECT_EQ(record.mFinished, 1) << "64 samples from 21 end inside the sub-frame";
}

TEST_F(Mixer, DataRunningPastTheEndOfAuxiliaryMemoryIsPlayedToThatEnd) {
  const u32 address = audio_test::kAramBytes - 2 * 30;
  audio_test::write_pcm16(address, audio_test::ramp(30));
  JASDsp::TChannel& record = audio_test::play_pcm16(0, address, 1000);
  record.mLoop = 1;
  record.mLoopStart = 0;
  auto block = render();
  EXPECT_FLOAT_EQ(block[30], 30 / 32768.0f);
  EXPECT_EQ(block[60], block[30]) << "held at the last sample inside";
  EXPECT_EQ(record.mFinished, 1);
}

TEST_F(Mixer, DumpFilesOpenAndCloseWithTheSwitch) {
  testing_support::TempDir dir;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  audio_test::write_pcm16(audio_test::kWaveAddress, std::vector<s16>(400, 100));
  audio_test::play_pcm16(0, audio_test::kWaveAddress, 400);
  vesk::audio::DumpAudio = true;
  render();
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    files += entry.path().filename().string().rfind("channel_", 0) == 0 ? 1 : 0;
  }
  EXPECT_EQ(files, 64);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "channel_63.raw"));
  vesk::audio::DumpAudio = false;
  render();
  EXPECT_EQ(std::filesystem::file_size(dir.path() / "channel_00.raw"), 160u * 4) << "closed, so written out";
  EXPECT_EQ(std::filesystem::file_size(dir.path() / "channel_01.raw"), 0u);
  std::filesystem::current_path(previous);
}

TEST_F(Mixer, OscillatorVoices) {
  JASDsp::TChannel& record = *JASDsp::getDSPHandle(0);
  record.init();
  record.setOscInfo(0);
  record.mPitch = 4096;
  record.setAutoMixer(12000, 0, 0, 0, 0);
  record.mAutoStartVolume = 12000;
  record.playStart();
  auto square = render();
  EXPECT_EQ(square[0], 0.5f);
  EXPECT_EQ(square[16], -0.5f) << "2048 per sample: half a turn after 16";

  testing_support::LogCapture log;
  record.setOscInfo(2);
  EXPECT_EQ(render(), std::vector<float>(80, 0.0f));
  EXPECT_EQ(render(), std::vector<float>(80, 0.0f));
  EXPECT_EQ(log.count("RenderOscChannel: unimplemented oscillator type 2"), 2u);
}

TEST_F(Mixer, EffectSendsFeedTheReverbWhoseTailRingsOn) {
  audio_test::write_pcm16(audio_test::kWaveAddress, std::vector<s16>(40000, 16384));
  JASDsp::TChannel& record = audio_test::play_pcm16(0, audio_test::kWaveAddress, 40000);
  record.setAutoMixer(12000, 0, 0, 127, 0);  // all left, full send
  vesk::audio::DspInit();
  JASDsp::FX_BUF[0].mEnabled = 1;
  vesk::audio::EnableReverb = true;
  std::vector<float> right;
  for (int i = 0; i < 23; ++i) {
    render();
    right.insert(right.end(), out.planar + 80, out.planar + 160);
  }
  for (int t = 0; t < 1600; ++t) {
    ASSERT_EQ(right[t], 0.0f) << "the right side is dry-silent and the shortest echo is 1674 samples away";
  }
  EXPECT_TRUE(std::any_of(right.begin() + 1600, right.end(), [](float x) { return x != 0.0f; }));
  record.playStop();
  render();
  EXPECT_TRUE(std::any_of(out.planar + 80, out.planar + 160, [](float x) { return x != 0.0f; }))
      << "the tail rings on without input";
  vesk::audio::EnableReverb = false;
  EXPECT_EQ(render(1), std::vector<float>(80, 0.0f));
}

TEST_F(Mixer, AnEffectLineTurnedOffSendsNothing) {
  audio_test::write_pcm16(audio_test::kWaveAddress, std::vector<s16>(40000, 16384));
  JASDsp::TChannel& record = audio_test::play_pcm16(0, audio_test::kWaveAddress, 40000);
  record.setAutoMixer(12000, 0, 0, 127, 0);
  vesk::audio::DspInit();
  JASDsp::FX_BUF[0].mEnabled = 0;
  vesk::audio::EnableReverb = true;
  for (int i = 0; i < 25; ++i) {
    ASSERT_EQ(render(1), std::vector<float>(80, 0.0f)) << i;
  }
}

TEST(MixerDeathTest, UnsupportedWaveFormatsStopTheProgram) {
  audio_test::set_up_engine();
  JASDsp::TChannel& record = audio_test::play_pcm16(0, audio_test::kWaveAddress, 400);
  record.mBlockSamples = 16;
  record.mBlockBytes = 5;
  vesk::audio::OutputSubframe out{};
  EXPECT_DEATH(vesk::audio::DspRender(out), "Unable to handle channel format: 10, 05");
  audio_test::tear_down_engine();
}

TEST(Adpcm, EveryCoefficientPairAgainstHandComputedSamples) {
  // Nibbles 1 then -3 at shift 2 after history (-500, 1000).
  const s16 expected[16][2] = {{4, -12},     {1004, 992},   {-496, 988},  {254, 615},   {2504, 3996}, {2129, 2963},
                               {1754, 2119}, {2879, 5215},  {2603, 4228}, {2909, 5682}, {3254, 6623}, {1504, 492},
                               {754, -135},  {-746, 861},   {-496, 236},  {-996, 984}};
  for (int index = 0; index < 16; ++index) {
    const u8 frame[9] = {static_cast<u8>(0x20 | index), 0x1D, 0, 0, 0, 0, 0, 0, 0};
    s16 out[2] = {};
    s16 hist2 = -500;
    s16 hist1 = 1000;
    EXPECT_EQ(vesk::audio::Adpcm4ToPcm16(frame, sizeof(frame), out, 2, hist2, hist1), 2u);
    EXPECT_EQ(out[0], expected[index][0]) << index;
    EXPECT_EQ(out[1], expected[index][1]) << index;
    EXPECT_EQ(hist1, expected[index][1]);
    EXPECT_EQ(hist2, expected[index][0]);
  }
}

TEST(Adpcm, SamplesClampAndTheSourceBoundsTheOutput) {
  // Pair 4 doubles the last sample: it runs into either limit.
  const u8 up[9] = {0xC4, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77};
  const u8 down[9] = {0xC4, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88};
  s16 out[32] = {};
  s16 hist2 = 0;
  s16 hist1 = 0;
  EXPECT_EQ(vesk::audio::Adpcm4ToPcm16(up, sizeof(up), out, 32, hist2, hist1), 16u) << "one frame only";
  EXPECT_EQ(out[15], 32767);
  hist2 = hist1 = 0;
  vesk::audio::Adpcm4ToPcm16(down, sizeof(down), out, 16, hist2, hist1);
  EXPECT_EQ(out[15], -32768);
  EXPECT_EQ(vesk::audio::Adpcm4ToPcm16(up, 8, out, 16, hist2, hist1), 0u) << "a cut frame decodes nothing";
}

TEST(Adpcm, FiltersAreRetunedTo48kHz) {
  struct Case {
    s16 c[4];
    float expected[4];
  };
  const Case cases[] = {
      {{0x7FFF, 0, 0, 0}, {32767.0f / 32768.0f, 0.0f, 0.0f, 0.0f}},
      {{0, 0, 0, 0}, {0.0f, 0.0f, 0.0f, 0.0f}},
      // All poles: 0.5 and 0 move to 0.5^(2/3) and 0, the gain at DC is kept.
      {{0x4000, 0, 0x4000, 0}, {0.37003948f, 0.0f, 0.62996052f, 0.0f}},
      // A pole at 1 (and one at -0.5): the gain is matched just above DC.
      {{0x4000, 0, 0x4000, 0x4000}, {0.36221345f, 0.0f, 0.37003948f, 0.62996052f}},
  };
  for (const Case& c : cases) {
    float out[4];
    vesk::audio::RemapBiquad32to48(c.c, out);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(out[i], c.expected[i], 2e-6f) << c.c[0] << " " << c.c[2] << " " << c.c[3] << " #" << i;
    }
  }
}

}  // namespace
