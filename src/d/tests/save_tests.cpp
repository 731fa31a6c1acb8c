#include <gtest/gtest.h>

#include <cstring>
#include <bit>
#include <string>
#include <utility>

#include "JUtility/JUTGamePad.h"
#include "Q4AudioLib/Q4AudioMgr.h"
#include "d/actor/d_a_obj_carry.h"
#include "d/d_com_inf_game.h"
#include "d/d_meter2_info.h"
#include "m_Do/m_Do_main_state.h"
#include "save_test_support.h"

namespace {

class Save : public save_test::SaveTest {};

const u8* imageBytes() { return reinterpret_cast<const u8*>(&dComIfGs_getSaveInfo().mSavedata); }

u32 be(const u8* image, size_t offset, size_t size) {
  u32 value = 0;
  for (size_t i = 0; i < size; ++i) {
    value = value << 8 | image[offset + i];
  }
  return value;
}

TEST_F(Save, FreshImageHoldsEveryInitialValueBigEndian) {
  // Start from a filled image so that every written byte shows.
  std::memset(static_cast<void*>(&dComIfGs_getSaveInfo().mSavedata), 0xAA, sizeof(dSv_save_c));
  info().init();
  const u8* image = imageBytes();
  ASSERT_EQ(sizeof(dSv_save_c), 2392u);

  struct Field {
    size_t offset;
    size_t size;
    u32 value;
  } fields[] = {
      {0x000, 2, 15},          {0x002, 2, 12},         {0x004, 2, 0},          {0x00B, 4, 0xFFFFFFFF},
      {0x00F, 4, 0xFFFFFFFF},  {0x013, 1, 0x2E},       {0x014, 4, 0xFFFFFFFF}, {0x019, 1, 0},
      {0x028, 4, 0},           {0x02C, 4, 0},          {0x034, 4, 0x437F0000}, {0x038, 2, 0},
      {0x04E, 1, 0},           {0x060, 1, 0},          {0x061, 1, 1},          {0x062, 1, 0x15},
      {0x07B, 1, 1},           {0x07C, 1, 0},          {0x098, 1, 0xFF},       {0x09C, 4, 0xFFFFFFFF},
      {0x0C8, 4, 0xFFFFFFFF},  {0x0CC, 4, 0},          {0x0F8, 4, 0x1E1E0F1E}, {0x0FC, 4, 0x1E1E0A00},
      {0x10B, 1, 0xFF},        {0x10C, 1, 0},          {0x16C, 4, 0},          {0x1B2, 2, 0},
      {0x1E0, 1, 1},           {0x1E1, 1, 1},          {0x1E3, 1, 1},          {0x1E6, 2, 350},
      {0x1EB, 1, 1},           {0x1F0, 4, 0},          {0x20C, 2, 0},          {0x5F0, 4, 0},
      {0x7F0, 4, 0},           {0x8EC, 4, 0},          {0x8F0, 4, 0},          {0x93C, 4, 0},
      {0x944, 4, 120000},      {0x948, 4, 0},          {0x94C, 4, 0},          {0x954, 4, 0},
  };
  for (const Field& f : fields) {
    EXPECT_EQ(be(image, f.offset, f.size), f.value) << "offset 0x" << std::hex << f.offset;
  }
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(image + 0x58)), "F_SP108");
  for (size_t offset = 0x09C; offset < 0x0CC; ++offset) {
    EXPECT_EQ(image[offset], 0xFF);
  }
  // Bytes that no initialisation writes keep what the image held.
  for (size_t offset : {0x022u, 0x027u, 0x033u, 0x03Du, 0x10Du, 0x19Cu, 0x1DCu, 0x1ECu, 0x20Eu}) {
    EXPECT_EQ(image[offset], 0xAA) << "offset 0x" << std::hex << offset;
  }
  EXPECT_EQ(Q4AudioMgr::getOutputMode(), 1u);
  EXPECT_EQ(player().mPlayerStatusA.mLife.get(), 12);
}

TEST_F(Save, ConstructionFreesZonesAndClearsTheStageMemories) {
  dSv_info_c fresh;
  for (int i = 0; i < dSv_info_c::ZONE_MAX; ++i) {
    EXPECT_EQ(fresh.getZone(i).getRoomNo(), -1);
  }
  EXPECT_FALSE(fresh.getMemory().getBit().isSwitch(5));
  EXPECT_FALSE(fresh.mSavedata.getSave2(63).isVisitedRoom(63));
  EXPECT_EQ(fresh.mRestart.mRoomPos[0], 0.0f);
}

TEST_F(Save, SaveBitLabelsFollowTheirRule) {
  const auto& labels = dSv_event_flag_c::saveBitLabels;
  ASSERT_EQ(labels.size(), 824u);
  EXPECT_EQ(labels[0], 0xFFFF);
  EXPECT_EQ(labels[1], 0x0080);
  EXPECT_EQ(labels[185], 0xFF1F);
  EXPECT_EQ(labels[602], 0xFFFF);
  EXPECT_EQ(labels[603], 0x4A40);
  EXPECT_EQ(labels[631], 0x4A80);
  EXPECT_EQ(labels[821], 0x6302);
  EXPECT_EQ(labels[822], 0);
  EXPECT_EQ(labels[823], 0);
  for (const auto& [index, flag] : {std::pair{224, 0x1B20}, {225, 0x1B10}, {226, 0x1B08}, {283, 0x2204},
                                     {401, 0x3110}, {457, 0x3840}, {458, 0x3820}, {694, 0x5510}}) {
    EXPECT_EQ(labels[index], flag) << index;
  }
  int singles = 0;
  for (u16 flag : labels) {
    singles += flag != 0 && std::has_single_bit(static_cast<unsigned>(flag & 0xFF)) ? 1 : 0;
  }
  EXPECT_EQ(singles, 799);
}

TEST_F(Save, GemMaxByWalletSettingAndHdEdition) {
  struct Case {
    u8 wallet;
    u16 normal, bigger, hd;
  } cases[] = {{0, 300, 500, 500}, {1, 600, 1000, 1000}, {2, 1000, 2000, 2000}, {3, 0, 0, 9999}, {4, 0, 0, 0}};
  dSv_player_status_a_c& status = player().mPlayerStatusA;
  for (const Case& c : cases) {
    status.mWalletSize = c.wallet;
    vesk::getSettings().game.biggerWallets.setValue(false);
    EXPECT_EQ(status.getGemMax(), c.normal) << int(c.wallet);
    vesk::getSettings().game.biggerWallets.setValue(true);
    EXPECT_EQ(status.getGemMax(), c.bigger) << int(c.wallet);
  }
  vesk::getSettings().game.biggerWallets.setValue(false);
  makeHdActive();
  for (const Case& c : cases) {
    status.mWalletSize = c.wallet;
    EXPECT_EQ(status.getGemMax(), c.hd) << int(c.wallet);
  }
}

TEST_F(Save, DanBitInitTwiceKeepsTheBits) {
  dSv_danBit_c& dan = info().getDan();
  EXPECT_TRUE(dan.init(5));
  EXPECT_FALSE(daObjCarry_c::chkSaveFlag());
  dan.onSwitch(3);
  dan.onItem(100);
  EXPECT_FALSE(dan.init(5));
  EXPECT_TRUE(daObjCarry_c::chkSaveFlag());
  EXPECT_TRUE(dan.isSwitch(3));
  EXPECT_TRUE(dan.isItem(100));
  EXPECT_TRUE(dan.init(6));
  EXPECT_FALSE(dan.isSwitch(3));
  EXPECT_EQ(dan.mUnk2[15], -1);
}

TEST_F(Save, CreateZoneWhenFull) {
  for (int i = 0; i < dSv_info_c::ZONE_MAX; ++i) {
    EXPECT_EQ(info().createZone(i), i);
  }
  info().getZone(7).getZoneBit().onSwitch(1);
  EXPECT_EQ(info().createZone(40), -1);
  EXPECT_EQ(info().getZone(31).getRoomNo(), 31);
  EXPECT_TRUE(info().getZone(7).getZoneBit().isSwitch(1));
  info().removeZone(4);
  EXPECT_EQ(info().createZone(40), 4);
}

TEST_F(Save, SwitchNumbersReachTheirRecords) {
  const int room = 2;
  const int zone = info().createZone(room);
  dStage_roomControl_c::setZoneNo(room, zone);
  struct Case {
    int no;
    bool stored;
  } cases[] = {{-1, false}, {0, true}, {127, true}, {128, true}, {191, true}, {192, true}, {223, true},
               {224, true}, {239, true}, {240, false}, {254, false}, {255, false}};
  for (const Case& c : cases) {
    info().onSwitch(c.no, room);
    EXPECT_EQ(info().isSwitch(c.no, room), c.stored) << c.no;
    info().offSwitch(c.no, room);
    EXPECT_FALSE(info().isSwitch(c.no, room)) << c.no;
  }
  info().onSwitch(5, room);
  EXPECT_TRUE(info().getMemory().getBit().isSwitch(5));
  info().onSwitch(128, room);
  EXPECT_TRUE(info().getDan().isSwitch(0));
  info().onSwitch(192, room);
  EXPECT_TRUE(info().getZone(zone).getZoneBit().isSwitch(0));
  info().onSwitch(224, room);
  EXPECT_TRUE(info().getZone(zone).getZoneBit().isOneSwitch(0));
  // A room without a zone neither stores nor reports zone switches.
  info().onSwitch(200, 9);
  EXPECT_FALSE(info().isSwitch(200, 9));
  EXPECT_TRUE(info().revSwitch(50, room));
  EXPECT_TRUE(info().isSwitch(50, room));
  EXPECT_FALSE(info().revSwitch(50, room));
  EXPECT_TRUE(info().revSwitch(230, room));
  EXPECT_TRUE(info().revSwitch(150, room));
}

TEST_F(Save, ItemNumbersReachTheirRecords) {
  const int room = 1;
  const int zone = info().createZone(room);
  dStage_roomControl_c::setZoneNo(room, zone);
  struct Case {
    int no;
    bool stored;
  } cases[] = {{-1, false}, {0, true},  {127, true},  {128, true},  {159, true},  {160, true},  {191, true},
               {192, true}, {207, true}, {208, false}, {223, false}, {224, true}, {239, true}, {240, false}};
  for (const Case& c : cases) {
    info().onItem(c.no, room);
    EXPECT_EQ(info().isItem(c.no, room), c.stored) << c.no;
  }
  EXPECT_TRUE(info().getDan().isItem(127));
  EXPECT_TRUE(info().getMemory().getBit().isItem(31));
  EXPECT_TRUE(info().getZone(zone).getZoneBit().isItem(0));
  EXPECT_TRUE(info().getZone(zone).getZoneBit().isOneItem(0));
  // 192 and 224 name the same one-zone item.
  info().getZone(zone).getZoneBit().clearRoomItem();
  info().onItem(226, room);
  EXPECT_TRUE(info().isItem(194, room));
}

TEST_F(Save, ActorNumbersNeedARoomAndAZone) {
  const int zone = info().createZone(4);
  dStage_roomControl_c::setZoneNo(4, zone);
  info().onActor(127, 4);
  EXPECT_TRUE(info().isActor(127, 4));
  info().offActor(127, 4);
  EXPECT_FALSE(info().isActor(127, 4));
  for (int id : {-1, 0xFFFF}) {
    info().onActor(id, 4);
    EXPECT_FALSE(info().isActor(id, 4));
  }
  info().onActor(3, -1);
  EXPECT_FALSE(info().isActor(3, -1));
  info().onActor(3, 5);
  EXPECT_FALSE(info().isActor(3, 5));
}

TEST_F(Save, ZoneBitsAreBigEndianWords) {
  dSv_zoneBit_c& bits = info().getZone(0).getZoneBit();
  bits.init();
  bits.onSwitch(17);
  const u8* raw = reinterpret_cast<const u8*>(&bits);
  EXPECT_EQ(raw[2], 0x00);
  EXPECT_EQ(raw[3], 0x02);
  bits.onOneSwitch(15);
  EXPECT_EQ(raw[4], 0x80);
  bits.clearRoomSwitch();
  EXPECT_FALSE(bits.isOneSwitch(15));
  EXPECT_TRUE(bits.isSwitch(17));
}

TEST_F(Save, EventFlagsAndRegisters) {
  dSv_event_c& events = info().mSavedata.mEvent;
  events.onEventBit(0x1B20);
  EXPECT_EQ(events.mEvent[0x1B], 0x20);
  EXPECT_TRUE(events.isEventBit(0x1B20));
  events.setEventReg(0xF63F, 0x15);
  EXPECT_EQ(events.getEventReg(0xF63F), 0x15);
  events.setEventReg(0xF63F, 0x40);  // not masked: the value is stored as given
  EXPECT_EQ(events.mEvent[0xF6], 0x40);
  events.offEventBit(0x1B20);
  EXPECT_FALSE(events.isEventBit(0x1B20));
}

TEST_F(Save, MagicFlagZeroIsAnEventFlag) {
  dSv_player_status_a_c& status = player().mPlayerStatusA;
  status.onMagicFlag(0);
  EXPECT_TRUE(dComIfGs_isEventBit(0x2304));
  EXPECT_TRUE(status.isMagicFlag(0));
  dComIfGs_offEventBit(0x2304);
  EXPECT_FALSE(status.isMagicFlag(0));
  status.onMagicFlag(2);
  EXPECT_TRUE(status.isMagicFlag(2));
  status.offMagicFlag(2);
  EXPECT_FALSE(status.isMagicFlag(2));
}

TEST_F(Save, SelectAndMixPairsCombine) {
  dSv_player_item_c& items = player().mItem;
  dSv_player_status_a_c& status = player().mPlayerStatusA;
  struct Case {
    u8 a, b, result;
  } cases[] = {{0x43, 0x70, 0x59}, {0x71, 0x43, 0x59}, {0x43, 0x72, 0x59}, {0x43, 0x3E, 0x5A},
               {0x4A, 0x76, 0x5B}, {0x3D, 0x4A, 0x5C}, {0x4A, 0x74, 0x5D}};
  for (const Case& c : cases) {
    items.setItem(4, c.a);
    items.setItem(15, c.b);
    status.setSelectItemIndex(0, 4);
    status.setMixItemIndex(0, 15);
    EXPECT_EQ(items.getItem(4, true), c.result);
    EXPECT_EQ(items.getItem(15, true), c.result);
    EXPECT_EQ(items.getItem(4, false), c.a);
  }
  // Button 2 is not examined.
  status.setSelectItemIndex(0, 0xFF);
  status.setMixItemIndex(0, 0xFF);
  status.setSelectItemIndex(2, 4);
  status.setMixItemIndex(2, 15);
  EXPECT_EQ(items.getItem(4, true), 0x4A);
  EXPECT_EQ(items.getItem(24, false), 0xFF);
}

TEST_F(Save, MixOfNothingOnButtonThreeClearsIt) {
  dSv_player_item_c& items = player().mItem;
  dSv_player_status_a_c& status = player().mPlayerStatusA;
  items.setItem(0, 0x40);
  status.setSelectItemIndex(3, 0);
  status.setMixItemIndex(3, 0);
  EXPECT_EQ(items.getItem(0, true), 0xFF);
  EXPECT_EQ(status.getSelectItemIndex(3), 0xFF);
  EXPECT_EQ(status.getMixItemIndex(3), 0xFF);
  // Two items that do not combine are reported and the slot's item is given.
  items.setItem(1, 0x40);
  status.setSelectItemIndex(1, 0);
  status.setMixItemIndex(1, 1);
  EXPECT_EQ(items.getItem(0, true), 0x40);
  EXPECT_EQ(status.getSelectItemIndex(4), 0);
}

TEST_F(Save, LineUpFollowsTheMenuOrder) {
  dSv_player_item_c& items = player().mItem;
  items.setItem(20, 0x4A);
  items.setItem(4, 0x43);
  EXPECT_EQ(items.getLineUpItem(0), 4);
  EXPECT_EQ(items.getLineUpItem(1), 20);
  for (int i = 2; i < 24; ++i) {
    EXPECT_EQ(items.getLineUpItem(i), 0xFF);
  }
  items.setItem(10, 0x48);
  items.setItem(7, 0x30);
  EXPECT_EQ(items.getLineUpItem(0), 10);
  EXPECT_EQ(items.getLineUpItem(3), 0xFF);  // slot 7 only with the HD edition
  makeHdActive();
  items.setLineUpItem();
  EXPECT_EQ(items.getLineUpItem(3), 7);
  EXPECT_EQ(items.getLineUpItem(24), 0xFF);
}

TEST_F(Save, SetItemRefreshesTheButtonsShowingTheSlot) {
  player().mPlayerStatusA.setSelectItemIndex(1, 9);
  player().mItem.setItem(9, 0x44);
  EXPECT_EQ(dComIfGp_getSelectItemRaw(1), 0x44);
  player().mItem.setItem(9, 0xFF);
  EXPECT_EQ(player().mPlayerStatusA.getSelectItemIndex(1), 0xFF);
  EXPECT_EQ(dComIfGp_getSelectItemRaw(1), 0xFF);
}

TEST_F(Save, BottleRules) {
  dSv_player_item_c& items = player().mItem;
  items.setEmptyBottle();
  items.setEmptyBottle(dSv_ITEM_RED_BOTTLE2);
  EXPECT_EQ(items.mItems[11], 0x60);
  EXPECT_EQ(items.mItems[12], 0x69);
  // The item asked for is renamed, the slots are taken as they are.
  EXPECT_EQ(items.checkBottle(dSv_ITEM_RED_BOTTLE), 0);
  EXPECT_EQ(items.checkBottle(dSv_ITEM_RED_BOTTLE2), 0);
  items.setItem(12, dSv_ITEM_RED_BOTTLE);
  EXPECT_EQ(items.checkBottle(dSv_ITEM_RED_BOTTLE2), 1);
  EXPECT_EQ(items.checkEmptyBottle(), 1);

  items.setEmptyBottleItemIn(dSv_ITEM_HOT_SPRING);
  EXPECT_EQ(items.mItems[11], dSv_ITEM_HOT_SPRING);
  EXPECT_EQ(dMeter2Info_getHotSpringTimer(11), 900);
  EXPECT_EQ(items.checkEmptyBottle(), 0);
  items.setEmptyBottleItemIn(dSv_ITEM_OIL);  // no empty bottle left: nothing changes
  EXPECT_EQ(items.checkBottle(dSv_ITEM_OIL), 0);
  items.setBottleItemIn(dSv_ITEM_RED_BOTTLE2, dSv_ITEM_OIL2);
  EXPECT_EQ(items.mItems[12], dSv_ITEM_OIL);

  player().mPlayerStatusA.setSelectItemIndex(0, 12);
  items.setEquipBottleItemEmpty(0);
  EXPECT_EQ(items.mItems[12], 0x60);
  EXPECT_EQ(dComIfGp_getSelectItemRaw(0), 0x60);
  EXPECT_EQ(g_dComIfG_gameInfo.play.mItem.mItemSlot, 12);
  player().mPlayerStatusA.setSelectItemIndex(1, 4);
  items.setEquipBottleItemIn(1, 0x62);  // not a bottle slot
  EXPECT_EQ(items.mItems[4], 0xFF);

  for (int i = 0; i < 4; ++i) {
    items.setEmptyBottle();
  }
  EXPECT_EQ(items.mItems[14], 0x60);
}

TEST_F(Save, InsectBottleNeedsAnInsectNotYetHandedIn) {
  dSv_player_item_c& items = player().mItem;
  EXPECT_FALSE(items.checkInsectBottle());
  player().mGetItem.onFirstBit(0xC1);
  EXPECT_TRUE(items.checkInsectBottle());
  dComIfGs_onEventBit(dSv_event_flag_c::saveBitLabels[402]);
  EXPECT_EQ(dSv_event_flag_c::saveBitLabels[402], 0x3108);
  EXPECT_FALSE(items.checkInsectBottle());
}

TEST_F(Save, BombBagRules) {
  dSv_player_item_c& items = player().mItem;
  items.setEmptyBombBag();
  items.setEmptyBombBag(dSv_ITEM_WATER_BOMB, 40);
  EXPECT_EQ(items.mItems[15], dSv_ITEM_BOMB_BAG_LV1);
  EXPECT_EQ(items.mItems[16], dSv_ITEM_WATER_BOMB);
  EXPECT_EQ(player().mItemRecord.getBombNum(1), 15);
  items.setEmptyBombBagItemIn(dSv_ITEM_NORMAL_BOMB, true);
  EXPECT_EQ(items.mItems[15], dSv_ITEM_NORMAL_BOMB);
  EXPECT_EQ(player().mItemRecord.getBombNum(0), 30);
  items.setEmptyBombBag();
  items.setEmptyBombBagItemIn(dSv_ITEM_POKE_BOMB, 4, true);
  EXPECT_EQ(player().mItemRecord.getBombNum(2), 4);
  EXPECT_EQ(items.checkBombBag(dSv_ITEM_POKE_BOMB), 1);
  items.setBombBagItemIn(dSv_ITEM_WATER_BOMB, dSv_ITEM_BOMB_BAG_LV1, true);
  EXPECT_EQ(items.mItems[16], dSv_ITEM_BOMB_BAG_LV1);
  EXPECT_EQ(player().mItemRecord.getBombNum(1), 15);  // an empty bag keeps its count
  items.setEmptyBombBag();  // all three bags in use
  EXPECT_EQ(items.checkBombBag(dSv_ITEM_BOMB_BAG_LV1), 1);
}

TEST_F(Save, BombMaximaDoubleWithTheBigBag) {
  dSv_player_item_max_c& max = player().mItemMax;
  EXPECT_EQ(max.getBombNum(0x70), 30);
  EXPECT_EQ(max.getBombNum(0x71), 15);
  EXPECT_EQ(max.getBombNum(0x72), 10);
  EXPECT_EQ(max.getBombNum(0x59), 0);
  player().mGetItem.onFirstBit(dSv_ITEM_BOMB_BAG_LV2);
  EXPECT_EQ(max.getBombNum(0x70), 60);
  max.setBombNum(0x43, 5);
  EXPECT_EQ(max.mItemMax[0], 30);
}

TEST_F(Save, RodAndExchangeItems) {
  dSv_player_item_c& items = player().mItem;
  items.setItem(20, dSv_ITEM_FISHING_ROD_1);
  items.setBaitItem(dSv_ITEM_WORM);
  EXPECT_EQ(items.mItems[20], dSv_ITEM_WORM_ROD);
  items.setRodTypeLevelUp();
  EXPECT_EQ(items.mItems[20], dSv_ITEM_JEWEL_WORM_ROD);
  items.setBaitItem(0x30);
  EXPECT_EQ(items.mItems[20], dSv_ITEM_JEWEL_WORM_ROD);
  items.setBaitItem(dSv_ITEM_BEE_CHILD);
  EXPECT_EQ(items.mItems[20], dSv_ITEM_BEE_ROD);
  player().mGetItem.onFirstBit(dSv_ITEM_RUVIS_JEWEL);
  items.setBaitItem(dSv_ITEM_NONE);
  EXPECT_EQ(items.mItems[20], dSv_ITEM_JEWEL_ROD);
  player().mPlayerStatusA.setSelectItemIndex(3, 21);
  items.setWarashibeItem(0x80);
  EXPECT_EQ(items.mItems[21], 0x80);
  EXPECT_EQ(dComIfGp_getSelectItemRaw(3), 0x80);
}

TEST_F(Save, CountsAreClamped) {
  dSv_player_item_record_c& record = player().mItemRecord;
  record.setBottleNum(2, 3);
  EXPECT_EQ(record.addBottleNum(2, -5), 0);
  EXPECT_EQ(record.addBottleNum(2, 25), 10);
  EXPECT_EQ(record.getBottleNum(2), 10);
  EXPECT_EQ(record.getBottleNum(4), 0);

  dSv_fishing_info_c& fish = player().mFishingInfo;
  fish.mFishCount[3].set(998);
  fish.addFishCount(3);
  EXPECT_EQ(fish.mFishCount[3].get(), 999);
  fish.addFishCount(3);
  EXPECT_EQ(fish.mFishCount[3].get(), 999);

  dSv_light_drop_c& drops = player().mLightDrop;
  drops.setLightDropNum(3, 16);
  drops.setLightDropNum(4, 16);
  drops.onLightDropGetFlag(5);
  EXPECT_EQ(drops.getLightDropNum(3), 16);
  EXPECT_EQ(drops.getLightDropNum(4), 0);
  EXPECT_FALSE(drops.isLightDropGetFlag(5));
  EXPECT_EQ(drops.mLightDropGetFlag, 0);
}

TEST_F(Save, SmallBitSets) {
  dSv_player_c& p = player();
  p.mLetterInfo.onLetterGetFlag(40);
  EXPECT_TRUE(p.mLetterInfo.isLetterGetFlag(40));
  EXPECT_FALSE(p.mLetterInfo.isLetterReadFlag(40));
  p.mPlayerFieldLastStayInfo.onRegionBit(8);
  EXPECT_EQ(p.mPlayerFieldLastStayInfo.mRegion, 0);
  EXPECT_FALSE(p.mPlayerFieldLastStayInfo.isRegionBit(8));
  p.mCollect.setCollect(1, 2);
  EXPECT_TRUE(p.mCollect.isCollect(1, 2));
  p.mCollect.offCollect(1, 2);
  EXPECT_FALSE(p.mCollect.isCollect(1, 2));
  info().mSavedata.getSave2(10).onVisitedRoom(33);
  EXPECT_TRUE(info().mSavedata.getSave2(10).isVisitedRoom(33));
  info().getMemory().getBit().onDungeonItem(dSv_memBit_c::BOSS_KEY);
  info().putSave(4);
  info().getMemory().init();
  info().getSave(4);
  EXPECT_TRUE(info().getMemory().getBit().isDungeonItem(dSv_memBit_c::BOSS_KEY));
}

TEST_F(Save, PlacesStoreNamesAndPositions) {
  dSv_player_c& p = player();
  p.mHorsePlace.set("F_SP121", cXyz(1.5f, 2, 3), 0x1234, 4);
  const u8* raw = reinterpret_cast<const u8*>(&p.mHorsePlace);
  EXPECT_EQ(raw[0], 0x3F);
  EXPECT_EQ(raw[1], 0xC0);
  EXPECT_EQ(raw[12], 0x12);
  EXPECT_STREQ(p.mHorsePlace.mName, "F_SP121");
  p.mPlayerReturnPlace.set("R_SP01", 2, 3);
  EXPECT_EQ(p.mPlayerReturnPlace.mPlayerStatus, 3);
  p.mPlayerLastMarkInfo.setWarpItemData("D_MN05", cXyz(0, 0, 0), 7, 9);
  EXPECT_EQ(p.mPlayerLastMarkInfo.mRoomNo, 9);
}

TEST_F(Save, OptionsReadThePadAndTheLanguage) {
  dSv_player_config_c& config = player().mConfig;
  dComIfGp_setNowVibration(1);
  JUTGamePad::CRumble::mEnabled = 0x80000000u;
  EXPECT_EQ(config.checkVibration(), 1u);
  JUTGamePad::CRumble::mEnabled = 0x40000000u;
  EXPECT_EQ(config.checkVibration(), 0u);
  JUTGamePad::CRumble::mEnabled = 0;

  selectedLanguage = 3;
  EXPECT_EQ(config.getPalLanguage(), 0);
  boot("KQ4P77");
  EXPECT_EQ(config.getPalLanguage(), 3);
  selectedLanguage = 5;
  EXPECT_EQ(config.getPalLanguage(), 0);
  selectedLanguage = 0;
}

TEST_F(Save, RubyOptionFollowsTheLanguage) {
  EXPECT_EQ(player().mConfig.mRuby, 1);
  boot("KQ4J77");
  info().init();
  EXPECT_EQ(player().mConfig.mRuby, 0);
}

using SaveDeathTest = Save;

TEST_F(SaveDeathTest, LongStageNameStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(player().mHorsePlace.set("F_SP1234", cXyz(0, 0, 0), 0, 0), "Destination buffer too small! Need 9, have 8");
}

}  // namespace
