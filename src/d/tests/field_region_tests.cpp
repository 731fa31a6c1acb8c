// Field regions from the field map's table, visited rooms, map visibility and the light-drop map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "JKernel/JKRAramArchive.h"
#include "d/d_com_inf_game.h"
#include "save_test_support.h"
#include "testing/field_data_writer.hpp"

namespace {

using testing_support::FieldDataFile;

// The field-map archive: serves "dat/field.dat" from memory and counts releases.
class FieldMapArchive : public JKRAramArchive {
 public:
  using JKRAramArchive::readResource;
  u32 readResource(void* buffer, u32 size, const char* path) override {
    ++reads;
    if (std::strcmp(path, "dat/field.dat") != 0) {
      return 0;
    }
    const u32 n = std::min<u32>(size, static_cast<u32>(data.size()));
    std::memcpy(buffer, data.data(), n);
    return n;
  }
  void removeResourceAll() override { ++releases; }

  std::string data;
  int reads = 0;
  int releases = 0;
};

class FieldRegion : public save_test::SaveTest {
 protected:
  void SetUp() override {
    save_test::SaveTest::SetUp();
    dComIfGp_setFieldMapArchive2(&m_archive);
    setStage("F_SP102", 0, 0);
    dStage_roomControl_c::mStayNo = 0;
    for (int room = 0; room < dStage_roomControl_c::ROOM_MAX; ++room) {
      dStage_roomControl_c::setRegion(room, 0x77);
      dStage_roomControl_c::getStatusRoomDt(room)->setFileList2Info(nullptr);
    }
  }
  void TearDown() override {
    dComIfGp_setFieldMapArchive2(nullptr);
    for (int room = 0; room < dStage_roomControl_c::ROOM_MAX; ++room) {
      dStage_roomControl_c::getStatusRoomDt(room)->setFileList2Info(nullptr);
    }
    dStage_roomControl_c::mStayNo = -1;
    save_test::SaveTest::TearDown();
  }
  static void setStage(const char* name, s8 room, s8 layer) {
    dStage_startStage_c stage;
    stage.set(name, room, 0, layer);
    g_dComIfG_gameInfo.play.setStartStage(&stage);
  }
  // Gives a room a file list record whose visits go to the save's visited-room table `table`.
  void setVisitTable(int room, u8 table) {
    std::memset(m_records[room].mData, 0, sizeof(m_records[room].mData));
    m_records[room].mData[19] = table;
    dStage_roomControl_c::getStatusRoomDt(room)->setFileList2Info(&m_records[room]);
  }
  static int region(int room) { return dStage_roomControl_c::getRegion(room); }

  FieldMapArchive m_archive;
  dStage_FileList2_dt_c m_records[dStage_roomControl_c::ROOM_MAX] = {};
};

TEST_F(FieldRegion, AnEntryForEveryRoomLeavesTheRoomsSetBefore) {
  m_archive.data = FieldDataFile().region("F_SP999", 0xFF, 9).region("F_SP102", 2, 5).region("F_SP102", 0xFF, 3).build();
  dComIfGp_calcNowRegion();
  EXPECT_EQ(region(2), 5);
  EXPECT_EQ(region(0), 3);
  EXPECT_EQ(region(63), 3);
  EXPECT_TRUE(dComIfGs_isPlayerFieldLastStayFieldDataExistFlag());
  EXPECT_EQ(m_archive.releases, 1);
  EXPECT_EQ(dComIfGp_getNowLevel(), 3);
}

TEST_F(FieldRegion, AStageOutsideTheTableTakesTheSavedRegion) {
  dComIfGs_setPlayerFieldLastStayInfo("F_SP103", cXyz(1.0f, 2.0f, 3.0f), 0, 0, 6);
  dComIfGs_onPlayerFieldLastStayFieldDataExistFlag();
  m_archive.data = FieldDataFile().region("F_SP103", 0xFF, 1).build();
  dComIfGp_calcNowRegion();
  EXPECT_FALSE(dComIfGs_isPlayerFieldLastStayFieldDataExistFlag());
  EXPECT_EQ(region(0), 6);
  EXPECT_EQ(region(40), 6);
}

TEST_F(FieldRegion, TheTemporaryBitSkipsTheTable) {
  dComIfGs_setPlayerFieldLastStayInfo("F_SP103", cXyz(), 0, 0, 2);
  dComIfGs_onTmpBit(0x1301);
  m_archive.data = FieldDataFile().region("F_SP102", 0xFF, 5).build();
  dComIfGp_calcNowRegion();
  EXPECT_EQ(region(0), 2);
  EXPECT_EQ(region(9), 2);
}

TEST_F(FieldRegion, TheRaceStageRewritesTheLastStay) {
  dComIfGs_setPlayerFieldLastStayInfo("F_SP103", cXyz(10.0f, 20.0f, 30.0f), 0x100, 3, 2);
  setStage("F_SP115", 1, 0);
  m_archive.data = FieldDataFile().region("F_SP115", 0xFF, 7).build();
  dComIfGp_calcNowRegion();
  const cXyz pos = dComIfGs_getPlayerFieldLastStayPos();
  EXPECT_EQ(pos.x, -90300.0f);
  EXPECT_EQ(pos.y, 20.0f);
  EXPECT_EQ(pos.z, 51800.0f);
  EXPECT_STREQ(dComIfGs_getPlayerFieldLastStayName(), "F_SP115");
  EXPECT_EQ(dComIfGs_getPlayerFieldLastStayAngleY(), 0);
  EXPECT_EQ(dComIfGs_getPlayerFieldLastStayRegionNo(), 4);
  EXPECT_EQ(region(0), 4);
  EXPECT_EQ(region(1), 4);
}

TEST_F(FieldRegion, TablesThatReachPastTheBytesReadAreRefused) {
  struct Case {
    const char* what;
    std::string data;
  };
  const std::string good = FieldDataFile().region("F_SP102", 0xFF, 5).build();
  std::string big = good;
  big.resize(4000, '\0');
  const Case cases[] = {
      {"count past the end", FieldDataFile().region("F_SP102", 0xFF, 5).regionCount(200).build()},
      {"offset past the end", FieldDataFile().region("F_SP102", 0xFF, 5).regionOffset(0x7FFFFFF0).build()},
      {"offset at the last bytes", FieldDataFile().region("F_SP102", 0xFF, 5).regionOffset(static_cast<u32>(good.size() - 2)).build()},
      {"a header cut short", good.substr(0, 6)},
      {"no file", ""},
  };
  for (const Case& c : cases) {
    dComIfGs_setPlayerFieldLastStayInfo("F_SP103", cXyz(), 0, 0, 8);
    m_archive.data = c.data;
    dComIfGp_calcNowRegion();
    EXPECT_EQ(region(0), 8) << c.what;
    EXPECT_EQ(dComIfG_getNowCalcRegion(), 0xFF) << c.what;
  }
  m_archive.data = big;
  dComIfGp_calcNowRegion();
  EXPECT_EQ(region(0), 5) << "a larger file is read up to its first 2048 bytes";
}

TEST_F(FieldRegion, TheComputedRegionChangesNothing) {
  setStage("F_SP102", 4, 0);
  dStage_roomControl_c::mStayNo = -1;
  m_archive.data = FieldDataFile().region("F_SP102", 4, 6).region("F_SP102", 0xFF, 1).build();
  EXPECT_EQ(dComIfG_getNowCalcRegion(), 6) << "the start room without a player";
  EXPECT_EQ(region(4), 0x77);
  EXPECT_FALSE(dComIfGs_isPlayerFieldLastStayFieldDataExistFlag());
  EXPECT_GE(m_archive.releases, 1);
  m_archive.data = FieldDataFile().region("F_SP104", 0xFF, 1).build();
  EXPECT_EQ(dComIfG_getNowCalcRegion(), 0xFF);
}

TEST_F(FieldRegion, VisitedRoomsAndRegionBits) {
  m_archive.data = FieldDataFile().region("F_SP102", 0xFF, 3).build();
  setVisitTable(0, 5);
  setVisitTable(1, 9);
  dComIfGs_onVisitedRoom(1);
  EXPECT_TRUE(dComIfGs_isRegionBit(3));
  EXPECT_TRUE(dComIfGs_isSaveVisitedRoom(5, 1)) << "written to the table of the room the player stays in";
  EXPECT_FALSE(dComIfGs_isSaveVisitedRoom(9, 1));
  EXPECT_TRUE(dComIfGs_isVisitedRoom(1));
  dComIfGs_offVisitedRoom(1);
  EXPECT_FALSE(dComIfGs_isVisitedRoom(1));

  m_archive.data = FieldDataFile().region("F_SP104", 0xFF, 2).build();
  dComIfGs_onVisitedRoom(1);
  EXPECT_FALSE(dComIfGs_isRegionBit(2)) << "a stage outside the table sets no region bit";
  EXPECT_TRUE(dComIfGs_isVisitedRoom(1)) << "but the visit is still kept";

  setVisitTable(2, 64);
  dComIfGs_onVisitedRoom(2);
  EXPECT_FALSE(dComIfGs_isVisitedRoom(2)) << "a room whose record names no table";
  dComIfGs_onVisitedRoom(3);
  EXPECT_FALSE(dComIfGs_isVisitedRoom(3)) << "a room without a record";

  dStage_roomControl_c::mStayNo = 7;
  dComIfGs_onVisitedRoom(1);
  EXPECT_FALSE(dComIfGs_isVisitedRoom(1)) << "a stay room without a record";
}

TEST_F(FieldRegion, MapShowsWhileItsEventBitIsClear) {
  EXPECT_EQ(dComIfGp_checkMapShow(), 1);
  dComIfGp_mapHide();
  EXPECT_TRUE(dComIfGs_isEventBit(0x1D01));
  EXPECT_EQ(dComIfGp_checkMapShow(), 0);
  dComIfGp_mapShow();
  EXPECT_EQ(dComIfGp_checkMapShow(), 1);
}

TEST_F(FieldRegion, LightDropMapNeedsAVesselAndMissingDrops) {
  EXPECT_FALSE(dComIfGp_isLightDropMapVisible());
  dComIfGs_onLightDropGetFlag(1);
  dComIfGs_setLightDropNum(1, 12);
  EXPECT_TRUE(dComIfGp_isLightDropMapVisible()) << "12 of 16";
  dComIfGs_setLightDropNum(1, 16);
  EXPECT_FALSE(dComIfGp_isLightDropMapVisible());
  dComIfGs_setLightDropNum(1, 12);
  makeHdActive();
  EXPECT_FALSE(dComIfGp_isLightDropMapVisible()) << "the HD edition needs 12";
  dComIfGs_setLightDropNum(1, 11);
  EXPECT_TRUE(dComIfGp_isLightDropMapVisible());
}

}  // namespace
