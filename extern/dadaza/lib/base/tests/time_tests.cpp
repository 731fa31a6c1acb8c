#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dadaza/time.hpp"

namespace dt = dadaza::time;

namespace {
dt::TimePoint g_now = 0;
dt::TimePoint fake_now() { return g_now; }

class GameClock : public ::testing::Test {
 protected:
  void SetUp() override {
    g_now = 1000;
    dt::internal::set_now_function(&fake_now);
  }
  void TearDown() override { dt::internal::set_now_function(nullptr); }
};
}  // namespace

TEST_F(GameClock, RunsWithTheNativeClockFromReset) {
  EXPECT_EQ(dt::game_clock::now(), 0);
  g_now += 500;
  EXPECT_EQ(dt::game_clock::now(), 500);
  EXPECT_EQ(dt::native_clock::now(), 1500);
}

TEST_F(GameClock, ScaleIsClampedAndBadValuesAreIgnored) {
  struct Case {
    float input;
    float expected;
  } cases[] = {
      {20.0f, 16.0f},
      {-1.0f, 16.0f},
      {std::numeric_limits<float>::quiet_NaN(), 16.0f},
      {std::numeric_limits<float>::infinity(), 16.0f},
      {0.5f, 0.5f},
      {std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::denorm_min()},
      {-0.0f, 0.0f},
  };
  for (const auto& c : cases) {
    dt::set_scale(c.input);
    EXPECT_EQ(dt::scale(), c.expected) << c.input;
  }
}

TEST_F(GameClock, ScaleChangesKeepGameTimeContinuous) {
  g_now += 100;
  dt::set_scale(2.0f);
  EXPECT_EQ(dt::game_clock::now(), 100);
  g_now += 100;
  EXPECT_EQ(dt::game_clock::now(), 300);
  dt::set_scale(0.0f);
  g_now += 1000;
  EXPECT_EQ(dt::game_clock::now(), 300);
  dt::set_scale(1.0f);
  g_now += 10;
  EXPECT_EQ(dt::game_clock::now(), 310);
}

TEST_F(GameClock, StaysFrozenUntilEveryPauseReasonIsCleared) {
  using R = dt::internal::PauseReason;
  g_now += 50;
  dt::internal::set_pause_reason(R::WindowPaused, true);
  g_now += 50;
  dt::internal::set_pause_reason(R::SurfaceNotReady, true);
  dt::internal::set_pause_reason(R::WindowPaused, false);
  g_now += 50;
  EXPECT_EQ(dt::game_clock::now(), 50);
  dt::internal::set_pause_reason(R::SurfaceNotReady, false);
  g_now += 25;
  EXPECT_EQ(dt::game_clock::now(), 75);
}

TEST_F(GameClock, SettingTheSamePauseTwiceRebasesOnce) {
  using R = dt::internal::PauseReason;
  dt::set_scale(2.0f);
  g_now += 10;
  dt::internal::set_pause_reason(R::WindowPaused, true);
  g_now += 10;
  dt::internal::set_pause_reason(R::WindowPaused, true);
  EXPECT_EQ(dt::game_clock::now(), 20);
  dt::internal::set_pause_reason(R::WindowPaused, false);
  g_now += 10;
  EXPECT_EQ(dt::game_clock::now(), 40);
}

TEST_F(GameClock, ResetReturnsToZeroAndScaleOne) {
  dt::set_scale(3.0f);
  dt::internal::set_pause_reason(dt::internal::PauseReason::WindowPaused, true);
  g_now += 100;
  dt::internal::reset();
  EXPECT_EQ(dt::scale(), 1.0f);
  EXPECT_EQ(dt::game_clock::now(), 0);
  g_now += 7;
  EXPECT_EQ(dt::game_clock::now(), 7);
}

TEST(NativeClock, DefaultsToAMonotonicClock) {
  auto a = dt::native_clock::now();
  auto b = dt::native_clock::now();
  EXPECT_LE(a, b);
}
