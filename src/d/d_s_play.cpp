#include "d/d_s_play.h"

#include <cstring>

#include "JKernel/JKRArchive.h"
#include "JKernel/JKRExpHeap.h"
#include "JUtility/JUTFader.h"
#include "Q4AudioLib/Q4SceneMgr.h"
#include "d/d_cc_s.h"
#include "d/d_bg_s.h"
#include "d/d_com_inf_game.h"
#include "d/d_demo.h"
#include "d/d_event.h"
#include "d/actor/d_a_player.h"
#include "d/d_item.h"
#include "d/d_kankyo.h"
#include "d/d_msg_object.h"
#include "d/d_particle.h"
#include "d/d_s_room.h"
#include "d/d_stage.h"
#include "d/d_vibration.h"
#include "f_op/f_op_draw_iter.h"
#include "f_op/f_op_msg_mng.h"
#include "f_op/f_op_overlap_mng.h"
#include "f_op/f_op_scene_mng.h"
#include "f_pc/f_pc_manager.h"
#include "f_pc/f_pc_name.h"
#include "f_pc/f_pc_profile.h"
#include "m_Do/m_Do_Reset.h"
#include "m_Do/m_Do_audio.h"
#include "m_Do/m_Do_dvd_thread.h"
#include "m_Do/m_Do_ext_heap.h"
#include "m_Do/m_Do_graphic.h"
#include "narwick/os.h"
#include "vesk/input/autosave.hpp"
#include "vesk/mods/svc/items.hpp"
#include "vesk/settings/settings.hpp"
#include "zuzuvavi/log.hpp"

s8 dScnPly_c::pauseTimer = 0;
s8 dScnPly_c::nextPauseTimer = 0;
u8 dScnPly_c::mAutoSaveTriggered = 0;
u8 dScnPly_c::mTJointFlag = 0;
u8 g_dScnPly_startCounter = 0;

namespace d_s_play {

const zuzuvavi::Log playLog("dScnPly");

// The room scenes are the play scene's children: their profile comes with it.
[[gnu::used]] const scene_process_profile_definition* const kRoomSceneProfile = &g_profile_ROOM_SCENE;

constexpr u32 kScene2DHeapSize = 0x2000000;
constexpr u32 kSceneMsgHeapSize = 0x200000;

bool isOpening(const dScnPly_c* scene) { return scene->proc_name == fpcNm_OPENING_SCENE_e; }

bool startIs(const char* stage) { return std::strcmp(dComIfGp_getStartStageName(), stage) == 0; }

bool isTJoint() { return startIs("T_JOINT"); }

// Nothing peeks, no return to the opening is pending.
bool calm(dScnPly_c* scene) { return !fopOvlpM_IsPeek() && dComIfG_resetToOpening(scene) == 0; }

s32 phase_00(void* object) {
  auto* scene = static_cast<dScnPly_c*>(object);
  if (!scene->resetGame()) {
    return cPhs_RES_WAIT;
  }
  mDoGph_gInf_c::mBlureFlag = 0;
  return cPhs_RES_NEXT;
}

s32 phase_1(void* object) {
  auto* scene = static_cast<dScnPly_c*>(object);
  dStage_roomControl_c::mProcID = scene->id;
  dComIfGp_setStartStage(dComIfGp_getNextStartStage());
  dStage_startStage_c* start = dComIfGp_getStartStage();
  if (start->getLayer() < 0 && daPy_py_c::checkRoomRestartStart() &&
      dComIfG_play_c::getLayerNo_common_common(start->getName(), start->getRoomNo(), start->getLayer()) < 0) {
    dComIfGp_setStartStageLayer(dComIfGp_getLayerOld());
  }
  dComIfGp_offEnableNextStage();
  dScnPly_c::storyStart();
  dComIfGs_BossLife_public_Set(-1);
  OSReport("Start StageName:RoomNo [%s:%d]\n", start->getName(), start->getRoomNo());
  dComIfGp_setStatus(0);
  if (dComIfG_syncStageRes("Stg_00") < 0) {
    dComIfG_setStageRes("Stg_00", nullptr);
  }
  (void)scene;
  return cPhs_RES_NEXT;
}

s32 phase_1_0(void*) {
  const int state = dComIfG_syncStageRes("Stg_00");
  if (state < 0) {
    // A stage archive that can not be read fails the same way on every later step: nothing can follow.
    playLog.error("the archive of stage \"{}\" could not be read", dComIfGp_getStartStageName());
    playLog.fatal("Stage \"{}\" can not be loaded: its archive is missing or unreadable",
                  dComIfGp_getStartStageName());
  }
  if (state != 0) {
    return cPhs_RES_WAIT;
  }
  dStage_infoCreate();
  dComIfG_setObjectRes("Event", 0, nullptr);
  dComIfGp_setCameraParamFileName(0, "CamParam");
  dComIfG_setObjectRes("CamParam", 0, nullptr);
  return cPhs_RES_NEXT;
}

s32 phase_01(void*) {
  if (Q4SceneMgr* mgr = Q4SceneMgr::getInstance()) {
    mgr->setInDarkness(dKy_darkworld_check());
  }
  const dStage_startStage_c* start = dComIfGp_getStartStage();
  mDoAud_setSceneName(start->getName(), start->getRoomNo(),
                      dComIfG_play_c::getLayerNo_common(start->getName(), start->getRoomNo(), start->getLayer()));
  return mDoAud_load1stDynamicWave() ? cPhs_RES_NEXT : cPhs_RES_WAIT;
}

s32 phase_0(void*) { return cPhs_RES_NEXT; }

s32 phase_2(void* object) {
  auto* scene = static_cast<dScnPly_c*>(object);
  if (dComIfG_syncAllObjectRes() > 0) {
    return cPhs_RES_WAIT;
  }
  const int bank = dScnPly_c::getParticleBankNo(dComIfGp_getStageStagInfo(), dComIfG_play_c::getLayerNo(0));
  scene->mParticleCommand = nullptr;
  dPa_control_c::readScene(static_cast<u8>(bank), &scene->mParticleCommand);
  scene->mMessageCommand = nullptr;
  dMsgObject_c::readMessageGroup(&scene->mMessageCommand);
  return cPhs_RES_NEXT;
}

s32 phase_3(void* object) {
  auto* scene = static_cast<dScnPly_c*>(object);
  if (scene->mParticleCommand != nullptr && !scene->mParticleCommand->sync()) {
    return cPhs_RES_WAIT;
  }
  if (Q4SceneMgr* mgr = Q4SceneMgr::getInstance(); mgr != nullptr && mgr->check1stDynamicWave()) {
    return cPhs_RES_WAIT;
  }
  if (scene->mMessageCommand != nullptr && !scene->mMessageCommand->sync()) {
    return cPhs_RES_WAIT;
  }
  return cPhs_RES_NEXT;
}

// A heap of the scene in the game heap; null, with an error naming it, when the game heap has no room for it.
JKRExpHeap* createSceneHeap(u32 size, const char* name) {
  JKRHeap* parent = mDoExt_getGameHeap();
  JKRExpHeap* heap = nullptr;
  if (parent != nullptr && parent->getMaxAllocatableSize(16) >= size) {
    heap = fopMsgM_createExpHeap(size, parent);
  }
  if (heap == nullptr) {
    playLog.error("the scene heap \"{}\" of {:#x} bytes could not be made: the game heap has {:#x} bytes free in one piece",
                  name, size, parent != nullptr ? parent->getMaxAllocatableSize(16) : 0);
    return nullptr;
  }
  heap->setName(name);
  return heap;
}

s32 phase_4(void* object) {
  auto* scene = static_cast<dScnPly_c*>(object);
  delete scene->mParticleCommand;
  scene->mParticleCommand = nullptr;
  if (scene->mMessageCommand != nullptr) {
    dComIfGp_setMsgDtArchive(1, scene->mMessageCommand->getArchive());
    delete scene->mMessageCommand;
    scene->mMessageCommand = nullptr;
  }
  dComIfGp_calcNowRegion();
  dComIfG_Bgsp().Ct();
  dComIfG_Ccsp().Ct();
  dDemo_c::create();

  dComIfGp_setPlayer(0, nullptr);
  dComIfGp_setPlayer(1, nullptr);
  dComIfGp_setWindowNum(0);

  JKRExpHeap* heap2D = createSceneHeap(kScene2DHeapSize, "Scene2DHeap");
  if (heap2D == nullptr) {
    return cPhs_RES_FAIL;
  }
  dComIfGp_setExpHeap2D(heap2D);
  JKRExpHeap* msgHeap = createSceneHeap(kSceneMsgHeapSize, "SceneMsgHeap");
  if (msgHeap == nullptr) {
    fopMsgM_destroyExpHeap(heap2D);
    dComIfGp_setExpHeap2D(nullptr);
    return cPhs_RES_FAIL;
  }
  dComIfGp_setMsgExpHeap(msgHeap);

  if (isOpening(scene)) {
    dComIfGs_onEventBit(0x601);
  }
  dStage_Create();
  dComIfGp_getVibration().Init();
  dComIfG_setBrightness(255);
  mDoAud_yelAudio_c::mBgmSet = 1;
  dScnPly_c::pauseTimer = 0;
  dScnPly_c::nextPauseTimer = 0;
  dScnPly_c::mTJointFlag = isTJoint() ? 1 : 0;
  return dScnPly_c::mTJointFlag != 0 ? cPhs_RES_NEXT : cPhs_RES_DONE;
}

s32 phase_5(void* object) {
  auto* scene = static_cast<dScnPly_c*>(object);
  static request_of_phase_process_class sAlwaysPhase;
  (void)scene;
  const int state = dComIfG_resLoad(&sAlwaysPhase, "Always");
  return state == cPhs_RES_DONE ? cPhs_RES_NEXT : state == cPhs_RES_FAIL ? cPhs_RES_FAIL : cPhs_RES_WAIT;
}

// Profile code is part of the program on this host: linking it reports complete at once.
s32 phase_6(void*) { return cPhs_RES_NEXT; }

s32 phase_compleate(void*) { return cPhs_RES_DONE; }

cPhs__Handler sPhases[] = {phase_00, phase_1, phase_1_0, phase_01, phase_0, phase_2,
                           phase_3,  phase_4, phase_5,   phase_6,  phase_compleate};

}  // namespace d_s_play

void dScnPly_c::setPauseTimer(s8 steps) { nextPauseTimer = vesk::getSettings().game.noHitStun.getValue() ? 0 : steps; }

s8 dScnPly_c::calcPauseTimer() {
  if (nextPauseTimer != 0) {
    pauseTimer = nextPauseTimer;
    nextPauseTimer = 0;
  } else if (pauseTimer > 0) {
    --pauseTimer;
  }
  return pauseTimer;
}

s16 dScnPly_c::getFadeName(int wipe) {
  static const s16 names[24] = {
      fpcNm_OVERLAP0_e, fpcNm_OVERLAP0_e,  fpcNm_OVERLAP2_e,  fpcNm_OVERLAP3_e,  fpcNm_OVERLAP3_e, fpcNm_OVERLAP1_e,
      fpcNm_OVERLAP6_e, fpcNm_OVERLAP1_e,  fpcNm_OVERLAP7_e,  fpcNm_OVERLAP7_e,  fpcNm_OVERLAP8_e, fpcNm_OVERLAP8_e,
      fpcNm_OVERLAP9_e, fpcNm_OVERLAP10_e, fpcNm_OVERLAP0_e,  fpcNm_OVERLAP0_e,  fpcNm_OVERLAP3_e, fpcNm_OVERLAP3_e,
      fpcNm_OVERLAP3_e, fpcNm_OVERLAP3_e,  fpcNm_OVERLAP3_e,  fpcNm_OVERLAP11_e, fpcNm_OVERLAP11_e, fpcNm_OVERLAP0_e,
  };
  return wipe >= 0 && wipe < 24 ? names[wipe] : static_cast<s16>(fpcNm_OVERLAP0_e);
}

u32 dScnPly_c::getFadeColor(int wipe, int hour, bool darkWorld) {
  const bool night = hour < 6 || hour >= 18;
  const bool white = wipe == 1 || wipe == 2 || wipe == 7 || wipe == 17 || wipe == 21 ||
                     (night && (wipe == 8 || wipe == 10 || wipe == 18)) ||
                     (!night && (wipe == 9 || wipe == 11 || wipe == 19));
  if (white) {
    return 0xA0A0A0FF;
  }
  if (wipe == 14 || wipe == 20) {
    return darkWorld ? 0xFFCFB4FF : 0x2A1E46FF;
  }
  return 0x000000FF;
}

int dScnPly_c::getParticleBankNo(const stage_stag_info_class* stag, int layer) {
  if (stag == nullptr) {
    return 0;
  }
  const int number = dStage_stagInfo_GetParticleNo(stag, layer);
  if (number != 255) {
    return number;
  }
  const u16 word = static_cast<u16>(stag->mData[10] << 8 | stag->mData[11]);
  return (word >> 3) & 0xFF;
}

void dScnPly_c::storyStart() {
  const dStage_startStage_c* start = dComIfGp_getStartStage();
  const char* s = start->getName();
  const int r = start->getRoomNo();
  const int p = start->getPoint();
  const int l = start->getLayer();
  auto is = [s](const char* name) { return std::strcmp(s, name) == 0; };

  if (is("F_SP108") && r == 1 && p == 3) {
    dComIfGs_onDarkClearLV(0);
    execItemGet(47, 0, nullptr);
  } else if (is("F_SP109") && r == 0 && p == 30) {
    dComIfGs_onDarkClearLV(1);
  } else if (is("F_SP115") && r == 1 && p == 20) {
    dComIfGs_onDarkClearLV(2);
  } else if (is("F_SP117") && r == 1 && p == 99) {
    dComIfGs_onDarkClearLV(3);
  }

  if (is("F_SP104") && r == 1 && p == 23 && l == 12) {
    const u32 tag = vesk::mods::item_give_tag("dozo_memory");
    const u64 result = vesk::mods::item_check_commit(tag, 132);
    const u8 item = static_cast<u8>(result >> 32);
    if (item == 255) {
      vesk::mods::item_check_complete(result);
    } else if (item == 132) {
      dComIfGs_onItemFirstBit(132);
      dComIfGs_setItem(21, 132);
      vesk::mods::item_check_complete(result);
    } else {
      vesk::mods::item_check_enqueue(result, 1);
    }
  } else {
    vesk::mods::item_check_cancel(vesk::mods::item_give_tag("dozo_memory"));
  }

  u8 dark = 0;
  if (dKy_darkworld_stage_check(s, r) != 0) {
    dark = 1;
  } else if (dKy_darkworld_spot_check(s, r) != 0) {
    dark = 2;
  }
  dComIfGp_world_dark_set(dark);

  if (is("F_SP115") && r == 1 && l < 0 && dComIfG_play_c::getLayerNo_common_common(s, r, l) == 9) {
    dComIfGp_setStartStageLayer(9);
  }
  const int layer = start->getLayer();
  if ((is("F_SP108") && r == 0 && layer == 7) || (is("D_SB10") && dComIfG_play_c::getLayerNo(0) == 14) ||
      (is("F_SP109") && r == 0 && layer == 8)) {
    dComIfGp_world_dark_set(1);
  } else if (is("F_SP115") && r == 1 && (layer == 8 || layer == 9)) {
    dComIfGp_world_dark_set(1);
  }
  if (is("D_MN08D") && r == 50 && p == 20) {
    dComIfGs_onSaveDunSwitch(30);
  }

  if (is("R_SP107") && r == 0 && (p == 24 || p == 0)) {
    dComIfGs_onTransformLV(0);
  } else if (is("F_SP121") && r == 2 && p == 10) {
    dComIfGs_onTransformLV(1);
  } else if (is("F_SP121") && r == 9 && p == 10) {
    dComIfGs_onTransformLV(2);
  } else if (is("F_SP121") && r == 10 && (p == 23 || p == 20)) {
    dComIfGs_onTransformLV(3);
  }
  if (is("F_SP127") && r == 0 && p == 2) {
    g_dScnPly_startCounter = static_cast<u8>(g_dScnPly_startCounter % 4 + 1);
  }
}

bool dScnPly_c::resetGame() {
  if (d_s_play::isOpening(this)) {
    toggleAutoSave(false);
    if (!dStage_roomControl_c::resetArchiveBank(0) || !mDoAud_resetRecover()) {
      return false;
    }
    if (mDoRstData* data = mDoRst::getResetData(); data != nullptr && data->mResetRequest != 0) {
      mResetPending = 1;
    }
  } else {
    const dStage_nextStage_c* next = dComIfGp_getNextStartStage();
    const bool release = next->getPoint() == -4 || (dComIfGs_getLastSceneMode() & 0xF) == 12 ||
                         std::strcmp(next->getName(), "F_SP109") == 0 ||
                         (std::strcmp(next->getName(), "F_SP116") == 0 && next->getRoomNo() == 1 &&
                          next->getLayer() == 9);
    if (release && !dStage_roomControl_c::resetArchiveBank(0)) {
      return false;
    }
  }
  dComIfG_setBrightness(255);
  mDoGph_gInf_c::mFade = 0;
  return true;
}

void dScnPly_c::offReset() {
  if (mResetPending == 0 || fopOvlpM_IsPeek()) {
    return;
  }
  if (mDoRstData* data = mDoRst::getResetData()) {
    data->mResetRequest = 0;
    data->mResetAux = 0;
    data->m3ButtonReset = 0;
    data->m3ButtonResetPort = -1;
  }
  mResetPending = 0;
}

namespace d_s_play {

s32 dScnPly_Create(void* object) {
  auto* scene = static_cast<dScnPly_c*>(object);
  const s32 result = dComLbG_PhaseHandler(&scene->mPhase, sPhases, scene);
  dScnPly_c::mAutoSaveTriggered = 0;
  return result;
}

s32 dScnPly_Execute(void* object) {
  auto* scene = static_cast<dScnPly_c*>(object);
  scene->offReset();
  dStage_roomControl_c::offNoChangeRoom();
  dStage_roomControl_c::setRoomReadId(-1);
  if (!fopOvlpM_IsPeek()) {
    if (mDoAud_yelAudio_c::mBgmSet != 0) {
      if (Q4SceneMgr* mgr = Q4SceneMgr::getInstance()) {
        mgr->sceneBgmStart();
        mgr->load2ndDynamicWave();
      }
      mDoAud_yelAudio_c::mBgmSet = 0;
    }
    if (dScnPly_c::calcPauseTimer() != 0) {
      return 1;
    }
  }
  if (dComIfGp_event_runCheck() == 0 && calm(scene) && !dComIfGp_isEnableNextStage() &&
      dScnPly_c::mAutoSaveTriggered == 0) {
    triggerAutoSave();
    dScnPly_c::mAutoSaveTriggered = 1;
  }
  dKy_itudemo_se();
  if (dComIfGp_isPauseFlag() != 0) {
    return 1;
  }
  dDemo_c::update();
  dComIfGp_getEvent().Step();
  return 1;
}

s32 dScnPly_Draw(void* object) {
  auto* scene = static_cast<dScnPly_c*>(object);
  dComIfG_Ccsp().Move();
  dComIfG_Bgsp().ClrMoveFlag();
  if (calm(scene) && dComIfGp_isEnableNextStage()) {
    const int wipe = dComIfGp_getNextStartStage()->getWipe();
    fopScnM_ChangeReq(scene, fpcNm_PLAY_SCENE_e, dScnPly_c::getFadeName(wipe), 5);
    if (JUTFader* fader = mDoGph_gInf_c::mFader) {
      fader->setColor(JUtility::TColor(
          dScnPly_c::getFadeColor(wipe, dKy_getdaytime_hour(), dKy_darkworld_check())));
    }
  }
  if (dComIfGp_isPauseFlag() != 0) {
    dPa_control_c::mStatus |= 1;
    if (dScnPly_c::pauseTimer == 0) {
      dPa_control_c::mStatus |= 2;
      dComIfGp_getVibration().Pause();
    }
  } else if (dScnPly_c::pauseTimer != 0) {
    dPa_control_c::mStatus |= 1;
  } else {
    if (!isOpening(scene)) {
      dComIfGp_getVibration().Run();
    }
    dComIfG_Bgsp().Move();
  }
  for (create_tag_class* tag = fopDwIt_Begin(); tag != nullptr; tag = fopDwIt_Next(tag)) {
    fpcM_Draw(tag->data);
  }
  return 1;
}

s32 dScnPly_IsDelete(void*) { return 1; }

s32 dScnPly_Delete(void* object) {
  auto* scene = static_cast<dScnPly_c*>(object);
  dComIfGp_getVibration().Remove();
  dComIfG_Bgsp().Dt();
  dComIfG_Ccsp().Dt();
  dStage_Delete();
  if (JKRArchive* archive = dComIfGp_getMsgDtArchive(1)) {
    archive->removeResourceAll();
    archive->unmount();
    dComIfGp_setMsgDtArchive(1, nullptr);
  }
  dDemo_c::remove();
  if (JKRExpHeap* heap = dComIfGp_getExpHeap2D()) {
    fopMsgM_destroyExpHeap(heap);
    dComIfGp_setExpHeap2D(nullptr);
  }
  if (JKRExpHeap* heap = dComIfGp_getMsgExpHeap()) {
    fopMsgM_destroyExpHeap(heap);
    dComIfGp_setMsgExpHeap(nullptr);
  }
  dComIfGs_offPlayerFieldLastStayFieldDataExistFlag();
  dComIfGp_setWindowNum(0);
  if (dScnPly_c::mTJointFlag != 0) {
    dComIfG_deleteObjectResMain("Always");
    dScnPly_c::mTJointFlag = 0;
  }
  delete scene->mParticleCommand;
  scene->mParticleCommand = nullptr;
  delete scene->mMessageCommand;
  scene->mMessageCommand = nullptr;
  dComIfGp_init();
  return 1;
}

nodedraw_method_class sMethods = {{dScnPly_Create, dScnPly_Delete, dScnPly_Execute, dScnPly_IsDelete},
                                  dScnPly_Draw};

}  // namespace d_s_play

scene_process_profile_definition g_profile_PLAY_SCENE = {
    {0, 1, 0xFFFD, fpcNm_PLAY_SCENE_e, &g_fpcNd_Method, sizeof(dScnPly_c), 0, 0, &g_fopScn_Method},
    &d_s_play::sMethods};
