// The game status for sound: cut-scene states and their effects on the music, time of day, talks and
// menus, the camera's water depth, and the low-health beep.
#include <gtest/gtest.h>

#include <vector>

#include "Q4AudioLib/Q4CreatureVoru.h"
#include "Q4AudioLib/Q4FxLineMgr.h"
#include "Q4AudioLib/Q4SceneMgr.h"
#include "Q4AudioLib/Q4SeMgr.h"
#include "Q4AudioLib/Q4SeqMgr.h"
#include "Q4AudioLib/Q4StatusMgr.h"
#include "d/d_com_inf_game.h"
#include "d/d_s_play.h"
#include "q4_music_test_doubles.hpp"

using q4_music_test::effect_starts;

namespace {

class StatusMgr : public ::testing::Test {
 protected:
  void SetUp() override {
    effect_starts().clear();
    Q4SeMgr::sStartListener = q4_music_test::record_effect;
    dScnPly_c::pauseTimer = 0;
    dComIfGp_getPlay().mEvent.mEventStatus = 0;
  }
  void TearDown() override {
    Q4SeMgr::sStartListener = nullptr;
    dScnPly_c::pauseTimer = 0;
    dComIfGp_getPlay().mEvent.mEventStatus = 0;
  }

  q4_music_test::StandInSoundMgr sound;
  Q4SeMgr effects;
  Q4SeqMgr music;
  Q4SceneMgr scene;
  Q4StatusMgr status;
};

TEST_F(StatusMgr, DemoNamesGiveTheirStates) {
  struct Case {
    u32 scene;
    std::vector<const char*> names;
    std::vector<u8> states;
  } cases[] = {
      {0, {"demo31_02"}, {13}},
      {0, {"demo10_01"}, {2}},
      {0, {"demo36_02"}, {4}},
      {0, {"demo37_01"}, {12}},
      {0, {"force_start", "demo36_01", nullptr, "force_end"}, {8, 8, 8, 0}},
      {0, {"SAVEREQ", nullptr}, {11, 0}},
      {0, {"SAVEGID", "demo10"}, {11, 2}},
      {0, {"KAGO_HIKARI", "KAGO_YAMI", "VIZIDUZU"}, {6, 7, 10}},
      {0, {"some_event", "another_event", nullptr}, {1, 1, 0}},
      {0, {"force_end"}, {0}},
      {4, {"L0_rampart01", "another_event", nullptr}, {3, 3, 0}},
      {40, {"R22-opening"}, {3}},
      {43, {"R01-start"}, {3}},
      {46, {"LV3R00OP"}, {3}},
      {49, {"R00_start"}, {3}},
      {41, {"R22-opening"}, {1}},
      {5, {"B_W_START"}, {9}},
      {6, {"B_W_START"}, {1}},
      {14, {"R00_start"}, {5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names.front() != nullptr ? c.names.front() : "(null)");
    status.demoStatus = 0;
    scene.sceneNumber = c.scene;
    for (size_t i = 0; i < c.names.size(); ++i) {
      status.setDemoName(c.names[i]);
      EXPECT_EQ(status.getDemoStatus(), c.states[i]) << "after name " << i;
    }
  }
}

TEST_F(StatusMgr, MovieDemosAreTwoForcedAndTheStreamOpening) {
  for (u8 state = 0; state <= 13; ++state) {
    status.demoStatus = state;
    EXPECT_EQ(status.isMovieDemo(), state == 2 || state == 8 || state == 9) << int(state);
  }
}

TEST_F(StatusMgr, TheEndOfASaveRequestRestartsTheSceneMusicWhenTheSceneIsReady) {
  scene.sceneBgmId = 0x01000010;
  scene.bgmChanged = 1;
  status.setDemoName("SAVEREQ");
  scene.sceneReady = 0;
  status.setDemoName(nullptr);
  EXPECT_EQ(status.getDemoStatus(), 0);
  EXPECT_EQ(sound.count(0x01000010), 0u);

  status.setDemoName("SAVEREQ");
  scene.sceneReady = 1;
  status.setDemoName(nullptr);
  EXPECT_EQ(status.getDemoStatus(), 0);
  EXPECT_EQ(music.getMainBgmID(), 0x01000010u);
  EXPECT_EQ(scene.sceneExist, 1);
}

TEST_F(StatusMgr, BattleOpeningsSwitchTheBattleMusicOffUntilTheyEnd) {
  music.setBattleBgmOff(false);
  scene.sceneNumber = 4;
  status.setDemoName("L0_rampart01");
  EXPECT_TRUE(music.isBattleBgmOff());
  status.setDemoName(nullptr);
  EXPECT_FALSE(music.isBattleBgmOff());
}

TEST_F(StatusMgr, TheOpeningStreamPlaysAndStopsWithItsDemo) {
  scene.sceneNumber = 5;
  status.setDemoName("B_W_START");
  EXPECT_EQ(music.getStreamBgmID(), 0x0200005Fu);
  EXPECT_EQ(music.streamDuckFader.value, 0.0f);
  q4_music_test::StandInSound* stream = sound.last(0x0200005F);
  status.setDemoName(nullptr);
  EXPECT_EQ(status.getDemoStatus(), 0);
  EXPECT_EQ(music.getStreamBgmID(), 0xFFFFFFFFu);
  EXPECT_TRUE(stream->stopRequested());
  EXPECT_EQ(stream->fadeFrames(), 60u);
}

TEST_F(StatusMgr, TheTownOpeningStartsItsSecondaryMusicAndItsEndStopsIt) {
  scene.sceneNumber = 14;
  status.setDemoName("R00_start");
  EXPECT_EQ(music.getSubBgmID(), 0x01000056u);
  status.setDemoName(nullptr);
  EXPECT_EQ(music.getMainBgmID(), 0x01000057u);
  EXPECT_EQ(music.subStopDelay, 0);
}

TEST_F(StatusMgr, TheStatusFadeDemoLowersTheMusicAndItsEndRaisesIt) {
  status.setDemoName("demo36_01");
  EXPECT_EQ(music.statusFader.goal(), 0.0f);
  EXPECT_EQ(music.statusFader.count, 30u);
  music.talkFader.set(0.5f);
  status.setDemoName(nullptr);
  EXPECT_EQ(music.talkFader.value, 1.0f);
  EXPECT_EQ(music.statusFader.goal(), 1.0f);
  EXPECT_EQ(music.statusFader.count, 60u);
}

TEST_F(StatusMgr, TalksAndMenusDuckTheMusicExceptTalksInAMovieDemo) {
  status.talkIn();
  EXPECT_EQ(music.talkFader.goal(), 0.5f);
  status.talkOut();
  EXPECT_EQ(music.talkFader.goal(), 1.0f);
  status.menuIn();
  EXPECT_EQ(status.menuOpen, 1);
  EXPECT_EQ(music.talkFader.goal(), 0.3f);
  status.menuOut();
  EXPECT_EQ(status.menuOpen, 0);
  EXPECT_EQ(music.talkFader.goal(), 1.0f);

  music.talkFader.set(1.0f);
  status.setDemoName("demo05_01");
  status.talkIn();
  EXPECT_EQ(music.talkFader.value, 1.0f);
  EXPECT_EQ(music.talkFader.count, 0u);
}

TEST_F(StatusMgr, DayTimeIsSixToEighteen) {
  struct Case {
    u8 hour, minute;
    bool day;
  } cases[] = {{5, 59, false}, {6, 0, true}, {18, 59, true}, {19, 0, false}, {0, 0, false}, {12, 0, true}};
  for (const Case& c : cases) {
    status.hour = c.hour;
    status.minute = c.minute;
    EXPECT_EQ(status.checkDayTime(), c.day) << int(c.hour) << ":" << int(c.minute);
  }
}

TEST_F(StatusMgr, ProcessTimeStoresHourAndMinute) {
  EXPECT_EQ(status.storedTime, 0x0C00);
  status.hour = 13;
  status.minute = 7;
  EXPECT_EQ(status.storedTime, 0x0C00);
  status.processTime();
  EXPECT_EQ(status.storedTime, 0x0D07);
}

TEST_F(StatusMgr, CameraGroundKeepsTheLastPositionGiven) {
  EXPECT_EQ(status.cameraGroundPos.x, 10000000.0f);
  const Vec pos = {1.0f, 2.0f, 3.0f};
  status.setCameraPolygonPos(&pos);
  status.setCameraPolygonPos(nullptr);
  EXPECT_EQ(status.cameraGroundPos.y, 2.0f);
}

TEST_F(StatusMgr, WaterDepthSwitchesTheUnderWaterLinesOnlyWithThePlayerUnderWater) {
  Q4FxLineMgr lines;
  status.setCameraInWaterDepth(500.0f);
  EXPECT_EQ(status.cameraInWaterDepth, 500.0f);
  EXPECT_EQ(status.underWaterRatio, 0.0f);
  EXPECT_FALSE(lines.isUnderWater());

  Q4CreatureVoru player;
  status.setCameraInWaterDepth(500.0f);
  EXPECT_FALSE(lines.isUnderWater());
  EXPECT_EQ(status.underWaterRatio, 0.0f);

  player.setUnderwater(true);
  status.setCameraInWaterDepth(500.0f);
  EXPECT_TRUE(lines.isUnderWater());
  EXPECT_GT(status.underWaterRatio, 0.0f);
  EXPECT_LT(status.underWaterRatio, 1.0f);
  status.setCameraInWaterDepth(2500.0f);
  EXPECT_EQ(status.underWaterRatio, 1.0f);

  // Without the flag the ratio and the lines stay; only the depth follows.
  player.setUnderwater(false);
  status.setCameraInWaterDepth(300.0f);
  EXPECT_EQ(status.underWaterRatio, 1.0f);
  EXPECT_TRUE(lines.isUnderWater());
  EXPECT_EQ(status.cameraInWaterDepth, 300.0f);

  status.setCameraInWaterDepth(0.0f);
  EXPECT_EQ(status.underWaterRatio, 0.0f);
  EXPECT_FALSE(lines.isUnderWater());
}

TEST_F(StatusMgr, HitPointsChooseTheBeep) {
  Q4CreatureVoru player;
  struct Case {
    u8 hp;
    std::vector<u32> beeps;
  } cases[] = {{0, {}},           {1, {0x00000036}}, {2, {0x00000036}}, {3, {0x00000035}},
               {4, {0x00000035}}, {5, {0x00000034}}, {6, {0x00000034}}, {7, {}}};
  for (const Case& c : cases) {
    effect_starts().clear();
    player.setVoruHp(c.hp, 20);
    status.heartGaugeOn();
    status.processHeartGaugeSound();
    EXPECT_EQ(effect_starts(), c.beeps) << int(c.hp);
  }
}

TEST_F(StatusMgr, TheBeepEndsWithinTwoFramesOfTheLastGaugeCall) {
  Q4CreatureVoru player;
  player.setVoruHp(2, 20);
  for (int frame = 0; frame < 5; ++frame) {
    status.heartGaugeOn();
    status.processHeartGaugeSound();
  }
  EXPECT_EQ(effect_starts().size(), 5u);
  effect_starts().clear();
  for (int frame = 0; frame < 4; ++frame) {
    status.processHeartGaugeSound();
  }
  EXPECT_EQ(effect_starts().size(), 1u);
}

TEST_F(StatusMgr, TheCountdownHoldsWhileThePauseTimerRunsAndNothingBeepsDuringAnEvent) {
  Q4CreatureVoru player;
  player.setVoruHp(1, 20);
  status.heartGaugeOn();
  dScnPly_c::pauseTimer = 3;
  for (int frame = 0; frame < 4; ++frame) {
    status.processHeartGaugeSound();
  }
  EXPECT_EQ(status.heartGaugeCountdown, 2);
  EXPECT_EQ(effect_starts().size(), 4u);

  dScnPly_c::pauseTimer = 0;
  dComIfGp_getPlay().mEvent.mEventStatus = 1;
  effect_starts().clear();
  status.processHeartGaugeSound();
  EXPECT_EQ(status.heartGaugeCountdown, 2);
  EXPECT_TRUE(effect_starts().empty());
}

TEST_F(StatusMgr, NoBeepWithoutAPlayerOrWhileAFanfarePlaysOrWaits) {
  status.heartGaugeOn();
  status.processHeartGaugeSound();
  EXPECT_EQ(status.heartGaugeCountdown, 1);
  EXPECT_TRUE(effect_starts().empty());

  Q4CreatureVoru player;
  player.setVoruHp(1, 20);
  music.fanfareTimer = 5;
  status.heartGaugeOn();
  status.processHeartGaugeSound();
  EXPECT_TRUE(effect_starts().empty());
  music.fanfareTimer = 0;
  sound.startSound(0x0100000A, &music.fanfareHandle, nullptr);
  status.processHeartGaugeSound();
  EXPECT_TRUE(effect_starts().empty());
}

}  // namespace
