// The disc-error and shutdown messages with a scripted drive and a recorded machine reset; the save-bit
// tuning mirror.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "d/d_com_inf_game.h"
#include "d/d_error_msg.h"
#include "d/d_save_HIO.h"
#include "m_Do/m_Do_Reset.h"
#include "narwick/dvd.h"
#include "save_test_support.h"
#include "testing/log_capture.hpp"

namespace {

std::vector<s32> gStatuses;
size_t gStatusIndex = 0;
s32 scriptedStatus() { return gStatusIndex < gStatuses.size() ? gStatuses[gStatusIndex++] : 0; }

std::vector<std::tuple<int, u32, int>> gResets;
void recordReset(int kind, u32 code, int forceMenu) { gResets.emplace_back(kind, code, forceMenu); }

class ErrorMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    mSaved = mDoRst::mResetData;
    mDoRst::mResetData = &mReset;
    mReset = mDoRstData{};
    dDvdErrorMsg_c::sErrorShown = false;
    dDvdErrorMsg_c::sDriveStatus = scriptedStatus;
    dShutdownErrorMsg_c::sFadeLevel = 255;
    dShutdownErrorMsg_c::sReset = recordReset;
    gStatuses.clear();
    gStatusIndex = 0;
    gResets.clear();
  }
  void TearDown() override {
    dDvdErrorMsg_c::sErrorShown = false;
    dDvdErrorMsg_c::sDriveStatus = DVDGetDriveStatus;
    dShutdownErrorMsg_c::sFadeLevel = 255;
    dShutdownErrorMsg_c::sReset = mDoRst_reset;
    mDoRst::mResetData = mSaved;
  }

  mDoRstData mReset{};
  mDoRstData* mSaved = nullptr;
};

TEST_F(ErrorMessages, ADriveErrorIsReportedUntilTheDriveIsIdleAgain) {
  testing_support::LogCapture log;
  gStatuses = {5, 5, 0, 0};
  EXPECT_TRUE(dDvdErrorMsg_c::execute());
  EXPECT_TRUE(dDvdErrorMsg_c::execute());
  EXPECT_FALSE(dDvdErrorMsg_c::execute()) << "status 0 clears the error at the third call";
  EXPECT_FALSE(dDvdErrorMsg_c::execute());
  EXPECT_EQ(log.count("DVD Error !! <5>"), 2u);
  EXPECT_EQ(log.count("DVD Error !! <0>"), 1u);
  EXPECT_EQ(log.count("DVD Error"), 3u) << "nothing at the fourth call";
}

TEST_F(ErrorMessages, ABusyDriveKeepsAShownErrorWithoutClearingIt) {
  testing_support::LogCapture log;
  gStatuses = {1, 2, 1, 0};
  EXPECT_FALSE(dDvdErrorMsg_c::execute()) << "busy without an error is no error";
  EXPECT_TRUE(dDvdErrorMsg_c::execute());
  EXPECT_TRUE(dDvdErrorMsg_c::execute()) << "busy keeps the error and reports it";
  EXPECT_FALSE(dDvdErrorMsg_c::execute());
  EXPECT_EQ(log.count("DVD Error"), 3u);
}

TEST_F(ErrorMessages, ResetRequestsDuringDiscTroubleMarkTheDisc) {
  struct Case {
    s32 status;
    u8 marked;
  } cases[] = {{4, 1}, {5, 1}, {6, 1}, {11, 1}, {2, 0}, {3, 0}, {7, 0}};
  for (const Case& c : cases) {
    mReset = mDoRstData{};
    mReset.mResetRequest = 1;
    gStatuses = {c.status};
    gStatusIndex = 0;
    dDvdErrorMsg_c::execute();
    EXPECT_EQ(mReset.mDiscMissing, c.marked) << "status " << c.status;
  }
  mReset = mDoRstData{};
  gStatuses = {5};
  gStatusIndex = 0;
  dDvdErrorMsg_c::execute();
  EXPECT_EQ(mReset.mDiscMissing, 0) << "no reset asked for";
}

TEST_F(ErrorMessages, ShutdownResetsTheMachineAtTheSeventeenthCall) {
  EXPECT_FALSE(dShutdownErrorMsg_c::execute()) << "nothing requested";
  mReset.mShutdownRequest = 1;
  for (int call = 1; call <= 16; ++call) {
    EXPECT_TRUE(dShutdownErrorMsg_c::execute());
    EXPECT_TRUE(gResets.empty()) << "call " << call;
  }
  EXPECT_TRUE(dShutdownErrorMsg_c::execute());
  ASSERT_EQ(gResets.size(), 1u);
  EXPECT_EQ(gResets[0], std::make_tuple(1, 1u, 1));
}

TEST_F(ErrorMessages, AResetWithTheDiscMissingGoesToTheConsoleMenu) {
  mReset.mResetRequest = 1;
  mReset.mDiscMissing = 1;
  for (int call = 0; call < 17; ++call) {
    dShutdownErrorMsg_c::execute();
  }
  ASSERT_EQ(gResets.size(), 1u);
  EXPECT_EQ(gResets[0], std::make_tuple(1, 0x80000000u, 0));
}

class SaveBitMirror : public save_test::SaveTest {};

TEST_F(SaveBitMirror, CopiesTheBitsTwiceAndClearsTheZones) {
  dSvBit_HIO_c& mirror = g_save_bit_HIO;
  mirror.mSwitch.mZone.mBits.mCopy[1][3] = 9;
  dComIfGs_onSaveSwitch(5);
  dComIfGs_onSaveSwitch(127);
  g_dComIfG_gameInfo.info.mDan.onSwitch(63);
  g_dComIfG_gameInfo.info.mDan.onItem(100);
  dComIfGs_memBit().onItem(31);
  dComIfGs_onTbox(40);
  dComIfGs_getSaveInfo().getPlayer().mPlayerStatusB.onDarkClearLV(2);
  dComIfGs_getSaveInfo().getPlayer().mPlayerStatusB.onTransformLV(3);
  g_dComIfG_gameInfo.play.mStartStage.mDarkArea = 2;
  dComIfGs_getSaveInfo().getPlayer().mLightDrop.setLightDropNum(2, 11);
  dComIfGs_getSaveInfo().getPlayer().mLightDrop.onLightDropGetFlag(1);
  dComIfGs_onEventBit(0x0D04);

  mirror.init();
  for (int copy = 0; copy < 2; ++copy) {
    EXPECT_EQ(mirror.mSwitch.mPerfection.mBits.mCopy[copy][5], 1);
    EXPECT_EQ(mirror.mSwitch.mPerfection.mBits.mCopy[copy][6], 0);
    EXPECT_EQ(mirror.mSwitch.mPerfection.mBits.mCopy[copy][127], 1);
    EXPECT_EQ(mirror.mSwitch.mDungeon.mBits.mCopy[copy][63], 1);
    EXPECT_EQ(mirror.mSwitch.mZone.mBits.mCopy[copy][3], 0);
    EXPECT_EQ(mirror.mItem.mPerfection.mBits.mCopy[copy][31], 1);
    EXPECT_EQ(mirror.mItem.mDungeon.mBits.mCopy[copy][100], 1);
    EXPECT_EQ(mirror.mTreasure.mPerfection.mBits.mCopy[copy][40], 1);
    EXPECT_EQ(mirror.mTreasure.mDarkness.mBits.mCopy[copy][2], 1);
    EXPECT_EQ(mirror.mTreasure.mTransform.mBits.mCopy[copy][3], 1);
    EXPECT_EQ(mirror.mTreasure.mOther.mLightDropNum.mCopy[copy][0], 11);
    EXPECT_EQ(mirror.mTreasure.mOther.mLightDropGet.mCopy[copy][1], 1);
    EXPECT_EQ(mirror.mTreasure.mOther.mLightDropGet.mCopy[copy][0], 0);
    EXPECT_EQ(mirror.mMagicFlag[copy], 1);
  }
  dComIfGs_getSaveInfo().init();
  g_dComIfG_gameInfo.info.mDan.init(-1);
  g_dComIfG_gameInfo.play.mStartStage.mDarkArea = 0;
  mirror.init();
}

}  // namespace
