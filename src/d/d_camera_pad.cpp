// The camera's copy of its pad, sub-stick flicks into first-person requests, and the forced lock-on.
#include <cmath>

#include "d/actor/d_a_player.h"
#include "d/d_attention.h"
#include "d/d_camera.h"
#include "d/d_com_inf_game.h"
#include "f_op/f_op_actor.h"
#include "f_op/f_op_actor_iter.h"
#include "f_pc/f_pc_name.h"
#include "f_pc/f_pc_searcher.h"
#include "m_Do/m_Do_controller_pad.h"
#include "vesk/input/action_binds.hpp"
#include "vesk/settings/settings.hpp"

namespace d_camera_pad {
namespace {
constexpr u32 kButtons[4] = {0x400, 0x800, 0x10, 0x200};

u32 padPort(s32 pad) { return pad >= 0 && pad < 4 ? static_cast<u32>(pad) : 0; }
}  // namespace
}  // namespace d_camera_pad

void dCamera_c::initPad() {
  const u32 port = d_camera_pad::padPort(mPadId);
  const interface_of_controller_pad& pad = mDoCPd_c::getCpadInfo(port);
  mPad = PadState();
  if ((mFlags & 0x01000000) == 0) {
    mPad.mMainStick[0] = pad.mStickX;
    mPad.mMainStick[1] = pad.mStickY;
    mPad.mMainStickValue = pad.mStickValue;
  }
  if ((mFlags & 0x00800000) == 0) {
    mPad.mSubStick[0] = pad.mSubStickX;
    mPad.mSubStick[1] = pad.mSubStickY;
    mPad.mSubStickValue = pad.mSubStickValue;
  }
  mPad.mTriggerL = pad.mTriggerL;
  mPad.mTriggerR = pad.mTriggerR;
  mPadInput = 0;
}

void dCamera_c::updatePad() {
  const u32 port = d_camera_pad::padPort(mPadId);
  const interface_of_controller_pad& pad = mDoCPd_c::getCpadInfo(port);
  const vesk::GameSettings& game = vesk::getSettings().game;

  // 1-2. Sticks.
  f32 mx = 0.0f, my = 0.0f, mv = 0.0f;
  if ((mFlags & 0x01000000) == 0) {
    mx = pad.mStickX;
    my = pad.mStickY;
    mv = pad.mStickValue;
  }
  mPad.mMainStickDelta[0] = mx - mPad.mMainStick[0];
  mPad.mMainStickDelta[1] = my - mPad.mMainStick[1];
  mPad.mMainStickValueDelta = mv - mPad.mMainStickValue;
  mPad.mMainStick[0] = mx;
  mPad.mMainStick[1] = my;
  mPad.mMainStickValue = mv;
  mPad.mMainStickAngle = cSAngle(mDoCPd_c::getStickAngle3D(port));
  f32 sx = 0.0f, sy = 0.0f, sv = 0.0f;
  if ((mFlags & 0x00800000) == 0) {
    sx = mDoCPd_c::getSubStickX3D(port);
    if (game.invertCameraXAxis.getValue()) {
      sx = -sx;
    }
    sy = pad.mSubStickY;
    sv = pad.mSubStickValue;
  }
  mPad.mSubStickDelta[0] = sx - mPad.mSubStick[0];
  mPad.mSubStickDelta[1] = sy - mPad.mSubStick[1];
  mPad.mSubStickValueDelta = sv - mPad.mSubStickValue;
  mPad.mSubStick[0] = sx;
  mPad.mSubStick[1] = sy;
  mPad.mSubStickValue = sv;
  mPad.mSubStickAngle = cSAngle(pad.mSubStickAngle);

  // 3. Triggers.
  const f32 threshold = mSetup.mTriggerThreshold;
  mPad.mTriggerLDelta = mPad.mTriggerL - pad.mTriggerL;
  const bool wasL = mPad.mTriggerL > threshold;
  mPad.mTriggerL = pad.mTriggerL;
  mPad.mTriggerLHold = pad.mLockL != 0 ? 1 : 0;
  mPad.mTriggerLTrig = pad.mLockLEdge != 0 ? 1 : 0;
  if (mPad.mTriggerL > threshold) {
    mPad.mTriggerLDown = 0;
    if (!wasL) {
      mParam.mFreeCamActive = 0;
      mPad.mTriggerLDown = 1;
    }
    mPad.mTriggerLOn = 1;
  } else {
    mPad.mTriggerLOn = mPad.mTriggerLDown = 0;
  }
  mPad.mTriggerRDelta = mPad.mTriggerR - pad.mTriggerR;
  const bool wasR = mPad.mTriggerR > threshold;
  mPad.mTriggerR = pad.mTriggerR;
  mPad.mTriggerRHold = pad.mLockR != 0 ? 1 : 0;
  mPad.mTriggerRTrig = pad.mLockREdge != 0 ? 1 : 0;
  if (mPad.mTriggerR > threshold) {
    mPad.mTriggerRDown = wasR ? 0 : 1;
    mPad.mTriggerROn = 1;
  } else {
    mPad.mTriggerROn = mPad.mTriggerRDown = 0;
  }

  // 4. Buttons.
  bool anyButton = false;
  for (int i = 0; i < 4; ++i) {
    mPad.mButtonHold[i] = (pad.mHold & d_camera_pad::kButtons[i]) != 0 ? 1 : 0;
    mPad.mButtonTrig[i] = (pad.mTrigger & d_camera_pad::kButtons[i]) != 0 ? 1 : 0;
    anyButton = anyButton || mPad.mButtonHold[i] != 0;
  }

  // 5. The first-person action.
  const s32 row = typeStyle(mType, mForm, 0) > 0 ? mForm : 0;
  bool firstPerson = typeStyle(mType, row, 4) >= 0;
  if (vesk::getActionBindTrig(vesk::ActionBinds::FirstPersonCamera, port) && mPad.mLookArm != -1 && firstPerson) {
    mParam.mFreeCamActive = 0;
    dComIfGp_onCameraAttentionStatus(mCameraId, 0x1000);
    mPad.mLookArm = 0;
  }

  // 6. The sticks belong to the free camera while it is active.
  if (mParam.mFreeCamActive != 0) {
    return;
  }

  // 7. What the style allows.
  if (!firstPerson) {
    if (mPad.mLookArm == -1) {
      mPad.mLookArm = 0;
    }
  }
  const u16 engine = mParam.Engine();
  const bool stickLook = (engine == 1 || engine == 7 || engine == 8) && !mParam.Flag(0x0080);
  if (!stickLook && mPad.mLookArm == 1) {
    mPad.mLookArm = 0;
  }

  // 8. Flicks.
  if (mMode == 0 || mMode == 4) {
    const bool bound = vesk::isActionBound(vesk::ActionBinds::FirstPersonCamera, port);
    const bool freeCamera = game.freeCamera.getValue();
    if (dComIfGp_checkPlayerStatus0(0, 0x12000)) {
      mPad.mLookArm = -1;
    } else if (mPad.mLookArm == -1) {
      mPad.mLookArm = 0;
    }
    const f32 scale = mSetup.mStick.mScale;
    if (mPad.mSubStick[1] < -scale) {
      if (mPad.mLookDir != -1) {
        if (mPad.mLookArm == -1 && mMode == 4 && !bound && !freeCamera) {
          mPad.mLookArm = 0;
          dComIfGp_onCameraAttentionStatus(mCameraId, 0x2000);
        } else if (mPad.mLookArm == 0 && stickLook) {
          mPad.mLookArm = 1;
        }
        mPad.mLookSteps = 0;
      }
      mPad.mLookDir = -1;
      ++mPad.mLookSteps;
    } else if (mPad.mSubStick[1] > scale) {
      if (mPad.mLookDir != 1) {
        if (mPad.mLookArm == 0 && firstPerson && !bound && !freeCamera) {
          dComIfGp_onCameraAttentionStatus(mCameraId, 0x1000);
        } else if (mPad.mLookArm == 1) {
          mPad.mLookArm = 0;
        }
        mPad.mLookSteps = 0;
      }
      mPad.mLookDir = 1;
      ++mPad.mLookSteps;
    } else {
      mPad.mLookDir = 0;
      mPad.mLookSteps = 0;
    }
  }

  // 9.
  mPadInput = mPad.mMainStickValue > 0.001f || mPad.mSubStickValue > 0.001f || anyButton ? 1 : 0;
}

// ---- Forced lock-on

int dCamera_c::ForceLockOn(fopAc_ac_c* actor) {
  mForceLockSteps = 0;
  mpForceLockActor = actor;
  mForceLockId = actor != nullptr ? static_cast<s32>(actor->id) : -1;
  return 1;
}

int dCamera_c::ForceLockOff(fopAc_ac_c* actor) {
  if (actor == nullptr || mForceLockId == -1 || static_cast<s32>(actor->id) != mForceLockId) {
    return 0;
  }
  return ForceLockOff(static_cast<u32>(mForceLockId));
}

int dCamera_c::ForceLockOff(u32 id) {
  if (id != 0xFFFFFFFF && static_cast<s32>(id) != mForceLockId) {
    return 0;
  }
  mForceLockId = -1;
  mpForceLockActor = nullptr;
  mForceLockSteps = 0;
  return 1;
}

fopAc_ac_c* dCamera_c::GetForceLockOnActor() const {
  if (mForceLockId == -1) {
    return nullptr;
  }
  u32 id = static_cast<u32>(mForceLockId);
  return static_cast<fopAc_ac_c*>(fopAcIt_Judge(reinterpret_cast<fopAcIt_JudgeFunc>(fpcSch_JudgeByID), &id));
}

bool dCamera_c::checkForceLockTarget() {
  if (mForceLockId == -1) {
    return false;
  }
  mpForceLockActor = GetForceLockOnActor();
  if (mpForceLockActor == nullptr) {
    return false;
  }
  const dAttention_c& attention = dComIfGp_getAttention();
  if (attention.LockonTruth() || (attention.mFlags & 0x20000000) != 0) {
    return false;
  }
  if (mForceLockSteps > mSetup.mForceLockVal) {
    return false;
  }
  if (mpPlayer == nullptr) {
    return false;
  }
  return (mpForceLockActor->current.pos - mpPlayer->current.pos).abs() <= mSetup.ForceLockOffDist();
}

bool dCamera_c::defaultRadius(f32 a, f32 b, f32* radius) {
  const f32 hi = a > b ? a : b;
  const f32 lo = a > b ? b : a;
  if (*radius > hi) {
    *radius = hi;
    return false;
  }
  if (*radius < lo) {
    *radius = lo;
    return false;
  }
  return true;
}

bool dCamera_c::posInLine2D(f32 x1, f32 y1, f32 x2, f32 y2, f32 px, f32 py) {
  auto inside = [](f32 first, f32 second, f32 p) {
    return second >= first ? first <= p && p <= second : second < p && p < first;
  };
  return inside(x1, x2, px) && inside(y1, y2, py);
}

void dCamera_c::hideActor(fopAc_ac_c* actor) {
  if (actor == nullptr) {
    return;
  }
  if (actor->proc_name == fpcNm_VODOZ_e) {
    dComIfGp_onCameraAttentionStatus(mCameraId, 0x2);
    if (static_cast<const daPy_py_c*>(actor)->checkHorseRide()) {
      if (fopAc_ac_c* horse = dComIfGp_getHorseActor()) {
        horse->status |= fopAcStts_NODRAW_e;
      }
    }
    return;
  }
  actor->status |= fopAcStts_NODRAW_e;
}
