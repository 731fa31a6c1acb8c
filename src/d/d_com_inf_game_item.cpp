// The play state's selected items and its pending item counts.
#include "d/d_com_inf_game.h"
#include "d/d_item.h"
#include "d/d_save.h"
#include "narwick/types.h"

namespace d_com_inf_game_item {

dComIfG_play_item_c& pending() { return g_dComIfG_gameInfo.play.mItem; }

bool isBombItem(u8 item) {
  return item == dItem_BOMB_ARROW || item == dItem_NORMAL_BOMB || item == dItem_WATER_BOMB || item == dItem_POKE_BOMB;
}

u8 bowMix(u8 other) {
  if (other == dItem_NORMAL_BOMB || other == dItem_WATER_BOMB || other == dItem_POKE_BOMB) {
    return dItem_BOMB_ARROW;
  }
  return other == dItem_HAWK_EYE ? dItem_HAWK_ARROW : dItem_BOW;
}

u8 rodMix(u8 bait) {
  switch (bait) {
    case dItem_RUVIS_JEWEL: return dItem_JEWEL_ROD;
    case dItem_WORM: return dItem_WORM_ROD;
    case dItem_BEE_CHILD: return dItem_BEE_ROD;
    default: return dItem_FISHING_ROD_1;
  }
}

// The bag (0-2) of the slot's bombs, or -1 when the slot has no bag.
int selectedBag(int slot) {
  const u8 index = dComIfGs_getSelectMixItemNoArrowIndex(slot);
  if (index < dSv_player_item_c::SLOT_BAG_FIRST || index >= dSv_player_item_c::SLOT_BAG_FIRST + 3) {
    return -1;
  }
  return index - dSv_player_item_c::SLOT_BAG_FIRST;
}

// The bottle (0-3) of the slot, or -1 when the slot holds no bottle.
int selectedBottle(int slot) {
  const u8 index = dComIfGs_getSelectItemIndex(slot);
  if (index < dSv_player_item_c::SLOT_BOTTLE_FIRST || index >= dSv_player_item_c::SLOT_BOTTLE_FIRST + 4) {
    return -1;
  }
  return index - dSv_player_item_c::SLOT_BOTTLE_FIRST;
}

}  // namespace d_com_inf_game_item

u8 dComIfGp_getSelectItem(int slot) {
  if (slot < 0 || slot > 3) {
    return dSv_ITEM_NONE;
  }
  const u8 stored = d_com_inf_game_item::pending().mSelectItem[slot];
  const u8 mixIndex = dComIfGs_getMixItemIndex(slot);
  if (slot == 2 || mixIndex == dSv_ITEM_NONE) {
    return stored;
  }
  const u8 mix = dComIfGs_getItem(mixIndex, false);
  if (mix == dItem_BOW) {
    return d_com_inf_game_item::bowMix(stored);
  }
  if (mix == dItem_FISHING_ROD_1) {
    return d_com_inf_game_item::rodMix(stored);
  }
  if (stored == dItem_FISHING_ROD_1) {
    return d_com_inf_game_item::rodMix(mix);
  }
  if (stored == dItem_BOW) {
    return d_com_inf_game_item::bowMix(mix);
  }
  return stored;
}

u8 dComIfGp_getSelectItemNum(int slot) {
  const u8 item = dComIfGp_getSelectItem(slot);
  if (item == dItem_PACHINKO) {
    return dComIfGs_getPachinkoNum();
  }
  if (d_com_inf_game_item::isBombItem(item)) {
    const int bag = d_com_inf_game_item::selectedBag(slot);
    return bag < 0 ? 0 : dComIfGs_getBombNum(static_cast<u8>(bag));
  }
  if (item == dItem_BEE_CHILD) {
    const int bottle = d_com_inf_game_item::selectedBottle(slot);
    return bottle < 0 ? 0 : dComIfGs_getBottleNum(static_cast<u8>(bottle));
  }
  return 0;
}

u8 dComIfGp_getSelectItemMaxNum(int slot) {
  const u8 item = dComIfGp_getSelectItem(slot);
  if (item == dItem_PACHINKO) {
    return 50;
  }
  if (item == dItem_BOMB_BAG_LV1) {
    return 1;
  }
  if (d_com_inf_game_item::isBombItem(item)) {
    return dComIfGs_getBombMax(item);
  }
  return item == dItem_BEE_CHILD ? 10 : 0;
}

void dComIfGp_setSelectItemNum(int slot, s16 n) {
  const u8 item = dComIfGp_getSelectItem(slot);
  if (item == dItem_PACHINKO) {
    dComIfGs_setPachinkoNum(static_cast<u8>(n));
  } else if (d_com_inf_game_item::isBombItem(item)) {
    const int bag = d_com_inf_game_item::selectedBag(slot);
    if (bag >= 0) {
      const s16 max = dComIfGs_getBombMax(item);
      dComIfGs_setBombNum(static_cast<u8>(bag), static_cast<u8>(n > max ? max : n));
    }
  } else if (item == dItem_BEE_CHILD) {
    const int bottle = d_com_inf_game_item::selectedBottle(slot);
    if (bottle >= 0) {
      dComIfGs_setBottleNum(static_cast<u8>(bottle), static_cast<u8>(n > 10 ? 10 : n));
    }
  }
}

void dComIfGp_addSelectItemNum(int slot, s16 n) {
  const u8 item = dComIfGp_getSelectItem(slot);
  if (item == dItem_PACHINKO) {
    dComIfGp_setItemPachinkoNumCount(n);
  } else if (d_com_inf_game_item::isBombItem(item)) {
    const int bag = d_com_inf_game_item::selectedBag(slot);
    if (bag >= 0) {
      dComIfGp_setItemBombNumCount(static_cast<u8>(bag), n);
    }
  } else if (item == dItem_BEE_CHILD) {
    const int bottle = d_com_inf_game_item::selectedBottle(slot);
    if (bottle >= 0) {
      dComIfGs_addBottleNum(static_cast<u8>(bottle), n);
    }
  }
}

int dComIfGp_checkItemGet(u8 item, int fallback) { return checkItemGet(item, fallback); }

void dComIfGp_setItemLifeCount(f32 amount, u8 type) {
  d_com_inf_game_item::pending().mItemLifeCount += amount;
  d_com_inf_game_item::pending().mItemLifeCountType = type;
}
f32 dComIfGp_getItemLifeCount() { return d_com_inf_game_item::pending().mItemLifeCount; }
void dComIfGp_clearItemLifeCount() {
  d_com_inf_game_item::pending().mItemLifeCount = 0.0f;
  d_com_inf_game_item::pending().mItemLifeCountType = 0;
}
void dComIfGp_clearItemGemCount() { d_com_inf_game_item::pending().mItemGemCount = 0; }

namespace d_com_inf_game_item {
void add16(s16& count, s16 n) { count = static_cast<s16>(count + n); }
}  // namespace d_com_inf_game_item

void dComIfGp_setItemKeyNumCount(s16 n) { d_com_inf_game_item::add16(d_com_inf_game_item::pending().mItemKeyNumCount, n); }
s16 dComIfGp_getItemKeyNumCount() { return d_com_inf_game_item::pending().mItemKeyNumCount; }
void dComIfGp_clearItemKeyNumCount() { d_com_inf_game_item::pending().mItemKeyNumCount = 0; }
void dComIfGp_setItemMaxLifeCount(s16 n) { d_com_inf_game_item::add16(d_com_inf_game_item::pending().mItemMaxLifeCount, n); }
s16 dComIfGp_getItemMaxLifeCount() { return d_com_inf_game_item::pending().mItemMaxLifeCount; }
void dComIfGp_clearItemMaxLifeCount() { d_com_inf_game_item::pending().mItemMaxLifeCount = 0; }
void dComIfGp_setItemMagicCount(s16 n) { d_com_inf_game_item::add16(d_com_inf_game_item::pending().mItemMagicCount, n); }
s16 dComIfGp_getItemMagicCount() { return d_com_inf_game_item::pending().mItemMagicCount; }
void dComIfGp_clearItemMagicCount() { d_com_inf_game_item::pending().mItemMagicCount = 0; }
void dComIfGp_setItemMaxMagicCount(s16 n) { d_com_inf_game_item::add16(d_com_inf_game_item::pending().mItemMaxMagicCount, n); }
s16 dComIfGp_getItemMaxMagicCount() { return d_com_inf_game_item::pending().mItemMaxMagicCount; }
void dComIfGp_clearItemMaxMagicCount() { d_com_inf_game_item::pending().mItemMaxMagicCount = 0; }
void dComIfGp_setItemNowMagic(s16 magic) { d_com_inf_game_item::pending().mItemNowMagicCount = magic; }
s16 dComIfGp_getItemNowMagic() { return d_com_inf_game_item::pending().mItemNowMagicCount; }
void dComIfGp_setItemOilCount(s32 n) { d_com_inf_game_item::pending().mItemOilCount += n; }
s32 dComIfGp_getItemOilCount() { return d_com_inf_game_item::pending().mItemOilCount; }
void dComIfGp_clearItemOilCount() { d_com_inf_game_item::pending().mItemOilCount = 0; }
void dComIfGp_setItemMaxOilCount(s32 n) { d_com_inf_game_item::pending().mItemMaxOilCount += n; }
s32 dComIfGp_getItemMaxOilCount() { return d_com_inf_game_item::pending().mItemMaxOilCount; }
void dComIfGp_clearItemMaxOilCount() { d_com_inf_game_item::pending().mItemMaxOilCount = 0; }
void dComIfGp_setItemNowOil(s32 oil) { d_com_inf_game_item::pending().mItemNowOil = oil; }
s32 dComIfGp_getItemNowOil() { return d_com_inf_game_item::pending().mItemNowOil; }
void dComIfGp_setOxygen(s32 oxygen) { d_com_inf_game_item::pending().mOxygen = oxygen; }
void dComIfGp_setNowOxygen(s32 oxygen) { d_com_inf_game_item::pending().mNowOxygen = oxygen; }
void dComIfGp_setMaxOxygen(s32 oxygen) { d_com_inf_game_item::pending().mMaxOxygen = oxygen; }
void dComIfGp_setOxygenCount(s32 n) { d_com_inf_game_item::pending().mOxygenCount += n; }
s32 dComIfGp_getOxygenCount() { return d_com_inf_game_item::pending().mOxygenCount; }
void dComIfGp_clearOxygenCount() { d_com_inf_game_item::pending().mOxygenCount = 0; }
void dComIfGp_setMaxOxygenCount(s32 n) { d_com_inf_game_item::pending().mMaxOxygenCount += n; }
s32 dComIfGp_getMaxOxygenCount() { return d_com_inf_game_item::pending().mMaxOxygenCount; }
void dComIfGp_clearMaxOxygenCount() { d_com_inf_game_item::pending().mMaxOxygenCount = 0; }
void dComIfGp_clearItemArrowNumCount() { d_com_inf_game_item::pending().mItemArrowNumCount = 0; }
void dComIfGp_setItemPachinkoNumCount(s16 n) {
  d_com_inf_game_item::add16(d_com_inf_game_item::pending().mItemPachinkoNumCount, n);
}
s16 dComIfGp_getItemPachinkoNumCount() { return d_com_inf_game_item::pending().mItemPachinkoNumCount; }
void dComIfGp_clearItemPachinkoNumCount() { d_com_inf_game_item::pending().mItemPachinkoNumCount = 0; }
s16 dComIfGp_getItemMaxArrowNumCount() { return d_com_inf_game_item::pending().mItemMaxArrowNumCount; }
void dComIfGp_setItemBombNumCount(u8 bag, s16 n) {
  if (bag < 3) {
    g_dComIfG_gameInfo.play.setItemBombNumCount(bag, n);
  }
}
s16 dComIfGp_getItemBombNumCount(u8 bag) { return bag < 3 ? g_dComIfG_gameInfo.play.getItemBombNumCount(bag) : 0; }
void dComIfGp_clearItemBombNumCount(u8 bag) {
  if (bag < 3) {
    g_dComIfG_gameInfo.play.clearItemBombNumCount(bag);
  }
}
s16 dComIfGp_getItemMaxBombNumCount(u8 item) { return g_dComIfG_gameInfo.play.getItemMaxBombNumCount(item); }
void dComIfGp_setItemNowLife(u16 life) { d_com_inf_game_item::pending().mItemNowLife = life; }
u16 dComIfGp_getItemNowLife() { return d_com_inf_game_item::pending().mItemNowLife; }
void dComIfGp_setMessageCountNumber(s32 n) { d_com_inf_game_item::pending().mMessageCountNum = n; }
s32 dComIfGp_getMessageCountNumber() { return d_com_inf_game_item::pending().mMessageCountNum; }
