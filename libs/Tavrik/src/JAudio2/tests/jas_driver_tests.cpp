// The audio driver: rates, callback lists, the reset fade, the output mode and the refused audio thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "JAudio2/JASAudioReseter.h"
#include "JAudio2/JASAudioThread.h"
#include "JAudio2/JASCriticalSection.h"
#include "JAudio2/JASDSPChannel.h"
#include "JAudio2/JASDriverIF.h"
#include "JAudio2/JASProbe.h"
#include "jas_test_memory.hpp"
#include "vesk/config/config.hpp"
#include "vesk/settings/settings.hpp"

namespace {

void step_sub_frames(int count) {
  JASCriticalSection section;
  for (int i = 0; i < count; ++i) {
    JASDriver::updateDSP();
  }
}

int gCalls[2];

s32 count_once(void*) {
  ++gCalls[0];
  return -1;
}

s32 count_always(void*) {
  ++gCalls[1];
  return 0;
}

s32 idle_callback(void*) { return 0; }

s32 keep_voice(u32, JASDsp::TChannel*, void*) { return 0; }

class Driver : public ::testing::Test {
 protected:
  void SetUp() override {
    vesk::config::shutdown();
    vesk::config::Register(vesk::getSettings().audio.outputMode);
    jas_test::set_up_engine_memory();
    JASDriver::setOutputRate(static_cast<JASOutputRate>(-1));
    JASDriver::setDSPLevel(1.0f);
    gCalls[0] = gCalls[1] = 0;
  }
  void TearDown() override {
    JASDriver::rejectCallback(&count_once, nullptr);
    JASDriver::rejectCallback(&count_always, nullptr);
    for (int i = 0; i < 40; ++i) {
      JASDriver::rejectCallback(&idle_callback, reinterpret_cast<void*>(static_cast<uintptr_t>(i)));
    }
    vesk::getSettings().audio.outputMode.setValue(vesk::AudioOutputMode::Stereo);
    vesk::config::shutdown();
    jas_test::tear_down_engine_memory();
  }
};

TEST_F(Driver, OutputRateSetsTheDacRateAndSubFrames) {
  struct Case {
    JASOutputRate rate;
    float dacRate;
    u32 subFrames;
    u32 frameSamples;
  };
  for (const Case& c : {Case{0, 32000.0f, 7, 560}, Case{1, 48000.0f, 10, 800},
                        Case{static_cast<JASOutputRate>(-1), 48000.0f, 10, 800}}) {
    JASDriver::setOutputRate(c.rate);
    EXPECT_EQ(JASDriver::getDacRate(), c.dacRate) << c.rate;
    EXPECT_EQ(JASDriver::getSubFrames(), c.subFrames) << c.rate;
    EXPECT_EQ(JASDriver::getFrameSamples(), c.frameSamples) << c.rate;
    EXPECT_EQ(JASDriver::getDacSize(), c.frameSamples * 2) << c.rate;
  }
  EXPECT_FLOAT_EQ(JASDriver::getChannelLevel(), 12000.0f / 16383.5f);
}

TEST_F(Driver, ACallbackListHoldsThirtyTwo) {
  for (int i = 0; i < 32; ++i) {
    ASSERT_TRUE(JASDriver::registerSubFrameCallback(&idle_callback, reinterpret_cast<void*>(static_cast<uintptr_t>(i))));
  }
  EXPECT_FALSE(JASDriver::registerSubFrameCallback(&idle_callback, reinterpret_cast<void*>(32)));
  EXPECT_TRUE(JASDriver::registerDspSyncCallback(&idle_callback, reinterpret_cast<void*>(32))) << "another list";
  EXPECT_EQ(JASDriver::rejectCallback(&idle_callback, reinterpret_cast<void*>(5)), 1);
  EXPECT_TRUE(JASDriver::registerSubFrameCallback(&idle_callback, reinterpret_cast<void*>(33)));
}

TEST_F(Driver, ANegativeResultRemovesTheCallbackAndTheCounterAdvances) {
  ASSERT_TRUE(JASDriver::registerDspSyncCallback(&count_once, nullptr));
  ASSERT_TRUE(JASDriver::registerSubFrameCallback(&count_always, nullptr));
  const u32 before = JASDriver::getSubFrameCounter();
  step_sub_frames(3);
  EXPECT_EQ(gCalls[0], 1);
  EXPECT_EQ(gCalls[1], 3);
  EXPECT_EQ(JASDriver::getSubFrameCounter(), before + 3);
}

TEST_F(Driver, ResetFadesTheLevelLinearlyThenDropsTheVoices) {
  JASDriver::setDSPLevel(0.8f);
  JASDSPChannel* voice = JASDSPChannel::alloc(50, &keep_voice, nullptr);
  ASSERT_NE(voice, nullptr);
  voice->start();
  step_sub_frames(1);
  ASSERT_EQ(voice->mStatus, JASDSPChannel::STATUS_ACTIVE);

  JASAudioReseter reseter;
  ASSERT_TRUE(reseter.start(300, false));
  EXPECT_FALSE(reseter.start(300, false)) << "a fade is running";
  EXPECT_EQ(reseter.checkDone(), 0);
  step_sub_frames(1);
  EXPECT_FLOAT_EQ(JASDriver::getDSPLevel(), 0.8f * 299.0f / 300.0f);
  step_sub_frames(149);
  EXPECT_NEAR(JASDriver::getDSPLevel(), 0.4f, 1e-5f);
  step_sub_frames(150);
  EXPECT_EQ(JASDriver::getDSPLevel(), 0.0f);
  EXPECT_EQ(voice->mStatus, JASDSPChannel::STATUS_ACTIVE) << "the level reached 0 after exactly 300";
  step_sub_frames(1);
  EXPECT_EQ(voice->mStatus, JASDSPChannel::STATUS_DROPPED);
  EXPECT_EQ(reseter.checkDone(), 1);
  reseter.resume();
  EXPECT_FLOAT_EQ(JASDriver::getDSPLevel(), 0.8f);
  EXPECT_TRUE(reseter.start(10, false)) << "done again";
  JASDriver::rejectCallback(&JASAudioReseter::callback, &reseter);
}

TEST_F(Driver, OutputModeFollowsTheHostSettingOnly) {
  struct Case {
    vesk::AudioOutputMode setting;
    u32 mode;
  };
  for (const Case& c : {Case{vesk::AudioOutputMode::Mono, 0}, Case{vesk::AudioOutputMode::Stereo, 1},
                        Case{vesk::AudioOutputMode::Surround51, 2}}) {
    vesk::getSettings().audio.outputMode.setValue(c.setting);
    JASDriver::setOutputMode(c.mode == 0 ? 2 : 0);
    EXPECT_EQ(JASDriver::getOutputMode(), c.mode);
  }
}

TEST_F(Driver, WaitSubFrameReturnsOnceTheCounterMoves) {
  std::atomic<bool> returned{false};
  std::thread stepper([&] {
    for (int i = 0; i < 100000 && !returned.load(); ++i) {
      step_sub_frames(1);
      std::this_thread::yield();
    }
  });
  JASDriver::waitSubFrame();
  returned = true;
  stepper.join();
  SUCCEED();
}

TEST_F(Driver, AnInstalledProbeTimesTheSubFrameUpdate) {
  JASProbe probe;
  JASProbe::sProbeTable[3] = &probe;
  JASProbe::start(16, "ignored");
  JASProbe::stop(16);
  step_sub_frames(5);
  JASProbe::sProbeTable[3] = nullptr;
  EXPECT_STREQ(probe.mName, "SFR-UPDATE");
  EXPECT_EQ(probe.mSamples, 5u);
  EXPECT_GE(probe.mLastTime, 0.0f);
  EXPECT_EQ(probe.mMaximum, 0.0f) << "the maximum counts only after 101 samples";
}

TEST(JASAudioThreadDeathTest, CreateRefusesOnTheHost) {
  EXPECT_DEATH(JASAudioThread::create(10), "JASAudioThread does not work on PC!");
}

}  // namespace
