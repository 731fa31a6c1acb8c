#include <gtest/gtest.h>

#include <cstddef>

#include "d/d_meter2_info.h"
#include "d/d_meter_HIO.h"
#include "m_Do/m_Do_graphic.h"
#include "testing/heap_arena.hpp"
#include "vesk/config/config.hpp"
#include "vesk/settings/settings.hpp"

namespace {

// Sets the display's safe area for one test and restores the record and the edges afterwards.
class MeterHIOTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without HD content the record keeps its own positions.
    vesk::config::shutdown();
    vesk::config::Register(vesk::getSettings().backend.hdContentPath);
    vesk::getSettings().backend.hdContentPath.setValue("");
    saved_min_ = mDoGph_gInf_c::m_safeMinXF;
    saved_max_ = mDoGph_gInf_c::m_safeMaxXF;
  }
  void TearDown() override {
    mDoGph_gInf_c::m_safeMinXF = saved_min_;
    mDoGph_gInf_c::m_safeMaxXF = saved_max_;
    g_drawHIO = dMeter_drawHIO_c();
    vesk::config::shutdown();
  }
  static void setSafeArea(f32 min_x, f32 max_x) {
    mDoGph_gInf_c::m_safeMinXF = min_x;
    mDoGph_gInf_c::m_safeMaxXF = max_x;
  }

 private:
  f32 saved_min_ = 0.0f;
  f32 saved_max_ = 0.0f;
};

struct FloatCase {
  const char* name;
  f32 actual;
  f32 expected;
};

void expectCases(const FloatCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) EXPECT_FLOAT_EQ(cases[i].actual, cases[i].expected) << cases[i].name;
}

bool sameColor(const GXColor& c, u8 r, u8 g, u8 b, u8 a) { return c.r == r && c.g == g && c.b == b && c.a == a; }

}  // namespace

TEST_F(MeterHIOTest, HudRecordStartsAtItsDefaults) {
  const dMeter_drawHIO_c& h = g_drawHIO;
  const FloatCase cases[] = {
      {"life and magic offset X", h.mLifeMagicOffsetX, 40.0f},
      {"life and magic offset Y", h.mLifeMagicOffsetY, -5.6f},
      {"heart background alpha", h.mHeartBackAlpha, 0.4f},
      {"life X", h.mLifeGaugePosX, 5.0f},
      {"magic dimmed alpha", h.mMagicDimAlpha, 0.55f},
      {"magic offset X", h.mMagicOffsetX, -42.0f},
      {"oxygen X", h.mOxygenPosX, 8.0f},
      {"button group scale", h.mButtonGroupScale[1], 0.92f},
      {"button group X", h.mButtonGroupPosX[0], -15.0f},
      {"A set 1 Y'", h.mButtonAPosSet1[3], -62.0f},
      {"A set 2 Y", h.mButtonAPosSet2[2], -49.0f},
      {"B alternate X'", h.mButtonBAltPos[1], -9.2f},
      {"first item override", h.mItemParams[0], 3.0f},
      {"last item override", h.mItemParams[38], 1.0f},
      {"item override 10", h.mItemParams[9], 1.4f},
      {"Y item icon offset X", h.mYItemIconOffsetX[0], -15.0f},
      {"Z text offset Y", h.mTextZOffsetY, -4.7f},
      {"gem X", h.mGemPosX, 9.2f},
      {"key Y", h.mKeyPosY, 1.3f},
      {"hakusha A scale", h.mHakushaButtonAScale, 0.85f},
      {"hakusha sparkle scale", h.mPikariScaleHakusha[0], 2.5f},
      {"cross X", h.mCrossPosX, 12.0f},
      {"second arrow spread", h.mHaihai2SpreadY, 150.0f},
      {"guide text Y", h.mGuideTextOffsetY, -100.0f},
      {"Davova sparkle rate", h.mPikariDavovaRate, 0.5f},
  };
  expectCases(cases, std::size(cases));
  EXPECT_EQ(h.mActionStringMsg, 1001);
  EXPECT_EQ(h.mCrossMoveFrame, 5);
  EXPECT_EQ(h.mButtonCAlphaFrame[1], 20);
  EXPECT_EQ(h.mIconAlphaScale, 128);
  EXPECT_EQ(h.mHakushaNum, 6);
  EXPECT_EQ(h.mItemNumScale, 100);
  EXPECT_EQ(h.mTextBAlpha[3], 255);
  EXPECT_TRUE(sameColor(h.mPikariHakusha0Color[1], 140, 232, 228, 0));
  EXPECT_TRUE(sameColor(h.mPikariBColor[0], 255, 180, 180, 160));
  EXPECT_TRUE(sameColor(h.mPikariUnused2Color[3], 0, 0, 0, 0));
}

TEST_F(MeterHIOTest, SubRecordsFollowInOrderWithTheirDefaults) {
  const dMeter_drawHIO_c& h = g_drawHIO;
  // The ten sub-records sit after the main part in this order.
  const void* order[] = {&h.mCollect, &h.mOption, &h.mLetter, &h.mFishing, &h.mInsect,
                         &h.mCalibration, &h.mSkill, &h.mMiniGame, &h.mEmpButton, &h.mLightDrop};
  EXPECT_LT(static_cast<const void*>(&h.mKanteraIconScale), order[0]);
  for (size_t i = 1; i < std::size(order); ++i) EXPECT_LT(order[i - 1], order[i]) << i;

  const FloatCase cases[] = {
      {"collection cursor", h.mCollect.mCursor[1], 1.5f},
      {"collection last triple", h.mCollect.mMenuTriples[9], -27.5f},
      {"option arrow scale", h.mOption.mHaihaiScale, 0.3f},
      {"letter Y", h.mLetter.mValue1, -20.0f},
      {"fishing head", h.mFishing.mHead[11], 27.5f},
      {"fishing second icon block", h.mFishing.mFishIcon1[5], 9.2f},
      {"fishing tail", h.mFishing.mTail[6], -3.95f},
      {"insect pane", h.mInsect.mPlace[1], 77.0f},
      {"calibration", h.mCalibration.mValue0[1], 0.75f},
      {"skill", h.mSkill.mValue1, 80.0f},
      {"minigame wide pair", h.mMiniGame.mWidePair0[0], 28.0f},
      {"minigame second wide pair", h.mMiniGame.mWidePair1[0], 23.0f},
      {"minigame animation position", h.mMiniGame.mAnimeTimerPos[1], -43.0f},
      {"minigame last", h.mMiniGame.mLayout3[7], 1.0f},
      {"guide first triple", h.mEmpButton.mGuideLayout[1], 175.0f},
      {"guide eighth triple", h.mEmpButton.mGuideLayout[22], -392.0f},
      {"guide text width", h.mEmpButton.mTextWidth, 35.0f},
      {"light drop X", h.mLightDrop.mPosX[1], 20.0f},
      {"light drop last", h.mLightDrop.mPikariValue[5], 0.7f},
  };
  expectCases(cases, std::size(cases));
  EXPECT_EQ(h.mLetter.mCloseFrame, 10);
  EXPECT_EQ(h.mMiniGame.mTimerFrame[1], 60);
  EXPECT_EQ(h.mEmpButton.mValue3, 4);
  EXPECT_EQ(h.mLightDrop.mValue6, -15);
  EXPECT_TRUE(sameColor(h.mLetter.mColor[6], 65, 55, 30, 255));
  EXPECT_TRUE(sameColor(h.mMiniGame.mStringPikariColor[0], 255, 255, 167, 80));
}

TEST(MeterHIO, MenuRingMapAndShopRecordsStartAtTheirDefaults) {
  EXPECT_EQ(g_menuHIO.mGameOverFrame, 70);
  EXPECT_FLOAT_EQ(g_ringHIO.mPos[1], 160.0f);
  EXPECT_FLOAT_EQ(g_ringHIO.mCursorScale, 1.2f);
  EXPECT_EQ(g_ringHIO.mStickValue[0], 10000);
  EXPECT_TRUE(sameColor(g_ringHIO.mItemColor[0], 0, 255, 110, 0));
  EXPECT_EQ(g_fmapHIO.mpArchive, nullptr);
  EXPECT_EQ(g_fmapHIO.mOpenFrame, 6);
  EXPECT_EQ(g_fmapHIO.mCloseFrame, 8);
  EXPECT_FLOAT_EQ(g_fmapHIO.mMapAreaPos[0], 142.0f);
  EXPECT_FLOAT_EQ(g_fmapHIO.mScrollArea[16], 300000.0f);
  EXPECT_FLOAT_EQ(g_fmapHIO.mMapIcon.mIconScale[1], 0.65f);
  EXPECT_EQ(g_fmapHIO.mMapIcon.mLightDropAnimeFrame, 10);
  EXPECT_EQ(g_fmapHIO.mMapIcon.mDisplay[21], 1);
  EXPECT_FLOAT_EQ(g_cursorHIO.mCursorScale, 1.05f);
  EXPECT_EQ(g_cursorHIO.mItemZoomAngle[2], -500);
}

TEST_F(MeterHIOTest, WideScreenMovesEdgeAnchoredPositions) {
  setSafeArea(-94.0f, 702.0f);
  dMeter2Info_onWide2D();
  const dMeter_drawHIO_c& h = g_drawHIO;
  const FloatCase cases[] = {
      {"button group X", h.mButtonGroupPosX[0], -15.0f + 94.0f},
      {"button group X alternate", h.mButtonGroupPosX[1], -15.0f + 94.0f},
      {"light drop X", h.mLightDrop.mPosX[0], -18.0f + 94.0f},
      {"light drop X waiting", h.mLightDrop.mPosX[1], 20.0f + 94.0f},
      {"gem X", h.mGemPosX, 9.2f + 94.0f},
      {"minigame pair", h.mMiniGame.mWidePair0[1], 267.0f + 94.0f},
      {"minigame second pair", h.mMiniGame.mWidePair1[0], 23.0f + 94.0f},
      {"oxygen X", h.mOxygenPosX, 8.0f - 94.0f},
      {"cross X", h.mCrossPosX, 12.0f - 94.0f},
      {"cross second X", h.mCrossPos2X, 12.0f - 94.0f},
      {"life X", h.mLifeGaugePosX, 5.0f - 94.0f},
      {"lantern X", h.mKanteraPosX, 8.0f - 94.0f},
      {"life Y stays", h.mLifeGaugePosY, 18.0f},
      {"key X stays", h.mKeyPosX, -14.0f},
  };
  expectCases(cases, std::size(cases));
}

TEST_F(MeterHIOTest, RepeatedWideUpdateStartsFromTheDefaults) {
  setSafeArea(-94.0f, 702.0f);
  g_drawHIO.mParentScale = 3.0f;
  g_drawHIO.mLetter.mOpenFrame = 99;
  g_drawHIO.updateOnWide();
  const f32 gem = g_drawHIO.mGemPosX;
  const f32 life = g_drawHIO.mLifeGaugePosX;
  g_drawHIO.updateOnWide();
  EXPECT_FLOAT_EQ(g_drawHIO.mGemPosX, gem);
  EXPECT_FLOAT_EQ(g_drawHIO.mLifeGaugePosX, life);
  EXPECT_FLOAT_EQ(g_drawHIO.mParentScale, 1.0f);
  EXPECT_EQ(g_drawHIO.mLetter.mOpenFrame, 10);
}

TEST_F(MeterHIOTest, LeavingWideScreenKeepsTheWidePositions) {
  setSafeArea(-94.0f, 702.0f);
  dMeter2Info_onWide2D();
  setSafeArea(0.0f, 608.0f);
  dMeter2Info_offWide2D();
  EXPECT_FLOAT_EQ(g_drawHIO.mGemPosX, 9.2f + 94.0f);
  EXPECT_FLOAT_EQ(g_drawHIO.mLifeGaugePosX, 5.0f - 94.0f);
}

TEST_F(MeterHIOTest, LayoutSizedSafeAreaLeavesEveryPositionAtItsDefault) {
  setSafeArea(0.0f, 608.0f);
  g_drawHIO.updateOnWide();
  const dMeter_drawHIO_c defaults;
  const FloatCase cases[] = {
      {"button group X", g_drawHIO.mButtonGroupPosX[0], defaults.mButtonGroupPosX[0]},
      {"light drop X", g_drawHIO.mLightDrop.mPosX[1], defaults.mLightDrop.mPosX[1]},
      {"gem X", g_drawHIO.mGemPosX, defaults.mGemPosX},
      {"minigame pair", g_drawHIO.mMiniGame.mWidePair1[1], defaults.mMiniGame.mWidePair1[1]},
      {"oxygen X", g_drawHIO.mOxygenPosX, defaults.mOxygenPosX},
      {"cross second X", g_drawHIO.mCrossPos2X, defaults.mCrossPos2X},
      {"life X", g_drawHIO.mLifeGaugePosX, defaults.mLifeGaugePosX},
      {"lantern X", g_drawHIO.mKanteraPosX, defaults.mKanteraPosX},
  };
  expectCases(cases, std::size(cases));
}

TEST(MeterHIO, FieldMapRecordFreesItsBuffersWhenItGoes) {
  JKRExpHeap* heap = testing_support::root_heap();
  testing_support::reset_heaps();
  const s32 free_before = heap->getTotalFreeSize();
  {
    dMeter_fmapHIO_c record;
    record.mpBuffer[0] = JKRHeap::alloc(0x400, 0x20, heap);
    record.mpBuffer[1] = JKRHeap::alloc(0x800, 0x20, heap);
    ASSERT_NE(record.mpBuffer[0], nullptr);
    ASSERT_NE(record.mpBuffer[1], nullptr);
    EXPECT_LT(heap->getTotalFreeSize(), free_before);
  }
  EXPECT_EQ(heap->getTotalFreeSize(), free_before);
}
