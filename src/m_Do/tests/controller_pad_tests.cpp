#include <gtest/gtest.h>

#include <vector>

#include "JUtility/JUTGamePad.h"
#include "Morvex/SComponent/c_API_controller_pad.h"
#include "m_Do/m_Do_Reset.h"
#include "m_Do/m_Do_controller_pad.h"
#include "narwick/pad.h"
#include "testing/heap_arena.hpp"
#include "testing/temp_dir.hpp"
#include "vesk/config/config.hpp"
#include "vesk/globals.hpp"
#include "vesk/settings/settings.hpp"

namespace {

// What the next pad read finds on each port (written after PADRead, before the engine's update).
std::vector<PADStatus>& next_statuses() {
  static std::vector<PADStatus> statuses(4);
  return statuses;
}

void feed_statuses() {
  for (int port = 0; port < 4; ++port) {
    JUTGamePad::mPadStatus[port] = next_statuses()[port];
  }
}

class PadGlue : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::root_heap();
    for (PADStatus& status : next_statuses()) {
      status = PADStatus{};
      status.err = PAD_ERR_NO_CONTROLLER;
    }
    JUTGamePad::sReadHook = feed_statuses;
    JUTGamePad::sClampMode = 0;
    *mDoRst::getResetData() = mDoRstData{};
    static bool created = false;
    if (!created) {
      created = true;
      JUTGamePad::init();
      mDoCPd_c::create();
    }
  }
  void TearDown() override {
    JUTGamePad::sReadHook = nullptr;
    JUTGamePad::sClampMode = 1;
    *mDoRst::getResetData() = mDoRstData{};
  }
};

TEST(mDoCPd, RecalibrateLeavesRumbleEnabledOnEveryPort) {
  JUTGamePad::CRumble::setEnabled(0);
  cAPICPad_recalibrate();
  EXPECT_EQ(JUTGamePad::CRumble::mEnabled, 0xF0000000u);
}

TEST_F(PadGlue, OnlyPortZeroCarriesInputOutsideDevelopmentMode) {
  EXPECT_NE(mDoCPd_c::m_gamePad[0], nullptr);
  EXPECT_EQ(mDoCPd_c::m_gamePad[1], nullptr);
  EXPECT_EQ(JUTGamePad::C3ButtonReset::sCallback, &mDoRst_resetCallBack);
  for (int port = 0; port < 2; ++port) {
    PADStatus& status = next_statuses()[port];
    status.err = PAD_ERR_NONE;
    status.button = PAD_BUTTON_A;
    status.analogA = 6;
    status.analogB = 200;
    status.triggerL = 70;
    status.triggerR = 255;
  }
  mDoCPd_c::read();
  const interface_of_controller_pad& pad0 = mDoCPd_c::m_cpadInfo[0];
  EXPECT_EQ(pad0.mHold, u32{PAD_BUTTON_A});
  EXPECT_EQ(pad0.mTrigger, u32{PAD_BUTTON_A});
  EXPECT_FLOAT_EQ(pad0.mAValue, 6 * 0.06666667f);
  EXPECT_FLOAT_EQ(pad0.mBValue, 1.0f) << "clamped";
  EXPECT_FLOAT_EQ(pad0.mTriggerL, 70 * 0.007142857f);
  EXPECT_FLOAT_EQ(pad0.mTriggerR, 1.0f);
  EXPECT_EQ(pad0.mError, 0);
  EXPECT_EQ(pad0.mLockR, 1);

  const interface_of_controller_pad& pad1 = mDoCPd_c::m_cpadInfo[1];
  EXPECT_EQ(pad1.mHold, 0u);
  EXPECT_EQ(pad1.mAValue, 0.0f);
  EXPECT_EQ(pad1.mError, 0);

  mDoCPd_c::read();
  EXPECT_EQ(mDoCPd_c::m_cpadInfo[0].mTrigger, 0u) << "a press is a trigger in one step only";
}

TEST(mDoCPdLocks, TriggerLockHasHysteresis) {
  struct Step {
    f32 value;
    u8 lock;
    u8 edge;
  };
  const Step steps[] = {
      {0.95f, 1, 1}, {0.95f, 1, 0}, {0.7f, 1, 0}, {0.5f, 0, 0}, {0.7f, 0, 0}, {0.95f, 1, 1},
  };
  interface_of_controller_pad record{};
  for (const Step& step : steps) {
    record.mTriggerL = step.value;
    record.mTriggerR = 0.0f;
    mDoCPd_c::LRlockCheck(&record);
    EXPECT_EQ(record.mLockL, step.lock) << step.value;
    EXPECT_EQ(record.mLockLEdge, step.edge) << step.value;
    EXPECT_EQ(record.mLockR, 0);
  }
}

TEST_F(PadGlue, ReleasedCombinationClearsTheResetInProgress) {
  mDoRstData* reset = mDoRst::getResetData();
  reset->m3ButtonReset = 1;
  reset->m3ButtonResetPort = 0;
  mDoCPd_c::read();  // port 0 has no controller and does not hold the combination
  EXPECT_EQ(reset->m3ButtonReset, 0);
}

TEST_F(PadGlue, ResetCallbackRequestsOnceAndReArms) {
  mDoRstData* reset = mDoRst::getResetData();
  mDoRst_resetCallBack(2, nullptr);
  EXPECT_EQ(reset->m3ButtonReset, 1);
  EXPECT_EQ(reset->m3ButtonResetPort, 2);
  EXPECT_EQ(reset->mResetRequest, 1);

  // Once requested, further calls change nothing.
  mDoRst_resetCallBack(1, nullptr);
  EXPECT_EQ(reset->m3ButtonResetPort, 2);

  // A second combination while the first is still in progress only listens again.
  reset->mResetRequest = 0;
  JUTGamePad::C3ButtonReset::sResetOccurred = true;
  JUTGamePad::C3ButtonReset::sCallback = nullptr;
  mDoRst_resetCallBack(3, nullptr);
  EXPECT_FALSE(JUTGamePad::C3ButtonReset::sResetOccurred);
  EXPECT_EQ(JUTGamePad::C3ButtonReset::sCallback, &mDoRst_resetCallBack);
  EXPECT_EQ(reset->m3ButtonResetPort, 2);
  EXPECT_EQ(reset->mResetRequest, 0);
}

TEST_F(PadGlue, ResetSwitchSkipsThePortBookkeeping) {
  mDoRstData* reset = mDoRst::getResetData();
  JUTGamePad::CRumble::setEnabled(0);
  mDoRst_resetCallBack(-1, nullptr);
  EXPECT_EQ(reset->m3ButtonReset, 0);
  EXPECT_EQ(reset->mResetRequest, 1);
  EXPECT_EQ(reset->mDiscMissing, 1) << "no disc is mounted in this test";
  EXPECT_EQ(JUTGamePad::CRumble::mEnabled, 0xF0000000u) << "the pads were reset";
}

TEST(mDoCPdMirror, MirrorModeFlipsOnlyTheAccessors) {
  testing_support::TempDir configDir;
  vesk::config::shutdown();
  vesk::ConfigPath = configDir.path();
  vesk::config::ConfigVar<bool>& mirror = vesk::getSettings().game.enableMirrorMode;
  vesk::config::Register(mirror);
  interface_of_controller_pad& record = mDoCPd_c::m_cpadInfo[0];
  record.mStickAngle = 0x2000;
  record.mSubStickX = 0.25f;
  mirror.setValue(false);
  EXPECT_EQ(mDoCPd_c::getStickAngle3D(0), 0x2000);
  EXPECT_FLOAT_EQ(mDoCPd_c::getSubStickX3D(0), 0.25f);
  mirror.setValue(true);
  EXPECT_EQ(mDoCPd_c::getStickAngle3D(0), -0x2000);
  EXPECT_FLOAT_EQ(mDoCPd_c::getSubStickX3D(0), -0.25f);
  EXPECT_EQ(record.mStickAngle, 0x2000) << "the record stays unmirrored";
  mirror.setValue(false);
  vesk::config::shutdown();
}

TEST(mDoRst, ShutdownCallbackSetsOnlyTheShutdownRequest) {
  *mDoRst::getResetData() = mDoRstData{};
  mDoRst_shutdownCallBack();
  EXPECT_EQ(mDoRst::getResetData()->mShutdownRequest, 1);
  EXPECT_EQ(mDoRst::getResetData()->mResetRequest, 0);
  *mDoRst::getResetData() = mDoRstData{};
}

}  // namespace
