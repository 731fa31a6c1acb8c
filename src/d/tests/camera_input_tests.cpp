// The camera's pad copy and first-person requests, the forced lock-on, the free camera over stick, mouse and
// touch, and the debug fly camera.
#include <gtest/gtest.h>
#include <SDL_scancode.h>
#include <imgui.h>

#include <cmath>

#include "camera_rig.hpp"
#include "d/actor/d_a_vodoz.h"
#include "d/d_camera.h"
#include "d/d_com_inf_game.h"
#include "f_op/f_op_actor_tag.h"
#include "m_Do/m_Do_controller_pad.h"
#include "vesk/input/action_binds.hpp"
#include "vesk/input/mouse.hpp"
#include "vesk/input/tests/input_test_support.hpp"
#include "vesk/settings/settings.hpp"

namespace {

using camera_rig::CameraRig;
using testing_support::CamTypeRecord;

vesk::GameSettings& game() { return vesk::getSettings().game; }

// Types: "FieldS" with every mode on the chase style, "NoFP" without a first-person style.
std::vector<CamTypeRecord> inputTypes() {
  CamTypeRecord field = CamTypeRecord::uniform("FieldS", 1);
  CamTypeRecord noFp = CamTypeRecord::uniform("NoFP", 1);
  noFp.styles[0][4] = noFp.styles[1][4] = -1;
  return {field, noFp};
}

class CameraInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vesk::input::set_host(&host);
    vesk::input::internal::reset_action_state();
    vesk::mouse::internal::reset();
    vesk::clearAllVirtualActionBinds();
    vesk::touch_camera::clear();
    restoreSettings();
    // Without a first-person binding, unless a test binds it.
    vesk::getSettings().actionBindings.firstPersonCamera[0].setValue(-1);
    rig.mount(testing_support::write_camtype(inputTypes()),
              testing_support::write_camstyle(camera_rig::default_styles()));
    rig.floor(0.0f);
    body.mParam = dCamParam_c(0);
    body.initialize(nullptr, &rig.player(), 0, 0);
    pad() = interface_of_controller_pad{};
  }
  void TearDown() override {
    pad() = interface_of_controller_pad{};
    restoreSettings();
    vesk::clearAllVirtualActionBinds();
    vesk::input::internal::reset_action_state();
    vesk::touch_camera::clear();
    vesk::input::set_host(nullptr);
    dComIfGp_offCameraAttentionStatus(0, 0xFFFFFFFF);
    dComIfGp_clearPlayerStatus0(0, 0xFFFFFFFF);
    g_dComIfG_gameInfo.play.mEvent.mEventStatus = 0;
    g_dComIfG_gameInfo.play.mEvtManager.mCameraPlay = 0;
    dComIfGp_offPauseFlag();
  }
  static void restoreSettings() {
    vesk::GameSettings& g = game();
    for (vesk::config::ConfigVar<bool>* b :
         {&g.freeCamera, &g.enableMouseCamera, &g.enableTouchControls, &g.invertCameraXAxis, &g.invertCameraYAxis,
          &g.debugFlyCam, &g.debugFlyCamLockEvents, &g.enableMirrorMode}) {
      input_test::restore_default(*b);
    }
    for (auto* f : {&g.freeCameraXSensitivity, &g.freeCameraYSensitivity, &g.touchCameraXSensitivity,
                    &g.touchCameraYSensitivity}) {
      input_test::restore_default(*f);
    }
    input_test::restore_default(vesk::getSettings().actionBindings.firstPersonCamera[0]);
  }
  static interface_of_controller_pad& pad() { return mDoCPd_c::m_cpadInfo[0]; }
  static bool requested(u32 bit) { return (dComIfGp_getCameraAttentionStatus(0) & bit) != 0; }

  input_test::FakeHost host;
  CameraRig rig;
  dCamera_c body;
};

// ---- Pad

TEST_F(CameraInputTest, ThePadIsCopiedWithItsChange) {
  pad().mStickX = 0.5f;
  pad().mStickValue = 0.5f;
  pad().mTriggerL = 0.5f;
  body.updatePad();
  EXPECT_FLOAT_EQ(body.mPad.mMainStick[0], 0.5f);
  EXPECT_FLOAT_EQ(body.mPad.mMainStickDelta[0], 0.5f);
  EXPECT_FLOAT_EQ(body.mPad.mTriggerLDelta, -0.5f) << "old minus new";
  EXPECT_EQ(body.mPad.mTriggerLOn, 1);
  EXPECT_EQ(body.mPad.mTriggerLDown, 1);
  EXPECT_EQ(body.mPadInput, 1);
  pad().mStickX = 0.7f;
  body.updatePad();
  EXPECT_NEAR(body.mPad.mMainStickDelta[0], 0.2f, 1e-6f);
  EXPECT_EQ(body.mPad.mTriggerLDown, 0) << "only the first step over the threshold";
  pad() = interface_of_controller_pad{};
  body.updatePad();
  EXPECT_EQ(body.mPadInput, 0);
}

TEST_F(CameraInputTest, ASubStickHeldUpRequestsFirstPersonOnce) {
  game().freeCamera.setValue(false);
  pad().mSubStickY = 1.0f;
  pad().mSubStickValue = 1.0f;
  body.updatePad();
  EXPECT_TRUE(requested(0x1000)) << "the flick's first step";
  dComIfGp_offCameraAttentionStatus(0, 0x1000);
  body.updatePad();
  body.updatePad();
  EXPECT_FALSE(requested(0x1000)) << "held, not again";
  pad().mSubStickY = 0.0f;
  body.updatePad();
  pad().mSubStickY = 1.0f;
  body.updatePad();
  EXPECT_TRUE(requested(0x1000)) << "a new flick";

  dComIfGp_offCameraAttentionStatus(0, 0x1000);
  body.mType = 1;  // no first-person style
  pad().mSubStickY = 0.0f;
  body.updatePad();
  pad().mSubStickY = 1.0f;
  body.updatePad();
  EXPECT_FALSE(requested(0x1000));
}

TEST_F(CameraInputTest, WithTheFreeCameraOnlyTheBoundActionRequestsFirstPerson) {
  game().freeCamera.setValue(true);
  pad().mSubStickY = 1.0f;
  body.updatePad();
  EXPECT_FALSE(requested(0x1000));
  dComIfGp_setPlayerStatus0(0, 0x2000);  // first person: the look is blocked
  body.mMode = 4;
  pad().mSubStickY = 0.0f;
  body.updatePad();
  pad().mSubStickY = -1.0f;
  body.updatePad();
  EXPECT_FALSE(requested(0x2000)) << "no exit request by flick";
  dComIfGp_clearPlayerStatus0(0, 0x2000);
  body.mMode = 0;
  body.mPad.mLookArm = 0;

  vesk::setVirtualActionBind(vesk::ActionBinds::FirstPersonCamera, 0, true, true);
  vesk::updateActionBindings();
  body.mParam.mFreeCamActive = 1;
  body.updatePad();
  EXPECT_TRUE(requested(0x1000)) << "the bound action";
  EXPECT_EQ(body.mParam.mFreeCamActive, 0);
}

TEST_F(CameraInputTest, TheInvertSettingTurnsOnlyTheSubStickX) {
  game().invertCameraXAxis.setValue(false);
  pad().mSubStickX = 0.5f;
  pad().mSubStickY = 0.3f;
  body.updatePad();
  EXPECT_FLOAT_EQ(body.mPad.mSubStick[0], 0.5f);
  game().invertCameraXAxis.setValue(true);
  body.updatePad();
  EXPECT_FLOAT_EQ(body.mPad.mSubStick[0], -0.5f);
  EXPECT_FLOAT_EQ(body.mPad.mSubStick[1], 0.3f);
}

TEST_F(CameraInputTest, ForceLockOff) {
  fopAc_ac_c a{};
  fopAc_ac_c b{};
  a.id = 5;
  b.id = 6;
  body.ForceLockOn(&a);
  EXPECT_EQ(body.mForceLockId, 5);
  EXPECT_EQ(body.ForceLockOff(7u), 0);
  EXPECT_EQ(body.ForceLockOff(&b), 0);
  EXPECT_EQ(body.mForceLockId, 5) << "nothing changed";
  EXPECT_EQ(body.mpForceLockActor, &a);
  EXPECT_EQ(body.ForceLockOff(0xFFFFFFFFu), 1);
  EXPECT_EQ(body.mForceLockId, -1);
  EXPECT_EQ(body.ForceLockOff(0xFFFFFFFFu), 1) << "-1 always clears";
  body.ForceLockOn(&a);
  EXPECT_EQ(body.ForceLockOff(&a), 1);
  EXPECT_EQ(body.mpForceLockActor, nullptr);
}

TEST_F(CameraInputTest, SmallHelpers) {
  struct RadiusCase {
    f32 a, b, r, expected;
    bool inside;
  };
  for (const RadiusCase& c : {RadiusCase{100, 300, 200, 200, true}, RadiusCase{100, 300, 400, 300, false},
                              RadiusCase{300, 100, 50, 100, false}, RadiusCase{100, 300, 100, 100, true}}) {
    f32 r = c.r;
    EXPECT_EQ(dCamera_c::defaultRadius(c.a, c.b, &r), c.inside);
    EXPECT_FLOAT_EQ(r, c.expected);
  }
  struct BoxCase {
    f32 x1, y1, x2, y2, px, py;
    bool inside;
  };
  for (const BoxCase& c : {BoxCase{0, 0, 10, 10, 0, 10, true}, BoxCase{10, 10, 0, 0, 10, 5, false},
                           BoxCase{10, 10, 0, 0, 5, 5, true}, BoxCase{0, 0, 10, 10, 11, 5, false}}) {
    EXPECT_EQ(dCamera_c::posInLine2D(c.x1, c.y1, c.x2, c.y2, c.px, c.py), c.inside) << c.px << "," << c.py;
  }
  fopAc_ac_c other{};
  body.hideActor(&other);
  EXPECT_NE(other.status & fopAcStts_NODRAW_e, 0u);
  body.hideActor(&rig.player());
  EXPECT_TRUE(requested(0x2));
  EXPECT_EQ(rig.player().status & fopAcStts_NODRAW_e, 0u);
}

TEST(CameraForceLock, AForcedTargetFarAwayIsDroppedInTheFirstStep) {
  CameraRig rig;
  rig.mountDefault();
  rig.floor(0.0f);
  rig.player();
  rig.createCamera();
  rig.step();
  ASSERT_TRUE(rig.last().ready);
  fopAc_ac_c target{};
  target.id = 0x7777;
  fopAcTg_Init(&target.ac_tag, &target);
  fopAcTg_ToActorQ(&target.ac_tag);
  dCamera_c& body = rig.body();
  target.current.pos.set(3600.0f, 0.0f, 0.0f);
  body.ForceLockOn(&target);
  rig.step();
  EXPECT_EQ(body.mForceLockId, -1) << "3600 away";
  target.current.pos.set(300.0f, 0.0f, 0.0f);
  body.ForceLockOn(&target);
  rig.step();
  EXPECT_EQ(body.mForceLockId, 0x7777);
  EXPECT_EQ(body.mMode, 2) << "the forced target is locked on";
  EXPECT_EQ(body.mpLockTarget, &target);
  fopAcTg_ActorQTo(&target.ac_tag);
  rig.step();
  EXPECT_EQ(body.mForceLockId, -1) << "gone";
}

// ---- Free camera

TEST_F(CameraInputTest, FreeCameraOverStickMouseAndTouch) {
  game().freeCameraXSensitivity.setValue(1.0f);
  game().freeCameraYSensitivity.setValue(1.0f);
  game().touchCameraXSensitivity.setValue(1.0f);
  game().touchCameraYSensitivity.setValue(1.0f);
  struct Case {
    const char* name;
    f32 subX, subY;
    f32 touchX, touchY;
    bool invert;
    f32 yaw, pitch;  // change this step, degrees
  };
  const Case cases[] = {
      {"stick right", 1.0f, 0.0f, 0.0f, 0.0f, false, 5.0f, 0.0f},
      {"stick up", 0.0f, 1.0f, 0.0f, 0.0f, false, 0.0f, -5.0f},
      {"stick up, inverted", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, 5.0f},
      {"stick half diagonal", 0.3f, -0.4f, 0.0f, 0.0f, false, 1.5f, 2.0f},
      {"touch drag", 0.0f, 0.0f, 10.0f, 5.0f, false, 3.4f, 1.1f},
      {"touch drag, inverted", 0.0f, 0.0f, 10.0f, 5.0f, true, -3.4f, -1.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game().freeCamera.setValue(true);
    game().enableTouchControls.setValue(true);
    game().invertCameraXAxis.setValue(c.invert);
    game().invertCameraYAxis.setValue(c.invert);
    body.mParam.mFreeCamActive = 0;
    body.mCenter.set(0.0f, 100.0f, 0.0f);
    body.mGlobe = cSGlobe(300.0f, cSAngle(10.0f), cSAngle(20.0f));
    body.mPad.mSubStick[0] = c.subX;
    body.mPad.mSubStick[1] = c.subY;
    body.mPad.mSubStickValue = std::sqrt(c.subX * c.subX + c.subY * c.subY);
    if (c.touchX != 0.0f || c.touchY != 0.0f) {
      vesk::touch_camera::add_delta(c.touchX, c.touchY);
    }
    EXPECT_TRUE(body.freeCamera());
    EXPECT_NEAR(body.mParam.mFreeYaw, 20.0f + c.yaw, 0.02f);
    EXPECT_NEAR(body.mParam.mFreePitch, 10.0f + c.pitch, 0.02f);
    const cXyz expected = body.mCenter + body.mGlobe.Xyz();
    EXPECT_FLOAT_EQ(body.mEye.x, expected.x);
    EXPECT_NEAR(body.mGlobe.radius, 300.0f, 1e-3f);
  }
}

TEST_F(CameraInputTest, TheFreePitchStaysWithinItsRange) {
  game().freeCamera.setValue(true);
  body.mParam.mFreeCamActive = 0;
  body.mGlobe = cSGlobe(300.0f, cSAngle(10.0f), cSAngle(0.0f));
  for (f32 y : {1.0f, -1.0f}) {
    body.mPad.mSubStick[0] = 0.0f;
    body.mPad.mSubStick[1] = y;
    for (int i = 0; i < 30; ++i) {
      body.freeCamera();
      EXPECT_GE(body.mParam.mFreePitch, -30.0f);
      EXPECT_LE(body.mParam.mFreePitch, 50.0f);
    }
  }
  EXPECT_FLOAT_EQ(body.mParam.mFreePitch, 50.0f);
}

TEST_F(CameraInputTest, TheMouseCameraActivatesAndAStickPushedUpAloneDoesNot) {
  game().freeCamera.setValue(false);
  game().enableMouseCamera.setValue(true);
  body.mGlobe = cSGlobe(300.0f, cSAngle(10.0f), cSAngle(0.0f));
  body.mPad.mSubStick[1] = 1.0f;
  body.mPad.mSubStickValue = 1.0f;
  vesk::mouse::read();  // captures the mouse
  EXPECT_FALSE(body.freeCamera()) << "a first push up is left to the first-person request";
  EXPECT_EQ(body.mParam.mFreeCamActive, 0);
  body.mPad.mSubStick[1] = 0.0f;
  body.mPad.mSubStickValue = 0.0f;
  host.motionX = 20.0f;
  vesk::mouse::read();
  f32 mx = 0.0f, my = 0.0f;
  vesk::mouse::get_camera_deltas(&mx, &my);
  ASSERT_NE(mx, 0.0f);
  EXPECT_TRUE(body.freeCamera());
  EXPECT_EQ(body.mParam.mFreeCamActive, 1);
  EXPECT_NEAR(body.mParam.mFreeYaw, mx * 57.29578f, 0.01f);
  game().enableMouseCamera.setValue(false);
  EXPECT_FALSE(body.freeCamera()) << "no free-camera setting applies";
  EXPECT_EQ(body.mParam.mFreeCamActive, 0);
}

// ---- Fly camera

class CameraFlyTest : public CameraInputTest {
 protected:
  void SetUp() override {
    CameraInputTest::SetUp();
    context = ImGui::CreateContext();
    body.Reset(cXyz(0.0f, 100.0f, 100.0f), cXyz(0.0f, 100.0f, 0.0f), 60.0f, 0);
  }
  void TearDown() override {
    ImGui::DestroyContext(context);
    CameraInputTest::TearDown();
  }
  ImGuiContext* context = nullptr;
};

TEST_F(CameraFlyTest, ItOwnsTheStepAndPutsTheViewBack) {
  EXPECT_FALSE(body.executeDebugFlyCam());
  game().debugFlyCam.setValue(true);
  game().debugFlyCamLockEvents.setValue(true);
  EXPECT_TRUE(body.executeDebugFlyCam());
  EXPECT_EQ(body.mFlyActive, 1);
  EXPECT_EQ(dComIfGp_event_runCheck(), 1) << "the game runs as in an event";
  EXPECT_EQ(dComIfGp_evmng_cameraPlay(), 1);
  ImGui::GetIO().KeysDown[SDL_SCANCODE_W] = true;
  for (int i = 0; i < 10; ++i) {
    EXPECT_TRUE(body.executeDebugFlyCam());
  }
  ImGui::GetIO().KeysDown[SDL_SCANCODE_W] = false;
  EXPECT_NEAR(body.mViewEye.z, 360.0f, 1e-2f) << "36 a step toward the centre";
  game().debugFlyCam.setValue(false);
  EXPECT_FALSE(body.executeDebugFlyCam());
  EXPECT_EQ(body.mFlyActive, 0);
  EXPECT_FLOAT_EQ(body.mViewEye.z, 0.0f) << "the saved view";
  EXPECT_FLOAT_EQ(body.mViewCenter.z, 100.0f);
  EXPECT_EQ(dComIfGp_event_runCheck(), 0);
  EXPECT_EQ(dComIfGp_evmng_cameraPlay(), 0);
}

TEST_F(CameraFlyTest, DuringAnEventOrPauseItTurnsItselfOff) {
  struct Case {
    const char* name;
    bool event, pause;
  };
  for (const Case& c : {Case{"event", true, false}, Case{"pause", false, true}}) {
    SCOPED_TRACE(c.name);
    g_dComIfG_gameInfo.play.mEvent.mEventStatus = c.event ? 1 : 0;
    if (c.pause) {
      dComIfGp_onPauseFlag();
    } else {
      dComIfGp_offPauseFlag();
    }
    game().debugFlyCam.setValue(true);
    EXPECT_FALSE(body.executeDebugFlyCam());
    EXPECT_FALSE(game().debugFlyCam.getValue());
    EXPECT_EQ(body.mFlyActive, 0);
  }
}

TEST_F(CameraFlyTest, PitchLimitAndDiagonals) {
  game().debugFlyCam.setValue(true);
  game().debugFlyCamLockEvents.setValue(true);
  pad().mSubStickY = 1.0f;
  for (int i = 0; i < 40; ++i) {
    body.executeDebugFlyCam();
    EXPECT_LE(std::fabs(body.mFlyPitch), 1.4707963f);
  }
  EXPECT_FLOAT_EQ(body.mFlyPitch, 1.4707963f);
  pad().mSubStickY = 0.0f;
  body.mFlyPitch = 0.0f;

  auto stepLength = [&]() {
    const cXyz before = body.mViewEye;
    body.executeDebugFlyCam();
    return (body.mViewEye - before).abs();
  };
  ImGuiIO& io = ImGui::GetIO();
  io.KeysDown[SDL_SCANCODE_W] = true;
  const f32 straight = stepLength();
  io.KeysDown[SDL_SCANCODE_D] = true;
  const f32 diagonal = stepLength();
  io.KeysDown[SDL_SCANCODE_W] = io.KeysDown[SDL_SCANCODE_D] = false;
  EXPECT_NEAR(straight, 36.0f, 1e-3f);
  EXPECT_NEAR(diagonal, straight, 1e-3f) << "keyboard diagonals are normalised";
  pad().mStickX = 1.0f;
  pad().mStickY = 1.0f;
  EXPECT_NEAR(stepLength(), 36.0f * std::sqrt(2.0f), 1e-2f) << "pad diagonals are not";
}

TEST(CameraLimit, Limitf) {
  struct Case {
    f32 value, low, high, expected;
  };
  for (const Case& c : {Case{5, 0, 10, 5}, Case{-1, 0, 10, 0}, Case{11, 0, 10, 10}, Case{5, 10, 0, 0}}) {
    EXPECT_FLOAT_EQ(limitf(c.value, c.low, c.high), c.expected);
  }
}

}  // namespace
