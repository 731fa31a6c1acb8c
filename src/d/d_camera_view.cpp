// The camera's window, letterbox and the hand-over of its view to the process's view record.
#include "d/d_camera.h"
#include "d/d_com_inf_game.h"
#include "m_Do/m_Do_graphic.h"
#include "vesk/settings/settings.hpp"

void dCamera_c::preparation() {
  if (dDlst_window_c* window = dComIfGp_getWindow(dComIfGp_getCameraWinID(mCameraId))) {
    mWindowSize[0] = window->mViewPort[2];
    mWindowSize[1] = window->mViewPort[3];
    mWindowAspect = mWindowSize[1] != 0.0f ? mWindowSize[0] / mWindowSize[1] : 0.0f;
  }
  if (mpCamera != nullptr) {
    mpCamera->mAspect = mDoGph_gInf_c::m_aspect;
  }
  dComIfGp_offCameraAttentionStatus(mCameraId, 0x1002b);
}

void dCamera_c::defaultTriming() {
  if (mTrimTypeForce >= 0) {
    mTrimSize = mTrimTypeForce;
    mTrimTypeForce = -1;
    return;
  }
  switch (mMode) {
    case 1:
    case 2:
    case 5:
    case 6:
    case 7:
    case 8:
      mTrimSize = 1;
      break;
    case 3:
      mTrimSize = 2;
      break;
    default:
      mTrimSize = 0;
      break;
  }
}

void dCamera_c::CalcTrimSize() {
  switch (static_cast<int>(vesk::getSettings().game.disableLetterboxing.getValue())) {
    case 1:
      mTrimHeight = 0.0f;
      break;
    case 2:
      if (dComIfGp_event_runCheck() == 0) {
        mTrimHeight = 0.0f;
      }
      break;
    case 3:
      if (dComIfGp_event_runCheck() != 0) {
        mTrimHeight = 0.0f;
      }
      break;
    default:
      break;
  }
  if (mRunState == 1) {
    mRunState = 0;
  } else if (mRunState == 2 && (dComIfGp_event_runCheck() & ~0x2) == 0) {
    mRunState = 0;
  }
  mFixMode = 11;
}

void store(camera_process_class* camera) {
  const dCamera_c& body = camera->mCamera;
  if ((body.mFlags & 0x1) != 0) {
    return;
  }
  camera->mCenter = body.Center();
  camera->mEye = body.Eye();
  camera->mUp = body.Up();
  camera->mBank = body.mViewBank.Val();
  camera->mFovy = body.mViewFovy;
}

void view_setup(camera_process_class*) {}

void widezoom_correction(camera_process_class*, f32) {}
