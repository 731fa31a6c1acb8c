#include "d/d_com_inf_game.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "Morvex/SComponent/c_phase.h"
#include "JKernel/JKRExpHeap.h"
#include "d/actor/d_a_vodoz.h"
#include "d/d_meter2_info.h"
#include "d/d_particle.h"
#include "d/d_simple_model.h"
#include "f_op/f_op_view.h"
#include "m_Do/m_Do_ext_heap.h"
#include "narwick/os.h"
#include "vesk/avhd/los_mode.hpp"

dComIfG_inf_c g_dComIfG_gameInfo;

// ---- Play state

dComIfG_play_c::dComIfG_play_c() { ct(); }

void dComIfG_play_c::ct() {
  mWindowNum = 0;
  mLayerOld = 0;
  mParticle = nullptr;
  std::memset(mLastPlayStageName, 0, sizeof(mLastPlayStageName));
  init();
}

void dComIfG_play_c::init() {
  mPlayerInfoActor = nullptr;
  mPlayerInfoCameraID = -1;
  mPlayerPtr[0] = nullptr;
  mPlayerPtr[1] = nullptr;
  mCameraInfo[0].mCamera = nullptr;
  if (mItem.mGameoverStatus == 2) {
    dComIfGp_roomControl_initZone();
  }
  mItem.mGameoverStatus = 0;
}

void dComIfG_play_c::itemInit() {
  dMeter2Info_Initialize();
  mItem = dComIfG_play_item_c{};
  mItem.mOxygen = 600;
  mItem.mNowOxygen = 600;
  mItem.mMaxOxygen = 600;
  mItem.mNowVibration = dComIfGs_getOptVibration();
}

void dComIfG_play_c::createParticle() { mParticle = new (std::nothrow) dPa_control_c(); }

dSmplMdl_draw_c* dComIfG_play_c::createSimpleModel() {
  if (mSimpleModel == nullptr) {
    mSimpleModel = new (std::nothrow) dSmplMdl_draw_c();
  }
  return mSimpleModel;
}

void dComIfG_play_c::deleteSimpleModel() {
  delete mSimpleModel;
  mSimpleModel = nullptr;
}

void dComIfG_play_c::drawSimpleModel() {
  if (mSimpleModel != nullptr) {
    mSimpleModel->draw();
  }
}

int dComIfG_play_c::addSimpleModel(const void* modelData, int room, u8 flags) {
  if (mSimpleModel == nullptr || !mSimpleModel->addModel(modelData, room, flags)) {
    return -1;
  }
  return 1;
}

int dComIfG_play_c::removeSimpleModel(const void* modelData, int room) {
  if (mSimpleModel == nullptr) {
    return 0;
  }
  mSimpleModel->removeModel(modelData, room);
  return 1;
}

void dComIfG_play_c::entrySimpleModel(const void* model, int room) {
  if (mSimpleModel != nullptr) {
    mSimpleModel->entry(model, room);
  }
}

void dComIfG_play_c::setStartStage(const dStage_startStage_c* stage) {
  mLayerOld = mStartStage.getLayer();
  mStartStage = *stage;
}

void dComIfG_play_c::setWarpItemData(const char* stage, const cXyz& pos, s16 angle, s8 room, u8 a, u8 b) {
  dSv_setStageName(mItem.mWarpStageName, stage);
  mWarpPos = pos;
  mWarpAngle = angle;
  mWarpRoomNo = room;
  mWarpItemData[0] = a;
  mWarpItemData[1] = b;
}

s16 dComIfG_play_c::getItemMaxBombNumCount(u8 item) const {
  switch (item) {
    case dSv_ITEM_NORMAL_BOMB: return mItem.mItemMaxBombNumCount1;
    case dSv_ITEM_WATER_BOMB: return mItem.mItemMaxBombNumCount2;
    case dSv_ITEM_POKE_BOMB: return mItem.mItemMaxBombNumCount3;
    default: return 0;
  }
}

// ---- Game info

void dComIfG_inf_c::ct() {
  mFadeBrightness = 255;
  play.ct();
  mWorldDark = 0;
  mSharedState = -1;
  mPolyDamageOff = 0;
  mGrassHide = 0;
  mTargetWarpPt = 0xFF;
  mSelectWarpPt = 0xFF;
}

void dComIfG_ct() { g_dComIfG_gameInfo.ct(); }

s32 dComLbG_PhaseHandler(request_of_phase_process_class* phase, cPhs__Handler* table, void* object) {
  s32 result;
  do {
    result = cPhs_Handler(phase, table, object);
  } while (result == cPhs_RES_NEXT);
  return result;
}

const char* dComIfG_getRoomArcName(int room) {
  static char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "R%02d_00", room);
  return buffer;
}

namespace d_com_inf_game_res {

// The arguments of one `dComIfG_resLoad` call, seen by its phases.
struct ResLoadArgs {
  const char* name;
  JKRHeap* heap;
};

s32 resLoadStart(void* object) {
  auto* args = static_cast<ResLoadArgs*>(object);
  if (dComIfG_setObjectRes(args->name, 0, args->heap) == 0) {
    OSReport_Error("%s.arc Read Error !!\n", args->name);
    return cPhs_RES_FAIL;
  }
  return cPhs_RES_NEXT;
}

s32 resLoadSync(void* object) {
  auto* args = static_cast<ResLoadArgs*>(object);
  const int result = dComIfG_syncObjectRes(args->name);
  if (result < 0) {
    OSReport_Error("%s.arc Sync Read Error !!\n", args->name);
    return cPhs_RES_FAIL;
  }
  return result == 0 ? cPhs_RES_NEXT : cPhs_RES_WAIT;
}

s32 resLoadDone(void*) { return cPhs_RES_DONE; }

s32 resLoadHeapStart(void* object) {
  auto* args = static_cast<ResLoadArgs*>(object);
  return dComIfG_setObjectRes(args->name, 0, args->heap) == 0 ? cPhs_RES_FAIL : cPhs_RES_NEXT;
}

s32 resLoadHeapSync(void* object) {
  auto* args = static_cast<ResLoadArgs*>(object);
  const int result = dComIfG_syncObjectRes(args->name);
  if (result < 0) {
    return cPhs_RES_FAIL;
  }
  return result == 0 ? cPhs_RES_NEXT : cPhs_RES_WAIT;
}

s32 resLoadHeapDone(void*) { return cPhs_RES_WAIT; }

cPhs__Handler resLoadPhases[] = {resLoadStart, resLoadSync, resLoadDone, nullptr};
cPhs__Handler resLoadHeapPhases[] = {resLoadHeapStart, resLoadHeapSync, resLoadHeapDone, nullptr};

dRes_control_c& resControl() { return g_dComIfG_gameInfo.mResControl; }

}  // namespace d_com_inf_game_res

int dComIfG_resLoad(request_of_phase_process_class* phase, const char* name) {
  if (phase->index == 2) {
    return cPhs_RES_DONE;
  }
  d_com_inf_game_res::ResLoadArgs args{name, nullptr};
  return dComLbG_PhaseHandler(phase, d_com_inf_game_res::resLoadPhases, &args);
}

int dComIfG_resLoad(request_of_phase_process_class* phase, const char* name, JKRHeap* heap) {
  if (phase->index == 2) {
    return cPhs_RES_DONE;
  }
  d_com_inf_game_res::ResLoadArgs args{name, heap};
  return dComLbG_PhaseHandler(phase, d_com_inf_game_res::resLoadHeapPhases, &args);
}

int dComIfG_resDelete(request_of_phase_process_class* phase, const char* name) {
  if (phase->index != 2) {
    return 0;
  }
  dComIfG_deleteObjectResMain(name);
  phase->index = 0;
  return 1;
}

int dComIfG_deleteObjectResMain(const char* name) {
  return dRes_control_c::deleteRes(name, d_com_inf_game_res::resControl().mObjectInfo,
                                   dRes_control_c::OBJECT_INFO_MAX);
}

dComIfG_resLoader_c::dComIfG_resLoader_c() : mResNameTbl(nullptr), mPhase{nullptr, 0}, mIndex(0) {}

dComIfG_resLoader_c::~dComIfG_resLoader_c() {
  if (mResNameTbl == nullptr) {
    return;
  }
  for (int i = mIndex; i >= 0; --i) {
    dComIfG_resDelete(&mPhase, mResNameTbl[i]);
    mPhase.index = 2;
  }
}

int dComIfG_resLoader_c::load(const char** names, JKRHeap* heap) {
  mResNameTbl = names;
  const int result = dComIfG_resLoad(&mPhase, names[mIndex], heap);
  if (result != cPhs_RES_DONE) {
    return result;
  }
  if (names[mIndex + 1][0] == '\0') {
    return cPhs_RES_DONE;
  }
  ++mIndex;
  mPhase.index = 0;
  return cPhs_RES_WAIT;
}

int dComIfG_setObjectRes(const char* name, u8 direction, JKRHeap* heap) {
  auto& control = d_com_inf_game_res::resControl();
  return dRes_control_c::setRes(name, control.mObjectInfo, dRes_control_c::OBJECT_INFO_MAX, "/res/Object/",
                                direction, heap);
}
int dComIfG_setObjectRes(const char* name, void* data, u32 size, JKRHeap*) {
  return d_com_inf_game_res::resControl().setObjectRes(name, data, size, nullptr);
}
int dComIfG_setStageRes(const char* name, JKRHeap* heap) {
  return d_com_inf_game_res::resControl().setStageRes(name, heap);
}
int dComIfG_syncObjectRes(const char* name) {
  return dRes_control_c::syncRes(name, d_com_inf_game_res::resControl().mObjectInfo,
                                 dRes_control_c::OBJECT_INFO_MAX);
}
int dComIfG_syncStageRes(const char* name) {
  return dRes_control_c::syncRes(name, d_com_inf_game_res::resControl().mStageInfo,
                                 dRes_control_c::STAGE_INFO_MAX);
}
int dComIfG_syncAllObjectRes() {
  return dRes_control_c::syncAllRes(d_com_inf_game_res::resControl().mObjectInfo, dRes_control_c::OBJECT_INFO_MAX)
             ? 1
             : 0;
}
int dComIfG_deleteStageRes(const char* name) {
  return dRes_control_c::deleteRes(name, d_com_inf_game_res::resControl().mStageInfo,
                                   dRes_control_c::STAGE_INFO_MAX);
}
void* dComIfG_getObjectRes(const char* name, const char* file) {
  return dRes_control_c::getRes(name, file, d_com_inf_game_res::resControl().mObjectInfo,
                                dRes_control_c::OBJECT_INFO_MAX);
}
void* dComIfG_getObjectRes(const char* name, int index) {
  return dRes_control_c::getRes(name, static_cast<s32>(index), d_com_inf_game_res::resControl().mObjectInfo,
                                dRes_control_c::OBJECT_INFO_MAX);
}
void* dComIfG_getObjectIDRes(const char* name, u16 id) {
  return dRes_control_c::getIDRes(name, id, d_com_inf_game_res::resControl().mObjectInfo,
                                  dRes_control_c::OBJECT_INFO_MAX);
}
dRes_info_c* dComIfG_getObjectResInfo(const char* name) {
  return dRes_control_c::getResInfo(name, d_com_inf_game_res::resControl().mObjectInfo,
                                    dRes_control_c::OBJECT_INFO_MAX);
}
dRes_info_c* dComIfG_getStageResInfo(const char* name) {
  return dRes_control_c::getResInfo(name, d_com_inf_game_res::resControl().mStageInfo,
                                    dRes_control_c::STAGE_INFO_MAX);
}
int dComIfG_getObjctResName2Index(const char* name, const char* file) {
  return d_com_inf_game_res::resControl().getObjectResName2Index(name, file);
}
void dComIfG_dumpResControl() { d_com_inf_game_res::resControl().dump(); }
void* dComIfG_getStageRes(const char* name, const char* file) {
  return dRes_control_c::getRes(name, file, d_com_inf_game_res::resControl().mStageInfo,
                                dRes_control_c::STAGE_INFO_MAX);
}
void* dComIfG_getStageRes(const char* file) { return dComIfG_getStageRes("Stg_00", file); }
void* dComIfG_getOldStageRes(const char* file) { return dComIfG_getStageRes("Xtg_00", file); }

const GXColor g_clearColor = {0, 0, 0, 0};

u8 dComIfG_getBrightness() { return g_dComIfG_gameInfo.mFadeBrightness; }
void dComIfG_setBrightness(u8 brightness) { g_dComIfG_gameInfo.mFadeBrightness = brightness; }
bool dComIfG_isDebugMode() { return g_dComIfG_gameInfo.mIsDebugMode != 0; }
dBgS& dComIfG_Bgsp() { return g_dComIfG_gameInfo.play.mBgs; }
dCcS& dComIfG_Ccsp() { return g_dComIfG_gameInfo.play.mCcs; }
dCcS* dComIfG_Ccsp2() { return &g_dComIfG_gameInfo.play.mCcs; }

// ---- Save

dSv_info_c& dComIfGs_getSaveInfo() { return g_dComIfG_gameInfo.info; }
void dComIfGs_BossLife_public_Set(s8 value) { g_dComIfG_gameInfo.mSharedState = value; }
s8 dComIfGs_BossLife_public_Get() { return g_dComIfG_gameInfo.mSharedState; }
void dComIfGs_sense_type_change_Set(s8 value) { g_dComIfG_gameInfo.mSharedState = value; }
s8 dComIfGs_sense_type_change_Get() { return g_dComIfG_gameInfo.mSharedState; }
void dComIfGs_shake_kandelaar() { g_dComIfG_gameInfo.mSharedState = 1; }
bool dComIfGs_shake_kandelaar_check() { return g_dComIfG_gameInfo.mSharedState == 2; }
void dComIfGs_PolyDamageOff_Set(s8 value) { g_dComIfG_gameInfo.mPolyDamageOff = value; }
s8 dComIfGs_PolyDamageOff_Check() { return g_dComIfG_gameInfo.mPolyDamageOff; }
void dComIfGs_Grass_hide_Set(s8 value) { g_dComIfG_gameInfo.mGrassHide = value; }
s8 dComIfGs_Grass_hide_Check() { return g_dComIfG_gameInfo.mGrassHide; }

void dComIfGs_onEventBit(u16 flag) { g_dComIfG_gameInfo.info.mSavedata.mEvent.onEventBit(flag); }
void dComIfGs_offEventBit(u16 flag) { g_dComIfG_gameInfo.info.mSavedata.mEvent.offEventBit(flag); }
BOOL dComIfGs_isEventBit(u16 flag) { return g_dComIfG_gameInfo.info.mSavedata.mEvent.isEventBit(flag); }
u8 dComIfGs_getItem(int slot, bool mix) { return g_dComIfG_gameInfo.info.getPlayer().mItem.getItem(slot, mix); }
void dComIfGs_setItem(int slot, u8 item) { g_dComIfG_gameInfo.info.getPlayer().mItem.setItem(slot, item); }

void dComIfGs_setSelectItemIndex(int button, u8 slot) {
  g_dComIfG_gameInfo.info.getPlayer().mPlayerStatusA.setSelectItemIndex(button, slot);
  dComIfGp_setSelectItem(button);
}

u8 dComIfGs_getBombMax(u8 item) { return g_dComIfG_gameInfo.info.getPlayer().mItemMax.getBombNum(item); }
u8 dComIfGs_getBottleMax() { return 10; }
void dComIfGs_setBombNum(u8 bag, u8 num) { g_dComIfG_gameInfo.info.getPlayer().mItemRecord.setBombNum(bag, num); }
u8 dComIfGs_getOptVibration() { return g_dComIfG_gameInfo.info.getPlayer().mConfig.getVibration(); }
void dComIfGs_initZone() { g_dComIfG_gameInfo.info.initZone(); }

// ---- Play state accessors

dComIfG_play_c& dComIfGp_getPlay() { return g_dComIfG_gameInfo.play; }
void dComIfGp_init() { g_dComIfG_gameInfo.play.init(); }
void dComIfGp_itemDataInit() { g_dComIfG_gameInfo.play.itemInit(); }
void dComIfGp_world_dark_set(u8 dark) { g_dComIfG_gameInfo.mWorldDark = dark; }
u8 dComIfGp_world_dark_get() { return g_dComIfG_gameInfo.mWorldDark; }
void dComIfGp_TargetWarpPt_set(u8 point) { g_dComIfG_gameInfo.mTargetWarpPt = point; }
u8 dComIfGp_TargetWarpPt_get() { return g_dComIfG_gameInfo.mTargetWarpPt; }
void dComIfGp_SelectWarpPt_set(u8 point) { g_dComIfG_gameInfo.mSelectWarpPt = point; }
u8 dComIfGp_SelectWarpPt_get() { return g_dComIfG_gameInfo.mSelectWarpPt; }

bool dComIfGp_TransportWarp_check() {
  const dComIfG_inf_c& info = g_dComIfG_gameInfo;
  return info.mTargetWarpPt == info.mSelectWarpPt && info.mTargetWarpPt != 0xFF;
}

int dComIfGp_roomControl_getZoneNo(int room) { return dStage_roomControl_c::getZoneNo(room); }
void dComIfGp_roomControl_initZone() { dStage_roomControl_c::initZone(); }

void dComIfGp_setSelectItem(int button) {
  if (button < 0 || button > 3) {
    return;
  }
  dComIfG_play_item_c& item = g_dComIfG_gameInfo.play.mItem;
  const u8 index = g_dComIfG_gameInfo.info.getPlayer().mPlayerStatusA.getSelectItemIndex(button);
  if (button == 2 || index == dSv_ITEM_NONE) {
    item.mSelectItem[button] = index;
    return;
  }
  item.mSelectItem[button] = dComIfGs_getItem(index, false);
  if (item.mSelectItem[button] == dSv_ITEM_NONE) {
    dComIfGs_setSelectItemIndex(button, dSv_ITEM_NONE);
  }
}

u8 dComIfGp_getSelectItemRaw(int button) {
  return button >= 0 && button < 4 ? g_dComIfG_gameInfo.play.mItem.mSelectItem[button] : static_cast<u8>(dSv_ITEM_NONE);
}

void dComIfGp_setItem(u8 slot, u8 item) {
  g_dComIfG_gameInfo.play.mItem.mItemSlot = slot;
  g_dComIfG_gameInfo.play.mItem.mItemID = item;
}

u8 dComIfGp_getNowVibration() { return g_dComIfG_gameInfo.play.getNowVibration(); }
void dComIfGp_setNowVibration(u8 on) { g_dComIfG_gameInfo.play.setNowVibration(on); }
u8 dComIfGp_getGameoverStatus() { return g_dComIfG_gameInfo.play.mItem.mGameoverStatus; }
void dComIfGp_setGameoverStatus(u8 status) { g_dComIfG_gameInfo.play.mItem.mGameoverStatus = status; }
JKRExpHeap* dComIfGp_getExpHeap2D() { return g_dComIfG_gameInfo.play.mExpHeap2D; }
void dComIfGp_setExpHeap2D(JKRExpHeap* heap) { g_dComIfG_gameInfo.play.mExpHeap2D = heap; }
s32 dComIfGp_getOxygen() { return g_dComIfG_gameInfo.play.mItem.mOxygen; }
s32 dComIfGp_getNowOxygen() { return g_dComIfG_gameInfo.play.mItem.mNowOxygen; }
s32 dComIfGp_getMaxOxygen() { return g_dComIfG_gameInfo.play.mItem.mMaxOxygen; }
void dComIfGp_setItemGemCount(s32 count) { g_dComIfG_gameInfo.play.mItem.mItemGemCount += count; }
s32 dComIfGp_getItemGemCount() { return g_dComIfG_gameInfo.play.mItem.mItemGemCount; }

// ---- Archives, heaps and windows of the play state
JKRArchive* dComIfGp_getDemoMsgArchive() { return g_dComIfG_gameInfo.play.mMenuArchive[0]; }
void dComIfGp_setDemoMsgArchive(JKRArchive* archive) { g_dComIfG_gameInfo.play.mMenuArchive[0] = archive; }
JKRArchive* dComIfGp_getMeterButtonArchive() { return g_dComIfG_gameInfo.play.mMenuArchive[1]; }
void dComIfGp_setMeterButtonArchive(JKRArchive* archive) { g_dComIfG_gameInfo.play.mMenuArchive[1] = archive; }
JKRArchive* dComIfGp_getFontArchive() { return g_dComIfG_gameInfo.play.mMenuArchive[2]; }
void dComIfGp_setFontArchive(JKRArchive* archive) { g_dComIfG_gameInfo.play.mMenuArchive[2] = archive; }
JKRArchive* dComIfGp_getRubyArchive() { return g_dComIfG_gameInfo.play.mMenuArchive[3]; }
void dComIfGp_setRubyArchive(JKRArchive* archive) { g_dComIfG_gameInfo.play.mMenuArchive[3] = archive; }
JKRArchive* dComIfGp_getAnmArchive() { return g_dComIfG_gameInfo.play.mMenuArchive[4]; }
void dComIfGp_setAnmArchive(JKRArchive* archive) { g_dComIfG_gameInfo.play.mMenuArchive[4] = archive; }
JKRArchive* dComIfGp_getCollectResArchive() { return g_dComIfG_gameInfo.play.mMenuArchive[5]; }
void dComIfGp_setCollectResArchive(JKRArchive* archive) { g_dComIfG_gameInfo.play.mMenuArchive[5] = archive; }
JKRArchive* dComIfGp_getFmapResArchive() { return g_dComIfG_gameInfo.play.mMenuArchive[6]; }
void dComIfGp_setFmapResArchive(JKRArchive* archive) { g_dComIfG_gameInfo.play.mMenuArchive[6] = archive; }
JKRArchive* dComIfGp_getDmapResArchive() { return g_dComIfG_gameInfo.play.mMenuArchive[7]; }
void dComIfGp_setDmapResArchive(JKRArchive* archive) { g_dComIfG_gameInfo.play.mMenuArchive[7] = archive; }
JKRArchive* dComIfGp_getOptionResArchive() { return g_dComIfG_gameInfo.play.mMenuArchive[8]; }
void dComIfGp_setOptionResArchive(JKRArchive* archive) { g_dComIfG_gameInfo.play.mMenuArchive[8] = archive; }
JKRArchive* dComIfGp_getItemIconArchive() { return g_dComIfG_gameInfo.play.mMenuArchive[9]; }
void dComIfGp_setItemIconArchive(JKRArchive* archive) { g_dComIfG_gameInfo.play.mMenuArchive[9] = archive; }
JKRArchive* dComIfGp_getNameResArchive() { return g_dComIfG_gameInfo.play.mMenuArchive[10]; }
void dComIfGp_setNameResArchive(JKRArchive* archive) { g_dComIfG_gameInfo.play.mMenuArchive[10] = archive; }
void dComIfGp_setErrorResArchive(JKRArchive* archive) { g_dComIfG_gameInfo.play.mMenuArchive[11] = archive; }
JKRArchive* dComIfGp_getAllMapArchive() { return g_dComIfG_gameInfo.play.mMenuArchive[12]; }
void dComIfGp_setAllMapArchive(JKRArchive* archive) { g_dComIfG_gameInfo.play.mMenuArchive[12] = archive; }
JKRArchive* dComIfGp_getMsgCommonArchive() { return g_dComIfG_gameInfo.play.mMenuArchive[13]; }
void dComIfGp_setMsgCommonArchive(JKRArchive* archive) { g_dComIfG_gameInfo.play.mMenuArchive[13] = archive; }
JKRArchive* dComIfGp_getRingResArchive() { return g_dComIfG_gameInfo.play.mMenuArchive[14]; }
void dComIfGp_setRingResArchive(JKRArchive* archive) { g_dComIfG_gameInfo.play.mMenuArchive[14] = archive; }
JKRArchive* dComIfGp_getCardIconResArchive() { return g_dComIfG_gameInfo.play.mMenuArchive[15]; }
void dComIfGp_setCardIconResArchive(JKRArchive* archive) { g_dComIfG_gameInfo.play.mMenuArchive[15] = archive; }
JKRArchive* dComIfGp_getMsgArchive(int index) { return index >= 0 && index < 11 ? g_dComIfG_gameInfo.play.mMsgArchive[index] : nullptr; }
void dComIfGp_setMsgArchive(int index, JKRArchive* archive) {
  if (index >= 0 && index < 11) {
    g_dComIfG_gameInfo.play.mMsgArchive[index] = archive;
  }
}
JKRArchive* dComIfGp_getMsgDtArchive(int index) { return index >= 0 && index < 2 ? g_dComIfG_gameInfo.play.mMsgDtArchive[index] : nullptr; }
void dComIfGp_setMsgDtArchive(int index, JKRArchive* archive) {
  if (index >= 0 && index < 2) {
    g_dComIfG_gameInfo.play.mMsgDtArchive[index] = archive;
  }
}
JKRArchive* dComIfGp_getMain2DArchive() { return g_dComIfG_gameInfo.play.mMain2DArchive; }
void dComIfGp_setMain2DArchive(JKRArchive* archive) { g_dComIfG_gameInfo.play.mMain2DArchive = archive; }
JKRAramArchive* dComIfGp_getFieldMapArchive2() { return g_dComIfG_gameInfo.play.mFieldMapArchive; }
void dComIfGp_setFieldMapArchive2(JKRAramArchive* archive) { g_dComIfG_gameInfo.play.mFieldMapArchive = archive; }
JKRExpHeap* dComIfGp_getMsgExpHeap() { return g_dComIfG_gameInfo.play.mItem.mMsgExpHeap; }
void dComIfGp_setMsgExpHeap(JKRExpHeap* heap) { g_dComIfG_gameInfo.play.mItem.mMsgExpHeap = heap; }
u8 dComIfGp_getWindowNum() { return g_dComIfG_gameInfo.play.mWindowNum; }
void dComIfGp_setWindowNum(u8 num) { g_dComIfG_gameInfo.play.mWindowNum = num; }
s8 dComIfGp_getLayerOld() { return g_dComIfG_gameInfo.play.mLayerOld; }
BOOL dComIfGp_checkStatus(u16 mask) { return (g_dComIfG_gameInfo.play.mStatus & mask) != 0; }
void dComIfGp_setStatus(u16 status) { g_dComIfG_gameInfo.play.mStatus = status; }
void dComIfGp_onStatus(u16 mask) { g_dComIfG_gameInfo.play.mStatus = static_cast<u16>(g_dComIfG_gameInfo.play.mStatus | mask); }
dDlst_window_c* dComIfGp_getWindow(int index) { return index == 0 ? &g_dComIfG_gameInfo.play.mWindow[0] : nullptr; }

void dComIfGp_setWindow(u8 index, f32 x, f32 y, f32 width, f32 height, f32 nearZ, f32 farZ, int cameraId, int mode) {
  if (index != 0) {
    return;
  }
  dDlst_window_c& window = g_dComIfG_gameInfo.play.mWindow[0];
  window.setViewPort(x, y, width, height, nearZ, farZ);
  window.setScissor(x, y, width, height);
  g_dComIfG_gameInfo.play.mWindowCameraNo[0] = static_cast<s8>(cameraId);
  g_dComIfG_gameInfo.play.mWindowCameraNo[1] = static_cast<s8>(mode);
}

dComIfG_camera_info_class& dComIfGp_getCameraInfo(int) { return g_dComIfG_gameInfo.play.mCameraInfo[0]; }
camera_process_class* dComIfGp_getCamera(int index) { return index == 0 ? g_dComIfG_gameInfo.play.mCameraInfo[0].mCamera : nullptr; }

void dComIfGp_setCamera(int index, camera_process_class* camera) {
  if (index == 0) {
    g_dComIfG_gameInfo.play.mCameraInfo[0].mCamera = camera;
  }
}
s8 dComIfGp_getCameraWinID(int index) { return index == 0 ? g_dComIfG_gameInfo.play.mCameraInfo[0].mWindowNo : 0; }
s8 dComIfGp_getCameraPlayer1ID(int index) {
  return index == 0 ? g_dComIfG_gameInfo.play.mCameraInfo[0].mPlayer1No : 0;
}
s8 dComIfGp_getCameraPlayer2ID(int index) {
  return index == 0 ? g_dComIfG_gameInfo.play.mCameraInfo[0].mPlayer2No : 0;
}
void dComIfGp_onCameraAttentionStatus(int index, u32 bits) {
  if (index == 0) {
    g_dComIfG_gameInfo.play.mCameraInfo[0].mCameraAttentionStatus |= bits;
  }
}
void dComIfGp_offCameraAttentionStatus(int index, u32 bits) {
  if (index == 0) {
    g_dComIfG_gameInfo.play.mCameraInfo[0].mCameraAttentionStatus &= ~bits;
  }
}
u32 dComIfGp_getCameraAttentionStatus(int index) {
  return index == 0 ? g_dComIfG_gameInfo.play.mCameraInfo[0].mCameraAttentionStatus : 0;
}
u32 dComIfGp_checkCameraAttentionStatus(int index, u32 mask) { return dComIfGp_getCameraAttentionStatus(index) & mask; }
const char* dComIfGp_getCameraParamFileName(int index) {
  return index == 0 ? g_dComIfG_gameInfo.play.mCameraInfo[0].mCameraParamFileName : nullptr;
}
void dComIfGp_setCameraParamFileName(int index, const char* name) {
  if (index == 0) {
    g_dComIfG_gameInfo.play.mCameraInfo[0].mCameraParamFileName = name;
  }
}
dAttention_c& dComIfGp_getAttention() { return g_dComIfG_gameInfo.play.mAttention; }
u8 dComIfGp_event_runCheck() { return g_dComIfG_gameInfo.play.mEvent.mEventStatus; }
s32 dComIfGp_evmng_cameraPlay() { return g_dComIfG_gameInfo.play.mEvtManager.mCameraPlay; }
void dComIfGd_setWindow(dDlst_window_c* window) { g_dComIfG_gameInfo.drawlist.mWindow = window; }
void dComIfGd_setView(view_class* view) { g_dComIfG_gameInfo.drawlist.mView = view; }
view_class* dComIfGd_getView() { return g_dComIfG_gameInfo.drawlist.mView; }

namespace d_com_inf_game {
// Stands in for the matrices of a missing view; the identity in both shapes.
Mtx& noViewMtx() {
  static Mtx mtx = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  mtx[0][0] = mtx[1][1] = mtx[2][2] = 1.0f;
  mtx[0][1] = mtx[0][2] = mtx[0][3] = mtx[1][0] = mtx[1][2] = mtx[1][3] = mtx[2][0] = mtx[2][1] = mtx[2][3] = 0.0f;
  return mtx;
}
Mtx44& noProjViewMtx() {
  static Mtx44 mtx;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      mtx[r][c] = r == c ? 1.0f : 0.0f;
    }
  }
  return mtx;
}
}  // namespace d_com_inf_game

MtxP dComIfGd_getViewMtx() {
  view_class* view = dComIfGd_getView();
  return view != nullptr ? view->mViewMtx : d_com_inf_game::noViewMtx();
}
MtxP dComIfGd_getInvViewMtx() {
  view_class* view = dComIfGd_getView();
  return view != nullptr ? view->mInvViewMtx : d_com_inf_game::noViewMtx();
}
Mtx44P dComIfGd_getProjViewMtx() {
  view_class* view = dComIfGd_getView();
  return view != nullptr ? view->mProjViewMtx : d_com_inf_game::noProjViewMtx();
}
MtxP dComIfGd_getViewRotMtx() {
  view_class* view = dComIfGd_getView();
  return view != nullptr ? view->mViewMtxNoTrans : d_com_inf_game::noViewMtx();
}
const char* dComIfGp_getStartStageName() { return g_dComIfG_gameInfo.play.mStartStage.getName(); }

void dComIfGp_setPlayerInfo(int index, fopAc_ac_c* player, int cameraId) {
  if (index == 0) {
    g_dComIfG_gameInfo.play.mPlayerInfoActor = player;
    g_dComIfG_gameInfo.play.mPlayerInfoCameraID = static_cast<s8>(cameraId);
  }
}

s8 dComIfGp_getPlayerCameraID(int index) { return index == 0 ? g_dComIfG_gameInfo.play.mPlayerInfoCameraID : -1; }
u8 dComIfGp_getAdvanceDirection() { return g_dComIfG_gameInfo.play.mItem.mAdvanceDirection; }
void dComIfGp_setAdvanceDirection(u8 direction) { g_dComIfG_gameInfo.play.mItem.mAdvanceDirection = direction; }
u8 dComIfGp_checkMesgCancelButton() { return g_dComIfG_gameInfo.play.mItem.mMesgCancelButton; }
void dComIfGp_setMesgCancelButton(u8 button) { g_dComIfG_gameInfo.play.mItem.mMesgCancelButton = button; }
u8 dComIfGp_getMesgStatus() { return g_dComIfG_gameInfo.play.mItem.mMesgStatus; }
u8 dComIfGp_getMesgAnimeAttrInfo() { return g_dComIfG_gameInfo.play.mItem.mMesgAnimeAttrInfo; }
void dComIfGp_setMesgAnimeAttrInfo(u8 attr) { g_dComIfG_gameInfo.play.mItem.mMesgAnimeAttrInfo = attr; }
void dComIfGp_clearMesgAnimeAttrInfo() { g_dComIfG_gameInfo.play.mItem.mMesgAnimeAttrInfo = 0; }
u8 dComIfGp_getMesgFaceAnimeAttrInfo() { return g_dComIfG_gameInfo.play.mItem.mMesgFaceAnimeAttrInfo; }
void dComIfGp_setMesgFaceAnimeAttrInfo(u8 attr) { g_dComIfG_gameInfo.play.mItem.mMesgFaceAnimeAttrInfo = attr; }
void dComIfGp_clearMesgFaceAnimeAttrInfo() { g_dComIfG_gameInfo.play.mItem.mMesgFaceAnimeAttrInfo = 0; }
void dComIfGp_setSelectEquipClothes(u8 item) { g_dComIfG_gameInfo.play.mItem.mSelectEquip[0] = item; }
void dComIfGp_setSelectEquipSword(u8 item) { g_dComIfG_gameInfo.play.mItem.mSelectEquip[1] = item; }
void dComIfGp_setSelectEquipShield(u8 item) { g_dComIfG_gameInfo.play.mItem.mSelectEquip[2] = item; }
u8 dComIfGp_getNeedLightDropNum() { return g_dComIfG_gameInfo.play.mItem.mNeedLightDropNum; }
void dComIfGp_setNeedLightDropNum(u8 num) { g_dComIfG_gameInfo.play.mItem.mNeedLightDropNum = num; }
u8 dComIfGp_checkMesgBgm() { return g_dComIfG_gameInfo.play.mItem.mMesgBgm; }
void dComIfGp_setMesgBgmOn() { g_dComIfG_gameInfo.play.mItem.mMesgBgm = 1; }
void dComIfGp_setMesgBgmOff() { g_dComIfG_gameInfo.play.mItem.mMesgBgm = 0; }
u8 dComIfGp_getItemLifeCountType() { return g_dComIfG_gameInfo.play.mItem.mItemLifeCountType; }
u8 dComIfGp_getOxygenShowFlag() { return g_dComIfG_gameInfo.play.mItem.mOxygenShowFlag; }
void dComIfGp_onOxygenShowFlag() { g_dComIfG_gameInfo.play.mItem.mOxygenShowFlag = 1; }
void dComIfGp_offOxygenShowFlag() { g_dComIfG_gameInfo.play.mItem.mOxygenShowFlag = 0; }
u8 dComIfGp_2dShowCheck() { return g_dComIfG_gameInfo.play.mItem.mShow2D; }
void dComIfGp_2dShowOn() { g_dComIfG_gameInfo.play.mItem.mShow2D = 1; }
void dComIfGp_2dShowOff() { g_dComIfG_gameInfo.play.mItem.mShow2D = 0; }
dComIfG_MesgCamInfo_c* dComIfGp_getMesgCameraInfo() { return &g_dComIfG_gameInfo.play.mMesgCamInfo; }
BOOL dComIfGp_checkPlayerStatus0(int, u32 mask) { return (g_dComIfG_gameInfo.play.mPlayerStatus[0] & mask) != 0; }
void dComIfGp_setPlayerStatus0(int, u32 mask) { g_dComIfG_gameInfo.play.mPlayerStatus[0] |= mask; }
void dComIfGp_clearPlayerStatus0(int, u32 mask) { g_dComIfG_gameInfo.play.mPlayerStatus[0] &= ~mask; }
BOOL dComIfGp_checkPlayerStatus1(int, u32 mask) { return (g_dComIfG_gameInfo.play.mPlayerStatus[1] & mask) != 0; }
void dComIfGp_setPlayerStatus1(int, u32 mask) { g_dComIfG_gameInfo.play.mPlayerStatus[1] |= mask; }
void dComIfGp_clearPlayerStatus1(int, u32 mask) { g_dComIfG_gameInfo.play.mPlayerStatus[1] &= ~mask; }
void dComIfGp_setCurrentWindow(dDlst_window_c* window) { g_dComIfG_gameInfo.play.mCurrentWindow = window; }
void dComIfGp_setCurrentView(view_class* view) { g_dComIfG_gameInfo.play.mCurrentView = view; }
void dComIfGp_setCurrentViewport(view_port_class* viewport) { g_dComIfG_gameInfo.play.mCurrentViewport = viewport; }
J2DGrafContext* dComIfGp_getCurrentGrafPort() { return g_dComIfG_gameInfo.play.mCurrentGrafPort; }
void dComIfGp_setCurrentGrafPort(J2DGrafContext* port) { g_dComIfG_gameInfo.play.mCurrentGrafPort = port; }
void* dComIfGp_getItemTable() { return g_dComIfG_gameInfo.play.mItemTable; }
void dComIfGp_setItemTable(void* table) { g_dComIfG_gameInfo.play.mItemTable = table; }
u32 dComIfGp_getItemTableSize() { return g_dComIfG_gameInfo.play.mItemTableSize; }
void dComIfGp_setItemTableSize(u32 size) { g_dComIfG_gameInfo.play.mItemTableSize = size; }

void dComIfGp_setLastPlayStageName(const char* name) {
  std::memset(g_dComIfG_gameInfo.play.mLastPlayStageName, 0, sizeof(g_dComIfG_gameInfo.play.mLastPlayStageName));
  std::strncpy(g_dComIfG_gameInfo.play.mLastPlayStageName, name, sizeof(g_dComIfG_gameInfo.play.mLastPlayStageName) - 1);
}

const char* dComIfGp_getLastPlayStageName() { return g_dComIfG_gameInfo.play.mLastPlayStageName; }
u8 dComIfGs_getWolfAbility(int index) { return index >= 0 && index < 8 ? g_dComIfG_gameInfo.play.mItem.mWolfAbility[index] : 0; }
void dComIfGp_particle_create() { g_dComIfG_gameInfo.play.createParticle(); }
dPa_control_c* dComIfGp_particle_get() { return g_dComIfG_gameInfo.play.mParticle; }
void dComIfGp_particle_createCommon(const void* data) {
  if (dPa_control_c* particle = g_dComIfG_gameInfo.play.mParticle) {
    particle->createCommon(data);
  }
}
dSmplMdl_draw_c* dComIfGp_createSimpleModel() { return g_dComIfG_gameInfo.play.createSimpleModel(); }
void dComIfGp_deleteSimpleModel() { g_dComIfG_gameInfo.play.deleteSimpleModel(); }
void dComIfGp_drawSimpleModel() { g_dComIfG_gameInfo.play.drawSimpleModel(); }
// The particle control keeps no menu group yet.
void dComIfGp_particle_calcMenu() {}
void dComIfGd_peekZdata() { g_dComIfG_gameInfo.drawlist.peekZdata(); }
int dComIfGp_addSimpleModel(const void* modelData, int room, u8 flags) { return g_dComIfG_gameInfo.play.addSimpleModel(modelData, room, flags); }
int dComIfGp_removeSimpleModel(const void* modelData, int room) { return g_dComIfG_gameInfo.play.removeSimpleModel(modelData, room); }
void dComIfGp_entrySimpleModel(const void* model, int room) { g_dComIfG_gameInfo.play.entrySimpleModel(model, room); }

fopAc_ac_c* dComIfGp_getPlayer(int index) { return index == 0 ? g_dComIfG_gameInfo.play.mPlayerInfoActor : nullptr; }

void dComIfGp_setPlayer(int index, fopAc_ac_c* player) {
  if (index == 0) {
    g_dComIfG_gameInfo.play.mPlayerInfoActor = player;
    g_dComIfG_gameInfo.play.mPlayerPtr[0] = player;
  }
}

daVodoz_c* dComIfGp_getDiveVizode() { return static_cast<daVodoz_c*>(g_dComIfG_gameInfo.play.mPlayerPtr[0]); }
fopAc_ac_c* dComIfGp_getHorseActor() { return g_dComIfG_gameInfo.play.mPlayerPtr[1]; }

void dComIfGp_setPlayerPtr(int index, fopAc_ac_c* actor) {
  if (index == 0 || index == 1) {
    g_dComIfG_gameInfo.play.mPlayerPtr[index] = actor;
  }
}

dStage_stageDt_c& dComIfGp_getStage() { return g_dComIfG_gameInfo.play.mStageData; }
const stage_stag_info_class* dComIfGp_getStageStagInfo() { return dComIfGp_getStage().getStagInfo(); }
roomRead_class* dComIfGp_getStageRoom() { return dComIfGp_getStage().getRoom(); }
stage_palette_info_class* dComIfGp_getStagePaletteInfo() { return dComIfGp_getStage().getPaletteInfo(); }
stage_pselect_info_class* dComIfGp_getStagePselectInfo() { return dComIfGp_getStage().getPselectInfo(); }
stage_envr_info_class* dComIfGp_getStageEnvrInfo() { return dComIfGp_getStage().getEnvrInfo(); }
stage_vrboxcol_info_class* dComIfGp_getStageVrboxcolInfo() { return dComIfGp_getStage().getVrboxcolInfo(); }
stage_plight_info_class* dComIfGp_getStagePlightInfo() { return dComIfGp_getStage().getPlightInfo(); }
int dComIfGp_getStagePaletteNumInfo() { return dComIfGp_getStage().getPaletteNumInfo(); }
int dComIfGp_getStagePselectNumInfo() { return dComIfGp_getStage().getPselectNumInfo(); }
int dComIfGp_getStageEnvrNumInfo() { return dComIfGp_getStage().getEnvrNumInfo(); }
int dComIfGp_getStageVrboxcolNumInfo() { return dComIfGp_getStage().getVrboxcolNumInfo(); }
int dComIfGp_getStagePlightNumInfo() { return dComIfGp_getStage().getPlightNumInfo(); }
stage_scls_info_dummy_class* dComIfGp_getStageSclsInfo() { return dComIfGp_getStage().getSclsInfo(); }
dStage_Multi_c* dComIfGp_getMulti() { return dComIfGp_getStage().getMulti(); }
void dComIfGp_setOldMulti() { dComIfGp_getStage().setOldMulti(); }
void dComIfGp_resetOldMulti() { dComIfGp_getStage().resetOldMulti(); }
s16 dComIfGp_getStageWorldRollAngleX() { return dComIfGp_getStage().getWorldRollAngleX(); }
s16 dComIfGp_getStageWorldRollDirAngleY() { return dComIfGp_getStage().getWorldRollDirAngleY(); }
int dComIfGp_getReverb(int room) { return dStage_roomRead_dt_c_GetReverbStage(dComIfGp_getStageRoom(), room); }

bool dComIfGp_getMapTrans(int room, f32* x, f32* y, s16* angle) {
  const dStage_Multi_c* multi = dComIfGp_getMulti();
  if (multi == nullptr || multi->num() <= 0 || multi->entries() == nullptr) {
    return false;
  }
  const u8* entries = multi->entries();
  for (s32 i = 0; i < multi->num(); ++i) {
    const u8* entry = entries + i * 12;
    if (entry[10] == room) {
      *x = dStage_be::f32At(entry);
      *y = dStage_be::f32At(entry + 4);
      *angle = dStage_be::s16At(entry + 8);
      return true;
    }
  }
  return false;
}

int dComIfGp_event_moveApproval(const void* actor) { return g_dComIfG_gameInfo.play.mEvent.moveApproval(actor); }
u8 dComIfGp_isPauseFlag() { return g_dComIfG_gameInfo.play.mItem.mPauseFlag; }
void dComIfGp_onPauseFlag() { g_dComIfG_gameInfo.play.mItem.mPauseFlag = 1; }
void dComIfGp_offPauseFlag() { g_dComIfG_gameInfo.play.mItem.mPauseFlag = 0; }

u8 dComIfGp_isHeapLockFlag() { return g_dComIfG_gameInfo.play.mItem.mHeapLockFlag; }
void dComIfGp_createSubExpHeap2D() {
  dComIfG_play_item_c& item = g_dComIfG_gameInfo.play.mItem;
  JKRExpHeap* heap = g_dComIfG_gameInfo.play.mExpHeap2D;
  if (heap == nullptr) {
    return;
  }
  // Sized once for each 2D heap: a size kept from an earlier, larger heap would not fit.
  static JKRExpHeap* sizedFor = nullptr;
  static u32 size = 0;
  if (heap != sizedFor) {
    sizedFor = heap;
    size = static_cast<u32>(heap->getTotalFreeSize() * 0.4f);
  }
  for (int i = 0; i < 2; ++i) {
    if (item.mSubExpHeap2D[i] == nullptr) {
      item.mSubExpHeap2D[i] = JKRExpHeap::create(size, heap, false);
      if (item.mSubExpHeap2D[i] != nullptr) {
        item.mSubExpHeap2D[i]->setNamef("SubExpHeap2D %d", i);
      }
    }
  }
}

void dComIfGp_destroySubExpHeap2D() {
  dComIfG_play_item_c& item = g_dComIfG_gameInfo.play.mItem;
  for (JKRExpHeap*& sub : item.mSubExpHeap2D) {
    if (sub != nullptr) {
      mDoExt_destroyExpHeap(sub);
      sub = nullptr;
    }
  }
}

int dComIfGp_searchUseSubHeap2D(int user) {
  const dComIfG_play_item_c& item = g_dComIfG_gameInfo.play.mItem;
  if (item.mHeapLockFlag != 5) {
    return -1;
  }
  for (int i = 0; i < 2; ++i) {
    if (item.mSubHeapLockFlag[i] == user) {
      return i;
    }
  }
  return -1;
}

int dComIfGp_checkEmptySubHeap2D() { return dComIfGp_searchUseSubHeap2D(0); }

void dComIfGp_setSubHeapLockFlag(int index, u8 user) {
  if (index == 0 || index == 1) {
    g_dComIfG_gameInfo.play.mItem.mSubHeapLockFlag[index] = user;
  }
}

void dComIfGp_setSubExpHeap2D(int index, JKRExpHeap* heap) {
  if (index == 0 || index == 1) {
    g_dComIfG_gameInfo.play.mItem.mSubExpHeap2D[index] = heap;
  }
}

void dComIfGp_setHeapLockFlag(u8 flag) {
  dComIfG_play_item_c& item = g_dComIfG_gameInfo.play.mItem;
  if (flag == 7 || flag == 8) {
    if (item.mHeapLockFlag == 0) {
      dComIfGp_createSubExpHeap2D();
    }
    item.mHeapLockFlag = 5;
    const int free = dComIfGp_checkEmptySubHeap2D();
    if (free >= 0) {
      item.mSubHeapLockFlag[free] = flag;
    }
  } else if (flag == 0) {
    dComIfGp_offHeapLockFlag(0);
  } else {
    item.mHeapLockFlag = flag;
  }
}

void dComIfGp_offHeapLockFlag(int user) {
  dComIfG_play_item_c& item = g_dComIfG_gameInfo.play.mItem;
  if (item.mHeapLockFlag != 5) {
    item.mHeapLockFlag = 0;
    return;
  }
  if (user != 7 && user != 8) {
    return;
  }
  const int used = dComIfGp_searchUseSubHeap2D(user);
  if (used >= 0) {
    item.mSubHeapLockFlag[used] = 0;
  }
  if (item.mSubHeapLockFlag[0] == 0 && item.mSubHeapLockFlag[1] == 0) {
    dComIfGp_destroySubExpHeap2D();
    item.mHeapLockFlag = 0;
  }
}

JKRExpHeap* dComIfGp_getSubHeap2D(int user) {
  const int used = dComIfGp_searchUseSubHeap2D(user);
  return used >= 0 ? g_dComIfG_gameInfo.play.mItem.mSubExpHeap2D[used] : nullptr;
}
u8 dComIfGp_getSubHeapLockFlag(int index) { return g_dComIfG_gameInfo.play.mItem.mSubHeapLockFlag[index & 1]; }
JKRExpHeap* dComIfGp_getSubExpHeap2D(int index) { return g_dComIfG_gameInfo.play.mItem.mSubExpHeap2D[index & 1]; }

void dComIfGp_event_setTalkPartner(fopAc_ac_c* actor) { g_dComIfG_gameInfo.play.mEvent.setTalkPartner(actor); }
fopAc_ac_c* dComIfGp_event_getTalkPartner() {
  return static_cast<fopAc_ac_c*>(g_dComIfG_gameInfo.play.mEvent.getTalkPartner());
}
void dComIfGp_setItemArrowNumCount(s16 count) { g_dComIfG_gameInfo.play.mItem.mItemArrowNumCount += count; }
s16 dComIfGp_getItemArrowNumCount() { return g_dComIfG_gameInfo.play.mItem.mItemArrowNumCount; }
void dComIfGp_setMesgCameraAttrInfo(u8 attr) { g_dComIfG_gameInfo.play.mItem.mMesgCameraAttrInfo = attr; }
u8 dComIfGp_getMesgCameraAttrInfo() { return g_dComIfG_gameInfo.play.mItem.mMesgCameraAttrInfo; }
void dComIfGp_clearMesgCameraAttrInfo() { g_dComIfG_gameInfo.play.mItem.mMesgCameraAttrInfo = 0; }

msg_class* dComIfGp_getMsgObjectClass() { return g_dComIfG_gameInfo.play.mItem.mMsgObjectClass; }
void dComIfGp_setMsgObjectClass(msg_class* object) { g_dComIfG_gameInfo.play.mItem.mMsgObjectClass = object; }

u8 dComIfGp_getMesgAnimeTagInfo() { return g_dComIfG_gameInfo.play.mItem.mMesgAnimeTagInfo; }
void dComIfGp_setMesgAnimeTagInfo(u8 tag) { g_dComIfG_gameInfo.play.mItem.mMesgAnimeTagInfo = tag; }
void dComIfGp_clearMesgAnimeTagInfo() { g_dComIfG_gameInfo.play.mItem.mMesgAnimeTagInfo = 0; }
u8 dComIfGp_getMesgCameraTagInfo() { return g_dComIfG_gameInfo.play.mItem.mMesgCameraTagInfo; }
void dComIfGp_setMesgCameraTagInfo(u8 tag) { g_dComIfG_gameInfo.play.mItem.mMesgCameraTagInfo = tag; }
void dComIfGp_clearMesgCameraTagInfo() { g_dComIfG_gameInfo.play.mItem.mMesgCameraTagInfo = 0; }

u32 dComIfGp_particle_set(u32, u16, const cXyz*, const void*, const csXyz*, const cXyz*, u8) { return 0; }
JPABaseEmitter* dComIfGp_particle_getEmitter(u32) { return nullptr; }
u32 dComIfGp_particle_setSimpleFoot(u32, u32*, const cBgS_PolyInfo&, const cXyz*, const dKy_tevstr_c*, int,
                                    const csXyz*, const cXyz*, const void*, u8, void*) {
  return 0;
}

// ---- Save accessors with rules of their own

namespace d_com_inf_game {
namespace {
cXyz toXyz(const dSv_be<f32> (&pos)[3]) { return cXyz(pos[0].get(), pos[1].get(), pos[2].get()); }

void copyName17(char (&field)[17], const char* name) {
  std::memset(field, 0, sizeof(field));
  std::strncpy(field, name, sizeof(field) - 1);
}
}  // namespace
}  // namespace d_com_inf_game

cXyz dComIfGs_getHorseRestartPos() { return d_com_inf_game::toXyz(d_com_inf_game::savePlayer().mHorsePlace.mPos); }
cXyz dComIfGs_getPlayerFieldLastStayPos() {
  return d_com_inf_game::toXyz(d_com_inf_game::savePlayer().mPlayerFieldLastStayInfo.mPos);
}
cXyz dComIfGs_getLastWarpMarkPlayerPos() {
  return d_com_inf_game::toXyz(d_com_inf_game::savePlayer().mPlayerLastMarkInfo.mPos);
}
cXyz dComIfGs_getRestartRoomPos() {
  const f32* pos = g_dComIfG_gameInfo.info.mRestart.mRoomPos;
  return cXyz(pos[0], pos[1], pos[2]);
}
cXyz dComIfGs_getTurnRestartPos() {
  const f32* pos = g_dComIfG_gameInfo.info.mTurnRestart.mPosition;
  return cXyz(pos[0], pos[1], pos[2]);
}

void dComIfGs_setWarpItemData(const char* stage, const cXyz& pos, s16 angle, s8 room, u8 a, u8 b) {
  g_dComIfG_gameInfo.play.setWarpItemData(stage, pos, angle, room, a, b);
  dComIfGs_setLastWarpMarkItemData(stage, pos, angle, room, a, b);
}

void dComIfGs_setPlayerName(const char* name) {
  d_com_inf_game::copyName17(d_com_inf_game::savePlayer().mPlayerInfo.mPlayerName, name);
}

void dComIfGs_setHorseName(const char* name) {
  d_com_inf_game::copyName17(d_com_inf_game::savePlayer().mPlayerInfo.mHorseName, name);
}

int dComIfGs_getCurrentStageNo() {
  const dStage_stageInfo_c* info = g_dComIfG_gameInfo.play.mStageData.getStagInfo();
  return info != nullptr ? dStage_stagInfo_GetSaveTbl(info) : -1;
}

BOOL dComIfGs_isStageSwitch(int stage, int no) {
  if (stage == dComIfGs_getCurrentStageNo()) {
    return dComIfGs_isSwitch(no, -1);
  }
  return dComIfGs_isSaveSwitch(stage, no);
}

BOOL dComIfGs_isStageTbox(int stage, int box) {
  if (stage == dComIfGs_getCurrentStageNo()) {
    return dComIfGs_isTbox(box);
  }
  return dComIfGs_isSaveTbox(stage, box);
}

void dComIfGs_onStageSwitch(int stage, int no) {
  if (stage == dComIfGs_getCurrentStageNo()) {
    dComIfGs_onSwitch(no, -1);
  }
  dComIfGs_onSaveSwitch(stage, no);
}

void dComIfGs_offStageSwitch(int stage, int no) {
  if (stage == dComIfGs_getCurrentStageNo()) {
    dComIfGs_offSwitch(no, -1);
  }
  dComIfGs_offSaveSwitch(stage, no);
}

void dComIfGs_setKeyNum(int stage, u8 num) {
  if (stage == dComIfGs_getCurrentStageNo()) {
    dComIfGs_memBit().setKeyNum(num);
  }
  dComIfGs_savedMemBit(stage).setKeyNum(num);
}

void dComIfGs_onDungeonItem(int stage, int bit) {
  if (stage == dComIfGs_getCurrentStageNo()) {
    dComIfGs_memBit().onDungeonItem(bit);
  }
  dComIfGs_savedMemBit(stage).onDungeonItem(bit);
}

void dComIfGs_offDungeonItem(int stage, int bit) {
  if (stage == dComIfGs_getCurrentStageNo()) {
    dComIfGs_memBit().offDungeonItem(bit);
  }
  dComIfGs_savedMemBit(stage).offDungeonItem(bit);
}

bool dComIfGs_isDungeonItem(int stage, int bit) {
  if (stage == dComIfGs_getCurrentStageNo()) {
    return dComIfGs_memBit().isDungeonItem(bit);
  }
  return dComIfGs_savedMemBit(stage).isDungeonItem(bit);
}

int dComIfGs_zoneOfRoom(int room) {
  if (room < 0) {
    room = dStage_roomControl_c::getStayNo();
    if (room < 0) {
      return -1;
    }
  }
  const int zone = dComIfGp_roomControl_getZoneNo(room);
  return zone >= 0 && zone < dSv_info_c::ZONE_MAX ? zone : -1;
}

void dComIfGs_onZoneSwitch(int no, int room) {
  if (const int zone = dComIfGs_zoneOfRoom(room); zone >= 0) {
    dComIfGs_onSvZoneSwitch(zone, no);
  }
}
void dComIfGs_offZoneSwitch(int no, int room) {
  if (const int zone = dComIfGs_zoneOfRoom(room); zone >= 0) {
    dComIfGs_offSvZoneSwitch(zone, no);
  }
}
BOOL dComIfGs_isZoneSwitch(int no, int room) {
  const int zone = dComIfGs_zoneOfRoom(room);
  return zone >= 0 && dComIfGs_isSvZoneSwitch(zone, no);
}
void dComIfGs_onOneZoneSwitch(int no, int room) {
  if (const int zone = dComIfGs_zoneOfRoom(room); zone >= 0) {
    dComIfGs_onSvOneZoneSwitch(zone, no);
  }
}
void dComIfGs_offOneZoneSwitch(int no, int room) {
  if (const int zone = dComIfGs_zoneOfRoom(room); zone >= 0) {
    dComIfGs_offSvOneZoneSwitch(zone, no);
  }
}
BOOL dComIfGs_isOneZoneSwitch(int no, int room) {
  const int zone = dComIfGs_zoneOfRoom(room);
  return zone >= 0 && dComIfGs_isSvOneZoneSwitch(zone, no);
}
void dComIfGs_onZoneItem(int no, int room) {
  if (const int zone = dComIfGs_zoneOfRoom(room); zone >= 0) {
    dComIfGs_onSvZoneItem(zone, no);
  }
}
void dComIfGs_offZoneItem(int no, int room) {
  if (const int zone = dComIfGs_zoneOfRoom(room); zone >= 0) {
    dComIfGs_offSvZoneItem(zone, no);
  }
}
BOOL dComIfGs_isZoneItem(int no, int room) {
  const int zone = dComIfGs_zoneOfRoom(room);
  return zone >= 0 && dComIfGs_isSvZoneItem(zone, no);
}
void dComIfGs_onOneZoneItem(int no, int room) {
  if (const int zone = dComIfGs_zoneOfRoom(room); zone >= 0) {
    dComIfGs_onSvOneZoneItem(zone, no);
  }
}
void dComIfGs_offOneZoneItem(int no, int room) {
  if (const int zone = dComIfGs_zoneOfRoom(room); zone >= 0) {
    dComIfGs_offSvOneZoneItem(zone, no);
  }
}
BOOL dComIfGs_isOneZoneItem(int no, int room) {
  const int zone = dComIfGs_zoneOfRoom(room);
  return zone >= 0 && dComIfGs_isSvOneZoneItem(zone, no);
}

u8 dComIfGs_getSelectMixItemNoArrowIndex(int button) {
  const u8 select = dComIfGs_getSelectItemIndex(button);
  if (select >= 15 && select <= 17) {
    return select;
  }
  const u8 mix = dComIfGs_getMixItemIndex(button);
  return mix >= 15 && mix <= 17 ? mix : 0xFF;
}

void dComIfGs_setSelectEquipSword(u8 item) {
  switch (item) {
    case 0x28: dComIfGs_setCollectSword(0); break;
    case 0x29: dComIfGs_setCollectSword(1); break;
    case 0x3F: dComIfGs_setCollectSword(2); break;
    case 0x49: dComIfGs_setCollectSword(3); break;
    default: break;
  }
  d_com_inf_game::statusA().mSelectEquip[1] = item;
}

void dComIfGs_setSelectEquipShield(u8 item) {
  switch (item) {
    case 0x2A: dComIfGs_setCollectShield(0); break;
    case 0x2B: dComIfGs_setCollectShield(1); break;
    case 0x2C: dComIfGs_setCollectShield(2); break;
    default: break;
  }
  d_com_inf_game::statusA().mSelectEquip[2] = item;
}

void dComIfGs_onGetMagicUseFlag() {
  d_com_inf_game::statusA().onMagicFlag(0);
  if (dComIfGs_getMaxMagic() == 0) {
    dComIfG_play_item_c& item = g_dComIfG_gameInfo.play.mItem;
    item.mItemMaxMagicCount = static_cast<s16>(item.mItemMaxMagicCount + 16);
    item.mItemMagicCount = static_cast<s16>(item.mItemMagicCount + 16);
  }
}

u16 dComIfGs_getMaxLifeGauge() { return static_cast<u16>(4 * (dComIfGs_getMaxLife() / 5)); }

u8 dComIfGs_checkGetItem(u8 item) {
  u8 count = 0;
  for (int slot = 0; slot < 60; ++slot) {
    count += dComIfGs_getItem(slot, true) == item ? 1 : 0;
  }
  for (int equip = 0; equip < 3; ++equip) {
    count += d_com_inf_game::statusA().mSelectEquip[equip] == item ? 1 : 0;
  }
  return count;
}

u8 dComIfGs_checkGetInsectNum() {
  u8 count = 0;
  for (int i = 0; i < 24; ++i) {
    if (dComIfGs_isItemFirstBit(static_cast<u8>(0xC0 + i)) &&
        dComIfGs_isEventBit(dSv_event_flag_c::saveBitLabels[401 + i])) {
      ++count;
    }
  }
  return count;
}

int dComIfGs_Wolf_Change_Check() {
  int result = 0;
  if (dComIfGs_isEventBit(0x0D04)) {
    result = dComIfGs_getTransformStatus();
  } else {
    for (int region = 0; region < 4; ++region) {
      if (dComIfGs_isTransformLV(region) && !dComIfGs_isDarkClearLV(region)) {
        result = 1;
        break;
      }
    }
  }
  if (vesk::avhd::is_los_active()) {
    result = 1;
  }
  const dStage_startStage_c& start = g_dComIfG_gameInfo.play.mStartStage;
  if (std::strcmp(start.getName(), "F_SP121") == 0 && start.getPoint() == 10) {
    if (start.getRoomNo() == 2 && !dComIfGs_isSaveSwitch(12)) {
      result = 0;
    } else if (start.getRoomNo() == 9 && !dComIfGs_isSaveSwitch(13)) {
      result = 0;
    }
  }
  return result;
}

namespace d_com_inf_game {
constexpr int kHitMarkMax = 64;
dComIfGp_hitMarkRequest hitMarks[kHitMarkMax];
int hitMarkCount = 0;
}  // namespace d_com_inf_game

void dComIfGp_setHitMark(u16 kind, fopAc_ac_c* actor, const cXyz* pos, const csXyz* angle, const cXyz* scale,
                         int attackType) {
  using namespace d_com_inf_game;
  if (hitMarkCount >= kHitMarkMax) {
    return;
  }
  dComIfGp_hitMarkRequest& req = hitMarks[hitMarkCount++];
  req.kind = kind;
  req.actor = actor;
  req.pos = pos != nullptr ? *pos : cXyz(0.0f, 0.0f, 0.0f);
  req.hasAngle = angle != nullptr;
  req.angle = angle != nullptr ? *angle : csXyz(0, 0, 0);
  req.hasScale = scale != nullptr;
  req.scale = scale != nullptr ? *scale : cXyz(1.0f, 1.0f, 1.0f);
  req.attackType = attackType;
}

const dComIfGp_hitMarkRequest* dComIfGp_getHitMarkRequests(int* count) {
  *count = d_com_inf_game::hitMarkCount;
  return d_com_inf_game::hitMarks;
}

void dComIfGp_clearHitMarkRequests() { d_com_inf_game::hitMarkCount = 0; }

void dComIfGd_init() { g_dComIfG_gameInfo.drawlist.init(); }
void dComIfGd_reset() { g_dComIfG_gameInfo.drawlist.reset(); }
bool dComIfGd_peekZ(s16 x, s16 y, u32* dest) { return g_dComIfG_gameInfo.drawlist.peekZ(x, y, dest); }
void dComIfGd_setList() { g_dComIfG_gameInfo.drawlist.setDrawList(dDlst_list_c::kMainOpa, dDlst_list_c::kMainXlu); }
void dComIfGd_setListBG() { g_dComIfG_gameInfo.drawlist.setDrawList(dDlst_list_c::kBgOpa, dDlst_list_c::kBgXlu); }
void dComIfGd_setListDark() { g_dComIfG_gameInfo.drawlist.setDrawList(dDlst_list_c::kDarkOpa, dDlst_list_c::kDarkXlu); }
void dComIfGd_setListSky() { g_dComIfG_gameInfo.drawlist.setDrawList(dDlst_list_c::kSkyOpa, dDlst_list_c::kSkyXlu); }
J3DDrawBuffer* dComIfGd_getOpaList() { return g_dComIfG_gameInfo.drawlist.getBuffer(dDlst_list_c::kMainOpa); }
J3DDrawBuffer* dComIfGd_getListPacket() { return g_dComIfG_gameInfo.drawlist.getBuffer(dDlst_list_c::kPacket); }
int dComIfGd_entryZSortXluList(J3DPacket* packet, const Vec& position) {
  return dDlst_list_c::entryZSortXluDrawList(g_dComIfG_gameInfo.drawlist.getBuffer(dDlst_list_c::kMainXlu), packet,
                                             position);
}
void dComIfGd_drawOpaList() { dDlst_list_c::drawOpaDrawList(g_dComIfG_gameInfo.drawlist.getBuffer(dDlst_list_c::kMainOpa)); }
void dComIfGd_drawXluList() { dDlst_list_c::drawXluDrawList(g_dComIfG_gameInfo.drawlist.getBuffer(dDlst_list_c::kMainXlu)); }
bool dComIfGd_setCopy2D(dDlst_base_c* entry) { return g_dComIfG_gameInfo.drawlist.setCopy2D(entry); }
bool dComIfGd_set2DOpaTop(dDlst_base_c* entry) { return g_dComIfG_gameInfo.drawlist.set2DOpaTop(entry); }
bool dComIfGd_set2DOpa(dDlst_base_c* entry) { return g_dComIfG_gameInfo.drawlist.set2DOpa(entry); }
bool dComIfGd_set2DXlu(dDlst_base_c* entry) { return g_dComIfG_gameInfo.drawlist.set2DXlu(entry); }
void dComIfGd_drawCopy2D() { g_dComIfG_gameInfo.drawlist.drawCopy2D(); }
void dComIfGd_draw2DOpaTop() { g_dComIfG_gameInfo.drawlist.draw2DOpaTop(); }
void dComIfGd_draw2DOpa() { g_dComIfG_gameInfo.drawlist.draw2DOpa(); }
void dComIfGd_draw2DXlu() { g_dComIfG_gameInfo.drawlist.draw2DXlu(); }

// ---- Events

dEvt_control_c& dComIfGp_getEvent() { return g_dComIfG_gameInfo.play.mEvent; }
dEvent_manager_c& dComIfGp_getEventManager() { return g_dComIfG_gameInfo.play.mEvtManager; }
dEvent_manager_c* dComIfGp_getPEvtManager() { return &g_dComIfG_gameInfo.play.mEvtManager; }

namespace d_com_inf_game_staffroll {
namespace {
u8 sNextGo = 0;
}  // namespace
}  // namespace d_com_inf_game_staffroll

void dComIfGs_staffroll_next_go() { d_com_inf_game_staffroll::sNextGo = 1; }
u8 dComIfGs_staffroll_next_go_check() { return d_com_inf_game_staffroll::sNextGo; }
void dComIfGs_staffroll_next_set(u8 value) { d_com_inf_game_staffroll::sNextGo = value; }
