#include <gtest/gtest.h>

#include <vector>

#include "dadaza/time.hpp"
#include "vesk/config/config.hpp"
#include "vesk/game_clock/game_clock.hpp"
#include "vesk/settings/settings.hpp"

namespace gc = vesk::game_clock;
using vesk::FrameInterpMode;

namespace {

dadaza::time::TimePoint g_now = 0;
dadaza::time::TimePoint fake_now() { return g_now; }

// Drives the clock the way the frame loop does, on a fake wall clock.
class FixedStepClock : public ::testing::Test {
 protected:
  void SetUp() override {
    g_now = 1'000'000'000;
    dadaza::time::internal::set_now_function(&fake_now);
    vesk::config::shutdown();
    vesk::config::Register(interpolation());
    interpolation().setValue(FrameInterpMode::Off);
    gc::internal::reset_state();
    gc::initialize();
  }
  void TearDown() override {
    vesk::config::shutdown();
    dadaza::time::internal::set_now_function(nullptr);
    gc::internal::reset_state();
  }

  static vesk::config::ConfigVar<FrameInterpMode>& interpolation() {
    return vesk::getSettings().game.enableFrameInterpolation;
  }

  // One presented frame `gap` nanoseconds after the previous one; runs every due step.
  gc::FrameTiming frame(int64_t gap) {
    g_now += gap;
    gc::FrameTiming timing = gc::advance();
    for (int32_t i = 0; i < timing.steps; ++i) {
      gc::begin_sim_tick();
      gc::commit_sim_tick();
    }
    return timing;
  }

  // Steps of `count` frames at `fps`, frame by frame; the gaps add up to whole nanoseconds exactly.
  std::vector<int32_t> frames(int fps, int count) {
    std::vector<int32_t> steps;
    for (int i = 1; i <= count; ++i) {
      int64_t gap = int64_t{1'000'000'000} * i / fps - int64_t{1'000'000'000} * (i - 1) / fps;
      steps.push_back(frame(gap).steps);
    }
    return steps;
  }

  static int total(const std::vector<int32_t>& steps) {
    int sum = 0;
    for (int32_t s : steps) {
      sum += s;
    }
    return sum;
  }
};

}  // namespace

TEST_F(FixedStepClock, StepsDuePerSecondAcrossRatesModesAndScales) {
  struct Case {
    int fps;
    FrameInterpMode mode;
    float scale;
    int expected;  // game steps over one second of frames
    int tolerance;
  } cases[] = {
      // Without interpolation at scale 1 every frame runs one step, whatever the rate.
      {60, FrameInterpMode::Off, 1.0f, 60, 0},
      {120, FrameInterpMode::Off, 1.0f, 120, 0},
      {144, FrameInterpMode::Off, 1.0f, 144, 0},
      // Otherwise the steps follow game time: 30 a second times the scale (the step is a hair over 1/30 s).
      {60, FrameInterpMode::Off, 0.0f, 0, 0},
      {60, FrameInterpMode::Off, 0.5f, 15, 1},
      {60, FrameInterpMode::Off, 2.0f, 60, 1},
      {120, FrameInterpMode::Off, 2.0f, 60, 1},
      {60, FrameInterpMode::Unlimited, 1.0f, 30, 1},
      {120, FrameInterpMode::Unlimited, 1.0f, 30, 1},
      {144, FrameInterpMode::Capped, 1.0f, 30, 1},
      {144, FrameInterpMode::Unlimited, 0.0f, 0, 0},
      {60, FrameInterpMode::Unlimited, 0.5f, 15, 1},
      {144, FrameInterpMode::Unlimited, 2.0f, 60, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fps << " fps, mode " << static_cast<int>(c.mode) << ", scale " << c.scale);
    interpolation().setValue(c.mode);
    dadaza::time::set_scale(c.scale);
    gc::reset();
    frames(c.fps, c.fps);  // settle
    std::vector<int32_t> steps = frames(c.fps, c.fps);
    EXPECT_NEAR(total(steps), c.expected, c.tolerance);
    for (int32_t s : steps) {
      EXPECT_LE(s, 2);
    }
  }
}

TEST_F(FixedStepClock, WithoutInterpolationEveryFrameIsASimAndPresentationFrame) {
  for (int64_t gap : {int64_t{5'000'000}, int64_t{16'666'667}, int64_t{100'000'000}}) {
    g_now += gap;
    const gc::FrameTiming& timing = gc::advance();
    EXPECT_EQ(timing.steps, 1);
    EXPECT_FALSE(timing.separatePresentation);
    EXPECT_FALSE(timing.interpolating);
    EXPECT_TRUE(gc::is_sim_frame());
    EXPECT_TRUE(gc::is_presentation_frame());
    gc::begin_sim_tick();
    EXPECT_TRUE(gc::is_sim_frame());
    EXPECT_TRUE(gc::is_presentation_frame());
    gc::commit_sim_tick();
  }
}

TEST_F(FixedStepClock, HalfSpeedAtSixtyFramesStepsEveryFourthFrame) {
  dadaza::time::set_scale(0.5f);
  gc::reset();
  std::vector<int32_t> steps = frames(60, 120);
  std::vector<int> stepFrames;
  for (size_t i = 0; i < steps.size(); ++i) {
    ASSERT_LE(steps[i], 1);
    if (steps[i] == 1) {
      stepFrames.push_back(static_cast<int>(i));
    }
  }
  ASSERT_GE(stepFrames.size(), 29u);
  for (size_t i = 1; i < stepFrames.size(); ++i) {
    int apart = stepFrames[i] - stepFrames[i - 1];
    EXPECT_TRUE(apart == 4 || apart == 5) << apart;
  }
}

TEST_F(FixedStepClock, InterpolationAt120FramesStepsEveryFourthFrameAndBlendsBetween) {
  interpolation().setValue(FrameInterpMode::Unlimited);
  gc::reset();
  float previous = -1.0f;
  int stepFrames = 0;
  for (int i = 1; i <= 240; ++i) {
    int64_t gap = int64_t{1'000'000'000} * i / 120 - int64_t{1'000'000'000} * (i - 1) / 120;
    gc::FrameTiming timing = frame(gap);
    ASSERT_LE(timing.steps, 1);
    EXPECT_TRUE(timing.interpolating);
    EXPECT_TRUE(timing.separatePresentation);
    float factor = gc::sample_interpolation_step();
    EXPECT_GE(factor, 0.0f);
    EXPECT_LE(factor, 1.0f);
    if (timing.steps == 1) {
      ++stepFrames;
    } else if (i > 8) {
      // Between steps the presented state moves on towards the next step.
      EXPECT_GT(factor, previous) << i;
    }
    previous = factor;
  }
  EXPECT_NEAR(stepFrames, 60, 1);
}

TEST_F(FixedStepClock, InterpolatedFramesSeparateStepWorkFromPresentation) {
  interpolation().setValue(FrameInterpMode::Capped);
  gc::reset();
  g_now += 20'000'000;
  gc::advance();
  EXPECT_FALSE(gc::is_sim_frame());
  EXPECT_TRUE(gc::is_presentation_frame());
  gc::begin_sim_tick();
  EXPECT_TRUE(gc::is_sim_frame());
  EXPECT_FALSE(gc::is_presentation_frame());
  EXPECT_FLOAT_EQ(gc::original_frames(), 1.0f);
  gc::commit_sim_tick();
  EXPECT_FALSE(gc::is_sim_frame());
  EXPECT_TRUE(gc::is_presentation_frame());
}

TEST_F(FixedStepClock, AStallOver250MillisecondsRunsNoStepsAndBreaksContinuity) {
  interpolation().setValue(FrameInterpMode::Unlimited);
  frames(60, 30);
  uint64_t epoch = gc::g_frameTiming.presentationEpoch;

  gc::FrameTiming atLimit = frame(250'000'000);
  EXPECT_GT(atLimit.steps, 0);
  EXPECT_EQ(atLimit.presentationEpoch, epoch);

  gc::FrameTiming stalled = frame(300'000'000);
  EXPECT_EQ(stalled.steps, 0);
  EXPECT_EQ(stalled.presentationEpoch, epoch + 1);
  // The stall is not caught up afterwards.
  EXPECT_LE(frame(16'666'667).steps, 1);

  interpolation().setValue(FrameInterpMode::Off);
  frame(16'666'667);
  epoch = gc::g_frameTiming.presentationEpoch;
  gc::FrameTiming plain = frame(300'000'000);
  EXPECT_EQ(plain.steps, 1);
  EXPECT_EQ(plain.presentationEpoch, epoch + 1);
}

TEST_F(FixedStepClock, AtMost64StepsAFrameAndTheRestLater) {
  interpolation().setValue(FrameInterpMode::Unlimited);
  dadaza::time::set_scale(16.0f);
  gc::reset();
  frame(16'000'000);
  // 240 ms of wall time at scale 16 is about 115 steps of game time, but no stall.
  EXPECT_EQ(frame(240'000'000).steps, 64);
  std::vector<int32_t> later;
  for (int i = 0; i < 4; ++i) {
    later.push_back(frame(16'000'000).steps);
  }
  // The next frame catches up the rest (about 115 - 64 steps, plus its own 8).
  EXPECT_GT(later[0], 8);
  EXPECT_LT(later[0], 64);
  // 16 ms at scale 16 are under 8 steps: once caught up, frames run only what is new.
  for (size_t i = 1; i < later.size(); ++i) {
    EXPECT_LE(later[i], 8);
  }
  float factor = gc::sample_interpolation_step();
  EXPECT_GE(factor, 0.0f);
  EXPECT_LE(factor, 1.0f);
}

TEST_F(FixedStepClock, StoppedTimeRunsNoStepsAndChangesTheEpochOnEntryAndExit) {
  frames(60, 10);
  uint64_t epoch = gc::g_frameTiming.presentationEpoch;
  dadaza::time::set_scale(0.0f);
  for (int i = 0; i < 5; ++i) {
    gc::FrameTiming timing = frame(16'666'667);
    EXPECT_EQ(timing.steps, 0);
    EXPECT_EQ(timing.presentationEpoch, epoch + 1);
  }
  dadaza::time::set_scale(1.0f);
  gc::FrameTiming resumed = frame(16'666'667);
  EXPECT_EQ(resumed.presentationEpoch, epoch + 2);
  EXPECT_EQ(resumed.steps, 1);
  EXPECT_EQ(frame(16'666'667).presentationEpoch, epoch + 2);
}

TEST_F(FixedStepClock, ResetBreaksContinuityAndRunsOneStepNext) {
  interpolation().setValue(FrameInterpMode::Unlimited);
  frames(60, 10);
  uint64_t epoch = gc::g_frameTiming.presentationEpoch;
  gc::reset();
  gc::FrameTiming next = frame(10'000'000);
  EXPECT_EQ(next.presentationEpoch, epoch + 1);
  EXPECT_EQ(next.steps, 1);
}

TEST_F(FixedStepClock, SimRateSetsTheTimeScale) {
  struct Case {
    float rate;
    float scale;
    float reported;
  } cases[] = {{600.0f, 16.0f, 480.0f}, {0.0f, 0.033333335f, 1.0f}, {60.0f, 2.0f, 2.0f * 30.0f},
               {30.0f, 1.0f, 30.0f}, {480.0f, 16.0f, 480.0f}};
  for (const auto& c : cases) {
    gc::set_sim_rate(c.rate);
    EXPECT_FLOAT_EQ(dadaza::time::scale(), c.scale) << c.rate;
    EXPECT_FLOAT_EQ(gc::get_sim_rate(), c.reported) << c.rate;
  }
}

TEST_F(FixedStepClock, DeltaAndUserInterfaceFrames) {
  gc::FrameTiming timing = frame(16'666'667);
  EXPECT_FLOAT_EQ(timing.delta, 0.016666667f);
  EXPECT_NEAR(gc::original_frames(), 0.5f, 1e-6);
  // Outside a step the interface time is capped at 50 ms of scaled time.
  frame(200'000'000);
  EXPECT_NEAR(gc::original_frames(), 0.05f / 0.033333335f, 1e-6);
  dadaza::time::set_scale(0.0f);
  frame(16'666'667);
  EXPECT_FLOAT_EQ(gc::original_frames(), 0.0f);
}

TEST_F(FixedStepClock, SampleTimeIsTheStepsTimeInsideAStep) {
  interpolation().setValue(FrameInterpMode::Unlimited);
  gc::reset();
  g_now += 10'000'000;
  gc::advance();
  double now = gc::sample_time();
  EXPECT_DOUBLE_EQ(now, static_cast<double>(dadaza::time::game_clock::now()) / 1e9);
  gc::begin_sim_tick();
  EXPECT_LT(gc::sample_time(), now);
  gc::commit_sim_tick();
}

TEST_F(FixedStepClock, ConsumedIntervalsAreNeverNegative) {
  interpolation().setValue(FrameInterpMode::Unlimited);
  double last = 0.0;
  frame(16'666'667);
  EXPECT_GT(gc::consume_interval(last), 0.0f);
  gc::reset();
  g_now += 10'000'000;
  gc::advance();
  EXPECT_NEAR(gc::consume_interval(last), 0.01f, 1e-6);
  // Inside the step, time is the step's own, which lies behind the frame's.
  gc::begin_sim_tick();
  EXPECT_EQ(gc::consume_interval(last), 0.0f);
  gc::commit_sim_tick();
}

TEST_F(FixedStepClock, StepsAreNumberedAsTheyBegin) {
  interpolation().setValue(FrameInterpMode::Unlimited);
  EXPECT_EQ(gc::g_frameTiming.currentStep, 0u);
  const int steps = total(frames(60, 60));
  EXPECT_GT(steps, 0);
  EXPECT_EQ(gc::g_frameTiming.currentStep, static_cast<uint64_t>(steps));
  // A presentation-only frame keeps the number of the step before it.
  const uint64_t before = gc::g_frameTiming.currentStep;
  g_now += 1'000'000;
  gc::advance();
  EXPECT_EQ(gc::g_frameTiming.currentStep, before);
}
