// The camera process and body: creation once the ground under the player exists, the first view, the style
// data, the run state, the step's type, mode and engine handling, host take-over and the up vector.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "camera_rig.hpp"
#include "testing/fuzz_replay.hpp"
#include "d/actor/d_a_vodoz.h"
#include "d/d_cam_param.h"
#include "d/d_camera.h"
#include "d/d_com_inf_game.h"
#include "f_op/f_op_actor.h"
#include "f_pc/f_pc_name.h"
#include "f_pc/f_pc_profile.h"
#include "vesk/modes/camera_commands.hpp"

namespace {

using camera_rig::CameraRig;
using testing_support::CamStyleRecord;
using testing_support::CamTypeRecord;

void expectXyz(const cXyz& actual, float x, float y, float z) {
  EXPECT_FLOAT_EQ(actual.x, x);
  EXPECT_FLOAT_EQ(actual.y, y);
  EXPECT_FLOAT_EQ(actual.z, z);
}

// A rig with the default tables, a floor at 0 and the camera built.
class CameraTest : public ::testing::Test {
 protected:
  void build() {
    rig.mountDefault();
    rig.floor(0.0f);
    rig.player();
    rig.createCamera();
    rig.step();
    ASSERT_TRUE(rig.last().ready);
  }
  CameraRig rig;
};

TEST_F(CameraTest, TheProfileListNamesTheCameraProfiles) {
  EXPECT_EQ(g_fpcPfLst_ProfileList[fpcNm_CAMERA_e], &g_profile_CAMERA.base);
  EXPECT_EQ(g_fpcPfLst_ProfileList[fpcNm_CAMERA2_e], &g_profile_CAMERA2.base);
  EXPECT_EQ(g_profile_CAMERA.base.list, 11);
}

TEST_F(CameraTest, CreationWaitsForThePlayerAndTheGroundUnderIt) {
  rig.mountDefault();
  rig.createCamera();
  rig.steps(3);
  ASSERT_NE(rig.camera(), nullptr) << "phase 1 registers the camera";
  EXPECT_FALSE(rig.last().ready) << "no player";
  rig.player();
  rig.steps(3);
  EXPECT_FALSE(rig.last().ready) << "no ground under the player";
  EXPECT_FLOAT_EQ(rig.camera()->mFovy, 0.0f) << "the view is not touched";
  rig.floor(0.0f);
  rig.step();
  ASSERT_TRUE(rig.last().ready);
  EXPECT_FLOAT_EQ(rig.camera()->mFar, 50000.0f) << "far clip of the stage information";
  EXPECT_FLOAT_EQ(rig.camera()->mNear, 1.0f);
  EXPECT_EQ(dComIfGp_getAttention().mpPlayer, &rig.player());
}

TEST_F(CameraTest, ALongWaitForGroundIsReportedOnce) {
  rig.mountDefault();
  rig.player().current.pos.set(5000.0f, 0.0f, 0.0f);
  rig.createCamera();
  rig.steps(320);
  EXPECT_FALSE(rig.last().ready);
  EXPECT_EQ(rig.log.count("no ground under the player on stage \"F_SP00\""), 1u);
}

TEST_F(CameraTest, FarClipWithoutStageInformation) {
  rig.noStageInfo();
  build();
  EXPECT_FLOAT_EQ(rig.camera()->mFar, 160000.0f);
}

TEST_F(CameraTest, TheFirstViewLooksOverThePlayerFromBehind) {
  rig.player().shape_angle.y = 0x4000;  // facing +x
  build();
  const auto& first = rig.last();
  expectXyz(first.viewCenter, 0.0f, 100.0f, 0.0f);
  EXPECT_NEAR(first.viewEye.x, -300.0f, 1e-3);
  EXPECT_FLOAT_EQ(first.viewEye.y, 100.0f);
  EXPECT_NEAR(first.viewEye.z, 0.0f, 1e-3);
  EXPECT_FLOAT_EQ(first.viewFovy, 60.0f);
  EXPECT_FLOAT_EQ(first.fovy, 60.0f);
  expectXyz(first.viewUp, 0.0f, 1.0f, 0.0f);
}

TEST_F(CameraTest, UnderAChaseStyleTheFirstCentreIsLower) {
  // A dungeon stage whose default type has the chase style.
  std::vector<CamTypeRecord> types = camera_rig::default_types();
  types.push_back(CamTypeRecord::uniform("DungeonS", 1));
  // A chase style that keeps the first view: the centre 20 below the attention point, 300 away, fovy 60.
  std::vector<testing_support::CamStyleRecord> styles = camera_rig::default_styles();
  for (int i : {2, 3}) {
    styles[1].params[i] = testing_support::float_bits(-20.0f);
  }
  for (int i : {7, 8}) {
    styles[1].params[i] = testing_support::float_bits(300.0f);
  }
  for (int i : {17, 18}) {
    styles[1].params[i] = testing_support::float_bits(60.0f);
  }
  rig.mount(testing_support::write_camtype(types), testing_support::write_camstyle(styles));
  rig.stageInfo(1.0f, 50000.0f, 1);
  rig.floor(0.0f);
  rig.player();
  rig.createCamera();
  rig.step();
  ASSERT_TRUE(rig.last().ready);
  EXPECT_FLOAT_EQ(rig.last().viewCenter.y, 80.0f);
  EXPECT_FLOAT_EQ(rig.last().viewEye.y, 80.0f);
  EXPECT_EQ(rig.body().mType, 2);
}

TEST_F(CameraTest, ATurnRestartTakesTheSavedViewBack) {
  dSv_turnRestart_c& saved = dComIfGs_getTurnRestart();
  saved.mCameraCtr.set(10.0f, 20.0f, 30.0f);
  saved.mCameraEye.set(110.0f, 70.0f, -40.0f);
  saved.mCameraUp.set(0.0f, 1.0f, 0.0f);
  saved.mCameraFvy = 48.0f;
  dComIfGs_getSaveInfo().mRestart.mLastMode = 0x17;
  build();
  const auto& first = rig.last();
  expectXyz(first.viewCenter, 10.0f, 20.0f, 30.0f);
  expectXyz(first.viewEye, 110.0f, 70.0f, -40.0f);
  EXPECT_FLOAT_EQ(first.viewFovy, 48.0f);
  EXPECT_EQ(first.viewBank, 0);
}

TEST(CameraLifetime, DestructionSavesTheViewOutsideATurnRestart) {
  for (u32 mode : {0u, 7u}) {
    SCOPED_TRACE(mode);
    {
      CameraRig local;
      local.mountDefault();
      local.floor(0.0f);
      local.player().shape_angle.y = 0;
      local.createCamera();
      local.step();
      ASSERT_TRUE(local.last().ready);
      dComIfGs_getTurnRestart().mCameraFvy = 1.0f;
      dComIfGs_getSaveInfo().mRestart.mLastMode = mode;
      fopAc_ac_c::stopStatus = 0x40;
    }
    if (mode == 7) {
      EXPECT_FLOAT_EQ(dComIfGs_getTurnRestart().mCameraFvy, 1.0f);
      EXPECT_EQ(fopAc_ac_c::stopStatus, 0x40u);
    } else {
      EXPECT_FLOAT_EQ(dComIfGs_getTurnRestart().mCameraFvy, 60.0f);
      EXPECT_FLOAT_EQ(dComIfGs_getTurnRestart().mCameraEye.z, -300.0f);
      EXPECT_EQ(fopAc_ac_c::stopStatus, 0u);
    }
    EXPECT_EQ(dComIfGp_getCamera(0), nullptr);
  }
}

// ---- Style data

TEST_F(CameraTest, TheStyleOfATypeFormAndMode) {
  CamTypeRecord type;
  type.name = "Grid";
  for (int form = 0; form < 2; ++form) {
    for (int mode = 0; mode < 11; ++mode) {
      type.styles[form][mode] = static_cast<int16_t>(100 * form + mode);
    }
  }
  type.styles[1][6] = -1;
  rig.mount(testing_support::write_camtype({CamTypeRecord::uniform("FieldS", 0), type}),
            testing_support::write_camstyle(camera_rig::default_styles()));
  const dCamTable_c types = d_cam_param::loadTable("camtype.dat", d_cam_param::kTypeRecordSize);
  ASSERT_EQ(types.mNum, 2);
  struct Case {
    int form, mode, style;
  };
  for (const Case c : {Case{0, 0, 0}, Case{0, 10, 10}, Case{1, 0, 100}, Case{1, 5, 105}, Case{1, 6, -1},
                       Case{1, 11, -1}, Case{2, 0, -1}}) {
    EXPECT_EQ(d_cam_param::typeStyle(types, 1, c.form, c.mode), c.style) << c.form << "/" << c.mode;
  }
  // The byte layout: the style of (form, mode) at 0x18 + 22 form + 2 mode of the record.
  const u8* record = types.mpRecords + d_cam_param::kTypeRecordSize;
  EXPECT_EQ(d_cam_param::be16(record + 0x18 + 22 + 2 * 5), 105);
  EXPECT_EQ(d_cam_param::typeStyle(types, 2, 0, 0), -1) << "a type past the table";
}

TEST_F(CameraTest, ANegativeStyleRefusesTheMode) {
  build();
  dCamera_c& body = rig.body();
  EXPECT_TRUE(body.ChangeModeOK(0));
  EXPECT_TRUE(body.ChangeModeOK(1));
  EXPECT_FALSE(body.ChangeModeOK(3));
  g_dComIfG_gameInfo.play.mEvtManager.mCameraPlay = 1;
  EXPECT_FALSE(body.ChangeModeOK(0)) << "an event camera plays";
  g_dComIfG_gameInfo.play.mEvtManager.mCameraPlay = 0;
}

TEST_F(CameraTest, SearchStyleAndChange) {
  std::vector<CamStyleRecord> styles = camera_rig::default_styles();  // EN01 is style 5
  styles.push_back(CamStyleRecord{"EN01", 0, 0, {}});
  rig.mount(testing_support::write_camtype(camera_rig::default_types()), testing_support::write_camstyle(styles));
  dCamParam_c param(0);
  EXPECT_EQ(param.SearchStyle(d_cam_param::kStyleEN01), 5);
  EXPECT_EQ(param.SearchStyle(0x58585858), -1);
  const s32 count = param.mStyleNum;
  for (s32 style : {-1, count}) {
    param.Change(3);
    EXPECT_FALSE(param.Change(style)) << style;
    EXPECT_EQ(param.mCurStyle, 0);
    EXPECT_EQ(param.Engine(), 0);
  }
  EXPECT_TRUE(param.Change(3));
  EXPECT_EQ(param.Engine(), 18);
}

TEST_F(CameraTest, SearchStyleInAnEmptyFile) {
  rig.mount(testing_support::write_camtype(camera_rig::default_types()), testing_support::write_camstyle({}));
  dCamParam_c param(0);
  EXPECT_EQ(param.SearchStyle(d_cam_param::kStyleEN01), -1);
  EXPECT_FALSE(param.hasStyle());
}

TEST(CameraSetup, CheckLatitudeRange) {
  const dCamSetup_c setup;
  struct Case {
    s16 in;
    bool inside;
    s16 out;
  };
  for (const Case c : {Case{14563, true, 14563}, Case{14564, false, 14563}, Case{-10922, true, -10922},
                       Case{-10923, false, -10922}, Case{0, true, 0}}) {
    s16 angle = c.in;
    EXPECT_EQ(setup.CheckLatitudeRange(&angle), c.inside) << c.in;
    EXPECT_EQ(angle, c.out) << c.in;
  }
}

TEST_F(CameraTest, RecordCountsAreCutToTheLoadedRecords) {
  std::string types = testing_support::write_camtype(camera_rig::default_types(), 40);
  std::string styles = testing_support::write_camstyle(camera_rig::default_styles(), 0xFFFFFFFFu);
  styles += std::string(119, '\0');  // a partial record
  rig.mount(types, styles);
  EXPECT_EQ(d_cam_param::loadTable("camtype.dat", d_cam_param::kTypeRecordSize).mNum, 2);
  dCamParam_c param(0);
  EXPECT_EQ(param.mStyleNum, 6);
  EXPECT_EQ(param.SearchStyle(0), -1) << "no record past the cut is searched";
  EXPECT_EQ(rig.log.count("camstyle.dat of \"CamParam\" names 4294967295 records, 6 fit"), 1u);
}

TEST_F(CameraTest, TypeNamesAreComparedWithinTheirSixteenBytes) {
  std::vector<CamTypeRecord> types = camera_rig::default_types();
  types.push_back(CamTypeRecord::uniform("ABCDEFGHIJKLMNOP", 0));  // no terminator
  rig.mount(testing_support::write_camtype(types), testing_support::write_camstyle(camera_rig::default_styles()));
  rig.floor(0.0f);
  rig.player();
  rig.createCamera();
  rig.step();
  ASSERT_TRUE(rig.last().ready);
  dCamera_c& body = rig.body();
  EXPECT_EQ(body.GetCameraTypeFromCameraName("ABCDEFGHIJKLMNOP"), 2);
  EXPECT_EQ(body.GetCameraTypeFromCameraName("ABCDEFGHIJKLMNOPQ"), 255);
  EXPECT_EQ(body.GetCameraTypeFromCameraName("ABCDEFGHIJKLMNO"), 255);
  EXPECT_EQ(body.GetCameraTypeFromCameraName("Chase"), 1);
  EXPECT_EQ(body.GetCameraTypeFromCameraName("Missing"), 255);
}

TEST_F(CameraTest, WithoutTheArchiveTheBodyBuildsAndRunsNoEngine) {
  dComIfGp_setCameraParamFileName(0, "NoCamPrm");
  rig.floor(0.0f);
  rig.player();
  rig.createCamera();
  rig.step();
  ASSERT_TRUE(rig.last().ready);
  const auto first = rig.last();
  dCamera_c& body = rig.body();
  EXPECT_EQ(body.mType, 255);
  EXPECT_FALSE(body.mParam.hasStyle());
  rig.player().current.pos.set(100.0f, 0.0f, 0.0f);
  rig.steps(3);
  expectXyz(rig.last().viewEye, first.viewEye.x, first.viewEye.y, first.viewEye.z);
  EXPECT_EQ(rig.log.count("\"NoCamPrm\""), 1u) << "one line names the archive";
  EXPECT_EQ(rig.log.count("camera parameter archive \"NoCamPrm\" is not loaded"), 1u);
}

// ---- Run state

TEST_F(CameraTest, StayGivesExactlyOneNotRunStep) {
  build();
  dCamera_c& body = rig.body();
  rig.step();
  EXPECT_EQ(rig.last().status & 0x14, 0u);
  body.Stay();
  rig.step();
  EXPECT_EQ(rig.last().status & 0x14, 0x14u) << "NotRun";
  EXPECT_EQ(body.mRunState, 0);
  rig.step();
  EXPECT_EQ(rig.last().status & 0x14, 0u) << "running again";
}

TEST_F(CameraTest, StopHoldsUntilStartOrQuickStart) {
  build();
  dCamera_c& body = rig.body();
  body.Stop();
  rig.steps(3);
  EXPECT_EQ(body.mRunState, 3);
  EXPECT_EQ(rig.last().status & 0x14, 0x14u);

  g_dComIfG_gameInfo.play.mEvent.mEventStatus = 0x5;
  body.Start();
  EXPECT_EQ(body.mRunState, 2);
  rig.steps(2);
  EXPECT_EQ(body.mRunState, 2) << "an event still runs";
  g_dComIfG_gameInfo.play.mEvent.mEventStatus = 0x2;
  rig.step();
  EXPECT_EQ(body.mRunState, 0) << "only bit 0x2 is left";

  body.Start();
  EXPECT_EQ(body.mRunState, 0) << "Start leaves a running camera alone";
  body.Stop();
  body.QuickStart();
  EXPECT_EQ(body.mRunState, 0);
  g_dComIfG_gameInfo.play.mEvent.mEventStatus = 0;
}

TEST_F(CameraTest, ModeFixLastsOneStep) {
  build();
  dCamera_c& body = rig.body();
  body.ModeFix(1);
  rig.step();
  EXPECT_EQ(body.mMode, 1);
  EXPECT_EQ(body.mFixMode, 11);
  EXPECT_EQ(body.mStyle, 2) << "the mode's style";
  rig.step();
  EXPECT_EQ(body.mMode, 0) << "nothing asks for mode 1 any more";
}

TEST_F(CameraTest, AModeWithoutStyleIsRefused) {
  build();
  dCamera_c& body = rig.body();
  body.ModeFix(3);
  rig.step();
  EXPECT_EQ(body.mMode, 0) << "no style for mode 3: the old mode stays";
  body.mMode = 4;  // a current mode without a style either
  rig.step();
  EXPECT_EQ(body.mMode, 0);
}

// ---- Engines

TEST_F(CameraTest, EnginesAndTheirResults) {
  // One type per style: let, manual, test1, test2.
  std::vector<CamTypeRecord> types = camera_rig::default_types();
  for (int16_t style : {0, 2, 3, 4}) {
    types.push_back(CamTypeRecord::uniform("E" + std::to_string(style), style));
  }
  rig.mount(testing_support::write_camtype(types), testing_support::write_camstyle(camera_rig::default_styles()));
  rig.floor(0.0f);
  rig.player();
  rig.createCamera();
  rig.step();
  ASSERT_TRUE(rig.last().ready);
  dCamera_c& body = rig.body();
  struct Case {
    s32 type;
    bool result;
  };
  for (const Case c : {Case{2, true}, Case{3, true}, Case{4, false}, Case{5, false}}) {
    SCOPED_TRACE(c.type);
    body.mCenter.set(1.0f, 102.0f, 3.0f);
    body.mEye.set(1.0f, 102.0f, 303.0f);
    body.mGlobe.Val(body.mEye - body.mCenter);
    body.mType = c.type;
    body.mTypeRequest = 1;
    body.mBank = cSAngle(static_cast<s16>(1000));
    body.mMode = 1;
    body.ModeFix(1);
    const s32 steps = body.mStepCount;
    EXPECT_EQ(body.Run(), c.result);
    expectXyz(body.mViewCenter, 1.0f, 102.0f, 3.0f);
    expectXyz(body.mViewEye, 1.0f, 102.0f, 303.0f);
    EXPECT_EQ(body.mTypeRequest, c.result ? 255 : 0) << "a failed engine drops the type request";
    EXPECT_EQ(body.mTrimSize, 1) << "the step goes on after the engine";
    EXPECT_EQ(body.mViewBank.Val(), 950) << "the bank decays";
    EXPECT_EQ(body.mStepCount, steps + 1);
  }
}

TEST_F(CameraTest, AnEngineNumberPastTheTableActsAsAFailedEngine) {
  std::vector<CamStyleRecord> styles = camera_rig::default_styles();
  styles[0].engine = 20;
  rig.mount(testing_support::write_camtype(camera_rig::default_types()), testing_support::write_camstyle(styles));
  rig.floor(0.0f);
  rig.player();
  rig.createCamera();
  rig.step();
  ASSERT_TRUE(rig.last().ready);
  dCamera_c& body = rig.body();
  body.mTypeRequest = 1;
  EXPECT_FALSE(body.Run());
  EXPECT_FALSE(body.Run());
  EXPECT_EQ(body.mTypeRequest, 0);
  EXPECT_EQ(rig.log.count("camera style 0 names engine 20"), 1u);
}

// ---- Host take-over

TEST_F(CameraTest, ADetachedCameraIsPlacedByTheHost) {
  build();
  dCamera_c& body = rig.body();
  vesk::CommandState state;
  vesk::runCameraCommand({"camera", "detach"}, state, [](const std::string&) {});
  ASSERT_TRUE(vesk::isCameraDetached());
  const s32 type = body.mType, mode = body.mMode, style = body.mStyle;
  const u32 flags = body.mFlags;
  const s32 steps = body.mStepCount, noise = body.mNoiseCount;
  EXPECT_TRUE(body.Run());
  EXPECT_EQ(body.mType, type);
  EXPECT_EQ(body.mMode, mode);
  EXPECT_EQ(body.mStyle, style);
  EXPECT_EQ(body.mFlags, flags);
  EXPECT_EQ(body.mStepCount, steps + 1);
  EXPECT_EQ(body.mNoiseCount, noise + 1);

  vesk::runCameraCommand({"camera", "tp", "500", "60", "0"}, state, [](const std::string&) {});
  vesk::processCameraCommands();
  rig.step();
  EXPECT_FLOAT_EQ(rig.camera()->mEye.x, 500.0f);
  EXPECT_FLOAT_EQ(rig.camera()->mEye.y, 60.0f);
  vesk::runCameraCommand({"camera", "attach"}, state, [](const std::string&) {});
  vesk::camera_commands::internal::reset();
}

TEST_F(CameraTest, TheUpVectorLeansWhenTheEyeIsStraightAbove) {
  build();
  dCamera_c& body = rig.body();
  body.mCenter.set(5.0f, 0.0f, 7.0f);
  body.mEye.set(5.0f, 400.0f, 7.0f);
  body.Run();
  expectXyz(body.mViewUp, 0.01f, 1.0f, 0.0f);
  body.mEye.set(5.0f, 400.0f, 8.0f);
  body.Run();
  expectXyz(body.mViewUp, 0.0f, 1.0f, 0.0f);
}

TEST_F(CameraTest, AnEventCameraSwitchesToTheEventStyle) {
  std::vector<CamTypeRecord> types = camera_rig::default_types();
  types.push_back(CamTypeRecord::uniform("Event", 5));
  rig.mount(testing_support::write_camtype(types), testing_support::write_camstyle(camera_rig::default_styles()));
  rig.floor(0.0f);
  rig.player();
  rig.createCamera();
  rig.step();
  ASSERT_TRUE(rig.last().ready);
  dCamera_c& body = rig.body();
  body.Stop();
  g_dComIfG_gameInfo.play.mEvtManager.mCameraPlay = 1;
  rig.step();
  EXPECT_EQ(body.mType, 2);
  EXPECT_EQ(body.mStyle, 5);
  EXPECT_EQ(body.mEvPrevType, 0);
  EXPECT_EQ(body.mInfo[0].mTag, 1);
  g_dComIfG_gameInfo.play.mEvtManager.mCameraPlay = 0;
}

}  // namespace

namespace {

// The fuzz harness's seeds: a type table, a style table, and a style table whose count overstates it.
TEST(CameraParamFuzzSeeds, WrittenFromTheCameraParamWriter) {
  if (!testing_support::writing_fuzz_seeds()) {
    GTEST_SKIP() << "VELLUMIRE_WRITE_FUZZ_SEEDS=1 writes the seeds";
  }
  testing_support::write_fuzz_seeds(
      VEL_FUZZ_DIR "/camparam",
      {{"camtype.dat", testing_support::write_camtype(camera_rig::default_types())},
       {"camstyle.dat", testing_support::write_camstyle(camera_rig::default_styles())},
       {"overstated.dat", testing_support::write_camstyle(camera_rig::default_styles(), 1000)}});
}

}  // namespace
