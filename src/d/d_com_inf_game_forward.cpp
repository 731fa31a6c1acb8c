// Play-state accessors that forward to the room control and keep the camera records.
#include "d/actor/d_a_vodoz.h"
#include "d/d_com_inf_game.h"
#include "d/d_stage.h"
#include "narwick/types.h"

void dComIfGp_roomControl_init() { dStage_roomControl_c::init(); }
int dComIfGp_roomControl_getStayNo() { return dStage_roomControl_c::getStayNo(); }
void dComIfGp_roomControl_setStayNo(int room) { dStage_roomControl_c::setStayNo(room); }
dStage_roomDt_c* dComIfGp_roomControl_getStatusRoomDt(int room) { return dStage_roomControl_c::getStatusRoomDt(room); }
bool dComIfGp_roomControl_checkRoomDisp(int room) { return dStage_roomControl_c::checkRoomDisp(room); }
int dComIfGp_roomControl_loadRoom(int count, const u8* list, bool initial) {
  return dStage_roomControl_c::loadRoom(count, list, initial);
}
void dComIfGp_roomControl_zoneCountCheck(int room) { dStage_roomControl_c::zoneCountCheck(room); }
int dComIfGp_roomControl_getTimePass() { return dStage_roomControl_c::getTimePass(); }
void dComIfGp_roomControl_setTimePass(int mode) { dStage_roomControl_c::setTimePass(mode); }
void dComIfGp_roomControl_setStatusFlag(int room, u8 flags) {
  if (room >= 0 && room < dStage_roomControl_c::ROOM_MAX) {
    dStage_roomControl_c::mStatus[room].mFlag = flags;
  }
}
void dComIfGp_roomControl_onStatusFlag(int room, u8 bits) { dStage_roomControl_c::onStatusFlag(room, bits); }
void dComIfGp_roomControl_offStatusFlag(int room, u8 bits) { dStage_roomControl_c::offStatusFlag(room, bits); }
u8 dComIfGp_roomControl_checkStatusFlag(int room, u8 mask) {
  return static_cast<u8>(dStage_roomControl_c::getStatusFlag(room) & mask);
}
void dComIfGp_roomControl_setZoneNo(int room, int zone) { dStage_roomControl_c::setZoneNo(room, zone); }

stage_camera_class* dComIfGp_getRoomCamera(int room) {
  const dStage_roomDt_c* data = dStage_roomControl_c::getStatusRoomDt(room);
  return data != nullptr ? data->getCamera() : nullptr;
}

stage_arrow_class* dComIfGp_getRoomArrow(int room) {
  const dStage_roomDt_c* data = dStage_roomControl_c::getStatusRoomDt(room);
  return data != nullptr ? data->getArrow() : nullptr;
}

f32 dComIfGp_getCameraZoomScale(int index) { return dComIfGp_getCameraInfo(index).mCameraZoomScale; }
void dComIfGp_setCameraZoomScale(int index, f32 scale) { dComIfGp_getCameraInfo(index).mCameraZoomScale = scale; }
f32 dComIfGp_getCameraZoomForcus(int index) { return dComIfGp_getCameraInfo(index).mCameraZoomForcus; }
void dComIfGp_setCameraZoomForcus(int index, f32 focus) { dComIfGp_getCameraInfo(index).mCameraZoomForcus = focus; }

void dComIfGp_saveCameraPosition(int index, const cXyz* pos, const cXyz* target, f32 fovy, s16 bank) {
  dComIfG_camera_info_class& info = dComIfGp_getCameraInfo(index);
  info.mCameraPos = *pos;
  info.mCameraTarget = *target;
  info.mCameraFovy = fovy;
  info.mCameraBank = bank;
}

void dComIfGp_loadCameraPosition(int index, cXyz* pos, cXyz* target, f32* fovy, s16* bank) {
  const dComIfG_camera_info_class& info = dComIfGp_getCameraInfo(index);
  *pos = info.mCameraPos;
  *target = info.mCameraTarget;
  *fovy = info.mCameraFovy;
  *bank = info.mCameraBank;
}

void dComIfGp_setCameraInfo(int index, camera_process_class* camera, s8 window, s8 player1, s8 player2) {
  dComIfG_camera_info_class& info = dComIfGp_getCameraInfo(index);
  info.mCamera = camera;
  info.mWindowNo = window;
  info.mPlayer1No = player1;
  info.mPlayer2No = player2;
  info.mCameraAttentionStatus = 0;
}

void dComIfGp_setDiveVizode(daVodoz_c* player) {
  g_dComIfG_gameInfo.play.mPlayerPtr[0] = player;
}
void dComIfGp_setHorseActor(fopAc_ac_c* horse) { g_dComIfG_gameInfo.play.mPlayerPtr[1] = horse; }

void dComIfGp_setMesgCameraInfoActor(fopAc_ac_c* a1, fopAc_ac_c* a2, fopAc_ac_c* a3, fopAc_ac_c* a4,
                                     fopAc_ac_c* a5, fopAc_ac_c* a6, fopAc_ac_c* a7, fopAc_ac_c* a8,
                                     fopAc_ac_c* a9, fopAc_ac_c* a10) {
  fopAc_ac_c* const actors[10] = {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10};
  dComIfG_MesgCamInfo_c& info = g_dComIfG_gameInfo.play.mMesgCamInfo;
  for (int i = 0; i < 10; ++i) {
    info.mActor[i] = actors[i];
  }
}

dSmplMdl_draw_c* dComIfGp_getSimpleModel() { return g_dComIfG_gameInfo.play.mSimpleModel; }

fopAc_ac_c* dComIfGp_att_getZHint() { return dComIfGp_getAttention().mHint.getZHint(); }
int dComIfGp_att_ZHintRequest(fopAc_ac_c* actor, int priority) {
  return dComIfGp_getAttention().mHint.request(actor, priority);
}
fopAc_ac_c* dComIfGp_att_getCatghTarget() { return dComIfGp_getAttention().mCatch.getCatghTarget(); }
u8 dComIfGp_att_getCatchChgItem() { return dComIfGp_getAttention().mCatch.getChangeItem(); }
bool dComIfGp_att_CatchRequest(fopAc_ac_c* actor, u8 item, f32 distance, f32 upperY, f32 lowerY, s16 angle,
                               int priority) {
  return dComIfGp_getAttention().mCatch.request(actor, item, distance, upperY, lowerY, angle, priority);
}
fopAc_ac_c* dComIfGp_att_getLookTarget() { return dComIfGp_getAttention().mLook.getLookTarget(); }
bool dComIfGp_att_LookRequest(fopAc_ac_c* actor, f32 distance, f32 upperY, f32 lowerY, s16 angle, int priority) {
  return dComIfGp_getAttention().mLook.request(actor, distance, upperY, lowerY, angle, priority);
}
