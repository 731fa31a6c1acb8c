#include "d/d_save.h"

#include <cstring>

#include "JUtility/JUTGamePad.h"
#include "Q4AudioLib/Q4AudioMgr.h"
#include "Morvex/SComponent/c_xyz.h"
#include "d/actor/d_a_obj_carry.h"
#include "d/d_com_inf_game.h"
#include "d/d_meter2_info.h"
#include "m_Do/m_Do_main_state.h"
#include "narwick/os.h"
#include "vesk/content/hd_content.hpp"
#include "vesk/content/version.hpp"
#include "vesk/settings/settings.hpp"

namespace d_save {
namespace {

// Bit n of a set of big-endian 32-bit words.
template <size_t N>
void onBit32(dSv_be<u32> (&words)[N], int n) {
  words[n >> 5].set(words[n >> 5].get() | (1u << (n & 31)));
}
template <size_t N>
void offBit32(dSv_be<u32> (&words)[N], int n) {
  words[n >> 5].set(words[n >> 5].get() & ~(1u << (n & 31)));
}
template <size_t N>
bool isBit32(const dSv_be<u32> (&words)[N], int n) {
  return (words[n >> 5].get() & (1u << (n & 31))) != 0;
}

void onBit16(dSv_be<u16>& word, int n) { word.set(static_cast<u16>(word.get() | (1u << n))); }
void offBit16(dSv_be<u16>& word, int n) { word.set(static_cast<u16>(word.get() & ~(1u << n))); }
bool isBit16(const dSv_be<u16>& word, int n) { return (word.get() & (1u << n)) != 0; }

void clearName(char (&field)[8]) { std::memset(field, 0, sizeof(field)); }

void storePos(dSv_be<f32> (&out)[3], const cXyz& pos) {
  out[0].set(pos.x);
  out[1].set(pos.y);
  out[2].set(pos.z);
}

dSv_player_status_a_c& statusA() { return g_dComIfG_gameInfo.info.getPlayer().mPlayerStatusA; }

// Refreshes the select buttons 0..last that show the slot.
void refreshButtons(int slot, int last) {
  for (int button = 0; button <= last; ++button) {
    if (statusA().getSelectItemIndex(button) == slot) {
      dComIfGp_setSelectItem(button);
    }
  }
}

bool isBombItem(u8 item) {
  return item == dSv_ITEM_NORMAL_BOMB || item == dSv_ITEM_WATER_BOMB || item == dSv_ITEM_POKE_BOMB;
}

// The combined item of two items on one button, 0xFF when they do not combine.
u8 mixedItem(u8 a, u8 b) {
  for (int order = 0; order < 2; ++order) {
    const u8 x = order == 0 ? a : b;
    const u8 y = order == 0 ? b : a;
    if (x == dSv_ITEM_BOW && isBombItem(y)) {
      return dSv_ITEM_BOMB_ARROW;
    }
    if (x == dSv_ITEM_BOW && y == dSv_ITEM_HAWK_EYE) {
      return dSv_ITEM_HAWK_ARROW;
    }
    if (x == dSv_ITEM_FISHING_ROD_1 && y == dSv_ITEM_BEE_CHILD) {
      return dSv_ITEM_BEE_ROD;
    }
    if (x == dSv_ITEM_FISHING_ROD_1 && y == dSv_ITEM_RUVIS_JEWEL) {
      return dSv_ITEM_JEWEL_ROD;
    }
    if (x == dSv_ITEM_FISHING_ROD_1 && y == dSv_ITEM_WORM) {
      return dSv_ITEM_WORM_ROD;
    }
  }
  return dSv_ITEM_NONE;
}

constexpr u8 kLineUpOrder[24] = {10, 8, 6, 2, 9, 4, 3, 0, 1, 23, 20, 5, 15, 16, 17, 11, 12, 13, 14, 19, 18, 22, 21, 7};

}  // namespace
}  // namespace d_save

void dSv_setStageName(char (&field)[8], const char* name) {
  const size_t length = std::strlen(name);
  if (length + 1 > sizeof(field)) {
    OSPanic(__FILE__, __LINE__, "Destination buffer too small! Need %zu, have %zu", length + 1, sizeof(field));
  }
  std::memset(field, 0, sizeof(field));
  std::memcpy(field, name, length);
}

u8 dSv_item_rename(u8 item) {
  switch (item) {
    case dSv_ITEM_OIL_BOTTLE2: return dSv_ITEM_OIL_BOTTLE;
    case dSv_ITEM_RED_BOTTLE2: return dSv_ITEM_RED_BOTTLE;
    case dSv_ITEM_OIL2: return dSv_ITEM_OIL;
    default: return item;
  }
}

// ---- Player status A

void dSv_player_status_a_c::init() {
  mMaxLife.set(15);
  mLife.set(12);
  mGem.set(0);
  mMaxOil.set(0);
  mOil.set(0);
  mReserved0A = 0;
  for (int button = 0; button < 4; ++button) {
    mSelectItem[button] = dSv_ITEM_NONE;
    mMixItem[button] = dSv_ITEM_NONE;
    dComIfGp_setSelectItem(button);
  }
  mSelectEquip[0] = dSv_ITEM_WEAR_CASUAL;
  for (int i = 1; i < 5; ++i) {
    mSelectEquip[i] = dSv_ITEM_NONE;
  }
  mReserved18 = 0;
  mWalletSize = 0;
  mMaxMagic = 0;
  mMagic = 0;
  mMagicFlag = 0;
  mReserved1D = 0;
  mTransformStatus = 0;
  std::memset(mReserved1F, 0, sizeof(mReserved1F));
}

u16 dSv_player_status_a_c::getGemMax() const {
  const bool hd = vesk::avhd_active();
  const bool bigger = hd || vesk::getSettings().game.biggerWallets.getValue();
  switch (mWalletSize) {
    case 0: return bigger ? 500 : 300;
    case 1: return bigger ? 1000 : 600;
    case 2: return bigger ? 2000 : 1000;
    case 3: return hd ? 9999 : 0;
    default: return 0;
  }
}

void dSv_player_status_a_c::setSelectItemIndex(int button, u8 slot) {
  if (button >= 0 && button < 4) {
    mSelectItem[button] = slot;
  }
}

u8 dSv_player_status_a_c::getSelectItemIndex(int button) const {
  return button >= 0 && button < 4 ? mSelectItem[button] : 0;
}

void dSv_player_status_a_c::setMixItemIndex(int button, u8 slot) {
  if (button >= 0 && button < 4) {
    mMixItem[button] = slot;
  }
}

u8 dSv_player_status_a_c::getMixItemIndex(int button) const {
  return button >= 0 && button < 4 ? mMixItem[button] : 0;
}

void dSv_player_status_a_c::onMagicFlag(u8 flag) {
  if (flag == 0) {
    dComIfGs_onEventBit(0x2304);
  }
  mMagicFlag |= static_cast<u8>(1u << flag);
}

void dSv_player_status_a_c::offMagicFlag(u8 flag) {
  if (flag == 0) {
    dComIfGs_offEventBit(0x2304);
  }
  mMagicFlag &= static_cast<u8>(~(1u << flag));
}

BOOL dSv_player_status_a_c::isMagicFlag(u8 flag) const {
  if (flag == 0) {
    return dComIfGs_isEventBit(0x2304);
  }
  return (mMagicFlag & (1u << flag)) != 0;
}

// ---- Player status B, places

void dSv_player_status_b_c::init() {
  mDateIpl.set(0);
  mTransformLevelFlag = 0;
  mDarkClearLevelFlag = 0;
  mReserved0A = 0;
  mTime.set(255.0f);
  mDate.set(0);
  std::memset(mReserved12, 0, sizeof(mReserved12));
}

void dSv_horse_place_c::init() {
  for (dSv_be<f32>& p : mPos) {
    p.set(0.0f);
  }
  mAngleY.set(0);
  d_save::clearName(mName);
  mReserved16 = 0;
  mRoomNo = 0;
}

void dSv_horse_place_c::set(const char* stage, const cXyz& pos, s16 angle, s8 room) {
  dSv_setStageName(mName, stage);
  d_save::storePos(mPos, pos);
  mAngleY.set(angle);
  mRoomNo = room;
}

void dSv_player_return_place_c::init() {
  dSv_setStageName(mName, "F_SP108");
  mPlayerStatus = 0;
  mRoomNo = 1;
  mReserved0A = 0x15;
  mReserved0B = 0;
}

void dSv_player_return_place_c::set(const char* stage, s8 room, u8 point) {
  dSv_setStageName(mName, stage);
  mRoomNo = room;
  mPlayerStatus = point;
}

void dSv_player_field_last_stay_info_c::init() {
  for (dSv_be<f32>& p : mPos) {
    p.set(0.0f);
  }
  mAngleY.set(0);
  d_save::clearName(mName);
  mRoomNo = 0;
  mRegionNo = 1;
  mFieldDataExistFlag = 0;
  mRegion = 0;
  mReserved1A.set(0);
}

void dSv_player_field_last_stay_info_c::set(const char* stage, const cXyz& pos, s16 angle, s8 room, u8 region) {
  dSv_setStageName(mName, stage);
  d_save::storePos(mPos, pos);
  mAngleY.set(angle);
  mRoomNo = room;
  mRegionNo = region;
}

void dSv_player_field_last_stay_info_c::onRegionBit(int region) {
  if (region >= 0 && region < 8) {
    mRegion |= static_cast<u8>(1u << region);
  }
}

BOOL dSv_player_field_last_stay_info_c::isRegionBit(int region) const {
  return region >= 0 && region < 8 && (mRegion & (1u << region)) != 0;
}

void dSv_player_last_mark_info_c::init() {
  for (dSv_be<f32>& p : mPos) {
    p.set(0.0f);
  }
  mAngleY.set(0);
  d_save::clearName(mName);
  mReserved16 = 0;
  mRoomNo = 0;
  mWarpAcceptStage = 0xFF;
  std::memset(mReserved19, 0, sizeof(mReserved19));
}

void dSv_player_last_mark_info_c::setWarpItemData(const char* stage, const cXyz& pos, s16 angle, s8 room) {
  dSv_setStageName(mName, stage);
  d_save::storePos(mPos, pos);
  mAngleY.set(angle);
  mRoomNo = room;
}

// ---- Item slots

void dSv_player_item_c::init() {
  std::memset(mItems, dSv_ITEM_NONE, sizeof(mItems));
  std::memset(mItemSlots, dSv_ITEM_NONE, sizeof(mItemSlots));
}

void dSv_player_item_c::setItem(int slot, u8 item) {
  if (slot >= 0 && slot < SLOT_NUM) {
    mItems[slot] = item;
    setLineUpItem();
  }
  d_save::refreshButtons(slot, vesk::avhd_active() ? 3 : 2);
}

u8 dSv_player_item_c::getItem(int slot, bool mix) const {
  if (slot < 0 || slot >= SLOT_NUM) {
    return dSv_ITEM_NONE;
  }
  if (!mix) {
    return mItems[slot];
  }
  dSv_player_status_a_c& status = d_save::statusA();
  for (int button : {0, 1, 3}) {
    const u8 select = status.getSelectItemIndex(button);
    const u8 mixIndex = status.getMixItemIndex(button);
    if ((select != slot && mixIndex != slot) || mixIndex == dSv_ITEM_NONE) {
      continue;
    }
    const u8 a = select < SLOT_NUM ? mItems[select] : dSv_ITEM_NONE;
    const u8 b = mixIndex < SLOT_NUM ? mItems[mixIndex] : dSv_ITEM_NONE;
    const u8 mixed = d_save::mixedItem(a, b);
    if (mixed != dSv_ITEM_NONE) {
      return mixed;
    }
    if (button == 3 && select == 0 && mixIndex == 0) {
      status.setSelectItemIndex(3, dSv_ITEM_NONE);
      status.setMixItemIndex(3, dSv_ITEM_NONE);
      return dSv_ITEM_NONE;
    }
    OSReport_Error("合成アイテム不定＝＝＝＞%d, %d\n", a, b);
  }
  return mItems[slot];
}

void dSv_player_item_c::setLineUpItem() {
  std::memset(mItemSlots, dSv_ITEM_NONE, sizeof(mItemSlots));
  const int count = vesk::avhd_active() ? 24 : 23;
  int next = 0;
  for (int i = 0; i < count; ++i) {
    const u8 slot = d_save::kLineUpOrder[i];
    if (mItems[slot] != dSv_ITEM_NONE) {
      mItemSlots[next++] = slot;
    }
  }
}

u8 dSv_player_item_c::getLineUpItem(int index) const {
  return index >= 0 && index < SLOT_NUM ? mItemSlots[index] : dSv_ITEM_NONE;
}

void dSv_player_item_c::setBottleItemIn(u8 from, u8 to) {
  from = dSv_item_rename(from);
  to = dSv_item_rename(to);
  for (int slot = SLOT_BOTTLE_FIRST; slot < SLOT_BOTTLE_FIRST + 4; ++slot) {
    if (mItems[slot] == from) {
      if (to == dSv_ITEM_HOT_SPRING) {
        dMeter2Info_setHotSpringTimer(static_cast<u8>(slot));
      }
      setItem(slot, to);
      d_save::refreshButtons(slot, 2);
      return;
    }
  }
}

void dSv_player_item_c::setEmptyBottleItemIn(u8 item) { setBottleItemIn(dSv_ITEM_EMPTY_BOTTLE, item); }

void dSv_player_item_c::setEmptyBottle() { setEmptyBottle(dSv_ITEM_EMPTY_BOTTLE); }

void dSv_player_item_c::setEmptyBottle(u8 item) {
  for (int slot = SLOT_BOTTLE_FIRST; slot < SLOT_BOTTLE_FIRST + 4; ++slot) {
    if (dComIfGs_getItem(slot, true) == dSv_ITEM_NONE) {
      dComIfGs_setItem(slot, item);
      return;
    }
  }
}

void dSv_player_item_c::setEquipBottleItemIn(u8 button, u8 item) {
  item = dSv_item_rename(item);
  const u8 slot = d_save::statusA().getSelectItemIndex(button);
  if (slot < SLOT_BOTTLE_FIRST || slot >= SLOT_BOTTLE_FIRST + 4) {
    return;
  }
  if (item == dSv_ITEM_HOT_SPRING) {
    dMeter2Info_setHotSpringTimer(slot);
  }
  setItem(slot, item);
  dComIfGs_setItem(slot, item);
  dComIfGp_setItem(slot, item);
  dComIfGp_setSelectItem(button);
}

void dSv_player_item_c::setEquipBottleItemEmpty(u8 button) { setEquipBottleItemIn(button, dSv_ITEM_EMPTY_BOTTLE); }

u8 dSv_player_item_c::checkBottle(u8 item) const {
  item = dSv_item_rename(item);
  u8 count = 0;
  for (int slot = SLOT_BOTTLE_FIRST; slot < SLOT_BOTTLE_FIRST + 4; ++slot) {
    count += mItems[slot] == item ? 1 : 0;
  }
  return count;
}

u8 dSv_player_item_c::checkEmptyBottle() const {
  u8 count = 0;
  for (int slot = SLOT_BOTTLE_FIRST; slot < SLOT_BOTTLE_FIRST + 4; ++slot) {
    count += mItems[slot] == dSv_ITEM_EMPTY_BOTTLE ? 1 : 0;
  }
  return count;
}

BOOL dSv_player_item_c::checkInsectBottle() const {
  const dSv_player_get_item_c& got = g_dComIfG_gameInfo.info.getPlayer().mGetItem;
  for (int i = 0; i < 24; ++i) {
    if (got.isFirstBit(static_cast<u8>(0xC0 + i)) &&
        !dComIfGs_isEventBit(dSv_event_flag_c::saveBitLabels[401 + i])) {
      return TRUE;
    }
  }
  return FALSE;
}

void dSv_player_item_c::setBombBagItemIn(u8 from, u8 to, bool apply) {
  for (int slot = SLOT_BAG_FIRST; slot < SLOT_BAG_FIRST + 3; ++slot) {
    if (mItems[slot] == from) {
      setItem(slot, to);
      if (to != dSv_ITEM_BOMB_BAG_LV1 && apply) {
        dComIfGs_setBombNum(static_cast<u8>(slot - SLOT_BAG_FIRST), dComIfGs_getBombMax(to));
      }
      d_save::refreshButtons(slot, 2);
      return;
    }
  }
}

void dSv_player_item_c::setBombBagItemIn(u8 from, u8 to, u8 count, bool apply) {
  for (int slot = SLOT_BAG_FIRST; slot < SLOT_BAG_FIRST + 3; ++slot) {
    if (mItems[slot] == from) {
      setItem(slot, to);
      if (to != dSv_ITEM_BOMB_BAG_LV1 && apply) {
        const u8 max = dComIfGs_getBombMax(to);
        dComIfGs_setBombNum(static_cast<u8>(slot - SLOT_BAG_FIRST), count > max ? max : count);
      }
      d_save::refreshButtons(slot, 2);
      return;
    }
  }
}

void dSv_player_item_c::setEmptyBombBagItemIn(u8 to, bool apply) { setBombBagItemIn(dSv_ITEM_BOMB_BAG_LV1, to, apply); }

void dSv_player_item_c::setEmptyBombBagItemIn(u8 to, u8 count, bool apply) {
  setBombBagItemIn(dSv_ITEM_BOMB_BAG_LV1, to, count, apply);
}

void dSv_player_item_c::setEmptyBombBag() {
  for (int slot = SLOT_BAG_FIRST; slot < SLOT_BAG_FIRST + 3; ++slot) {
    if (dComIfGs_getItem(slot, true) == dSv_ITEM_NONE) {
      dComIfGs_setItem(slot, dSv_ITEM_BOMB_BAG_LV1);
      return;
    }
  }
}

void dSv_player_item_c::setEmptyBombBag(u8 item, u8 count) {
  for (int slot = SLOT_BAG_FIRST; slot < SLOT_BAG_FIRST + 3; ++slot) {
    if (dComIfGs_getItem(slot, true) == dSv_ITEM_NONE) {
      dComIfGs_setItem(slot, item);
      if (item != dSv_ITEM_BOMB_BAG_LV1) {
        const u8 max = dComIfGs_getBombMax(item);
        dComIfGs_setBombNum(static_cast<u8>(slot - SLOT_BAG_FIRST), count > max ? max : count);
      }
      return;
    }
  }
}

u8 dSv_player_item_c::checkBombBag(u8 item) const {
  u8 count = 0;
  for (int slot = SLOT_BAG_FIRST; slot < SLOT_BAG_FIRST + 3; ++slot) {
    count += mItems[slot] == item ? 1 : 0;
  }
  return count;
}

void dSv_player_item_c::setWarashibeItem(u8 item) {
  dComIfGs_setItem(SLOT_EXCHANGE, item);
  dComIfGp_setItem(SLOT_EXCHANGE, item);
  d_save::refreshButtons(SLOT_EXCHANGE, 3);
}

void dSv_player_item_c::setRodTypeLevelUp() {
  switch (mItems[SLOT_ROD]) {
    case dSv_ITEM_FISHING_ROD_1: mItems[SLOT_ROD] = dSv_ITEM_JEWEL_ROD; break;
    case dSv_ITEM_BEE_ROD: mItems[SLOT_ROD] = dSv_ITEM_JEWEL_BEE_ROD; break;
    case dSv_ITEM_WORM_ROD: mItems[SLOT_ROD] = dSv_ITEM_JEWEL_WORM_ROD; break;
    default: break;
  }
  for (int button = 0; button < 4; ++button) {
    dComIfGp_setSelectItem(button);
  }
}

void dSv_player_item_c::setBaitItem(u8 bait) {
  const bool jewel = g_dComIfG_gameInfo.info.getPlayer().mGetItem.isFirstBit(dSv_ITEM_RUVIS_JEWEL);
  switch (bait) {
    case dSv_ITEM_WORM: mItems[SLOT_ROD] = jewel ? dSv_ITEM_JEWEL_WORM_ROD : dSv_ITEM_WORM_ROD; break;
    case dSv_ITEM_NONE: mItems[SLOT_ROD] = jewel ? dSv_ITEM_JEWEL_ROD : dSv_ITEM_FISHING_ROD_1; break;
    case dSv_ITEM_BEE_CHILD: mItems[SLOT_ROD] = jewel ? dSv_ITEM_JEWEL_BEE_ROD : dSv_ITEM_BEE_ROD; break;
    default: break;
  }
  for (int button = 0; button < 4; ++button) {
    dComIfGp_setSelectItem(button);
  }
}

// ---- Further player records

void dSv_player_get_item_c::init() {
  for (dSv_be<u32>& word : mItemFlags) {
    word.set(0);
  }
}
void dSv_player_get_item_c::onFirstBit(u8 item) { d_save::onBit32(mItemFlags, item); }
void dSv_player_get_item_c::offFirstBit(u8 item) { d_save::offBit32(mItemFlags, item); }
BOOL dSv_player_get_item_c::isFirstBit(u8 item) const { return d_save::isBit32(mItemFlags, item); }

void dSv_player_item_record_c::init() {
  mArrowNum = 0;
  std::memset(mBombNum, 0, sizeof(mBombNum));
  std::memset(mBottleNum, 0, sizeof(mBottleNum));
  mPachinkoNum = 0;
  std::memset(mReserved09, 0, sizeof(mReserved09));
}

void dSv_player_item_record_c::setBombNum(u8 bag, u8 num) {
  if (bag < 3) {
    mBombNum[bag] = num;
  }
}
u8 dSv_player_item_record_c::getBombNum(u8 bag) const { return bag < 3 ? mBombNum[bag] : 0; }
void dSv_player_item_record_c::setBottleNum(u8 bottle, u8 num) {
  if (bottle < 4) {
    mBottleNum[bottle] = num;
  }
}
u8 dSv_player_item_record_c::getBottleNum(u8 bottle) const { return bottle < 4 ? mBottleNum[bottle] : 0; }

u8 dSv_player_item_record_c::addBottleNum(u8 bottle, s16 delta) {
  if (bottle >= 4) {
    return 0;
  }
  int value = mBottleNum[bottle] + delta;
  const int max = dComIfGs_getBottleMax();
  if (value < 0) {
    value = 0;
  } else if (value > max) {
    value = max;
  }
  mBottleNum[bottle] = static_cast<u8>(value);
  return mBottleNum[bottle];
}

void dSv_player_item_max_c::init() {
  mItemMax[0] = 30;
  mItemMax[1] = 30;
  mItemMax[2] = 15;
  mItemMax[3] = 30;
  mItemMax[4] = 30;
  mItemMax[5] = 30;
  mItemMax[6] = 10;
  mItemMax[7] = 0;
}

namespace d_save {
namespace {
int bombMaxIndex(u8 item) {
  switch (item) {
    case dSv_ITEM_NORMAL_BOMB: return 1;
    case dSv_ITEM_WATER_BOMB: return 2;
    case dSv_ITEM_POKE_BOMB: return 6;
    default: return -1;
  }
}
}  // namespace
}  // namespace d_save

void dSv_player_item_max_c::setBombNum(u8 item, u8 max) {
  const int index = d_save::bombMaxIndex(item);
  if (index >= 0) {
    mItemMax[index] = max;
  }
}

u8 dSv_player_item_max_c::getBombNum(u8 item) const {
  const int index = d_save::bombMaxIndex(item);
  if (index < 0) {
    return 0;
  }
  const bool doubled = g_dComIfG_gameInfo.info.getPlayer().mGetItem.isFirstBit(dSv_ITEM_BOMB_BAG_LV2);
  return static_cast<u8>(doubled ? mItemMax[index] * 2 : mItemMax[index]);
}

void dSv_player_collect_c::init() {
  std::memset(mItem, 0, sizeof(mItem));
  mReserved08 = 0;
  mCrystal = 0;
  mMirror = 0;
  mReserved0B = 0xFF;
  mPohNum = 0;
}

void dSv_player_collect_c::setCollect(int set, u8 bit) {
  if (set >= 0 && set < 8 && bit < 8) {
    mItem[set] |= static_cast<u8>(1u << bit);
  }
}
void dSv_player_collect_c::offCollect(int set, u8 bit) {
  if (set >= 0 && set < 8 && bit < 8) {
    mItem[set] &= static_cast<u8>(~(1u << bit));
  }
}
BOOL dSv_player_collect_c::isCollect(int set, u8 bit) const {
  return set >= 0 && set < 8 && bit < 8 && (mItem[set] & (1u << bit)) != 0;
}

void dSv_player_wolf_c::init() { mReserved.set(0); }

void dSv_light_drop_c::init() {
  std::memset(mLightDropCount, 0, sizeof(mLightDropCount));
  mLightDropGetFlag = 0;
  std::memset(mReserved05, 0, sizeof(mReserved05));
}
void dSv_light_drop_c::setLightDropNum(u8 area, u8 num) {
  if (area < 4) {
    mLightDropCount[area] = num;
  }
}
u8 dSv_light_drop_c::getLightDropNum(u8 area) const { return area < 4 ? mLightDropCount[area] : 0; }
void dSv_light_drop_c::onLightDropGetFlag(u8 area) {
  if (area < 4) {
    mLightDropGetFlag |= static_cast<u8>(1u << area);
  }
}
void dSv_light_drop_c::offLightDropGetFlag(u8 area) {
  if (area < 4) {
    mLightDropGetFlag &= static_cast<u8>(~(1u << area));
  }
}
BOOL dSv_light_drop_c::isLightDropGetFlag(u8 area) const { return area < 4 && (mLightDropGetFlag & (1u << area)) != 0; }

void dSv_letter_info_c::init() {
  for (int i = 0; i < 2; ++i) {
    mLetterGetFlags[i].set(0);
    mLetterReadFlags[i].set(0);
  }
  std::memset(mGetNumber, 0, sizeof(mGetNumber));
}
void dSv_letter_info_c::onLetterGetFlag(int letter) { d_save::onBit32(mLetterGetFlags, letter & 63); }
BOOL dSv_letter_info_c::isLetterGetFlag(int letter) const { return d_save::isBit32(mLetterGetFlags, letter & 63); }
void dSv_letter_info_c::onLetterReadFlag(int letter) { d_save::onBit32(mLetterReadFlags, letter & 63); }
BOOL dSv_letter_info_c::isLetterReadFlag(int letter) const { return d_save::isBit32(mLetterReadFlags, letter & 63); }

void dSv_fishing_info_c::init() {
  for (dSv_be<u16>& count : mFishCount) {
    count.set(0);
  }
  std::memset(mMaxSize, 0, sizeof(mMaxSize));
}

void dSv_fishing_info_c::addFishCount(u8 kind) {
  if (kind < 16 && mFishCount[kind].get() < 999) {
    mFishCount[kind].set(static_cast<u16>(mFishCount[kind].get() + 1));
  }
}

void dSv_player_info_c::init() {
  std::memset(mReserved00, 0, sizeof(mReserved00));
  mTotalTime.set(0);
  mReserved10.set(0);
  mDeathCount.set(0);
  std::memset(mPlayerName, 0, sizeof(mPlayerName));
  std::memset(mHorseName, 0, sizeof(mHorseName));
  dMeter2Info_getString(898, TextSpan(mPlayerName));
  dMeter2Info_getString(899, TextSpan(mHorseName));
  mClearCount = 0;
  mHeroMode = 0;
  std::memset(mReserved38, 0, sizeof(mReserved38));
}

void dSv_player_config_c::init() {
  mRuby = vesk::language::is_japanese() ? 0 : 1;
  mSoundMode = OSGetSoundMode() != 0 ? 1 : 0;
  Q4AudioMgr::setOutputMode(mSoundMode);
  mAttentionType = 0;
  mVibration = 1;
  std::memset(mReserved04, 0, sizeof(mReserved04));
  mCalibrateDist.set(350);
  mCalValue = 0;
  mReserved09 = 0;
  mCameraControl = 0;
  mPointer = 1;
}

u32 dSv_player_config_c::checkVibration() const {
  return (JUTGamePad::CRumble::mEnabled & 0x80000000u) != 0 ? dComIfGp_getNowVibration() : 0;
}

s32 dSv_player_config_c::getPalLanguage() const {
  const u8 language = OSGetLanguage();
  return vesk::version::isRegionPal() && language < 5 ? language : 0;
}

void dSv_player_c::init() {
  mPlayerStatusA.init();
  mPlayerStatusB.init();
  mHorsePlace.init();
  mPlayerReturnPlace.init();
  mPlayerFieldLastStayInfo.init();
  mPlayerLastMarkInfo.init();
  mItem.init();
  mGetItem.init();
  mItemRecord.init();
  mItemMax.init();
  mCollect.init();
  mWolf.init();
  mLightDrop.init();
  mLetterInfo.init();
  mFishingInfo.init();
  mPlayerInfo.init();
  mConfig.init();
}

// ---- Stage memories

void dSv_memBit_c::init() {
  for (int i = 0; i < 2; ++i) {
    mTbox[i].set(0);
  }
  for (int i = 0; i < 4; ++i) {
    mSwitch[i].set(0);
  }
  mItem[0].set(0);
  mKeyNum = 0;
  mDungeonItem = 0;
}

void dSv_memBit_c::onTbox(int no) { d_save::onBit32(mTbox, no & 63); }
void dSv_memBit_c::offTbox(int no) { d_save::offBit32(mTbox, no & 63); }
BOOL dSv_memBit_c::isTbox(int no) const { return d_save::isBit32(mTbox, no & 63); }
void dSv_memBit_c::onSwitch(int no) { d_save::onBit32(mSwitch, no & 127); }
void dSv_memBit_c::offSwitch(int no) { d_save::offBit32(mSwitch, no & 127); }
BOOL dSv_memBit_c::isSwitch(int no) const { return d_save::isBit32(mSwitch, no & 127); }
BOOL dSv_memBit_c::revSwitch(int no) {
  if (isSwitch(no)) {
    offSwitch(no);
    return FALSE;
  }
  onSwitch(no);
  return TRUE;
}
void dSv_memBit_c::onItem(int no) { d_save::onBit32(mItem, no & 31); }
void dSv_memBit_c::offItem(int no) { d_save::offBit32(mItem, no & 31); }
BOOL dSv_memBit_c::isItem(int no) const { return d_save::isBit32(mItem, no & 31); }
void dSv_memBit_c::onDungeonItem(int bit) { mDungeonItem |= static_cast<u8>(1u << (bit & 7)); }
void dSv_memBit_c::offDungeonItem(int bit) { mDungeonItem &= static_cast<u8>(~(1u << (bit & 7))); }
bool dSv_memBit_c::isDungeonItem(int bit) const { return (mDungeonItem & (1u << (bit & 7))) != 0; }

void dSv_memory2_c::init() {
  mVisitedRoom[0].set(0);
  mVisitedRoom[1].set(0);
}
void dSv_memory2_c::onVisitedRoom(int room) { d_save::onBit32(mVisitedRoom, room & 63); }
void dSv_memory2_c::offVisitedRoom(int room) { d_save::offBit32(mVisitedRoom, room & 63); }
BOOL dSv_memory2_c::isVisitedRoom(int room) const { return d_save::isBit32(mVisitedRoom, room & 63); }

// ---- Event flags

void dSv_event_c::init() { std::memset(mEvent, 0, sizeof(mEvent)); }
void dSv_event_c::onEventBit(u16 flag) { mEvent[flag >> 8] |= static_cast<u8>(flag); }
void dSv_event_c::offEventBit(u16 flag) { mEvent[flag >> 8] &= static_cast<u8>(~flag); }
BOOL dSv_event_c::isEventBit(u16 flag) const { return (mEvent[flag >> 8] & (flag & 0xFF)) != 0; }
void dSv_event_c::setEventReg(u16 reg, u8 value) {
  u8& byte = mEvent[reg >> 8];
  byte = static_cast<u8>((byte & ~(reg & 0xFF)) | value);
}
u8 dSv_event_c::getEventReg(u16 reg) const { return static_cast<u8>(mEvent[reg >> 8] & reg); }

void dSv_reserve_c::init() { std::memset(mReserve, 0, sizeof(mReserve)); }

void dSv_MiniGame_c::init() {
  std::memset(mReserved00, 0, sizeof(mReserved00));
  mHookGameTime.set(120000);
  mBalloonScore.set(0);
  mRaceGameTime.set(0);
  std::memset(mReserved10, 0, sizeof(mReserved10));
}

// Sets the event bits that a new file starts with: none.
static void dSv_setInitEventBit() {}

void dSv_save_c::init() {
  mPlayer.init();
  for (dSv_memory_c& memory : mSave) {
    memory.init();
  }
  for (dSv_memory2_c& memory : mSave2) {
    memory.init();
  }
  mEvent.init();
  dSv_setInitEventBit();
  mMiniGame.init();
  mReserve.init();
}

// ---- Dungeon and zone bits

bool dSv_danBit_c::init(s8 stage) {
  if (stage == mStageNo) {
    daObjCarry_c::setSaveFlag();
    return false;
  }
  mSwitch[0] = mSwitch[1] = 0;
  for (u32& word : mItem) {
    word = 0;
  }
  mUnk1 = 0;
  for (s16& entry : mUnk2) {
    entry = -1;
  }
  mStageNo = stage;
  daObjCarry_c::clrSaveFlag();
  return true;
}

void dSv_danBit_c::onSwitch(int no) { mSwitch[(no >> 5) & 1] |= 1u << (no & 31); }
void dSv_danBit_c::offSwitch(int no) { mSwitch[(no >> 5) & 1] &= ~(1u << (no & 31)); }
BOOL dSv_danBit_c::isSwitch(int no) const { return (mSwitch[(no >> 5) & 1] & (1u << (no & 31))) != 0; }
BOOL dSv_danBit_c::revSwitch(int no) {
  mSwitch[(no >> 5) & 1] ^= 1u << (no & 31);
  return isSwitch(no);
}
void dSv_danBit_c::onItem(int no) { mItem[(no >> 5) & 3] |= 1u << (no & 31); }
void dSv_danBit_c::offItem(int no) { mItem[(no >> 5) & 3] &= ~(1u << (no & 31)); }
BOOL dSv_danBit_c::isItem(int no) const { return (mItem[(no >> 5) & 3] & (1u << (no & 31))) != 0; }

void dSv_zoneBit_c::init() {
  for (dSv_be<u16>& word : mBit) {
    word.set(0);
  }
}
void dSv_zoneBit_c::clearRoomSwitch() { mBit[2].set(0); }
void dSv_zoneBit_c::clearRoomItem() { mBit[5].set(0); }
void dSv_zoneBit_c::onSwitch(int no) { d_save::onBit16(mBit[(no >> 4) & 1], no & 15); }
void dSv_zoneBit_c::offSwitch(int no) { d_save::offBit16(mBit[(no >> 4) & 1], no & 15); }
BOOL dSv_zoneBit_c::isSwitch(int no) const { return d_save::isBit16(mBit[(no >> 4) & 1], no & 15); }
BOOL dSv_zoneBit_c::revSwitch(int no) {
  dSv_be<u16>& word = mBit[(no >> 4) & 1];
  word.set(static_cast<u16>(word.get() ^ (1u << (no & 15))));
  return isSwitch(no);
}
void dSv_zoneBit_c::onOneSwitch(int no) { d_save::onBit16(mBit[2], no & 15); }
void dSv_zoneBit_c::offOneSwitch(int no) { d_save::offBit16(mBit[2], no & 15); }
BOOL dSv_zoneBit_c::isOneSwitch(int no) const { return d_save::isBit16(mBit[2], no & 15); }
BOOL dSv_zoneBit_c::revOneSwitch(int no) {
  mBit[2].set(static_cast<u16>(mBit[2].get() ^ (1u << (no & 15))));
  return isOneSwitch(no);
}
void dSv_zoneBit_c::onItem(int no) { d_save::onBit16(mBit[3 + ((no >> 4) & 1)], no & 15); }
void dSv_zoneBit_c::offItem(int no) { d_save::offBit16(mBit[3 + ((no >> 4) & 1)], no & 15); }
BOOL dSv_zoneBit_c::isItem(int no) const { return d_save::isBit16(mBit[3 + ((no >> 4) & 1)], no & 15); }
void dSv_zoneBit_c::onOneItem(int no) { d_save::onBit16(mBit[5], no & 15); }
void dSv_zoneBit_c::offOneItem(int no) { d_save::offBit16(mBit[5], no & 15); }
BOOL dSv_zoneBit_c::isOneItem(int no) const { return d_save::isBit16(mBit[5], no & 15); }

void dSv_zoneActor_c::init() {
  for (u32& word : mActorFlags) {
    word = 0;
  }
}
void dSv_zoneActor_c::on(int id) { mActorFlags[(id >> 5) & 3] |= 1u << (id & 31); }
void dSv_zoneActor_c::off(int id) { mActorFlags[(id >> 5) & 3] &= ~(1u << (id & 31)); }
BOOL dSv_zoneActor_c::is(int id) const { return (mActorFlags[(id >> 5) & 3] & (1u << (id & 31))) != 0; }

void dSv_zone_c::init(int room) {
  mRoomNo = static_cast<s8>(room);
  mBit.init();
  mActor.init();
}

void dSv_restart_c::setRoom(const cXyz& pos, s16 angle, s8 room) {
  mRoomNo = room;
  mRoomPos[0] = pos.x;
  mRoomPos[1] = pos.y;
  mRoomPos[2] = pos.z;
  mRoomAngleY = angle;
}

void dSv_turnRestart_c::set(const cXyz& pos, s16 angle, s8 room, u32 param) {
  mPosition[0] = pos.x;
  mPosition[1] = pos.y;
  mPosition[2] = pos.z;
  mAngleY = angle;
  mRoomNo = room;
  mParam = param;
}

// ---- The save info

dSv_info_c::dSv_info_c() {
  mMemory.init();
  for (dSv_zone_c& zone : mZone) {
    zone.mRoomNo = -1;
  }
  for (f32& f : mRestart.mRoomPos) {
    f = f != f ? 0.0f : f;
  }
  for (f32& f : mTurnRestart.mPosition) {
    f = f != f ? 0.0f : f;
  }
  mRestart.mLastSpeedF = mRestart.mLastSpeedF != mRestart.mLastSpeedF ? 0.0f : mRestart.mLastSpeedF;
}

void dSv_info_c::init() {
  mSavedata.init();
  mMemory.init();
  mDan.init(-1);
  initZone();
  mTmp.init();
}

void dSv_info_c::getSave(int stage) {
  if (stage >= 0 && stage < dSv_save_c::STAGE_MAX) {
    mMemory = mSavedata.mSave[stage];
  }
}

void dSv_info_c::putSave(int stage) {
  if (stage >= 0 && stage < dSv_save_c::STAGE_MAX) {
    mSavedata.mSave[stage] = mMemory;
  }
}

void dSv_info_c::initZone() {
  for (dSv_zone_c& zone : mZone) {
    zone.init(-1);
  }
}

int dSv_info_c::createZone(int room) {
  for (int i = 0; i < ZONE_MAX; ++i) {
    if (mZone[i].mRoomNo < 0) {
      mZone[i].init(room);
      return i;
    }
  }
  return -1;
}

int dSv_info_c::zoneOfRoom(int room) {
  const int zone = dComIfGp_roomControl_getZoneNo(room);
  return zone >= 0 && zone < ZONE_MAX ? zone : -1;
}

void dSv_info_c::onSwitch(int no, int room) {
  if (no == -1 || no >= 255) {
    return;
  }
  if (no < 128) {
    mMemory.mBit.onSwitch(no);
  } else if (no < 192) {
    mDan.onSwitch(no - 128);
  } else if (const int zone = zoneOfRoom(room); zone >= 0 && no < 240) {
    if (no < 224) {
      mZone[zone].mBit.onSwitch(no - 192);
    } else {
      mZone[zone].mBit.onOneSwitch(no - 224);
    }
  }
}

void dSv_info_c::offSwitch(int no, int room) {
  if (no == -1 || no >= 255) {
    return;
  }
  if (no < 128) {
    mMemory.mBit.offSwitch(no);
  } else if (no < 192) {
    mDan.offSwitch(no - 128);
  } else if (const int zone = zoneOfRoom(room); zone >= 0 && no < 240) {
    if (no < 224) {
      mZone[zone].mBit.offSwitch(no - 192);
    } else {
      mZone[zone].mBit.offOneSwitch(no - 224);
    }
  }
}

BOOL dSv_info_c::isSwitch(int no, int room) const {
  if (no < 0 || no >= 255) {
    return FALSE;
  }
  if (no < 128) {
    return mMemory.mBit.isSwitch(no);
  }
  if (no < 192) {
    return mDan.isSwitch(no - 128);
  }
  const int zone = zoneOfRoom(room);
  if (zone < 0 || no >= 240) {
    return FALSE;
  }
  return no < 224 ? mZone[zone].mBit.isSwitch(no - 192) : mZone[zone].mBit.isOneSwitch(no - 224);
}

BOOL dSv_info_c::revSwitch(int no, int room) {
  if (no < 0 || no >= 255) {
    return FALSE;
  }
  if (no < 128) {
    return mMemory.mBit.revSwitch(no);
  }
  if (no < 192) {
    return mDan.revSwitch(no - 128);
  }
  const int zone = zoneOfRoom(room);
  if (zone < 0 || no >= 240) {
    return FALSE;
  }
  return no < 224 ? mZone[zone].mBit.revSwitch(no - 192) : mZone[zone].mBit.revOneSwitch(no - 224);
}

void dSv_info_c::onItem(int no, int room) {
  if (no < 0 || no >= 255) {
    return;
  }
  if (no < 128) {
    mDan.onItem(no);
  } else if (no < 160) {
    mMemory.mBit.onItem(no - 128);
  } else if (const int zone = zoneOfRoom(room); zone >= 0) {
    if (no < 192) {
      mZone[zone].mBit.onItem(no - 160);
    } else if (no < 208) {
      mZone[zone].mBit.onOneItem(no - 192);
    } else if (no >= 224 && no < 240) {
      mZone[zone].mBit.onOneItem(no - 224);
    }
  }
}

BOOL dSv_info_c::isItem(int no, int room) const {
  if (no < 0 || no >= 255) {
    return FALSE;
  }
  if (no < 128) {
    return mDan.isItem(no);
  }
  if (no < 160) {
    return mMemory.mBit.isItem(no - 128);
  }
  const int zone = zoneOfRoom(room);
  if (zone < 0) {
    return FALSE;
  }
  if (no < 192) {
    return mZone[zone].mBit.isItem(no - 160);
  }
  if (no < 208) {
    return mZone[zone].mBit.isOneItem(no - 192);
  }
  if (no >= 224 && no < 240) {
    return mZone[zone].mBit.isOneItem(no - 224);
  }
  return FALSE;
}

void dSv_info_c::onActor(int id, int room) {
  if (room == -1 || id == -1 || id == 0xFFFF || id < 0 || id >= dSv_zoneActor_c::ACTOR_MAX) {
    return;
  }
  if (const int zone = zoneOfRoom(room); zone >= 0) {
    mZone[zone].mActor.on(id);
  }
}

void dSv_info_c::offActor(int id, int room) {
  if (room == -1 || id == -1 || id == 0xFFFF || id < 0 || id >= dSv_zoneActor_c::ACTOR_MAX) {
    return;
  }
  if (const int zone = zoneOfRoom(room); zone >= 0) {
    mZone[zone].mActor.off(id);
  }
}

BOOL dSv_info_c::isActor(int id, int room) const {
  if (room == -1 || id == -1 || id == 0xFFFF || id < 0 || id >= dSv_zoneActor_c::ACTOR_MAX) {
    return FALSE;
  }
  const int zone = zoneOfRoom(room);
  return zone >= 0 && mZone[zone].mActor.is(id);
}
