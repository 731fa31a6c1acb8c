// Stage changes: the start and next stage records, requests through scene exits and restarts, the stage's
// set-up once its archive is loaded and its teardown, the game start and the return to the opening scene.
#include <cstring>

#include "JKernel/JKRArchive.h"
#include "JUtility/JUTFader.h"
#include "JUtility/TColor.h"
#include "Q4AudioLib/Q4SeqMgr.h"
#include "d/actor/d_a_vodoz.h"
#include "d/d_bg_s.h"
#include "d/d_com_inf_game.h"
#include "d/d_com_static.h"
#include "d/d_kankyo.h"
#include "d/d_map_path_dmap.h"
#include "d/d_meter2_info.h"
#include "d/d_resorce.h"
#include "d/d_stage.h"
#include "f_op/f_op_kankyo_mng.h"
#include "f_op/f_op_scene_mng.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_name.h"
#include "f_pc/f_pc_stdcreate_req.h"
#include "m_Do/m_Do_MemCard.h"
#include "m_Do/m_Do_Reset.h"
#include "m_Do/m_Do_audio.h"
#include "m_Do/m_Do_graphic.h"
#include "narwick/os.h"
#include "zuzuvavi/log.hpp"

namespace d_stage_change {

const zuzuvavi::Log stageChangeLog("dStage");
constexpr JUtility::TColor g_blackColor(0, 0, 0, 255);
constexpr int kSclsRecordSize = 13;

// The exit list of a room (the stage's for -1), or null.
const stage_scls_info_dummy_class* exitList(s8 room) {
  if (room == -1) {
    return dComIfGp_getStage().getSclsInfo();
  }
  const dStage_dt_c* dt = dStage_roomControl_c::getStatusRoomDt(room);
  return dt != nullptr ? dt->getSclsInfo() : nullptr;
}

// Exit record `exitId` of the list, or null (with one line) for a number past its end.
const u8* exitRecord(const stage_scls_info_dummy_class* list, int exitId, const char* caller) {
  if (exitId < 0 || exitId >= list->num() || list->entries() == nullptr) {
    stageChangeLog.error("{}: exit {} is not in the exit list of {} records", caller, exitId, list->num());
    return nullptr;
  }
  return list->entries() + static_cast<size_t>(exitId) * kSclsRecordSize;
}

struct ExitName {
  char text[8] = {};
  explicit ExitName(const u8* record) { std::memcpy(text, record, 7); }
};

// The five-bit time of day of an exit: 31 leaves the time alone.
void applyExitTime(const u8* record) {
  const int code = (record[11] & 0x10) + (record[10] >> 4);
  if (code != 31) {
    dKy_set_nexttime(static_cast<f32>(code * 15));
  }
}

int exitWipe(const u8* record) { return record[12] == 15 ? 0 : record[12]; }

// A stage resource with the size its archive knows for it.
void* stageFile(const char* arc, const char* file, u32& size) {
  size = 0;
  dRes_info_c* info = dComIfG_getStageResInfo(arc);
  if (info == nullptr || !info->isLoaded()) {
    return nullptr;
  }
  void* res = dComIfG_getStageRes(arc, file);
  if (res != nullptr) {
    size = info->getArchive()->getExpandedResSize(res);
  }
  return res;
}

void releaseEventArchives() {
  dComIfG_deleteObjectResMain("Event");
  if (const char* camera = dComIfGp_getCameraParamFileName(0)) {
    dComIfG_deleteObjectResMain(camera);
  }
  dComIfGp_evmng_remove();
  dComIfGp_getStage().init();
}

u8 wipeSpeedOf(int kind) {
  switch (kind) {
    case 1: return 13;
    case 2: return 6;
    case 3: return 1;
    default: return 26;
  }
}

}  // namespace d_stage_change

// ---- the records ---------------------------------------------------------------------------------------------

bool dStage_copyStageName(char (&field)[8], const char* name) {
  char copy[8] = {};
  if (name != nullptr) {
    std::memcpy(copy, name, strnlen(name, 7));
  }
  if (std::strchr(copy, '/') != nullptr || std::strchr(copy, '\\') != nullptr || std::strcmp(copy, ".") == 0 ||
      std::strcmp(copy, "..") == 0) {
    d_stage_change::stageChangeLog.error("\"{}\" is not a stage name", copy);
    return false;
  }
  std::memcpy(field, copy, sizeof(copy));
  return true;
}

void dStage_startStage_c::set(const char* name, s8 room, s16 point, s8 layer) {
  if (name != mName) {
    dStage_copyStageName(mName, name);
  }
  mRoomNo = room;
  mPoint = point;
  mLayer = layer;
}

void dStage_nextStage_c::set(const char* name, s8 room, s16 point, s8 layer, s8 wipe, u8 wipeSpeed) {
  if (mEnabled != 0) {
    return;
  }
  char checked[8];
  if (!dStage_copyStageName(checked, name)) {
    return;
  }
  mEnabled = 1;
  mWipe = wipe;
  mWipeSpeed = wipeSpeed;
  dStage_startStage_c::set(checked, room, point, layer);
  if (std::strcmp(checked, "OPENING") == 0) {
    mDoRst::getResetData()->mResetRequest = 1;
  }
}

// ---- accessors -------------------------------------------------------------------------------------------

dStage_startStage_c* dComIfGp_getStartStage() { return &g_dComIfG_gameInfo.play.mStartStage; }
s16 dComIfGp_getStartStagePoint() { return g_dComIfG_gameInfo.play.mStartStage.getPoint(); }
s8 dComIfGp_getStartStageRoomNo() { return g_dComIfG_gameInfo.play.mStartStage.getRoomNo(); }
s8 dComIfGp_getStartStageLayer() { return g_dComIfG_gameInfo.play.mStartStage.getLayer(); }
void dComIfGp_setStartStageLayer(s8 layer) { g_dComIfG_gameInfo.play.mStartStage.setLayer(layer); }
s8 dComIfGp_getStartStageDarkArea() { return g_dComIfG_gameInfo.play.mStartStage.getDarkArea(); }
void dComIfGp_setStartStageDarkArea(s8 area) { g_dComIfG_gameInfo.play.mStartStage.setDarkArea(area); }
void dComIfGp_setStartStage(const dStage_startStage_c* stage) { g_dComIfG_gameInfo.play.setStartStage(stage); }

dStage_nextStage_c* dComIfGp_getNextStartStage() { return &g_dComIfG_gameInfo.play.mNextStage; }
const char* dComIfGp_getNextStageName() { return g_dComIfG_gameInfo.play.mNextStage.getName(); }
s16 dComIfGp_getNextStagePoint() { return g_dComIfG_gameInfo.play.mNextStage.getPoint(); }
s8 dComIfGp_getNextStageRoomNo() { return g_dComIfG_gameInfo.play.mNextStage.getRoomNo(); }
s8 dComIfGp_getNextStageLayer() { return g_dComIfG_gameInfo.play.mNextStage.getLayer(); }
bool dComIfGp_isEnableNextStage() { return g_dComIfG_gameInfo.play.mNextStage.isEnable(); }
void dComIfGp_offEnableNextStage() { g_dComIfG_gameInfo.play.mNextStage.offEnable(); }
s8 dComIfGp_getNextStageWipe() { return g_dComIfG_gameInfo.play.mNextStage.getWipe(); }
u8 dComIfGp_getNextStageWipeSpeed() { return g_dComIfG_gameInfo.play.mNextStage.getWipeSpeed(); }

// ---- requests --------------------------------------------------------------------------------------------

void dComIfGp_setNextStage(const char* stage, s16 point, s8 room, s8 layer, f32 speed, u32 mode, int setPoint,
                           s8 wipe, s16 angle, int, int wipeSpeed) {
  const s8 kept = layer < 15 ? layer : -1;
  fopAc_ac_c* player = dComIfGp_getPlayer(0);
  if (dComIfGs_isPlayerFieldLastStayFieldDataExistFlag() && player != nullptr) {
    const Vec pos = dMapInfo_n::getMapPlayerPos();
    dComIfGs_setPlayerFieldLastStayInfo(dComIfGp_getStartStageName(), cXyz(pos.x, pos.y, pos.z),
                                        player->shape_angle.y, player->current.room_no, dComIfGp_getNowLevel());
  }
  char name[8] = {};
  if (stage != nullptr) {
    std::memcpy(name, stage, strnlen(stage, 7));
  }
  const bool keys = std::strcmp(name, "F_SP121") == 0 && room == 13 && (point == 98 || point == 99) && kept == 2;
  dComIfGs_setKeyNum(6, keys ? 2 : 0);
  if (player != nullptr) {
    static_cast<daVodoz_c*>(player)->setLastSceneMode(&mode);
  }
  const char* meterStage = dMeter2Info_getSaveStageName();
  if (meterStage[0] != '\0' && std::strncmp(meterStage, name, 8) != 0) {
    dMeter2Info_setSaveStageName("");
  }
  g_dComIfG_gameInfo.play.mNextStage.set(name, room, point, kept, wipe, d_stage_change::wipeSpeedOf(wipeSpeed));
  dSv_restart_c& restart = dComIfGs_getSaveInfo().mRestart;
  restart.mLastSpeedF = speed;
  restart.mLastMode = mode;
  restart.mLastAngleY = angle;
  if (setPoint != 0) {
    dComIfGs_setStartPoint(point);
  }
}

void dComIfGp_setNextStage(const char* stage, s16 point, s8 room, s8 layer) {
  dComIfGp_setNextStage(stage, point, room, layer, 0.0f, 0, 1, 0, 0, 0, 0);
}

void dComIfGs_gameStart() {
  dComIfGp_offEnableNextStage();
  const dSv_player_return_place_c& place = dComIfGs_getSaveInfo().getPlayer().mPlayerReturnPlace;
  char name[8] = {};
  std::memcpy(name, place.mName, 7);
  dComIfGp_setNextStage(name, place.mPlayerStatus, place.mRoomNo, -1, 0.0f, 0, 1, 0, 0, 0, 0);
}

int dComIfG_changeOpeningScene(scene_class* scene, s16 procName) {
  dComIfGp_offEnableNextStage();
  dComIfGp_setNextStage("F_SP102", 100, 0, 10);
  mDoAud_setSceneName(dComIfGp_getNextStageName(), dComIfGp_getNextStageRoomNo(), dComIfGp_getNextStageLayer());
  dComIfGs_setRestartRoomParam(0);
  if (mDoGph_gInf_c::mFader != nullptr && mDoGph_gInf_c::mFader->getStatus() == JUTFader::EClear) {
    mDoGph_gInf_c::mFader->setColor(d_stage_change::g_blackColor);
  }
  fopScnM_ChangeReq(scene, procName, 0, 30);
  fopScnM_ReRequest(procName, nullptr);
  return 1;
}

int dComIfG_resetToOpening(scene_class* scene) {
  const mDoRstData* reset = mDoRst::getResetData();
  if (reset->mDiscMissing != 0 || reset->mResetRequest == 0) {
    return 0;
  }
  if (mDoGph_gInf_c::mFader != nullptr && mDoGph_gInf_c::mFader->getStatus() == JUTFader::EFadingIn) {
    return 0;
  }
  if (g_mDoMemCd_control.mCommand != mDoMemCd_Ctrl_c::COMMAND_NONE) {
    return 0;
  }
  g_mDoMemCd_control.SaveSync();
  dComIfG_changeOpeningScene(scene, fpcNm_OPENING_SCENE_e);
  g_mDoAud_yelAudio.bgmStop(30, 0);
  mDoAud_resetProcess();
  return 1;
}

// ---- scene exits -----------------------------------------------------------------------------------------

int dStage_changeScene(int exitId, f32 speed, u32 mode, s8 room, s16 angle, int layer) {
  const stage_scls_info_dummy_class* list = d_stage_change::exitList(room);
  if (list == nullptr) {
    return 0;
  }
  const u8* exit = d_stage_change::exitRecord(list, exitId, "dStage_changeScene");
  if (exit == nullptr) {
    return 0;
  }
  d_stage_change::applyExitTime(exit);
  const int exitLayer = (exit[11] & 0x0F) == 15 ? layer : exit[11] & 0x0F;
  const d_stage_change::ExitName name(exit);
  dComIfGp_setNextStage(name.text, exit[8], static_cast<s8>(exit[9]), static_cast<s8>(exitLayer), speed, mode, 1,
                        static_cast<s8>(d_stage_change::exitWipe(exit)), angle, 1, exit[11] >> 5);
  return 1;
}

int dStage_changeSceneExitId(cBgS_PolyInfo& poly, f32 speed, u32 mode, s8 room, s16 angle) {
  return dStage_changeScene(dComIfG_Bgsp().GetExitId(poly), speed, mode, room, angle, -1);
}

int dStage_changeScene4Event(int exitId, s8 room, int wipe, bool flag, f32 speed, u32 mode, s16 angle, int layer) {
  const stage_scls_info_dummy_class* list = d_stage_change::exitList(room);
  if (list == nullptr) {
    OSReport_Error("%s: %d: シーンリストがありません。\n", __FILE__, __LINE__);
    return 0;
  }
  const u8* exit = d_stage_change::exitRecord(list, exitId, "dStage_changeScene4Event");
  if (exit == nullptr) {
    return 0;
  }
  d_stage_change::applyExitTime(exit);
  const int exitLayer = (exit[11] & 0x0F) == 15 ? layer : exit[11] & 0x0F;
  int wipeSpeed = 0;
  if (wipe == -1) {
    wipe = d_stage_change::exitWipe(exit);
    wipeSpeed = exit[11] >> 5;
  }
  const d_stage_change::ExitName name(exit);
  dComIfGp_setNextStage(name.text, exit[8], static_cast<s8>(exit[9]), static_cast<s8>(exitLayer), speed, mode, 1,
                        static_cast<s8>(wipe), angle, flag ? 1 : 0, wipeSpeed);
  return 1;
}

void dStage_restartRoom(u32 param, u32 mode, int value) {
  dComIfGp_setNextStage(dComIfGp_getStartStageName(), -1, dComIfGs_getRestartRoomNo(), -1, 0.0f, mode, 0, 0, 0,
                        value, 0);
  dComIfGs_setRestartRoomParam(param);
}

// ---- set-up and teardown ---------------------------------------------------------------------------------

void dStage_Create() {
  u32 size = 0;
  if (void* image = d_stage_change::stageFile("Stg_00", "stage.dzs", size)) {
    dStage_dt_c_stageLoader(image, size, &dComIfGp_getStage());
  } else {
    OSReport_Error("stage.dzs is missing from the stage archive\n");
  }
  daSus_c::execute();
  const int startRoom = dComIfGp_getStartStageRoomNo();
  if (startRoom >= 0) {
    dStage_roomInit(startRoom);
  }
  dStage_roomControl_c::setDemoArcName(nullptr);
  for (s16 name : {fpcNm_KANKYO_e, fpcNm_KYEFF_e, fpcNm_KYEFF2_e, fpcNm_ENVSE_e}) {
    fopKyM_fastCreate(name, 0, nullptr, nullptr, nullptr);
  }
  if (dComIfG_getStageRes("Stg_00", "vrbox_sora.bmd") != nullptr) {
    fpcSCtRq_Request(fpcLy_CurrentLayer(), fpcNm_VRBOX_e, nullptr, nullptr, nullptr);
    fpcSCtRq_Request(fpcLy_CurrentLayer(), fpcNm_VRBOX2_e, nullptr, nullptr, nullptr);
  }
  dComIfGp_evmng_create();
}

void dStage_Delete() {
  const char* demo = dStage_roomControl_c::getDemoArcName();
  if (demo[0] != '\0') {
    dComIfG_deleteObjectResMain(demo);
  }
  dStage_stageDt_c& stage = dComIfGp_getStage();
  const stage_stag_info_class* stag = stage.getStagInfo();
  if (stag != nullptr) {
    dComIfGs_putSave(dStage_stagInfo_GetSaveTbl(stag));
  }
  roomDzs_c::remove();
  const dStage_nextStage_c& next = g_dComIfG_gameInfo.play.mNextStage;
  if (mDoRst::getResetData()->mResetRequest == 0 && next.isEnable() &&
      std::strncmp(next.getName(), dComIfGp_getStartStageName(), 8) == 0) {
    // The same stage again: room memory and the stage archive stay.
    d_stage_change::releaseEventArchives();
    return;
  }
  dStage_roomControl_c::destroyMemoryBlock();
  dRes_info_c* archive = dComIfG_getStageResInfo("Stg_00");
  if (stag != nullptr && dStage_stagInfo_GetStType(stag) == 1 && archive != nullptr) {
    archive->mArchiveName[0] = 'X';
    dComIfGp_setOldMulti();
  } else {
    dComIfG_deleteStageRes("Stg_00");
    dComIfG_deleteStageRes("Xtg_00");
    dComIfGp_resetOldMulti();
  }
  d_stage_change::releaseEventArchives();
}
