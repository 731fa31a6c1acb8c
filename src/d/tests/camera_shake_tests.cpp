// The camera's patterned shake, its motion blur and the focus lines.
#include <gtest/gtest.h>

#include <cmath>

#include "Morvex/SComponent/c_math.h"
#include "d/d_camera.h"
#include "m_Do/m_Do_graphic.h"

namespace {

class CameraShake : public ::testing::Test {
 protected:
  void SetUp() override {
    cM_initRnd(100, 100, 100);
    mDoGph_gInf_c::offBlure();
    mDoGph_gInf_c::setBlureRate(0);
  }
  void TearDown() override { mDoGph_gInf_c::offBlure(); }
  dCamera_c body;
};

// The amplitude before the random factor for the four bits read at a step.
f32 amplitude(bool b0, bool b1, bool b2, bool b3) {
  f32 e = b0 ? 1.0f : 0.43f;
  f32 d = b0 ? 0.4f : 0.0f;
  if (b1) {
    d += 0.9f * e;
  } else {
    e *= 0.43f;
  }
  if (b2) {
    d += 2.1f * e;
  } else {
    e *= 0.43f;
  }
  if (b3) {
    d += 3.2f * e;
  }
  return d;
}

TEST_F(CameraShake, LengthZeroOnlyDecaysTheOffsets) {
  body.mShakeEyeOffset.set(10.0f, 0.0f, 0.0f);
  body.mShakeCenterOffset.set(0.0f, 20.0f, 0.0f);
  body.mShakeFovyOffset = 1.0f;
  const u32 pattern = 0xFFFFFFFFu;
  EXPECT_EQ(body.StartShake(0, &pattern, 0x2, cXyz(0.0f, 1.0f, 0.0f)), 1);
  EXPECT_EQ(body.shakeCamera(), 0.0f);
  EXPECT_FLOAT_EQ(body.mShakeEyeOffset.x, 9.0f);
  EXPECT_FLOAT_EQ(body.mShakeCenterOffset.y, 18.0f);
  EXPECT_FLOAT_EQ(body.mShakeFovyOffset, 0.9f);
}

TEST_F(CameraShake, AllOnesAlternateAtFullAmplitude) {
  const u32 pattern = 0xFFFFFFFFu;
  body.StartShake(8, &pattern, 0x2, cXyz(0.0f, 2.0f, 0.0f));
  EXPECT_FLOAT_EQ(body.mShakeDir.y, 1.0f) << "normalised";
  for (int step = 1; step <= 8; ++step) {
    const f32 r = body.shakeCamera();
    const f32 size = std::fabs(r);
    // Within the pattern all four bits are set; past its eighth step the look-ahead reads zeros.
    const f32 d = step <= 5 ? 6.6f : amplitude(true, step <= 7, step <= 6, false);
    EXPECT_GE(size, 0.9f * d - 1e-4f) << step;
    EXPECT_LT(size, 1.0f * d + 1e-4f) << step;
    EXPECT_EQ(r < 0.0f, step % 2 == 1) << "odd steps go the other way, step " << step;
    EXPECT_FLOAT_EQ(body.mShakeEyeOffset.y, body.mShakeCenterOffset.y);
  }
  EXPECT_EQ(body.shakeCamera(), 0.0f) << "played";
}

TEST_F(CameraShake, LookAheadWrapsOnlyForAFullPattern) {
  const u32 pattern = 0x80000000u;  // only the first step
  const struct {
    s32 length;
    f32 lastAmplitude;  // step 31: bit 31 clear, the next bit is the first bit again or zero
  } cases[] = {
      {32, amplitude(false, true, false, false)},
      {31, 0.0f},
  };
  for (const auto& c : cases) {
    body.StartShake(c.length, &pattern, 0x2, cXyz(1.0f, 0.0f, 0.0f));
    f32 last = 0.0f;
    int steps = 0;
    for (int i = 0; i < 32; ++i) {
      const f32 r = body.shakeCamera();
      if (i == 0) {
        EXPECT_GE(std::fabs(r), 0.9f * 0.4f - 1e-4f) << "the first bit plays";
      }
      if (i == c.length - 1) {
        last = std::fabs(r);
      }
      steps += body.mShakePos > i ? 1 : 0;
    }
    EXPECT_EQ(steps, c.length);
    if (c.length == 32) {
      EXPECT_GE(last, 0.9f * c.lastAmplitude - 1e-4f);
      EXPECT_LT(last, c.lastAmplitude + 1e-4f);
    } else {
      // Step 31 of the 31-step pattern looks two bits past its end: zeros.
      EXPECT_EQ(last, 0.0f);
    }
  }
}

TEST_F(CameraShake, TheCallersPatternIsLeftAsItIs) {
  const u32 pattern = 0x12345678u;
  body.StartShake(12, &pattern, 0, cXyz(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(pattern, 0x12345678u);
  EXPECT_EQ(body.mShakePattern[0], 0x12);
  EXPECT_EQ(body.mShakePattern[1], 0x30) << "bits past the length are masked off";
  EXPECT_EQ(body.mShakePlay[2], 0x00);
  body.StartShake(12, &pattern, 0, cXyz(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(body.mShakePattern[0], 0x12) << "a second start plays the same bits";
}

TEST_F(CameraShake, LengthsAreLimitedToThirtyTwoUnsigned) {
  const u32 pattern = 0xA0000000u;
  body.StartShake(-1, &pattern, 0, cXyz(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(body.mShakeLength, 32);
  EXPECT_EQ(body.mShakePlay[4], 0xA0) << "the look-ahead byte repeats the first";
  body.StartShake(40, &pattern, 0, cXyz(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(body.mShakeLength, 32);
}

TEST_F(CameraShake, FlagsChooseTheOffsets) {
  const u32 pattern = 0xFFFFFFFFu;
  // Tenfold without the plain offset flag.
  body.StartShake(4, &pattern, 0x40, cXyz(0.0f, 1.0f, 0.0f));
  const f32 r = body.shakeCamera();
  EXPECT_NEAR(body.mShakeEyeOffset.y, r * 10.0f, 1e-3f);
  EXPECT_EQ(body.mShakeFovyOffset, 0.0f);
  // Fovy and bank jitter, and motion blur with a rate from the amplitude.
  body.StartShake(4, &pattern, 0x4 | 0x8 | 0x10, cXyz(0.0f, 1.0f, 0.0f));
  const f32 r2 = body.shakeCamera();
  EXPECT_LE(std::fabs(body.mShakeFovyOffset), 0.12f * std::fabs(r2) + 1e-4f);
  EXPECT_TRUE(mDoGph_gInf_c::isBlure());
  EXPECT_EQ(mDoGph_gInf_c::getBlureRate(), static_cast<u8>(static_cast<s32>(std::fabs(r2) * 30.0f)));
  // A stop lets the offsets decay.
  EXPECT_EQ(body.StopShake(), 1);
  const f32 fovy = body.mShakeFovyOffset;
  EXPECT_EQ(body.shakeCamera(), 0.0f);
  EXPECT_FLOAT_EQ(body.mShakeFovyOffset, fovy * 0.9f);
}

TEST_F(CameraShake, BlurFadesAndEnds) {
  body.StartBlure(10, nullptr, 0.5f, 0.9f);
  for (int step = 1; step <= 10; ++step) {
    EXPECT_EQ(body.blureCamera(), 10 - step);
    EXPECT_TRUE(mDoGph_gInf_c::isBlure());
    EXPECT_EQ(mDoGph_gInf_c::getBlureRate(),
              static_cast<u8>(static_cast<s32>(0.5f * 230.0f * static_cast<f32>(10 - step) / 10.0f)))
        << step;
  }
  EXPECT_EQ(body.blureCamera(), 0);
  EXPECT_FALSE(mDoGph_gInf_c::isBlure()) << "the eleventh step clears the flag";
}

TEST_F(CameraShake, ABlurRestartFlagResetsTheCountdown) {
  body.StartBlure(6, nullptr, 0.75f, 1.0f);
  body.blureCamera();
  body.blureCamera();
  EXPECT_EQ(body.mBlureRemaining, 4);
  const u32 pattern = 0x80000000u;
  body.StartShake(1, &pattern, 0x20, cXyz(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(body.mBlureRemaining, 6);
  body.ResetBlure();
  EXPECT_EQ(body.mBlureRemaining, 0);
  EXPECT_EQ(body.mBlureDuration, 1);
  EXPECT_FLOAT_EQ(body.mBlureAlpha, 0.75f);
}

TEST_F(CameraShake, FocusLinesStartOffWithTheirLook) {
  dCamForcusLine lines;
  lines.mOn = true;
  lines.Init();
  EXPECT_FALSE(lines.mOn);
  EXPECT_EQ(lines.mCountBase, 80);
  EXPECT_EQ(lines.mColor.a, 96);
  EXPECT_FLOAT_EQ(lines.mCenter.x, 320.0f);
  lines.Draw();
  EXPECT_EQ(lines.mLine.mCountBase, 0) << "off: nothing handed over";
  EXPECT_TRUE(lines.Off());
}

}  // namespace
