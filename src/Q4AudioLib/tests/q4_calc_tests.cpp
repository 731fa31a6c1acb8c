// The sound layer's curves, random numbers and 1/f fluctuation.
#include <gtest/gtest.h>

#include "JMath/JMath.h"
#include "Q4AudioLib/Q4Calc.h"

namespace {

struct LinearCase {
  f32 x, inMin, inMax, outMin, outMax;
  bool noClamp;
  f32 expected;
};

TEST(Q4Calc, LinearTransformMapsAndClampsEitherWayRound) {
  const LinearCase cases[] = {
      {50, 0, 100, 0, 1, false, 0.5f},  {150, 0, 100, 0, 1, false, 1.0f}, {150, 0, 100, 0, 1, true, 1.5f},
      {-10, 0, 100, 0, 1, false, 0.0f}, {50, 0, 100, 1, 0, false, 0.5f},  {-10, 0, 100, 1, 0, false, 1.0f},
      {150, 0, 100, 1, 0, false, 0.0f}, {25, 100, 0, 0, 1, false, 0.75f}, {-10, 0, 100, 1, 0, true, 1.1f},
  };
  for (const LinearCase& c : cases) {
    EXPECT_FLOAT_EQ(Q4Calc::linearTransform(c.x, c.inMin, c.inMax, c.outMin, c.outMax, c.noClamp), c.expected)
        << "x " << c.x << " in " << c.inMin << ".." << c.inMax << " out " << c.outMin << ".." << c.outMax;
  }
}

struct ExpCase {
  f32 x, inMin, inMax, k, outMin, outMax;
  int sign;
  f32 expected;
};

TEST(Q4Calc, ExponentialCurvesByTheirSign) {
  const f32 u = 0.5f;
  const f32 concave = 0.2f + 0.8f * (expf(0.2f) - expf(0.2f * (1 - u))) / (expf(0.2f) - 1);
  const f32 convex = 0.2f + 0.8f * (expf(2.0f * u) - 1) / (expf(2.0f) - 1);
  const ExpCase cases[] = {
      {0, 0, 127, 0.2f, 0.2f, 1.0f, 0, 0.2f},
      {127, 0, 127, 0.2f, 0.2f, 1.0f, 0, 1.0f},
      {300, 0, 127, 0.2f, 0.2f, 1.0f, 0, 1.0f},
      {-5, 0, 127, 0.2f, 0.2f, 1.0f, 0, 0.2f},
      {63.5f, 0, 127, 0.2f, 0.2f, 1.0f, 0, concave},
      {63.5f, 0, 127, 2.0f, 0.2f, 1.0f, 1, convex},
      {127, 127, 0, 2.0f, 0.2f, 1.0f, 1, 0.2f},  // reversed input: out-min at 127
      {0, 127, 0, 2.0f, 0.2f, 1.0f, 1, 1.0f},
      {63.5f, 0, 127, 5.0f, 0, 1, 2, 0.5f},  // straight: the exponent plays no part
      {63.5f, 0, 127, 0.1f, 0, 1, 7, 0.5f},
      {200, 0, 127, 0.1f, 0, 1, 2, 1.0f},
  };
  for (const ExpCase& c : cases) {
    EXPECT_NEAR(Q4Calc::getParamByExp(c.x, c.inMin, c.inMax, c.k, c.outMin, c.outMax,
                                      static_cast<Q4Calc::CurveSign>(c.sign)),
                c.expected, 1e-5f)
        << "x " << c.x << " sign " << c.sign << " k " << c.k;
  }
  // Concave rises quicker than the line, convex slower.
  EXPECT_GT(concave, 0.6f);
  EXPECT_LT(convex, 0.6f);
}

TEST(Q4Calc, RandomSequenceStartsAtItsSeedAndStaysBelowOne) {
  Q4Calc::setRandomSeed(0);
  EXPECT_NEAR(Q4Calc::getRandom_0_1(), 0.23606f, 1e-5f);
  JMath::TRandom_fast_ reference(1013904223u);
  for (int i = 0; i < 20000; ++i) {
    const f32 value = Q4Calc::getRandom_0_1();
    ASSERT_GE(value, 0.0f);
    ASSERT_LT(value, 1.0f);
    ASSERT_EQ(value, reference.get_ufloat_1());
  }
  // The largest state gives the largest value, still below 1.
  Q4Calc::setRandomSeed(0x26F5B720u);  // the next state is 0xFFFFFFFF
  EXPECT_EQ(Q4Calc::getRandom_0_1(), 1.0f - 1.0f / 8388608.0f);
}

TEST(Q4Calc, RandomWithSplitIsSignedAndBounded) {
  Q4Calc::setRandomSeed(0);
  int negative = 0;
  for (int i = 0; i < 2000; ++i) {
    const f32 value = Q4Calc::getRandom(3.0f, 2.0f, 0.5f);
    ASSERT_GT(value, -3.0f);
    ASSERT_LT(value, 3.0f);
    negative += value < 0 ? 1 : 0;
  }
  EXPECT_GT(negative, 800);
  EXPECT_LT(negative, 1200);
  for (int i = 0; i < 200; ++i) {
    ASSERT_GE(Q4Calc::getRandom(1.0f, 1.0f, 1.0f), 0.0f) << "split 1: always positive";
  }
}

TEST(Q4Calc, NoiseMovesByItsStepTowardsTheNextPointOfTheSequence) {
  Q4Calc::FNoise1f noise(0.3f, 0.05f, 0.01f);
  // The start is its own target: the first call reaches it and aims at tau(0.3) = 0.39.
  EXPECT_FLOAT_EQ(noise.calcNoise1f(), 0.3f);
  EXPECT_NEAR(noise.getTarget(), 0.39f, 1e-6f);
  const f32 next = noise.getTarget();
  f32 previous = 0.3f;
  int calls = 0;
  while (noise.getTarget() == next && calls < 20) {
    const f32 value = noise.calcNoise1f();
    ++calls;
    if (value == next) {
      break;
    }
    EXPECT_NEAR(value - previous, 0.01f, 1e-5f) << "call " << calls;
    previous = value;
  }
  EXPECT_GE(calls, 9);
  EXPECT_LE(calls, 10);
  EXPECT_FLOAT_EQ(noise.getTarget(), next + next * next) << "the next point";
}

TEST(Q4Calc, TauWrapsAboveOneAndLiftsValuesBelowTheFloor) {
  Q4Calc::FNoise1f noise(0.0f, 0.1f, 0.01f);
  EXPECT_FLOAT_EQ(noise.tau(0.8f), 0.8f + 0.64f - 1.0f);
  EXPECT_FLOAT_EQ(noise.tau(0.05f), 0.05f + 0.0025f + 0.1f);
  EXPECT_FLOAT_EQ(noise.tau(0.5f), 0.75f);
}

}  // namespace
