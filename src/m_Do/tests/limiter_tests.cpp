#include <gtest/gtest.h>

#include <vector>

#include "m_Do/m_Do_limiter.h"

namespace {

// A fake clock: the counter runs in nanoseconds, the coarse sleep oversleeps by a set amount and
// every spin step costs 1 microsecond.
struct FakeClock {
  u64 now = 1000000000ull;
  u64 oversleepNs = 0;
  bool frequencyFails = false;
  int frequencyReads = 0;
  std::vector<u32> coarseSleeps;
};
FakeClock* gClock = nullptr;

u64 fake_ticks() { return gClock->now; }
bool fake_frequency(u64* perSecond) {
  ++gClock->frequencyReads;
  if (gClock->frequencyFails) {
    return false;
  }
  *perSecond = 1000000000ull;
  return true;
}
void fake_sleep_ms(u32 ms) {
  gClock->coarseSleeps.push_back(ms);
  gClock->now += static_cast<u64>(ms) * 1000000ull + gClock->oversleepNs;
}
void fake_pause() { gClock->now += 1000; }

const mDoLimiter::Platform kFake = {fake_ticks, fake_frequency, fake_ticks, fake_sleep_ms, fake_pause};

class LimiterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gClock = &clock;
    mDoLimiter::setPlatform(&kFake);
  }
  void TearDown() override {
    mDoLimiter::setPlatform(nullptr);
    gClock = nullptr;
  }
  FakeClock clock;
};

constexpr u64 kPeriod = 33333333;

}  // namespace

TEST_F(LimiterTest, ZeroPeriodChangesNothing) {
  Limiter limiter;
  limiter.lastWakeNs = 5;
  EXPECT_EQ(limiter.Sleep(0), 0u);
  EXPECT_EQ(limiter.lastWakeNs, 5u);
  EXPECT_TRUE(clock.coarseSleeps.empty());
}

TEST_F(LimiterTest, OverrunFrameOnlyStampsTheWakeTime) {
  Limiter limiter;
  limiter.lastWakeNs = clock.now;
  clock.now += kPeriod + 1;
  EXPECT_EQ(limiter.Sleep(kPeriod), 0u);
  EXPECT_EQ(limiter.lastWakeNs, clock.now);
  EXPECT_TRUE(clock.coarseSleeps.empty());
}

TEST_F(LimiterTest, SleepsTheRestOfThePeriodAndEndsOnIt) {
  Limiter limiter;
  limiter.lastWakeNs = clock.now;
  clock.now += 10000000;  // 10 ms of work
  const u64 slept = limiter.Sleep(kPeriod);
  EXPECT_EQ(slept, kPeriod - 10000000);
  ASSERT_EQ(clock.coarseSleeps.size(), 1u);
  EXPECT_EQ(clock.coarseSleeps[0], 22u);  // 23 ms requested, one short
  EXPECT_GE(limiter.lastWakeNs - 1000000000ull, kPeriod);
  EXPECT_LT(limiter.lastWakeNs - 1000000000ull, kPeriod + 2000);
}

TEST_F(LimiterTest, ShortSleepsOnlySpin) {
  Limiter limiter;
  limiter.lastWakeNs = clock.now;
  clock.now += kPeriod - 1500000;  // 1.5 ms left
  EXPECT_EQ(limiter.Sleep(kPeriod), 1500000u);
  EXPECT_TRUE(clock.coarseSleeps.empty());
}

TEST_F(LimiterTest, AverageOversleepIsSubtractedNextTime) {
  clock.oversleepNs = 2000000;  // the OS wakes us 2 ms late (beyond the 1 ms margin)
  Limiter limiter;
  limiter.lastWakeNs = clock.now;
  clock.now += 10000000;
  limiter.Sleep(kPeriod);
  EXPECT_EQ(limiter.overshootIndex, 1u);
  const u64 over = limiter.overshootNs[0];
  EXPECT_GT(over, 0u);

  clock.now += 10000000;
  const u64 second = limiter.Sleep(kPeriod);
  EXPECT_EQ(limiter.avgOvershootNs, over / 4);
  EXPECT_EQ(second, (kPeriod - 10000000) - over / 4);
}

TEST_F(LimiterTest, OversleepOfAWholePeriodIsNotRecorded) {
  clock.oversleepNs = 50000000;  // a stall longer than the period
  Limiter limiter;
  limiter.lastWakeNs = clock.now;
  clock.now += 10000000;
  limiter.Sleep(kPeriod);
  EXPECT_EQ(limiter.overshootIndex, 0u);
  EXPECT_EQ(limiter.overshootNs[0], 0u);
}

TEST_F(LimiterTest, RingWrapsAfterFourEntries) {
  clock.oversleepNs = 100000;
  Limiter limiter;
  limiter.lastWakeNs = clock.now;
  for (int i = 0; i < 5; ++i) {
    clock.now += 10000000;
    limiter.Sleep(kPeriod);
  }
  EXPECT_EQ(limiter.overshootIndex, 1u);
}

TEST_F(LimiterTest, CounterFrequencyIsReadOnceEveryThousandSleeps) {
  for (int i = 0; i < 1001; ++i) {
    Limiter::NanoSleep(1000);
  }
  EXPECT_EQ(clock.frequencyReads, 2);
}

TEST_F(LimiterTest, FrequencyFailureSkipsTheSleep) {
  clock.frequencyFails = true;
  const u64 before = clock.now;
  Limiter::NanoSleep(5000000);
  EXPECT_EQ(clock.now, before);
  EXPECT_TRUE(clock.coarseSleeps.empty());
}

TEST(LimiterHost, SleepsAtLeastTheRequest) {
  const u64 start = Limiter::TicksNs();
  Limiter::NanoSleep(200000);  // 0.2 ms: spin only
  EXPECT_GE(Limiter::TicksNs() - start, 200000u);
}
