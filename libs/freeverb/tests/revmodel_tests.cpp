// The reverberator: silence in gives silence out, freezing, width, read-back and the first echo's delay.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "freeverb/revmodel.h"

namespace {

TEST(Revmodel, ZeroInGivesZeroOut) {
  auto reverb = std::make_unique<revmodel>();
  std::vector<float> in(80, 0.0f), outL(80, 1.0f), outR(80, 1.0f);
  EXPECT_EQ(reverb->processreplace(in.data(), in.data(), outL.data(), outR.data(), 80, 1, 1.0f), 0.0f);
  EXPECT_EQ(outL, std::vector<float>(80, 0.0f));
  EXPECT_EQ(outR, std::vector<float>(80, 0.0f));
  std::vector<float> mixL(80, 0.25f);
  EXPECT_EQ(reverb->processmix(in.data(), in.data(), mixL.data(), outR.data(), 80, 1, 1.0f), 0.0f);
  EXPECT_EQ(mixL, std::vector<float>(80, 0.25f)) << "mixing adds nothing";
}

TEST(Revmodel, FirstOutputComesAfterTheShortestComb) {
  auto reverb = std::make_unique<revmodel>();
  reverb->setdry(0.0f);
  std::vector<float> inL(2000, 0.0f), inR(2000, 0.0f), outL(2000), outR(2000);
  inL[0] = 1.0f;
  reverb->processreplace(inL.data(), inR.data(), outL.data(), outR.data(), 2000, 1, 1.0f);
  int first = -1;
  for (int i = 0; i < 2000 && first < 0; ++i) {
    if (outL[i] != 0.0f || outR[i] != 0.0f) {
      first = i;
    }
  }
  EXPECT_EQ(first, 1674);
}

TEST(Revmodel, SkipReadsAndWritesEveryOtherFloat) {
  auto reverb = std::make_unique<revmodel>();
  reverb->setdry(0.5f);
  std::vector<float> in = {1.0f, 9.0f, 2.0f, 9.0f};
  std::vector<float> out = {0.0f, 7.0f, 0.0f, 7.0f};
  reverb->processreplace(in.data(), in.data(), out.data(), out.data() + 0, 2, 2, 1.0f);
  EXPECT_FLOAT_EQ(out[0], 1.0f) << "dry 0.5 scales by 1";
  EXPECT_FLOAT_EQ(out[2], 2.0f);
  EXPECT_EQ(out[1], 7.0f);
  EXPECT_EQ(out[3], 7.0f);
}

TEST(Revmodel, ParametersReadBackAndWidthSetsTheCrossFeed) {
  auto reverb = std::make_unique<revmodel>();
  reverb->setroomsize(0.5f);
  EXPECT_NEAR(reverb->getroomsize(), 0.5f, 1e-6f);
  reverb->setdamp(0.7f);
  EXPECT_NEAR(reverb->getdamp(), 0.7f, 1e-6f);
  reverb->setwet(1.0f);
  reverb->setwidth(1.0f);
  EXPECT_FLOAT_EQ(reverb->getwet1(), 3.0f);
  EXPECT_EQ(reverb->getwet2(), 0.0f);
  reverb->setwidth(0.0f);
  EXPECT_FLOAT_EQ(reverb->getwet1(), 1.5f);
  EXPECT_FLOAT_EQ(reverb->getwet2(), 1.5f);
}

TEST(Revmodel, FreezingHoldsTheTailAndTakesNoInput) {
  auto reverb = std::make_unique<revmodel>();
  std::vector<float> inL(2000, 0.0f), zero(2000, 0.0f), outL(2000), outR(2000);
  inL[0] = 1.0f;
  reverb->processreplace(inL.data(), zero.data(), outL.data(), outR.data(), 2000, 1, 1.0f);
  reverb->setmode(1.0f);
  EXPECT_EQ(reverb->getmode(), 1.0f);
  EXPECT_EQ(reverb->getgain(), 0.0f);
  reverb->mute();
  const float held = reverb->processreplace(zero.data(), zero.data(), outL.data(), outR.data(), 2000, 1, 1.0f);
  EXPECT_GT(held, 0.0f) << "mute leaves a frozen reverb alone";
  reverb->setmode(0.0f);
  reverb->mute();
  EXPECT_EQ(reverb->processreplace(zero.data(), zero.data(), outL.data(), outR.data(), 2000, 1, 1.0f), 0.0f);
}

}  // namespace
