// Camera shake and pad rumble: shocks, quakes, their stops and the pattern records the pad and camera get.
#include <gtest/gtest.h>

#include <memory>

#include "JUtility/JUTGamePad.h"
#include "d/d_camera.h"
#include "d/d_com_inf_game.h"
#include "d/d_vibration.h"
#include "m_Do/m_Do_controller_pad.h"
#include "save_test_support.h"

namespace {

constexpr u32 kEndless = 0xFFFFFFFF;

class Vibration : public save_test::SaveTest {
 protected:
  void SetUp() override {
    save_test::SaveTest::SetUp();
    m_savedPad = mDoCPd_c::m_gamePad[0];
    mDoCPd_c::m_gamePad[0] = &m_pad;
    JUTGamePad::CRumble::mEnabled = 0xF0000000;
    dComIfGp_setNowVibration(1);
    m_camera = std::make_unique<camera_process_class>();
    m_camera->mReady = 1;
    dComIfGp_setCamera(0, m_camera.get());
    vib().Init();
  }
  void TearDown() override {
    vib().Init();
    dComIfGp_setCamera(0, nullptr);
    mDoCPd_c::m_gamePad[0] = m_savedPad;
    save_test::SaveTest::TearDown();
  }
  static dVibration_c& vib() { return dComIfGp_getVibration(); }
  // The pad's rumble as the recording pad holds it: pattern frames, the pattern and the run length.
  u32 padFrames() const { return m_pad.mRumble.mPatternFrames; }
  u32 padLength() const { return m_pad.mRumble.mLength; }
  u32 padBits() const {
    const u8* p = m_pad.mRumble.mPattern;
    return p == nullptr ? 0 : u32(p[0]) << 24 | u32(p[1]) << 16 | u32(p[2]) << 8 | p[3];
  }

  JUTGamePad m_pad{JUTGamePad::EPort1};
  JUTGamePad* m_savedPad = nullptr;
  std::unique_ptr<camera_process_class> m_camera;
};

TEST_F(Vibration, ShockOnThePadNeedsTheOption) {
  dComIfGp_setNowVibration(0);
  EXPECT_FALSE(vib().StartShock(1, 0x01, cXyz(0.0f, 1.0f, 0.0f)));
  EXPECT_EQ(vib().mPadShock.mPatternNo, -1);
  EXPECT_TRUE(vib().StartShock(1, 0x03, cXyz(0.0f, 1.0f, 0.0f)));
  EXPECT_EQ(vib().mCamShock.mPatternNo, 1);
  EXPECT_EQ(vib().mPadShock.mPatternNo, -1);
  dComIfGp_setNowVibration(1);
  EXPECT_TRUE(vib().StartShock(1, 0x01, cXyz(0.0f, 1.0f, 0.0f)));
  EXPECT_EQ(vib().mPadShock.mPatternNo, 1);
  EXPECT_FALSE(vib().StartShock(12, 0x03, cXyz(0.0f, 1.0f, 0.0f))) << "no such pattern";
  EXPECT_FALSE(vib().StartQuake(10, 0x03, cXyz(0.0f, 1.0f, 0.0f)));
}

TEST_F(Vibration, AShockPlaysOnceOnBothOutputs) {
  ASSERT_TRUE(vib().StartShock(2, 0x03, cXyz(0.0f, 2.0f, 0.0f)));
  EXPECT_EQ(vib().Run(), 1);
  const dVibration_c::camera_shake_c& shake = vib().getCameraShake();
  EXPECT_TRUE(shake.mActive);
  EXPECT_EQ(shake.mLength, 4);
  EXPECT_EQ(shake.mPattern, 0xE0000000u);
  EXPECT_EQ(shake.mFlags, 0x03);
  EXPECT_FLOAT_EQ(shake.mDir.y, 1.0f) << "the direction is normalised";
  const dCamera_c& body = m_camera->mCamera;
  EXPECT_EQ(body.mShakeLength, 4) << "the camera plays it";
  EXPECT_EQ(body.mShakePattern[0], 0xE0);
  EXPECT_EQ(body.mShakeFlags, 0x03u);
  EXPECT_EQ(padFrames(), 4u);
  EXPECT_EQ(padBits(), 0xE0000000u);
  EXPECT_EQ(padLength(), 4u) << "once, not looping";
  for (int i = 0; i < 8; ++i) {
    vib().Run();
  }
  EXPECT_FALSE(vib().getCameraShake().mActive) << "the shock ended by itself";
  EXPECT_EQ(m_camera->mCamera.mShakeLength, 0) << "and the camera's shake was stopped";
  EXPECT_EQ(vib().mCamShock.mPatternNo, -1);
  EXPECT_EQ(vib().mPadShock.mPatternNo, -1);
}

TEST_F(Vibration, APadQuakeRestsThirtyFramesAfterNineHundred) {
  ASSERT_TRUE(vib().StartQuake(3, 0x01, cXyz(0.0f, 1.0f, 0.0f)));
  for (int run = 1; run <= 931; ++run) {
    vib().Run();
    if (run == 1) {
      EXPECT_EQ(padFrames(), 32u);
      EXPECT_EQ(padBits() & 0x22222222u, 0x22222222u) << "the quake's bits, not yet rotated";
    }
    const bool rumbling = padLength() == kEndless;
    if (run < 900 || run == 931) {
      ASSERT_TRUE(rumbling) << "run " << run;
    } else {
      ASSERT_FALSE(rumbling) << "run " << run;
    }
  }
  EXPECT_EQ(padFrames(), 32u);
}

TEST_F(Vibration, StopQuakeRemovesOnlyItsFlags) {
  ASSERT_TRUE(vib().StartQuake(3, 0x06, cXyz(1.0f, 0.0f, 0.0f)));
  vib().Run();
  EXPECT_EQ(vib().getCameraShake().mFlags, 0x06);
  EXPECT_EQ(vib().getCameraShake().mLength, 32);
  EXPECT_TRUE(vib().StopQuake(0x02));
  vib().Run();
  EXPECT_TRUE(vib().CheckQuake());
  EXPECT_EQ(vib().mCamQuake.mFlags, 0x04);
  EXPECT_TRUE(vib().StopQuake(0x04));
  vib().Run();
  EXPECT_FALSE(vib().CheckQuake());
  EXPECT_FALSE(vib().getCameraShake().mActive);
  EXPECT_FALSE(vib().StopQuake(0x06)) << "nothing left to stop";
}

TEST_F(Vibration, PadQuakeStopsOnRequestAndWithTheOption) {
  ASSERT_TRUE(vib().StartQuake(5, 0x01, cXyz(0.0f, 1.0f, 0.0f)));
  vib().Run();
  ASSERT_EQ(padLength(), kEndless);
  EXPECT_TRUE(vib().StopQuake(0x01));
  vib().Run();
  EXPECT_NE(padLength(), kEndless);
  EXPECT_FALSE(vib().CheckQuake());

  ASSERT_TRUE(vib().StartQuake(5, 0x01, cXyz(0.0f, 1.0f, 0.0f)));
  vib().Run();
  ASSERT_EQ(padLength(), kEndless);
  dComIfGp_setNowVibration(0);
  vib().Run();
  EXPECT_EQ(vib().mPadQuake.mPatternNo, -1);
  EXPECT_NE(padLength(), kEndless);
}

TEST_F(Vibration, CustomQuakePatternsRepeatByTheirBitCount) {
  struct Case {
    u8 bytes[6];
    u32 bits;
  };
  const Case cases[] = {
      {{0x00, 0x08, 0xF0, 0x11, 0x22, 0x33}, 0xF0F0F0F0},  // 8 bits: the later bytes stand unused
      {{0x00, 0x10, 0xAA, 0x55, 0x77, 0x77}, 0xAA55AA55},
      {{0x00, 0x04, 0x90, 0x00, 0x00, 0x00}, 0x99999999},
      {{0x00, 0x20, 0x12, 0x34, 0x56, 0x78}, 0x12345678},
      {{0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}, 0x00000000},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(vib().StartQuake(c.bytes, 0, 0x02, cXyz(0.0f, 1.0f, 0.0f)));
    EXPECT_EQ(vib().mCamQuake.mBits, c.bits) << std::hex << c.bits;
    EXPECT_EQ(vib().mCamQuake.mLength, 32);
    EXPECT_EQ(vib().mCamQuake.mPatternNo, 0);
  }
  EXPECT_FALSE(vib().StartQuake(static_cast<const u8*>(nullptr), 0, 0x02, cXyz(0.0f, 1.0f, 0.0f)));
}

TEST_F(Vibration, PauseDropsShocksAndRestartsQuakes) {
  vib().StartShock(4, 0x03, cXyz(0.0f, 1.0f, 0.0f));
  vib().StartQuake(2, 0x03, cXyz(0.0f, 1.0f, 0.0f));
  vib().Run();
  vib().Run();
  vib().Pause();
  EXPECT_EQ(vib().mState, -1);
  EXPECT_EQ(vib().mCamShock.mPatternNo, -1);
  EXPECT_EQ(vib().mPadShock.mFrame, dVibration_c::kIdle);
  EXPECT_EQ(vib().mCamQuake.mFrame, 0);
  EXPECT_EQ(vib().mPadQuake.mFrame, 0);
  EXPECT_EQ(padLength(), 0u) << "the rumble stopped at once";
  vib().Run();
  EXPECT_EQ(vib().mState, 1);
  EXPECT_EQ(padLength(), kEndless) << "the quake goes on";
}

TEST_F(Vibration, DefaultsHaveNothingRunning) {
  vib().StartQuake(1, 0x07, cXyz(0.0f, 1.0f, 0.0f));
  EXPECT_TRUE(vib().CheckQuake());
  vib().setDefault();
  EXPECT_FALSE(vib().CheckQuake());
  EXPECT_EQ(vib().mFrameCounter, 0u);
  EXPECT_EQ(vib().mState, 0);
}

TEST_F(Vibration, NoCameraShakeBeforeTheCameraIsReady) {
  m_camera->mReady = 0;
  const u32 issued = vib().getCameraShake().mIssued;
  vib().StartShock(3, 0x02, cXyz(0.0f, 1.0f, 0.0f));
  vib().Run();
  EXPECT_EQ(vib().getCameraShake().mIssued, issued);
  m_camera->mReady = 1;
  vib().StartShock(3, 0x02, cXyz(0.0f, 1.0f, 0.0f));
  vib().Run();
  EXPECT_EQ(vib().getCameraShake().mIssued, issued + 1);
  EXPECT_EQ(vib().getCameraShake().mLength, 6);
}

}  // namespace
