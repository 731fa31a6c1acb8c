// The camera's view output: the view record and its refusals, clip planes, the matrices of the draw, the
// frustum culler, the letterbox and the wide-zoom correction.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "J3DGraphBase/J3DSys.h"
#include "Q4AudioLib/Q4Audience.h"
#include "camera_rig.hpp"
#include "d/actor/d_a_vodoz.h"
#include "d/d_camera.h"
#include "d/d_com_inf_game.h"
#include "m_Do/m_Do_graphic.h"
#include "m_Do/m_Do_lib.h"
#include "vesk/settings/settings.hpp"

namespace {

using camera_rig::CameraRig;

class CameraView : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.mountDefault();
    rig.floor(0.0f);
    rig.player();
    rig.createCamera();
    rig.step();
    ASSERT_TRUE(rig.last().ready);
    camera = rig.camera();
  }
  void TearDown() override {
    mDoGph_gInf_c::offWideZoom();
    vesk::getSettings().game.disableLetterboxing.setValue(vesk::LetterboxMode::Off);
    g_dComIfG_gameInfo.play.mEvent.mEventStatus = 0;
    dComIfGp_offCameraAttentionStatus(0, 0xFFFFFFFF);
  }
  dDlst_window_c& window() { return *dComIfGp_getWindow(0); }

  CameraRig rig;
  camera_process_class* camera = nullptr;
};

TEST_F(CameraView, StoreRefusesViewsThatCannotBeDrawn) {
  dCamera_c& body = rig.body();
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  body.Set(cXyz(1.0f, 2.0f, 3.0f), cXyz(1.0f, 2.0f, 300.0f), 45.0f, 0);
  store(camera);
  ASSERT_FLOAT_EQ(camera->mEye.z, 300.0f);
  struct Case {
    const char* what;
    cXyz center, eye;
    f32 fovy;
  };
  for (const Case& c : {Case{"negative fovy", {0, 0, 0}, {0, 0, 100}, -1.0f},
                        Case{"NaN centre", {nan, 0, 0}, {0, 0, 100}, 45.0f},
                        Case{"NaN eye", {0, 0, 0}, {0, nan, 100}, 45.0f},
                        Case{"eye straight above", {5, 0, 5}, {5, 300, 5}, 45.0f},
                        Case{"eye straight below", {5, 0, 5}, {5, -300, 5}, 45.0f}}) {
    body.Set(c.center, c.eye, c.fovy, 0);
    store(camera);
    EXPECT_FLOAT_EQ(camera->mEye.z, 300.0f) << c.what;
    EXPECT_FLOAT_EQ(camera->mCenter.x, 1.0f) << c.what;
    EXPECT_FLOAT_EQ(camera->mFovy, 45.0f) << c.what;
  }
  // A paused event camera keeps the previous view.
  body.Set(cXyz(9.0f, 9.0f, 9.0f), cXyz(9.0f, 9.0f, 90.0f), 50.0f, 0);
  body.mFlags |= 0x1;
  store(camera);
  EXPECT_FLOAT_EQ(camera->mCenter.x, 1.0f);
  body.mFlags &= ~0x1u;
  store(camera);
  EXPECT_FLOAT_EQ(camera->mCenter.x, 9.0f);
}

TEST_F(CameraView, ClipPlanesAndViewAngles) {
  rig.stageInfo(5.0f, 7000.0f, 0);
  dCamera_c& body = rig.body();
  body.Set(cXyz(0.0f, 0.0f, 0.0f), cXyz(0.0f, 100.0f, -100.0f), 60.0f, 0);
  store(camera);
  EXPECT_FLOAT_EQ(camera->mNear, 5.0f);
  EXPECT_FLOAT_EQ(camera->mFar, 7000.0f);
  EXPECT_EQ(camera->mViewElevation, 0x2000) << "45 degrees up";
  EXPECT_EQ(camera->mViewHeading, 0) << "looking along +z";
  dComIfGp_onCameraAttentionStatus(0, 0x8);
  store(camera);
  EXPECT_FLOAT_EQ(camera->mNear, 30.0f);
  EXPECT_FLOAT_EQ(camera->mFar, 7000.0f);
}

TEST_F(CameraView, TheDrawMakesTheMatricesOfTheView) {
  dCamera_c& body = rig.body();
  body.mMode = 0;
  rig.stageInfo(1.0f, 101.0f, 0);
  body.Set(cXyz(10.0f, 0.0f, 0.0f), cXyz(0.0f, 0.0f, 0.0f), 90.0f, 0);
  store(camera);
  camera->mAspect = 2.0f;
  ASSERT_EQ(camera_draw(camera), 1);
  const Mtx44& p = camera->mProjMtx;
  EXPECT_NEAR(p[0][0], 0.5f, 1e-6);
  EXPECT_NEAR(p[1][1], 1.0f, 1e-6);
  EXPECT_NEAR(p[2][2], -0.01f, 1e-6);
  EXPECT_NEAR(p[2][3], -1.01f, 1e-6);
  EXPECT_FLOAT_EQ(p[3][2], -1.0f);
  // Looking along +x: the view's x axis is +z, its z axis -x.
  const Mtx& v = camera->mViewMtx;
  const float expected[3][4] = {{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_NEAR(v[r][c], expected[r][c], 1e-5) << r << "," << c;
      EXPECT_NEAR(j3dSys.getViewMtx()[r][c], expected[r][c], 1e-5);
    }
  }
  EXPECT_NEAR(camera->mInvViewMtx[0][2], -1.0f, 1e-5);
  EXPECT_NEAR(camera->mProjViewMtx[3][0], 1.0f, 1e-5) << "w is the distance along +x";
  EXPECT_EQ(Q4Audience::sCameraId, 0);
  EXPECT_FLOAT_EQ(Q4Audience::sCenter.x, 10.0f);
}

TEST_F(CameraView, TheCullerUsesTheStageClipperDistance) {
  rig.stageInfo(1.0f, 9000.0f, 0, 4321);
  view_setup(camera);
  EXPECT_FLOAT_EQ(mDoLib_clipper::mSystemFar, 4321.0f);
  EXPECT_FLOAT_EQ(mDoLib_clipper::mClipper.getFovy(), camera->mFovy);
  dComIfGp_onCameraAttentionStatus(0, 0x8);
  camera->mFar = 9000.0f;
  view_setup(camera);
  EXPECT_FLOAT_EQ(mDoLib_clipper::mSystemFar, 9000.0f);
  EXPECT_EQ(g_dComIfG_gameInfo.drawlist.mView, camera);
  EXPECT_EQ(g_dComIfG_gameInfo.drawlist.mWindow, &window());
}

TEST_F(CameraView, TheLetterboxSettingAgainstEvents) {
  struct Case {
    vesk::LetterboxMode mode;
    bool event;
    bool bars;
  };
  using vesk::LetterboxMode;
  for (const Case c : {Case{LetterboxMode::Off, false, true}, Case{LetterboxMode::Off, true, true},
                       Case{LetterboxMode::On, false, false}, Case{LetterboxMode::On, true, false},
                       Case{LetterboxMode::OnlyDuringGameplay, false, false},
                       Case{LetterboxMode::OnlyDuringGameplay, true, true},
                       Case{LetterboxMode::OnlyDuringCutscenes, false, true},
                       Case{LetterboxMode::OnlyDuringCutscenes, true, false}}) {
    dCamera_c& body = rig.body();
    vesk::getSettings().game.disableLetterboxing.setValue(c.mode);
    g_dComIfG_gameInfo.play.mEvent.mEventStatus = c.event ? 1 : 0;
    body.mTrimHeight = 20.0f;
    body.mTrimSize = 1;
    body.mRunState = 0;
    body.CalcTrimSize();
    EXPECT_EQ(body.mTrimHeight > 0.0f, c.bars) << static_cast<int>(c.mode) << " event " << c.event;
  }
}

TEST_F(CameraView, TrimSizesAndTheirBlend) {
  dCamera_c& body = rig.body();
  body.mMode = 0;
  body.SetTrimTypeForce(3);
  EXPECT_EQ(body.defaultTriming(), 3);
  EXPECT_EQ(body.defaultTriming(), 0) << "a forced size holds for one call";
  body.mMode = 3;
  EXPECT_EQ(body.defaultTriming(), 2);
  body.mMode = 7;
  EXPECT_EQ(body.defaultTriming(), 1);

  body.mTrimHeight = 40.0f;
  body.mTrimSize = 0;
  body.CalcTrimSize();
  EXPECT_FLOAT_EQ(body.mTrimHeight, 30.0f);
  body.mTrimSize = 1;
  body.CalcTrimSize();
  EXPECT_FLOAT_EQ(body.mTrimHeight, 31.25f);
  body.mTrimSize = 4;
  body.CalcTrimSize();
  EXPECT_FLOAT_EQ(body.mTrimHeight, 0.0f);
  body.mTrimSize = 2;
  body.mRunState = 2;
  g_dComIfG_gameInfo.play.mEvent.mEventStatus = 1;
  body.CalcTrimSize();
  EXPECT_FLOAT_EQ(body.mTrimHeight, 0.0f) << "no blending while a start is pending";
  EXPECT_FLOAT_EQ(get_target_trim_height(camera), 0.0f);
  body.mRunState = 0;
  EXPECT_FLOAT_EQ(get_target_trim_height(camera), 65.0f);
}

TEST_F(CameraView, TheScissorLeavesBarsOfTheTrimHeight) {
  dComIfGp_setWindow(0, 0.0f, 0.0f, 640.0f, 896.0f, 0.0f, 1.0f, 0, 2);
  struct Case {
    f32 h;
    f32 y, height;
  };
  for (const Case c : {Case{35.0f, 70.0f, 756.0f}, Case{0.0f, 0.0f, 896.0f}, Case{-20.0f, 0.0f, 896.0f},
                       Case{500.0f, 448.0f, 0.0f}}) {
    widezoom_correction(camera, c.h);
    EXPECT_FLOAT_EQ(window().mScissor[0], 0.0f) << c.h;
    EXPECT_FLOAT_EQ(window().mScissor[1], c.y) << c.h;
    EXPECT_FLOAT_EQ(window().mScissor[2], 640.0f) << c.h;
    EXPECT_FLOAT_EQ(window().mScissor[3], c.height) << c.h;
  }
}

TEST_F(CameraView, WideZoomNarrowsThePictureAndCorrectsTheFovy) {
  mDoGph_gInf_c::onWideZoom();
  dCamera_c& body = rig.body();
  body.mTrimSize = 1;
  body.mRunState = 0;
  camera->mAspect = 16.0f / 9.0f;
  camera->mFovy = 60.0f;
  widezoom_correction(camera, 35.0f);
  const f32 f = 608.0f / 378.0f;
  const f32 inset = (1.0f - f / (16.0f / 9.0f)) * 304.0f;
  EXPECT_NEAR(window().mScissor[0], 608.0f / 608.0f * inset, 1e-3);
  EXPECT_FLOAT_EQ(window().mScissor[1], 0.0f);
  EXPECT_NEAR(camera->mFovy, 51.95f, 0.01f);
}

TEST_F(CameraView, EachStepDrawsTheStoredView) {
  rig.player().attention.position.set(50.0f, 80.0f, 0.0f);
  rig.body().Reset(cXyz(50.0f, 80.0f, 0.0f), cXyz(50.0f, 80.0f, -200.0f));
  rig.step();
  EXPECT_FLOAT_EQ(camera->mEye.z, -200.0f);
  EXPECT_NEAR(j3dSys.getViewMtx()[2][3], -200.0f, 1e-3) << "the eye 200 behind the centre along z";
  EXPECT_EQ(g_dComIfG_gameInfo.drawlist.mView, camera);
}

}  // namespace
