#include <gtest/gtest.h>

#include "d/d_com_inf_game.h"
#include "d/d_item.h"
#include "d/d_item_data.h"
#include "save_test_support.h"
#include "vesk/mods/item_gives.hpp"

namespace {

class ItemGet : public save_test::SaveTest {
 protected:
  void SetUp() override {
    save_test::SaveTest::SetUp();
    dStage_roomControl_c::mStayNo = 0;
  }
  void TearDown() override {
    dStage_roomControl_c::mStayNo = -1;
    save_test::SaveTest::TearDown();
  }
  static u8 slot(int n) { return dComIfGs_getItem(n, false); }
};

TEST_F(ItemGet, LanternFillsItsOilAndTakesSlotOne) {
  getItemFunc(dItem_KANTERA);
  EXPECT_EQ(slot(1), dItem_KANTERA);
  EXPECT_EQ(dComIfGs_getOil(), 21600);
  EXPECT_EQ(dComIfGs_getMaxOil(), 21600);
  EXPECT_TRUE(dComIfGs_isItemFirstBit(dItem_KANTERA));
  EXPECT_EQ(checkItemGet(dItem_KANTERA, 0), 1);
}

TEST_F(ItemGet, OilGoesIntoAnEmptyBottleAndLooseOilDoesNothing) {
  getItemFunc(dItem_OIL_BOTTLE);
  EXPECT_EQ(slot(11), dSv_ITEM_NONE) << "no bottle to fill";
  getItemFunc(dItem_EMPTY_BOTTLE);
  ASSERT_EQ(slot(11), dItem_EMPTY_BOTTLE);
  getItemFunc(dItem_OIL);
  EXPECT_EQ(slot(11), dItem_EMPTY_BOTTLE);
  getItemFunc(dItem_OIL_BOTTLE2);
  EXPECT_EQ(slot(11), dItem_OIL_BOTTLE);
  EXPECT_EQ(checkItemGet(dItem_OIL_BOTTLE, 0), 1);
}

TEST_F(ItemGet, WalletsOnlyGrow) {
  struct Case {
    u8 before;
    u8 item;
    u8 after;
  };
  const Case cases[] = {
      {2, dItem_WALLET_LV1, 0}, {0, dItem_WALLET_LV2, 1}, {2, dItem_WALLET_LV2, 2}, {1, dItem_WALLET_LV3, 2},
      {3, dItem_WALLET_LV3, 3}, {0, dItem_WALLET_LV4, 3},
  };
  for (const Case& c : cases) {
    dComIfGs_setWalletSize(c.before);
    getItemFunc(c.item);
    EXPECT_EQ(dComIfGs_getWalletSize(), c.after) << "item " << int(c.item) << " from " << int(c.before);
  }
  EXPECT_EQ(checkItemGet(dItem_WALLET_LV4, 9), 1);
  EXPECT_EQ(checkItemGet(dItem_WALLET_LV2, 9), 9) << "no check for the smaller wallets";
}

TEST_F(ItemGet, BeeLarvaNeedsAnEmptyBottle) {
  getItemFunc(dItem_BEE_CHILD);
  EXPECT_TRUE(dComIfGs_isItemFirstBit(dItem_BEE_CHILD));
  for (int bottle = 11; bottle <= 14; ++bottle) {
    EXPECT_EQ(slot(bottle), dSv_ITEM_NONE);
  }
  dComIfGs_setItem(11, dItem_RED_BOTTLE);
  dComIfGs_setItem(12, dItem_EMPTY_BOTTLE);
  getItemFunc(dItem_SHOP_BEE_CHILD);
  EXPECT_EQ(slot(11), dItem_RED_BOTTLE);
  EXPECT_EQ(slot(12), dItem_BEE_CHILD);
  EXPECT_EQ(dComIfGs_getBottleNum(1), 10);
}

TEST_F(ItemGet, JewelUpgradesTheRodOrWaitsInItsSlot) {
  getItemFunc(dItem_RUVIS_JEWEL);
  EXPECT_EQ(slot(20), dItem_RUVIS_JEWEL);
  EXPECT_EQ(checkItemGet(dItem_RUVIS_JEWEL, 0), 1);
  dComIfGs_setItem(20, dItem_BEE_ROD);
  getItemFunc(dItem_RUVIS_JEWEL);
  EXPECT_EQ(slot(20), dItem_JEWEL_BEE_ROD);
  EXPECT_EQ(checkItemGet(dItem_FISHING_ROD_1, 0), 1);
}

TEST_F(ItemGet, BombsFillTheFullestBagThenAnEmptyOne) {
  dComIfGs_setBombMax(dItem_NORMAL_BOMB, 30);
  dComIfGs_setItem(15, dItem_NORMAL_BOMB);
  dComIfGs_setBombNum(0, 25);
  dComIfGs_setItem(16, dItem_BOMB_BAG_LV1);
  EXPECT_EQ(addBombCount(dItem_NORMAL_BOMB, 20), 0);
  EXPECT_EQ(dComIfGp_getItemBombNumCount(0), 20);
  EXPECT_EQ(slot(16), dItem_NORMAL_BOMB);
  EXPECT_EQ(dComIfGs_getBombNum(1), 15);
  EXPECT_EQ(dComIfGp_getItemBombNumCount(1), 0);
}

TEST_F(ItemGet, BombsWithoutAFittingBagAreReturned) {
  dComIfGs_setBombMax(dItem_WATER_BOMB, 15);
  EXPECT_EQ(addBombCount(dItem_WATER_BOMB, 10), 10) << "no bag at all";
  dComIfGs_setItem(15, dItem_NORMAL_BOMB);
  dComIfGs_setBombNum(0, 5);
  EXPECT_EQ(addBombCount(dItem_WATER_BOMB, 10), 10) << "a bag of another kind";
  dComIfGs_setItem(16, dItem_BOMB_BAG_LV1);
  EXPECT_EQ(addBombCount(dItem_WATER_BOMB, 20), 5) << "one empty bag takes 15";
  EXPECT_EQ(slot(16), dItem_WATER_BOMB);
  EXPECT_EQ(dComIfGs_getBombNum(1), 15);
  EXPECT_EQ(dComIfGp_getItemBombNumCount(0), 0);
}

TEST_F(ItemGet, ChecksFallBackWhereTheyDoNotApply) {
  EXPECT_EQ(checkItemGet(dItem_HEART, 7), 7);
  EXPECT_EQ(checkItemGet(0x13, 7), 7) << "unused numbers have no check outside the HD edition";
  EXPECT_EQ(checkItemGet(dItem_GREEN_GEM, 7), 0);
  getItemFunc(dItem_GREEN_GEM);
  EXPECT_EQ(checkItemGet(dItem_GREEN_GEM, 7), 1);
  EXPECT_EQ(dComIfGp_getItemGemCount(), 1);
  EXPECT_EQ(checkItemGet(dItem_GHOST_KANTERA, 7), 7);
  getItemFunc(dItem_SMALL_KEY);
  EXPECT_EQ(dComIfGp_getItemKeyNumCount(), 1);
  dComIfGs_setKeyNum(3);
  EXPECT_EQ(checkItemGet(dItem_KEY_OF_MIRONE, 0), 3);
}

TEST_F(ItemGet, ItemsThePlayerCannotUseYetBecomeAGem) {
  struct Case {
    u8 item;
    u8 expected;
  };
  const Case before[] = {
      {dItem_S_MAGIC, dItem_GREEN_GEM},  {dItem_L_MAGIC, dItem_GREEN_GEM}, {dItem_ARROW_1, dItem_GREEN_GEM},
      {dItem_ARROW_20, dItem_GREEN_GEM}, {dItem_BOMB_10, dItem_GREEN_GEM}, {dItem_POKE_BOMB, dItem_GREEN_GEM},
      {dItem_TRIPLE_HEART, dItem_HEART}, {dItem_PACHINKO_SHOT, dItem_GREEN_GEM}, {dItem_RED_GEM, dItem_RED_GEM},
  };
  for (const Case& c : before) {
    EXPECT_EQ(check_itemno(c.item), c.expected) << int(c.item);
  }
  dComIfGs_onItemFirstBit(dItem_BOW);
  dComIfGs_onItemFirstBit(dItem_BOMB_BAG_LV1);
  dComIfGs_setItem(23, dItem_PACHINKO);
  const Case after[] = {
      {dItem_ARROW_1, dItem_ARROW_1}, {dItem_ARROW_20, dItem_ARROW_20}, {dItem_BOMB_10, dItem_BOMB_10},
      {dItem_PACHINKO_SHOT, dItem_PACHINKO_SHOT}, {dItem_S_MAGIC, dItem_GREEN_GEM},
  };
  for (const Case& c : after) {
    EXPECT_EQ(check_itemno(c.item), c.expected) << int(c.item);
  }
}

TEST_F(ItemGet, TwentiethSpiritSetsItsFlagOnce) {
  const u16 flag = dSv_event_flag_c::saveBitLabels[457];
  dComIfGs_setPohSpiritNum(19);
  getItemFunc(dItem_POU_SPIRIT);
  EXPECT_EQ(dComIfGs_getPohSpiritNum(), 20);
  EXPECT_TRUE(dComIfGs_isEventBit(flag));
  dComIfGs_offEventBit(flag);
  getItemFunc(dItem_POU_SPIRIT);
  EXPECT_EQ(dComIfGs_getPohSpiritNum(), 21);
  EXPECT_FALSE(dComIfGs_isEventBit(flag));
  EXPECT_EQ(checkItemGet(dItem_POU_SPIRIT, 0), 21);
}

TEST_F(ItemGet, EquipmentAndKeyItems) {
  getItemFunc(dItem_WOOD_STICK);
  EXPECT_EQ(dComIfGs_getSelectEquipSword(), dItem_WOOD_STICK);
  EXPECT_TRUE(dComIfGs_isCollectSword(2));
  EXPECT_TRUE(dComIfGs_isSwitch(28, 0));
  getItemFunc(dItem_LIGHT_SWORD);
  EXPECT_EQ(dComIfGs_getSelectEquipSword(), dItem_LIGHT_SWORD);
  EXPECT_EQ(checkItemGet(dItem_LIGHT_SWORD, 0), 1);
  getItemFunc(dItem_BOW);
  EXPECT_EQ(slot(4), dItem_BOW);
  EXPECT_EQ(dComIfGs_getArrowNum(), 30);
  EXPECT_EQ(checkItemGet(dItem_ARROW_LV1, 0), 1);
  EXPECT_EQ(checkItemGet(dItem_ARROW_LV2, 0), 0);
  getItemFunc(dItem_ARROW_LV1);
  EXPECT_EQ(dComIfGs_getArrowMax(), 60) << "the first quiver upgrade gives 60 like the second";
  getItemFunc(dItem_UTUWA_HEART);
  EXPECT_EQ(dComIfGp_getItemMaxLifeCount(), 5);
  EXPECT_TRUE(dComIfGs_isStageLife());
  getItemFunc(dItem_DUNGEON_EXIT);
  EXPECT_TRUE(dComIfGs_isDungeonItemWarp());
  EXPECT_EQ(checkItemGet(dItem_DUNGEON_EXIT_2, 0), 1);
  getItemFunc(dItem_WOOD_STATUE);
  EXPECT_TRUE(dComIfGs_isEventBit(0x2204));
  EXPECT_EQ(slot(21), dItem_WOOD_STATUE);
}

TEST_F(ItemGet, GrantsReachTheModsWithTheirTag) {
  const uint64_t before = vesk::mods::item_grant_count();
  execItemGet(dItem_BLUE_GEM, 42, nullptr);
  EXPECT_EQ(vesk::mods::item_grant_count(), before + 1);
  EXPECT_EQ(vesk::mods::item_last_grant().item, dItem_BLUE_GEM);
  EXPECT_EQ(vesk::mods::item_last_grant().tag, 42u);
  EXPECT_EQ(dComIfGp_getItemGemCount(), 5);
}

TEST_F(ItemGet, HdStampsBypassTheItemFunctions) {
  getItemFunc(0x13);
  EXPECT_EQ(dItem_getAvhdStamps(), 0u) << "no stamps outside the HD edition";
  makeHdActive();
  EXPECT_EQ(dItem_avhdStampNo(0x13), 0);
  EXPECT_EQ(dItem_avhdStampNo(0xD9), 49);
  EXPECT_EQ(dItem_avhdStampNo(dItem_HEART), -1);
  getItemFunc(0x13);
  EXPECT_TRUE(dComIfGs_isItemFirstBit(0x13));
  EXPECT_EQ(dItem_getAvhdStamps(), 1u);
  EXPECT_EQ(checkItemGet(0x13, 7), 1);
  EXPECT_EQ(checkItemGet(0x14, 7), 0);
  const u8* image = reinterpret_cast<const u8*>(&dComIfGs_getSaveData());
  EXPECT_EQ(image[0x93F], 0x01) << "bit 0 lives in the last byte";
  for (int i = 1; i < 48; ++i) {
    getItemFunc(dItem_avhdStampItemNo[i]);
  }
  EXPECT_FALSE(dItem_isAvhdStampOwned(49));
  getItemFunc(dItem_avhdStampItemNo[48]);
  EXPECT_TRUE(dItem_isAvhdStampOwned(49)) << "the last stamp comes with the other 49";
  EXPECT_FALSE(dItem_isAvhdStampOwned(64));
  item_func_avhdStamp(70);
  EXPECT_EQ(dItem_getAvhdStamps(), (u64{1} << 50) - 1);
}

TEST_F(ItemGet, HdGhostLanternUsesSlotSeven) {
  getItemFunc(dItem_GHOST_KANTERA);
  EXPECT_EQ(slot(7), dSv_ITEM_NONE);
  makeHdActive();
  EXPECT_EQ(checkItemGet(dItem_GHOST_KANTERA, 5), 0);
  getItemFunc(dItem_GHOST_KANTERA);
  EXPECT_EQ(slot(7), dItem_GHOST_LANTERN_SLOT);
  EXPECT_EQ(checkItemGet(dItem_GHOST_KANTERA, 5), 1);
}

TEST(ItemClassifiers, Ranges) {
  EXPECT_TRUE(isBomb(0x0A));
  EXPECT_TRUE(isBomb(0x72));
  EXPECT_FALSE(isBomb(0x73));
  EXPECT_TRUE(isArrow(0x11));
  EXPECT_FALSE(isArrow(0x12));
  EXPECT_TRUE(isHeart(0x1F));
  EXPECT_TRUE(isInsect(0xD7));
  EXPECT_FALSE(isInsect(0xD8));
  for (u8 item : {0x60, 0x6C, 0x73, 0x74, 0x76, 0x7F, 0x9D, 0x9F, 0xEF, 0xF2}) {
    EXPECT_TRUE(isBottleItem(item)) << int(item);
  }
  for (u8 item : {0x6D, 0x75, 0x9E, 0xF3}) {
    EXPECT_FALSE(isBottleItem(item)) << int(item);
  }
}

// ---- Selected items and pending counts

using SelectItem = ItemGet;

TEST_F(SelectItem, BowAndRodCombineWithTheirMixItem) {
  dComIfGs_setItem(4, dItem_BOW);
  dComIfGs_setItem(15, dItem_WATER_BOMB);
  dComIfGs_setItem(5, dItem_HAWK_EYE);
  dComIfGs_setSelectItemIndex(0, 4);
  dComIfGs_setMixItemIndex(0, 15);
  EXPECT_EQ(dComIfGp_getSelectItem(0), dItem_BOMB_ARROW);
  EXPECT_EQ(dComIfGp_getSelectItemMaxNum(0), 0) << "bomb arrows have no maximum of their own";
  dComIfGs_setMixItemIndex(0, 5);
  EXPECT_EQ(dComIfGp_getSelectItem(0), dItem_HAWK_ARROW);

  dComIfGs_setItem(11, dItem_WORM);
  dComIfGs_setItem(20, dItem_FISHING_ROD_1);
  dComIfGs_setSelectItemIndex(1, 11);
  dComIfGs_setMixItemIndex(1, 20);
  EXPECT_EQ(dComIfGp_getSelectItem(1), dItem_WORM_ROD);

  dComIfGs_setSelectItemIndex(2, dItem_HAWK_EYE);
  dComIfGs_setMixItemIndex(2, 20);
  EXPECT_EQ(dComIfGp_getSelectItem(2), dItem_HAWK_EYE) << "slot 2 holds an item number and never combines";
  EXPECT_EQ(dComIfGp_getSelectItem(4), dSv_ITEM_NONE);
}

TEST_F(SelectItem, CountsOfTheSelectedItem) {
  dComIfGs_setBombMax(dItem_NORMAL_BOMB, 30);
  dComIfGs_setItem(16, dItem_NORMAL_BOMB);
  dComIfGs_setBombNum(1, 12);
  dComIfGs_setSelectItemIndex(0, 16);
  dComIfGs_setMixItemIndex(0, dSv_ITEM_NONE);
  EXPECT_EQ(dComIfGp_getSelectItemNum(0), 12);
  dComIfGp_setSelectItemNum(0, 50);
  EXPECT_EQ(dComIfGs_getBombNum(1), 30);
  dComIfGp_addSelectItemNum(0, 3);
  EXPECT_EQ(dComIfGp_getItemBombNumCount(1), 3);

  dComIfGs_setItem(13, dItem_BEE_CHILD);
  dComIfGs_setSelectItemIndex(1, 13);
  dComIfGs_setMixItemIndex(1, dSv_ITEM_NONE);
  dComIfGp_setSelectItemNum(1, 15);
  EXPECT_EQ(dComIfGs_getBottleNum(2), 10);
  EXPECT_EQ(dComIfGp_getSelectItemMaxNum(1), 10);
  dComIfGp_addSelectItemNum(1, -4);
  EXPECT_EQ(dComIfGp_getSelectItemNum(1), 6);

  dComIfGs_setItem(23, dItem_PACHINKO);
  dComIfGs_setSelectItemIndex(3, 23);
  dComIfGs_setMixItemIndex(3, dSv_ITEM_NONE);
  dComIfGp_setSelectItemNum(3, 40);
  EXPECT_EQ(dComIfGp_getSelectItemNum(3), 40);
  EXPECT_EQ(dComIfGp_getSelectItemMaxNum(3), 50);
}

TEST_F(SelectItem, BombsOutsideABagReadZeroAndChangeNothing) {
  dComIfGs_setBombMax(dItem_NORMAL_BOMB, 30);
  dComIfGs_setItem(3, dItem_NORMAL_BOMB);
  dComIfGs_setSelectItemIndex(0, 3);
  dComIfGs_setMixItemIndex(0, dSv_ITEM_NONE);
  ASSERT_EQ(dComIfGp_getSelectItem(0), dItem_NORMAL_BOMB);
  EXPECT_EQ(dComIfGp_getSelectItemNum(0), 0);
  dComIfGp_setSelectItemNum(0, 9);
  dComIfGp_addSelectItemNum(0, 9);
  for (u8 bag = 0; bag < 3; ++bag) {
    EXPECT_EQ(dComIfGs_getBombNum(bag), 0);
    EXPECT_EQ(dComIfGp_getItemBombNumCount(bag), 0);
  }
}

TEST_F(SelectItem, PendingCountsAddUntilCleared) {
  dComIfGp_setItemGemCount(20);
  dComIfGp_setItemGemCount(20);
  EXPECT_EQ(dComIfGp_getItemGemCount(), 40);
  dComIfGp_clearItemGemCount();
  EXPECT_EQ(dComIfGp_getItemGemCount(), 0);
  dComIfGp_setItemLifeCount(4.0f, 1);
  dComIfGp_setItemLifeCount(2.0f, 2);
  EXPECT_EQ(dComIfGp_getItemLifeCount(), 6.0f);
  EXPECT_EQ(dComIfGp_getItemLifeCountType(), 2);
  dComIfGp_clearItemLifeCount();
  EXPECT_EQ(dComIfGp_getItemLifeCountType(), 0);
  dComIfGp_setItemOilCount(100);
  dComIfGp_setItemNowOil(5);
  dComIfGp_setItemNowOil(7);
  EXPECT_EQ(dComIfGp_getItemOilCount(), 100);
  EXPECT_EQ(dComIfGp_getItemNowOil(), 7);
  dComIfGp_setItemBombNumCount(5, 9);
  EXPECT_EQ(dComIfGp_getItemBombNumCount(5), 0) << "there are three bags";
  EXPECT_EQ(dComIfGp_getMaxOxygen(), 600);
}

}  // namespace
