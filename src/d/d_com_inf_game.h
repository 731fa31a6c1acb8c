#pragma once
// The global game object and the accessors over it.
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
class camera_process_class;
class view_class;
class view_port_class;
struct msg_class;
struct csXyz;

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

// The part of the play state that the file-select screen resets: pending item counts, button states and the
// small flags of the item and message systems. The 2D heap is kept.
struct dComIfG_play_item_c {
  msg_class* mMsgObjectClass = nullptr;
  f32 mItemLifeCount = 0.0f;
  s32 mItemRupeeCount = 0;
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
  u8 mButtonStatus[16] = {};
  u8 mButtonSetFlag[16] = {};
  u8 mSelectItem[4] = {};
  u8 mSelectEquip[3] = {};
  u8 mMesgAnimeAttrInfo = 0;
  u8 mMesgFaceAnimeAttrInfo = 0;
  u8 mMesgAnimeTagInfo = 0;
  u8 mMesgCameraTagInfo = 0;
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
u8 dComIfG_getBrightness();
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
BOOL dComIfGp_checkStatus(u16 mask);
void dComIfGp_setStatus(u16 status);
void dComIfGp_onStatus(u16 mask);
dDlst_window_c* dComIfGp_getWindow(int index);
void dComIfGp_setWindow(u8 index, f32 x, f32 y, f32 width, f32 height, f32 nearZ, f32 farZ, int cameraId, int mode);
dComIfG_camera_info_class& dComIfGp_getCameraInfo(int index);
camera_process_class* dComIfGp_getCamera(int index);
void dComIfGp_setPlayerInfo(int index, fopAc_ac_c* player, int cameraId);
s8 dComIfGp_getPlayerCameraID(int index);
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
void dComIfGp_setLastPlayStageName(const char* name);
const char* dComIfGp_getLastPlayStageName();
u8 dComIfGs_getWolfAbility(int index);
void dComIfGp_particle_create();
dPa_control_c* dComIfGp_particle_get();
dSmplMdl_draw_c* dComIfGp_createSimpleModel();
void dComIfGp_deleteSimpleModel();
void dComIfGp_drawSimpleModel();
int dComIfGp_addSimpleModel(const void* modelData, int room, u8 flags);
int dComIfGp_removeSimpleModel(const void* modelData, int room);
void dComIfGp_entrySimpleModel(const void* model, int room);

fopAc_ac_c* dComIfGp_getPlayer(int index);
void dComIfGp_setPlayer(int index, fopAc_ac_c* player);
// The player actor itself, or null.
daVodoz_c* dComIfGp_getDiveVizode();
fopAc_ac_c* dComIfGp_getHorseActor();
void dComIfGp_setPlayerPtr(int index, fopAc_ac_c* actor);
// The current stage's data.
dStage_stageDt_c& dComIfGp_getStage();

// The play state's pause flag: set while the game stands still (menus, the pause screen).
u8 dComIfGp_isPauseFlag();
void dComIfGp_onPauseFlag();
void dComIfGp_offPauseFlag();

// The heap-lock / message-mode byte: 0 free; 1, 2, 3 and 5 allow a message; 8 means a button is
// emphasised on the meter.
u8 dComIfGp_isHeapLockFlag();
void dComIfGp_setHeapLockFlag(u8 flag);
void dComIfGp_offHeapLockFlag();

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
