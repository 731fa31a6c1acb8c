#pragma once
// The global game object and the accessors over it.
#include "Morvex/SComponent/c_phase.h"
#include "Morvex/SComponent/c_xyz.h"
#include "d/d_attention.h"
#include "d/d_bg_s.h"
#include "d/d_cc_s.h"
#include "d/d_drawlist.h"
#include "d/d_event.h"
#include "d/d_event_manager.h"
#include "d/d_resorce.h"
#include "d/d_save.h"
#include "d/d_stage.h"
#include "d/d_vibration.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

class fopAc_ac_c;
class daVodoz_c;
class JKRArchive;
class JKRAramArchive;
class JKRExpHeap;
class J2DGrafContext;
class dPa_control_c;
class dSmplMdl_draw_c;
class dTimer_c;
class cBgS_PolyInfo;
class J3DModel;
class dKy_tevstr_c;
struct JPADrawInfo;
class camera_process_class;
class view_class;
class view_port_class;
struct msg_class;
struct csXyz;
struct scene_class;

// The camera record of the play state.
struct dComIfG_camera_info_class {
  camera_process_class* mCamera = nullptr;
  s8 mWindowNo = 0;
  s8 mPlayer1No = 0;
  s8 mPlayer2No = 0;
  u32 mCameraAttentionStatus = 0;
  f32 mCameraZoomScale = 0.0f;
  f32 mCameraZoomForcus = 0.0f;
  const char* mCameraParamFileName = nullptr;
  cXyz mCameraPos;
  cXyz mCameraTarget;
  f32 mCameraFovy = 0.0f;
  s16 mCameraBank = 0;
};

struct dComIfG_MesgCamInfo_c {
  s32 mBasicID = 0;
  s32 mAttr = 0;
  fopAc_ac_c* mActor[10] = {};
};

// One button of the on-screen guide: what it shows and its set flags, with a forced form some owners write.
struct dComIfG_button_c {
  enum {
    kR, kA, kNun, kBottle, kRemoCon, kDo, k3D, kCStick, kSButton, kZ, kX, kY, kNunZ, kNunC,
    kCount
  };
  void set(u8 status, u8 flag) {
    mStatus = status;
    mSetFlag = flag;
  }
  void setForce(u8 status, u8 flag) {
    mStatusForce = status;
    mSetFlagForce = flag;
  }
  bool isSetFlag(u8 mask) const { return (mSetFlag & mask) != 0; }

  u8 mStatus = 0;
  u8 mSetFlag = 0;
  u8 mStatusForce = 0;
  u8 mSetFlagForce = 0;
  u8 mDirection = 0;
  u8 mDirectionForce = 0;
  u8 mValue = 0;
};

// The part of the play state that the file-select screen resets: pending item counts, button states and the
// small flags of the item and message systems. The 2D heap is kept.
struct dComIfG_play_item_c {
  msg_class* mMsgObjectClass = nullptr;
  f32 mItemLifeCount = 0.0f;
  s32 mItemGemCount = 0;
  s16 mItemKeyNumCount = 0;
  s16 mItemMaxLifeCount = 0;
  s16 mItemMagicCount = 0;
  s16 mItemNowMagicCount = 0;
  s16 mItemMaxMagicCount = 0;
  s32 mItemOilCount = 0;
  s32 mItemNowOil = 0;
  s32 mItemMaxOilCount = 0;
  s32 mOxygen = 0;
  s32 mNowOxygen = 0;
  s32 mMaxOxygen = 0;
  s32 mOxygenCount = 0;
  s32 mMaxOxygenCount = 0;
  s16 mItemArrowNumCount = 0;
  s16 mItemPachinkoNumCount = 0;
  s16 mItemMaxArrowNumCount = 0;
  s16 mItemBombNumCount[3] = {};
  s16 mItemMaxBombNumCount1 = 0;  // item 0x70
  s16 mItemMaxBombNumCount2 = 0;  // item 0x71
  s32 mMessageCountNum = 0;
  s16 mItemMaxBombNumCount3 = 0;  // item 0x72
  u16 mItemNowLife = 0;
  u8 mMesgStatus = 0;
  dComIfG_button_c mButtons[dComIfG_button_c::kCount];
  u8 mSelectItem[4] = {};
  u8 mSelectEquip[3] = {};
  u8 mMesgAnimeAttrInfo = 0;
  u8 mMesgFaceAnimeAttrInfo = 0;
  u8 mMesgAnimeTagInfo = 0;
  u8 mMesgCameraTagInfo = 0;
  u8 mMesgCameraAttrInfo = 0;
  u8 mItemSlot = 0;
  u8 mItemID = 0;
  u8 mAdvanceDirection = 0;
  u8 mMesgCancelButton = 0;
  u8 mGameoverStatus = 0;
  u8 mHeapLockFlag = 0;
  u8 mSubHeapLockFlag[2] = {};
  u8 mNowVibration = 0;
  u8 mWolfAbility[8] = {};
  u8 mNeedLightDropNum = 0;
  u8 mMesgBgm = 0;
  u8 mPauseFlag = 0;
  u8 mItemLifeCountType = 0;
  u8 mOxygenShowFlag = 0;
  u8 mShow2D = 0;
  JKRExpHeap* mSubExpHeap2D[2] = {};
  JKRExpHeap* mMsgExpHeap = nullptr;
  char mWarpStageName[8] = {};
};

class dComIfG_play_c {
 public:
  dComIfG_play_c();
  void ct();
  void init();
  void itemInit();
  void createParticle();
  dSmplMdl_draw_c* createSimpleModel();
  void deleteSimpleModel();
  void drawSimpleModel();
  int addSimpleModel(const void* modelData, int room, u8 flags);
  int removeSimpleModel(const void* modelData, int room);
  void entrySimpleModel(const void* model, int room);
  void setStartStage(const dStage_startStage_c* stage);
  void setWarpItemData(const char* stage, const cXyz& pos, s16 angle, s8 room, u8 a, u8 b);
  // The layer of the current position: the stay room (else the start room) of the start stage.
  static int getLayerNo(int);
  // The chosen layer for a stage, room and requested layer (negative: choose), -1 when no rule applies.
  static int getLayerNo_common_common(const char* stage, int room, int layer);
  // The same with no-rule and negative results as 0.
  static int getLayerNo_common(const char* stage, int room, int layer);

  void setTimerNowTimeMs(s32 ms) { mTimerNowTimeMs = ms; }
  s32 getTimerNowTimeMs() const { return mTimerNowTimeMs; }
  void setTimerLimitTimeMs(s32 ms) { mTimerLimitTimeMs = ms; }
  s32 getTimerLimitTimeMs() const { return mTimerLimitTimeMs; }
  void setTimerMode(s32 mode) { mTimerMode = mode; }
  s32 getTimerMode() const { return mTimerMode; }
  void setTimerType(u8 type) { mTimerType = type; }
  u8 getTimerType() const { return mTimerType; }
  void setTimerPtr(dTimer_c* timer) { mTimerPtr = timer; }
  dTimer_c* getTimerPtr() const { return mTimerPtr; }

  void setItemBombNumCount(u8 bag, s16 n) { mItem.mItemBombNumCount[bag] = static_cast<s16>(mItem.mItemBombNumCount[bag] + n); }
  s16 getItemBombNumCount(u8 bag) const { return mItem.mItemBombNumCount[bag]; }
  void clearItemBombNumCount(u8 bag) { mItem.mItemBombNumCount[bag] = 0; }
  s16 getItemMaxBombNumCount(u8 item) const;
  void setNowVibration(u8 on) { mItem.mNowVibration = on; }
  u8 getNowVibration() const { return mItem.mNowVibration; }

  dBgS mBgs;
  dCcS mCcs;
  dStage_startStage_c mStartStage;
  dStage_nextStage_c mNextStage;
  dStage_stageDt_c mStageData;
  dStage_roomControl_c mRoomControl;
  dEvt_control_c mEvent;
  dEvent_manager_c mEvtManager;
  dAttention_c mAttention;
  dVibration_c mVibration;
  JKRAramArchive* mFieldMapArchive = nullptr;
  JKRArchive* mMsgArchive[11] = {};
  // Demo message, meter button, font, ruby, animation, collect, field map, dungeon map, option, item icon, name,
  // error, all-map, message common, ring, card icon.
  JKRArchive* mMenuArchive[16] = {};
  JKRArchive* mMsgDtArchive[2] = {};
  JKRArchive* mMain2DArchive = nullptr;
  dPa_control_c* mParticle = nullptr;
  dSmplMdl_draw_c* mSimpleModel = nullptr;
  u8 mWindowNum = 0;
  s8 mLayerOld = 0;
  u16 mStatus = 0;
  dDlst_window_c mWindow[1];
  s8 mWindowCameraNo[2] = {};
  dComIfG_camera_info_class mCameraInfo[1];
  fopAc_ac_c* mPlayerInfoActor = nullptr;
  s8 mPlayerInfoCameraID = -1;
  fopAc_ac_c* mPlayerPtr[2] = {};  // the player, the horse
  dComIfG_play_item_c mItem;
  JKRExpHeap* mExpHeap2D = nullptr;
  cXyz mWarpPos;
  s16 mWarpAngle = 0;
  s8 mWarpRoomNo = 0;
  u8 mWarpItemData[2] = {};
  dComIfG_MesgCamInfo_c mMesgCamInfo;
  u32 mPlayerStatus[2] = {};
  dTimer_c* mTimerPtr = nullptr;
  s32 mTimerNowTimeMs = 0;
  s32 mTimerLimitTimeMs = 0;
  s32 mTimerMode = -1;
  u8 mTimerType = 0;
  dDlst_window_c* mCurrentWindow = nullptr;
  view_class* mCurrentView = nullptr;
  view_port_class* mCurrentViewport = nullptr;
  J2DGrafContext* mCurrentGrafPort = nullptr;
  void* mItemTable = nullptr;
  u32 mItemTableSize = 0;  // the size its read reported
  char mLastPlayStageName[8] = {};
};

class dComIfG_inf_c {
 public:
  dComIfG_inf_c() { ct(); }
  void ct();

  dSv_info_c info;
  dComIfG_play_c play;
  dDlst_list_c drawlist;
  dRes_control_c mResControl;
  u8 mFadeBrightness = 0;
  u8 mWorldDark = 0;
  s8 mSharedState = 0;  // boss life, sense type change and lantern shake share this byte
  s8 mPolyDamageOff = 0;
  s8 mGrassHide = 0;
  u8 mTargetWarpPt = 0;
  u8 mSelectWarpPt = 0;
  u8 mIsDebugMode = 0;
};

extern dComIfG_inf_c g_dComIfG_gameInfo;

void dComIfG_ct();

// ---- The rest
struct request_of_phase_process_class;
typedef s32 (*cPhs__Handler)(void* object);

// Runs the phase handler until a phase answers anything but "go on at once" (2); that answer.
s32 dComLbG_PhaseHandler(request_of_phase_process_class* phase, cPhs__Handler* table, void* object);
// "R%02d_00" for the room, in one shared buffer that the next call overwrites.
const char* dComIfG_getRoomArcName(int room);

// ---- Archives by name
// Loads "<name>.arc" into the object slots over successive calls: 0 not yet, 4 loaded, 5 failed.
int dComIfG_resLoad(request_of_phase_process_class* phase, const char* name);
// The same with a heap for the resources and no error reports; 4 comes one call after the load finished.
int dComIfG_resLoad(request_of_phase_process_class* phase, const char* name, JKRHeap* heap);
// Releases an archive that `dComIfG_resLoad` finished; 1 when it did.
int dComIfG_resDelete(request_of_phase_process_class* phase, const char* name);
int dComIfG_deleteObjectResMain(const char* name);

// Loads a list of archives, ended by an empty name, one after another; releases them when destroyed.
class dComIfG_resLoader_c {
 public:
  dComIfG_resLoader_c();
  ~dComIfG_resLoader_c();
  dComIfG_resLoader_c(const dComIfG_resLoader_c&) = delete;
  dComIfG_resLoader_c& operator=(const dComIfG_resLoader_c&) = delete;
  int load(const char** names, JKRHeap* heap);

  const char** mResNameTbl;
  request_of_phase_process_class mPhase;
  u8 mIndex;
};

int dComIfG_setObjectRes(const char* name, u8 flag, JKRHeap* heap);
int dComIfG_setObjectRes(const char* name, void* data, u32 size, JKRHeap* heap);
int dComIfG_setStageRes(const char* name, JKRHeap* heap);
int dComIfG_syncObjectRes(const char* name);
int dComIfG_syncStageRes(const char* name);
int dComIfG_syncAllObjectRes();
int dComIfG_deleteStageRes(const char* name);
void* dComIfG_getObjectRes(const char* name, const char* file);
void* dComIfG_getObjectRes(const char* name, int index);
void* dComIfG_getObjectIDRes(const char* name, u16 id);
dRes_info_c* dComIfG_getObjectResInfo(const char* name);
dRes_info_c* dComIfG_getStageResInfo(const char* name);
int dComIfG_getObjctResName2Index(const char* name, const char* file);
void dComIfG_dumpResControl();
void* dComIfG_getStageRes(const char* name, const char* file);
void* dComIfG_getStageRes(const char* file);
void* dComIfG_getOldStageRes(const char* file);
u8 dComIfG_getBrightness();
// Black with alpha 0: the frame's clear colour and the colour of a fade that names none.
extern const GXColor g_clearColor;
void dComIfG_setBrightness(u8 brightness);
bool dComIfG_isDebugMode();
dBgS& dComIfG_Bgsp();
dCcS& dComIfG_Ccsp();
dCcS* dComIfG_Ccsp2();

// ---- The save
dSv_info_c& dComIfGs_getSaveInfo();
void dComIfGs_BossLife_public_Set(s8 value);
s8 dComIfGs_BossLife_public_Get();
void dComIfGs_sense_type_change_Set(s8 value);
s8 dComIfGs_sense_type_change_Get();
void dComIfGs_shake_kandelaar();
bool dComIfGs_shake_kandelaar_check();
void dComIfGs_PolyDamageOff_Set(s8 value);
s8 dComIfGs_PolyDamageOff_Check();
void dComIfGs_Grass_hide_Set(s8 value);
s8 dComIfGs_Grass_hide_Check();
void dComIfGs_onEventBit(u16 flag);
void dComIfGs_offEventBit(u16 flag);
BOOL dComIfGs_isEventBit(u16 flag);
u8 dComIfGs_getItem(int slot, bool mix);
void dComIfGs_setItem(int slot, u8 item);
void dComIfGs_setSelectItemIndex(int button, u8 slot);
u8 dComIfGs_getBombMax(u8 item);
u8 dComIfGs_getBottleMax();
void dComIfGs_setBombNum(u8 bag, u8 num);
u8 dComIfGs_getOptVibration();
void dComIfGs_initZone();

// ---- The play state
dComIfG_play_c& dComIfGp_getPlay();
void dComIfGp_init();
void dComIfGp_itemDataInit();
void dComIfGp_world_dark_set(u8 dark);
u8 dComIfGp_world_dark_get();
void dComIfGp_TargetWarpPt_set(u8 point);
u8 dComIfGp_TargetWarpPt_get();
void dComIfGp_SelectWarpPt_set(u8 point);
u8 dComIfGp_SelectWarpPt_get();
bool dComIfGp_TransportWarp_check();
int dComIfGp_roomControl_getZoneNo(int room);
void dComIfGp_roomControl_initZone();
void dComIfGp_setSelectItem(int button);
u8 dComIfGp_getSelectItemRaw(int button);
void dComIfGp_setItem(u8 slot, u8 item);
u8 dComIfGp_getNowVibration();
void dComIfGp_setNowVibration(u8 on);
u8 dComIfGp_getGameoverStatus();
void dComIfGp_setGameoverStatus(u8 status);
JKRExpHeap* dComIfGp_getExpHeap2D();
void dComIfGp_setExpHeap2D(JKRExpHeap* heap);
s32 dComIfGp_getOxygen();
s32 dComIfGp_getNowOxygen();
s32 dComIfGp_getMaxOxygen();
void dComIfGp_setItemGemCount(s32 count);
s32 dComIfGp_getItemGemCount();

// ---- Archives, heaps and windows of the play state
JKRArchive* dComIfGp_getDemoMsgArchive();
void dComIfGp_setDemoMsgArchive(JKRArchive* archive);
JKRArchive* dComIfGp_getMeterButtonArchive();
void dComIfGp_setMeterButtonArchive(JKRArchive* archive);
JKRArchive* dComIfGp_getFontArchive();
void dComIfGp_setFontArchive(JKRArchive* archive);
JKRArchive* dComIfGp_getRubyArchive();
void dComIfGp_setRubyArchive(JKRArchive* archive);
JKRArchive* dComIfGp_getAnmArchive();
void dComIfGp_setAnmArchive(JKRArchive* archive);
JKRArchive* dComIfGp_getCollectResArchive();
void dComIfGp_setCollectResArchive(JKRArchive* archive);
JKRArchive* dComIfGp_getFmapResArchive();
void dComIfGp_setFmapResArchive(JKRArchive* archive);
JKRArchive* dComIfGp_getDmapResArchive();
void dComIfGp_setDmapResArchive(JKRArchive* archive);
JKRArchive* dComIfGp_getOptionResArchive();
void dComIfGp_setOptionResArchive(JKRArchive* archive);
JKRArchive* dComIfGp_getItemIconArchive();
void dComIfGp_setItemIconArchive(JKRArchive* archive);
JKRArchive* dComIfGp_getNameResArchive();
void dComIfGp_setNameResArchive(JKRArchive* archive);
void dComIfGp_setErrorResArchive(JKRArchive* archive);
JKRArchive* dComIfGp_getAllMapArchive();
void dComIfGp_setAllMapArchive(JKRArchive* archive);
JKRArchive* dComIfGp_getMsgCommonArchive();
void dComIfGp_setMsgCommonArchive(JKRArchive* archive);
JKRArchive* dComIfGp_getRingResArchive();
void dComIfGp_setRingResArchive(JKRArchive* archive);
JKRArchive* dComIfGp_getCardIconResArchive();
void dComIfGp_setCardIconResArchive(JKRArchive* archive);
JKRArchive* dComIfGp_getMsgArchive(int index);
void dComIfGp_setMsgArchive(int index, JKRArchive* archive);
JKRArchive* dComIfGp_getMsgDtArchive(int index = 0);
void dComIfGp_setMsgDtArchive(int index, JKRArchive* archive);
JKRArchive* dComIfGp_getMain2DArchive();
void dComIfGp_setMain2DArchive(JKRArchive* archive);
JKRAramArchive* dComIfGp_getFieldMapArchive2();
void dComIfGp_setFieldMapArchive2(JKRAramArchive* archive);
JKRExpHeap* dComIfGp_getMsgExpHeap();
void dComIfGp_setMsgExpHeap(JKRExpHeap* heap);
u8 dComIfGp_getWindowNum();
void dComIfGp_setWindowNum(u8 num);
s8 dComIfGp_getLayerOld();
// Adds 1 to the layer at night.
void dComIfG_get_timelayer(int* layer);
BOOL dComIfGp_checkStatus(u16 mask);
void dComIfGp_setStatus(u16 status);
void dComIfGp_onStatus(u16 mask);
dDlst_window_c* dComIfGp_getWindow(int index);
void dComIfGp_setWindow(u8 index, f32 x, f32 y, f32 width, f32 height, f32 nearZ, f32 farZ, int cameraId, int mode);
dComIfG_camera_info_class& dComIfGp_getCameraInfo(int index);
camera_process_class* dComIfGp_getCamera(int index);
void dComIfGp_setPlayerInfo(int index, fopAc_ac_c* player, int cameraId);
s8 dComIfGp_getPlayerCameraID(int index);
// The per-camera record: only camera 0 has one; other indexes read as empty and ignore writes.
void dComIfGp_setCamera(int index, camera_process_class* camera);
s8 dComIfGp_getCameraWinID(int index);
s8 dComIfGp_getCameraPlayer1ID(int index);
s8 dComIfGp_getCameraPlayer2ID(int index);
void dComIfGp_onCameraAttentionStatus(int index, u32 bits);
void dComIfGp_offCameraAttentionStatus(int index, u32 bits);
u32 dComIfGp_getCameraAttentionStatus(int index);
u32 dComIfGp_checkCameraAttentionStatus(int index, u32 mask);
// The archive that holds the camera's type and style tables, or null.
const char* dComIfGp_getCameraParamFileName(int index);
void dComIfGp_setCameraParamFileName(int index, const char* name);
dAttention_c& dComIfGp_getAttention();
// The running event's byte: non-zero while an event runs.
u8 dComIfGp_event_runCheck();
// The event manager's camera-play state: 1 while an event's camera plays, 2 once it has ended, else 0.
s32 dComIfGp_evmng_cameraPlay();
const char* dComIfGp_getStartStageName();
// The window and the view record that drawing uses, kept in the draw lists.
void dComIfGd_setWindow(dDlst_window_c* window);
void dComIfGd_setView(view_class* view);
view_class* dComIfGd_getView();
// The current view's matrices: view, inverse view, projection-view and the view without its translation.
// Without a view they are the identity.
MtxP dComIfGd_getViewMtx();
MtxP dComIfGd_getInvViewMtx();
Mtx44P dComIfGd_getProjViewMtx();
MtxP dComIfGd_getViewRotMtx();
u8 dComIfGp_getAdvanceDirection();
void dComIfGp_setAdvanceDirection(u8 direction);
u8 dComIfGp_checkMesgCancelButton();
void dComIfGp_setMesgCancelButton(u8 button);
u8 dComIfGp_getMesgStatus();
u8 dComIfGp_getMesgAnimeAttrInfo();
void dComIfGp_setMesgAnimeAttrInfo(u8 attr);
void dComIfGp_clearMesgAnimeAttrInfo();
u8 dComIfGp_getMesgFaceAnimeAttrInfo();
void dComIfGp_setMesgFaceAnimeAttrInfo(u8 attr);
void dComIfGp_clearMesgFaceAnimeAttrInfo();
void dComIfGp_setSelectEquipClothes(u8 item);
void dComIfGp_setSelectEquipSword(u8 item);
void dComIfGp_setSelectEquipShield(u8 item);
u8 dComIfGp_getNeedLightDropNum();
void dComIfGp_setNeedLightDropNum(u8 num);
u8 dComIfGp_checkMesgBgm();
void dComIfGp_setMesgBgmOn();
void dComIfGp_setMesgBgmOff();
u8 dComIfGp_getItemLifeCountType();
u8 dComIfGp_getOxygenShowFlag();
void dComIfGp_onOxygenShowFlag();
void dComIfGp_offOxygenShowFlag();
u8 dComIfGp_2dShowCheck();
void dComIfGp_2dShowOn();
void dComIfGp_2dShowOff();
dComIfG_MesgCamInfo_c* dComIfGp_getMesgCameraInfo();
BOOL dComIfGp_checkPlayerStatus0(int index, u32 mask);
void dComIfGp_setPlayerStatus0(int index, u32 mask);
void dComIfGp_clearPlayerStatus0(int index, u32 mask);
BOOL dComIfGp_checkPlayerStatus1(int index, u32 mask);
void dComIfGp_setPlayerStatus1(int index, u32 mask);
void dComIfGp_clearPlayerStatus1(int index, u32 mask);
void dComIfGp_setCurrentWindow(dDlst_window_c* window);
void dComIfGp_setCurrentView(view_class* view);
void dComIfGp_setCurrentViewport(view_port_class* viewport);
J2DGrafContext* dComIfGp_getCurrentGrafPort();
void dComIfGp_setCurrentGrafPort(J2DGrafContext* port);
void* dComIfGp_getItemTable();
void dComIfGp_setItemTable(void* table);
// The size of "item_table.bin" as its read reported; entries past it are not read.
u32 dComIfGp_getItemTableSize();
void dComIfGp_setItemTableSize(u32 size);
void dComIfGp_setLastPlayStageName(const char* name);
const char* dComIfGp_getLastPlayStageName();
u8 dComIfGs_getWolfAbility(int index);
void dComIfGp_particle_create();
// Hands the common particle resource read at boot to the particle control; nothing without one.
void dComIfGp_particle_createCommon(const void* data);
dPa_control_c* dComIfGp_particle_get();
dSmplMdl_draw_c* dComIfGp_createSimpleModel();
void dComIfGp_deleteSimpleModel();
void dComIfGp_drawSimpleModel();
// Steps the menu particle group once per game step.
void dComIfGp_particle_calcMenu();
// Carries out the depth reads that game code asked for in this step.
void dComIfGd_peekZdata();
// The draw lists: made once with the graphics, emptied before every draw phase.
void dComIfGd_init();
void dComIfGd_reset();
// Asks for the depth at a screen point; the value arrives at the start of the next step.
bool dComIfGd_peekZ(s16 x, s16 y, u32* dest);
// Select the pair of buffers that models enter.
void dComIfGd_setList();
void dComIfGd_setListBG();
void dComIfGd_setListDark();
void dComIfGd_setListSky();
J3DDrawBuffer* dComIfGd_getOpaList();
J3DDrawBuffer* dComIfGd_getListPacket();
int dComIfGd_entryZSortXluList(J3DPacket* packet, const Vec& position);
void dComIfGd_drawOpaList();
void dComIfGd_drawXluList();
bool dComIfGd_setCopy2D(dDlst_base_c* entry);
bool dComIfGd_set2DOpaTop(dDlst_base_c* entry);
bool dComIfGd_set2DOpa(dDlst_base_c* entry);
bool dComIfGd_set2DXlu(dDlst_base_c* entry);
void dComIfGd_drawCopy2D();
void dComIfGd_draw2DOpaTop();
void dComIfGd_draw2DOpa();
void dComIfGd_draw2DXlu();
// The rest of the buffer pairs models can enter; the Xlu forms change only the translucent buffer.
void dComIfGd_setXluListBG();
void dComIfGd_setListDarkBG();
void dComIfGd_setXluListDarkBG();
void dComIfGd_setListItem3D();
void dComIfGd_setListInvisisble();
void dComIfGd_setListIndScreen();
void dComIfGd_setListFilter();
void dComIfGd_setListMiddle();
void dComIfGd_setListZxlu();
void dComIfGd_setList3Dlast();
void dComIfGd_setXluList2DScreen();
void dComIfGd_drawOpaListSky();
void dComIfGd_drawXluListSky();
void dComIfGd_drawOpaListBG();
void dComIfGd_drawXluListBG();
void dComIfGd_drawOpaListDarkBG();
void dComIfGd_drawXluListDarkBG();
void dComIfGd_drawOpaListDark();
void dComIfGd_drawXluListDark();
void dComIfGd_drawOpaListPacket();
void dComIfGd_drawOpaListFilter();
void dComIfGd_drawIndScreen();
void dComIfGd_drawOpaListMiddle();
void dComIfGd_drawXluListZxlu();
void dComIfGd_drawListZxlu();
void dComIfGd_drawXluList2DScreen();
void dComIfGd_drawOpaList3Dlast();
// The invisible pair draws nothing while water refraction is turned off in the settings.
void dComIfGd_drawOpaListInvisible();
void dComIfGd_drawXluListInvisible();
void dComIfGd_drawListItem3d();
int dComIfGd_entryZSortListZxlu(J3DPacket* packet, const Vec& position);
J3DDrawBuffer* dComIfGd_getOpaListBG();
J3DDrawBuffer* dComIfGd_getOpaListDark();
J3DDrawBuffer* dComIfGd_getXluListBG();
J3DDrawBuffer* dComIfGd_getListFilter();
J3DDrawBuffer* dComIfGd_getOpaListIndScreen();
void dComIfGd_setViewport(view_port_class* viewport);
view_port_class* dComIfGd_getViewport();
// Shadows of this step; -1e9 as ground height means there is no ground below.
int dComIfGd_setSimpleShadow(cXyz* position, f32 groundY, f32 size, cXyz* groundNormal, s16 angle, f32 strength,
                             GXTexObj* texture);
int dComIfGd_setSimpleShadow(cXyz* position, f32 groundY, f32 size, cBgS_PolyInfo& floor, s16 angle, f32 strength,
                             GXTexObj* texture);
int dComIfGd_setShadow(u32 id, s8 kind, J3DModel* model, cXyz* position, f32 size, f32 unused, f32 height,
                       f32 groundY, cBgS_PolyInfo& floor, dKy_tevstr_c* tevstr, s16 angle, f32 strength,
                       GXTexObj* texture);
int dComIfGd_setRealShadow(u32 id, s8 kind, J3DModel* model, cXyz* position, f32 size, f32 height,
                           dKy_tevstr_c* tevstr);
bool dComIfGd_addRealShadow(u32 id, J3DModel* model);
void dComIfGd_drawShadow(Mtx viewMtx);
void dComIfGd_imageDrawShadow(Mtx viewMtx);
// Button states: each setter writes the status and its set flags together.
void dComIfGp_setRStatus(u8 status, u8 flag);
u8 dComIfGp_getRStatus();
bool dComIfGp_isRSetFlag(u8 mask);
void dComIfGp_setRStatusForce(u8 status, u8 flag);
u8 dComIfGp_getRStatusForce();
u8 dComIfGp_getRSetFlagForce();
void dComIfGp_setAStatus(u8 status, u8 flag);
u8 dComIfGp_getAStatus();
bool dComIfGp_isASetFlag(u8 mask);
void dComIfGp_setAStatusForce(u8 status, u8 flag);
u8 dComIfGp_getAStatusForce();
u8 dComIfGp_getASetFlagForce();
void dComIfGp_setNunStatus(u8 status, u8 value, u8 flag);
u8 dComIfGp_getNunStatus();
bool dComIfGp_isNunSetFlag(u8 mask);
void dComIfGp_setBottleStatus(u8 status, u8 flag);
u8 dComIfGp_getBottleStatus();
bool dComIfGp_isBottleSetFlag(u8 mask);
void dComIfGp_setBottleStatusForce(u8 status, u8 flag);
u8 dComIfGp_getBottleStatusForce();
u8 dComIfGp_getBottleSetFlagForce();
void dComIfGp_setRemoConStatus(u8 status, u8 value, u8 flag);
u8 dComIfGp_getRemoConStatus();
bool dComIfGp_isRemoConSetFlag(u8 mask);
void dComIfGp_setDoStatus(u8 status, u8 flag);
u8 dComIfGp_getDoStatus();
bool dComIfGp_isDoSetFlag(u8 mask);
void dComIfGp_setDoStatusForce(u8 status, u8 flag);
u8 dComIfGp_getDoStatusForce();
u8 dComIfGp_getDoSetFlagForce();
void dComIfGp_set3DStatus(u8 status, u8 direction, u8 flag);
void dComIfGp_set3DStatusForce(u8 status, u8 direction, u8 flag);
u8 dComIfGp_get3DStatus();
u8 dComIfGp_get3DDirection();
bool dComIfGp_is3DSetFlag(u8 mask);
u8 dComIfGp_get3DStatusForce();
u8 dComIfGp_get3DDirectionForce();
u8 dComIfGp_get3DSetFlagForce();
void dComIfGp_setCStickStatus(u8 status, u8 direction, u8 flag);
void dComIfGp_setCStickStatusForce(u8 status, u8 direction, u8 flag);
u8 dComIfGp_getCStickStatus();
u8 dComIfGp_getCStickDirection();
bool dComIfGp_isCStickSetFlag(u8 mask);
u8 dComIfGp_getCStickStatusForce();
u8 dComIfGp_getCStickDirectionForce();
u8 dComIfGp_getCStickSetFlagForce();
void dComIfGp_setSButtonStatus(u8 status, u8 flag);
u8 dComIfGp_getSButtonStatus();
bool dComIfGp_isSButtonSetFlag(u8 mask);
void dComIfGp_setSButtonStatusForce(u8 status, u8 flag);
u8 dComIfGp_getSButtonStatusForce();
u8 dComIfGp_getSButtonSetFlagForce();
void dComIfGp_setZStatus(u8 status, u8 flag);
u8 dComIfGp_getZStatus();
bool dComIfGp_isZSetFlag(u8 mask);
void dComIfGp_setZStatusForce(u8 status, u8 flag);
u8 dComIfGp_getZStatusForce();
u8 dComIfGp_getZSetFlagForce();
void dComIfGp_setXStatus(u8 status, u8 flag);
u8 dComIfGp_getXStatus();
bool dComIfGp_isXSetFlag(u8 mask);
void dComIfGp_setXStatusForce(u8 status, u8 flag);
u8 dComIfGp_getXStatusForce();
u8 dComIfGp_getXSetFlagForce();
void dComIfGp_setYStatus(u8 status, u8 flag);
u8 dComIfGp_getYStatus();
bool dComIfGp_isYSetFlag(u8 mask);
void dComIfGp_setYStatusForce(u8 status, u8 flag);
u8 dComIfGp_getYStatusForce();
u8 dComIfGp_getYSetFlagForce();
void dComIfGp_setNunZStatus(u8 status, u8 flag);
u8 dComIfGp_getNunZStatus();
bool dComIfGp_isNunZSetFlag(u8 mask);
void dComIfGp_setNunCStatus(u8 status, u8 flag);
u8 dComIfGp_getNunCStatus();
bool dComIfGp_isNunCSetFlag(u8 mask);
// Pads: the A and B bits of a port's buttons pressed in this step.
u32 dComIfG_getTrigA(u32 port);
u32 dComIfG_getTrigB(u32 port);
// Timer fields of the play state.
void dComIfG_setTimerNowTimeMs(s32 ms);
s32 dComIfG_getTimerNowTimeMs();
void dComIfG_setTimerLimitTimeMs(s32 ms);
s32 dComIfG_getTimerLimitTimeMs();
void dComIfG_setTimerMode(s32 mode);
s32 dComIfG_getTimerMode();
void dComIfG_setTimerType(u8 type);
u8 dComIfG_getTimerType();
void dComIfG_setTimerPtr(dTimer_c* timer);
dTimer_c* dComIfG_getTimerPtr();
// Each acts only for the stored timer mode while a timer exists, else answers 0.
int dComIfG_TimerStart(int mode, s16 time);
int dComIfG_TimerStop(int mode);
int dComIfG_TimerReStart(int mode);
int dComIfG_TimerEnd(int mode, int displayCount);
int dComIfG_TimerDeleteCheck(int mode);
int dComIfG_TimerDeleteRequest(int mode);
// Particle draw groups 0 to 18; nothing without a particle control.
void dComIfGp_particle_draw(JPADrawInfo* info);
void dComIfGp_particle_drawFog(JPADrawInfo* info);
void dComIfGp_particle_drawP1(JPADrawInfo* info);
void dComIfGp_particle_drawProjection(JPADrawInfo* info);
void dComIfGp_particle_drawNormalPri0_A(JPADrawInfo* info);
void dComIfGp_particle_drawNormalPri0_B(JPADrawInfo* info);
void dComIfGp_particle_drawFogPri0_A(JPADrawInfo* info);
void dComIfGp_particle_drawFogPri0_B(JPADrawInfo* info);
void dComIfGp_particle_drawFogPri1(JPADrawInfo* info);
void dComIfGp_particle_drawFogPri2(JPADrawInfo* info);
void dComIfGp_particle_drawFogPri3(JPADrawInfo* info);
void dComIfGp_particle_drawFogPri4(JPADrawInfo* info);
void dComIfGp_particle_drawDarkworld(JPADrawInfo* info);
void dComIfGp_particle_drawScreen(JPADrawInfo* info);
void dComIfGp_particle_draw2Dgame(JPADrawInfo* info);
void dComIfGp_particle_draw2Dfore(JPADrawInfo* info);
void dComIfGp_particle_draw2Dback(JPADrawInfo* info);
void dComIfGp_particle_draw2DmenuFore(JPADrawInfo* info);
void dComIfGp_particle_draw2DmenuBack(JPADrawInfo* info);
int dComIfGp_addSimpleModel(const void* modelData, int room, u8 flags);
int dComIfGp_removeSimpleModel(const void* modelData, int room);
void dComIfGp_entrySimpleModel(const void* model, int room);

// ---- Save accessors: plain forwards to the records of the save info
namespace d_com_inf_game {
inline dSv_player_c& savePlayer() { return g_dComIfG_gameInfo.info.getPlayer(); }
inline dSv_player_status_a_c& statusA() { return savePlayer().mPlayerStatusA; }
inline dSv_player_status_b_c& statusB() { return savePlayer().mPlayerStatusB; }
}  // namespace d_com_inf_game

inline u16 dComIfGs_getMaxLife() { return d_com_inf_game::statusA().mMaxLife.get(); }
inline void dComIfGs_setMaxLife(u8 life) { d_com_inf_game::statusA().mMaxLife.set(life); }
inline u16 dComIfGs_getLife() { return d_com_inf_game::statusA().mLife.get(); }
inline void dComIfGs_setLife(u16 life) { d_com_inf_game::statusA().mLife.set(life); }
inline u16 dComIfGs_getGem() { return d_com_inf_game::statusA().mGem.get(); }
inline void dComIfGs_setGem(u16 gems) { d_com_inf_game::statusA().mGem.set(gems); }
inline u16 dComIfGs_getGemMax() { return d_com_inf_game::statusA().getGemMax(); }
inline u16 dComIfGs_getMaxOil() { return d_com_inf_game::statusA().mMaxOil.get(); }
inline void dComIfGs_setMaxOil(u16 oil) { d_com_inf_game::statusA().mMaxOil.set(oil); }
inline u16 dComIfGs_getOil() { return d_com_inf_game::statusA().mOil.get(); }
inline void dComIfGs_setOil(u16 oil) { d_com_inf_game::statusA().mOil.set(oil); }
inline u8 dComIfGs_getSelectItemIndex(int button) { return d_com_inf_game::statusA().getSelectItemIndex(button); }
inline u8 dComIfGs_getMixItemIndex(int button) { return d_com_inf_game::statusA().getMixItemIndex(button); }
inline void dComIfGs_setMixItemIndex(int button, u8 slot) { d_com_inf_game::statusA().setMixItemIndex(button, slot); }
inline u8 dComIfGs_getSelectEquipClothes() { return d_com_inf_game::statusA().mSelectEquip[0]; }
inline void dComIfGs_setSelectEquipClothes(u8 item) { d_com_inf_game::statusA().mSelectEquip[0] = item; }
inline u8 dComIfGs_getSelectEquipSword() { return d_com_inf_game::statusA().mSelectEquip[1]; }
inline u8 dComIfGs_getSelectEquipShield() { return d_com_inf_game::statusA().mSelectEquip[2]; }
inline u8 dComIfGs_getCollectSmell() { return d_com_inf_game::statusA().mSelectEquip[3]; }
inline void dComIfGs_setCollectSmell(u8 item) { d_com_inf_game::statusA().mSelectEquip[3] = item; }
inline u8 dComIfGs_getBButtonItemKey() { return d_com_inf_game::statusA().mSelectEquip[4]; }
inline void dComIfGs_setBButtonItemKey(u8 item) { d_com_inf_game::statusA().mSelectEquip[4] = item; }
inline u8 dComIfGs_getWalletSize() { return d_com_inf_game::statusA().mWalletSize; }
inline void dComIfGs_setWalletSize(u8 size) { d_com_inf_game::statusA().mWalletSize = size; }
inline u8 dComIfGs_getMaxMagic() { return d_com_inf_game::statusA().mMaxMagic; }
inline void dComIfGs_setMaxMagic(u8 magic) { d_com_inf_game::statusA().mMaxMagic = magic; }
inline u8 dComIfGs_getMagic() { return d_com_inf_game::statusA().mMagic; }
inline void dComIfGs_setMagic(u8 magic) { d_com_inf_game::statusA().mMagic = magic; }
inline u8 dComIfGs_getTransformStatus() { return d_com_inf_game::statusA().mTransformStatus; }
inline void dComIfGs_setTransformStatus(u8 status) { d_com_inf_game::statusA().mTransformStatus = status; }
inline void dComIfGs_offGetMagicUseFlag() { d_com_inf_game::statusA().offMagicFlag(0); }
inline BOOL dComIfGs_isGetMagicUseFlag() { return d_com_inf_game::statusA().isMagicFlag(0); }

inline f32 dComIfGs_getTime() { return d_com_inf_game::statusB().mTime.get(); }
inline void dComIfGs_setTime(f32 time) { d_com_inf_game::statusB().mTime.set(time); }
inline u16 dComIfGs_getDate() { return d_com_inf_game::statusB().mDate.get(); }
inline void dComIfGs_setDate(u16 date) { d_com_inf_game::statusB().mDate.set(date); }
inline void dComIfGs_onDarkClearLV(int bit) { d_com_inf_game::statusB().onDarkClearLV(bit); }
inline void dComIfGs_offDarkClearLV(int bit) { d_com_inf_game::statusB().offDarkClearLV(bit); }
inline BOOL dComIfGs_isDarkClearLV(int bit) { return d_com_inf_game::statusB().isDarkClearLV(bit); }
inline void dComIfGs_onTransformLV(int bit) { d_com_inf_game::statusB().onTransformLV(bit); }
inline void dComIfGs_offTransformLV(int bit) { d_com_inf_game::statusB().offTransformLV(bit); }
inline BOOL dComIfGs_isTransformLV(int bit) { return d_com_inf_game::statusB().isTransformLV(bit); }

cXyz dComIfGs_getHorseRestartPos();
inline s16 dComIfGs_getHorseRestartAngleY() { return d_com_inf_game::savePlayer().mHorsePlace.mAngleY.get(); }
inline const char* dComIfGs_getHorseRestartStageName() { return d_com_inf_game::savePlayer().mHorsePlace.mName; }
inline s8 dComIfGs_getHorseRestartRoomNo() { return d_com_inf_game::savePlayer().mHorsePlace.mRoomNo; }
inline void dComIfGs_setHorseRestart(const char* stage, const cXyz& pos, s16 angle, s8 room) {
  d_com_inf_game::savePlayer().mHorsePlace.set(stage, pos, angle, room);
}

inline u8 dComIfGs_isPlayerFieldLastStayFieldDataExistFlag() {
  return d_com_inf_game::savePlayer().mPlayerFieldLastStayInfo.mFieldDataExistFlag;
}
inline void dComIfGs_onPlayerFieldLastStayFieldDataExistFlag() {
  d_com_inf_game::savePlayer().mPlayerFieldLastStayInfo.mFieldDataExistFlag = 1;
}
inline void dComIfGs_offPlayerFieldLastStayFieldDataExistFlag() {
  d_com_inf_game::savePlayer().mPlayerFieldLastStayInfo.mFieldDataExistFlag = 0;
}
cXyz dComIfGs_getPlayerFieldLastStayPos();
inline s16 dComIfGs_getPlayerFieldLastStayAngleY() {
  return d_com_inf_game::savePlayer().mPlayerFieldLastStayInfo.mAngleY.get();
}
inline const char* dComIfGs_getPlayerFieldLastStayName() {
  return d_com_inf_game::savePlayer().mPlayerFieldLastStayInfo.mName;
}
inline u8 dComIfGs_getPlayerFieldLastStayRegionNo() {
  return d_com_inf_game::savePlayer().mPlayerFieldLastStayInfo.mRegionNo;
}
inline void dComIfGs_setPlayerFieldLastStayInfo(const char* stage, const cXyz& pos, s16 angle, s8 room, u8 region) {
  d_com_inf_game::savePlayer().mPlayerFieldLastStayInfo.set(stage, pos, angle, room, region);
}
inline BOOL dComIfGs_isRegionBit(int region) {
  return d_com_inf_game::savePlayer().mPlayerFieldLastStayInfo.isRegionBit(region);
}
inline void dComIfGs_onRegionBit(int region) { d_com_inf_game::savePlayer().mPlayerFieldLastStayInfo.onRegionBit(region); }

inline void dComIfGs_setLastWarpMarkItemData(const char* stage, const cXyz& pos, s16 angle, s8 room, u8, u8) {
  d_com_inf_game::savePlayer().mPlayerLastMarkInfo.setWarpItemData(stage, pos, angle, room);
}
inline const char* dComIfGs_getLastWarpMarkStageName() { return d_com_inf_game::savePlayer().mPlayerLastMarkInfo.mName; }
cXyz dComIfGs_getLastWarpMarkPlayerPos();
inline s16 dComIfGs_getLastWarpMarkPlayerAngleY() {
  return d_com_inf_game::savePlayer().mPlayerLastMarkInfo.mAngleY.get();
}
inline s8 dComIfGs_getLastWarpMarkRoomNo() { return d_com_inf_game::savePlayer().mPlayerLastMarkInfo.mRoomNo; }
inline u8 dComIfGs_getLastWarpAcceptStage() { return d_com_inf_game::savePlayer().mPlayerLastMarkInfo.mWarpAcceptStage; }
inline void dComIfGs_setLastWarpAcceptStage(u8 stage) {
  d_com_inf_game::savePlayer().mPlayerLastMarkInfo.mWarpAcceptStage = stage;
}
inline void dComIfGs_resetLastWarpAcceptStage() { d_com_inf_game::savePlayer().mPlayerLastMarkInfo.resetWarpAcceptStage(); }
inline const char* dComIfGs_getWarpStageName() { return dComIfGs_getLastWarpMarkStageName(); }
inline cXyz dComIfGs_getWarpPlayerPos() { return dComIfGs_getLastWarpMarkPlayerPos(); }
inline s16 dComIfGs_getWarpPlayerAngleY() { return dComIfGs_getLastWarpMarkPlayerAngleY(); }
inline s8 dComIfGs_getWarpRoomNo() { return dComIfGs_getLastWarpMarkRoomNo(); }
inline void dComIfGs_setWarpMarkFlag(u8) {}
inline u8 dComIfGs_getWarpMarkFlag() { return (dComIfGs_getLastWarpAcceptStage() & 0x80) == 0 ? 1 : 0; }
void dComIfGs_setWarpItemData(const char* stage, const cXyz& pos, s16 angle, s8 room, u8 a, u8 b);

inline void dComIfGs_setLineUpItem() { d_com_inf_game::savePlayer().mItem.setLineUpItem(); }
inline u8 dComIfGs_getLineUpItem(int index) { return d_com_inf_game::savePlayer().mItem.getLineUpItem(index); }
inline void dComIfGs_setBottleItemIn(u8 from, u8 to) { d_com_inf_game::savePlayer().mItem.setBottleItemIn(from, to); }
inline void dComIfGs_setEmptyBottleItemIn(u8 item) { d_com_inf_game::savePlayer().mItem.setEmptyBottleItemIn(item); }
inline void dComIfGs_setEmptyBottle() { d_com_inf_game::savePlayer().mItem.setEmptyBottle(); }
inline void dComIfGs_setEmptyBottle(u8 item) { d_com_inf_game::savePlayer().mItem.setEmptyBottle(item); }
inline void dComIfGs_setEquipBottleItemIn(u8 button, u8 item) {
  d_com_inf_game::savePlayer().mItem.setEquipBottleItemIn(button, item);
}
inline void dComIfGs_setEquipBottleItemEmpty(u8 button) { d_com_inf_game::savePlayer().mItem.setEquipBottleItemEmpty(button); }
inline u8 dComIfGs_checkBottle(u8 item) { return d_com_inf_game::savePlayer().mItem.checkBottle(item); }
inline BOOL dComIfGs_checkInsectBottle() { return d_com_inf_game::savePlayer().mItem.checkInsectBottle(); }
inline u8 dComIfGs_checkEmptyBottle() { return d_com_inf_game::savePlayer().mItem.checkEmptyBottle(); }
inline void dComIfGs_setEmptyBombBagItemIn(u8 to, bool apply) {
  d_com_inf_game::savePlayer().mItem.setEmptyBombBagItemIn(to, apply);
}
inline void dComIfGs_setEmptyBombBagItemIn(u8 to, u8 count, bool apply) {
  d_com_inf_game::savePlayer().mItem.setEmptyBombBagItemIn(to, count, apply);
}
inline void dComIfGs_setEmptyBombBag() { d_com_inf_game::savePlayer().mItem.setEmptyBombBag(); }
inline void dComIfGs_setEmptyBombBag(u8 item, u8 count) { d_com_inf_game::savePlayer().mItem.setEmptyBombBag(item, count); }
inline u8 dComIfGs_checkBombBag(u8 item) { return d_com_inf_game::savePlayer().mItem.checkBombBag(item); }
inline void dComIfGs_setWarashibeItem(u8 item) { d_com_inf_game::savePlayer().mItem.setWarashibeItem(item); }
inline void dComIfGs_setRodTypeLevelUp() { d_com_inf_game::savePlayer().mItem.setRodTypeLevelUp(); }
inline void dComIfGs_setBaitItem(u8 bait) { d_com_inf_game::savePlayer().mItem.setBaitItem(bait); }

inline void dComIfGs_onItemFirstBit(u8 item) { d_com_inf_game::savePlayer().mGetItem.onFirstBit(item); }
inline void dComIfGs_offItemFirstBit(u8 item) { d_com_inf_game::savePlayer().mGetItem.offFirstBit(item); }
inline BOOL dComIfGs_isItemFirstBit(u8 item) { return d_com_inf_game::savePlayer().mGetItem.isFirstBit(item); }

inline u8 dComIfGs_getArrowNum() { return d_com_inf_game::savePlayer().mItemRecord.mArrowNum; }
inline void dComIfGs_setArrowNum(u8 num) { d_com_inf_game::savePlayer().mItemRecord.mArrowNum = num; }
inline u8 dComIfGs_getBombNum(u8 bag) { return d_com_inf_game::savePlayer().mItemRecord.getBombNum(bag); }
inline void dComIfGs_setBombNum(u8 num) { d_com_inf_game::savePlayer().mItemRecord.setBombNum(0, num); }
inline u8 dComIfGs_getPachinkoNum() { return d_com_inf_game::savePlayer().mItemRecord.mPachinkoNum; }
inline void dComIfGs_setPachinkoNum(u8 num) { d_com_inf_game::savePlayer().mItemRecord.mPachinkoNum = num; }
inline u8 dComIfGs_getBottleNum(u8 bottle) { return d_com_inf_game::savePlayer().mItemRecord.getBottleNum(bottle); }
inline void dComIfGs_setBottleNum(u8 bottle, u8 num) { d_com_inf_game::savePlayer().mItemRecord.setBottleNum(bottle, num); }
inline u8 dComIfGs_addBottleNum(u8 bottle, s16 delta) {
  return d_com_inf_game::savePlayer().mItemRecord.addBottleNum(bottle, delta);
}
inline u8 dComIfGs_getArrowMax() { return d_com_inf_game::savePlayer().mItemMax.mItemMax[0]; }
inline void dComIfGs_setArrowMax(u8 max) { d_com_inf_game::savePlayer().mItemMax.mItemMax[0] = max; }
inline void dComIfGs_setBombMax(u8 item, u8 max) { d_com_inf_game::savePlayer().mItemMax.setBombNum(item, max); }
inline u8 dComIfGs_getPachinkoMax() { return 50; }

inline BOOL dComIfGs_isCollectClothes(u8 bit) { return d_com_inf_game::savePlayer().mCollect.isCollect(0, bit); }
inline BOOL dComIfGs_isCollectClothing(u8 bit) { return dComIfGs_isCollectClothes(bit); }
inline void dComIfGs_setCollectClothes(u8 bit) { d_com_inf_game::savePlayer().mCollect.setCollect(0, bit); }
inline void dComIfGs_offCollectClothes(u8 bit) { d_com_inf_game::savePlayer().mCollect.offCollect(0, bit); }
inline BOOL dComIfGs_isCollectSword(u8 bit) { return d_com_inf_game::savePlayer().mCollect.isCollect(1, bit); }
inline void dComIfGs_setCollectSword(u8 bit) { d_com_inf_game::savePlayer().mCollect.setCollect(1, bit); }
inline void dComIfGs_offCollectSword(u8 bit) { d_com_inf_game::savePlayer().mCollect.offCollect(1, bit); }
inline BOOL dComIfGs_isCollectShield(u8 bit) { return d_com_inf_game::savePlayer().mCollect.isCollect(2, bit); }
inline void dComIfGs_setCollectShield(u8 bit) { d_com_inf_game::savePlayer().mCollect.setCollect(2, bit); }
inline void dComIfGs_offCollectShield(u8 bit) { d_com_inf_game::savePlayer().mCollect.offCollect(2, bit); }
inline void dComIfGs_onCollectCrystal(u8 bit) { d_com_inf_game::savePlayer().mCollect.onCollectCrystal(bit); }
inline void dComIfGs_offCollectCrystal(u8 bit) { d_com_inf_game::savePlayer().mCollect.offCollectCrystal(bit); }
inline u8 dComIfGs_isCollectCrystal(u8 bit) { return d_com_inf_game::savePlayer().mCollect.isCollectCrystal(bit) ? 1 : 0; }
inline void dComIfGs_onCollectMirror(u8 bit) { d_com_inf_game::savePlayer().mCollect.onCollectMirror(bit); }
inline void dComIfGs_offCollectMirror(u8 bit) { d_com_inf_game::savePlayer().mCollect.offCollectMirror(bit); }
inline u8 dComIfGs_isCollectMirror(u8 bit) { return d_com_inf_game::savePlayer().mCollect.isCollectMirror(bit) ? 1 : 0; }
inline u8 dComIfGs_getPohSpiritNum() { return d_com_inf_game::savePlayer().mCollect.mPohNum; }
inline void dComIfGs_setPohSpiritNum(u8 num) { d_com_inf_game::savePlayer().mCollect.mPohNum = num; }
inline void dComIfGs_addPohSpiritNum() {
  u8& num = d_com_inf_game::savePlayer().mCollect.mPohNum;
  if (num < 255) {
    ++num;
  }
}

inline u8 dComIfGs_getLightDropNum(u8 area) { return d_com_inf_game::savePlayer().mLightDrop.getLightDropNum(area); }
inline void dComIfGs_setLightDropNum(u8 area, u8 num) { d_com_inf_game::savePlayer().mLightDrop.setLightDropNum(area, num); }
inline void dComIfGs_onLightDropGetFlag(u8 area) { d_com_inf_game::savePlayer().mLightDrop.onLightDropGetFlag(area); }
inline void dComIfGs_offLightDropGetFlag(u8 area) { d_com_inf_game::savePlayer().mLightDrop.offLightDropGetFlag(area); }
inline BOOL dComIfGs_isLightDropGetFlag(u8 area) { return d_com_inf_game::savePlayer().mLightDrop.isLightDropGetFlag(area); }

inline void dComIfGs_onLetterGetFlag(int letter) { d_com_inf_game::savePlayer().mLetterInfo.onLetterGetFlag(letter); }
inline BOOL dComIfGs_isLetterGetFlag(int letter) { return d_com_inf_game::savePlayer().mLetterInfo.isLetterGetFlag(letter); }
inline void dComIfGs_onLetterReadFlag(int letter) { d_com_inf_game::savePlayer().mLetterInfo.onLetterReadFlag(letter); }
inline BOOL dComIfGs_isLetterReadFlag(int letter) { return d_com_inf_game::savePlayer().mLetterInfo.isLetterReadFlag(letter); }
inline u8 dComIfGs_getGetNumber(int index) { return d_com_inf_game::savePlayer().mLetterInfo.mGetNumber[index & 63]; }
inline void dComIfGs_setGetNumber(int index, u8 number) {
  d_com_inf_game::savePlayer().mLetterInfo.mGetNumber[index & 63] = number;
}

inline void dComIfGs_addFishNum(u8 kind) { d_com_inf_game::savePlayer().mFishingInfo.addFishCount(kind); }
inline u16 dComIfGs_getFishNum(u8 kind) { return d_com_inf_game::savePlayer().mFishingInfo.mFishCount[kind & 15].get(); }
inline u8 dComIfGs_getFishSize(u8 kind) { return d_com_inf_game::savePlayer().mFishingInfo.mMaxSize[kind & 15]; }
inline void dComIfGs_setFishSize(u8 kind, u8 size) { d_com_inf_game::savePlayer().mFishingInfo.mMaxSize[kind & 15] = size; }

inline s64 dComIfGs_getTotalTime() { return static_cast<s64>(d_com_inf_game::savePlayer().mPlayerInfo.mTotalTime.get()); }
inline u16 dComIfGs_getDeathCount() { return d_com_inf_game::savePlayer().mPlayerInfo.mDeathCount.get(); }
inline void dComIfGs_addDeathCount() {
  dSv_be<u16>& count = d_com_inf_game::savePlayer().mPlayerInfo.mDeathCount;
  if (count.get() < 65535) {
    count.set(static_cast<u16>(count.get() + 1));
  }
}
inline u8 dComIfGs_getClearCount() { return d_com_inf_game::savePlayer().mPlayerInfo.mClearCount; }
void dComIfGs_setPlayerName(const char* name);
void dComIfGs_setHorseName(const char* name);
inline char* dComIfGs_getPlayerName() { return d_com_inf_game::savePlayer().mPlayerInfo.mPlayerName; }
inline char* dComIfGs_getHorseName() { return d_com_inf_game::savePlayer().mPlayerInfo.mHorseName; }

inline u8 dComIfGs_getOptRuby() { return d_com_inf_game::savePlayer().mConfig.mRuby; }
inline void dComIfGs_setOptRuby(u8 ruby) { d_com_inf_game::savePlayer().mConfig.mRuby = ruby; }
inline u8 dComIfGs_getOptAttentionType() { return d_com_inf_game::savePlayer().mConfig.mAttentionType; }
inline void dComIfGs_setOptAttentionType(u8 type) { d_com_inf_game::savePlayer().mConfig.mAttentionType = type; }
inline void dComIfGs_setOptCalibrateDist(u16 dist) { d_com_inf_game::savePlayer().mConfig.mCalibrateDist.set(dist); }
inline void dComIfGs_setOptCalValue(s8 value) { d_com_inf_game::savePlayer().mConfig.mCalValue = static_cast<u8>(value); }
inline u8 dComIfGs_getOptCameraControl() { return d_com_inf_game::savePlayer().mConfig.mCameraControl; }
inline void dComIfGs_setOptCameraControl(u8 control) { d_com_inf_game::savePlayer().mConfig.mCameraControl = control; }
inline u8 dComIfGs_getOptPointer() { return d_com_inf_game::savePlayer().mConfig.mPointer; }
inline void dComIfGs_setOptPointer(u8 pointer) { d_com_inf_game::savePlayer().mConfig.mPointer = pointer != 0 ? 1 : 0; }
inline u32 dComIfGs_checkOptVibration() { return d_com_inf_game::savePlayer().mConfig.checkVibration(); }
inline void dComIfGs_setOptVibration(u8 on) { d_com_inf_game::savePlayer().mConfig.setVibration(on); }
inline u8 dComIfGs_getOptSound() { return d_com_inf_game::savePlayer().mConfig.getSound(); }
inline void dComIfGs_setOptSound(u8 mode) { d_com_inf_game::savePlayer().mConfig.setSound(mode); }
inline s32 dComIfGs_getPalLanguage() { return d_com_inf_game::savePlayer().mConfig.getPalLanguage(); }

inline u8* dComIfGs_getPEventBit() { return g_dComIfG_gameInfo.info.mSavedata.mEvent.mEvent; }
inline void dComIfGs_setEventReg(u16 reg, u8 value) { g_dComIfG_gameInfo.info.mSavedata.mEvent.setEventReg(reg, value); }
inline u8 dComIfGs_getEventReg(u16 reg) { return g_dComIfG_gameInfo.info.mSavedata.mEvent.getEventReg(reg); }
inline u32 dComIfGs_getHookGameTime() { return g_dComIfG_gameInfo.info.mSavedata.mMiniGame.mHookGameTime.get(); }
inline void dComIfGs_setHookGameTime(u32 time) { g_dComIfG_gameInfo.info.mSavedata.mMiniGame.mHookGameTime.set(time); }
inline u32 dComIfGs_getBalloonScore() { return g_dComIfG_gameInfo.info.mSavedata.mMiniGame.mBalloonScore.get(); }
inline void dComIfGs_setBalloonScore(u32 score) { g_dComIfG_gameInfo.info.mSavedata.mMiniGame.mBalloonScore.set(score); }
inline u32 dComIfGs_getRaceGameTime() { return g_dComIfG_gameInfo.info.mSavedata.mMiniGame.mRaceGameTime.get(); }
inline void dComIfGs_setRaceGameTime(u32 time) { g_dComIfG_gameInfo.info.mSavedata.mMiniGame.mRaceGameTime.set(time); }

inline BOOL dComIfGs_isTmpBit(u16 flag) { return g_dComIfG_gameInfo.info.mTmp.isEventBit(flag); }
inline void dComIfGs_onTmpBit(u16 flag) { g_dComIfG_gameInfo.info.mTmp.onEventBit(flag); }
inline void dComIfGs_offTmpBit(u16 flag) { g_dComIfG_gameInfo.info.mTmp.offEventBit(flag); }
inline void dComIfGs_setTmpReg(u16 reg, u8 value) { g_dComIfG_gameInfo.info.mTmp.setEventReg(reg, value); }
inline u8 dComIfGs_getTmpReg(u16 reg) { return g_dComIfG_gameInfo.info.mTmp.getEventReg(reg); }

inline dSv_memBit_c& dComIfGs_memBit() { return g_dComIfG_gameInfo.info.mMemory.mBit; }
inline BOOL dComIfGs_isTbox(int box) { return dComIfGs_memBit().isTbox(box); }
inline void dComIfGs_onTbox(int box) { dComIfGs_memBit().onTbox(box); }
inline void dComIfGs_offTbox(int box) { dComIfGs_memBit().offTbox(box); }
inline BOOL dComIfGs_isSaveSwitch(int no) { return dComIfGs_memBit().isSwitch(no); }
inline void dComIfGs_onSaveSwitch(int no) { dComIfGs_memBit().onSwitch(no); }
inline void dComIfGs_offSaveSwitch(int no) { dComIfGs_memBit().offSwitch(no); }
inline BOOL dComIfGs_isSaveItem(int no) { return dComIfGs_memBit().isItem(no); }
inline u8 dComIfGs_getKeyNum() { return dComIfGs_memBit().getKeyNum(); }
inline void dComIfGs_setKeyNum(u8 num) { dComIfGs_memBit().setKeyNum(num); }
inline dSv_memBit_c& dComIfGs_savedMemBit(int stage) { return g_dComIfG_gameInfo.info.mSavedata.mSave[stage & 31].mBit; }
inline BOOL dComIfGs_isSaveTbox(int stage, int box) { return dComIfGs_savedMemBit(stage).isTbox(box); }
inline BOOL dComIfGs_isSaveSwitch(int stage, int no) { return dComIfGs_savedMemBit(stage).isSwitch(no); }
inline void dComIfGs_onSaveSwitch(int stage, int no) { dComIfGs_savedMemBit(stage).onSwitch(no); }
inline void dComIfGs_offSaveSwitch(int stage, int no) { dComIfGs_savedMemBit(stage).offSwitch(no); }

inline void dComIfGs_onSaveDunSwitch(int no) { g_dComIfG_gameInfo.info.mDan.onSwitch(no); }
inline void dComIfGs_offSaveDunSwitch(int no) { g_dComIfG_gameInfo.info.mDan.offSwitch(no); }
inline BOOL dComIfGs_isSaveDunSwitch(int no) { return g_dComIfG_gameInfo.info.mDan.isSwitch(no); }
inline BOOL dComIfGs_isSaveDunItem(int no) { return g_dComIfG_gameInfo.info.mDan.isItem(no); }
inline bool dComIfGs_initDan(s8 stage) { return g_dComIfG_gameInfo.info.mDan.init(stage); }
inline void dComIfGs_resetDan() { g_dComIfG_gameInfo.info.mDan.mStageNo = -1; }

inline dSv_zoneBit_c& dComIfGs_zoneBit(int zone) { return g_dComIfG_gameInfo.info.mZone[zone & 31].mBit; }
inline void dComIfGs_onSvZoneSwitch(int zone, int no) { dComIfGs_zoneBit(zone).onSwitch(no); }
inline void dComIfGs_offSvZoneSwitch(int zone, int no) { dComIfGs_zoneBit(zone).offSwitch(no); }
inline BOOL dComIfGs_isSvZoneSwitch(int zone, int no) { return dComIfGs_zoneBit(zone).isSwitch(no); }
inline void dComIfGs_onSvOneZoneSwitch(int zone, int no) { dComIfGs_zoneBit(zone).onOneSwitch(no); }
inline void dComIfGs_offSvOneZoneSwitch(int zone, int no) { dComIfGs_zoneBit(zone).offOneSwitch(no); }
inline BOOL dComIfGs_isSvOneZoneSwitch(int zone, int no) { return dComIfGs_zoneBit(zone).isOneSwitch(no); }
inline void dComIfGs_onSvZoneItem(int zone, int no) { dComIfGs_zoneBit(zone).onItem(no); }
inline void dComIfGs_offSvZoneItem(int zone, int no) { dComIfGs_zoneBit(zone).offItem(no); }
inline BOOL dComIfGs_isSvZoneItem(int zone, int no) { return dComIfGs_zoneBit(zone).isItem(no); }
inline void dComIfGs_onSvOneZoneItem(int zone, int no) { dComIfGs_zoneBit(zone).onOneItem(no); }
inline void dComIfGs_offSvOneZoneItem(int zone, int no) { dComIfGs_zoneBit(zone).offOneItem(no); }
inline BOOL dComIfGs_isSvOneZoneItem(int zone, int no) { return dComIfGs_zoneBit(zone).isOneItem(no); }
inline void dComIfGs_clearRoomSwitch(int zone) { dComIfGs_zoneBit(zone).clearRoomSwitch(); }
inline void dComIfGs_clearRoomItem(int zone) { dComIfGs_zoneBit(zone).clearRoomItem(); }
inline void dComIfGs_removeZone(int zone) { g_dComIfG_gameInfo.info.mZone[zone & 31].mRoomNo = -1; }

inline dSv_save_c& dComIfGs_getSaveData() { return g_dComIfG_gameInfo.info.mSavedata; }
inline void dComIfGs_init() { g_dComIfG_gameInfo.info.init(); }
inline int dComIfGs_setMemoryToCard(char* card, int slot, u32 cardSize) {
  return g_dComIfG_gameInfo.info.memory_to_card(card, slot, cardSize);
}
inline int dComIfGs_setCardToMemory(char* card, int slot, u32 cardSize) {
  return g_dComIfG_gameInfo.info.card_to_memory(card, slot, cardSize);
}
inline int dComIfGs_setInitDataToCard(char* card, int slot, u32 cardSize) {
  return g_dComIfG_gameInfo.info.initdata_to_card(card, slot, cardSize);
}
inline void dComIfGs_getSave(int stage) { g_dComIfG_gameInfo.info.getSave(stage); }
inline void dComIfGs_putSave(int stage) { g_dComIfG_gameInfo.info.putSave(stage); }
inline int dComIfGs_createZone(int room) { return g_dComIfG_gameInfo.info.createZone(room); }
inline void dComIfGs_onSwitch(int no, int room) { g_dComIfG_gameInfo.info.onSwitch(no, room); }
inline void dComIfGs_offSwitch(int no, int room) { g_dComIfG_gameInfo.info.offSwitch(no, room); }
inline BOOL dComIfGs_isSwitch(int no, int room) { return g_dComIfG_gameInfo.info.isSwitch(no, room); }
inline BOOL dComIfGs_revSwitch(int no, int room) { return g_dComIfG_gameInfo.info.revSwitch(no, room); }
inline void dComIfGs_onItem(int no, int room) { g_dComIfG_gameInfo.info.onItem(no, room); }
inline u8 dComIfGs_isItem(int no, int room) { return g_dComIfG_gameInfo.info.isItem(no, room) ? 1 : 0; }
inline void dComIfGs_onActor(int id, int room) { g_dComIfG_gameInfo.info.onActor(id, room); }
inline void dComIfGs_offActor(int id, int room) { g_dComIfG_gameInfo.info.offActor(id, room); }
inline BOOL dComIfGs_isActor(int id, int room) { return g_dComIfG_gameInfo.info.isActor(id, room); }
inline u8 dComIfGs_getDataNum() { return g_dComIfG_gameInfo.info.mDataNum; }
inline void dComIfGs_setDataNum(u8 num) { g_dComIfG_gameInfo.info.mDataNum = num; }
inline u8 dComIfGs_getNewFile() { return g_dComIfG_gameInfo.info.mNewFile; }
inline void dComIfGs_setNewFile(u8 flag) { g_dComIfG_gameInfo.info.mNewFile = flag; }
inline u8 dComIfGs_getNoFile() { return g_dComIfG_gameInfo.info.mNoFile; }
inline void dComIfGs_setNoFile(u8 flag) { g_dComIfG_gameInfo.info.mNoFile = flag; }
inline s64 dComIfGs_getSaveStartTime() { return g_dComIfG_gameInfo.info.mStartTime; }
inline void dComIfGs_setSaveStartTime(s64 time) { g_dComIfG_gameInfo.info.mStartTime = time; }
inline s64 dComIfGs_getSaveTotalTime() { return g_dComIfG_gameInfo.info.mSaveTotalTime; }
inline void dComIfGs_setSaveTotalTime(s64 time) { g_dComIfG_gameInfo.info.mSaveTotalTime = time; }

inline s8 dComIfGs_getRestartRoomNo() { return g_dComIfG_gameInfo.info.mRestart.mRoomNo; }
inline s16 dComIfGs_getStartPoint() { return g_dComIfG_gameInfo.info.mRestart.mStartPoint; }
inline void dComIfGs_setStartPoint(s16 point) { g_dComIfG_gameInfo.info.mRestart.mStartPoint = point; }
inline s16 dComIfGs_getRestartRoomAngleY() { return g_dComIfG_gameInfo.info.mRestart.mRoomAngleY; }
cXyz dComIfGs_getRestartRoomPos();
inline u32 dComIfGs_getRestartRoomParam() { return g_dComIfG_gameInfo.info.mRestart.mRoomParam; }
inline void dComIfGs_setRestartRoomParam(u32 param) { g_dComIfG_gameInfo.info.mRestart.mRoomParam = param; }
inline f32 dComIfGs_getLastSceneSpeedF() { return g_dComIfG_gameInfo.info.mRestart.mLastSpeedF; }
inline u32 dComIfGs_getLastSceneMode() { return g_dComIfG_gameInfo.info.mRestart.mLastMode; }
inline s16 dComIfGs_getLastSceneAngleY() { return g_dComIfG_gameInfo.info.mRestart.mLastAngleY; }
inline void dComIfGs_setRestartRoom(const cXyz& pos, s16 angle, s8 room) {
  g_dComIfG_gameInfo.info.mRestart.setRoom(pos, angle, room);
}
inline dSv_turnRestart_c& dComIfGs_getTurnRestart() { return g_dComIfG_gameInfo.info.mTurnRestart; }
cXyz dComIfGs_getTurnRestartPos();
inline u32 dComIfGs_getTurnRestartParam() { return g_dComIfG_gameInfo.info.mTurnRestart.mParam; }
inline s16 dComIfGs_getTurnRestartAngleY() { return g_dComIfG_gameInfo.info.mTurnRestart.mAngleY; }
inline s8 dComIfGs_getTurnRestartRoomNo() { return g_dComIfG_gameInfo.info.mTurnRestart.mRoomNo; }
inline void dComIfGs_setTurnRestart(const cXyz& pos, s16 angle, s8 room, u32 param) {
  g_dComIfG_gameInfo.info.mTurnRestart.set(pos, angle, room, param);
}

// ---- Save accessors with rules of their own
// The current stage's save-table number, -1 while no stage information is loaded.
int dComIfGs_getCurrentStageNo();
BOOL dComIfGs_isStageSwitch(int stage, int no);
BOOL dComIfGs_isStageTbox(int stage, int box);
void dComIfGs_onStageSwitch(int stage, int no);
void dComIfGs_offStageSwitch(int stage, int no);
void dComIfGs_setKeyNum(int stage, u8 num);
void dComIfGs_onDungeonItem(int stage, int bit);
void dComIfGs_offDungeonItem(int stage, int bit);
bool dComIfGs_isDungeonItem(int stage, int bit);
inline void dComIfGs_onDungeonItemMap(int stage) { dComIfGs_onDungeonItem(stage, 0); }
inline void dComIfGs_onDungeonItemMap() { dComIfGs_memBit().onDungeonItem(0); }
inline void dComIfGs_offDungeonItemMap(int stage) { dComIfGs_offDungeonItem(stage, 0); }
inline void dComIfGs_offDungeonItemMap() { dComIfGs_memBit().offDungeonItem(0); }
inline bool dComIfGs_isDungeonItemMap(int stage) { return dComIfGs_isDungeonItem(stage, 0); }
inline bool dComIfGs_isDungeonItemMap() { return dComIfGs_memBit().isDungeonItem(0); }
inline void dComIfGs_onDungeonItemCompass(int stage) { dComIfGs_onDungeonItem(stage, 1); }
inline void dComIfGs_onDungeonItemCompass() { dComIfGs_memBit().onDungeonItem(1); }
inline void dComIfGs_offDungeonItemCompass(int stage) { dComIfGs_offDungeonItem(stage, 1); }
inline void dComIfGs_offDungeonItemCompass() { dComIfGs_memBit().offDungeonItem(1); }
inline bool dComIfGs_isDungeonItemCompass(int stage) { return dComIfGs_isDungeonItem(stage, 1); }
inline bool dComIfGs_isDungeonItemCompass() { return dComIfGs_memBit().isDungeonItem(1); }
inline void dComIfGs_onDungeonItemBossKey(int stage) { dComIfGs_onDungeonItem(stage, 2); }
inline void dComIfGs_onDungeonItemBossKey() { dComIfGs_memBit().onDungeonItem(2); }
inline void dComIfGs_offDungeonItemBossKey(int stage) { dComIfGs_offDungeonItem(stage, 2); }
inline void dComIfGs_offDungeonItemBossKey() { dComIfGs_memBit().offDungeonItem(2); }
inline bool dComIfGs_isDungeonItemBossKey(int stage) { return dComIfGs_isDungeonItem(stage, 2); }
inline bool dComIfGs_isDungeonItemBossKey() { return dComIfGs_memBit().isDungeonItem(2); }
inline void dComIfGs_onStageBossEnemy(int stage) { dComIfGs_onDungeonItem(stage, 3); dComIfGs_onDungeonItem(stage, 6); }
inline void dComIfGs_onStageBossEnemy() { dComIfGs_memBit().onDungeonItem(3); dComIfGs_memBit().onDungeonItem(6); }
inline void dComIfGs_offStageBossEnemy(int stage) { dComIfGs_offDungeonItem(stage, 3); }
inline void dComIfGs_offStageBossEnemy() { dComIfGs_memBit().offDungeonItem(3); }
inline bool dComIfGs_isStageBossEnemy(int stage) { return dComIfGs_isDungeonItem(stage, 3); }
inline bool dComIfGs_isStageBossEnemy() { return dComIfGs_memBit().isDungeonItem(3); }
inline void dComIfGs_onStageLife(int stage) { dComIfGs_onDungeonItem(stage, 4); }
inline void dComIfGs_onStageLife() { dComIfGs_memBit().onDungeonItem(4); }
inline void dComIfGs_offStageLife(int stage) { dComIfGs_offDungeonItem(stage, 4); }
inline void dComIfGs_offStageLife() { dComIfGs_memBit().offDungeonItem(4); }
inline bool dComIfGs_isStageLife(int stage) { return dComIfGs_isDungeonItem(stage, 4); }
inline bool dComIfGs_isStageLife() { return dComIfGs_memBit().isDungeonItem(4); }
inline void dComIfGs_onStageBossDemo(int stage) { dComIfGs_onDungeonItem(stage, 5); }
inline void dComIfGs_onStageBossDemo() { dComIfGs_memBit().onDungeonItem(5); }
inline void dComIfGs_offStageBossDemo(int stage) { dComIfGs_offDungeonItem(stage, 5); }
inline void dComIfGs_offStageBossDemo() { dComIfGs_memBit().offDungeonItem(5); }
inline bool dComIfGs_isStageBossDemo(int stage) { return dComIfGs_isDungeonItem(stage, 5); }
inline bool dComIfGs_isStageBossDemo() { return dComIfGs_memBit().isDungeonItem(5); }
inline void dComIfGs_onDungeonItemWarp(int stage) { dComIfGs_onDungeonItem(stage, 6); }
inline void dComIfGs_onDungeonItemWarp() { dComIfGs_memBit().onDungeonItem(6); }
inline void dComIfGs_offDungeonItemWarp(int stage) { dComIfGs_offDungeonItem(stage, 6); }
inline void dComIfGs_offDungeonItemWarp() { dComIfGs_memBit().offDungeonItem(6); }
inline bool dComIfGs_isDungeonItemWarp(int stage) { return dComIfGs_isDungeonItem(stage, 6); }
inline bool dComIfGs_isDungeonItemWarp() { return dComIfGs_memBit().isDungeonItem(6); }
inline void dComIfGs_onStageMiddleBoss(int stage) { dComIfGs_onDungeonItem(stage, 7); }
inline void dComIfGs_onStageMiddleBoss() { dComIfGs_memBit().onDungeonItem(7); }
inline void dComIfGs_offStageMiddleBoss(int stage) { dComIfGs_offDungeonItem(stage, 7); }
inline void dComIfGs_offStageMiddleBoss() { dComIfGs_memBit().offDungeonItem(7); }
inline bool dComIfGs_isStageMiddleBoss(int stage) { return dComIfGs_isDungeonItem(stage, 7); }
inline bool dComIfGs_isStageMiddleBoss() { return dComIfGs_memBit().isDungeonItem(7); }
// Zone forms by room; a negative room means the room the player stays in.
int dComIfGs_zoneOfRoom(int room);
void dComIfGs_onZoneSwitch(int no, int room);
void dComIfGs_offZoneSwitch(int no, int room);
BOOL dComIfGs_isZoneSwitch(int no, int room);
void dComIfGs_onOneZoneSwitch(int no, int room);
void dComIfGs_offOneZoneSwitch(int no, int room);
BOOL dComIfGs_isOneZoneSwitch(int no, int room);
void dComIfGs_onZoneItem(int no, int room);
void dComIfGs_offZoneItem(int no, int room);
BOOL dComIfGs_isZoneItem(int no, int room);
void dComIfGs_onOneZoneItem(int no, int room);
void dComIfGs_offOneZoneItem(int no, int room);
BOOL dComIfGs_isOneZoneItem(int no, int room);
u8 dComIfGs_getSelectMixItemNoArrowIndex(int button);
void dComIfGs_setSelectEquipSword(u8 item);
void dComIfGs_setSelectEquipShield(u8 item);
void dComIfGs_onGetMagicUseFlag();
u16 dComIfGs_getMaxLifeGauge();
u8 dComIfGs_checkGetItem(u8 item);
u8 dComIfGs_checkGetInsectNum();
int dComIfGs_Wolf_Change_Check();

fopAc_ac_c* dComIfGp_getPlayer(int index);
void dComIfGp_setPlayer(int index, fopAc_ac_c* player);
// The player actor itself, or null.
daVodoz_c* dComIfGp_getDiveVizode();
fopAc_ac_c* dComIfGp_getHorseActor();
void dComIfGp_setPlayerPtr(int index, fopAc_ac_c* actor);
// The current stage's data.
dStage_stageDt_c& dComIfGp_getStage();
const stage_stag_info_class* dComIfGp_getStageStagInfo();
roomRead_class* dComIfGp_getStageRoom();
stage_palette_info_class* dComIfGp_getStagePaletteInfo();
stage_pselect_info_class* dComIfGp_getStagePselectInfo();
stage_envr_info_class* dComIfGp_getStageEnvrInfo();
stage_vrboxcol_info_class* dComIfGp_getStageVrboxcolInfo();
stage_plight_info_class* dComIfGp_getStagePlightInfo();
int dComIfGp_getStagePaletteNumInfo();
int dComIfGp_getStagePselectNumInfo();
int dComIfGp_getStageEnvrNumInfo();
int dComIfGp_getStageVrboxcolNumInfo();
int dComIfGp_getStagePlightNumInfo();
stage_scls_info_dummy_class* dComIfGp_getStageSclsInfo();
dStage_Multi_c* dComIfGp_getMulti();
void dComIfGp_setOldMulti();
void dComIfGp_resetOldMulti();
s16 dComIfGp_getStageWorldRollAngleX();
s16 dComIfGp_getStageWorldRollDirAngleY();
// The room's reverb from the stage's room table.
int dComIfGp_getReverb(int room);
// The room's place on the multi-room map: false, with the outputs untouched, when it has none.
bool dComIfGp_getMapTrans(int room, f32* x, f32* y, s16* angle);

// The play state's pause flag: set while the game stands still (menus, the pause screen).
u8 dComIfGp_isPauseFlag();
// 0 the running event stops the actor, 1 it may act, 2 the event forces it to act and draw.
int dComIfGp_event_moveApproval(const void* actor);
void dComIfGp_onPauseFlag();
void dComIfGp_offPauseFlag();

// The heap-lock / message-mode byte: 0 free; 1, 2, 3 and 5 allow a message; 8 means a button is
// emphasised on the meter.
u8 dComIfGp_isHeapLockFlag();
// Users 7 and 8 each take one of the two 2D sub-heaps (made on first use) and the lock reads 5; user 0
// releases the lock; any other user holds the whole 2D heap.
void dComIfGp_setHeapLockFlag(u8 flag);
// User 7 or 8 gives back its sub-heap (both go, with the lock, once both are free); other users only
// clear a lock that is not 5.
void dComIfGp_offHeapLockFlag(int user = 0);
// The sub-heap of user 7 or 8, or null.
JKRExpHeap* dComIfGp_getSubHeap2D(int user);
u8 dComIfGp_getSubHeapLockFlag(int index);
JKRExpHeap* dComIfGp_getSubExpHeap2D(int index);
// Makes each missing 2D sub-heap, "SubExpHeap2D 0" and "1", of 0.4 of the 2D heap's free size when first
// asked; and frees them.
void dComIfGp_createSubExpHeap2D();
void dComIfGp_destroySubExpHeap2D();
// While the lock reads 5: the first free sub-heap, or the one `user` holds; else -1.
int dComIfGp_checkEmptySubHeap2D();
int dComIfGp_searchUseSubHeap2D(int user);
void dComIfGp_setSubHeapLockFlag(int index, u8 user);
void dComIfGp_setSubExpHeap2D(int index, JKRExpHeap* heap);

// The event system's talk partner.
void dComIfGp_event_setTalkPartner(fopAc_ac_c* actor);
fopAc_ac_c* dComIfGp_event_getTalkPartner();
// Arrows to add over the next steps.
void dComIfGp_setItemArrowNumCount(s16 count);
s16 dComIfGp_getItemArrowNumCount();
void dComIfGp_setMesgCameraAttrInfo(u8 attr);
u8 dComIfGp_getMesgCameraAttrInfo();
void dComIfGp_clearMesgCameraAttrInfo();
// HUD labels forced for this step.

// The message object process of the play scene, or null.
msg_class* dComIfGp_getMsgObjectClass();
void dComIfGp_setMsgObjectClass(msg_class* object);

// The message animation and camera tags of the current message.
u8 dComIfGp_getMesgAnimeTagInfo();
void dComIfGp_setMesgAnimeTagInfo(u8 tag);
void dComIfGp_clearMesgAnimeTagInfo();
u8 dComIfGp_getMesgCameraTagInfo();
void dComIfGp_setMesgCameraTagInfo(u8 tag);
void dComIfGp_clearMesgCameraTagInfo();

// Keeps a particle effect alive for this frame, creating it when the emitter id is 0 or stale; the
// emitter id to pass next frame (0 while no particle system runs).
u32 dComIfGp_particle_set(u32 emitterId, u16 particleId, const cXyz* pos, const void* lighting, const csXyz* angle,
                          const cXyz* scale, u8 alpha);
class JPABaseEmitter;
class cBgS_PolyInfo;
class dKy_tevstr_c;
// The emitter kept under a level id; null while no particle effects run.
JPABaseEmitter* dComIfGp_particle_getEmitter(u32 emitterId);
// The footstep effect for a ground polygon at a point (foot 0 or 1); the first level id, 0 while no
// particle effects run.
u32 dComIfGp_particle_setSimpleFoot(u32 emitterId, u32* secondId, const cBgS_PolyInfo& poly, const cXyz* pos,
                                    const dKy_tevstr_c* lighting, int foot, const csXyz* angle, const cXyz* scale,
                                    const void* mtx, u8 setupValue, void* callback);

// A hit mark requested by the hit checks and actors. No particle effects run yet: the requests are kept
// (the first 64 since the last clear) for whoever shows them.
struct dComIfGp_hitMarkRequest {
  u16 kind;
  fopAc_ac_c* actor;
  cXyz pos;
  csXyz angle;
  bool hasAngle;
  bool hasScale;
  cXyz scale;
  int attackType;
};
void dComIfGp_setHitMark(u16 kind, fopAc_ac_c* actor, const cXyz* pos, const csXyz* angle, const cXyz* scale,
                         int attackType);
const dComIfGp_hitMarkRequest* dComIfGp_getHitMarkRequests(int* count);
void dComIfGp_clearHitMarkRequests();

// ---- Selected items and pending item counts
// The slot's item, combined with its mix item for slots 0, 1 and 3 (the bow with bombs or the hawk eye, the
// fishing rod with a bait).
u8 dComIfGp_getSelectItem(int slot);
// The count of the slot's item (seeds, the bombs of its bag, the bottle's larvae), 0 for other items.
u8 dComIfGp_getSelectItemNum(int slot);
u8 dComIfGp_getSelectItemMaxNum(int slot);
void dComIfGp_setSelectItemNum(int slot, s16 n);
void dComIfGp_addSelectItemNum(int slot, s16 n);
int dComIfGp_checkItemGet(u8 item, int fallback);

// Pending counts that the meter drains into the save over the next steps; the set forms add.
void dComIfGp_setItemLifeCount(f32 amount, u8 type);
f32 dComIfGp_getItemLifeCount();
void dComIfGp_clearItemLifeCount();
void dComIfGp_clearItemGemCount();
void dComIfGp_setItemKeyNumCount(s16 n);
s16 dComIfGp_getItemKeyNumCount();
void dComIfGp_clearItemKeyNumCount();
void dComIfGp_setItemMaxLifeCount(s16 n);
s16 dComIfGp_getItemMaxLifeCount();
void dComIfGp_clearItemMaxLifeCount();
void dComIfGp_setItemMagicCount(s16 n);
s16 dComIfGp_getItemMagicCount();
void dComIfGp_clearItemMagicCount();
void dComIfGp_setItemMaxMagicCount(s16 n);
s16 dComIfGp_getItemMaxMagicCount();
void dComIfGp_clearItemMaxMagicCount();
void dComIfGp_setItemNowMagic(s16 magic);
s16 dComIfGp_getItemNowMagic();
void dComIfGp_setItemOilCount(s32 n);
s32 dComIfGp_getItemOilCount();
void dComIfGp_clearItemOilCount();
void dComIfGp_setItemMaxOilCount(s32 n);
s32 dComIfGp_getItemMaxOilCount();
void dComIfGp_clearItemMaxOilCount();
void dComIfGp_setItemNowOil(s32 oil);
s32 dComIfGp_getItemNowOil();
void dComIfGp_setOxygen(s32 oxygen);
void dComIfGp_setNowOxygen(s32 oxygen);
void dComIfGp_setMaxOxygen(s32 oxygen);
void dComIfGp_setOxygenCount(s32 n);
s32 dComIfGp_getOxygenCount();
void dComIfGp_clearOxygenCount();
void dComIfGp_setMaxOxygenCount(s32 n);
s32 dComIfGp_getMaxOxygenCount();
void dComIfGp_clearMaxOxygenCount();
void dComIfGp_clearItemArrowNumCount();
void dComIfGp_setItemPachinkoNumCount(s16 n);
s16 dComIfGp_getItemPachinkoNumCount();
void dComIfGp_clearItemPachinkoNumCount();
s16 dComIfGp_getItemMaxArrowNumCount();
void dComIfGp_setItemBombNumCount(u8 bag, s16 n);
s16 dComIfGp_getItemBombNumCount(u8 bag);
void dComIfGp_clearItemBombNumCount(u8 bag);
s16 dComIfGp_getItemMaxBombNumCount(u8 item);
void dComIfGp_setItemNowLife(u16 life);
u16 dComIfGp_getItemNowLife();
void dComIfGp_setMessageCountNumber(s32 n);
s32 dComIfGp_getMessageCountNumber();

// ---- Field regions, visited rooms and map visibility
// Gives every room of the stage its field region from "dat/field.dat" of the field-map archive.
void dComIfGp_calcNowRegion();
// The region of the player's room computed afresh from the table, changing nothing; 0xFF for none.
u8 dComIfG_getNowCalcRegion();
// The stored region of the player's room.
u8 dComIfGp_getNowLevel();
void dComIfGs_onVisitedRoom(int room);
void dComIfGs_offVisitedRoom(int room);
BOOL dComIfGs_isVisitedRoom(int room);
void dComIfGs_onSaveVisitedRoom(int table, int room);
void dComIfGs_offSaveVisitedRoom(int table, int room);
BOOL dComIfGs_isSaveVisitedRoom(int table, int room);
void dComIfGp_mapShow();
void dComIfGp_mapHide();
int dComIfGp_checkMapShow();
// A light-drop vessel is held whose area still lacks drops.
bool dComIfGp_isLightDropMapVisible();

// ---- Events
dEvt_control_c& dComIfGp_getEvent();
dEvent_manager_c& dComIfGp_getEventManager();
dEvent_manager_c* dComIfGp_getPEvtManager();
inline u16 dComIfGp_event_chkEventFlag(u16 mask) { return dComIfGp_getEvent().mEventFlag & mask; }
inline void dComIfGp_event_onEventFlag(u16 mask) { dComIfGp_getEvent().mEventFlag |= mask; }
inline void dComIfGp_event_onHindFlag(u16 mask) { dComIfGp_getEvent().mHindFlag |= mask; }
inline void dComIfGp_event_offHindFlag(u16 mask) { dComIfGp_getEvent().mHindFlag &= static_cast<u16>(~mask); }
inline u16 dComIfGp_event_checkHind(u16 mask) {
  return dComIfGp_getEvent().mEventStatus != 0 ? dComIfGp_getEvent().mHindFlag & mask : 0;
}
inline u8 dComIfGp_event_getMode() { return dComIfGp_getEvent().mMode; }
inline bool dComIfGp_event_chkTalkXY() {
  const u8 kind = dComIfGp_getEvent().mTalkXyKind;
  return kind == 1 || kind == 2 || kind == 4;
}
inline u8 dComIfGp_event_getPreItemNo() { return dComIfGp_getEvent().mPreItemNo; }
inline u8 dComIfGp_event_getGtItm() { return dComIfGp_getEvent().mGtItm; }
inline void dComIfGp_event_setGtItm(u8 item) { dComIfGp_getEvent().setGtItm(item); }
inline f32 dComIfGp_event_getCullRate() { return dComIfGp_getEvent().mCullRate; }
inline void dComIfGp_event_setCullRate(f32 rate) { dComIfGp_getEvent().mCullRate = rate; }
inline fopAc_ac_c* dComIfGp_event_getPt1() { return dComIfGp_getEvent().getPt1(); }
inline fopAc_ac_c* dComIfGp_event_getPt2() { return dComIfGp_getEvent().getPt2(); }
inline fopAc_ac_c* dComIfGp_event_getItemPartner() { return dComIfGp_getEvent().getPtI(); }
inline fopAc_ac_c* dComIfGp_event_getDoorPartner() { return dComIfGp_getEvent().getPtD(); }
inline void dComIfGp_event_setItemPartner(void* actor) { dComIfGp_getEvent().setPtI(actor); }
inline void dComIfGp_event_setItemPartnerId(u32 id) { dComIfGp_getEvent().setPtI_Id(id); }
inline void dComIfGp_event_setDoorPartner(void* actor) { dComIfGp_getEvent().setPtD(actor); }
inline int dComIfGp_event_order(u16 type, u16 priority, u16 flag, u16 hind, void* actor1, void* actor2, s16 eventIdx,
                                u8 mapToolId) {
  return dComIfGp_getEvent().order(type, priority, flag, hind, actor1, actor2, eventIdx, mapToolId);
}
inline void dComIfGp_event_reset() { dComIfGp_getEvent().reset(); }
inline int dComIfGp_event_compulsory(void* actor, const char* name, u16 hind) {
  return dComIfGp_getEvent().compulsory(actor, name, hind);
}
inline void dComIfGp_event_remove() { dComIfGp_getEvent().remove(); }
inline int dComIfGp_evmng_getMyStaffId(const char* name, fopAc_ac_c* actor = nullptr, int tag = -1) {
  return dComIfGp_getEventManager().getMyStaffId(name, actor, tag);
}
inline void dComIfGp_evmng_cutEnd(int staffId) { dComIfGp_getEventManager().cutEnd(staffId); }
inline bool dComIfGp_evmng_getIsAddvance(int staffId) { return dComIfGp_getEventManager().getIsAddvance(staffId); }
inline bool dComIfGp_evmng_startCheck(s16 index) { return dComIfGp_getEventManager().startCheck(index); }
inline bool dComIfGp_evmng_endCheck(s16 index) { return dComIfGp_getEventManager().endCheck(index); }
inline int dComIfGp_evmng_getMyActIdx(int staffId, const char* const* list, int count, int force, int prefix) {
  return dComIfGp_getEventManager().getMyActIdx(staffId, list, count, force, prefix);
}
inline void dComIfGp_evmng_create() { dComIfGp_getEventManager().create(); }
inline void dComIfGp_evmng_remove() { dComIfGp_getEventManager().remove(); }
inline int dComIfGp_evmng_startDemo(int number) { return dComIfGp_getEventManager().mException.setStartDemo(number); }
inline int dComIfGp_evmng_getEventIdx(const char* name, u8 mapToolId = 255) {
  return dComIfGp_getEventManager().getEventIdx(name, mapToolId, -1);
}
inline bool dComIfGp_evmng_existence(s16 index) { return dComIfGp_getEventManager().getEventData(index) != nullptr; }
inline bool dComIfGp_evmng_existence(const char* name) {
  return dComIfGp_evmng_existence(static_cast<s16>(dComIfGp_evmng_getEventIdx(name, 255)));
}
inline bool dComIfGp_evmng_isMapToolCamera(u8 id) { return dComIfGp_getEventManager().isMapToolCamera(id, -1); }
inline bool dComIfGp_evmng_startCheck(const char* name) { return dComIfGp_getEventManager().startCheckOld(name); }
inline bool dComIfGp_evmng_endCheck(const char* name) { return dComIfGp_getEventManager().endCheckOld(name); }
inline const char* dComIfGp_evmng_getMyStringP(int staffId, const char* name) {
  return dComIfGp_getEventManager().getMyString(staffId, name);
}
inline int dComIfGp_evmng_getMySubstanceNum(int staffId, const char* name) {
  return dComIfGp_getEventManager().getMySubstanceNum(staffId, name);
}
inline void dComIfGp_evmng_setGoal(const cXyz* goal) { dComIfGp_getEventManager().setGoal(goal); }
inline cXyz* dComIfGp_evmng_getGoal() { return dComIfGp_getEventManager().getGoal(); }
inline bool dComIfGp_evmng_ChkPresentEnd() { return ChkPresentEnd(); }
inline bool dComIfGp_evmng_checkStartDemo() { return dComIfGp_getEventManager().checkStartDemo(); }

// ---- Room control
void dComIfGp_roomControl_init();
int dComIfGp_roomControl_getStayNo();
void dComIfGp_roomControl_setStayNo(int room);
dStage_roomDt_c* dComIfGp_roomControl_getStatusRoomDt(int room);
bool dComIfGp_roomControl_checkRoomDisp(int room);
int dComIfGp_roomControl_loadRoom(int count, const u8* list, bool initial);
void dComIfGp_roomControl_zoneCountCheck(int room);
int dComIfGp_roomControl_getTimePass();
void dComIfGp_roomControl_setTimePass(int mode);
void dComIfGp_roomControl_setStatusFlag(int room, u8 flags);
void dComIfGp_roomControl_onStatusFlag(int room, u8 bits);
void dComIfGp_roomControl_offStatusFlag(int room, u8 bits);
u8 dComIfGp_roomControl_checkStatusFlag(int room, u8 mask);
void dComIfGp_roomControl_setZoneNo(int room, int zone);
// The room data's camera and arrow records; null when the room has none.
stage_camera_class* dComIfGp_getRoomCamera(int room);
stage_arrow_class* dComIfGp_getRoomArrow(int room);

// ---- Camera records
f32 dComIfGp_getCameraZoomScale(int index);
void dComIfGp_setCameraZoomScale(int index, f32 scale);
f32 dComIfGp_getCameraZoomForcus(int index);
void dComIfGp_setCameraZoomForcus(int index, f32 focus);
// Stores the camera's position, target, fovy and bank in its record, and gives them back.
void dComIfGp_saveCameraPosition(int index, const cXyz* pos, const cXyz* target, f32 fovy, s16 bank);
void dComIfGp_loadCameraPosition(int index, cXyz* pos, cXyz* target, f32* fovy, s16* bank);
// Sets the camera and its window and player numbers, and clears its attention status.
void dComIfGp_setCameraInfo(int index, camera_process_class* camera, s8 window, s8 player1, s8 player2);
void dComIfGp_setDiveVizode(daVodoz_c* player);
void dComIfGp_setHorseActor(fopAc_ac_c* horse);
// The ten actors of the message camera, in order.
void dComIfGp_setMesgCameraInfoActor(fopAc_ac_c* a1, fopAc_ac_c* a2, fopAc_ac_c* a3, fopAc_ac_c* a4,
                                     fopAc_ac_c* a5, fopAc_ac_c* a6, fopAc_ac_c* a7, fopAc_ac_c* a8,
                                     fopAc_ac_c* a9, fopAc_ac_c* a10);
dSmplMdl_draw_c* dComIfGp_getSimpleModel();
inline void dComIfGp_ret_wp_set(s8) {}

// ---- Attention requests; the published targets are those of the attention's last step.
fopAc_ac_c* dComIfGp_att_getZHint();
int dComIfGp_att_ZHintRequest(fopAc_ac_c* actor, int priority);
fopAc_ac_c* dComIfGp_att_getCatghTarget();
u8 dComIfGp_att_getCatchChgItem();
bool dComIfGp_att_CatchRequest(fopAc_ac_c* actor, u8 item, f32 distance, f32 upperY, f32 lowerY, s16 angle,
                               int priority);
fopAc_ac_c* dComIfGp_att_getLookTarget();
bool dComIfGp_att_LookRequest(fopAc_ac_c* actor, f32 distance, f32 upperY, f32 lowerY, s16 angle, int priority);

// The stage being played and the stage change that the next scene carries out.
dStage_startStage_c* dComIfGp_getStartStage();
s16 dComIfGp_getStartStagePoint();
s8 dComIfGp_getStartStageRoomNo();
s8 dComIfGp_getStartStageLayer();
void dComIfGp_setStartStageLayer(s8 layer);
s8 dComIfGp_getStartStageDarkArea();
void dComIfGp_setStartStageDarkArea(s8 area);
void dComIfGp_setStartStage(const dStage_startStage_c* stage);
dStage_nextStage_c* dComIfGp_getNextStartStage();
const char* dComIfGp_getNextStageName();
s16 dComIfGp_getNextStagePoint();
s8 dComIfGp_getNextStageRoomNo();
s8 dComIfGp_getNextStageLayer();
bool dComIfGp_isEnableNextStage();
void dComIfGp_offEnableNextStage();
s8 dComIfGp_getNextStageWipe();
u8 dComIfGp_getNextStageWipeSpeed();
// A stage change request; ignored while another is pending. Layers of 15 and more are kept as -1; the
// wipe-speed kind 0-3 gives 26, 13, 6 or 1 (26 otherwise); the last speed, mode and angle go to the save.
void dComIfGp_setNextStage(const char* stage, s16 point, s8 room, s8 layer, f32 speed, u32 mode, int setPoint,
                           s8 wipe, s16 angle, int unused, int wipeSpeed);
void dComIfGp_setNextStage(const char* stage, s16 point, s8 room, s8 layer);
// Requests the save's return place.
void dComIfGs_gameStart();
// Requests the opening stage and changes to the scene `procName`: 1.
int dComIfG_changeOpeningScene(scene_class* scene, s16 procName);
// Changes to the opening scene once a reset was asked for: 1 when started, 0 when refused.
int dComIfG_resetToOpening(scene_class* scene);

// The staff-roll advance counter: set to 1 to move the staff roll on; the cut-scene system counts it up.
void dComIfGs_staffroll_next_go();
u8 dComIfGs_staffroll_next_go_check();
void dComIfGs_staffroll_next_set(u8 value);
