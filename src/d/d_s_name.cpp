#include "d/d_s_name.h"

#include <cmath>
#include <new>

#include "J3DGraphBase/J3DSys.h"
#include "JFramework/JFWDisplay.h"
#include "JKernel/JKRExpHeap.h"
#include "JUtility/JUTFader.h"
#include "JUtility/TColor.h"
#include "Q4AudioLib/Q4SeMgr.h"
#include "Q4AudioLib/Q4SeqMgr.h"
#include "d/d_bright_check.h"
#include "d/d_com_inf_game.h"
#include "d/d_file_select.h"
#include "d/d_kankyo.h"
#include "d/d_meter2_info.h"
#include "d/d_vibration.h"
#include "f_op/f_op_overlap_mng.h"
#include "f_op/f_op_scene_mng.h"
#include "f_pc/f_pc_name.h"
#include "f_pc/f_pc_profile.h"
#include "m_Do/m_Do_Reset.h"
#include "m_Do/m_Do_ext_heap.h"
#include "m_Do/m_Do_graphic.h"
#include "m_Do/m_Do_mtx.h"
#include "narwick/mtx.h"
#include "narwick/os_time.h"
#include "vesk/content/hd_content.hpp"
#include "vesk/game_clock/game_clock.hpp"
#include "vesk/input/autosave.hpp"
#include "vesk/kovari.hpp"
#include "vesk/settings/settings.hpp"

dSn_HIO_c g_snHIO;

namespace d_s_name {

constexpr u32 kFileSelectMusic = 0x2000000;
constexpr u32 kDecisionSound = 1;

bool resetInProgress() {
  const mDoRstData* reset = mDoRst::getResetData();
  return reset != nullptr && reset->mResetRequest != 0;
}

Q4SeqMgr* music() { return Q4SeqMgr::getInstance(); }

JUTFader* fader() { return mDoGph_gInf_c::mFader; }

void fadeBlack(int frames, bool fadeIn) {
  if (JUTFader* f = fader()) {
    f->setColor(JUtility::TColor(0, 0, 0, 255));
    if (fadeIn) {
      f->startFadeIn(frames);
    } else {
      f->startFadeOut(frames);
    }
  }
}

// The view's values are read back from memory the framework cleared: anything that is not a number is 0.
void clearNonNumbers(view_class& view) {
  for (f32* value : {&view.mNear, &view.mFar, &view.mFovy, &view.mAspect, &view.mEye.x, &view.mEye.y, &view.mEye.z,
                     &view.mCenter.x, &view.mCenter.y, &view.mCenter.z, &view.mUp.x, &view.mUp.y, &view.mUp.z}) {
    if (std::isnan(*value)) {
      *value = 0.0f;
    }
  }
}

cPhs__Handler kCreatePhases[] = {dScnName_c::phase_1, dScnName_c::phase_2, nullptr};

}  // namespace d_s_name

s32 dScnName_c::phase_1(void*) {
  if (Q4SeqMgr* seq = d_s_name::music()) {
    seq->bgmStart(0xFFFFFFFF, 0, 0);
  }
  return dComIfG_setObjectRes("fileSel", 0, nullptr) != 0 ? cPhs_RES_NEXT : cPhs_RES_FAIL;
}

s32 dScnName_c::phase_2(void*) {
  const int sync = dComIfG_syncObjectRes("fileSel");
  if (sync < 0) {
    return cPhs_RES_FAIL;
  }
  return sync > 0 ? cPhs_RES_WAIT : cPhs_RES_DONE;
}

s32 dScnName_c::create() {
  if (mCreateDone != 0) {
    return cPhs_RES_DONE;
  }
  const s32 loaded = dComLbG_PhaseHandler(&mPhase, d_s_name::kCreatePhases, this);
  if (loaded != cPhs_RES_DONE) {
    return loaded;
  }
  mResLoaded = 1;
  mHeap = JKRExpHeap::create(kHeapSize, mDoExt_getGameHeap(), false);
  if (mHeap == nullptr) {
    return cPhs_RES_FAIL;
  }
  mHeap->setName("File select");
  JKRHeap* previous = mHeap->becomeCurrentHeap();
  dRes_info_c* info = dComIfG_getObjectResInfo("fileSel");
  JKRArchive* archive = info != nullptr ? info->getArchive() : nullptr;
  mFileSelect = new (std::nothrow) dFile_select_c(archive);
  if (mFileSelect != nullptr) {
    mFileSelect->_create();
    if (proc_name == fpcNm_NAME_SCENE_e) {
      mFileSelect->mToSystemMenu = false;
      dComIfGs_setNoFile(0);
    }
  }
  mBrightCheck = new (std::nothrow) dBrightCheck_c(archive);
  if (previous != nullptr) {
    previous->becomeCurrentHeap();
  }

  const f32 width = mDoGph_gInf_c::getWidthF();
  const f32 height = mDoGph_gInf_c::getHeightF();
  dComIfGp_setWindowNum(1);
  dComIfGp_setWindow(0, 0.0f, 0.0f, width, height, 0.0f, 1.0f, 0, 2);
  view_class& view = mCamera.mView;
  view.mNear = 1.0f;
  view.mFar = 100000.0f;
  view.mFovy = 45.0f;
  view.mAspect = height > 0.0f ? width / height : 4.0f / 3.0f;
  view.mEye.set(0.0f, 0.0f, -1000.0f);
  view.mCenter.set(0.0f, 0.0f, 0.0f);
  view.mUp.set(0.0f, 1.0f, 0.0f);
  view.mBank = 0;
  dComIfGp_setPlayer(0, nullptr);
  dComIfGd_setWindow(dComIfGp_getWindow(0));
  dComIfGd_setView(&view);
  setView();
  mCount = g_snHIO.mDelay;
  mDrawProc = kDrawFileSelect;
  mMainProc = kFileSelectOpen;
  if (JFWDisplay* display = JFWDisplay::getManager()) {
    display->setTickRate(1350000);
  }
  dComIfGp_getVibration().Init();
  mCreateDone = 1;
  return cPhs_RES_DONE;
}

void dScnName_c::setView() {
  view_class& view = mCamera.mView;
  C_MTXPerspective(view.mProjMtx, view.mFovy, view.mAspect, view.mNear, view.mFar);
  mDoMtx_lookAt(view.mViewMtx, &view.mEye, &view.mCenter, &view.mUp, view.mBank);
  C_MTXInverse(view.mViewMtx, view.mInvViewMtx);
  j3dSys.setViewMtx(view.mViewMtx);
  mDoMtx_concatProjView(view.mProjMtx, view.mViewMtx, view.mProjViewMtx);
}

s32 dScnName_c::execute() {
  if (!fopOvlpM_IsPeek()) {
    dComIfG_resetToOpening(this);
  }
  const bool screenBusy = mFileSelect != nullptr && mFileSelect->mToSystemMenu;
  if (d_s_name::resetInProgress() && mBusy == 0 && !screenBusy) {
    return 1;
  }
  switch (mMainProc) {
    case kFileSelectOpen:
      FileSelectOpen();
      break;
    case kFileSelectMain:
      FileSelectMain();
      break;
    case kFileSelectClose:
      FileSelectClose();
      break;
    case kBrightCheckOpen:
      brightCheckOpen();
      break;
    case kBrightCheck:
      brightCheck();
      break;
    case kChangeGameScene:
      changeGameScene();
      break;
    default:
      break;
  }
  return 1;
}

void dScnName_c::FileSelectOpen() {
  if (mCount != 0) {
    --mCount;
  }
  if (mCount != 0) {
    return;
  }
  vesk::kovari::reset_session_effects();
  if (Q4SeqMgr* seq = d_s_name::music()) {
    seq->bgmStreamPrepare(d_s_name::kFileSelectMusic);
    seq->bgmStreamPlay();
  }
  mMainProc = kFileSelectMain;
}

void dScnName_c::FileSelectMain() {
  if (mFileSelect != nullptr) {
    mFileSelect->_move();
  }
  if (proc_name == fpcNm_NAME_SCENE_e) {
    FileSelectMainNormal();
  }
}

void dScnName_c::FileSelectMainNormal() {
  const bool hd = vesk::avhd_active();
  mShowBrightCheck = hd ? 0 : (vesk::getSettings().game.hideTvSettingsScreen.getValue() ? 0 : 1);
  if (mFileSelect == nullptr) {
    return;
  }
  if (hd && mFileSelect->mBackToTitle && !fopOvlpM_IsPeek()) {
    mFileSelect->mBackToTitle = false;
    dComIfG_changeOpeningScene(this, fpcNm_OPENING_SCENE_e);
    if (Q4SeqMgr* seq = d_s_name::music()) {
      seq->bgmStop(30, 0);
    }
    return;
  }
  if (mFileSelect->mFileChosen == 0) {
    return;
  }
  if (mShowBrightCheck != 0) {
    mCount = 15;
    d_s_name::fadeBlack(15, false);
  } else {
    mCount = 1;
    if (Q4SeMgr* se = Q4SeMgr::getInstance()) {
      se->seStart(JAISoundID(d_s_name::kDecisionSound), nullptr, 0, 0, 1.0f, 1.0f, -1.0f, -1.0f, 0);
    }
  }
  mMainProc = kFileSelectClose;
  mBusy = 1;
}

void dScnName_c::FileSelectClose() {
  const u8 before = mCount;
  if (mCount != 0) {
    --mCount;
  }
  if (before != 1) {
    return;
  }
  if (mShowBrightCheck != 0) {
    mCount = 15;
    mDrawProc = kDrawBrightCheck;
    mMainProc = kBrightCheckOpen;
    d_s_name::fadeBlack(15, true);
  } else {
    doPreLoadSetup();
  }
  mBusy = 0;
}

void dScnName_c::brightCheckOpen() {
  if (d_s_name::resetInProgress()) {
    return;
  }
  const u8 before = mCount;
  if (mCount != 0) {
    --mCount;
  }
  if (before == 1) {
    mMainProc = kBrightCheck;
  }
}

void dScnName_c::brightCheck() {
  if (mBrightCheck == nullptr) {
    doPreLoadSetup();
    return;
  }
  mBrightCheck->_move();
  if (mBrightCheck->mDone != 0) {
    doPreLoadSetup();
  }
}

void dScnName_c::doPreLoadSetup() {
  dComIfGs_setSaveTotalTime(static_cast<s64>(dComIfGs_getSaveData().mPlayer.mPlayerInfo.mTotalTime.get()));
  dComIfGs_setSaveStartTime(OSGetTime());
  if (Q4SeqMgr* seq = d_s_name::music()) {
    seq->bgmStop(45, 0);
  }
  mMainProc = kChangeGameScene;
  if (!vesk::avhd_active() && !vesk::getSettings().game.disableGemCutscenes.getValue()) {
    for (u8 item = 1; item <= 7; ++item) {
      dComIfGs_offItemFirstBit(item);
    }
  }
}

void dScnName_c::changeGameScene() {
  if (d_s_name::resetInProgress() || fopOvlpM_IsPeek()) {
    return;
  }
  dComIfGs_gameStart();
  fopScnM_ChangeReq(this, fpcNm_PLAY_SCENE_e, 0, 5);
  dComIfGp_offEnableNextStage();
  if (mFileSelect != nullptr && mFileSelect->mSlotInfo[mFileSelect->mFileCursor % 3] != 0) {
    dComIfGp_setNextStage("F_SP108", 21, 1, 13, 0.0f, 0, 1, 0, 0, 0, 0);
  }
  dKy_clear_game_init();
  dComIfGs_resetDan();
  dComIfGs_setRestartRoomParam(0);
  toggleAutoSave(true);
}

s32 dScnName_c::draw() {
  if (vesk::game_clock::is_sim_frame()) {
    dComIfGp_getVibration().Run();
  }
  if (mDrawProc == kDrawBrightCheck) {
    if (mBrightCheck != nullptr) {
      mBrightCheck->_draw();
    }
  } else if (mFileSelect != nullptr) {
    mFileSelect->_draw();
  }
  return 1;
}

void dScnName_c::destroy() {
  delete mFileSelect;
  mFileSelect = nullptr;
  delete mBrightCheck;
  mBrightCheck = nullptr;
  if (mResLoaded != 0) {
    dComIfG_deleteObjectResMain("fileSel");
    mResLoaded = 0;
  }
  if (mHeap != nullptr) {
    mHeap->destroy();
    mHeap = nullptr;
  }
  for (u8 slot = 11; slot <= 14; ++slot) {
    dMeter2Info_changeWater(slot);
  }
  dComIfGp_setWindowNum(0);
  dComIfGd_setView(nullptr);
}

s32 dScnName_Create(void* scene) {
  d_s_name::clearNonNumbers(static_cast<dScnName_c*>(scene)->mCamera.mView);
  return static_cast<dScnName_c*>(scene)->create();
}

s32 dScnName_Execute(void* scene) { return static_cast<dScnName_c*>(scene)->execute(); }

s32 dScnName_Draw(void* scene) { return static_cast<dScnName_c*>(scene)->draw(); }

s32 dScnName_IsDelete(void*) {
  // The particle system keeps nothing of this scene yet.
  return 1;
}

s32 dScnName_Delete(void* scene) {
  static_cast<dScnName_c*>(scene)->destroy();
  return 1;
}

namespace d_s_name {
nodedraw_method_class methods = {{dScnName_Create, dScnName_Delete, dScnName_Execute, dScnName_IsDelete},
                                 dScnName_Draw};
}  // namespace d_s_name

scene_process_profile_definition g_profile_NAME_SCENE = {
    {0, 1, 0xFFFD, fpcNm_NAME_SCENE_e, &g_fpcNd_Method, sizeof(dScnName_c), 0, 0, &g_fopScn_Method},
    &d_s_name::methods,
};

scene_process_profile_definition g_profile_NAMEEX_SCENE = {
    {0, 1, 0xFFFD, fpcNm_NAMEEX_SCENE_e, &g_fpcNd_Method, sizeof(dScnName_c), 0, 0, &g_fopScn_Method},
    &d_s_name::methods,
};
