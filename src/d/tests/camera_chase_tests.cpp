// The chase camera: the eye inside its radius range, dragging and pushing, turning behind the player,
// the entry glide, the far view, the sub-stick turn, the framings of the player's situations, the held
// control heading, and the camera following the player past a wall.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "camera_rig.hpp"
#include "d/actor/d_a_vodoz.h"
#include "d/d_camera.h"
#include "d/d_com_inf_game.h"
#include "Morvex/SComponent/c_math.h"
#include "m_Do/m_Do_controller_pad.h"
#include "testing/dzb_writer.hpp"
#include "vesk/settings/settings.hpp"

namespace {

using camera_rig::CameraRig;
using testing_support::CamStyleRecord;
using testing_support::CamTypeRecord;

constexpr f32 kChaseDeg = 182.04445f;
constexpr f32 kNear = 300.0f;
constexpr f32 kFar = 500.0f;

// A chase style: centre at the attention point, radius range 300 to 500, latitudes 10 (far) and 20 (near),
// fovy 60, turn-behind speed 0.2 with a stick blend of 0.5.
CamStyleRecord chaseStyle() {
  CamStyleRecord s{"CHS1", 1, 0, {}};
  auto set = [&](int i, f32 v) { s.params[static_cast<size_t>(i)] = testing_support::float_bits(v); };
  set(1, 40.0f);  // forward offset
  set(5, 0.5f);
  set(6, 0.5f);
  set(7, kFar);
  set(8, kNear);
  set(9, 1000.0f);
  set(10, 1.0f);
  set(11, 1.0f);
  set(12, 10.0f);
  set(13, 20.0f);
  set(14, 30.0f);
  set(15, 1.0f);
  set(16, 0.25f);
  set(17, 60.0f);
  set(18, 60.0f);
  set(19, 70.0f);
  set(21, 0.1f);
  set(22, 0.2f);
  set(23, 1.0f);
  set(24, 0.5f);
  return s;
}

class ChaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<CamStyleRecord> styles = camera_rig::default_styles();
    styles[1] = chaseStyle();
    rig.mount(testing_support::write_camtype({CamTypeRecord::uniform("FieldS", 1)}),
              testing_support::write_camstyle(styles));
    rig.floor(0.0f);
    player().current.pos.set(0.0f, 0.0f, 0.0f);
    player().attention.position.set(0.0f, 100.0f, 0.0f);
    pad() = interface_of_controller_pad{};
    vesk::getSettings().game.freeCamera.setValue(false);
    vesk::getSettings().game.invertCameraXAxis.setValue(false);
  }
  void TearDown() override {
    pad() = interface_of_controller_pad{};
    dComIfGp_clearPlayerStatus0(0, 0xFFFFFFFF);
    dComIfGp_clearPlayerStatus1(0, 0xFFFFFFFF);
    vesk::getSettings().game.freeCamera.setValue(vesk::getSettings().game.freeCamera.getDefaultValue());
    vesk::getSettings().game.invertCameraXAxis.setValue(
        vesk::getSettings().game.invertCameraXAxis.getDefaultValue());
  }
  void build() {
    rig.player();
    rig.createCamera();
    rig.step();
    ASSERT_TRUE(rig.last().ready);
    rig.steps(30);
    ASSERT_EQ(body().mChase.mSettled, 1);
  }
  daVodoz_c& player() { return rig.player(); }
  dCamera_c& body() { return rig.body(); }
  static interface_of_controller_pad& pad() { return mDoCPd_c::m_cpadInfo[0]; }
  void move(f32 dx, f32 dz) {
    player().current.pos.x += dx;
    player().current.pos.z += dz;
    player().attention.position.x += dx;
    player().attention.position.z += dz;
  }
  f32 distance() { return (body().mViewEye - body().mViewCenter).abs(); }

  CameraRig rig;
};

TEST_F(ChaseTest, StandingStillTheEyeStays) {
  build();
  rig.steps(150);  // the latitude settles
  const cXyz eye = body().mViewEye;
  rig.steps(10);
  EXPECT_NEAR(body().mViewEye.x, eye.x, 0.01f);
  EXPECT_NEAR(body().mViewEye.y, eye.y, 0.01f);
  EXPECT_NEAR(body().mViewEye.z, eye.z, 0.01f);
  EXPECT_GE(distance(), kNear - 0.5f);
  EXPECT_LE(distance(), kFar + 0.5f);
}

TEST_F(ChaseTest, WalkingAwayDragsAndWalkingTowardPushes) {
  build();
  // The eye starts behind the player (toward -Z).
  for (int i = 0; i < 80; ++i) {
    move(0.0f, 10.0f);
    rig.step();
  }
  EXPECT_GT(distance(), kFar - 1.0f);
  EXPECT_LT(distance(), kFar + 30.0f) << "dragged at the far radius";
  EXPECT_LT(body().mViewEye.z, player().current.pos.z);
  for (int i = 0; i < 80; ++i) {
    move(0.0f, -10.0f);
    rig.step();
  }
  EXPECT_LT(distance(), kNear + 1.0f);
  EXPECT_GT(distance(), kNear - 30.0f) << "pushed at the near radius";
}

TEST_F(ChaseTest, TheStickSidewaysTurnsBehindAndStraightDoesNot) {
  build();
  struct Case {
    const char* name;
    f32 x, y;
    f32 share;  // before the latitude's cosine
  };
  for (const Case& c : {Case{"sideways", 1.0f, 0.0f, 0.2f * 2.0f * 0.5f}, Case{"forward", 0.0f, 1.0f, 0.0f}}) {
    SCOPED_TRACE(c.name);
    pad().mStickX = c.x;
    pad().mStickY = c.y;
    pad().mStickValue = 1.0f;
    rig.step();
    const f32 cosLat = body().mGlobe.latitude.Cos();
    EXPECT_NEAR(body().mChase.mTurnShare, c.share * cosLat, 0.02f);
  }
}

TEST_F(ChaseTest, TheEntryGlideLength) {
  build();
  dCamera_c& b = body();
  struct Case {
    f32 extra;
    s32 length;
  };
  for (const Case& c : {Case{100.0f, 5}, Case{1000.0f, 10}}) {
    SCOPED_TRACE(c.extra);
    const cXyz target = player().attention.position + cXyz(0.0f, 0.0f, 40.0f);
    b.mViewCenter = target;
    b.mViewGlobe = cSGlobe(400.0f + c.extra, cSAngle(15.0f), cSAngle(static_cast<s16>(0x8000)));
    b.mViewEye = target + b.mViewGlobe.Xyz();
    b.mViewFovy = 60.0f;
    b.mCenter = b.mViewCenter;
    b.mEye = b.mViewEye;
    b.mGlobe = b.mViewGlobe;
    b.mEngineSteps = 0;
    b.mModeBlend = 1;
    b.mFlags = 0;
    b.chaseCamera(b.mStyle);
    EXPECT_EQ(b.mChase.mEntryLength, c.length);
    s32 steps = 1;
    while (b.mChase.mSettled == 0 && steps < 50) {
      ++b.mEngineSteps;
      b.chaseCamera(b.mStyle);
      ++steps;
    }
    EXPECT_EQ(steps, c.length);
  }
}

TEST_F(ChaseTest, FarViewAndTheSubStick) {
  build();
  dCamera_c& b = body();
  b.mPad.mLookArm = 1;
  b.mChase.mNearRatio = 0.5f;
  b.chaseCamera(b.mStyle);
  EXPECT_EQ(b.mChase.mNearRatio, 0.0f);
  EXPECT_FLOAT_EQ(b.mChase.mRangeNear, 800.0f) << "0.8 x the far-view radius";
  EXPECT_FLOAT_EQ(b.mChase.mRangeFar, 1000.0f);
  b.mPad.mLookArm = 0;

  pad().mSubStickX = 1.0f;
  pad().mSubStickValue = 1.0f;
  for (int i = 0; i < 5; ++i) {
    const cSAngle before = body().mGlobe.longitude;
    rig.step();
    const f32 turned = std::fabs((body().mGlobe.longitude - before).Val() / kChaseDeg);
    EXPECT_LE(turned, 8.0f);
    EXPECT_GT(turned, 7.0f);
  }
}

TEST_F(ChaseTest, TheWolfSpinHoldNearlyFreezesTheView) {
  build();
  dCamera_c& b = body();
  b.mForm = 1;
  dComIfGp_setPlayerStatus1(0, 0x1000000);
  b.chaseCamera(b.mStyle);
  EXPECT_FLOAT_EQ(b.mChase.mTurnShare, 0.0001f);
  EXPECT_EQ(b.mChase.mSpinHold, 1);
  const cXyz eye = b.mEye;
  move(100.0f, 100.0f);
  b.chaseCamera(b.mStyle);
  EXPECT_NEAR(b.mEye.x, eye.x, 0.5f) << "the view barely moves";
}

TEST_F(ChaseTest, TheSituationsChooseTheirFraming) {
  build();
  dCamera_c& b = body();
  struct Case {
    const char* name;
    u32 status0;
    s32 form;
    f32 offZ;
  };
  const Case cases[] = {
      {"on foot", 0, 0, 40.0f},
      {"hanging", 0x100, 0, -30.0f},
      {"hanging as the wolf", 0x100, 1, 1.0f},
      {"climbing", 0x8, 0, -10.0f},
      {"on a ladder", 0x2000000, 0, -10.0f},
      {"swimming, still", 0x100000, 0, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dComIfGp_clearPlayerStatus0(0, 0xFFFFFFFF);
    dComIfGp_setPlayerStatus0(0, c.status0);
    b.mForm = c.form;
    b.mMoveDistAvg = 0.0f;
    b.chaseCamera(b.mStyle);
    EXPECT_FLOAT_EQ(b.mChase.mOffset[2], c.offZ);
  }
}

TEST_F(ChaseTest, TheHeldControlHeading) {
  build();
  dCamera_c& b = body();
  pad().mStickValue = 1.0f;
  pad().mStickAngle = 0x1000;
  rig.step();
  b.setUSOAngle();
  const cSAngle held = b.getUSOAngle();
  pad().mSubStickX = 1.0f;  // the camera turns
  pad().mSubStickValue = 1.0f;
  pad().mStickAngle = 0x1000 + static_cast<s16>(20.0f * kChaseDeg);
  rig.steps(3);
  EXPECT_EQ(b.mControlAngle.Val(), held.Val()) << "within 30 degrees of the held stick";
  pad().mStickAngle = 0x1000 + static_cast<s16>(40.0f * kChaseDeg);
  rig.step();
  EXPECT_EQ(b.mUsoHeld, 0);
  EXPECT_EQ(b.mControlAngle.Val(), b.mViewGlobe.longitude.Inv()) << "turned further: the camera heading";
  b.setUSOAngle();
  pad().mStickValue = 0.0f;
  rig.step();
  EXPECT_EQ(b.mUsoHeld, 0) << "released";
  EXPECT_EQ(b.mControlAngle.Val(), b.mViewGlobe.longitude.Inv());
}

TEST(ChaseEndToEnd, TheCameraFollowsThePlayerPastAWall) {
  CameraRig rig;
  std::vector<CamStyleRecord> styles = camera_rig::default_styles();
  styles[1] = chaseStyle();
  rig.mount(testing_support::write_camtype({CamTypeRecord::uniform("FieldS", 1)}),
            testing_support::write_camstyle(styles));
  rig.floor(0.0f);
  // A wall along the path's left side, facing the path (toward -X), from z = 200 to 1200.
  testing_support::DzbWriter w;
  testing_support::add_wall(w, 250.0f, 200.0f, 250.0f, 1200.0f, -100.0f, 600.0f);
  w.finish_simple();
  rig.terrain(w);
  daVodoz_c& player = rig.player();
  player.current.pos.set(0.0f, 0.0f, 0.0f);
  player.attention.position.set(0.0f, 100.0f, 0.0f);
  rig.createCamera();
  rig.step();
  ASSERT_TRUE(rig.last().ready);
  camera_process_class* process = rig.camera();
  for (int i = 0; i < 120; ++i) {
    // Forward along +Z, drifting toward the wall and back.
    const f32 dx = i < 60 ? 2.0f : -2.0f;
    player.current.pos.x += dx;
    player.current.pos.z += 10.0f;
    player.attention.position.x += dx;
    player.attention.position.z += 10.0f;
    player.shape_angle.y = static_cast<s16>(cM_atan2s(dx, 10.0f));
    rig.step();
    dCamera_c& body = rig.body();
    SCOPED_TRACE(i);
    EXPECT_TRUE(body.pointInSight(player.attention.position));
    const cXyz& eye = rig.last().viewEye;
    if (eye.z > 200.0f && eye.z < 1200.0f) {
      EXPECT_LT(eye.x, 250.0f) << "the eye stays in front of the wall";
    }
    EXPECT_FLOAT_EQ(process->mEye.x, body.mViewEye.x) << "the output view is stored";
    EXPECT_FLOAT_EQ(process->mCenter.z, body.mViewCenter.z);
  }
  // The matrices of the last draw.
  bool any = false;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_TRUE(std::isfinite(process->mViewMtx[r][c]));
      any = any || process->mViewMtx[r][c] != 0.0f;
    }
  }
  EXPECT_TRUE(any);
  EXPECT_NE(process->mProjMtx[0][0], 0.0f);
  EXPECT_TRUE(std::isfinite(process->mProjViewMtx[2][2]));
}

}  // namespace
