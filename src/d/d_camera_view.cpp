// The camera's window, letterbox and the hand-over of its view to drawing: the view record, the view and
// projection matrices, the frustum culler and the sound listener.
#include <algorithm>
#include <cmath>

#include "J3DGraphBase/J3DSys.h"
#include "Q4AudioLib/Q4Audience.h"
#include "Q4AudioLib/Q4StatusMgr.h"
#include "d/d_bg_s_gnd_chk.h"
#include "d/d_cam_param.h"
#include "d/d_camera.h"
#include "d/d_com_inf_game.h"
#include "d/d_stage.h"
#include "m_Do/m_Do_graphic.h"
#include "m_Do/m_Do_lib.h"
#include "m_Do/m_Do_mtx.h"
#include "vesk/game_clock/game_clock.hpp"
#include "vesk/interp/frame_interpolation.hpp"
#include "vesk/settings/settings.hpp"

namespace d_camera_view {
namespace {

const u8* stageInfoBytes() {
  const dStage_stageInfo_c* info = dComIfGp_getStage().getStagInfo();
  return info != nullptr ? reinterpret_cast<const u8*>(info) : nullptr;
}

dDlst_window_c* windowOf(const dCamera_c& body) { return dComIfGp_getWindow(dComIfGp_getCameraWinID(body.mCameraId)); }

bool finite(const cXyz& v) { return !std::isnan(v.x) && !std::isnan(v.y) && !std::isnan(v.z); }

void copyWithoutTranslation(const Mtx src, Mtx dst) {
  C_MTXCopy(src, dst);
  dst[0][3] = dst[1][3] = dst[2][3] = 0.0f;
}

}  // namespace
}  // namespace d_camera_view

void dCamera_c::preparation() {
  if (dDlst_window_c* window = d_camera_view::windowOf(*this)) {
    mWindowSize[0] = window->mViewPort[2];
    mWindowSize[1] = window->mViewPort[3];
    mWindowAspect = mWindowSize[1] != 0.0f ? mWindowSize[0] / mWindowSize[1] : 0.0f;
  }
  if (mpCamera != nullptr) {
    mpCamera->mAspect = mDoGph_gInf_c::m_aspect;
  }
  dComIfGp_offCameraAttentionStatus(mCameraId, 0x1002b);
}

bool dCamera_c::SetTrimSize(s32 size) {
  const bool changed = size != mTrimSize;
  mTrimSize = size;
  return changed;
}

bool dCamera_c::SetTrimTypeForce(s32 size) {
  mTrimTypeForce = size;
  return true;
}

int dCamera_c::defaultTriming() {
  if (mTrimTypeForce >= 0) {
    SetTrimSize(mTrimTypeForce);
    mTrimTypeForce = -1;
    return mTrimSize;
  }
  switch (mMode) {
    case 1:
    case 2:
    case 5:
    case 6:
    case 7:
    case 8:
      SetTrimSize(1);
      break;
    case 3:
      SetTrimSize(2);
      break;
    default:
      SetTrimSize(0);
      break;
  }
  return mTrimSize;
}

void dCamera_c::CalcTrimSize() {
  if (mRunState != 2) {
    switch (mTrimSize) {
      case 0:
        mTrimHeight *= 0.75f;
        break;
      case 1:
        mTrimHeight += (mSetup.mTrimHeightS - mTrimHeight) * 0.25f;
        break;
      case 2:
      case 3:
        mTrimHeight += (mSetup.mTrimHeightL - mTrimHeight) * 0.25f;
        break;
      case 4:
        mTrimHeight = 0.0f;
        break;
      default:
        break;
    }
  }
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

f32 get_target_trim_height(camera_process_class* camera) {
  const dCamera_c& body = camera->mCamera;
  if (body.mRunState == 2) {
    return body.mTrimHeight;
  }
  switch (body.mTrimSize) {
    case 0:
    case 4:
      return 0.0f;
    case 1:
      return body.mSetup.mTrimHeightS;
    case 2:
    case 3:
      return body.mSetup.mTrimHeightL;
    default:
      return body.mTrimHeight;
  }
}

void store(camera_process_class* camera) {
  const dCamera_c& body = camera->mCamera;
  cXyz center = camera->mCenter;
  cXyz eye = camera->mEye;
  cXyz up = camera->mUp;
  s16 bank = camera->mBank;
  f32 fovy = camera->mFovy;
  if ((body.mFlags & 0x1) == 0) {
    center = body.Center();
    eye = body.Eye();
    up = body.Up();
    bank = static_cast<s16>(body.mViewBank.Val() + body.mShakeBankOffset.Val());
    fovy = body.mViewFovy + body.mShakeFovyOffset;
  }
  if (fovy >= 0.0f && d_camera_view::finite(center) && d_camera_view::finite(eye) &&
      (eye.x != center.x || eye.z != center.z)) {
    camera->mCenter = center;
    camera->mEye = eye;
    camera->mUp = up;
    camera->mBank = bank;
    camera->mFovy = fovy;
  }
  if (const u8* info = d_camera_view::stageInfoBytes()) {
    if (dComIfGp_checkCameraAttentionStatus(body.mCameraId, 0x8) != 0) {
      camera->mNear = 30.0f;
      camera->mFar = d_cam_param::bef32(info + 4);
    } else {
      camera->mNear = d_cam_param::bef32(info);
      camera->mFar = d_cam_param::bef32(info + 4);
    }
  }
  if (d_camera_view::finite(center) && d_camera_view::finite(eye)) {
    const cSGlobe globe(eye - center);
    camera->mViewElevation = globe.latitude.Val();
    camera->mViewHeading = globe.longitude.Inv();
  }
}

void widezoom_correction(camera_process_class* camera, f32 trimHeight) {
  f32 vertical = trimHeight;
  f32 horizontal = 0.0f;
  if (mDoGph_gInf_c::isWideZoom()) {
    const f32 e = 608.0f / (448.0f - 2.0f * trimHeight);
    const f32 f = 608.0f / (448.0f - 2.0f * get_target_trim_height(camera));
    const f32 c = camera->mAspect;
    if (e > c) {
      vertical = (1.0f - c / e) * 224.0f;
      horizontal = 0.0f;
    } else {
      vertical = 0.0f;
      horizontal = (1.0f - f / c) * 304.0f;
    }
    if (vesk::game_clock::is_sim_frame()) {
      const f32 half = camera->mFovy * 0.5f * 0.017453292f;
      camera->mFovy = 2.0f * std::atan(1.3571428f / std::min(f, c) * std::tan(half)) * 57.29578f;
    }
  }
  dDlst_window_c* window = d_camera_view::windowOf(camera->mCamera);
  if (window == nullptr) {
    return;
  }
  const f32 width = window->mViewPort[2];
  const f32 height = window->mViewPort[3];
  // The bars never reach outside the window, nor past its middle.
  const f32 x = std::clamp(width / 608.0f * horizontal, 0.0f, width * 0.5f);
  const f32 y = std::clamp(height / 448.0f * vertical, 0.0f, height * 0.5f);
  window->setScissor(x, y, width - 2.0f * x, height - 2.0f * y);
}

void camera_interp_frame(void* object) {
  camera_process_class* camera = static_cast<camera_process_class*>(object);
  const dCamera_c& body = camera->mCamera;
  if (body.mRunState == 2 || body.mTrimSize > 3) {
    return;
  }
  const f32 target = get_target_trim_height(camera);
  const f32 t = vesk::interp::get_interpolation_step();
  const f32 h = body.mTrimHeight;
  const f32 previous = (4.0f * h - target) / 3.0f;
  widezoom_correction(camera, previous + (h - previous) * t);
}

void view_setup(camera_process_class* camera) {
  const dCamera_c& body = camera->mCamera;
  mDoMtx_lookAt(camera->mViewMtx, &camera->mEye, &camera->mCenter, &camera->mUp, camera->mBank);
  d_camera_view::copyWithoutTranslation(camera->mViewMtx, camera->mViewMtxNoTrans);
  if (dDlst_window_c* window = d_camera_view::windowOf(body)) {
    dComIfGd_setWindow(window);
  }
  dComIfGd_setView(camera);
  f32 farDist = camera->mFar;
  const u8* info = d_camera_view::stageInfoBytes();
  if (info != nullptr && dComIfGp_checkCameraAttentionStatus(body.mCameraId, 0x8) == 0) {
    farDist = static_cast<f32>(d_cam_param::be16(info + 18));
  }
  mDoLib_clipper::setup(camera->mFovy, camera->mAspect, camera->mNear, farDist);
}

int camera_draw(camera_process_class* camera) {
  dCamera_c& body = camera->mCamera;
  if (camera->mReady == 0) {
    return 1;
  }
  // 1. Projection and view.
  C_MTXPerspective(camera->mProjMtx, camera->mFovy, camera->mAspect, camera->mNear, camera->mFar);
  mDoMtx_lookAt(camera->mViewMtx, &camera->mEye, &camera->mCenter, &camera->mUp, camera->mBank);
  if (mDoGph_gInf_c::isWideZoom()) {
    mDoGph_gInf_c::setWideZoomProjection(camera->mProjMtx);
  }
  j3dSys.setViewMtx(camera->mViewMtx);
  C_MTXInverse(camera->mViewMtx, camera->mInvViewMtx);

  // 2. The sound listener.
  Q4Audience::setAudioCamera(camera->mViewMtx, camera->mEye, camera->mCenter, camera->mFovy, camera->mAspect,
                             dComIfGp_checkCameraAttentionStatus(body.mCameraId, 0x80) != 0, body.mCameraId, 0);

  // 3. The ground below the eye.
  dBgS_GndChk ground;
  ground.SetPos(camera->mEye);
  const f32 height = dComIfG_Bgsp().GroundCross(&ground);
  if (height != -1e9f) {
    const Vec pos = {camera->mEye.x, height, camera->mEye.z};
    if (Q4StatusMgr* status = Q4StatusMgr::getInstance()) {
      status->setCameraPolygonPos(&pos);
    }
  } else if (Q4StatusMgr* status = Q4StatusMgr::getInstance()) {
    status->setCameraPolygonPos(nullptr);
  }

  // 4-5.
  d_camera_view::copyWithoutTranslation(camera->mViewMtx, camera->mViewMtxNoTrans);
  mDoMtx_concatProjView(camera->mProjMtx, camera->mViewMtx, camera->mProjViewMtx);
  return body.Draw();
}
