// The camera engines, the type and mode choice, and the geometry, input and effect steps around them.
#include "d/d_bg_s_gnd_chk.h"
#include "d/d_camera.h"
#include "d/d_com_inf_game.h"
#include "f_op/f_op_actor.h"

dCamera_c::engine_fn dCamera_c::engine_tbl[kEngineNum] = {
    &dCamera_c::letCamera,       &dCamera_c::chaseCamera,         &dCamera_c::lockonCamera,
    &dCamera_c::talktoCamera,    &dCamera_c::subjectCamera,       &dCamera_c::fixedPositionCamera,
    &dCamera_c::fixedFrameCamera, &dCamera_c::towerCamera,        &dCamera_c::rideCamera,
    &dCamera_c::manualCamera,    &dCamera_c::eventCamera,         &dCamera_c::hookshotCamera,
    &dCamera_c::colosseumCamera, &dCamera_c::observeCamera,       &dCamera_c::magneCamera,
    &dCamera_c::railCamera,      &dCamera_c::paraRailCamera,      &dCamera_c::oneSideCamera,
    &dCamera_c::test1Camera,     &dCamera_c::test2Camera,
};

bool dCamera_c::letCamera(s32) { return true; }
bool dCamera_c::manualCamera(s32) { return true; }
bool dCamera_c::test1Camera(s32) { return false; }
bool dCamera_c::test2Camera(s32) { return false; }

// Engines that do not move the camera yet: they keep the view as it stands.
bool dCamera_c::lockonCamera(s32 style) { return letCamera(style); }
bool dCamera_c::talktoCamera(s32 style) { return letCamera(style); }
bool dCamera_c::subjectCamera(s32 style) { return letCamera(style); }
bool dCamera_c::fixedPositionCamera(s32 style) { return letCamera(style); }
bool dCamera_c::fixedFrameCamera(s32 style) { return letCamera(style); }
bool dCamera_c::towerCamera(s32 style) { return letCamera(style); }
bool dCamera_c::rideCamera(s32 style) { return letCamera(style); }
bool dCamera_c::hookshotCamera(s32 style) { return letCamera(style); }
bool dCamera_c::colosseumCamera(s32 style) { return letCamera(style); }
bool dCamera_c::observeCamera(s32 style) { return letCamera(style); }
bool dCamera_c::magneCamera(s32 style) { return letCamera(style); }
bool dCamera_c::railCamera(s32 style) { return letCamera(style); }
bool dCamera_c::paraRailCamera(s32 style) { return letCamera(style); }
bool dCamera_c::oneSideCamera(s32 style) { return letCamera(style); }

// ---- Monitor and pad

void dCamera_c::initMonitor() {
  mMonitorPos = mpPlayer != nullptr ? mpPlayer->current.pos : cXyz(0.0f, 0.0f, 0.0f);
  mMoveDist = mMoveDistAvg = mMoveDistDelta = 0.0f;
  mMoveVec = cXyz(0.0f, 0.0f, 0.0f);
  mNoInputSteps = 0;
}

void dCamera_c::updateMonitor() {
  if (mpPlayer == nullptr) {
    return;
  }
  const cXyz& pos = mpPlayer->current.pos;
  mMoveVec = pos - mMonitorPos;
  f32 distance;
  if ((mFlags & 0x00010000) != 0) {
    distance = mMoveVec.abs();
  } else {
    distance = cXyz(mMoveVec.x, 0.0f, mMoveVec.z).abs();
  }
  mMoveDistDelta = distance - mMoveDist;
  mMoveDistAvg += (distance - mMoveDistAvg) * 0.01f;
  mMoveDist = distance;
  mMonitorPos = pos;
  mNoInputSteps = mPadInput != 0 ? 0 : mNoInputSteps + 1;
}

void dCamera_c::setUSOAngle() {
  mUsoHeld = 1;
  mUsoAngle = cSAngle(mViewGlobe.longitude.Inv());
  mUsoStickAngle = mPad.mMainStickAngle;
}


