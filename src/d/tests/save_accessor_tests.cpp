#include <gtest/gtest.h>

#include <cstring>

#include "d/d_com_inf_game.h"
#include "save_test_support.h"

namespace {

class SaveAccessors : public save_test::SaveTest {
 protected:
  void SetUp() override {
    save_test::SaveTest::SetUp();
    dStage_roomControl_c::mStayNo = -1;
  }
  void TearDown() override {
    g_dComIfG_gameInfo.play.mStageData.setStagInfo(nullptr);
    dStage_roomControl_c::mStayNo = -1;
    save_test::SaveTest::TearDown();
  }
  // Loads stage information whose save-table number is n.
  void setCurrentStage(int n) {
    std::memset(m_stag, 0, sizeof(m_stag));
    m_stag[9] = static_cast<u8>(n << 1 | 1);
    g_dComIfG_gameInfo.play.mStageData.setStagInfo(reinterpret_cast<const dStage_stageInfo_c*>(m_stag));
  }
  u8 m_stag[32] = {};
};

TEST_F(SaveAccessors, WideFieldsAreStoredBigEndian) {
  dComIfGs_setLife(12);
  const u8* image = reinterpret_cast<const u8*>(&dComIfGs_getSaveData());
  EXPECT_EQ(image[2], 0x00);
  EXPECT_EQ(image[3], 0x0C);
  EXPECT_EQ(dComIfGs_getLife(), 12);
  dComIfGs_setTime(90.5f);
  EXPECT_EQ(dComIfGs_getTime(), 90.5f);
  dComIfGs_setHookGameTime(0x01020304);
  EXPECT_EQ(image[0x944], 0x01);
  EXPECT_EQ(image[0x947], 0x04);
  dComIfGs_setOptCalibrateDist(0x1234);
  EXPECT_EQ(image[0x1E6], 0x12);
}

TEST_F(SaveAccessors, StageNumbersRouteBetweenCurrentAndStoredMemory) {
  // Without stage information every number means stored memory.
  dComIfGs_onSaveSwitch(3, 10);
  EXPECT_TRUE(dComIfGs_isStageSwitch(3, 10));
  EXPECT_FALSE(dComIfGs_isSaveSwitch(10));

  setCurrentStage(3);
  EXPECT_EQ(dComIfGs_getCurrentStageNo(), 3);
  EXPECT_FALSE(dComIfGs_isStageSwitch(3, 10));  // the current memory is read
  dComIfGs_onStageSwitch(3, 20);
  EXPECT_TRUE(dComIfGs_isSaveSwitch(20));
  EXPECT_TRUE(dComIfGs_isSaveSwitch(3, 20));
  dComIfGs_onStageSwitch(4, 21);
  EXPECT_FALSE(dComIfGs_isSaveSwitch(21));
  EXPECT_TRUE(dComIfGs_isStageSwitch(4, 21));
  dComIfGs_offStageSwitch(3, 20);
  EXPECT_FALSE(dComIfGs_isSaveSwitch(20));
  EXPECT_FALSE(dComIfGs_isSaveSwitch(3, 20));

  dComIfGs_setKeyNum(3, 2);
  dComIfGs_setKeyNum(5, 4);
  EXPECT_EQ(dComIfGs_getKeyNum(), 2);
  EXPECT_EQ(dComIfGs_getSaveData().getSave(5).getBit().getKeyNum(), 4);

  dComIfGs_onStageBossEnemy(3);
  EXPECT_TRUE(dComIfGs_isStageBossEnemy());
  EXPECT_TRUE(dComIfGs_isDungeonItemWarp());
  EXPECT_TRUE(dComIfGs_isDungeonItemWarp(3));
  dComIfGs_offStageBossEnemy(3);
  EXPECT_FALSE(dComIfGs_isStageBossEnemy(3));
  EXPECT_TRUE(dComIfGs_isDungeonItemWarp(3));
  dComIfGs_onDungeonItemMap(7);
  EXPECT_FALSE(dComIfGs_isDungeonItemMap());
  EXPECT_TRUE(dComIfGs_isDungeonItemMap(7));
}

TEST_F(SaveAccessors, ZonesByRoomWithTheStayRoomForMinusOne) {
  const int zone = dComIfGs_createZone(6);
  dStage_roomControl_c::setZoneNo(6, zone);
  dComIfGs_onZoneSwitch(3, -1);
  EXPECT_FALSE(dComIfGs_isZoneSwitch(3, -1));
  EXPECT_FALSE(dComIfGs_isSvZoneSwitch(zone, 3));
  dStage_roomControl_c::mStayNo = 6;
  dComIfGs_onZoneSwitch(3, -1);
  EXPECT_TRUE(dComIfGs_isZoneSwitch(3, 6));
  dComIfGs_onOneZoneItem(2, 6);
  EXPECT_TRUE(dComIfGs_isSvOneZoneItem(zone, 2));
  dComIfGs_clearRoomItem(zone);
  EXPECT_FALSE(dComIfGs_isOneZoneItem(2, -1));
  dComIfGs_removeZone(zone);
  EXPECT_EQ(dComIfGs_getSaveInfo().getZone(zone).getRoomNo(), -1);
}

TEST_F(SaveAccessors, ComputedValues) {
  struct Case {
    u8 maxLife;
    u16 gauge;
  } cases[] = {{15, 12}, {23, 16}, {25, 20}, {4, 0}};
  for (const Case& c : cases) {
    dComIfGs_setMaxLife(c.maxLife);
    EXPECT_EQ(dComIfGs_getMaxLifeGauge(), c.gauge) << int(c.maxLife);
  }

  dComIfGs_setItem(4, 0x43);
  dComIfGs_setItem(9, 0x43);
  EXPECT_EQ(dComIfGs_checkGetItem(0x43), 2);
  EXPECT_EQ(dComIfGs_checkGetItem(0x2E), 1);  // the clothes worn

  dComIfGs_getSaveInfo().getPlayer().mPlayerInfo.mDeathCount.set(65534);
  dComIfGs_addDeathCount();
  dComIfGs_addDeathCount();
  EXPECT_EQ(dComIfGs_getDeathCount(), 65535);
  dComIfGs_setPohSpiritNum(254);
  dComIfGs_addPohSpiritNum();
  dComIfGs_addPohSpiritNum();
  EXPECT_EQ(dComIfGs_getPohSpiritNum(), 255);

  dComIfGs_setOptPointer(7);
  EXPECT_EQ(dComIfGs_getOptPointer(), 1);
  dComIfGs_setLastWarpAcceptStage(0x7F);
  EXPECT_EQ(dComIfGs_getWarpMarkFlag(), 1);
  dComIfGs_resetLastWarpAcceptStage();
  EXPECT_EQ(dComIfGs_getWarpMarkFlag(), 0);

  dComIfGs_onItemFirstBit(0xC0);
  dComIfGs_onItemFirstBit(0xC5);
  dComIfGs_onEventBit(0x3110);
  EXPECT_EQ(dComIfGs_checkGetInsectNum(), 1);
  dComIfGs_onEventBit(0x3280);
  EXPECT_EQ(dComIfGs_checkGetInsectNum(), 2);
}

TEST_F(SaveAccessors, EquipmentAndMagic) {
  dComIfGs_setSelectEquipSword(0x3F);
  EXPECT_TRUE(dComIfGs_isCollectSword(2));
  EXPECT_EQ(dComIfGs_getSelectEquipSword(), 0x3F);
  dComIfGs_setSelectEquipSword(0x30);
  EXPECT_EQ(dComIfGs_getSelectEquipSword(), 0x30);
  EXPECT_EQ(dComIfGs_getSaveInfo().getPlayer().mCollect.mItem[1], 0x04);
  dComIfGs_setSelectEquipShield(0x2B);
  EXPECT_TRUE(dComIfGs_isCollectShield(1));

  dComIfGs_onGetMagicUseFlag();
  EXPECT_TRUE(dComIfGs_isGetMagicUseFlag());
  EXPECT_EQ(g_dComIfG_gameInfo.play.mItem.mItemMaxMagicCount, 16);
  EXPECT_EQ(g_dComIfG_gameInfo.play.mItem.mItemMagicCount, 16);
  dComIfGs_setMaxMagic(8);
  dComIfGs_onGetMagicUseFlag();
  EXPECT_EQ(g_dComIfG_gameInfo.play.mItem.mItemMaxMagicCount, 16);

  // A select index of an empty slot is dropped at once.
  dComIfGs_setSelectItemIndex(0, 16);
  EXPECT_EQ(dComIfGs_getSelectItemIndex(0), 0xFF);
  dComIfGs_setItem(16, 0x70);
  dComIfGs_setItem(4, 0x43);
  dComIfGs_setSelectItemIndex(0, 16);
  dComIfGs_setMixItemIndex(0, 4);
  EXPECT_EQ(dComIfGs_getSelectMixItemNoArrowIndex(0), 16);
  dComIfGs_setSelectItemIndex(1, 4);
  dComIfGs_setMixItemIndex(1, 17);
  EXPECT_EQ(dComIfGs_getSelectMixItemNoArrowIndex(1), 17);
  EXPECT_EQ(dComIfGs_getSelectMixItemNoArrowIndex(3), 0xFF);
}

TEST_F(SaveAccessors, WolfChangeCheck) {
  EXPECT_EQ(dComIfGs_Wolf_Change_Check(), 0);
  dComIfGs_onTransformLV(0);
  EXPECT_EQ(dComIfGs_Wolf_Change_Check(), 1);
  dComIfGs_onDarkClearLV(0);
  EXPECT_EQ(dComIfGs_Wolf_Change_Check(), 0);
  dComIfGs_offDarkClearLV(0);

  dStage_startStage_c start;
  start.set("F_SP121", 2, 10, 0);
  g_dComIfG_gameInfo.play.setStartStage(&start);
  EXPECT_EQ(dComIfGs_Wolf_Change_Check(), 0);
  dComIfGs_onSaveSwitch(12);
  EXPECT_EQ(dComIfGs_Wolf_Change_Check(), 1);
  start.set("F_SP121", 9, 10, 0);
  g_dComIfG_gameInfo.play.setStartStage(&start);
  EXPECT_EQ(dComIfGs_Wolf_Change_Check(), 0);

  // With the event bit the transform status byte decides.
  start.set("F_SP103", 0, 0, 0);
  g_dComIfG_gameInfo.play.setStartStage(&start);
  dComIfGs_onEventBit(0x0D04);
  EXPECT_EQ(dComIfGs_Wolf_Change_Check(), 0);
  dComIfGs_setTransformStatus(1);
  EXPECT_EQ(dComIfGs_Wolf_Change_Check(), 1);
}

TEST_F(SaveAccessors, NamesPlacesAndRestart) {
  dComIfGs_setPlayerName("AVeryLongPlayerNameHere");
  EXPECT_EQ(std::strlen(dComIfGs_getPlayerName()), 16u);
  dComIfGs_setHorseName("Ebo");
  EXPECT_STREQ(dComIfGs_getHorseName(), "Ebo");

  dComIfGs_setWarpItemData("F_SP104", cXyz(1, 2, 3), 90, 4, 5, 6);
  EXPECT_STREQ(dComIfGs_getWarpStageName(), "F_SP104");
  EXPECT_EQ(dComIfGs_getWarpPlayerPos().y, 2.0f);
  EXPECT_EQ(dComIfGs_getWarpRoomNo(), 4);
  EXPECT_STREQ(g_dComIfG_gameInfo.play.mItem.mWarpStageName, "F_SP104");

  dComIfGs_setRestartRoom(cXyz(7, 8, 9), 11, 3);
  EXPECT_EQ(dComIfGs_getRestartRoomPos().z, 9.0f);
  EXPECT_EQ(dComIfGs_getRestartRoomNo(), 3);
  dComIfGs_setTurnRestart(cXyz(1, 1, 1), 2, 3, 0x44);
  EXPECT_EQ(dComIfGs_getTurnRestartParam(), 0x44u);

  dComIfGs_setHorseRestart("F_SP102", cXyz(4, 5, 6), -3, 1);
  EXPECT_EQ(dComIfGs_getHorseRestartPos().x, 4.0f);
  EXPECT_EQ(dComIfGs_getHorseRestartAngleY(), -3);

  dComIfGs_onTmpBit(0x0101);
  EXPECT_TRUE(dComIfGs_isTmpBit(0x0101));
  EXPECT_FALSE(dComIfGs_isEventBit(0x0101));
  dComIfGs_init();
  EXPECT_FALSE(dComIfGs_isTmpBit(0x0101));
}

}  // namespace
