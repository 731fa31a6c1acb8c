// The background-music manager on stand-in sounds: starts and stops of main, secondary and streamed
// music, the faders and the volumes they give, delayed stops, demo names and the field music of the hour.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "Q4AudioLib/Q4CreatureVoru.h"
#include "Q4AudioLib/Q4SceneMgr.h"
#include "Q4AudioLib/Q4SeqMgr.h"
#include "Q4AudioLib/Q4StatusMgr.h"
#include "narwick/dvd.h"
#include "q4_music_test_doubles.hpp"
#include "testing/disc_image.hpp"
#include "testing/temp_dir.hpp"
#include "vesk/config/config.hpp"
#include "vesk/content/hd_content.hpp"
#include "vesk/content/version.hpp"
#include "vesk/settings/settings.hpp"

namespace {

constexpr u32 kNone = 0xFFFFFFFF;

class SeqMgr : public ::testing::Test {
 protected:
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      music.processBgmFramework();
    }
  }
  q4_music_test::StandInSound* mainSound() { return static_cast<q4_music_test::StandInSound*>(music.mainBgmHandle.getSound()); }
  q4_music_test::StandInSound* subSound() { return static_cast<q4_music_test::StandInSound*>(music.subBgmHandle.getSound()); }

  q4_music_test::StandInSoundMgr sound;
  Q4SeqMgr music;
  Q4SceneMgr scene;
  Q4StatusMgr status;
};

TEST_F(SeqMgr, StartsInItsInitialState) {
  EXPECT_EQ(music.pendingFanfareId, kNone);
  EXPECT_EQ(music.subStopDelay, -1);
  EXPECT_EQ(music.mainStatus, 255);
  EXPECT_EQ(music.subStatus, 255);
  EXPECT_TRUE(music.isBattleBgmOff());
  EXPECT_EQ(music.flags, Q4SeqMgr::FLAG_BATTLE_BGM_OFF);
  EXPECT_EQ(music.sceneFader.value, 1.0f);
  EXPECT_EQ(music.levelSeVolume, 1.0f);
  EXPECT_EQ(Q4SeqMgr::getInstance(), &music);
}

TEST_F(SeqMgr, FadersMoveLinearlyAndLandOnTheirTarget) {
  Q4MusicFader fader;
  fader.move(0.0f, 4);
  EXPECT_EQ(fader.goal(), 0.0f);
  std::vector<f32> values;
  for (int i = 0; i < 5; ++i) {
    fader.tick();
    values.push_back(fader.value);
  }
  EXPECT_EQ(values, (std::vector<f32>{0.75f, 0.5f, 0.25f, 0.0f, 0.0f}));
  fader.move(0.6f, 0);
  EXPECT_EQ(fader.value, 0.6f);
  EXPECT_EQ(fader.goal(), 0.6f);
  EXPECT_EQ(fader.count, 0u);
}

TEST_F(SeqMgr, TheTitleMusicIsStartedOnce) {
  scene.sceneExist = 1;
  scene.sceneReady = 1;
  music.bgmStart(0x01000013, 0, 0);
  EXPECT_EQ(music.getMainBgmID(), 0x01000013u);
  EXPECT_EQ(scene.sceneReady, 0);
  EXPECT_EQ(scene.sceneExist, 0);
  scene.sceneReady = 1;
  music.bgmStart(0x01000013, 0, 0);
  EXPECT_EQ(sound.count(0x01000013), 1u);
  EXPECT_EQ(scene.sceneReady, 1);
}

TEST_F(SeqMgr, AFadeInRaisesTheDuckFaderOverExactlyItsFrames) {
  music.bgmStart(0x01000010, 30, 0);
  EXPECT_EQ(music.subDuckFader.value, 0.0f);
  frames(15);
  EXPECT_NEAR(mainSound()->volume(), 0.5f, 1e-5f);
  frames(14);
  EXPECT_LT(music.subDuckFader.value, 1.0f);
  frames(1);
  EXPECT_EQ(music.subDuckFader.value, 1.0f);
  EXPECT_EQ(music.subDuckFader.count, 0u);
  EXPECT_EQ(mainSound()->volume(), 1.0f);

  music.subDuckFader.set(0.4f);
  music.bgmStart(0x01000011, 30, 1);
  EXPECT_EQ(music.subDuckFader.value, 0.4f);
  EXPECT_EQ(music.subDuckFader.count, 0u);
}

TEST_F(SeqMgr, ANewMainMusicStopsTheOldOneAndTheSecondaryUnlessKept) {
  music.bgmStart(0x01000010, 0, 0);
  music.subBgmStart(0x01000007);
  q4_music_test::StandInSound* oldMain = mainSound();
  q4_music_test::StandInSound* sub = subSound();
  music.bgmStart(0x01000011, 0, 1);
  EXPECT_TRUE(oldMain->stopRequested());
  EXPECT_EQ(music.getMainBgmID(), 0x01000011u);
  EXPECT_EQ(music.getSubBgmID(), 0x01000007u);
  music.bgmStart(0x01000002, 0, 0);
  EXPECT_TRUE(sub->stopRequested());
  EXPECT_EQ(music.getSubBgmID(), kNone);
  EXPECT_EQ(music.mainStatus, 255);
}

TEST_F(SeqMgr, PerIdPreparationOfMainMusic) {
  Q4CreatureVoru player;
  Vec pos = {0.0f, -500.0f, 0.0f};
  player.init(&pos);
  music.bgmStart(0x0100005A, 0, 0);
  EXPECT_EQ(music.getMainBgmID(), 0x01000065u);
  pos.y = -20000.0f;
  music.bgmStart(0x0100005A, 0, 0);
  EXPECT_EQ(music.getMainBgmID(), 0x0100005Au);

  music.bgmStart(0x01000004, 0, 0);
  EXPECT_EQ(music.mainStatus, 0);

  music.bgmStreamPrepare(0x02000030);
  music.sceneFader.set(0.2f);
  music.bgmStart(0x01000086, 0, 0);
  EXPECT_EQ(music.getStreamBgmID(), kNone);
  EXPECT_EQ(music.sceneFader.value, 1.0f);
  EXPECT_EQ(music.streamDuckFader.value, 1.0f);

  music.bgmStart(0x0200005D, 0, 0);
  EXPECT_EQ(music.getStreamBgmID(), 0x0200005Du);
  EXPECT_EQ(music.getMainBgmID(), 0x01000086u);

  music.subDuckFader.set(0.3f);
  music.bgmStart(0x0100000D, 20, 0);
  EXPECT_EQ(music.subDuckFader.value, 1.0f);
  EXPECT_EQ(music.subDuckFader.count, 0u);
}

TEST_F(SeqMgr, DuringTheStreamOpeningMainMusicStopsAtOnce) {
  status.demoStatus = Q4StatusMgr::DEMO_STREAM;
  music.bgmStreamPrepare(0x0200005F);
  music.bgmStart(0x01000010, 0, 0);
  music.subBgmStart(0x01000007);
  music.bgmStart(0x01000011, 0, 0);
  EXPECT_EQ(music.getSubBgmID(), kNone);
  EXPECT_EQ(music.getStreamBgmID(), 0x0200005Fu);
  EXPECT_EQ(music.getMainBgmID(), 0x01000011u);
}

TEST_F(SeqMgr, TheTimeOfDaySilencesMusicAtNightWhenTheSceneAsks) {
  music.setTimeProcVolMod(true, 0);
  status.hour = 22;
  music.bgmStart(0x01000010, 0, 0);
  EXPECT_EQ(music.dayTimeFader.value, 0.0f);
  status.hour = 7;
  frames(1);
  EXPECT_EQ(music.dayTimeFader.goal(), 1.0f);
  EXPECT_EQ(music.dayTimeFader.count, 599u);
  status.hour = 20;
  frames(1);
  EXPECT_EQ(music.dayTimeFader.goal(), 0.0f);
  music.setTimeProcVolMod(false, 0);
  music.bgmStart(0x01000011, 0, 0);
  EXPECT_EQ(music.dayTimeFader.value, 1.0f);
}

TEST_F(SeqMgr, VolumesAreTheProductsOfTheirFaders) {
  music.bgmStart(0x01000010, 0, 0);
  music.subBgmStart(0x01000007);
  music.bgmStreamPrepare(0x02000003);
  music.subDuckFader.set(0.5f);
  music.streamDuckFader.set(0.5f);
  music.statusFader.set(0.5f);
  music.sceneFader.set(0.5f);
  music.levelSeVolume = 0.5f;
  frames(1);
  EXPECT_FLOAT_EQ(mainSound()->volume(), 0.5f * 0.5f * 0.5f * 0.25f);
  EXPECT_FLOAT_EQ(subSound()->volume(), 0.25f * 0.5f);
  auto* stream = static_cast<q4_music_test::StandInSound*>(music.streamBgmHandle.getSound());
  EXPECT_FLOAT_EQ(stream->volume(), 0.25f * 0.5f * 0.5f);

  music.bgmStart(0x01000013, 0, 0);
  frames(1);
  EXPECT_EQ(mainSound()->volume(), 1.0f);
}

TEST_F(SeqMgr, TheHowlDuckRecoversOverThirtyFrames) {
  music.howlDuckFader.set(0.2f);
  frames(1);
  EXPECT_EQ(music.howlDuckFader.goal(), 1.0f);
  EXPECT_EQ(music.howlDuckFader.count, 30u);
}

TEST_F(SeqMgr, ASecondStartOfTheSecondaryMusicCancelsItsStopExceptTheTwoThatRestart) {
  struct Case {
    u32 id;
    u32 starts;
  } cases[] = {{0x01000030, 1}, {0x0100000C, 1}, {0x01000024, 2}, {0x01000006, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    sound.started.clear();
    music.subBgmStart(c.id);
    q4_music_test::StandInSound* first = subSound();
    music.subBgmStop();
    EXPECT_NE(music.subStopDelay, -1);
    music.subBgmStart(c.id);
    EXPECT_EQ(music.subStopDelay, -1);
    EXPECT_EQ(sound.count(c.id), c.starts);
    EXPECT_EQ(first->stopRequested(), c.starts == 2);
    EXPECT_EQ(music.getSubBgmID(), c.id);
    music.subBgmStop();
    music.subBgmStopInner();
  }
}

TEST_F(SeqMgr, AFanfareIdOnlyRecordsThePendingFanfare) {
  for (u32 id : {0x0100000Au, 0x01000044u, 0x01000080u, 0x010000A4u}) {
    music.subBgmStart(id);
    EXPECT_EQ(music.pendingFanfareId, id);
    EXPECT_EQ(music.getSubBgmID(), kNone);
  }
  EXPECT_TRUE(sound.started.empty());
}

TEST_F(SeqMgr, SecondaryMusicFadesInAndDucksTheMainMusicByItsId) {
  struct Case {
    u32 id;
    f32 subVolume;
    u32 subVolumeFrames;
    f32 duckGoal;
    u32 duckFrames;
  } cases[] = {
      {0x01000030, 0.0f, 60, 0.0f, 60},  // any other id: cross-fade
      {0x01000007, 1.0f, 0, 1.0f, 0},    // the main music is not ducked
      {0x01000021, 1.0f, 0, 0.0f, 20},
      {0x0100000C, 1.0f, 0, 0.0f, 1},
      {0x010000A3, 1.0f, 0, 0.0f, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    music.subBgmHandle.releaseSound();
    music.subDuckFader.set(1.0f);
    music.subBgmStart(c.id);
    EXPECT_EQ(music.subVolumeFader.value, c.subVolume);
    EXPECT_EQ(music.subVolumeFader.count, c.subVolumeFrames);
    EXPECT_EQ(music.subDuckFader.goal(), c.duckGoal);
    EXPECT_EQ(music.subDuckFader.count, c.duckFrames);
    EXPECT_EQ(music.subStatus, 255);
  }
}

TEST_F(SeqMgr, ADifferentSecondaryMusicReplacesTheOldOneWithItsOwnFade) {
  music.subBgmStart(0x01000021);
  q4_music_test::StandInSound* old = subSound();
  music.subBgmStart(0x01000030);
  EXPECT_TRUE(old->stopRequested());
  EXPECT_EQ(old->fadeFrames(), 10u);
  EXPECT_EQ(music.getSubBgmID(), 0x01000030u);
  EXPECT_EQ(music.subStopDelay, -1);
}

TEST_F(SeqMgr, TheStopOfThe0x61MusicFadesAtOnceButBringsTheMainMusicBackAfter420Frames) {
  music.bgmStart(0x01000010, 0, 0);
  music.subBgmStart(0x01000061);
  q4_music_test::StandInSound* sub = subSound();
  frames(1);
  EXPECT_EQ(music.subDuckFader.value, 0.0f);
  music.subBgmStop();
  EXPECT_EQ(sub->fadeFrames(), 45u);
  EXPECT_EQ(music.subStopDelay, 420);
  frames(420);
  EXPECT_EQ(music.getSubBgmID(), 0x01000061u);
  EXPECT_EQ(music.subDuckFader.value, 0.0f);
  frames(1);
  EXPECT_EQ(music.getSubBgmID(), kNone);
  EXPECT_EQ(music.subStopDelay, -1);
  EXPECT_EQ(music.subDuckFader.goal(), 1.0f);
  frames(60);
  EXPECT_EQ(music.subDuckFader.value, 1.0f);
}

TEST_F(SeqMgr, StopRequestsByTheSecondaryMusicPlaying) {
  struct Case {
    u32 id;
    s16 delay;
    u32 fade;  // of the stop request itself
  } cases[] = {{0x0100006C, 510, 45}, {0x010000A8, 360, 45}, {0x01000049, 55, 23},
               {0x0100000C, 0, 0},    {0x01000030, 15, 0},   {0x0100006D, 15, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    music.subBgmStart(c.id);
    q4_music_test::StandInSound* sub = subSound();
    music.subBgmStop();
    EXPECT_EQ(music.subStopDelay, c.delay);
    EXPECT_EQ(sub->fadeFrames(), c.fade);
    music.subBgmStopInner();
    EXPECT_EQ(music.getSubBgmID(), kNone);
  }
  music.subBgmStart(0x0100009C);
  music.subBgmStop();
  EXPECT_EQ(music.subStopDelay, -1);
  EXPECT_EQ(music.getSubBgmID(), 0x0100009Cu);
}

TEST_F(SeqMgr, WithoutSecondaryMusicAStopOnlySetsADelayThatIsCleared) {
  music.subDuckFader.set(0.5f);
  music.subBgmStop();
  EXPECT_EQ(music.subStopDelay, 15);
  frames(15);
  EXPECT_EQ(music.subStopDelay, 0);
  frames(1);
  EXPECT_EQ(music.subStopDelay, -1);
  EXPECT_EQ(music.subDuckFader.value, 0.5f);
  EXPECT_EQ(music.subDuckFader.count, 0u);
}

TEST_F(SeqMgr, AnEmptyHandlePlaysTheInvalidId) {
  EXPECT_TRUE(music.checkBgmIDPlaying(kNone));
  music.bgmStart(0x01000010, 0, 0);
  music.subBgmStart(0x01000007);
  EXPECT_TRUE(music.checkBgmIDPlaying(kNone));
  music.bgmStreamPrepare(0x02000003);
  EXPECT_FALSE(music.checkBgmIDPlaying(kNone));
  EXPECT_TRUE(music.checkBgmIDPlaying(0x01000007));
  EXPECT_TRUE(music.checkBgmIDPlaying(0x02000003));
  EXPECT_FALSE(music.checkBgmIDPlaying(0x01000011));
}

TEST_F(SeqMgr, EventMusicsForceTheDemoStateAndTheirStopsEndIt) {
  for (u32 id : {0x0200003Fu, 0x0200005Cu}) {
    music.bgmStreamPrepare(id);
    EXPECT_EQ(status.getDemoStatus(), Q4StatusMgr::DEMO_FORCED);
    music.bgmStreamStop(30);
    EXPECT_EQ(status.getDemoStatus(), Q4StatusMgr::DEMO_NONE);
    EXPECT_EQ(music.getStreamBgmID(), kNone);
  }
  for (u32 id : {0x01000047u, 0x0100005Du}) {
    music.subBgmStart(id);
    EXPECT_EQ(status.getDemoStatus(), Q4StatusMgr::DEMO_FORCED);
    music.subBgmStop();
    EXPECT_EQ(status.getDemoStatus(), Q4StatusMgr::DEMO_NONE);
    EXPECT_EQ(music.subStopDelay, 0);
    frames(1);
    EXPECT_EQ(music.getSubBgmID(), kNone);
  }
}

TEST_F(SeqMgr, AStreamLoadsLockedAndPlaysWhenAsked) {
  q4_music_test::StandInSound* stream = nullptr;
  music.bgmStart(0x01000010, 0, 0);
  music.bgmStreamPrepare(0x02000030);
  stream = static_cast<q4_music_test::StandInSound*>(music.streamBgmHandle.getSound());
  // The stand-in is already playing: the lock only holds a sound still preparing.
  stream->getStatus().mState = JAISoundStatus_::STATE_PREPARING;
  stream->getStatus().lockWhenPrepared();
  EXPECT_FALSE(music.bgmStreamCheckReady());
  stream->getStatus().mState = JAISoundStatus_::STATE_PREPARED_LOCKED;
  EXPECT_TRUE(music.bgmStreamCheckReady());
  EXPECT_EQ(music.streamDuckFader.goal(), 0.0f);
  EXPECT_EQ(music.streamDuckFader.count, 60u);
  music.bgmStreamPlay();
  EXPECT_EQ(stream->getState(), JAISoundStatus_::STATE_PREPARED);
  EXPECT_FALSE(mainSound()->stopRequested());

  music.bgmStreamStop(0);
  EXPECT_TRUE(stream->stopRequested());
  frames(1);
  EXPECT_EQ(music.streamDuckFader.goal(), 1.0f);
  EXPECT_EQ(music.streamDuckFader.count, 59u);

  // Playing with no stream prepared lets the main music go.
  music.bgmStreamPlay();
  EXPECT_EQ(mainSound()->fadeFrames(), 30u);
}

TEST_F(SeqMgr, StreamPreparationByItsId) {
  struct Case {
    u32 id;
    f32 duckValue;
    f32 duckGoal;
    u32 duckFrames;
    bool mainStops;
  } cases[] = {
      {0x0200000F, 1.0f, 1.0f, 0, false}, {0x02000038, 0.0f, 0.0f, 0, true},  {0x02000047, 0.0f, 0.0f, 0, false},
      {0x0200007C, 1.0f, 0.0f, 45, false}, {0x02000023, 1.0f, 1.0f, 0, true},  {0x02000014, 1.0f, 1.0f, 0, false},
      {0x02000030, 1.0f, 0.0f, 60, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    scene.sceneExist = 0;
    music.streamDuckFader.set(1.0f);
    music.bgmStart(0x01000010, 0, 0);
    q4_music_test::StandInSound* main = mainSound();
    music.bgmStreamPrepare(c.id);
    EXPECT_EQ(music.getStreamBgmID(), c.id);
    EXPECT_EQ(music.streamDuckFader.value, c.duckValue);
    EXPECT_EQ(music.streamDuckFader.goal(), c.duckGoal);
    EXPECT_EQ(music.streamDuckFader.count, c.duckFrames);
    EXPECT_EQ(main->stopRequested(), c.mainStops);
    EXPECT_EQ(scene.sceneExist, c.id == 0x02000014 ? 1 : 0);
  }
}

class FieldMusic : public SeqMgr {
 protected:
  void SetUp() override {
    scene.sceneNumber = 30;
    scene.sceneExist = 1;
    music.setFieldBgmEnabled(true);
  }
};

TEST_F(FieldMusic, NightMusicStopsFromFiveToNineteen) {
  struct Case {
    u8 hour;
    bool stops;
  } cases[] = {{19, true}, {5, true}, {12, true}, {20, false}, {4, false}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.hour));
    status.hour = 22;
    music.bgmStart(0x01000001, 0, 0);
    ASSERT_EQ(music.getMainBgmID(), 0x01000001u);
    q4_music_test::StandInSound* night = mainSound();
    status.hour = c.hour;
    frames(1);
    EXPECT_EQ(music.getMainBgmID() == kNone, c.stops);
    EXPECT_EQ(night->stopRequested(), c.stops);
    if (c.stops) {
      EXPECT_EQ(night->fadeFrames(), 60u);
    }
  }
  // Not while a menu is open.
  status.hour = 22;
  music.bgmStart(0x01000001, 0, 0);
  status.menuOpen = 1;
  status.hour = 12;
  frames(1);
  EXPECT_EQ(music.getMainBgmID(), 0x01000001u);
}

TEST_F(FieldMusic, StartsOnlyInTheFieldScenesAndNeverInDarkness) {
  struct Case {
    u32 scene;
    u8 dark;
    bool enabled;
    u8 exist;
    u32 music;
  } cases[] = {
      {30, 0, true, 1, 0x01000000}, {31, 0, true, 1, 0x01000000}, {29, 0, true, 1, kNone},
      {30, 1, true, 1, kNone},      {30, 0, false, 1, kNone},     {30, 0, true, 0, kNone},
  };
  status.hour = 12;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    music.mainBgmHandle.releaseSound();
    scene.sceneNumber = c.scene;
    scene.inDarkness = c.dark;
    scene.sceneExist = c.exist;
    music.setFieldBgmEnabled(c.enabled);
    frames(1);
    EXPECT_EQ(music.getMainBgmID(), c.music);
  }
}

TEST_F(FieldMusic, TheHourChoosesTheMusicAndItsStatus) {
  struct Case {
    u8 hour;
    u32 music;
    u8 status;
    u8 section;
  } cases[] = {
      {6, 0x01000000, 8, 23},  {7, 0x01000000, 8, 23}, {8, 0x01000000, 9, 24}, {18, 0x01000000, 9, 24},
      {20, 0x01000001, 255, 0}, {4, 0x01000001, 255, 0}, {5, kNone, 255, 0},     {19, kNone, 255, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.hour));
    music.mainBgmHandle.releaseSound();
    music.mainStatus = 255;
    music.fieldSection = 0;
    status.hour = c.hour;
    frames(1);
    EXPECT_EQ(music.getMainBgmID(), c.music);
    EXPECT_EQ(music.mainStatus, c.status);
    EXPECT_EQ(music.fieldSection, c.section);
  }
  // Nothing starts while a menu is open or a battle music runs.
  music.mainBgmHandle.releaseSound();
  status.hour = 12;
  status.menuOpen = 1;
  frames(1);
  EXPECT_EQ(music.getMainBgmID(), kNone);
  status.menuOpen = 0;
  music.battleSeqState = 1;
  frames(1);
  EXPECT_EQ(music.getMainBgmID(), kNone);
}

TEST_F(FieldMusic, FieldStartByDayOrNight) {
  Q4CreatureVoru player;
  player.setRiding(true);
  status.hour = 10;
  music.bgmStart(0x01000001, 0, 0);
  EXPECT_EQ(music.getMainBgmID(), 0x01000000u);
  EXPECT_EQ(music.mainStatus, 0);
  EXPECT_NE(music.flags & Q4SeqMgr::FLAG_RIDING, 0);
  status.hour = 23;
  music.bgmStart(0x01000000, 0, 0);
  EXPECT_EQ(music.getMainBgmID(), 0x01000001u);
  EXPECT_EQ(music.mainStatus, 0);
  // Outside a scene nothing starts.
  scene.sceneExist = 0;
  music.bgmStart(0x01000000, 0, 0);
  EXPECT_EQ(music.getMainBgmID(), kNone);
}

TEST_F(FieldMusic, TheDayMusicTakesItsStatusFromTheMenu) {
  status.hour = 12;
  frames(1);
  ASSERT_EQ(music.getMainBgmID(), 0x01000000u);
  // The stand-in has no track: its section reads 0, which changes nothing.
  music.mainStatus = 77;
  frames(1);
  EXPECT_EQ(music.mainStatus, 77);
  status.menuOpen = 1;
  frames(1);
  EXPECT_EQ(music.mainStatus, 13);
}

// The HD data set and the first console's disc decide whether stream 0x02000000 plays as a sequence.
class StreamSubstitution : public SeqMgr {
 protected:
  void SetUp() override {
    vesk::config::shutdown();
    auto& settings = vesk::getSettings();
    vesk::config::Register(settings.backend.hdContentPath);
    settings.backend.hdContentPath.setValue((dir / "unset").string());
    vesk::avhd_active();
    settings.backend.hdContentPath.setValue("");
    dadaza_dvd_close();
  }
  void TearDown() override {
    dadaza_dvd_close();
    vesk::config::shutdown();
  }
  void boot(const char* gameId) {
    testing_support::write_file(dir / "disc.iso", testing_support::tiny_vantor_image().game_id(gameId).build());
    ASSERT_TRUE(dadaza_dvd_open((dir / "disc.iso").c_str()));
    vesk::version::init();
  }
  void makeHdActive() {
    std::filesystem::create_directories(dir / "content" / "res" / "LayoutPlimm");
    vesk::getSettings().backend.hdContentPath.setValue((dir / "content").string());
  }

  testing_support::TempDir dir;
};

TEST_F(StreamSubstitution, TheFirstConsolesDiscPlaysTheSequenceWithoutHdData) {
  struct Case {
    const char* disc;
    bool hd;
    u32 stream;
    u32 main;
  } cases[] = {
      {"KQ4E77", false, kNone, 0x010000A9},
      {"KQ4E77", true, 0x02000000, 0x01000010},
      {"VM8E77", false, 0x02000000, 0x01000010},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.disc);
    boot(c.disc);
    if (c.hd) {
      makeHdActive();
    }
    music.bgmStart(0x01000010, 0, 0);
    music.bgmStreamPrepare(0x02000000);
    music.bgmStreamPlay();
    EXPECT_EQ(music.getStreamBgmID(), c.stream);
    EXPECT_EQ(music.getMainBgmID(), c.main);
    music.bgmStreamStop(0);
    vesk::getSettings().backend.hdContentPath.setValue("");
    dadaza_dvd_close();
  }
}

}  // namespace
