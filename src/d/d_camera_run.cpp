// The camera body's step: Run for a running camera, NotRun for one that is held, stopped or replaced.
#include <vector>

#include "JUtility/JUTVideo.h"
#include "d/actor/d_a_player.h"
#include "d/d_camera.h"
#include "d/d_com_inf_game.h"
#include "d/d_kankyo.h"
#include "Q4AudioLib/Q4StatusMgr.h"
#include "vesk/modes/camera_commands.hpp"
#include "vesk/mods/svc/camera.hpp"
#include "zuzuvavi/log.hpp"

namespace d_camera_run {
namespace {
const zuzuvavi::Log runLog("dCamera");

constexpr u32 kRunKeep = 0xefe973ce;
constexpr u32 kNotRunKeep = 0xefe973de;

// Styles whose engine number lies past the engine table, each reported once.
std::vector<s32> l_badEngineStyles;

void reportBadEngine(s32 style, u32 engine) {
  for (s32 seen : l_badEngineStyles) {
    if (seen == style) {
      return;
    }
  }
  l_badEngineStyles.push_back(style);
  runLog.error("camera style {} names engine {}, past the engine table: no engine runs", style, engine);
}
}  // namespace
}  // namespace d_camera_run

void dCamera_c::countSteps() {
  ++mStepCount;
  ++mNoiseCount;
}

void dCamera_c::countEngineSteps() {
  ++mEngineSteps;
  ++mStyleSteps;
  ++mModeSteps;
}

bool dCamera_c::Run() {
  // 1-2. The view of the window; the host, the fly camera or a mod may take the step.
  ResetView();
  if (vesk::isCameraDetached() || executeDebugFlyCam() || vesk::mods::camera_run_operators(this)) {
    countSteps();
    return true;
  }

  // 3-4. Player state and room.
  mDuvuzRiding = 0;
  dComIfGp_offCameraAttentionStatus(mCameraId, 0x804);
  const s32 oldForm = mForm;
  mForm = playerIsWolf(mpPlayer) ? 1 : 0;
  mFocusLine.Off();
  mFlags &= d_camera_run::kRunKeep;
  mpBumpActor[0] = mpBumpActor[1] = nullptr;
  if (mpPlayer != nullptr && mpPlayer->current.room_no != mStayRoomNo) {
    onRoomChange(mpPlayer->current.room_no);
  }

  // 5-8. Ground, map-tool data, motion.
  checkGroundInfo();
  setMapToolData();
  const daPy_py_c* player = static_cast<const daPy_py_c*>(mpPlayer);
  if (player != nullptr && (player->checkRollJump() || player->checkZoruvRideWait())) {
    mFlags |= 0x00110000;
  } else if (mBg.mGrounded != 0) {
    mFlags &= ~0x00010000u;
  }
  if (mKeepSteps > 0) {
    --mKeepSteps;
  }
  updateMonitor();

  // 9. The lock-on target.
  dAttention_c& attention = dComIfGp_getAttention();
  mpLockTarget = attention.LockonTruth() ? attention.LockonTarget(0) : nullptr;
  attention.mState &= static_cast<u8>(~0x40);
  dComIfGp_offCameraAttentionStatus(mCameraId, 0xf400);

  // 10-12. Pad and forced lock-on.
  if (dComIfGp_evmng_cameraPlay() == 0 && (mFlags & 0x20000000) == 0) {
    updatePad();
    mSetup.mStick.Shift(mPadId);
  }
  if (dComIfGp_event_runCheck() != 0) {
    mPad.mMainStick[0] = mPad.mMainStick[1] = mPad.mMainStickValue = 0.0f;
    mPad.mSubStick[0] = mPad.mSubStick[1] = mPad.mSubStickValue = 0.0f;
  }
  if (checkForceLockTarget()) {
    ++mForceLockSteps;
  } else {
    mForceLockId = -1;
  }

  // 13. Type.
  mNextType = nextType(mType);
  if (mNextType != mType) {
    onTypeChange(mType, mNextType);
    mType = mNextType;
  }
  if (mType == d_camera::specialType[41] && mType != 255) {
    dComIfGp_onCameraAttentionStatus(mCameraId, 0x40000);
  } else {
    dComIfGp_offCameraAttentionStatus(mCameraId, 0x40000);
  }

  // 14-15. Mode.
  mNextMode = nextMode(mMode);
  if (mForm != oldForm || mNextMode != mMode) {
    if (typeStyle(mType, mForm, mNextMode) >= 0) {
      onModeChange(mMode, mNextMode);
      mMode = mNextMode;
      mModeSteps = 0;
    }
  }
  if (!ChangeModeOK(mMode)) {
    mMode = 0;
  }

  // 16. Style.
  const s32 style = typeStyle(mType, mForm, mMode);
  if (style >= 0 && style != mStyle) {
    onStyleChange(mStyle, style);
    mStyle = style;
    mParam.Change(style);
    mFlags |= 0x200;
  }

  // 17-18. Look status and forward correction.
  dComIfGp_offCameraAttentionStatus(mCameraId, 0x80);
  if (mPad.mLookArm == -1 || dComIfGp_checkCameraAttentionStatus(mCameraId, 0x2000) != 0) {
    dComIfGp_onCameraAttentionStatus(mCameraId, 0x80);
  }
  if (mParam.Flag(0x4000) && !dComIfGp_checkPlayerStatus0(0, 0x4000000) && player != nullptr &&
      (player->checkPlayerFly() == 0 || player->checkBootsOrArmorHeavy())) {
    const cSAngle angle(forwardCheckAngle());
    mForwardAngle += (angle - mForwardAngle) * mSetup.mBgTune.FwdBlend();
  } else {
    mForwardAngle = cSAngle(static_cast<s16>(0));
  }

  // 19-23. The engine.
  mBumpFlags = 0x4001;
  mFlags &= ~0x8u;
  const u32 engine = mParam.Engine();
  bool result;
  if ((mFlags & 0x00200000) != 0 && engine != 10) {
    if (mPadInput != 0 || mMoveDist > 10.0f || mBg.mGrounded == 0) {
      mFlags &= ~0x00200008u;
    }
    countSteps();
    result = false;
  } else {
    if (engine != 1 && engine != 8) {
      mParam.mFreeCamActive = 0;
    }
    if (!mParam.hasStyle()) {
      result = false;
    } else if (engine >= static_cast<u32>(kEngineNum)) {
      d_camera_run::reportBadEngine(mStyle, engine);
      result = false;
    } else {
      result = (this->*engine_tbl[engine])(mStyle);
    }
    countEngineSteps();
    countSteps();
  }
  if (!result) {
    mTypeRequest = 0;
  }

  // 24-26. Trim, bank decay, shake and blur.
  defaultTriming();
  if ((mFlags & 0x400) == 0) {
    mBank -= mBank * 0.05f;
  }
  shakeCamera();
  blureCamera();

  // 27. Background-check flags.
  if (engine != 10) {
    mFlags &= ~0x00080080u;
    const u16 styleFlags = mParam.Flag();
    if ((styleFlags & 0x1) != 0) {
      if ((styleFlags & 0x2) != 0 && mMode == 1) {
        mBumpFlags = 0x4007;
      } else if ((mFlags & 0x00020000) != 0) {
        mBumpFlags = 0x4037;
      } else {
        mBumpFlags = 0x4017;
      }
    } else if ((styleFlags & 0x2) != 0) {
      mBumpFlags = 0x4007;
    }
    if ((styleFlags & 0x8) != 0) {
      mBumpFlags |= 0x80;
    }
    if ((styleFlags & 0x10) != 0) {
      mBumpFlags &= ~0x4008;
    }
    mBumpFlags &= ~0x8;
    if ((styleFlags & 0x4) != 0) {
      mBumpFlags = 0;
    }
  }

  // 28-29. Background avoidance makes the output view.
  mViewFovy = mFovy;
  mViewBank = mBank;
  bumpCheck(static_cast<u32>(mBumpFlags));

  // 30. The heading the player's movement follows.
  const cSAngle stickDelta = mPad.mMainStickAngle - mUsoStickAngle;
  const cSAngle range(mSetup.mUsoAngleRange);
  if (mSetup.mUsoStickThreshold > mPad.mMainStickValue || stickDelta.Val() > range.Val() ||
      stickDelta.Val() < static_cast<s16>(-range.Val())) {
    mUsoHeld = 0;
    mControlAngle = cSAngle(mViewGlobe.longitude.Inv());
  } else if (mUsoHeld != 0) {
    mControlAngle = getUSOAngle();
  } else {
    mControlAngle = cSAngle(mViewGlobe.longitude.Inv());
  }

  // 31-33. Up vector, bank override, water.
  setUpVector();
  if (mBankOverride.Val() != 0) {
    mViewBank = mBankOverride;
    mBankOverride = cSAngle(static_cast<s16>(0));
  }
  applyWater();

  // 34. Settled and player-hide status.
  if (mSettled == 1) {
    dComIfGp_onCameraAttentionStatus(mCameraId, 0x10);
  } else {
    dComIfGp_offCameraAttentionStatus(mCameraId, 0x10);
  }
  if (mSetup.PlayerHideDist() > mViewGlobe.radius) {
    if ((mFlags & 0x800) != 0) {
      dComIfGp_onCameraAttentionStatus(mCameraId, 0x2);
    } else if ((mFlags & 0x10000000) != 0) {
      dComIfGp_onCameraAttentionStatus(mCameraId, 0x20);
    }
  }

  // 35-36.
  runEventRecoveryTrans();
  mFlags &= ~0x00001000u;
  mMapToolData[3].Clr();
  mMapToolData[4].Clr();
  return result;
}

bool dCamera_c::NotRun() {
  mDuvuzRiding = 0;
  dComIfGp_offCameraAttentionStatus(mCameraId, 0x804);
  mFlags &= d_camera_run::kNotRunKeep;
  checkGroundInfo();
  dComIfGp_offCameraAttentionStatus(mCameraId, 0x80);

  if (dComIfGp_evmng_cameraPlay() != 0 || (mFlags & 0x20000000) != 0) {
    const s32 eventType = d_camera::specialType[1];
    if (mType != eventType) {
      pushInfo(&mInfo[0], 1);
      mEvPrevType = mType;
      mType = eventType;
      mStyle = mParam.SearchStyle(d_cam_param::kStyleEN01);
      mParam.Change(mStyle);
      mStyleSteps = mModeSteps = mEngineSteps = 0;
    }
    eventCamera(mStyle);
    countEngineSteps();
  }

  dComIfGp_onCameraAttentionStatus(mCameraId, 0x14);
  mFlags &= ~0x00080080u;
  mFocusLine.Off();
  shakeCamera();
  blureCamera();

  if (mBankOverride.Val() != 0) {
    mViewBank = mBankOverride;
    mBankOverride = cSAngle(static_cast<s16>(0));
  }
  applyWater();
  countSteps();
  mMapToolData[3].Clr();
  mMapToolData[4].Clr();
  return true;
}

void dCamera_c::setUpVector() {
  if ((mFlags & 0x10) != 0) {
    mViewUp = mFpUp.normZP();
    return;
  }
  const s16 roll = dComIfGp_getStageWorldRollAngleX();
  if (roll != 0) {
    cSPolar polar;
    polar.Val(1.0f, static_cast<s16>(-roll), dComIfGp_getStageWorldRollDirAngleY());
    mViewUp = polar.Xyz();
  } else if (mViewCenter.x == mViewEye.x && mViewCenter.z == mViewEye.z) {
    mViewUp = cXyz(0.01f, 1.0f, 0.0f);
  } else {
    mViewUp = cXyz(0.0f, 1.0f, 0.0f);
  }
  mFpUp = cXyz(0.0f, 1.0f, 0.0f);
}

void dCamera_c::applyWater() {
  const f32 height = getWaterSurfaceHeight(mViewEye);
  const bool inWater = height > mViewEye.y;
  dKy_camera_water_in_status_set(inWater);
  if (Q4StatusMgr* status = Q4StatusMgr::getInstance()) {
    status->setCameraInWaterDepth(inWater ? height - mViewEye.y : 0.0f);
  }
}

// ---- Run state

void dCamera_c::Start() {
  if (mRunState != 0) {
    mRunState = 2;
  }
}

void dCamera_c::QuickStart() { mRunState = 0; }

void dCamera_c::Stop() {
  mRunState = 3;
  mFlags &= ~0x00200000u;
}

void dCamera_c::Stay() { mRunState = 1; }

bool dCamera_c::ChangeModeOK(s32 mode) {
  if (dComIfGp_evmng_cameraPlay() != 0 || (mFlags & 0x20000000) != 0) {
    return false;
  }
  return typeStyle(mType, mForm, mode) >= 0;
}

int dCamera_c::ModeFix(s32 mode) {
  mFixMode = mode;
  return 1;
}

// ---- Placing the view

int dCamera_c::Set(cXyz center, cXyz eye) {
  mViewCenter = center;
  mViewEye = eye;
  return 1;
}

int dCamera_c::Set(cXyz center, cXyz eye, f32 fovy, s16 bank) {
  Set(center, eye);
  mViewFovy = fovy;
  mViewBank = cSAngle(bank);
  return 1;
}

int dCamera_c::Set(cXyz center, cXyz eye, s16 bank, f32 fovy) { return Set(center, eye, fovy, bank); }

bool dCamera_c::Reset(cXyz center, cXyz eye) {
  Set(center, eye);
  return Reset() != 0;
}

int dCamera_c::Reset(cXyz center, cXyz eye, f32 fovy, s16 bank) {
  Set(center, eye, fovy, bank);
  return Reset();
}

int dCamera_c::Reset() {
  mCenter = mViewCenter;
  mEye = mViewEye;
  mFovy = mViewFovy;
  mBank = mViewBank;
  mViewGlobe.Val(mViewEye - mViewCenter);
  mGlobe = mViewGlobe;
  mControlAngle = cSAngle(mViewGlobe.longitude.Inv());
  return 1;
}

void dCamera_c::pushInfo(dCamInfo_c* info, s16 tag) {
  info->mCenter = mViewCenter;
  info->mEye = mViewEye;
  info->mFovy = mViewFovy;
  info->mBank = mViewBank;
  info->mTag = tag;
}

void dCamera_c::popInfo(dCamInfo_c* info) {
  mCenter = mViewCenter = info->mCenter;
  mEye = mViewEye = info->mEye;
  mFovy = mViewFovy = info->mFovy;
  mBank = mViewBank = info->mBank;
}

s16 dCamera_c::V() const { return (mFlags & 0x10) != 0 ? mFpLatitude.Val() : mViewGlobe.latitude.Val(); }

s16 dCamera_c::U() const { return (mFlags & 0x10) != 0 ? mFpLongitude.Val() : mViewGlobe.longitude.Inv(); }

cXyz dCamera_c::Up() const { return (mFlags & 0x10) != 0 ? mFpUp : mViewUp; }

cXyz dCamera_c::Eye() const { return mViewEye + mShakeEyeOffset; }

cXyz dCamera_c::Center() const { return mViewCenter + mShakeCenterOffset; }

void dCamera_c::ResetView() {
  f32 width = 608.0f;
  f32 height = 448.0f;
  if (JUTVideo* video = JUTVideo::getManager()) {
    width = video->getRenderMode()->frameBufferWidth;
    height = video->getRenderMode()->frameBufferHeight;
  }
  setView(0.0f, 0.0f, width, height);
}

void dCamera_c::setView(f32 x, f32 y, f32 w, f32 h) {
  dDlst_window_c* window = dComIfGp_getWindow(dComIfGp_getCameraWinID(mCameraId));
  if (window == nullptr) {
    return;
  }
  window->setViewPort(x, y, w, h, window->mViewPort[4], window->mViewPort[5]);
  window->setScissor(x, y, w, h);
}
