// The host output: whole frames through the carry-over, the soft clip, the movie player's audio, the
// master volume ramp, the output device and the pump that steps the engine without one.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "JAudio2/JASCriticalSection.h"
#include "audio_test_engine.hpp"
#include "testing/wait.hpp"
#include "vesk/audio/VeskAudioSystem.hpp"
#include "vesk/audio/VeskDsp.hpp"
#include "vesk/config/config.hpp"
#include "vesk/settings/settings.hpp"

namespace {

void drain_queue() {
  std::vector<uint8_t> sink(vesk::audio::GetQueuedBytes() + 1);
  if (vesk::audio::GetQueuedBytes() > 0) {
    vesk::audio::GetNewAudio(nullptr, sink.data(), static_cast<int>(vesk::audio::GetQueuedBytes()));
  }
}

std::vector<float> render_subframe() {
  JASCriticalSection section;
  vesk::audio::RenderAudioSubframe();
  const auto& out = vesk::audio::GetOutputSubframe();
  return std::vector<float>(out.interleaved, out.interleaved + vesk::audio::OutChannelCount * 80);
}

class Output : public ::testing::Test {
 protected:
  void SetUp() override {
    audio_test::set_up_engine();
    drain_queue();
  }
  void TearDown() override {
    JASDriver::registerMixCallback(nullptr, MIX_MODE_MONO);
    drain_queue();
    audio_test::tear_down_engine();
  }
};

TEST_F(Output, TheFirstSound) {
  const auto samples = audio_test::ramp(1000, 10);
  audio_test::write_pcm16(audio_test::kWaveAddress, samples);
  audio_test::play_pcm16(0, audio_test::kWaveAddress, 1000);
  EXPECT_EQ(vesk::audio::RenderNewAudioFrame(), 6400);
  std::vector<float> frame(1600);
  vesk::audio::GetNewAudio(nullptr, reinterpret_cast<uint8_t*>(frame.data()), 6400);
  EXPECT_EQ(vesk::audio::GetQueuedBytes(), 0u) << "the rendered frame was handed out, nothing more rendered";
  EXPECT_EQ(frame[0], 0.0f);
  for (int t = 1; t < 800; ++t) {
    ASSERT_NEAR(frame[2 * t], samples[t - 1] / 32768.0f, 1e-6f) << t;
    ASSERT_EQ(frame[2 * t + 1], 0.0f) << "pan 0 is all left";
  }
}

TEST_F(Output, AOneByteRequestRendersAWholeFrame) {
  struct Case {
    uint8_t channels;
    size_t frameBytes;
  };
  for (const Case& c : {Case{2, 6400}, Case{6, 19200}}) {
    vesk::audio::OutChannelCount = c.channels;
    uint8_t byte = 0xAA;
    vesk::audio::GetNewAudio(nullptr, &byte, 1);
    EXPECT_EQ(byte, 0) << "silence";
    EXPECT_EQ(vesk::audio::GetQueuedBytes(), c.frameBytes - 1) << int(c.channels);
    drain_queue();
  }
}

TEST_F(Output, LoudSamplesAreSoftClipped) {
  audio_test::write_pcm16(audio_test::kWaveAddress, std::vector<s16>(400, 24576));
  audio_test::write_pcm16(audio_test::kWaveAddress + 0x1000, std::vector<s16>(400, -24576));
  audio_test::play_pcm16(0, audio_test::kWaveAddress, 400);
  audio_test::play_pcm16(1, audio_test::kWaveAddress, 400);
  EXPECT_NEAR(render_subframe()[2 * 40], 0.9f + 0.1f * 0.6f / 0.7f, 1e-6f);
  audio_test::play_pcm16(0, audio_test::kWaveAddress + 0x1000, 400);
  audio_test::play_pcm16(1, audio_test::kWaveAddress + 0x1000, 400);
  EXPECT_NEAR(render_subframe()[2 * 40], -(0.9f + 0.1f * 0.6f / 0.7f), 1e-6f);
}

int gExternalCalls = 0;
s16 gBlock[320];

s16* external_audio(s32 frames) {
  EXPECT_EQ(frames, 160);
  ++gExternalCalls;
  for (int k = 0; k < 160; ++k) {
    gBlock[2 * k] = static_cast<s16>((k + 1) * 64 + gExternalCalls * 4);
    gBlock[2 * k + 1] = 8192;
  }
  return gBlock;
}

TEST_F(Output, TheMovieAudioIsAskedForEveryThreeSubFramesAndJoinsWithoutAJump) {
  gExternalCalls = 0;
  JASDriver::registerMixCallback(&external_audio, MIX_MODE_INTERLEAVE);
  for (int i = 0; i < 3; ++i) {
    render_subframe();
  }
  EXPECT_EQ(gExternalCalls, 1);
  const float lastOfFirst = (160 * 64 + 4) / 32768.0f;
  const auto seam = render_subframe();
  EXPECT_EQ(gExternalCalls, 2);
  EXPECT_FLOAT_EQ(seam[0], lastOfFirst) << "the new block starts at the previous block's last sample";
  EXPECT_FLOAT_EQ(seam[2], lastOfFirst + ((64 + 8) / 32768.0f - lastOfFirst) * 2.0f / 3.0f);
  EXPECT_FLOAT_EQ(seam[7], 0.25f) << "right side";
}

TEST_F(Output, OnlyInterleavedMovieAudioIsMixed) {
  for (JASMixMode mode : {MIX_MODE_MONO, MIX_MODE_MONO_WIDE, MIX_MODE_EXTRA}) {
    gExternalCalls = 0;
    JASDriver::registerMixCallback(&external_audio, mode);
    render_subframe();
    EXPECT_EQ(gExternalCalls, 0) << mode;
  }
}

TEST_F(Output, MasterVolumeRampsTheVoicesButNotTheMovie) {
  audio_test::write_pcm16(audio_test::kWaveAddress, std::vector<s16>(4000, 16384));
  audio_test::play_pcm16(0, audio_test::kWaveAddress, 4000);
  render_subframe();
  vesk::audio::SetMasterVolume(0.0f);
  const auto ramp = render_subframe();
  EXPECT_FLOAT_EQ(ramp[0], 0.5f);
  EXPECT_FLOAT_EQ(ramp[2 * 40], 0.25f);
  EXPECT_EQ(render_subframe(), std::vector<float>(160, 0.0f)) << "silent from the next sub-frame";

  JASDsp::getDSPHandle(0)->playStop();
  vesk::audio::SetMasterVolume(1.0f);
  JASDriver::registerMixCallback(&external_audio, MIX_MODE_INTERLEAVE);
  render_subframe();
  vesk::audio::SetMasterVolume(0.5f);
  const auto movie = render_subframe();
  EXPECT_FLOAT_EQ(movie[2 * 40 + 1], 0.25f * 0.5f) << "scaled at once";
  vesk::audio::SetMasterVolume(1.0f);
}

TEST_F(Output, MonoFoldsBothSides) {
  audio_test::write_pcm16(audio_test::kWaveAddress, std::vector<s16>(400, 16384));
  audio_test::play_pcm16(0, audio_test::kWaveAddress, 400);
  vesk::audio::EnableMonoMix = true;
  const auto out = render_subframe();
  EXPECT_FLOAT_EQ(out[2 * 40], 0.25f);
  EXPECT_FLOAT_EQ(out[2 * 40 + 1], 0.25f);
}

class OutputDevice : public Output {
 protected:
  void SetUp() override {
    Output::SetUp();
    vesk::config::shutdown();
    vesk::config::Register(vesk::getSettings().audio.outputMode);
    vesk::getSettings().audio.outputMode.setValue(vesk::AudioOutputMode::Stereo);
  }
  void TearDown() override {
    vesk::audio::Shutdown();
    unsetenv("SDL_AUDIODRIVER");
    vesk::config::shutdown();
    Output::TearDown();
  }
};

TEST_F(OutputDevice, StereoAndMonoShareTheDeviceAndSurroundReopensIt) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_TRUE(vesk::audio::InitSDL3Output());
  ASSERT_TRUE(vesk::audio::IsOutputOpen());
  EXPECT_EQ(vesk::audio::OutChannelCount, 2);
  vesk::getSettings().audio.outputMode.setValue(vesk::AudioOutputMode::Mono);
  EXPECT_FALSE(vesk::audio::InitSDL3Output()) << "only the fold changes";
  EXPECT_TRUE(vesk::audio::EnableMonoMix);
  vesk::getSettings().audio.outputMode.setValue(vesk::AudioOutputMode::Surround51);
  EXPECT_TRUE(vesk::audio::InitSDL3Output());
  EXPECT_EQ(vesk::audio::OutChannelCount, 6);
  EXPECT_FALSE(vesk::audio::EnableMonoMix);
  EXPECT_TRUE(vesk::audio::IsOutputOpen());
  vesk::getSettings().audio.outputMode.setValue(vesk::AudioOutputMode::Stereo);
  vesk::audio::Reinitialize();
  EXPECT_EQ(vesk::audio::OutChannelCount, 2);
  vesk::audio::Shutdown();
  EXPECT_FALSE(vesk::audio::IsOutputOpen());
}

TEST_F(OutputDevice, TheDeviceCallbackStepsTheEngine) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  vesk::audio::Initialize();
  ASSERT_TRUE(vesk::audio::IsOutputOpen());
  EXPECT_FALSE(vesk::audio::IsPumpRunning());
  const u32 start = JASDriver::getSubFrameCounter();
  EXPECT_TRUE(testing_support::wait_until([&] { return JASDriver::getSubFrameCounter() != start; }));
  vesk::audio::Shutdown();
}

TEST_F(OutputDevice, WithoutADeviceAPumpStepsTheEngine) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  vesk::audio::Initialize();
  EXPECT_FALSE(vesk::audio::IsOutputOpen());
  ASSERT_TRUE(vesk::audio::IsPumpRunning());
  const u32 start = JASDriver::getSubFrameCounter();
  EXPECT_TRUE(testing_support::wait_until([&] { return JASDriver::getSubFrameCounter() != start; }));
  JASDriver::waitSubFrame();
  vesk::audio::StopPump();
  EXPECT_FALSE(vesk::audio::IsPumpRunning());
}

}  // namespace
