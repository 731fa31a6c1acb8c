// The host's free camera (stick, mouse and touch turn the camera around its centre) and the developers'
// fly camera, which detaches the eye from the player.
#include <SDL_scancode.h>
#include <imgui.h>

#include <cmath>

#include "d/d_camera.h"
#include "d/d_com_inf_game.h"
#include "m_Do/m_Do_controller_pad.h"
#include "vesk/input/action_binds.hpp"
#include "vesk/input/mouse.hpp"
#include "vesk/settings/settings.hpp"

namespace d_camera_free {
namespace {
// The last camera input came from a touch drag.
bool sTouchCamUsed = false;
// The mouse position of the last step while the right button is held; (-1, -1) for none.
f32 sFlyCamLastMousePos[2] = {-1.0f, -1.0f};

constexpr f32 kFlyPitchLimit = 1.4707963f;
constexpr f32 kTwoPi = 6.2831855f;

bool keyDown(int scancode) { return ImGui::IsKeyDown(scancode); }
}  // namespace
}  // namespace d_camera_free

f32 limitf(f32 value, f32 low, f32 high) {
  if (value > high) {
    return high;
  }
  return value > low ? value : low;
}

bool dCamera_c::freeCamera() {
  using d_camera_free::sTouchCamUsed;
  const vesk::GameSettings& game = vesk::getSettings().game;
  const u32 port = mPadId >= 0 && mPadId < 4 ? static_cast<u32>(mPadId) : 0;

  // 1. Touch.
  f32 touchX = 0.0f, touchY = 0.0f;
  bool touched = false;
  if (game.enableTouchControls.getValue() && !isAimActive()) {
    touched = vesk::touch_camera::consume_delta(&touchX, &touchY);
    if (touched) {
      sTouchCamUsed = true;
    } else if (mPad.mSubStickValue > 0.05f) {
      sTouchCamUsed = false;
    }
  } else if (!game.enableTouchControls.getValue()) {
    sTouchCamUsed = false;
  } else if (mPad.mSubStickValue > 0.05f) {
    sTouchCamUsed = false;
  }

  // 2-3.
  const bool freeSetting = game.freeCamera.getValue();
  const bool mouseSetting = game.enableMouseCamera.getValue();
  if (!freeSetting && !mouseSetting && !sTouchCamUsed) {
    mParam.mFreeCamActive = 0;
    return false;
  }
  if (mPad.mLookArm == 1) {
    mPad.mLookArm = 0;
  }
  if (mStyle == 70) {
    mParam.mFreeCamActive = 0;
    return false;
  }

  // 4.
  if (mParam.mFreeCamActive == 0) {
    mParam.mFreeYaw = mGlobe.longitude.Degree();
    mParam.mFreePitch = mGlobe.latitude.Degree();
  }

  // 5. Touch drag.
  if (touched) {
    mParam.mFreeCamActive = 1;
    const f32 dx = game.invertCameraXAxis.getValue() ? -touchX : touchX;
    const f32 dy = game.invertCameraYAxis.getValue() ? -touchY : touchY;
    mParam.mFreeYaw += dx * game.touchCameraXSensitivity.getValue() * 0.34f;
    mParam.mFreePitch += dy * game.touchCameraYSensitivity.getValue() * 0.22f;
  }

  // 6. Sub-stick.
  const f32 sx = mPad.mSubStick[0];
  const f32 sy = mPad.mSubStick[1];
  bool counts;
  if (vesk::isActionBound(vesk::ActionBinds::FirstPersonCamera, port) || freeSetting) {
    counts = sx != 0.0f || sy != 0.0f;
  } else {
    counts = sx != 0.0f || sy < 0.0f || (sy > 0.0f && mParam.mFreeCamActive != 0);
  }
  if (counts) {
    mParam.mFreeCamActive = 1;
    const f32 m = std::sqrt(sx * sx + sy * sy);
    const f32 nx = sx / m;
    const f32 ny = sy / m;
    mParam.mFreeYaw += nx * m * game.freeCameraXSensitivity.getValue() * 5.0f;
    mParam.mFreePitch += (game.invertCameraYAxis.getValue() ? ny : -ny) * m *
                         game.freeCameraYSensitivity.getValue() * 5.0f;
  }

  // 7. Mouse.
  f32 mouseX = 0.0f, mouseY = 0.0f;
  vesk::mouse::get_camera_deltas(&mouseX, &mouseY);
  if (mouseSetting && (mouseX != 0.0f || mouseY != 0.0f) &&
      !dComIfGp_checkCameraAttentionStatus(dComIfGp_getPlayerCameraID(0), 0x8)) {
    mParam.mFreeCamActive = 1;
    mParam.mFreeYaw += mouseX * 57.29578f;
    mParam.mFreePitch += -mouseY * 57.29578f;
  }

  // 8.
  if (mParam.mFreeCamActive == 0 || mpPlayer == nullptr) {
    return false;
  }
  if (mParam.mFreePitch > 50.0f) {
    mParam.mFreePitch = 50.0f;
  } else if (mParam.mFreePitch < -30.0f) {
    mParam.mFreePitch = -30.0f;
  }
  mGlobe.longitude = cSAngle(mParam.mFreeYaw);
  mGlobe.latitude = cSAngle(mParam.mFreePitch);
  mEye = mCenter + mGlobe.Xyz();
  return true;
}

void dCamera_c::deactivateDebugFlyCam() {
  Reset(mFlySavedCenter, mFlySavedEye, mFlySavedFovy, mFlySavedBank.Val());
  if (g_dComIfG_gameInfo.play.mEvent.mEventStatus != 0) {
    g_dComIfG_gameInfo.play.mEvent.mEventStatus = 0;
  }
  g_dComIfG_gameInfo.play.mEvtManager.mCameraPlay = 0;
  mFlyActive = 0;
}

bool dCamera_c::executeDebugFlyCam() {
  using d_camera_free::sFlyCamLastMousePos;
  vesk::GameSettings& game = vesk::getSettings().game;
  if (!game.debugFlyCam.getValue()) {
    if (mFlyActive != 0) {
      deactivateDebugFlyCam();
    }
    sFlyCamLastMousePos[0] = sFlyCamLastMousePos[1] = -1.0f;
    return false;
  }

  // 3. Start.
  if (mFlyActive == 0) {
    if (dComIfGp_event_runCheck() != 0 || dComIfGp_isPauseFlag() != 0) {
      game.debugFlyCam.setValue(false);
      return false;
    }
    mFlySavedCenter = mViewCenter;
    mFlySavedEye = mViewEye;
    mFlySavedFovy = mViewFovy;
    mFlySavedBank = mViewBank;
    const cXyz d = mViewCenter - mViewEye;
    mFlyYaw = std::atan2(d.z, d.x);
    mFlyPitch = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
    mFlyActive = 1;
  }

  // 4. Events.
  const bool lockEvents = game.debugFlyCamLockEvents.getValue();
  if (lockEvents) {
    g_dComIfG_gameInfo.play.mEvent.mEventStatus = 1;
    g_dComIfG_gameInfo.play.mEvtManager.mCameraPlay = 1;
  } else {
    if (g_dComIfG_gameInfo.play.mEvent.mEventStatus != 0) {
      g_dComIfG_gameInfo.play.mEvent.mEventStatus = 0;
    }
    g_dComIfG_gameInfo.play.mEvtManager.mCameraPlay = 0;
  }

  // 5. Pad 0.
  f32 move[2] = {0.0f, 0.0f};
  f32 look[2] = {0.0f, 0.0f};
  f32 rise[2] = {0.0f, 0.0f};
  f32 roll = 0.0f;
  bool fast = false;
  if (lockEvents) {
    const interface_of_controller_pad& pad = mDoCPd_c::getCpadInfo(0);
    move[0] = pad.mStickX * 72.0f;
    move[1] = pad.mStickY * 72.0f;
    look[0] = pad.mSubStickX * 59.0f;
    look[1] = pad.mSubStickY * 59.0f;
    rise[0] = pad.mTriggerL * 150.0f;
    rise[1] = pad.mTriggerR * 150.0f;
    if ((pad.mHold & 0x400) != 0) {
      roll += 1.0f;
    }
    if ((pad.mHold & 0x800) != 0) {
      roll -= 1.0f;
    }
    fast = (pad.mHold & 0x10) != 0;
  }

  // 6-7. Keyboard and mouse through the host's interface layer, when it has a context.
  if (ImGui::GetCurrentContext() != nullptr) {
    const ImGuiIO& io = ImGui::GetIO();
    if (!io.WantCaptureKeyboard) {
      using d_camera_free::keyDown;
      f32 forward = 0.0f;
      f32 side = 0.0f;
      if (keyDown(SDL_SCANCODE_W) || keyDown(SDL_SCANCODE_UP)) {
        forward += 1.0f;
      }
      if (keyDown(SDL_SCANCODE_S) || keyDown(SDL_SCANCODE_DOWN)) {
        forward -= 1.0f;
      }
      if (keyDown(SDL_SCANCODE_D) || keyDown(SDL_SCANCODE_RIGHT)) {
        side += 1.0f;
      }
      if (keyDown(SDL_SCANCODE_A) || keyDown(SDL_SCANCODE_LEFT)) {
        side -= 1.0f;
      }
      const f32 length = std::sqrt(side * side + forward * forward);
      if (length > 1.0f) {
        side /= length;
        forward /= length;
      }
      move[0] += side * 72.0f;
      move[1] += forward * 72.0f;
      if (keyDown(SDL_SCANCODE_LCTRL)) {
        rise[0] += 150.0f;
      }
      if (keyDown(SDL_SCANCODE_SPACE)) {
        rise[1] += 150.0f;
      }
      if (keyDown(SDL_SCANCODE_LSHIFT)) {
        fast = true;
      }
      if (keyDown(SDL_SCANCODE_Q)) {
        roll -= 1.0f;
      }
      if (keyDown(SDL_SCANCODE_E)) {
        roll += 1.0f;
      }
    }
    if (!io.WantCaptureMouse && io.MousePos.x >= 0.0f && io.MousePos.y >= 0.0f) {
      if (ImGui::IsMouseDown(1)) {
        if (sFlyCamLastMousePos[0] >= 0.0f) {
          look[0] -= 2.0f * (io.MousePos.x - sFlyCamLastMousePos[0]);
          look[1] -= 2.0f * (io.MousePos.y - sFlyCamLastMousePos[1]);
        }
        sFlyCamLastMousePos[0] = io.MousePos.x;
        sFlyCamLastMousePos[1] = io.MousePos.y;
      } else {
        sFlyCamLastMousePos[0] = sFlyCamLastMousePos[1] = -1.0f;
      }
    }
  }

  // 8-9. Move.
  if (game.enableMirrorMode.getValue()) {
    move[0] = -move[0];
  }
  for (f32& r : rise) {
    if (r < 20.0f) {
      r = 0.0f;
    }
  }
  const f32 up = rise[1] - rise[0];
  const f32 h = fast ? 4.0f : 0.5f;
  const f32 y = mFlyYaw;
  const f32 p = mFlyPitch;
  const f32 s = move[0];
  const f32 f = move[1];
  cXyz eye = mViewEye;
  eye.x += h * (-std::sin(y) * s + std::cos(p) * std::cos(y) * f);
  eye.y += h * (up + std::sin(p) * f);
  eye.z += h * (std::cos(p) * std::sin(y) * f + std::cos(y) * s);
  const cXyz center = cXyz(std::cos(p) * std::cos(y), std::sin(p), std::cos(p) * std::sin(y)) * 100.0f + eye;

  // 10-11.
  const s16 bankStep = static_cast<s16>(roll * 256.0f * (fast ? 8.0f : 1.0f));
  mViewBank += bankStep;
  mBank = mViewBank;
  Reset(center, eye);

  // 12. Look for the next step.
  const f32 lookX = game.invertCameraXAxis.getValue() ? look[0] : -look[0];
  mFlyYaw = std::fmod(y + lookX * 0.002f + d_camera_free::kTwoPi, d_camera_free::kTwoPi);
  mFlyPitch = limitf(p + look[1] * 0.002f, -d_camera_free::kFlyPitchLimit, d_camera_free::kFlyPitchLimit);
  return true;
}
