// Camera geometry helpers and background avoidance over small terrain shapes: walls, a corner, parallel
// walls, a floor, a low roof and a water volume.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "camera_rig.hpp"
#include "d/actor/d_a_vodoz.h"
#include "d/d_camera.h"
#include "d/d_cc_s.h"
#include "d/d_com_inf_game.h"
#include "f_pc/f_pc_name.h"
#include "testing/dzb_writer.hpp"

namespace {

using camera_rig::CameraRig;
using testing_support::DzbWriter;

constexpr f32 kDeg = 182.04445f;

f32 latitudeDegrees(const cXyz& v) { return cSGlobe(v).latitude.Val() / kDeg; }

class CameraBgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.mountDefault();
    player().current.pos.set(0.0f, 0.0f, 0.0f);
    player().attention.position.set(0.0f, 100.0f, 0.0f);
    body.mpPlayer = &player();
    body.mCameraId = 0;
    body.mViewFovy = 60.0f;
    body.mViewUp = cXyz(0.0f, 1.0f, 0.0f);
  }
  void TearDown() override {
    dComIfGp_clearPlayerStatus0(0, 0xFFFFFFFF);
    dComIfGp_offCameraAttentionStatus(0, 0xFFFFFFFF);
    dComIfG_Ccsp().mMass_Mng.Ct();
  }
  daVodoz_c& player() { return rig.player(); }
  // Places the engine view and the previous output view.
  void engineView(const cXyz& center, const cXyz& eye) {
    body.mCenter = center;
    body.mEye = eye;
    body.mGlobe.Val(eye - center);
    body.mViewCenter = center;
    body.mViewEye = eye;
    body.mViewGlobe = body.mGlobe;
  }
  void groundUnderPlayer(f32 y) {
    body.mBg.mGround[0].mGroundY = y;
    body.mBg.mGround[0].mFound = true;
    body.mBg.mGround[1] = body.mBg.mGround[0];
  }

  CameraRig rig;
  dCamera_c body;
};

// ---- Geometry

TEST(CameraMath, Helpers) {
  EXPECT_NEAR(dCamMath::rationalBezierRatio(0.5f, 1.0f), 0.0858f, 1e-4f);
  EXPECT_NEAR(dCamMath::rationalBezierRatio(-0.5f, 1.0f), -0.0858f, 1e-4f);
  EXPECT_NEAR(dCamMath::rationalBezierRatio(0.75f, 0.5f), 0.4243f, 1e-4f);
  for (f32 w : {0.25f, 0.5f, 1.0f, 2.0f}) {
    EXPECT_FLOAT_EQ(dCamMath::rationalBezierRatio(1.0f, w), 1.0f) << w;
    EXPECT_FLOAT_EQ(dCamMath::rationalBezierRatio(0.0f, w), 0.0f) << w;
  }
  EXPECT_NEAR(dCamMath::rationalBezierRatio(0.25f, 0.0f), 0.25f, 1e-6f);
  EXPECT_EQ(dCamMath::rationalBezierRatio(0.5f, 0.0f), 0.0f) << "the leading-coefficient guard";

  EXPECT_NEAR(dCamMath::zoomFovy(60.0f, 1.0f), 60.0f, 0.01f);
  EXPECT_NEAR(dCamMath::zoomFovy(60.0f, 2.0f), 40.9f, 0.05f);
  EXPECT_NEAR(dCamMath::zoomFovy(420.0f, 1.0f), 60.0f, 0.01f) << "normalised first";

  const cXyz r = dCamMath::xyzRotateY(cXyz(0.0f, 0.0f, 1.0f), cSAngle(static_cast<s16>(0x4000)));
  EXPECT_NEAR(r.x, 1.0f, 1e-6f);
  EXPECT_NEAR(r.y, 0.0f, 1e-6f);
  EXPECT_NEAR(r.z, 0.0f, 1e-6f);
  const cXyz rx = dCamMath::xyzRotateX(cXyz(0.0f, 1.0f, 0.0f), cSAngle(static_cast<s16>(0x4000)));
  EXPECT_NEAR(rx.z, 1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(dCamMath::xyzHorizontalDistance(cXyz(0.0f, 5.0f, 0.0f), cXyz(3.0f, -7.0f, 4.0f)), 5.0f);
}

TEST_F(CameraBgTest, ActorGeometry) {
  fopAc_ac_c other{};
  other.proc_name = 1;
  other.current.pos.set(100.0f, 0.0f, 0.0f);
  other.eye_pos.set(100.0f, 100.0f, 0.0f);
  other.attention.position.set(100.0f, 120.0f, 0.0f);
  other.shape_angle.y = 0x4000;
  EXPECT_FLOAT_EQ(body.heightOf(&other), 110.0f);
  player().mHeight = 140.0f;
  EXPECT_FLOAT_EQ(body.heightOf(&player()), 140.0f);

  const cXyz zero = body.relationalPos(nullptr, cXyz(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(zero.x, 0.0f);
  EXPECT_EQ(zero.y, 0.0f);
  EXPECT_EQ(zero.z, 0.0f);
  const cXyz zero2 = body.relationalPos(nullptr, &other, cXyz(1.0f, 2.0f, 3.0f), 1.0f);
  EXPECT_EQ(zero2.x, 0.0f);
  const cXyz one = body.relationalPos(&other, cXyz(0.0f, 30.0f, 50.0f));
  EXPECT_NEAR(one.x, 150.0f, 1e-3f) << "the offset turns with the actor's facing";
  EXPECT_NEAR(one.y, 150.0f, 1e-3f);
  EXPECT_NEAR(one.z, 0.0f, 1e-3f);
  const cXyz alone = body.relationalPos(&other, nullptr, cXyz(0.0f, 30.0f, 50.0f), 0.7f);
  EXPECT_FLOAT_EQ(alone.x, one.x);
  EXPECT_FLOAT_EQ(alone.z, one.z);
}

TEST_F(CameraBgTest, SightTests) {
  engineView(cXyz(0.0f, 100.0f, 0.0f), cXyz(0.0f, 100.0f, -500.0f));
  body.mWindowAspect = 608.0f / 448.0f;
  struct Case {
    cXyz point;
    bool inSight;
  };
  // The half-width at the centre's depth: tan(30) * aspect * 500.
  const f32 halfWidth = std::tan(30.0f * 0.017453292f) * (608.0f / 448.0f) * 500.0f;
  const Case cases[] = {
      {cXyz(0.0f, 100.0f, 0.0f), true},
      {cXyz(halfWidth - 2.0f, 100.0f, 0.0f), true},
      {cXyz(halfWidth + 2.0f, 100.0f, 0.0f), false},
      {cXyz(-halfWidth + 2.0f, 100.0f, 0.0f), true},
      {cXyz(-halfWidth - 2.0f, 100.0f, 0.0f), false},
      {cXyz(0.0f, 400.0f, 0.0f), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(body.pointInSight(c.point), c.inSight) << c.point.x << " " << c.point.z;
  }

  fopAc_ac_c a{};
  fopAc_ac_c b{};
  a.current.pos.set(-20.0f, 0.0f, 0.0f);
  a.attention.position.set(-20.0f, 100.0f, 0.0f);
  a.attention.camera_radius = 20;
  b.current.pos.set(20.0f, 0.0f, 0.0f);
  b.attention.position.set(20.0f, 100.0f, 0.0f);
  b.attention.camera_radius = 20;
  EXPECT_EQ(body.radiusActorInSight(&a, &b, body.mCenter, body.mEye, 60.0f, 0, 0.05f), 0.0f);
  b.current.pos.set(900.0f, 0.0f, 0.0f);
  b.attention.position.set(900.0f, 100.0f, 0.0f);
  EXPECT_GT(body.radiusActorInSight(&a, &b, body.mCenter, body.mEye, 60.0f, 0, 0.05f), 0.0f)
      << "an actor far to the side needs the eye further back";
  EXPECT_GT(body.radiusActorInSight(&a, &a, &b), 0.0f);
}

TEST_F(CameraBgTest, GroundHeightOverAPitAndOverWater) {
  DzbWriter w;
  testing_support::add_floor(w, 0.0f, -100.0f, -100.0f, 100.0f, 100.0f);
  testing_support::add_floor(w, 50.0f, -100.0f, -100.0f, 100.0f, 100.0f);
  testing_support::finish_with_water(w, 2);
  rig.terrain(w);
  EXPECT_FLOAT_EQ(body.groundHeight(cXyz(0.0f, 100.0f, 0.0f)), 50.0f) << "the water surface above the ground";
  EXPECT_FLOAT_EQ(body.groundHeight(cXyz(500.0f, 77.0f, 0.0f)), 77.0f) << "a pit";
  EXPECT_FLOAT_EQ(body.getWaterSurfaceHeight(cXyz(0.0f, 80.0f, 0.0f)), -1e9f) << "above the water";
  EXPECT_FLOAT_EQ(body.getWaterSurfaceHeight(cXyz(0.0f, 20.0f, 0.0f)), 50.0f) << "under the surface";
  EXPECT_FLOAT_EQ(body.getWaterSurfaceHeight(cXyz(500.0f, 20.0f, 0.0f)), -1e9f) << "no water";
}

// ---- Probes

TEST_F(CameraBgTest, LineProbeFlagWordsChooseTheirPolygons) {
  DzbWriter w;
  w.inf.resize(3);
  w.inf[1].word[0] = 0x8000;  // the camera passes
  w.inf[2].word[0] = 0x4000;  // objects pass
  testing_support::add_floor(w, 0.0f, -400.0f, -400.0f, 400.0f, 400.0f);
  testing_support::add_wall_x(w, 200.0f, -500.0f, 500.0f, -400.0f, 400.0f);
  testing_support::add_floor(w, 300.0f, -400.0f, -400.0f, 400.0f, 400.0f, true);
  testing_support::add_wall(w, -200.0f, 400.0f, -200.0f, -400.0f, -500.0f, 500.0f, 1);
  testing_support::add_wall(w, 400.0f, 150.0f, -400.0f, 150.0f, -500.0f, 500.0f, 2);
  const uint16_t water = static_cast<uint16_t>(w.tri.size());
  testing_support::add_floor(w, 50.0f, 500.0f, -100.0f, 700.0f, 100.0f);
  testing_support::finish_with_water(w, water);
  rig.terrain(w);

  struct Case {
    const char* name;
    cXyz start, end;
    u32 flags;
    bool hit;
  };
  const cXyz o(0.0f, 100.0f, 0.0f);
  const Case cases[] = {
      {"ground with 0x1", o, cXyz(0.0f, -100.0f, 0.0f), 0x1, true},
      {"ground without 0x1", o, cXyz(0.0f, -100.0f, 0.0f), 0x6, false},
      {"wall with 0x2", o, cXyz(300.0f, 100.0f, 0.0f), 0x2, true},
      {"wall without 0x2", o, cXyz(300.0f, 100.0f, 0.0f), 0x5, false},
      {"roof with 0x4", o, cXyz(0.0f, 400.0f, 0.0f), 0x4, true},
      {"roof without 0x4", o, cXyz(0.0f, 400.0f, 0.0f), 0x3, false},
      {"water with 0x8", cXyz(600.0f, 100.0f, 0.0f), cXyz(600.0f, 25.0f, 0.0f), 0x9, true},
      {"water without 0x8", cXyz(600.0f, 100.0f, 0.0f), cXyz(600.0f, 25.0f, 0.0f), 0x1, false},
      {"camera-through wall, camera flags", o, cXyz(-300.0f, 100.0f, 0.0f), 0x2, false},
      {"camera-through wall, object flags", o, cXyz(-300.0f, 100.0f, 0.0f), 0x8002, true},
      {"object-through wall, camera flags", o, cXyz(0.0f, 100.0f, 250.0f), 0x2, true},
      {"object-through wall, object flags", o, cXyz(0.0f, 100.0f, 250.0f), 0x8002, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(body.lineBGCheck(&c.start, &c.end, c.flags), c.hit) << c.name;
  }
  cXyz out;
  const cXyz end(300.0f, 100.0f, 0.0f);
  ASSERT_TRUE(body.lineBGCheck(&o, &end, &out, 0x40B7));
  EXPECT_NEAR(out.x, 199.0f, 1e-3f) << "one unit off the wall";
  ASSERT_FALSE(body.lineBGCheck(&o, &o, &out, 0x40B7));
}

TEST_F(CameraBgTest, WallMarginAndTooNear) {
  DzbWriter w;
  testing_support::add_wall_x(w, 100.0f, -500.0f, 500.0f, -500.0f, 500.0f);
  // Two walls 15 apart facing each other: every pass touches one of them.
  testing_support::add_wall(w, 300.0f, 500.0f, 300.0f, -500.0f, -500.0f, 500.0f);
  testing_support::add_wall_x(w, 315.0f, -500.0f, 500.0f, -500.0f, 500.0f);
  w.finish_simple();
  rig.terrain(w);
  const cXyz ref(0.0f, 100.0f, 0.0f);
  const cXyz near(95.0f, 100.0f, 0.0f);
  const cXyz moved = body.compWallMargin(&near, &ref, 10.0f);
  EXPECT_NEAR(moved.x, 100.0f - 10.1f, 1e-3f) << "margin plus 0.1 in front of the wall";
  const cXyz free(0.0f, 100.0f, 0.0f);
  EXPECT_FLOAT_EQ(body.compWallMargin(&free, &ref, 10.0f).x, 0.0f);
  const cXyz between(307.5f, 100.0f, 0.0f);
  const cXyz betweenRef(307.5f, 100.0f, 0.0f);
  const cXyz stopped = body.compWallMargin(&between, &betweenRef, 10.0f);
  EXPECT_GT(stopped.x, 300.0f) << "five passes, then it stops between the walls";
  EXPECT_LT(stopped.x, 315.0f);

  struct Case {
    f32 x;
    f32 expected;
  };
  for (const Case& c : {Case{30.0f, 40.0f}, Case{39.9f, 40.0f}, Case{40.0f, 40.0f}, Case{60.0f, 60.0f}}) {
    cXyz eye(c.x, 100.0f, 0.0f);
    body.tooNearEscape(&eye);
    EXPECT_NEAR(eye.x, c.expected, 1e-4f) << c.x;
    EXPECT_FLOAT_EQ(eye.y, 100.0f);
  }
}

TEST_F(CameraBgTest, JutOutCheck) {
  DzbWriter w;
  testing_support::add_wall_x(w, 100.0f, -500.0f, 500.0f, -500.0f, 500.0f);
  w.finish_simple();
  rig.terrain(w);
  cXyz p(200.0f, 50.0f, 0.0f);
  EXPECT_EQ(body.jutOutCheck(&p, 15.0f), 1);
  EXPECT_NEAR(p.x, 85.0f, 1e-3f);
  cXyz q(50.0f, 50.0f, 0.0f);
  EXPECT_EQ(body.jutOutCheck(&q, 15.0f), 0);
  EXPECT_FLOAT_EQ(q.x, 50.0f);
}

// ---- bumpCheck

struct BumpCase {
  const char* name;
  u32 flags;
  cXyz eye;
  bool expectBehind;  // the eye stays past the wall at x = 200
  u32 resultBit;
};

TEST_F(CameraBgTest, AnEyeBehindAWall) {
  DzbWriter w;
  testing_support::add_wall_x(w, 200.0f, -500.0f, 1000.0f, -1000.0f, 1000.0f);
  w.finish_simple();
  rig.terrain(w);
  groundUnderPlayer(-1000.0f);
  const BumpCase cases[] = {
      {"flags 0: the eye stays inside the wall", 0, cXyz(300.0f, 100.0f, 0.0f), true, 0},
      {"push in front of the wall", 0x4007, cXyz(300.0f, 100.0f, 0.0f), false, 0x4},
      {"slide up the wall", 0x4017, cXyz(300.0f, 100.0f, 0.0f), false, 0x1},
  };
  for (const BumpCase& c : cases) {
    SCOPED_TRACE(c.name);
    engineView(cXyz(0.0f, 100.0f, 0.0f), c.eye);
    body.mBg.mWallState = 0;
    body.mFlags = 0;
    const bool result = body.bumpCheck(c.flags);
    EXPECT_EQ(body.mViewEye.x > 200.0f, c.expectBehind) << body.mViewEye.x;
    EXPECT_EQ(result, c.resultBit != 0);
    EXPECT_EQ(body.mBg.mResult & c.resultBit, c.resultBit);
  }
  EXPECT_NEAR(body.mViewEye.x, 0.0f, 200.0f);
}

TEST_F(CameraBgTest, APushStaysTheMarginInFrontAndFortyFromThePlayer) {
  DzbWriter w;
  testing_support::add_wall_x(w, 200.0f, -500.0f, 1000.0f, -1000.0f, 1000.0f);
  testing_support::add_wall_x(w, 40.6f, -500.0f, 1000.0f, 500.0f, 1000.0f);
  w.finish_simple();
  rig.terrain(w);
  groundUnderPlayer(-1000.0f);
  engineView(cXyz(0.0f, 100.0f, 0.0f), cXyz(300.0f, 100.0f, 0.0f));
  body.bumpCheck(0x4007);
  EXPECT_NEAR(body.mViewEye.x, 200.0f - 10.6f, 1e-2f);
  EXPECT_NE(body.mFlags & 0x80, 0u);
  EXPECT_EQ(body.mBg.mWallState, 1);

  player().attention.position.set(0.0f, 100.0f, 700.0f);
  engineView(cXyz(0.0f, 100.0f, 700.0f), cXyz(300.0f, 100.0f, 700.0f));
  body.bumpCheck(0x4007);
  EXPECT_NEAR(body.mViewEye.x, 40.0f, 1e-3f) << "pushed to 30 from the attention point, then out to 40";
}

TEST_F(CameraBgTest, ASlideNeverTiltsPastEightyDegrees) {
  DzbWriter w;
  testing_support::add_wall_x(w, 200.0f, -500.0f, 3000.0f, -1000.0f, 1000.0f);
  w.finish_simple();
  rig.terrain(w);
  groundUnderPlayer(-1000.0f);
  engineView(cXyz(0.0f, 100.0f, 0.0f), cXyz(300.0f, 400.0f, 0.0f));
  body.mViewGlobe = cSGlobe(300.0f, cSAngle(89.0f), cSAngle(static_cast<s16>(0x4000)));
  for (int step = 0; step < 20; ++step) {
    body.bumpCheck(0x4017);
    EXPECT_LE(body.mViewGlobe.latitude.Val(), cSAngle(80.05f).Val()) << step;
    EXPECT_LE(latitudeDegrees(body.mViewEye - body.mViewCenter), 80.05f) << step;
  }
  EXPECT_EQ(body.mBg.mWallState, 2);
}

TEST_F(CameraBgTest, ACornerEscape) {
  {
    // A block in x > 200, z < 200: its west face and its north face meet at (200, 200).
    DzbWriter w;
    testing_support::add_wall_x(w, 200.0f, -500.0f, 1000.0f, -1000.0f, 200.0f);
    testing_support::add_wall(w, 200.0f, 200.0f, 1000.0f, 200.0f, -500.0f, 1000.0f);
    w.finish_simple();
    rig.terrain(w);
  }
  groundUnderPlayer(-1000.0f);
  engineView(cXyz(0.0f, 100.0f, 0.0f), cXyz(400.0f, 100.0f, 300.0f));
  body.mBg.mWallState = 0;
  body.mFlags = 0;
  body.bumpCheck(0x4037);
  EXPECT_EQ(body.mBg.mWallState, 5);
  EXPECT_NE(body.mBg.mResult & 0x2, 0u);
  EXPECT_NE(body.mFlags & 0x80000, 0u);
  EXPECT_NEAR(body.mBg.mCornerPos.x, 200.0f, 1e-2f);
  EXPECT_NEAR(body.mBg.mCornerPos.z, 200.0f, 1e-2f);
}

TEST_F(CameraBgTest, ParallelWallsFallBackToASlide) {
  DzbWriter w;
  testing_support::add_wall_x(w, 200.0f, -500.0f, 1000.0f, -1000.0f, 1000.0f);
  testing_support::add_wall(w, 300.0f, 1000.0f, 300.0f, -1000.0f, -500.0f, 1000.0f);
  w.finish_simple();
  rig.terrain(w);
  groundUnderPlayer(-1000.0f);
  engineView(cXyz(0.0f, 100.0f, 0.0f), cXyz(400.0f, 100.0f, 0.0f));
  body.mBg.mWallState = 0;
  body.mFlags = 0;
  body.bumpCheck(0x4037);
  EXPECT_EQ(body.mBg.mWallState, 7);
  EXPECT_NE(body.mBg.mResult & 0x1, 0u);
  EXPECT_LT(body.mViewEye.x, 200.0f);
}

TEST_F(CameraBgTest, TheNearGroundGap) {
  groundUnderPlayer(0.0f);
  struct Case {
    f32 y;
    f32 expected;
  };
  for (const Case& c : {Case{3.0f, 3.0f}, Case{2.0f, 3.0f}, Case{0.0f, 3.0f}, Case{-1.0f, -3.0f}, Case{-3.0f, -3.0f},
                        Case{50.0f, 50.0f}}) {
    engineView(cXyz(0.0f, 100.0f, 0.0f), cXyz(300.0f, c.y, 0.0f));
    body.bumpCheck(0x4007);
    EXPECT_FLOAT_EQ(body.mViewEye.y, c.expected) << c.y;
  }
  engineView(cXyz(0.0f, 100.0f, 0.0f), cXyz(300.0f, 2.0f, 0.0f));
  body.bumpCheck(0x4087);
  EXPECT_FLOAT_EQ(body.mViewEye.y, 2.0f) << "not with 0x80";
}

TEST_F(CameraBgTest, TheGrassLiftActsOneStepLate) {
  groundUnderPlayer(0.0f);
  body.mBg.mGrounded = 1;
  dCcMassS_Mng& mass = dComIfG_Ccsp().mMass_Mng;
  mass.Ct();
  engineView(cXyz(0.0f, 100.0f, 0.0f), cXyz(300.0f, 40.0f, 0.0f));
  body.bumpCheck(0x4097);
  EXPECT_FLOAT_EQ(body.mViewEye.y, 40.0f) << "nothing crossed in the step before";
  EXPECT_EQ(mass.mCamFlag, 1) << "the capsule is registered for the coming check";
  EXPECT_FLOAT_EQ(mass.mCamRadius, 30.0f);
  // The mass check between the steps found grass (kind 0) with its top at 100.
  mass.mCamResult = 0x1 | 0x2;
  mass.mCamTopPos = cXyz(300.0f, 100.0f, 0.0f);
  body.mEye = cXyz(300.0f, 40.0f, 0.0f);
  body.bumpCheck(0x4097);
  EXPECT_FLOAT_EQ(body.mViewEye.y, 40.0f + (100.0f - 40.0f) * 0.2f);
  // Flowers (kind 2) lift too; kind 1 does not.
  mass.mCamResult = 0x1 | 0x8;
  body.mViewEye.y = 40.0f;
  body.bumpCheck(0x4097);
  EXPECT_FLOAT_EQ(body.mViewEye.y, 40.0f + (100.0f - 40.0f) * 0.2f);
  EXPECT_EQ(body.lineCollisionCheckBush(&body.mCenter, &body.mEye), 0x4u);
  mass.mCamResult = 0x1 | 0x4;
  EXPECT_EQ(body.lineCollisionCheckBush(&body.mCenter, &body.mEye), 0x8u);
  body.mViewEye.y = 40.0f;
  body.bumpCheck(0x4097);
  EXPECT_FLOAT_EQ(body.mViewEye.y, 40.0f) << "kind 1 does not lift";
}

TEST_F(CameraBgTest, GroundInformation) {
  // The game ground probe looks strictly below the player: it stands a little above the floor.
  DzbWriter w;
  w.inf.resize(1);
  w.inf[0].word[2] = 0x0300;  // room camera 3
  testing_support::add_floor(w, 0.0f, -1000.0f, -1000.0f, 1000.0f, 1000.0f);
  w.finish_simple();
  rig.terrain(w);
  player().current.pos.set(0.0f, 1.0f, 0.0f);
  body.checkGroundInfo();
  EXPECT_TRUE(body.mBg.mGround[0].mFound);
  EXPECT_FLOAT_EQ(body.mBg.mGround[0].mGroundY, 0.0f);
  EXPECT_FLOAT_EQ(body.mBg.mGround[1].mGroundY, 0.0f);
  EXPECT_EQ(body.mBg.mGrounded, 1);
  EXPECT_EQ(dComIfGp_getCameraAttentionStatus(0) & 0x800, 0u);

  dComIfGp_setPlayerStatus0(0, 0x100000);
  body.checkGroundInfo();
  EXPECT_NE(dComIfGp_getCameraAttentionStatus(0) & 0x800, 0u) << "swimming near the ground";
  EXPECT_EQ(body.mBg.mGrounded, 1);
  dComIfGp_clearPlayerStatus0(0, 0x100000);
  dComIfGp_offCameraAttentionStatus(0, 0x800);

  player().current.pos.set(0.0f, 100.0f, 0.0f);
  body.mEngineSteps = 0;
  body.checkGroundInfo();
  EXPECT_EQ(body.mBg.mGrounded, 0) << "100 above the ground";
  EXPECT_EQ(body.mBg.mRoomCamId[1], 3u) << "before the engine's first step, the ground's camera";
  body.mEngineSteps = 1;
  body.checkGroundInfo();
  EXPECT_EQ(body.mBg.mRoomCamId[1], 511u) << "in the air";
  player().current.pos.set(0.0f, 30.0f, 0.0f);
  body.checkGroundInfo();
  EXPECT_EQ(body.mBg.mGrounded, 1) << "within the floor margin";
}

TEST(CameraForward, ForwardCheckAngle) {
  struct Case {
    const char* name;
    f32 ahead;  // the floor's height past z = 50
    int sign;
  };
  const Case cases[] = {{"level", 0.0f, 0}, {"rising", 60.0f, -1}, {"falling", -60.0f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CameraRig local;
    local.mountDefault();
    DzbWriter w;
    testing_support::add_floor(w, 0.0f, -1000.0f, -1000.0f, 1000.0f, 50.0f);
    testing_support::add_floor(w, c.ahead, -1000.0f, 50.0f, 1000.0f, 2000.0f);
    w.finish_simple();
    local.terrain(w);
    dCamera_c cam;
    cam.mpPlayer = &local.player();
    local.player().current.pos.set(0.0f, 0.0f, 0.0f);
    local.player().mHeight = 150.0f;
    cam.mViewGlobe = cSGlobe(300.0f, static_cast<s16>(0), static_cast<s16>(0x8000));  // looking along +Z
    const s16 angle = cam.forwardCheckAngle();
    // The near probe's latitude toward the ground ahead, weighted as the tuning says.
    const f32 nearLat = std::atan2(c.ahead, 150.0f * std::cos(25.0f * 0.017453292f)) * 57.29578f;
    if (c.sign == 0) {
      EXPECT_EQ(angle, 0);
    } else if (c.sign < 0) {
      EXPECT_NEAR(angle / kDeg, -nearLat * 0.4f * 0.75f, 0.2f) << "rising ground: negated and scaled by 0.75";
    } else {
      EXPECT_NEAR(angle / kDeg, -nearLat * 0.6f, 0.2f) << "falling ground: unscaled";
    }
  }
}

}  // namespace
