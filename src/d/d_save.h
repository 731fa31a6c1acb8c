#pragma once
// The save data: the save image in the console's byte order and the transient save state around it.
#include <array>
#include <bit>
#include <cstddef>
#include <type_traits>

#include "Morvex/SComponent/c_xyz.h"
#include "narwick/types.h"


// A big-endian field of the save image; reads and writes swap.
template <typename T>
class dSv_be {
 public:
  T get() const {
    using U = std::conditional_t<sizeof(T) == 2, u16, std::conditional_t<sizeof(T) == 4, u32, u64>>;
    U v = 0;
    for (size_t i = 0; i < sizeof(T); ++i) {
      v = static_cast<U>((v << 8) | mBytes[i]);
    }
    return std::bit_cast<T>(v);
  }
  void set(T value) {
    using U = std::conditional_t<sizeof(T) == 2, u16, std::conditional_t<sizeof(T) == 4, u32, u64>>;
    U v = std::bit_cast<U>(value);
    for (size_t i = sizeof(T); i-- > 0;) {
      mBytes[i] = static_cast<u8>(v);
      v = static_cast<U>(v >> 8);
    }
  }

 private:
  u8 mBytes[sizeof(T)];
};

// Copies a stage name into an 8-byte field; a name of 8 characters or more stops the program.
void dSv_setStageName(char (&field)[8], const char* name);

// Item numbers named by the save's rules.
inline constexpr u8 dSv_ITEM_WEAR_CASUAL = 0x2E;
inline constexpr u8 dSv_ITEM_RUVIS_JEWEL = 0x3D;
inline constexpr u8 dSv_ITEM_HAWK_EYE = 0x3E;
inline constexpr u8 dSv_ITEM_BOW = 0x43;
inline constexpr u8 dSv_ITEM_FISHING_ROD_1 = 0x4A;
inline constexpr u8 dSv_ITEM_BOMB_BAG_LV2 = 0x4F;
inline constexpr u8 dSv_ITEM_BOMB_BAG_LV1 = 0x50;
inline constexpr u8 dSv_ITEM_BOMB_ARROW = 0x59;
inline constexpr u8 dSv_ITEM_HAWK_ARROW = 0x5A;
inline constexpr u8 dSv_ITEM_BEE_ROD = 0x5B;
inline constexpr u8 dSv_ITEM_JEWEL_ROD = 0x5C;
inline constexpr u8 dSv_ITEM_WORM_ROD = 0x5D;
inline constexpr u8 dSv_ITEM_JEWEL_BEE_ROD = 0x5E;
inline constexpr u8 dSv_ITEM_JEWEL_WORM_ROD = 0x5F;
inline constexpr u8 dSv_ITEM_EMPTY_BOTTLE = 0x60;
inline constexpr u8 dSv_ITEM_RED_BOTTLE = 0x61;
inline constexpr u8 dSv_ITEM_OIL_BOTTLE = 0x66;
inline constexpr u8 dSv_ITEM_OIL_BOTTLE2 = 0x68;
inline constexpr u8 dSv_ITEM_RED_BOTTLE2 = 0x69;
inline constexpr u8 dSv_ITEM_HOT_SPRING = 0x6B;
inline constexpr u8 dSv_ITEM_OIL2 = 0x6E;
inline constexpr u8 dSv_ITEM_OIL = 0x6F;
inline constexpr u8 dSv_ITEM_NORMAL_BOMB = 0x70;
inline constexpr u8 dSv_ITEM_WATER_BOMB = 0x71;
inline constexpr u8 dSv_ITEM_POKE_BOMB = 0x72;
inline constexpr u8 dSv_ITEM_WORM = 0x74;
inline constexpr u8 dSv_ITEM_BEE_CHILD = 0x76;
inline constexpr u8 dSv_ITEM_NONE = 0xFF;

// Maps the second forms of the oil and red bottles, and the second oil, to their first forms.
u8 dSv_item_rename(u8 item);

class dSv_player_status_a_c {
 public:
  void init();
  u16 getGemMax() const;

  void setSelectItemIndex(int button, u8 slot);
  u8 getSelectItemIndex(int button) const;
  void setMixItemIndex(int button, u8 slot);
  u8 getMixItemIndex(int button) const;

  void onMagicFlag(u8 flag);
  void offMagicFlag(u8 flag);
  BOOL isMagicFlag(u8 flag) const;

  dSv_be<u16> mMaxLife;
  dSv_be<u16> mLife;
  dSv_be<u16> mGem;
  dSv_be<u16> mMaxOil;
  dSv_be<u16> mOil;
  u8 mReserved0A;
  u8 mSelectItem[4];
  u8 mMixItem[4];
  u8 mSelectEquip[5];  // clothes, sword, shield, smell, B-button item key
  u8 mReserved18;
  u8 mWalletSize;
  u8 mMaxMagic;
  u8 mMagic;
  u8 mMagicFlag;
  u8 mReserved1D;
  u8 mTransformStatus;
  u8 mReserved1F[3];
  u8 mUnset22[6];
};

class dSv_player_status_b_c {
 public:
  void init();
  void onTransformLV(int bit) { mTransformLevelFlag |= static_cast<u8>(1u << bit); }
  void offTransformLV(int bit) { mTransformLevelFlag &= static_cast<u8>(~(1u << bit)); }
  BOOL isTransformLV(int bit) const { return (mTransformLevelFlag & (1u << bit)) != 0; }
  void onDarkClearLV(int bit) { mDarkClearLevelFlag |= static_cast<u8>(1u << bit); }
  void offDarkClearLV(int bit) { mDarkClearLevelFlag &= static_cast<u8>(~(1u << bit)); }
  BOOL isDarkClearLV(int bit) const { return (mDarkClearLevelFlag & (1u << bit)) != 0; }

  dSv_be<u64> mDateIpl;
  u8 mTransformLevelFlag;
  u8 mDarkClearLevelFlag;
  u8 mReserved0A;
  u8 mUnset0B;
  dSv_be<f32> mTime;
  dSv_be<u16> mDate;
  u8 mReserved12[3];
  u8 mUnset15[3];
};

class dSv_horse_place_c {
 public:
  void init();
  void set(const char* stage, const cXyz& pos, s16 angle, s8 room);

  dSv_be<f32> mPos[3];
  dSv_be<s16> mAngleY;
  char mName[8];
  u8 mReserved16;
  s8 mRoomNo;
};

class dSv_player_return_place_c {
 public:
  void init();
  void set(const char* stage, s8 room, u8 point);

  char mName[8];
  u8 mPlayerStatus;  // start point
  s8 mRoomNo;
  u8 mReserved0A;
  u8 mReserved0B;
};

class dSv_player_field_last_stay_info_c {
 public:
  void init();
  void set(const char* stage, const cXyz& pos, s16 angle, s8 room, u8 region);
  void onRegionBit(int region);
  BOOL isRegionBit(int region) const;

  dSv_be<f32> mPos[3];
  dSv_be<s16> mAngleY;
  char mName[8];
  s8 mRoomNo;
  u8 mRegionNo;
  u8 mFieldDataExistFlag;
  u8 mRegion;
  dSv_be<u16> mReserved1A;
};

class dSv_player_last_mark_info_c {
 public:
  void init();
  void setWarpItemData(const char* stage, const cXyz& pos, s16 angle, s8 room);
  void resetWarpAcceptStage() { mWarpAcceptStage = 0xFF; }

  dSv_be<f32> mPos[3];
  dSv_be<s16> mAngleY;
  char mName[8];
  u8 mReserved16;
  s8 mRoomNo;
  u8 mWarpAcceptStage;
  u8 mReserved19[3];
};

class dSv_player_item_c {
 public:
  static constexpr int SLOT_NUM = 24;
  enum : u8 { SLOT_BOTTLE_FIRST = 11, SLOT_BAG_FIRST = 15, SLOT_ROD = 20, SLOT_EXCHANGE = 21 };

  void init();
  void setItem(int slot, u8 item);
  u8 getItem(int slot, bool mix) const;
  void setLineUpItem();
  u8 getLineUpItem(int index) const;

  void setBottleItemIn(u8 from, u8 to);
  void setEmptyBottleItemIn(u8 item);
  void setEmptyBottle();
  void setEmptyBottle(u8 item);
  void setEquipBottleItemIn(u8 button, u8 item);
  void setEquipBottleItemEmpty(u8 button);
  u8 checkBottle(u8 item) const;
  u8 checkEmptyBottle() const;
  BOOL checkInsectBottle() const;

  void setBombBagItemIn(u8 from, u8 to, bool apply);
  void setBombBagItemIn(u8 from, u8 to, u8 count, bool apply);
  void setEmptyBombBagItemIn(u8 to, bool apply);
  void setEmptyBombBagItemIn(u8 to, u8 count, bool apply);
  void setEmptyBombBag();
  void setEmptyBombBag(u8 item, u8 count);
  u8 checkBombBag(u8 item) const;

  void setWarashibeItem(u8 item);
  void setRodTypeLevelUp();
  void setBaitItem(u8 bait);

  u8 mItems[SLOT_NUM];
  u8 mItemSlots[SLOT_NUM];
};

class dSv_player_get_item_c {
 public:
  void init();
  void onFirstBit(u8 item);
  void offFirstBit(u8 item);
  BOOL isFirstBit(u8 item) const;

  dSv_be<u32> mItemFlags[8];
};

class dSv_player_item_record_c {
 public:
  void init();
  void setBombNum(u8 bag, u8 num);
  u8 getBombNum(u8 bag) const;
  void setBottleNum(u8 bottle, u8 num);
  u8 getBottleNum(u8 bottle) const;
  u8 addBottleNum(u8 bottle, s16 delta);

  u8 mArrowNum;
  u8 mBombNum[3];
  u8 mBottleNum[4];
  u8 mPachinkoNum;
  u8 mReserved09[3];
};

class dSv_player_item_max_c {
 public:
  void init();
  void setBombNum(u8 item, u8 max);
  u8 getBombNum(u8 item) const;

  u8 mItemMax[8];  // arrows, 0x70, 0x71, reserved x3, 0x72, reserved
};

class dSv_player_collect_c {
 public:
  void init();
  void setCollect(int set, u8 bit);
  void offCollect(int set, u8 bit);
  BOOL isCollect(int set, u8 bit) const;
  void onCollectCrystal(u8 bit) { mCrystal |= static_cast<u8>(1u << bit); }
  void offCollectCrystal(u8 bit) { mCrystal &= static_cast<u8>(~(1u << bit)); }
  BOOL isCollectCrystal(u8 bit) const { return (mCrystal & (1u << bit)) != 0; }
  void onCollectMirror(u8 bit) { mMirror |= static_cast<u8>(1u << bit); }
  void offCollectMirror(u8 bit) { mMirror &= static_cast<u8>(~(1u << bit)); }
  BOOL isCollectMirror(u8 bit) const { return (mMirror & (1u << bit)) != 0; }

  u8 mItem[8];
  u8 mReserved08;
  u8 mCrystal;
  u8 mMirror;
  u8 mReserved0B;
  u8 mPohNum;
  u8 mUnset0D[3];
};

class dSv_player_wolf_c {
 public:
  void init();
  dSv_be<u32> mReserved;
};

class dSv_light_drop_c {
 public:
  void init();
  void setLightDropNum(u8 area, u8 num);
  u8 getLightDropNum(u8 area) const;
  void onLightDropGetFlag(u8 area);
  void offLightDropGetFlag(u8 area);
  BOOL isLightDropGetFlag(u8 area) const;

  u8 mLightDropCount[4];
  u8 mLightDropGetFlag;
  u8 mReserved05[3];
};

class dSv_letter_info_c {
 public:
  void init();
  void onLetterGetFlag(int letter);
  BOOL isLetterGetFlag(int letter) const;
  void onLetterReadFlag(int letter);
  BOOL isLetterReadFlag(int letter) const;

  dSv_be<u32> mLetterGetFlags[2];
  dSv_be<u32> mLetterReadFlags[2];
  u8 mGetNumber[64];
};

class dSv_fishing_info_c {
 public:
  void init();
  void addFishCount(u8 kind);

  dSv_be<u16> mFishCount[16];
  u8 mMaxSize[16];
  u8 mUnset30[4];
};

class dSv_player_info_c {
 public:
  void init();

  u8 mReserved00[8];
  dSv_be<u64> mTotalTime;
  dSv_be<u16> mReserved10;
  dSv_be<u16> mDeathCount;
  char mPlayerName[17];
  char mHorseName[17];
  u8 mClearCount;
  u8 mHeroMode;
  u8 mReserved38[4];
  u8 mUnset3C[4];
};

class dSv_player_config_c {
 public:
  void init();
  u8 getSound() const { return mSoundMode; }
  void setSound(u8 mode) { mSoundMode = mode; }
  u8 getVibration() const { return mVibration; }
  void setVibration(u8 on) { mVibration = on; }
  u32 checkVibration() const;
  s32 getPalLanguage() const;

  u8 mRuby;
  u8 mSoundMode;
  u8 mAttentionType;
  u8 mVibration;
  u8 mReserved04[2];
  dSv_be<u16> mCalibrateDist;
  u8 mCalValue;
  u8 mReserved09;
  u8 mCameraControl;
  u8 mPointer;
  u8 mUnset0C[4];
};

class dSv_player_c {
 public:
  void init();

  dSv_player_status_a_c mPlayerStatusA;
  dSv_player_status_b_c mPlayerStatusB;
  dSv_horse_place_c mHorsePlace;
  dSv_player_return_place_c mPlayerReturnPlace;
  dSv_player_field_last_stay_info_c mPlayerFieldLastStayInfo;
  dSv_player_last_mark_info_c mPlayerLastMarkInfo;
  dSv_player_item_c mItem;
  dSv_player_get_item_c mGetItem;
  dSv_player_item_record_c mItemRecord;
  dSv_player_item_max_c mItemMax;
  dSv_player_collect_c mCollect;
  dSv_player_wolf_c mWolf;
  dSv_light_drop_c mLightDrop;
  dSv_letter_info_c mLetterInfo;
  dSv_fishing_info_c mFishingInfo;
  dSv_player_info_c mPlayerInfo;
  dSv_player_config_c mConfig;
};

// The bits of one stage: treasure boxes, switches, items, keys and the dungeon byte.
class dSv_memBit_c {
 public:
  enum { MAP = 0, COMPASS, BOSS_KEY, STAGE_BOSS_ENEMY, STAGE_LIFE, STAGE_BOSS_DEMO, COMPANION_NOTE, STAGE_BOSS_ENEMY_2 };

  void init();
  void onTbox(int no);
  void offTbox(int no);
  BOOL isTbox(int no) const;
  void onSwitch(int no);
  void offSwitch(int no);
  BOOL isSwitch(int no) const;
  BOOL revSwitch(int no);
  void onItem(int no);
  void offItem(int no);
  BOOL isItem(int no) const;
  void onDungeonItem(int bit);
  void offDungeonItem(int bit);
  bool isDungeonItem(int bit) const;
  u8 getKeyNum() const { return mKeyNum; }
  void setKeyNum(u8 num) { mKeyNum = num; }

  dSv_be<u32> mTbox[2];
  dSv_be<u32> mSwitch[4];
  dSv_be<u32> mItem[1];
  u8 mKeyNum;
  u8 mDungeonItem;
  u8 mUnset1E[2];
};

class dSv_memory_c {
 public:
  dSv_memory_c() { init(); }
  void init() { mBit.init(); }
  dSv_memBit_c& getBit() { return mBit; }
  const dSv_memBit_c& getBit() const { return mBit; }

  dSv_memBit_c mBit;
};

class dSv_memory2_c {
 public:
  dSv_memory2_c() { init(); }
  void init();
  void onVisitedRoom(int room);
  void offVisitedRoom(int room);
  BOOL isVisitedRoom(int room) const;

  dSv_be<u32> mVisitedRoom[2];
};

class dSv_event_c {
 public:
  void init();
  void onEventBit(u16 flag);
  void offEventBit(u16 flag);
  BOOL isEventBit(u16 flag) const;
  void setEventReg(u16 reg, u8 value);
  u8 getEventReg(u16 reg) const;

  u8 mEvent[256];
};

class dSv_event_flag_c {
 public:
  static constexpr int LABEL_NUM = 824;
  static const std::array<u16, LABEL_NUM> saveBitLabels;
};

// The temporary event flags' labels; no label is known, so every index reads as none.
class dSv_event_tmp_flag_c {
 public:
  static constexpr int LABEL_NUM = 0;
  static const u16* tempBitLabels;
};

class dSv_reserve_c {
 public:
  void init();
  u8 mReserve[80];
};

class dSv_MiniGame_c {
 public:
  void init();

  u8 mReserved00[4];
  dSv_be<u32> mHookGameTime;
  dSv_be<u32> mBalloonScore;
  dSv_be<u32> mRaceGameTime;
  u8 mReserved10[8];
};

class dSv_save_c {
 public:
  static constexpr int STAGE_MAX = 32;
  static constexpr int STAGE2_MAX = 64;

  void init();
  dSv_player_c& getPlayer() { return mPlayer; }
  const dSv_player_c& getPlayer() const { return mPlayer; }
  dSv_memory_c& getSave(int stage) { return mSave[stage]; }
  dSv_memory2_c& getSave2(int stage) { return mSave2[stage]; }
  dSv_event_c& getEvent() { return mEvent; }
  const dSv_event_c& getEvent() const { return mEvent; }

  dSv_player_c mPlayer;
  dSv_memory_c mSave[STAGE_MAX];
  dSv_memory2_c mSave2[STAGE2_MAX];
  dSv_event_c mEvent;
  dSv_reserve_c mReserve;
  dSv_MiniGame_c mMiniGame;
};

static_assert(sizeof(dSv_player_c) == 0x1F0);
static_assert(sizeof(dSv_save_c) == 2392);
static_assert(offsetof(dSv_save_c, mEvent) == 0x7F0);
static_assert(offsetof(dSv_save_c, mMiniGame) == 0x940);

// The dungeon bits of the stage series being played (host byte order).
class dSv_danBit_c {
 public:
  // False, and nothing reset, when the stage number is the one already held.
  bool init(s8 stage);
  void onSwitch(int no);
  void offSwitch(int no);
  BOOL isSwitch(int no) const;
  BOOL revSwitch(int no);
  void onItem(int no);
  void offItem(int no);
  BOOL isItem(int no) const;

  static constexpr int kSwitchWords = 2;

  s8 mStageNo;
  u8 mUnk1;
  u32 mSwitch[kSwitchWords];
  u32 mItem[4];
  s16 mUnk2[16];
};

// The zone bits of one room: words 0-1 switches, 2 one-zone switches, 3-4 items, 5 one-zone items.
class dSv_zoneBit_c {
 public:
  void init();
  void clearRoomSwitch();
  void clearRoomItem();
  void onSwitch(int no);
  void offSwitch(int no);
  BOOL isSwitch(int no) const;
  BOOL revSwitch(int no);
  void onOneSwitch(int no);
  void offOneSwitch(int no);
  BOOL isOneSwitch(int no) const;
  BOOL revOneSwitch(int no);
  void onItem(int no);
  void offItem(int no);
  BOOL isItem(int no) const;
  void onOneItem(int no);
  void offOneItem(int no);
  BOOL isOneItem(int no) const;

  dSv_be<u16> mBit[6];
};

class dSv_zoneActor_c {
 public:
  static constexpr int ACTOR_MAX = 128;
  void init();
  void on(int id);
  void off(int id);
  BOOL is(int id) const;

  u32 mActorFlags[4];
};

class dSv_zone_c {
 public:
  dSv_zone_c() : mRoomNo(-1) {}
  void init(int room);
  s8 getRoomNo() const { return mRoomNo; }
  dSv_zoneBit_c& getZoneBit() { return mBit; }
  dSv_zoneActor_c& getZoneActor() { return mActor; }

  s8 mRoomNo;
  dSv_zoneBit_c mBit;
  dSv_zoneActor_c mActor;
};

class dSv_restart_c {
 public:
  void setRoom(const cXyz& pos, s16 angle, s8 room);

  s8 mRoomNo = 0;
  s16 mStartPoint = 0;
  s16 mRoomAngleY = 0;
  f32 mRoomPos[3] = {};
  u32 mRoomParam = 0;
  f32 mLastSpeedF = 0.0f;
  u32 mLastMode = 0;
  s16 mLastAngleY = 0;
};

class dSv_turnRestart_c {
 public:
  void set(const cXyz& pos, s16 angle, s8 room, u32 param);

  f32 mPosition[3] = {};
  u32 mParam = 0;
  s16 mAngleY = 0;
  s8 mRoomNo = 0;
  // The camera's view when it was last destroyed, taken up again after a turn restart.
  cXyz mCameraCtr{};
  cXyz mCameraEye{};
  cXyz mCameraUp{};
  f32 mCameraFvy = 0.0f;
};

class dSv_info_c {
 public:
  static constexpr int ZONE_MAX = 32;

  dSv_info_c();
  void init();
  void getSave(int stage);
  void putSave(int stage);
  void initZone();
  // The index of the zone claimed for the room, or -1 when all are in use.
  int createZone(int room);
  void removeZone(int zone) { mZone[zone].init(-1); }

  void onSwitch(int no, int room);
  void offSwitch(int no, int room);
  BOOL isSwitch(int no, int room) const;
  BOOL revSwitch(int no, int room);
  void onItem(int no, int room);
  BOOL isItem(int no, int room) const;
  void onActor(int id, int room);
  void offActor(int id, int room);
  BOOL isActor(int id, int room) const;

  // The save file's card image: slot i of a caller's buffer starts at i x kCardSlotSize and begins with the
  // image's bytes. Each answers 0, or -1 (with one log line, nothing copied) for a slot outside 0-2 or a
  // buffer that ends before the slot's image.
  static constexpr u32 kCardSlotSize = 0xA94;
  static constexpr int kCardSlotNum = 3;
  static bool cardSlotFits(int slot, u32 cardSize);
  int memory_to_card(char* card, int slot, u32 cardSize);
  int card_to_memory(char* card, int slot, u32 cardSize);
  int initdata_to_card(char* card, int slot, u32 cardSize);

  dSv_save_c& getSavedata() { return mSavedata; }
  dSv_player_c& getPlayer() { return mSavedata.mPlayer; }
  dSv_memory_c& getMemory() { return mMemory; }
  dSv_danBit_c& getDan() { return mDan; }
  dSv_zone_c& getZone(int zone) { return mZone[zone]; }
  dSv_event_c& getTmp() { return mTmp; }
  dSv_restart_c& getRestart() { return mRestart; }
  dSv_turnRestart_c& getTurnRestart() { return mTurnRestart; }

  dSv_save_c mSavedata;
  dSv_memory_c mMemory;
  dSv_danBit_c mDan;
  dSv_zone_c mZone[ZONE_MAX];
  dSv_restart_c mRestart;
  dSv_event_c mTmp;
  dSv_turnRestart_c mTurnRestart;
  u8 mDataNum = 0;
  u8 mNewFile = 0;
  u8 mNoFile = 0;
  s64 mStartTime = 0;
  s64 mSaveTotalTime = 0;

 private:
  // The zone of the room as room control assigns it, or -1.
  static int zoneOfRoom(int room);
};
