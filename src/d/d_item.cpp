#include "d/d_item.h"

#include <array>
#include <cstring>

#include "d/d_com_inf_game.h"
#include "d/d_item_data.h"
#include "d/d_meter2_info.h"
#include "d/d_save.h"
#include "d/d_stage.h"
#include "vesk/content/hd_content.hpp"
#include "vesk/mods/item_gives.hpp"

namespace d_item {

constexpr int kSlotLantern = 1;
constexpr int kSlotGhostLantern = 7;
constexpr int kSlotDungeonExit = 18;
constexpr int kSlotMemo = 19;
constexpr int kSlotRod = 20;
constexpr int kSlotExchange = 21;
constexpr int kSlotDocument = 22;
constexpr int kSlotSlingshot = 23;

void setSlot(int slot, u8 item) { dComIfGs_setItem(slot, item); }
bool slotHolds(int slot, u8 item) { return dComIfGs_getItem(slot, true) == item; }
bool isRod(u8 item) {
  return item == dItem_FISHING_ROD_1 || (item >= dItem_BEE_ROD && item <= dItem_JEWEL_WORM_ROD);
}

// ---- Item functions
void noentry() {}

void life(f32 n) { dComIfGp_setItemLifeCount(n, 0); }
template <int N>
void gems() {
  dComIfGp_setItemGemCount(N);
}
template <int N>
void magic() {
  dComIfGp_setItemMagicCount(N);
}
template <u8 Kind, u8 N>
void bombs() {
  addBombCount(Kind, N);
}
template <int N>
void arrows() {
  dComIfGp_setItemArrowNumCount(N);
}
void key() { dComIfGp_setItemKeyNumCount(1); }
template <int Slot, u8 Item>
void slotItem() {
  setSlot(Slot, Item);
}
template <u8 From>
void bottleIn() {
  dComIfGs_setEmptyBottleItemIn(From);
}
template <u8 Item>
void bottleAs() {
  dComIfGs_setEmptyBottle(Item);
}
template <u8 Area>
void lightDropVessel() {
  dComIfGs_onLightDropGetFlag(Area);
}

void heart() { life(4.0f); }
void recoverFairy() { life(32.0f); }
void pachinkoShot() { dComIfGp_setItemPachinkoNumCount(50); }
void kakeraHeart() { dComIfGp_setItemMaxLifeCount(1); }
void utuwaHeart() {
  dComIfGp_setItemMaxLifeCount(5);
  life(static_cast<f32>(dComIfGs_getMaxLifeGauge()));
  dComIfGs_onStageLife();
}
void map() { dComIfGs_onDungeonItemMap(); }
void compass() { dComIfGs_onDungeonItemCompass(); }
void bossKey() { dComIfGs_onDungeonItemBossKey(); }
void dungeonExit() {
  dComIfGs_onDungeonItemWarp();
  setSlot(kSlotDungeonExit, dItem_DUNGEON_EXIT);
}
void sword() { dComIfGs_setSelectEquipSword(dItem_SWORD); }
void masterSword() { dComIfGs_setSelectEquipSword(dItem_MASTER_SWORD); }
void woodStick() {
  dComIfGs_setSelectEquipSword(dItem_WOOD_STICK);
  dComIfGs_onSwitch(28, dStage_roomControl_c::getStayNo());
}
void lightSword() {
  dComIfGs_setCollectSword(3);
  dMeter2Info_setSword(dItem_LIGHT_SWORD, false);
}
void woodShield() { dComIfGs_setSelectEquipShield(dItem_WOOD_SHIELD); }
void wearCasual() { dComIfGs_setSelectEquipClothes(dItem_WEAR_CASUAL); }
void wearKokiri() {
  dComIfGs_setCollectClothes(0);
  dComIfGs_setSelectEquipClothes(dItem_WEAR_KOKIRI);
}
void magicLv1() { dComIfGs_onEventBit(0x0D04); }
void walletLv1() { dComIfGs_setWalletSize(0); }
void walletLv2() {
  if (dComIfGs_getWalletSize() == 0) {
    dComIfGs_setWalletSize(1);
  }
}
void walletLv3() {
  if (dComIfGs_getWalletSize() < 2) {
    dComIfGs_setWalletSize(2);
  }
}
void walletLv4() { dComIfGs_setWalletSize(3); }
void ruvisJewel() {
  if (isRod(dComIfGs_getItem(kSlotRod, false))) {
    dComIfGs_setRodTypeLevelUp();
  } else {
    setSlot(kSlotRod, dItem_RUVIS_JEWEL);
  }
}
void bow() {
  setSlot(4, dItem_BOW);
  dComIfGs_setArrowNum(30);
  dComIfGs_setArrowMax(30);
}
void wHookshot() {
  setSlot(9, dSv_ITEM_NONE);
  setSlot(10, dItem_W_HOOKSHOT);
}
void kantera() {
  dComIfGs_setMaxOil(21600);
  dComIfGs_setOil(21600);
  setSlot(kSlotLantern, dItem_KANTERA);
}
void pachinko() {
  dComIfGp_setItemPachinkoNumCount(dComIfGs_getPachinkoMax());
  setSlot(kSlotSlingshot, dItem_PACHINKO);
}
template <u8 N>
void quiver() {
  dComIfGs_setArrowNum(N);
  dComIfGs_setArrowMax(N);
}
void bombBagLv1() { dComIfGs_setEmptyBombBag(dItem_NORMAL_BOMB, 30); }
void normalBomb() { dComIfGs_setEmptyBombBag(dItem_NORMAL_BOMB, 60); }
template <u8 Kind>
void bombBagOf() {
  dComIfGs_setEmptyBombBag();
  dComIfGs_setEmptyBombBagItemIn(Kind, true);
}
void emptyBottle() { dComIfGs_setEmptyBottle(); }
void beeChild() {
  for (int bottle = 0; bottle < 4; ++bottle) {
    if (dComIfGs_getItem(dSv_player_item_c::SLOT_BOTTLE_FIRST + bottle, true) == dItem_EMPTY_BOTTLE) {
      dComIfGs_setBottleNum(static_cast<u8>(bottle), 10);
      dComIfGs_setEmptyBottleItemIn(dItem_BEE_CHILD);
      return;
    }
  }
}
void woodStatue() {
  dComIfGs_onEventBit(dSv_event_flag_c::saveBitLabels[283]);
  setSlot(kSlotExchange, dItem_WOOD_STATUE);
}
void pouSpirit() {
  dComIfGs_addPohSpiritNum();
  if (dComIfGs_getPohSpiritNum() == 20) {
    dComIfGs_onEventBit(dSv_event_flag_c::saveBitLabels[457]);
  }
}
void ghostKantera() {
  if (vesk::avhd_active()) {
    setSlot(kSlotGhostLantern, dItem_GHOST_LANTERN_SLOT);
  }
}

constexpr std::array<dItem_func, 256> makeItemFuncs() {
  std::array<dItem_func, 256> t{};
  for (dItem_func& f : t) {
    f = &noentry;
  }
  t[dItem_HEART] = &heart;
  t[dItem_GREEN_GEM] = &gems<1>;
  t[dItem_BLUE_GEM] = &gems<5>;
  t[dItem_YELLOW_GEM] = &gems<10>;
  t[dItem_RED_GEM] = &gems<20>;
  t[dItem_PURPLE_GEM] = &gems<50>;
  t[dItem_ORANGE_GEM] = &gems<100>;
  t[dItem_SILVER_GEM] = &gems<200>;
  t[dItem_LINKS_SAVINGS] = &gems<50>;
  t[dItem_S_MAGIC] = &magic<4>;
  t[dItem_L_MAGIC] = &magic<8>;
  t[dItem_BOMB_5] = &bombs<dItem_NORMAL_BOMB, 5>;
  t[dItem_BOMB_10] = &bombs<dItem_NORMAL_BOMB, 10>;
  t[dItem_BOMB_20] = &bombs<dItem_NORMAL_BOMB, 20>;
  t[dItem_BOMB_30] = &bombs<dItem_NORMAL_BOMB, 30>;
  t[dItem_WATER_BOMB_5] = &bombs<dItem_WATER_BOMB, 5>;
  t[dItem_WATER_BOMB_10] = &bombs<dItem_WATER_BOMB, 10>;
  t[dItem_WATER_BOMB_20] = &bombs<dItem_WATER_BOMB, 15>;
  t[dItem_WATER_BOMB_30] = &bombs<dItem_WATER_BOMB, 3>;
  t[dItem_BOMB_INSECT_5] = &bombs<dItem_POKE_BOMB, 5>;
  t[dItem_BOMB_INSECT_10] = &bombs<dItem_POKE_BOMB, 10>;
  t[dItem_BOMB_INSECT_20] = &bombs<dItem_POKE_BOMB, 3>;
  t[dItem_ARROW_10] = &arrows<10>;
  t[dItem_ARROW_20] = &arrows<20>;
  t[dItem_ARROW_30] = &arrows<30>;
  t[dItem_ARROW_1] = &arrows<1>;
  t[dItem_PACHINKO_SHOT] = &pachinkoShot;
  t[dItem_RECOVER_FAILY] = &recoverFairy;
  t[dItem_SMALL_KEY] = &key;
  t[dItem_SMALL_KEY2] = &key;
  t[dItem_KEY_OF_MIRONE] = &key;
  t[dItem_KAKERA_HEART] = &kakeraHeart;
  t[dItem_UTUWA_HEART] = &utuwaHeart;
  t[dItem_MAP] = &map;
  t[dItem_COMPUS] = &compass;
  t[dItem_BOSS_KEY] = &bossKey;
  t[dItem_LV5_BOSS_KEY] = &bossKey;
  t[dItem_LV2_BOSS_KEY] = &bossKey;
  t[dItem_DUNGEON_EXIT] = &dungeonExit;
  t[dItem_DUNGEON_EXIT_2] = &slotItem<kSlotDungeonExit, dItem_DUNGEON_EXIT>;
  t[dItem_DUNGEON_BACK] = &slotItem<kSlotDungeonExit, dItem_DUNGEON_BACK>;
  t[dItem_TKS_LETTER] = &slotItem<kSlotDungeonExit, dItem_TKS_LETTER>;
  t[dItem_LV7_DUNGEON_EXIT] = &slotItem<kSlotDungeonExit, dItem_LV7_DUNGEON_EXIT>;
  t[dItem_SWORD] = &sword;
  t[dItem_MASTER_SWORD] = &masterSword;
  t[dItem_WOOD_STICK] = &woodStick;
  t[dItem_LIGHT_SWORD] = &lightSword;
  t[dItem_WOOD_SHIELD] = &woodShield;
  t[dItem_WEAR_CASUAL] = &wearCasual;
  t[dItem_WEAR_KOKIRI] = &wearKokiri;
  t[dItem_MAGIC_LV1] = &magicLv1;
  t[dItem_WALLET_LV1] = &walletLv1;
  t[dItem_WALLET_LV2] = &walletLv2;
  t[dItem_WALLET_LV3] = &walletLv3;
  t[dItem_WALLET_LV4] = &walletLv4;
  t[dItem_RUVIS_JEWEL] = &ruvisJewel;
  t[dItem_HAWK_EYE] = &slotItem<5, dItem_HAWK_EYE>;
  t[dItem_BOOMERANG] = &slotItem<0, dItem_BOOMERANG>;
  t[dItem_SPINNER] = &slotItem<2, dItem_SPINNER>;
  t[dItem_IRONBALL] = &slotItem<6, dItem_IRONBALL>;
  t[dItem_HOOKSHOT] = &slotItem<9, dItem_HOOKSHOT>;
  t[dItem_HVY_BOOTS] = &slotItem<3, dItem_HVY_BOOTS>;
  t[dItem_COPY_ROD] = &slotItem<8, dItem_COPY_ROD>;
  t[dItem_COPY_ROD_2] = &slotItem<8, dItem_COPY_ROD>;
  t[dItem_FISHING_ROD_1] = &slotItem<kSlotRod, dItem_FISHING_ROD_1>;
  t[dItem_LIGHT_ARROW] = &slotItem<4, dItem_LIGHT_ARROW>;
  t[dItem_BOW] = &bow;
  t[dItem_W_HOOKSHOT] = &wHookshot;
  t[dItem_KANTERA] = &kantera;
  t[dItem_PACHINKO] = &pachinko;
  t[dItem_ARROW_LV1] = &quiver<60>;
  t[dItem_ARROW_LV2] = &quiver<60>;
  t[dItem_ARROW_LV3] = &quiver<100>;
  t[dItem_BOMB_BAG_LV1] = &bombBagLv1;
  t[dItem_BOMB_IN_BAG] = &bombBagLv1;
  t[dItem_NORMAL_BOMB] = &normalBomb;
  t[dItem_WATER_BOMB] = &bombBagOf<dItem_WATER_BOMB>;
  t[dItem_POKE_BOMB] = &bombBagOf<dItem_POKE_BOMB>;
  t[dItem_EMPTY_BOTTLE] = &emptyBottle;
  t[dItem_RED_BOTTLE] = &bottleIn<dItem_RED_BOTTLE>;
  t[dItem_GREEN_BOTTLE] = &bottleIn<dItem_GREEN_BOTTLE>;
  t[dItem_BLUE_BOTTLE] = &bottleIn<dItem_BLUE_BOTTLE>;
  t[dItem_MILK_BOTTLE] = &bottleIn<dItem_MILK_BOTTLE>;
  t[dItem_OIL_BOTTLE] = &bottleIn<dItem_OIL_BOTTLE>;
  t[dItem_WATER_BOTTLE] = &bottleIn<dItem_WATER_BOTTLE>;
  t[dItem_OIL_BOTTLE2] = &bottleIn<dItem_OIL_BOTTLE>;
  t[dItem_RED_BOTTLE2] = &bottleIn<dItem_RED_BOTTLE>;
  t[dItem_UGLY_SOUP] = &bottleIn<dItem_UGLY_SOUP>;
  t[dItem_HOT_SPRING] = &bottleIn<dItem_HOT_SPRING>;
  t[dItem_FAIRY_BOTTLE] = &bottleIn<dItem_FAIRY_BOTTLE>;
  t[dItem_HOT_SPRING2] = &bottleIn<dItem_HOT_SPRING>;
  t[dItem_FAIRY_DROP] = &bottleIn<dItem_FAIRY_DROP>;
  t[dItem_JELLYBLOB_RARE] = &bottleIn<dItem_JELLYBLOB_RARE>;
  t[dItem_JELLYBLOB_RED] = &bottleIn<dItem_JELLYBLOB_RED>;
  t[dItem_JELLYBLOB_BLUE] = &bottleIn<dItem_JELLYBLOB_BLUE>;
  t[dItem_JELLYBLOB_GREEN] = &bottleIn<dItem_JELLYBLOB_GREEN>;
  t[dItem_JELLYBLOB_YELLOW] = &bottleIn<dItem_JELLYBLOB_YELLOW>;
  t[dItem_JELLYBLOB_PURPLE] = &bottleIn<dItem_JELLYBLOB_PURPLE>;
  t[dItem_LV1_SOUP] = &bottleIn<dItem_LV1_SOUP>;
  t[dItem_LV2_SOUP] = &bottleIn<dItem_LV2_SOUP>;
  t[dItem_LV3_SOUP] = &bottleIn<dItem_LV3_SOUP>;
  t[dItem_JELLYBLOB_YELLOW2] = &bottleIn<dItem_JELLYBLOB_YELLOW>;
  t[dItem_JELLYBLOB_BLACK] = &bottleIn<dItem_JELLYBLOB_BLACK>;
  t[dItem_HALF_MILK_BOTTLE] = &bottleAs<dItem_HALF_MILK_BOTTLE>;
  t[dItem_DROP_BOTTLE] = &bottleAs<dItem_FAIRY_DROP>;
  t[dItem_OIL_BOTTLE3] = &bottleAs<dItem_OIL_BOTTLE>;
  t[dItem_BEE_CHILD] = &beeChild;
  t[dItem_SHOP_BEE_CHILD] = &beeChild;
  t[dItem_LETTER] = &slotItem<kSlotExchange, dItem_LETTER>;
  t[dItem_BILL] = &slotItem<kSlotExchange, dItem_BILL>;
  t[dItem_IRIAS_PENDANT] = &slotItem<kSlotExchange, dItem_IRIAS_PENDANT>;
  t[dItem_HORSE_FLUTE] = &slotItem<kSlotExchange, dItem_HORSE_FLUTE>;
  t[dItem_WOOD_STATUE] = &woodStatue;
  t[dItem_ARDELS_MEMO] = &slotItem<kSlotMemo, dItem_ARDELS_MEMO>;
  t[dItem_ASHS_SCRIBBLING] = &slotItem<kSlotMemo, dItem_ASHS_SCRIBBLING>;
  t[dItem_ANCIENT_DOCUMENT] = &slotItem<kSlotDocument, dItem_ANCIENT_DOCUMENT>;
  t[dItem_AIR_LETTER] = &slotItem<kSlotDocument, dItem_AIR_LETTER>;
  t[dItem_ANCIENT_DOCUMENT2] = &slotItem<kSlotDocument, dItem_ANCIENT_DOCUMENT2>;
  t[dItem_DROP_CONTAINER] = &lightDropVessel<0>;
  t[dItem_DROP_CONTAINER02] = &lightDropVessel<1>;
  t[dItem_DROP_CONTAINER03] = &lightDropVessel<2>;
  t[dItem_POU_SPIRIT] = &pouSpirit;
  t[dItem_GHOST_KANTERA] = &ghostKantera;
  return t;
}

// ---- Get checks
s32 notApplicable() { return -1; }
template <u8 Item>
s32 firstBit() {
  return dComIfGs_isItemFirstBit(Item) ? 1 : 0;
}
s32 mapBit() { return dComIfGs_isDungeonItemMap() ? 1 : 0; }
s32 bossKeyBit() { return dComIfGs_isDungeonItemBossKey() ? 1 : 0; }
template <int Slot, u8 Item>
s32 slotCheck() {
  return slotHolds(Slot, Item) ? 1 : 0;
}
template <u8 Bit>
s32 swordBit() {
  return dComIfGs_isCollectSword(Bit) ? 1 : 0;
}
s32 kokiriBit() { return dComIfGs_isCollectClothes(0) ? 1 : 0; }
s32 magicFlag() { return dComIfGs_isEventBit(0x0D04) ? 1 : 0; }
s32 bowCheck() { return dComIfGs_getItem(4, false) == dItem_BOW ? 1 : 0; }
template <u8 Max>
s32 quiverCheck() {
  return bowCheck() != 0 && dComIfGs_getArrowMax() >= Max ? 1 : 0;
}
s32 rodCheck() { return isRod(dComIfGs_getItem(kSlotRod, true)) ? 1 : 0; }
template <u8 Item>
s32 bottleCount() {
  return dComIfGs_checkBottle(Item);
}
template <u8 Area>
s32 lightDropCheck() {
  return dComIfGs_isLightDropGetFlag(Area) ? 1 : 0;
}
template <u8 Item>
s32 smellCheck() {
  return dComIfGs_getCollectSmell() == Item ? 1 : 0;
}
s32 spiritCount() { return dComIfGs_getPohSpiritNum(); }
s32 keyCount() { return dComIfGs_getKeyNum(); }
s32 walletLv4Check() { return dComIfGs_getWalletSize() > 2 ? 1 : 0; }
s32 ghostKanteraCheck() {
  if (!vesk::avhd_active()) {
    return -1;
  }
  return slotHolds(kSlotGhostLantern, dItem_GHOST_LANTERN_SLOT) ? 1 : 0;
}

constexpr std::array<dItem_getCheckFunc, 256> makeCheckFuncs() {
  std::array<dItem_getCheckFunc, 256> t{};
  for (dItem_getCheckFunc& f : t) {
    f = &notApplicable;
  }
  t[dItem_GREEN_GEM] = &firstBit<dItem_GREEN_GEM>;
  t[dItem_BLUE_GEM] = &firstBit<dItem_BLUE_GEM>;
  t[dItem_YELLOW_GEM] = &firstBit<dItem_YELLOW_GEM>;
  t[dItem_RED_GEM] = &firstBit<dItem_RED_GEM>;
  t[dItem_PURPLE_GEM] = &firstBit<dItem_PURPLE_GEM>;
  t[dItem_ORANGE_GEM] = &firstBit<dItem_ORANGE_GEM>;
  t[dItem_SILVER_GEM] = &firstBit<dItem_SILVER_GEM>;
  t[dItem_BOMB_5] = &firstBit<dItem_BOMB_5>;
  t[dItem_BOMB_10] = &firstBit<dItem_BOMB_10>;
  t[dItem_BOMB_20] = &firstBit<dItem_BOMB_20>;
  t[dItem_BOMB_30] = &firstBit<dItem_BOMB_30>;
  t[dItem_ARROW_10] = &firstBit<dItem_ARROW_10>;
  t[dItem_ARROW_20] = &firstBit<dItem_ARROW_20>;
  t[dItem_ARROW_30] = &firstBit<dItem_ARROW_30>;
  t[dItem_ARROW_1] = &firstBit<dItem_ARROW_1>;
  t[dItem_PACHINKO_SHOT] = &firstBit<dItem_PACHINKO_SHOT>;
  t[dItem_BOMB_INSECT_10] = &firstBit<dItem_BOMB_INSECT_10>;
  t[dItem_BOMB_INSECT_20] = &firstBit<dItem_BOMB_INSECT_20>;
  t[dItem_BOMB_INSECT_30] = &firstBit<dItem_BOMB_INSECT_30>;
  t[dItem_WOOD_SHIELD] = &firstBit<dItem_WOOD_SHIELD>;
  t[dItem_SHIELD] = &firstBit<dItem_SHIELD>;
  t[dItem_ONDRA_SHIELD] = &firstBit<dItem_ONDRA_SHIELD>;
  t[dItem_WEAR_CASUAL] = &firstBit<dItem_WEAR_CASUAL>;
  t[dItem_ARMOR] = &firstBit<dItem_ARMOR>;
  t[dItem_WEAR_RUVI] = &firstBit<dItem_WEAR_RUVI>;
  t[dItem_HAWK_EYE] = &firstBit<dItem_HAWK_EYE>;
  t[dItem_WOOD_STICK] = &firstBit<dItem_WOOD_STICK>;
  t[dItem_BOMB_BAG_LV2] = &firstBit<dItem_BOMB_BAG_LV2>;
  t[dItem_BOMB_BAG_LV1] = &firstBit<dItem_BOMB_BAG_LV1>;
  t[dItem_BOMB_IN_BAG] = &firstBit<dItem_BOMB_IN_BAG>;
  t[dItem_LIGHT_ARROW] = &firstBit<dItem_LIGHT_ARROW>;
  t[dItem_NORMAL_BOMB] = &firstBit<dItem_NORMAL_BOMB>;
  t[dItem_WATER_BOMB] = &firstBit<dItem_WATER_BOMB>;
  t[dItem_POKE_BOMB] = &firstBit<dItem_POKE_BOMB>;
  t[dItem_DROP_BOTTLE] = &firstBit<dItem_DROP_BOTTLE>;
  t[dItem_LV1_SOUP] = &firstBit<dItem_LV1_SOUP>;
  t[dItem_LV2_SOUP] = &firstBit<dItem_LV2_SOUP>;
  t[dItem_LV3_SOUP] = &firstBit<dItem_LV3_SOUP>;
  t[dItem_LIGHT_DROP] = &firstBit<dItem_LIGHT_DROP>;
  t[0xC0] = &firstBit<0xC0>; t[0xC1] = &firstBit<0xC1>; t[0xC2] = &firstBit<0xC2>; t[0xC3] = &firstBit<0xC3>;
  t[0xC4] = &firstBit<0xC4>; t[0xC5] = &firstBit<0xC5>; t[0xC6] = &firstBit<0xC6>; t[0xC7] = &firstBit<0xC7>;
  t[0xC8] = &firstBit<0xC8>; t[0xC9] = &firstBit<0xC9>; t[0xCA] = &firstBit<0xCA>; t[0xCB] = &firstBit<0xCB>;
  t[0xCC] = &firstBit<0xCC>; t[0xCD] = &firstBit<0xCD>; t[0xCE] = &firstBit<0xCE>; t[0xCF] = &firstBit<0xCF>;
  t[0xD0] = &firstBit<0xD0>; t[0xD1] = &firstBit<0xD1>; t[0xD2] = &firstBit<0xD2>; t[0xD3] = &firstBit<0xD3>;
  t[0xD4] = &firstBit<0xD4>; t[0xD5] = &firstBit<0xD5>; t[0xD6] = &firstBit<0xD6>; t[0xD7] = &firstBit<0xD7>;
  t[dItem_TOMATO_PUREE] = &firstBit<dItem_TOMATO_PUREE>;
  t[dItem_TASTE] = &firstBit<dItem_TASTE>;
  t[dItem_L2_KEY_PIECES1] = &firstBit<dItem_L2_KEY_PIECES1>;
  t[dItem_L2_KEY_PIECES2] = &firstBit<dItem_L2_KEY_PIECES2>;
  t[dItem_L2_KEY_PIECES3] = &firstBit<dItem_L2_KEY_PIECES3>;
  t[dItem_KEY_OF_CARAVAN] = &firstBit<dItem_KEY_OF_CARAVAN>;
  t[dItem_MAP] = &mapBit;
  t[dItem_BOSS_KEY] = &bossKeyBit;
  t[dItem_LV5_BOSS_KEY] = &bossKeyBit;
  t[dItem_LV2_BOSS_KEY] = &bossKeyBit;
  t[dItem_DUNGEON_EXIT] = &slotCheck<kSlotDungeonExit, dItem_DUNGEON_EXIT>;
  t[dItem_DUNGEON_EXIT_2] = &slotCheck<kSlotDungeonExit, dItem_DUNGEON_EXIT>;
  t[dItem_DUNGEON_BACK] = &slotCheck<kSlotDungeonExit, dItem_DUNGEON_BACK>;
  t[dItem_TKS_LETTER] = &slotCheck<kSlotDungeonExit, dItem_TKS_LETTER>;
  t[dItem_LV7_DUNGEON_EXIT] = &slotCheck<kSlotDungeonExit, dItem_LV7_DUNGEON_EXIT>;
  t[dItem_SWORD] = &swordBit<0>;
  t[dItem_MASTER_SWORD] = &swordBit<1>;
  t[dItem_LIGHT_SWORD] = &swordBit<3>;
  t[dItem_WEAR_KOKIRI] = &kokiriBit;
  t[dItem_MAGIC_LV1] = &magicFlag;
  t[dItem_RUVIS_JEWEL] = &slotCheck<kSlotRod, dItem_RUVIS_JEWEL>;
  t[dItem_BOOMERANG] = &slotCheck<0, dItem_BOOMERANG>;
  t[dItem_SPINNER] = &slotCheck<2, dItem_SPINNER>;
  t[dItem_IRONBALL] = &slotCheck<6, dItem_IRONBALL>;
  t[dItem_HOOKSHOT] = &slotCheck<9, dItem_HOOKSHOT>;
  t[dItem_HVY_BOOTS] = &slotCheck<3, dItem_HVY_BOOTS>;
  t[dItem_COPY_ROD] = &slotCheck<8, dItem_COPY_ROD>;
  t[dItem_W_HOOKSHOT] = &slotCheck<10, dItem_W_HOOKSHOT>;
  t[dItem_KANTERA] = &slotCheck<kSlotLantern, dItem_KANTERA>;
  t[dItem_PACHINKO] = &slotCheck<kSlotSlingshot, dItem_PACHINKO>;
  t[dItem_BOW] = &bowCheck;
  t[dItem_ARROW_LV1] = &quiverCheck<30>;
  t[dItem_ARROW_LV2] = &quiverCheck<60>;
  t[dItem_ARROW_LV3] = &quiverCheck<100>;
  t[dItem_FISHING_ROD_1] = &rodCheck;
  for (int rod = dItem_BEE_ROD; rod <= dItem_JEWEL_WORM_ROD; ++rod) {
    t[rod] = &rodCheck;
  }
  t[0x60] = &bottleCount<0x60>; t[0x61] = &bottleCount<0x61>; t[0x62] = &bottleCount<0x62>;
  t[0x63] = &bottleCount<0x63>; t[0x64] = &bottleCount<0x64>; t[0x65] = &bottleCount<0x65>;
  t[0x66] = &bottleCount<0x66>; t[0x67] = &bottleCount<0x67>; t[0x68] = &bottleCount<0x68>;
  t[0x69] = &bottleCount<0x69>; t[0x6A] = &bottleCount<0x6A>; t[0x6B] = &bottleCount<0x6B>;
  t[0x6C] = &bottleCount<0x6C>; t[0x6D] = &bottleCount<0x6B>; t[0x6E] = &bottleCount<0x6E>;
  t[0x6F] = &bottleCount<0x6F>; t[0x73] = &bottleCount<0x73>; t[0x74] = &bottleCount<0x74>;
  t[0x77] = &bottleCount<0x77>; t[0x78] = &bottleCount<0x78>; t[0x79] = &bottleCount<0x79>;
  t[0x7A] = &bottleCount<0x7A>; t[0x7B] = &bottleCount<0x7B>; t[0x7C] = &bottleCount<0x7C>;
  t[0x9C] = &bottleCount<0x9C>; t[0x9F] = &bottleCount<0x9F>;
  t[dItem_LETTER] = &slotCheck<kSlotExchange, dItem_LETTER>;
  t[dItem_BILL] = &slotCheck<kSlotExchange, dItem_BILL>;
  t[dItem_WOOD_STATUE] = &slotCheck<kSlotExchange, dItem_WOOD_STATUE>;
  t[dItem_IRIAS_PENDANT] = &slotCheck<kSlotExchange, dItem_IRIAS_PENDANT>;
  t[dItem_HORSE_FLUTE] = &slotCheck<kSlotExchange, dItem_HORSE_FLUTE>;
  t[dItem_ARDELS_MEMO] = &slotCheck<kSlotMemo, dItem_ARDELS_MEMO>;
  t[dItem_ASHS_SCRIBBLING] = &slotCheck<kSlotMemo, dItem_ASHS_SCRIBBLING>;
  t[dItem_ANCIENT_DOCUMENT] = &slotCheck<kSlotDocument, dItem_ANCIENT_DOCUMENT>;
  t[dItem_AIR_LETTER] = &slotCheck<kSlotDocument, dItem_AIR_LETTER>;
  t[dItem_ANCIENT_DOCUMENT2] = &slotCheck<kSlotDocument, dItem_ANCIENT_DOCUMENT2>;
  t[dItem_DROP_CONTAINER] = &lightDropCheck<0>;
  t[dItem_DROP_CONTAINER02] = &lightDropCheck<1>;
  t[dItem_DROP_CONTAINER03] = &lightDropCheck<2>;
  t[dItem_SMELL_VAZAV_POUCH] = &smellCheck<dItem_SMELL_VAZAV_POUCH>;
  t[dItem_SMELL_POH] = &smellCheck<dItem_SMELL_POH>;
  t[dItem_SMELL_FISH] = &smellCheck<dItem_SMELL_FISH>;
  t[dItem_SMELL_CHILDREN] = &smellCheck<dItem_SMELL_CHILDREN>;
  t[dItem_SMELL_MEDICINE] = &smellCheck<dItem_SMELL_MEDICINE>;
  t[dItem_POU_SPIRIT] = &spiritCount;
  t[dItem_KEY_OF_MIRONE] = &keyCount;
  t[dItem_WALLET_LV4] = &walletLv4Check;
  t[dItem_GHOST_KANTERA] = &ghostKanteraCheck;
  return t;
}

}  // namespace d_item

const std::array<dItem_func, 256> item_func_ptr = d_item::makeItemFuncs();
const std::array<dItem_getCheckFunc, 256> item_getcheck_func_ptr = d_item::makeCheckFuncs();

void execItemGet(u8 item, u32 tag, fopAc_ac_c* actor) {
  getItemFunc(item);
  vesk::mods::item_granted(item, tag, actor);
}

void getItemFunc(u8 item) {
  dComIfGs_onItemFirstBit(item);
  if (const int stamp = dItem_avhdStampNo(item); stamp >= 0) {
    item_func_avhdStamp(stamp);
    return;
  }
  item_func_ptr[item]();
}

s32 checkItemGet(u8 item, s32 fallback) {
  if (const int stamp = dItem_avhdStampNo(item); stamp >= 0) {
    return dItem_isAvhdStampOwned(stamp) ? 1 : 0;
  }
  const s32 result = item_getcheck_func_ptr[item]();
  return result == -1 ? fallback : result;
}

u8 check_itemno(int item) {
  const u8 no = static_cast<u8>(item);
  if (no == dItem_S_MAGIC || no == dItem_L_MAGIC) {
    return dItem_GREEN_GEM;
  }
  if (no == dItem_ARROW_1) {
    return dComIfGs_isItemFirstBit(dItem_BOW) ? no : static_cast<u8>(dItem_GREEN_GEM);
  }
  if (isArrow(no)) {
    if (!dComIfGs_isItemFirstBit(dItem_BOW)) {
      return dItem_GREEN_GEM;
    }
    const int layer = dComIfG_play_c::getLayerNo(0);
    if ((layer == 13 || layer == 14) && std::strncmp(dComIfGp_getStartStageName(), "D_MN08", 6) != 0) {
      return dItem_GREEN_GEM;
    }
    return no;
  }
  if (isBomb(no)) {
    return dComIfGs_isItemFirstBit(dItem_BOMB_BAG_LV1) ? no : static_cast<u8>(dItem_GREEN_GEM);
  }
  if (no == dItem_TRIPLE_HEART) {
    return dItem_HEART;
  }
  if (no == dItem_PACHINKO_SHOT && checkItemGet(dItem_PACHINKO, 1) == 0) {
    return dItem_GREEN_GEM;
  }
  return no;
}

u8 addBombCount(u8 kind, u8 n) {
  constexpr int kBags = 3;
  const int max = dComIfGs_getBombMax(kind);
  bool full[kBags] = {};
  int left = n;
  for (int pass = 0; pass < 3; ++pass) {
    int count[kBags];
    bool anyEmpty = false;
    int target = -1;
    for (int bag = 0; bag < kBags; ++bag) {
      const u8 held = dComIfGs_getItem(dSv_player_item_c::SLOT_BAG_FIRST + bag, false);
      if (held == dItem_BOMB_BAG_LV1) {
        count[bag] = 0;
      } else if (held == kind) {
        count[bag] = full[bag] ? max : dComIfGs_getBombNum(static_cast<u8>(bag));
      } else {
        count[bag] = -1;
        continue;
      }
      if (count[bag] == 0) {
        anyEmpty = true;
      } else if (count[bag] < max && (target < 0 || count[bag] > count[target])) {
        target = bag;
      }
    }
    if (target >= 0) {
      dComIfGp_setItemBombNumCount(static_cast<u8>(target), static_cast<s16>(left));
      if (count[target] + left <= max) {
        return 0;
      }
      left = count[target] + left - max;
      full[target] = true;
    } else if (anyEmpty) {
      dComIfGs_setEmptyBombBagItemIn(kind, static_cast<u8>(left > 255 ? 255 : left), true);
      if (left <= max) {
        return 0;
      }
      left -= max;
    } else {
      return static_cast<u8>(left);
    }
  }
  return static_cast<u8>(left);
}

bool isBomb(u8 item) {
  return (item >= dItem_NORMAL_BOMB && item <= dItem_POKE_BOMB) || (item >= dItem_BOMB_5 && item <= dItem_BOMB_30);
}
bool isArrow(u8 item) { return item >= dItem_ARROW_10 && item <= dItem_ARROW_1; }
bool isHeart(u8 item) { return item == dItem_HEART || item == dItem_TRIPLE_HEART; }
bool isInsect(u8 item) { return item >= dItem_M_BEETLE && item <= dItem_F_MAYFLY; }
bool isBottleItem(u8 item) {
  return (item >= dItem_EMPTY_BOTTLE && item <= dItem_FAIRY_BOTTLE) || item == dItem_FAIRY_DROP || item == dItem_WORM ||
         (item >= dItem_BEE_CHILD && item <= dItem_LV3_SOUP) || item == dItem_OIL_BOTTLE3 ||
         item == dItem_JELLYBLOB_BLACK || (item >= dItem_POU_FIRE1 && item <= dItem_POU_FIRE4);
}
