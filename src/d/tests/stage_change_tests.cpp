// Stage changes: requests with their side effects, exits of the stage data, room restarts, the game start,
// the return to the opening scene, and stage names that must not name a path outside the stage folder.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "JUtility/JUTFader.h"
#include "d/actor/d_a_vodoz.h"
#include "d/d_com_inf_game.h"
#include "d/d_kankyo.h"
#include "d/d_meter2_info.h"
#include "d/d_stage.h"
#include "m_Do/m_Do_MemCard.h"
#include "m_Do/m_Do_Reset.h"
#include "m_Do/m_Do_audio.h"
#include "m_Do/m_Do_graphic.h"
#include "narwick/dvd.h"
#include "testing/log_capture.hpp"
#include "testing/stage_writer.hpp"
#include "testing/virtual_disc.hpp"

namespace {

using testing_support::StageBytes;
using testing_support::StageFile;

// A 13-byte exit record: stage, point, room, time of day (low four bits in byte 10's high nibble, 16 in byte 11), layer (byte 11
// low nibble), wipe-speed kind (byte 11 bits 5-7) and wipe.
std::string exitRecord(const std::string& stage, u8 point, u8 room, int time, int layer, int speedKind, u8 wipe) {
  StageBytes b;
  b.name(stage).u8(point).u8(room);
  b.u8(static_cast<uint8_t>((time & 15) << 4));
  b.u8(static_cast<uint8_t>((speedKind << 5) | (time & 16) | layer));
  b.u8(wipe);
  return b.str();
}

class StageChange : public ::testing::Test {
 protected:
  void SetUp() override {
    mSavedReset = mDoRst::mResetData;
    mDoRst::mResetData = &mReset;
    g_dComIfG_gameInfo.play.mNextStage = dStage_nextStage_c{};
    g_dComIfG_gameInfo.play.mStartStage.set("F_SP00", 0, 0, 0);
    dComIfGs_getSaveInfo().mRestart = dSv_restart_c{};
    dComIfGp_setPlayer(0, nullptr);
    dMeter2Info_setSaveStageName("");
    dComIfGp_getStage() = dStage_stageDt_c{};
    for (dStage_roomStatus_c& status : dStage_roomControl_c::mStatus) {
      status = dStage_roomStatus_c{};
    }
    dKy_set_nexttime(-1.0f);
  }
  void TearDown() override {
    mDoRst::mResetData = mSavedReset;
    g_dComIfG_gameInfo.play.mNextStage = dStage_nextStage_c{};
    dComIfGp_setPlayer(0, nullptr);
    dComIfGp_getStage() = dStage_stageDt_c{};
    for (dStage_roomStatus_c& status : dStage_roomControl_c::mStatus) {
      status = dStage_roomStatus_c{};
    }
  }
  const dStage_nextStage_c& next() const { return g_dComIfG_gameInfo.play.mNextStage; }
  void clearNext() { dComIfGp_offEnableNextStage(); }

  // Exit lists: the stage's and room 2's.
  void exits(const std::vector<std::string>& stageExits, const std::vector<std::string>& roomExits = {}) {
    mStageImage = build(stageExits);
    dComIfGp_getStage().setSclsInfo(reinterpret_cast<stage_scls_info_dummy_class*>(mStageImage.data() + 4 + 4));
    if (!roomExits.empty()) {
      mRoomImage = build(roomExits);
      dStage_roomControl_c::mStatus[2].mRoomDt.setSclsInfo(
          reinterpret_cast<stage_scls_info_dummy_class*>(mRoomImage.data() + 4 + 4));
    }
  }
  static std::vector<uint8_t> build(const std::vector<std::string>& records) {
    StageFile file;
    std::string all;
    for (const std::string& r : records) {
      all += r;
    }
    file.chunk("SCLS", static_cast<uint32_t>(records.size()), all);
    std::vector<uint8_t> image = file.build();
    EXPECT_TRUE(dStage_dt_c_offsetToPtr(image.data(), static_cast<u32>(image.size())));
    return image;
  }

  mDoRstData mReset{};
  mDoRstData* mSavedReset = nullptr;
  std::vector<uint8_t> mStageImage, mRoomImage;
  testing_support::LogCapture log;
};

}  // namespace

// ---- requests ------------------------------------------------------------------------------------------------

TEST_F(StageChange, ARequestFillsTheRecordAndTheSavesRestart) {
  dComIfGs_setStartPoint(3);
  dComIfGp_setNextStage("R_SP01", 4, 2, 7, 12.5f, 0x10, 1, 5, 0x1234, 0, 1);
  EXPECT_TRUE(dComIfGp_isEnableNextStage());
  EXPECT_STREQ(dComIfGp_getNextStageName(), "R_SP01");
  EXPECT_EQ(dComIfGp_getNextStagePoint(), 4);
  EXPECT_EQ(dComIfGp_getNextStageRoomNo(), 2);
  EXPECT_EQ(dComIfGp_getNextStageLayer(), 7);
  EXPECT_EQ(dComIfGp_getNextStageWipe(), 5);
  EXPECT_EQ(dComIfGp_getNextStageWipeSpeed(), 13);
  const dSv_restart_c& restart = dComIfGs_getSaveInfo().mRestart;
  EXPECT_EQ(restart.mLastSpeedF, 12.5f);
  EXPECT_EQ(restart.mLastMode, 0x10u);
  EXPECT_EQ(restart.mLastAngleY, 0x1234);
  EXPECT_EQ(dComIfGs_getStartPoint(), 4);

  // The first request stands.
  dComIfGp_setNextStage("F_SP104", 1, 0, 0);
  EXPECT_STREQ(dComIfGp_getNextStageName(), "R_SP01");
  EXPECT_EQ(dComIfGs_getSaveInfo().mRestart.mLastSpeedF, 0.0f) << "the restart record is written all the same";

  // With the set-point flag clear the save's start point stays.
  clearNext();
  dComIfGp_setNextStage("F_SP104", 9, 0, 0, 0.0f, 0, 0, 0, 0, 0, 0);
  EXPECT_STREQ(dComIfGp_getNextStageName(), "F_SP104");
  EXPECT_EQ(dComIfGs_getStartPoint(), 1);
}

TEST_F(StageChange, LayersWipeSpeedsAndTheKeyCountOfSlotSix) {
  const struct {
    int layer;
    s8 kept;
  } layers[] = {{0, 0}, {14, 14}, {15, -1}, {20, -1}, {-1, -1}};
  for (const auto& l : layers) {
    clearNext();
    dComIfGp_setNextStage("F_SP00", 0, 0, static_cast<s8>(l.layer));
    EXPECT_EQ(dComIfGp_getNextStageLayer(), l.kept) << l.layer;
  }
  const struct {
    int kind;
    u8 speed;
  } speeds[] = {{0, 26}, {1, 13}, {2, 6}, {3, 1}, {4, 26}, {7, 26}};
  for (const auto& s : speeds) {
    clearNext();
    dComIfGp_setNextStage("F_SP00", 0, 0, 0, 0.0f, 0, 1, 0, 0, 0, s.kind);
    EXPECT_EQ(dComIfGp_getNextStageWipeSpeed(), s.speed) << s.kind;
  }
  const struct {
    const char* stage;
    s8 room;
    s16 point;
    s8 layer;
    u8 keys;
  } keys[] = {
      {"F_SP121", 13, 99, 2, 2}, {"F_SP121", 13, 98, 2, 2}, {"F_SP121", 13, 97, 2, 0},
      {"F_SP121", 12, 99, 2, 0}, {"F_SP121", 13, 99, 3, 0}, {"F_SP122", 13, 99, 2, 0},
  };
  for (const auto& k : keys) {
    dComIfGs_savedMemBit(6).setKeyNum(7);
    clearNext();
    dComIfGp_setNextStage(k.stage, k.point, k.room, k.layer);
    EXPECT_EQ(dComIfGs_savedMemBit(6).getKeyNum(), k.keys) << k.stage << " " << k.point;
  }
}

TEST_F(StageChange, ThePlayersStateAndTheMetersStageName) {
  auto player = std::make_unique<daVodoz_c>();
  player->mNoResetFlg1 = 0x2000000;  // wolf form
  dComIfGp_setPlayer(0, player.get());
  dMeter2Info_setSaveStageName("F_SP104");
  dComIfGp_setNextStage("F_SP104", 0, 0, 0, 0.0f, 0x3, 1, 0, 0, 0, 0);
  EXPECT_EQ(dComIfGs_getSaveInfo().mRestart.mLastMode, 0x800003u);
  EXPECT_STREQ(dMeter2Info_getSaveStageName(), "F_SP104") << "the same stage keeps it";
  clearNext();
  dComIfGp_setNextStage("R_SP01", 0, 0, 0);
  EXPECT_STREQ(dMeter2Info_getSaveStageName(), "");

  // The field's last-stay record follows the player only while the save keeps field data.
  dSv_player_field_last_stay_info_c& stay = dComIfGs_getSaveInfo().getPlayer().mPlayerFieldLastStayInfo;
  stay.mRoomNo = 9;
  player->shape_angle.y = 0x1234;
  player->current.room_no = 2;
  dComIfGs_offPlayerFieldLastStayFieldDataExistFlag();
  clearNext();
  dComIfGp_setNextStage("R_SP01", 0, 0, 0);
  EXPECT_EQ(stay.mRoomNo, 9);
  dComIfGs_onPlayerFieldLastStayFieldDataExistFlag();
  clearNext();
  dComIfGp_setNextStage("R_SP01", 0, 0, 0);
  EXPECT_EQ(stay.mRoomNo, 2);
  EXPECT_EQ(stay.mAngleY.get(), 0x1234);
  EXPECT_STREQ(stay.mName, "F_SP00");
  dComIfGs_offPlayerFieldLastStayFieldDataExistFlag();
  dComIfGp_setPlayer(0, nullptr);
}

TEST_F(StageChange, OpeningRaisesTheReturnFlag) {
  dComIfGp_setNextStage("OPENING", 0, 0, 0);
  EXPECT_EQ(mReset.mResetRequest, 1);
}

TEST_F(StageChange, StageNamesKeepSevenCharactersAndNeverClimbOut) {
  dComIfGp_setNextStage("F_SP1234", 0, 0, 0);
  EXPECT_STREQ(dComIfGp_getNextStageName(), "F_SP123") << "cut, not a fatal stop";
  g_dComIfG_gameInfo.play.mStartStage.set("ABCDEFGHIJ", 0, 0, 0);
  EXPECT_STREQ(dComIfGp_getStartStageName(), "ABCDEFG");
  g_dComIfG_gameInfo.play.mStartStage.set("F_SP00", 0, 0, 0);

  for (const char* bad : {"../Obj", "..", ".", "a/b", "..\\x"}) {
    clearNext();
    dComIfGp_setNextStage(bad, 0, 0, 0);
    EXPECT_FALSE(dComIfGp_isEnableNextStage()) << bad;
    g_dComIfG_gameInfo.play.mStartStage.set(bad, 1, 2, 3);
    EXPECT_STREQ(dComIfGp_getStartStageName(), "F_SP00") << bad;
    EXPECT_EQ(dComIfGp_getStartStageRoomNo(), 1);
  }
  EXPECT_TRUE(log.contains("is not a stage name"));

  // The stage folder's path as the stage archives are read from it stays inside /res/Stage.
  testing_support::VirtualDisc disc;
  disc.file("/res/Stage/F_SP00/R00_00.arc", "x").file("/res/Object/Obj.arc", "y");
  ASSERT_TRUE(disc.mount());
  ASSERT_GE(DVDConvertPathToEntrynum("/res/Stage/../Object/Obj.arc"), 0) << "the disc layer climbs with ..";
  const s32 stageFolder = DVDConvertPathToEntrynum("/res/Stage/F_SP00/");
  ASSERT_GE(stageFolder, 0);
  clearNext();
  dComIfGp_setNextStage("F_SP00", 0, 0, 0);
  for (const char* name : {"../Obj", "..", "../../res"}) {
    clearNext();
    dComIfGp_setNextStage(name, 0, 0, 0);
    g_dComIfG_gameInfo.play.setStartStage(&next());
    const std::string folder = std::string("/res/Stage/") + dComIfGp_getStartStageName() + "/";
    EXPECT_EQ(DVDConvertPathToEntrynum(folder.c_str()), stageFolder) << name;
  }
}

// ---- exits ---------------------------------------------------------------------------------------------------

TEST_F(StageChange, ExitsRequestTheirStage) {
  exits({exitRecord("D_MN05", 3, 4, 31, 5, 2, 7), exitRecord("F_SP108", 1, 0, 4, 15, 0, 15)},
        {exitRecord("R_SP01", 9, 1, 20, 2, 3, 1)});
  EXPECT_EQ(dStage_changeScene(0, 3.0f, 0x20, -1, 0x100, 9), 1);
  EXPECT_STREQ(dComIfGp_getNextStageName(), "D_MN05");
  EXPECT_EQ(dComIfGp_getNextStagePoint(), 3);
  EXPECT_EQ(dComIfGp_getNextStageRoomNo(), 4);
  EXPECT_EQ(dComIfGp_getNextStageLayer(), 5);
  EXPECT_EQ(dComIfGp_getNextStageWipe(), 7);
  EXPECT_EQ(dComIfGp_getNextStageWipeSpeed(), 6);
  EXPECT_EQ(dKy_get_nexttime(), -1.0f) << "time code 31 leaves the time alone";
  EXPECT_EQ(dComIfGs_getSaveInfo().mRestart.mLastSpeedF, 3.0f);
  EXPECT_EQ(dComIfGs_getStartPoint(), 3);

  // A second exit in the same step changes nothing.
  EXPECT_EQ(dStage_changeScene(1, 0.0f, 0, -1, 0, 9), 1);
  EXPECT_STREQ(dComIfGp_getNextStageName(), "D_MN05");

  clearNext();
  EXPECT_EQ(dStage_changeScene(1, 0.0f, 0, -1, 0, 9), 1);
  EXPECT_STREQ(dComIfGp_getNextStageName(), "F_SP108");
  EXPECT_EQ(dComIfGp_getNextStageLayer(), 9) << "layer bits 15: the caller's layer";
  EXPECT_EQ(dComIfGp_getNextStageWipe(), 0) << "wipe 15 is 0";
  EXPECT_EQ(dKy_get_nexttime(), 60.0f) << "time code 4";

  clearNext();
  EXPECT_EQ(dStage_changeScene(0, 0.0f, 0, 2, 0, -1), 1) << "room 2's own list";
  EXPECT_STREQ(dComIfGp_getNextStageName(), "R_SP01");
  EXPECT_EQ(dComIfGp_getNextStageWipeSpeed(), 1);
  EXPECT_EQ(dKy_get_nexttime(), 300.0f) << "time code 20: the high bit comes from byte 11";

  clearNext();
  EXPECT_EQ(dStage_changeScene(0, 0.0f, 0, 3, 0, -1), 0) << "room 3 has no list";
  EXPECT_FALSE(dComIfGp_isEnableNextStage());
}

TEST_F(StageChange, AnExitPastTheListChangesNothing) {
  exits({exitRecord("D_MN05", 3, 4, 31, 5, 2, 7)});
  for (int exitId : {1, 200, -1}) {
    EXPECT_EQ(dStage_changeScene(exitId, 0.0f, 0, -1, 0, -1), 0) << exitId;
    EXPECT_EQ(dStage_changeScene4Event(exitId, -1, -1, false, 0.0f, 0, 0, -1), 0) << exitId;
  }
  EXPECT_FALSE(dComIfGp_isEnableNextStage());
  EXPECT_EQ(log.count("is not in the exit list"), 6u);
}

TEST_F(StageChange, EventExitsTakeTheCallersWipe) {
  EXPECT_EQ(dStage_changeScene4Event(0, -1, -1, true, 0.0f, 0, 0, -1), 0);
  EXPECT_TRUE(log.contains("シーンリストがありません。"));
  exits({exitRecord("D_MN05", 3, 4, 31, 15, 2, 7)});
  EXPECT_EQ(dStage_changeScene4Event(0, -1, -1, true, 0.0f, 0, 0, 6), 1);
  EXPECT_EQ(dComIfGp_getNextStageWipe(), 7);
  EXPECT_EQ(dComIfGp_getNextStageWipeSpeed(), 6);
  EXPECT_EQ(dComIfGp_getNextStageLayer(), 6);
  clearNext();
  EXPECT_EQ(dStage_changeScene4Event(0, -1, 3, true, 0.0f, 0, 0, -1), 1);
  EXPECT_EQ(dComIfGp_getNextStageWipe(), 3);
  EXPECT_EQ(dComIfGp_getNextStageWipeSpeed(), 26) << "the caller's wipe comes with speed kind 0";
}

TEST_F(StageChange, ARoomRestartComesBackToTheRestartRoom) {
  g_dComIfG_gameInfo.play.mStartStage.set("D_MN01", 5, 2, 3);
  dComIfGs_getSaveInfo().mRestart.mRoomNo = 7;
  dComIfGs_setStartPoint(2);
  dStage_restartRoom(0x4411, 0x5, 0);
  EXPECT_STREQ(dComIfGp_getNextStageName(), "D_MN01");
  EXPECT_EQ(dComIfGp_getNextStagePoint(), -1);
  EXPECT_EQ(dComIfGp_getNextStageRoomNo(), 7);
  EXPECT_EQ(dComIfGp_getNextStageLayer(), -1);
  EXPECT_EQ(dComIfGs_getRestartRoomParam(), 0x4411u);
  EXPECT_EQ(dComIfGs_getLastSceneMode(), 0x5u);
  EXPECT_EQ(dComIfGs_getStartPoint(), 2) << "the start point stays";
  EXPECT_TRUE(daPy_py_c::checkRoomRestartStart());
  dComIfGs_getSaveInfo().mRestart.mLastMode = 8;
  EXPECT_TRUE(daPy_py_c::checkRoomRestartStart());
  dComIfGs_getSaveInfo().mRestart.mLastMode = 9;
  EXPECT_FALSE(daPy_py_c::checkRoomRestartStart());
}

TEST_F(StageChange, TheGameStartsAtTheSavesReturnPlace) {
  dSv_player_return_place_c& place = dComIfGs_getSaveInfo().getPlayer().mPlayerReturnPlace;
  std::memcpy(place.mName, "F_SP1039", 8);  // a full field without a terminator
  place.mPlayerStatus = 12;
  place.mRoomNo = 4;
  dComIfGp_setNextStage("R_SP01", 0, 0, 0);
  dComIfGs_gameStart();
  EXPECT_STREQ(dComIfGp_getNextStageName(), "F_SP103");
  EXPECT_EQ(dComIfGp_getNextStagePoint(), 12);
  EXPECT_EQ(dComIfGp_getNextStageRoomNo(), 4);
  EXPECT_EQ(dComIfGp_getNextStageLayer(), -1);
}

// ---- the opening scene ----------------------------------------------------------------------------------------

TEST_F(StageChange, ResetToOpeningRefusals) {
  JUTFader fader(0, 0, 640, 480, JUtility::TColor(255, 255, 255, 255));
  JUTFader* savedFader = mDoGph_gInf_c::mFader;
  mDoGph_gInf_c::mFader = &fader;
  const u8 savedCommand = g_mDoMemCd_control.mCommand;

  EXPECT_EQ(dComIfG_resetToOpening(nullptr), 0) << "no reset asked for";
  EXPECT_FALSE(dComIfGp_isEnableNextStage());
  mReset.mResetRequest = 1;
  mReset.mDiscMissing = 1;
  EXPECT_EQ(dComIfG_resetToOpening(nullptr), 0) << "disc problem";
  mReset.mDiscMissing = 0;
  fader.mStatus = JUTFader::EFadingIn;
  EXPECT_EQ(dComIfG_resetToOpening(nullptr), 0) << "fading in";
  fader.mStatus = JUTFader::EClear;
  g_mDoMemCd_control.mCommand = mDoMemCd_Ctrl_c::COMMAND_SAVE;
  EXPECT_EQ(dComIfG_resetToOpening(nullptr), 0) << "the card is busy";
  EXPECT_FALSE(dComIfGp_isEnableNextStage());
  g_mDoMemCd_control.mCommand = mDoMemCd_Ctrl_c::COMMAND_NONE;

  dComIfGs_setRestartRoomParam(0x99);
  dComIfGp_setNextStage("R_SP01", 0, 0, 0);
  EXPECT_EQ(dComIfG_resetToOpening(nullptr), 1);
  EXPECT_STREQ(dComIfGp_getNextStageName(), "F_SP102") << "a pending request gives way";
  EXPECT_EQ(dComIfGp_getNextStagePoint(), 100);
  EXPECT_EQ(dComIfGp_getNextStageRoomNo(), 0);
  EXPECT_EQ(dComIfGp_getNextStageLayer(), 10);
  EXPECT_EQ(dComIfGs_getRestartRoomParam(), 0u);
  EXPECT_STREQ(mDoAud_getSceneName(), "F_SP102");
  EXPECT_EQ(fader.mColor.r, 0);
  EXPECT_EQ(fader.mColor.a, 255);

  g_mDoMemCd_control.mCommand = savedCommand;
  mDoGph_gInf_c::mFader = savedFader;
}
