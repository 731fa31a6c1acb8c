// The save file's card image: the current file written into a slot, a slot loaded into the current file
// with the repairs a loaded file needs, and a fresh file written into a slot.
#include <cstddef>
#include <cstring>

#include "Q4AudioLib/Q4AudioMgr.h"
#include "d/d_com_inf_game.h"
#include "d/d_meter2_info.h"
#include "d/d_save.h"
#include "d/d_stage.h"
#include "f_op/f_op_actor.h"
#include "f_op/f_op_actor_mng.h"
#include "helpers/safe_string.h"
#include "narwick/os.h"
#include "narwick/os_time.h"
#include "vesk/content/hd_content.hpp"
#include "vesk/settings/settings.hpp"
#include "zuzuvavi/log.hpp"

static_assert(offsetof(dSv_save_c, mPlayer.mPlayerInfo.mHeroMode) == 0x1D7);
static_assert(offsetof(dSv_save_c, mPlayer.mPlayerReturnPlace.mName) == 0x058);
static_assert(offsetof(dSv_save_c, mReserve) == 0x8F0);

namespace d_save_card {

const zuzuvavi::Log cardLog("dSvCard");

constexpr u32 kImageSize = sizeof(dSv_save_c);
// 999 hours 59 minutes of console ticks, less one: longer play times are no longer counted.
constexpr s64 kPlayTimeLimit = 0x849A245E747F;

// Offsets within the reserve record (image 0x8F0) of the HD edition's fields.
constexpr int kHdStageName = 0x00;
constexpr int kHdRoom = 0x10;
constexpr int kHdLayer = 0x12;
constexpr int kHdPoint = 0x14;
constexpr int kHdSaveTable = 0x16;
constexpr int kHdFieldsEnd = 0x18;
constexpr int kHdStamps = 0x938 - 0x8F0;

// Chests of the HD edition that grant a stamp: save-table stage, treasure box, stamp bit.
struct StampChest {
  u8 stage;
  u8 box;
  u8 stamp;
};
constexpr StampChest kStampChests[39] = {
    {16, 26, 0},  {20, 1, 1},   {27, 6, 2},   {19, 30, 3},  {6, 4, 4},    {6, 7, 5},    {22, 25, 6},  {17, 21, 7},
    {26, 14, 9},  {18, 16, 10}, {21, 46, 11}, {27, 4, 12},  {16, 1, 13},  {25, 61, 14}, {27, 19, 15}, {20, 23, 16},
    {10, 7, 17},  {27, 5, 18},  {21, 47, 19}, {17, 14, 20}, {6, 13, 21},  {4, 5, 22},   {7, 2, 23},   {18, 11, 24},
    {22, 12, 25}, {26, 13, 27}, {26, 61, 28}, {27, 7, 30},  {27, 0, 31},  {27, 16, 32}, {23, 25, 36}, {27, 14, 37},
    {19, 3, 38},  {22, 22, 39}, {24, 16, 40}, {24, 11, 42}, {6, 14, 43},  {23, 29, 44}, {4, 2, 47},
};
constexpr int kStampAll = 49;

u16 label(int index) { return dSv_event_flag_c::saveBitLabels[index]; }

u64 readStamps(const u8* reserve) {
  u64 value = 0;
  for (int i = 0; i < 8; ++i) {
    value = value << 8 | reserve[kHdStamps + i];
  }
  return value;
}

void writeStamps(u8* reserve, u64 value) {
  for (int i = 7; i >= 0; --i) {
    reserve[kHdStamps + i] = static_cast<u8>(value);
    value >>= 8;
  }
}

// Stage names of a loaded image end at 7 characters, whatever the file held.
void terminateStageNames(dSv_player_c& player) {
  player.mHorsePlace.mName[7] = '\0';
  player.mPlayerReturnPlace.mName[7] = '\0';
  player.mPlayerFieldLastStayInfo.mName[7] = '\0';
  player.mPlayerLastMarkInfo.mName[7] = '\0';
}

// The HD edition's record of where the file was saved, in the reserve record.
void writeHdPlace(dSv_save_c& save, const fopAc_ac_c* player) {
  u8* reserve = save.mReserve.mReserve;
  std::memset(reserve + kHdStageName, 0, kHdFieldsEnd - kHdStageName);
  const dStage_startStage_c& start = g_dComIfG_gameInfo.play.mStartStage;
  for (int i = 0; i < 7 && start.mName[i] != '\0'; ++i) {
    reserve[kHdStageName + i] = static_cast<u8>(start.mName[i]);
  }
  const u16 room = static_cast<u16>(static_cast<s16>(fopAcM_GetRoomNo(player)));
  reserve[kHdRoom] = static_cast<u8>(room >> 8);
  reserve[kHdRoom + 1] = static_cast<u8>(room);
  reserve[kHdLayer] = static_cast<u8>(start.getLayer());
  const u16 point = static_cast<u16>(start.getPoint());
  reserve[kHdPoint] = static_cast<u8>(point >> 8);
  reserve[kHdPoint + 1] = static_cast<u8>(point);
  const stage_stag_info_class* stag = dComIfGp_getStageStagInfo();
  reserve[kHdSaveTable] = stag != nullptr ? static_cast<u8>(dStage_stagInfo_GetSaveTbl(stag)) : 0;
  save.mPlayer.mPlayerInfo.mHeroMode = vesk::getSettings().game.heroMode.getValue() ? 1 : 0;
}

// Stamps of chests the file has opened, for files saved before the stamps existed.
void grantChestStamps(dSv_save_c& save) {
  u8* reserve = save.mReserve.mReserve;
  u64 stamps = readStamps(reserve);
  bool anyOpen = false;
  for (const StampChest& chest : kStampChests) {
    if ((stamps >> chest.stamp & 1) != 0) {
      continue;
    }
    if (save.mSave[chest.stage].getBit().isTbox(chest.box)) {
      anyOpen = true;
      stamps |= u64{1} << chest.stamp;
      writeStamps(reserve, stamps);
    }
  }
  if (!anyOpen) {
    return;
  }
  for (int bit = 0; bit < kStampAll; ++bit) {
    if ((stamps >> bit & 1) == 0) {
      return;
    }
  }
  stamps |= u64{1} << kStampAll;
  writeStamps(reserve, stamps);
}

}  // namespace d_save_card

bool dSv_info_c::cardSlotFits(int slot, u32 cardSize) {
  if (slot < 0 || slot >= kCardSlotNum) {
    return false;
  }
  return static_cast<u64>(slot) * kCardSlotSize + d_save_card::kImageSize <= cardSize;
}

int dSv_info_c::memory_to_card(char* card, int slot, u32 cardSize) {
  if (card == nullptr || !cardSlotFits(slot, cardSize)) {
    d_save_card::cardLog.error("save not written: slot {} does not fit a card buffer of {} bytes", slot, cardSize);
    return -1;
  }
  using d_save_card::label;
  const bool keepDungeonFlags = dComIfGs_isEventBit(label(226)) != 0;
  bool flag224 = false;
  bool flag225 = false;
  if (!keepDungeonFlags) {
    flag224 = dComIfGs_isEventBit(label(224)) != 0;
    flag225 = dComIfGs_isEventBit(label(225)) != 0;
    dComIfGs_offEventBit(label(224));
    dComIfGs_offEventBit(label(225));
  }

  bool lanternLent = false;
  u16 oil = 0;
  if (dComIfGs_isItemFirstBit(0x48) && dComIfGs_getItem(1, true) == dSv_ITEM_NONE) {
    dComIfGs_setItem(1, 0x48);
    oil = dComIfGs_getOil();
    dComIfGs_setOil(dMeter2Info_getOilGaugeBackUp());
    lanternLent = true;
  }

  const s64 start = dComIfGs_getSaveStartTime();
  const s64 now = OSGetTime();
  const s64 total = dComIfGs_getSaveTotalTime();
  if (total <= d_save_card::kPlayTimeLimit) {
    mSavedata.mPlayer.mPlayerInfo.mTotalTime.set(static_cast<u64>(total + now - start));
  }
  mSavedata.mPlayer.mPlayerStatusB.mDateIpl.set(static_cast<u64>(OSGetSystemTime()));

  if (vesk::avhd_active()) {
    if (const fopAc_ac_c* player = dComIfGp_getPlayer(0)) {
      d_save_card::writeHdPlace(mSavedata, player);
    }
  }

  std::memcpy(card + static_cast<size_t>(slot) * kCardSlotSize, &mSavedata, d_save_card::kImageSize);
  OSReport("Write size:%d\n", static_cast<int>(d_save_card::kImageSize));

  if (!keepDungeonFlags) {
    if (flag224) {
      dComIfGs_onEventBit(label(224));
    }
    if (flag225) {
      dComIfGs_onEventBit(label(225));
    }
  }
  if (lanternLent) {
    dComIfGs_setItem(1, dSv_ITEM_NONE);
    dComIfGs_setOil(oil);
  }
  OSReport("SAVE size:%d\n", static_cast<int>(d_save_card::kImageSize));
  return 0;
}

int dSv_info_c::card_to_memory(char* card, int slot, u32 cardSize) {
  if (card == nullptr || !cardSlotFits(slot, cardSize)) {
    d_save_card::cardLog.error("save not loaded: slot {} does not fit a card buffer of {} bytes", slot, cardSize);
    return -1;
  }
  std::memcpy(&mSavedata, card + static_cast<size_t>(slot) * kCardSlotSize, d_save_card::kImageSize);
  dSv_player_c& player = mSavedata.mPlayer;
  d_save_card::terminateStageNames(player);

  u8 sound = player.mConfig.getSound();
  if (OSGetSoundMode() != 0) {
    sound = sound == 2 ? 2 : 1;
  } else {
    sound = 0;
  }
  player.mConfig.setSound(sound);
  Q4AudioMgr::setOutputMode(sound);

  if (player.mPlayerStatusA.mLife.get() <= 11) {
    player.mPlayerStatusA.mLife.set(12);
  }
  dComIfGs_setKeyNum(6, 0);

  constexpr u8 kHookshot = 0x44;
  constexpr u8 kDoubleHookshot = 0x47;
  if (dComIfGs_getItem(9, false) == kDoubleHookshot) {
    dComIfGs_setItem(10, kDoubleHookshot);
    dComIfGs_setItem(9, dSv_ITEM_NONE);
  }
  if (dComIfGs_getItem(9, false) == kHookshot && dComIfGs_getItem(10, false) == kDoubleHookshot) {
    dComIfGs_setItem(9, dSv_ITEM_NONE);
  }

  if (vesk::avhd_active()) {
    const bool hero = player.mPlayerInfo.mHeroMode != 0;
    vesk::getSettings().game.heroMode.setValue(hero);
    vesk::getSettings().game.enableMirrorMode.setValue(hero);
    using d_save_card::label;
    constexpr u8 kGhostLantern = 0xE8;
    if (dComIfGs_getItem(7, false) == dSv_ITEM_NONE &&
        (dComIfGs_isEventBit(label(694)) || dComIfGs_isEventBit(label(458)))) {
      dComIfGs_setItem(7, kGhostLantern);
      dComIfGs_onItemFirstBit(kGhostLantern);
    }
    d_save_card::grantChestStamps(mSavedata);
  }

  dComIfGs_setLineUpItem();
  dComIfGp_setNowVibration(player.mConfig.getVibration());
  dMeter2Info_setSaveStageName(player.mPlayerReturnPlace.mName);
  OSReport("LOAD size:%d\n", static_cast<int>(d_save_card::kImageSize));
  return 0;
}

int dSv_info_c::initdata_to_card(char* card, int slot, u32 cardSize) {
  if (card == nullptr || !cardSlotFits(slot, cardSize)) {
    d_save_card::cardLog.error("new file not written: slot {} does not fit a card buffer of {} bytes", slot, cardSize);
    return -1;
  }
  dSv_save_c fresh;
  std::memset(static_cast<void*>(&fresh), 0, sizeof(fresh));
  fresh.init();
  SafeStringCopyTruncate(fresh.mPlayer.mPlayerInfo.mPlayerName, "");
  SafeStringCopyTruncate(fresh.mPlayer.mPlayerInfo.mHorseName, "");
  std::memcpy(card + static_cast<size_t>(slot) * kCardSlotSize, &fresh, d_save_card::kImageSize);
  OSReport("INIT size:%d\n", static_cast<int>(d_save_card::kImageSize));
  return 0;
}
