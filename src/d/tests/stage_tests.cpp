// Stage and room files: the chunk directory and its handler table, the decode passes, the data objects and
// the kinds each refuses, the keep-door lists, room memory, the stage accessors, and malformed files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "JKernel/JKRDvdRipper.h"
#include "JKernel/JKRExpHeap.h"
#include "d/d_com_inf_game.h"
#include "d/d_map_path_dmap.h"
#include "d/d_menu_fmap.h"
#include "d/d_stage.h"
#include "m_Do/m_Do_dvd_thread.h"
#include "m_Do/m_Do_ext_heap.h"
#include "narwick/os.h"
#include "testing/heap_arena.hpp"
#include "testing/log_capture.hpp"
#include "testing/resource_archive.hpp"
#include "testing/virtual_disc.hpp"
#include "testing/wait.hpp"
#include "testing/stage_writer.hpp"
#include "vesk/config/config.hpp"
#include "vesk/content/hd_content.hpp"
#include "vesk/settings/settings.hpp"

namespace {

using testing_support::StageBytes;
using testing_support::StageFile;

constexpr const char* kRoomError = "部屋情報が、多分ですが壊れています。";
constexpr const char* kStageError = "ステージ情報が、多分ですが壊れています。";

FuncTable* entry(int index) { return dStage_getFuncTable() + index; }
std::string tagOf(int index) { return std::string(entry(index)->mTag, 4); }

// A STAG record: save table, room data mode and stage type, particle numbers from byte 44.
std::string stag(int saveTable, int mode, int type) {
  StageBytes b;
  b.zeros(9).u8(static_cast<uint8_t>(saveTable << 1)).u8(0).u8(static_cast<uint8_t>(mode)).u8(0);
  b.u8(static_cast<uint8_t>(type)).zeros(30);
  for (int i = 0; i < 15; ++i) {
    b.u8(static_cast<uint8_t>(100 + i));
  }
  b.zeros(1);
  return b.str();
}

// A scaled actor record (Door and the like) named `name`.
std::string tgsc(const std::string& name, uint8_t angleLow = 0) {
  StageBytes b;
  b.name(name).u32(0).f32(0).f32(0).f32(0).zeros(1).u8(angleLow).u16(0).u16(0).u16(0xFFFF).u8(10).u8(10).u8(10).u8(0);
  return b.str();
}

std::string repeat(const std::string& record, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    out += record;
  }
  return out;
}

// A decoded image: a buffer of exactly the file's size that stays where it is.
struct Image {
  explicit Image(const StageFile& file) : bytes(file.build()) {}
  explicit Image(std::vector<uint8_t> b) : bytes(std::move(b)) {}
  void* data() { return bytes.data(); }
  u32 size() const { return static_cast<u32>(bytes.size()); }
  u8* at(uint32_t offset) { return bytes.data() + offset; }
  std::vector<uint8_t> bytes;
};

class StageData : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::root_heap();
    testing_support::reset_heaps();
    OSReportEnable();
    vesk::config::shutdown();
    vesk::config::Register(vesk::getSettings().backend.hdContentPath);
    vesk::getSettings().backend.hdContentPath.setValue("");
    vesk::avhd_active();
    reset();
  }
  void TearDown() override {
    dStage_roomControl_c::destroyMemoryBlock();
    reset();
    vesk::config::shutdown();
  }
  static void reset() {
    dComIfGp_getStage() = dStage_stageDt_c{};
    for (dStage_roomStatus_c& status : dStage_roomControl_c::mStatus) {
      status = dStage_roomStatus_c{};
    }
    dStage_KeepDoorInfoInit();
    dStage_RoomKeepDoorInfoInit();
    dStage_actorRequests_c::clear();
    g_dComIfG_gameInfo.play.mStartStage.set("F_SP00", 0, 0, 0);
  }
  static void setLayer(int layer) { g_dComIfG_gameInfo.play.mStartStage.setLayer(static_cast<s8>(layer)); }

  bool decode(Image& image, dStage_dt_c& dt, int first, int count) {
    return dStage_dt_c_decode(image.data(), image.size(), &dt, entry(first), count);
  }

  testing_support::LogCapture log;
};

TEST_F(StageData, TheFirstOfTwoEqualTagsIsTheOneHandled) {
  StageFile file;
  const int first = file.records("SCLS", 2, 13);
  file.records("SCLS", 3, 13);
  Image image(file);
  dStage_stageDt_c& stage = dComIfGp_getStage();
  ASSERT_TRUE(dStage_dt_c_stageLoader(image.data(), image.size(), &stage));
  ASSERT_NE(stage.getSclsInfo(), nullptr);
  EXPECT_EQ(stage.getSclsInfo()->num(), 2);
  EXPECT_EQ(stage.getSclsInfo()->entries(), image.at(file.dataOffset(first)));
}

TEST_F(StageData, ACountOfZeroStillReachesItsHandler) {
  StageFile stageFile;
  stageFile.chunk("EVLY", 0, "");
  stageFile.chunk("SCLS", 0, "");
  stageFile.chunk("PPNT", 0, "");
  Image stageImage(stageFile);
  dStage_stageDt_c& stage = dComIfGp_getStage();
  stage.setElst(reinterpret_cast<dStage_Elst_c*>(stageImage.at(0)));
  ASSERT_TRUE(dStage_dt_c_stageLoader(stageImage.data(), stageImage.size(), &stage));
  EXPECT_EQ(stage.getElst(), nullptr) << "EVLY of no records stores null";
  ASSERT_NE(stage.getSclsInfo(), nullptr) << "the others store their chunk info";
  EXPECT_EQ(stage.getSclsInfo()->num(), 0);
  ASSERT_NE(stage.getPntInf(), nullptr);
  EXPECT_EQ(stage.getPntInf()->num(), 0);

  StageFile roomFile;
  roomFile.chunk("FILI", 0, "");
  roomFile.chunk("LGT0", 0, "");
  Image roomImage(roomFile);
  dStage_roomDt_c& room = dStage_roomControl_c::mStatus[2].mRoomDt;
  room.setLightVecInfoNum(7);
  ASSERT_TRUE(dStage_dt_c_roomLoader(roomImage.data(), roomImage.size(), &room, 2));
  EXPECT_EQ(room.getFileListInfo(), nullptr);
  EXPECT_EQ(room.getLightVecInfo(), nullptr);
  EXPECT_EQ(room.getLightVecInfoNum(), 0);
}

TEST_F(StageData, ADirectoryCountOfZeroOrLessDecodesNothing) {
  for (uint32_t count : {0u, 0xFFFFFFFFu, 0x80000000u}) {
    reset();
    StageFile file;
    file.records("SCLS", 1, 13);
    file.setEntryCount(count);
    Image image(file);
    const std::vector<uint8_t> before = image.bytes;
    dStage_stageDt_c& stage = dComIfGp_getStage();
    EXPECT_TRUE(dStage_dt_c_stageLoader(image.data(), image.size(), &stage)) << count;
    EXPECT_EQ(stage.getSclsInfo(), nullptr) << count;
    EXPECT_EQ(image.bytes, before) << "nothing resolved for count " << count;
  }
}

TEST_F(StageData, LayerCharactersAreDigitsThenLetters) {
  const struct {
    int layer;
    const char* tag;
  } cases[] = {{0, "ACT0"}, {3, "ACT3"}, {9, "ACT9"}, {10, "ACTa"}, {11, "ACTb"}, {14, "ACTe"}};
  for (const auto& c : cases) {
    dStage_setLayerTagName(entry(66), 1, c.layer);
    EXPECT_EQ(tagOf(66), c.tag);
  }

  // The actor layer pass reads the chunk of the current layer only.
  StageFile file;
  file.records("ACTa", 1, 32);
  file.records("ACT3", 2, 32);
  file.records("ACT0", 3, 32);
  Image image(file);
  setLayer(10);
  dStage_roomDt_c& room = dStage_roomControl_c::mStatus[1].mRoomDt;
  room.setRoomNo(1);
  ASSERT_TRUE(layerActorLoader(image.data(), image.size(), &room));
  ASSERT_EQ(dStage_actorRequests_c::getNum(), 1);
  EXPECT_STREQ(dStage_actorRequests_c::get(0).mTag, "ACTa");
  EXPECT_EQ(dStage_actorRequests_c::get(0).mRoomNo, 1);
  EXPECT_EQ(dStage_actorRequests_c::get(0).mVetoes, dStage_VETO_SAVE | dStage_VETO_SUSPEND);

  dStage_actorRequests_c::clear();
  setLayer(3);
  ASSERT_TRUE(layerActorLoader(image.data(), image.size(), &room));
  ASSERT_EQ(dStage_actorRequests_c::getNum(), 2);
  EXPECT_STREQ(dStage_actorRequests_c::get(1).mTag, "ACT3");
  EXPECT_EQ(dStage_actorRequests_c::get(1).mIndex, 1);
}

TEST_F(StageData, ActorNamesAreReadWithABoundOfEight) {
  StageFile file;
  StageBytes record;
  record.bytes("LongName").u32(0).zeros(20);  // no terminator inside the name field
  file.chunk("ACTR", 1, record);
  Image image(file);
  ASSERT_TRUE(dStage_dt_c_stageLoader(image.data(), image.size(), &dComIfGp_getStage()));
  ASSERT_EQ(dStage_actorRequests_c::getNum(), 1);
  EXPECT_STREQ(dStage_actorRequests_c::get(0).mName, "LongName");
  EXPECT_EQ(dStage_actorRequests_c::get(0).mVetoes, dStage_VETO_SAVE);
}

TEST_F(StageData, EvlyChoosesTheLightSetAndOutOfRangeSelectsLayerZero) {
  // Two rooms; room 1 at layer 2 uses light set 5.
  StageFile stageFile;
  std::string evly(30, '\0');
  evly[15 + 2] = 5;
  stageFile.chunk("EVLY", 2, evly);
  Image stageImage(stageFile);
  dStage_stageDt_c& stage = dComIfGp_getStage();
  ASSERT_TRUE(dStage_dt_c_stageLoader(stageImage.data(), stageImage.size(), &stage));
  ASSERT_NE(stage.getElst(), nullptr);

  StageFile roomFile;
  roomFile.records("LGT5", 5, 1);
  roomFile.records("LGT0", 3, 1);
  roomFile.records("VRB5", 1, 1);
  Image roomImage(roomFile);
  setLayer(2);
  const struct {
    int room;
    int lights;
  } cases[] = {{1, 5}, {0, 3}, {2, 3}, {40, 3}};
  for (const auto& c : cases) {
    dStage_roomDt_c& room = dStage_roomControl_c::mStatus[c.room].mRoomDt;
    ASSERT_TRUE(dStage_dt_c_roomLoader(roomImage.data(), roomImage.size(), &room, c.room));
    EXPECT_EQ(room.getLightVecInfoNum(), c.lights) << "room " << c.room;
    EXPECT_EQ(tagOf(59), c.lights == 5 ? "LGT5" : "LGT0");
    EXPECT_EQ(tagOf(62), c.lights == 5 ? "PAL5" : "PAL0");
  }

  // A layer beyond the table's 15 columns, and no table at all, select light set 0.
  setLayer(20);
  dStage_roomDt_c& room = dStage_roomControl_c::mStatus[1].mRoomDt;
  ASSERT_TRUE(dStage_dt_c_roomLoader(roomImage.data(), roomImage.size(), &room, 1));
  EXPECT_EQ(room.getLightVecInfoNum(), 3);
  setLayer(2);
  stage.setElst(nullptr);
  ASSERT_TRUE(dStage_dt_c_roomLoader(roomImage.data(), roomImage.size(), &room, 1));
  EXPECT_EQ(room.getLightVecInfoNum(), 3);
}

// A stage file with a room table (two rooms, one sharing the other's entry) and paths over points.
struct LinkedStage {
  LinkedStage() {
    StageBytes table;
    table.u32(0).u32(0).u32(0);               // three rooms, patched below
    table.u8(2).u8(0x85).u8(1).u8(0).u32(0);  // entry A at 12: two rooms, reverb 5
    table.u8(0).u8(0x07).u8(0).u8(0).u32(0);  // entry B at 20: an empty list, reverb 7
    table.u8(0x81).u8(0x02);                  // list of A at 28: room 1 shown, room 2 hidden
    rtbl = file.chunk("RTBL", 3, table);
    StageBytes points;
    for (int i = 0; i < 4; ++i) {
      points.u32(0).f32(static_cast<float>(i)).f32(0).f32(0);
    }
    rppn = file.chunk("RPPN", 4, points);
    StageBytes paths;
    paths.u16(2).u16(0xFFFF).u8(0).u8(0).u8(0xFF).u8(0).u32(32);  // points 2 and 3
    paths.u16(1).u16(0xFFFF).u8(0).u8(0).u8(0xFF).u8(0).u32(0);   // point 0
    rpat = file.chunk("RPAT", 2, paths);
    StageBytes multi;
    multi.f32(100.0f).f32(-50.0f).u16(0x4000).u8(3).u8(0);
    multi.f32(7.0f).f32(8.0f).u16(0x1234).u8(5).u8(0);
    mult = file.chunk("MULT", 2, multi);
    file.link(rtbl, 0, rtbl, 12);
    file.link(rtbl, 4, rtbl, 12);
    file.link(rtbl, 8, rtbl, 20);
    file.link(rtbl, 16, rtbl, 28);
  }
  StageFile file;
  int rtbl, rppn, rpat, mult;
};

TEST_F(StageData, RoomTablesAndPathsAreLinkedOnceAndASecondDecodeMovesNothing) {
  LinkedStage linked;
  Image image(linked.file);
  dStage_stageDt_c& stage = dComIfGp_getStage();
  ASSERT_TRUE(dStage_dt_c_stageLoader(image.data(), image.size(), &stage));
  const std::vector<uint8_t> once = image.bytes;

  roomRead_class* table = stage.getRoom();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->num(), 3);
  const u8* entryA = reinterpret_cast<OffsetPtr*>(table->entries())->get<u8>();
  ASSERT_EQ(entryA, image.at(linked.file.dataOffset(linked.rtbl) + 12));
  const u8* list = reinterpret_cast<const OffsetPtr*>(entryA + 4)->get<u8>();
  ASSERT_EQ(list, image.at(linked.file.dataOffset(linked.rtbl) + 28));
  EXPECT_EQ(list[0], 0x81);
  EXPECT_EQ(dStage_roomRead_dt_c_GetReverbStage(table, 1), 5);
  EXPECT_EQ(dStage_roomRead_dt_c_GetReverbStage(table, 2), 7);
  EXPECT_EQ(dComIfGp_getReverb(-1), 5) << "room 0 for a room outside the table";
  EXPECT_EQ(dComIfGp_getReverb(3), 5);

  // The empty room list of entry B.
  const u8* entryB = reinterpret_cast<OffsetPtr*>(table->entries() + 8)->get<u8>();
  EXPECT_EQ(entryB[0], 0);
  EXPECT_EQ(dStage_be::u32At(entryB + 4), 0u) << "no list stays no reference";

  dStage_dPath_c* paths = stage.getPath2Inf();
  ASSERT_NE(paths, nullptr);
  const u8* points = image.at(linked.file.dataOffset(linked.rppn));
  EXPECT_EQ(reinterpret_cast<OffsetPtr*>(paths->entries() + 8)->get<u8>(), points + 32);
  EXPECT_EQ(reinterpret_cast<OffsetPtr*>(paths->entries() + 12 + 8)->get<u8>(), points);

  ASSERT_TRUE(dStage_dt_c_stageLoader(image.data(), image.size(), &stage));
  EXPECT_EQ(image.bytes, once);
  EXPECT_EQ(reinterpret_cast<OffsetPtr*>(paths->entries() + 8)->get<u8>(), points + 32);
}

TEST_F(StageData, AnImageFreedAndReloadedAtTheSameAddressDecodesAfresh) {
  LinkedStage linked;
  Image image(linked.file);
  const std::vector<uint8_t> fresh = image.bytes;
  dStage_stageDt_c& stage = dComIfGp_getStage();
  ASSERT_TRUE(dStage_dt_c_stageLoader(image.data(), image.size(), &stage));
  // The archive is released and loaded again into the same memory: raw offsets once more.
  std::memcpy(image.data(), fresh.data(), fresh.size());
  dComIfGp_getStage() = dStage_stageDt_c{};
  ASSERT_TRUE(dStage_dt_c_stageLoader(image.data(), image.size(), &stage));
  const u8* entryA = reinterpret_cast<OffsetPtr*>(stage.getRoom()->entries())->get<u8>();
  EXPECT_EQ(entryA, image.at(linked.file.dataOffset(linked.rtbl) + 12));
  EXPECT_EQ(reinterpret_cast<OffsetPtr*>(stage.getPath2Inf()->entries() + 8)->get<u8>(),
            image.at(linked.file.dataOffset(linked.rppn) + 32));
}

TEST_F(StageData, RoomFilesRefusePathLightsAndRoomTablesWithTwoReportLines) {
  LinkedStage linked;
  linked.file.records("LGHT", 2, 28);
  linked.file.records("SCLS", 1, 13);
  linked.file.records("FILI", 1, 32);
  Image image(linked.file);
  dStage_roomDt_c& room = dStage_roomControl_c::mStatus[4].mRoomDt;
  ASSERT_TRUE(dStage_dt_c_roomLoader(image.data(), image.size(), &room, 4));
  EXPECT_EQ(log.count(kRoomError), 3u) << "room table, light records, light count";
  EXPECT_TRUE(log.contains("Room non room data !!"));
  EXPECT_TRUE(log.contains("Room non plight data !!"));
  EXPECT_TRUE(log.contains("Room non plight num data !!"));
  EXPECT_NE(room.getSclsInfo(), nullptr);
  EXPECT_NE(room.getFileListInfo(), nullptr);
  EXPECT_NE(room.getPath2Inf(), nullptr);
  EXPECT_NE(room.getPnt2Inf(), nullptr);
  EXPECT_EQ(room.getRoom(), nullptr);
  EXPECT_EQ(room.getPlightInfo(), nullptr);

  StageFile pathFile;
  pathFile.records("PPNT", 1, 16);
  StageBytes path;
  path.u16(1).u16(0).u32(0).u32(0);
  pathFile.chunk("PATH", 1, path);
  Image pathImage(pathFile);
  ASSERT_TRUE(decode(pathImage, room, 16, 2));
  EXPECT_EQ(log.count(kRoomError), 5u);
  EXPECT_TRUE(log.contains("Room non Pnt data !"));
  EXPECT_TRUE(log.contains("Room non Path data !"));
  EXPECT_EQ(room.getPathInf(), nullptr);
}

TEST_F(StageData, TheStageRefusesTheRoomKinds) {
  dStage_stageDt_c& stage = dComIfGp_getStage();
  u8 dummy[32] = {};
  stage.setLightVecInfo(reinterpret_cast<stage_pure_lightvec_info_class*>(dummy));
  stage.setFileListInfo(reinterpret_cast<dStage_FileList_dt_c*>(dummy));
  EXPECT_EQ(log.count(kStageError), 2u);
  EXPECT_EQ(stage.getLightVecInfo(), nullptr);
  EXPECT_EQ(stage.getFileListInfo(), nullptr);
  EXPECT_EQ(log.count("stage non LightVec data !!"), 2u) << "the getter logs the line without the error";
  EXPECT_EQ(log.count(kStageError), 2u);
  stage.setUnit(reinterpret_cast<dStage_Unit_c*>(dummy));
  EXPECT_EQ(stage.getUnit(), nullptr);
  EXPECT_EQ(log.count("stage non unit list data !!"), 2u);
  EXPECT_EQ(log.count(kStageError), 2u);
}

TEST_F(StageData, InitClearsTheReferencesAndKeepsTheCountsItShould) {
  dStage_stageDt_c& stage = dComIfGp_getStage();
  u8 dummy[64] = {};
  stage.setSclsInfo(reinterpret_cast<stage_scls_info_dummy_class*>(dummy));
  stage.setPaletteNumInfo(4);
  stage.setPlightNumInfo(6);
  stage.init();
  EXPECT_EQ(stage.getSclsInfo(), nullptr);
  EXPECT_EQ(stage.getPaletteNumInfo(), 4);
  EXPECT_EQ(stage.getPlightNumInfo(), 0);

  dStage_roomDt_c& room = dStage_roomControl_c::mStatus[0].mRoomDt;
  room.setFileList2Info(reinterpret_cast<dStage_FileList2_dt_c*>(dummy));
  room.setLightVecInfoNum(3);
  room.setVrboxNumInfo(2);
  room.setSclsInfo(reinterpret_cast<stage_scls_info_dummy_class*>(dummy));
  room.init();
  EXPECT_NE(room.getFileList2Info(), nullptr) << "room control clears it apart";
  EXPECT_EQ(room.getLightVecInfoNum(), 0);
  EXPECT_EQ(room.getVrboxNumInfo(), 2);
  EXPECT_EQ(room.getSclsInfo(), nullptr);
  room.initFileList2();
  EXPECT_EQ(room.getFileList2Info(), nullptr);
}

TEST_F(StageData, OldMultiIsTheMultiMapOfItsMoment) {
  dStage_stageDt_c& stage = dComIfGp_getStage();
  u8 a[8] = {}, b[8] = {};
  stage.setMulti(reinterpret_cast<dStage_Multi_c*>(a));
  dComIfGp_setOldMulti();
  stage.setMulti(reinterpret_cast<dStage_Multi_c*>(b));
  EXPECT_EQ(stage.getOldMulti(), reinterpret_cast<dStage_Multi_c*>(a));
  EXPECT_EQ(dComIfGp_getMulti(), reinterpret_cast<dStage_Multi_c*>(b));
  dComIfGp_resetOldMulti();
  EXPECT_EQ(stage.getOldMulti(), nullptr);
}

TEST_F(StageData, MapTransFindsTheFirstEntryOfARoom) {
  LinkedStage linked;
  Image image(linked.file);
  ASSERT_TRUE(dStage_dt_c_stageLoader(image.data(), image.size(), &dComIfGp_getStage()));
  f32 x = -1.0f, y = -1.0f;
  s16 angle = -1;
  ASSERT_TRUE(dComIfGp_getMapTrans(3, &x, &y, &angle));
  EXPECT_EQ(x, 100.0f);
  EXPECT_EQ(y, -50.0f);
  EXPECT_EQ(angle, 0x4000);
  ASSERT_TRUE(dComIfGp_getMapTrans(5, &x, &y, &angle));
  EXPECT_EQ(angle, 0x1234);
  x = y = -1.0f;
  angle = -1;
  EXPECT_FALSE(dComIfGp_getMapTrans(4, &x, &y, &angle));
  EXPECT_EQ(x, -1.0f);
  EXPECT_EQ(angle, -1);
  EXPECT_EQ(dComIfGp_getStage().getRoomNo(), -1) << "the multi handler leaves the stage object's room at -1";

  dComIfGp_getStage().setMulti(nullptr);
  EXPECT_FALSE(dComIfGp_getMapTrans(3, &x, &y, &angle));
}

TEST_F(StageData, StageDoorsAreKeptWhileFewerThanSixtyFour) {
  for (int n : {63, 64}) {
    reset();
    StageFile file;
    file.chunk("Door", static_cast<uint32_t>(n), repeat(tgsc("door"), n));
    Image image(file);
    dStage_KeepDoorInfo* kept = dStage_GetKeepDoorInfo();
    kept->mNum = 5;
    ASSERT_TRUE(dStage_dt_c_stageLoader(image.data(), image.size(), &dComIfGp_getStage()));
    EXPECT_EQ(kept->mNum, n < 64 ? n : 0) << n;
    EXPECT_NE(dComIfGp_getStage().getDrTg(), nullptr);
  }
}

TEST_F(StageData, RoomDoorsAreAppendedOnlyWhileTheListStaysBelowSixtyFour) {
  dStage_stageDt_c& stage = dComIfGp_getStage();
  const struct {
    int room;
    int doors;
    int total;
  } steps[] = {{1, 60, 60}, {2, 4, 60}, {3, 3, 63}, {4, 1, 63}};
  for (const auto& step : steps) {
    StageFile file;
    file.chunk("Door", static_cast<uint32_t>(step.doors), repeat(tgsc("door", 0xC5), step.doors));
    Image image(file);
    stage.setRoomNo(static_cast<s8>(step.room));
    ASSERT_TRUE(decode(image, stage, 51, 4));
    EXPECT_EQ(dStage_GetRoomKeepDoorInfo()->mNum, step.total) << "room " << step.room;
  }
  const dStage_KeepDoorInfo* kept = dStage_GetRoomKeepDoorInfo();
  EXPECT_EQ(kept->mDrTgData[0].mData[25], 0xC1) << "room number in bits 0-5, bits 6-7 kept";
  EXPECT_EQ(kept->mDrTgData[62].mData[25], 0xC3);
}

TEST_F(StageData, KeptFileListsGoToTheirRoomsStatus) {
  StageFile file;
  file.records("FILI", 1, 32);
  Image image(file);
  dStage_stageDt_c& stage = dComIfGp_getStage();
  stage.setRoomNo(6);
  ASSERT_TRUE(decode(image, stage, 51, 4));
  EXPECT_EQ(reinterpret_cast<u8*>(dStage_roomControl_c::mStatus[6].mRoomDt.getFileList2Info()),
            image.at(file.dataOffset(0)));
  stage.setRoomNo(70);  // not a room: nothing stored anywhere
  ASSERT_TRUE(decode(image, stage, 51, 4));
}

TEST_F(StageData, StagInfoSetsUpTheStageAndReadsParticlesInsideItsRecord) {
  StageFile file;
  file.chunk("STAG", 1, stag(3, 0, 3));
  Image image(file);
  dStage_stageDt_c& stage = dComIfGp_getStage();
  dStage_GetKeepDoorInfo()->mNum = 7;
  ASSERT_TRUE(dStage_dt_c_stageInitLoader(image.data(), image.size(), &stage));
  const stage_stag_info_class* info = dComIfGp_getStageStagInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(dStage_stagInfo_GetSaveTbl(info), 3);
  EXPECT_TRUE(dStage_isBossStage(&stage));
  EXPECT_EQ(dStage_GetKeepDoorInfo()->mNum, 7) << "a boss stage keeps the stage's doors";
  EXPECT_EQ(dStage_stagInfo_GetParticleNo(info, 0), 100);
  EXPECT_EQ(dStage_stagInfo_GetParticleNo(info, 14), 114);
  EXPECT_EQ(dStage_stagInfo_GetParticleNo(info, 15), 0) << "past the record";
  EXPECT_EQ(dStage_stagInfo_GetParticleNo(info, -1), 0);
  EXPECT_EQ(stage.getFileData(), image.at(0));

  StageFile plain;
  plain.chunk("STAG", 1, stag(2, 0, 0));
  Image plainImage(plain);
  ASSERT_TRUE(dStage_dt_c_stageInitLoader(plainImage.data(), plainImage.size(), &stage));
  EXPECT_FALSE(dStage_isBossStage(&stage));
  EXPECT_EQ(dStage_GetKeepDoorInfo()->mNum, 0);
}

TEST_F(StageData, MemoryBlocksAndTheirRooms) {
  StageFile file;
  StageBytes sizes;
  for (int i = 0; i < 20; ++i) {
    sizes.u32(0x100);
  }
  file.chunk("MEM0", 20, sizes);
  StageBytes config;
  config.u8(0).u8(2).u8(5).u8(18).u8(6).u8(19).u8(64).u8(1);
  file.chunk("MEC0", 4, config);
  Image image(file);
  dStage_roomControl_c::setMemoryBlockID(6, 4);
  ASSERT_TRUE(dStage_dt_c_stageInitLoader(image.data(), image.size(), &dComIfGp_getStage()));
  for (int block = 0; block < dStage_roomControl_c::MEMORY_BLOCK_MAX; ++block) {
    ASSERT_NE(dStage_roomControl_c::getMemoryBlockHeap(block), nullptr) << block;
  }
  EXPECT_EQ(log.count("only the first 19 are made"), 1u);
  EXPECT_EQ(dStage_roomControl_c::getMemoryBlockID(0), 2);
  EXPECT_EQ(dStage_roomControl_c::getMemoryBlockID(5), 18);
  EXPECT_EQ(dStage_roomControl_c::getMemoryBlockID(6), -1) << "block 19 does not exist";
  EXPECT_EQ(log.count("memory block 19 of room 6 does not exist"), 1u);
  EXPECT_EQ(log.count("room 64 is not a room"), 1u);
  EXPECT_NE(dComIfGp_getStage().getMemoryConfig(), nullptr);
  EXPECT_NE(dComIfGp_getStage().getMemoryMap(), nullptr);
}

// Files that do not fit: each is refused with an error line and leaves the image and the object as they were.
TEST_F(StageData, MalformedFilesAreRefusedAndDecodeNothing) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  auto add = [&](const char* what, std::vector<uint8_t> bytes) { cases.push_back({what, std::move(bytes)}); };
  {
    StageFile f;
    f.records("SCLS", 2, 13);
    std::vector<uint8_t> b = f.build();
    add("shorter than its count", std::vector<uint8_t>(b.begin(), b.begin() + 2));
    add("directory cut short", std::vector<uint8_t>(b.begin(), b.begin() + 10));
    add("records cut short", std::vector<uint8_t>(b.begin(), b.end() - 4));
  }
  {
    StageFile f;
    f.records("SCLS", 1, 13);
    f.setOffset(0, 0x10000);
    add("offset outside the image", f.build());
  }
  {
    StageFile f;
    f.records("SCLS", 1, 13);
    f.setCount(0, 0x7FFFFFFF);
    add("count larger than the image", f.build());
  }
  {
    StageFile f;
    f.records("SCLS", 1, 13);
    f.setCount(0, 0xFFFFFFFF);
    add("negative count", f.build());
  }
  {
    StageFile f;
    f.records("SCLS", 1, 13);
    f.setOffset(0, 0x80000000u | 0x20000);
    add("resolved mark pointing past the image", f.build());
  }
  {
    StageFile f;
    f.records("SCLS", 1, 13);
    f.setOffset(0, 0xC0000000u);
    add("resolved mark pointing before the image", f.build());
  }
  {
    StageFile f;
    f.records("SCLS", 2, 13);
    f.setOffset(0, 0);
    add("records without an offset", f.build());
  }
  {
    LinkedStage l;
    l.file.link(l.rtbl, 4, l.rtbl, 0x5000);
    add("room table entry outside the image", l.file.build());
  }
  {
    LinkedStage l;
    l.file.link(l.rtbl, 4, l.rtbl, 13);
    add("room table entry off a word boundary", l.file.build());
  }
  {
    LinkedStage l;
    l.file.link(l.rtbl, 16, l.rtbl, 0x4000);
    add("room list linking past the image", l.file.build());
  }
  {
    LinkedStage l;
    std::vector<uint8_t> b = l.file.build();
    const uint32_t word = l.file.dataOffset(l.rtbl) + 16;
    const uint32_t marked = 0x80000000u | 0x4000;
    for (int i = 0; i < 4; ++i) {
      b[word + i] = static_cast<uint8_t>(marked >> (24 - 8 * i));
    }
    add("room list with a resolved mark outside the image", b);
  }
  {
    LinkedStage l;
    l.file.patch8(l.rtbl, 12, 200);
    add("room list longer than the image", l.file.build());
  }
  {
    LinkedStage l;
    l.file.patch32(l.rpat, 8, 48);
    add("path points past the point chunk", l.file.build());
  }
  {
    StageFile f;
    StageBytes paths;
    paths.u16(1).u16(0).u32(0).u32(0);
    f.chunk("RPAT", 1, paths);
    add("paths without points", f.build());
  }
  {
    StageFile f;
    f.chunk("Door", 3, repeat(tgsc("door"), 2));
    add("door records past the image", f.build());
  }

  for (Case& c : cases) {
    reset();
    Image image(c.bytes);
    const std::vector<uint8_t> before = image.bytes;
    dStage_stageDt_c& stage = dComIfGp_getStage();
    const size_t errors = log.count("stage data:");
    EXPECT_FALSE(dStage_dt_c_stageLoader(image.data(), image.size(), &stage)) << c.what;
    EXPECT_EQ(log.count("stage data:"), errors + 1) << c.what;
    EXPECT_EQ(stage.getSclsInfo(), nullptr) << c.what;
    EXPECT_EQ(stage.getRoom(), nullptr) << c.what;
    EXPECT_EQ(stage.getPath2Inf(), nullptr) << c.what;
    EXPECT_EQ(stage.getDrTg(), nullptr) << c.what;
    EXPECT_EQ(dStage_actorRequests_c::getNum(), 0) << c.what;
    EXPECT_EQ(image.bytes, before) << c.what << ": nothing resolved";
  }
}

TEST_F(StageData, DecodeWithoutAnImageLogsItsLine) {
  EXPECT_FALSE(dStage_dt_c_decode(nullptr, 16, &dComIfGp_getStage(), entry(0), 1));
  EXPECT_TRUE(log.contains("dStage_dt_c_decode: i_data is NULL"));
}

// A map path block: one floor of one group with one line and one polygon over four points.
std::string mapPathBlock(int8_t floorNo) {
  StageBytes b;
  b.u8(1).zeros(3).u32(48).u32(12);                              // header: floors at 48, points at 12
  b.f32(0).f32(0).f32(10).f32(0).f32(10).f32(10).f32(0).f32(10);  // points 12..44
  b.zeros(4);                                                    // 44
  b.u8(static_cast<uint8_t>(floorNo)).u8(1).zeros(2).u32(56);    // floor at 48: group at 56
  b.u8(255).u8(1).u8(1).u8(0).u8(1).zeros(3).u32(76).zeros(4).u32(84);  // group at 56
  b.u8(1).u8(2).u8(2).u8(0).u32(92);                             // line at 76
  b.u8(1).u8(4).zeros(2).u32(96);                                // polygon at 84
  b.u16(0).u16(1);                                               // line indices at 92
  b.u16(0).u16(1).u16(2).u16(3);                                 // polygon indices at 96..104
  return b.str();
}

TEST_F(StageData, MapPathBlocksAttachPerRoomAndLayer) {
  dMpath_c::createWork();
  dMpath_c::remove();
  dMpath_c::create();
  StageFile file;
  const int mpat = file.chunk("MPAT", 1, mapPathBlock(2));
  Image image(file);
  dStage_stageDt_c& stage = dComIfGp_getStage();
  stage.setRoomNo(3);
  ASSERT_TRUE(decode(image, stage, 51, 4));
  EXPECT_TRUE(dMpath_c::isExistMapPathData());
  u8* block = image.at(file.dataOffset(mpat));
  EXPECT_EQ(dMpath_c::getRoomPointer(1, 3), reinterpret_cast<dDrawPath_c::room_class*>(block));
  s8 top = 0, bottom = 0;
  dMpath_c::getTopBottomFloorNo(&top, &bottom);
  EXPECT_EQ(top, 2);
  EXPECT_EQ(bottom, 2);
  EXPECT_TRUE(OffsetPtr::isRelocated(block + 4));
  EXPECT_EQ(reinterpret_cast<OffsetPtr*>(block + 48 + 4)->get<u8>(), block + 56);

  // Attached again: nothing converted twice, the floor still widens the range.
  const std::vector<uint8_t> once = image.bytes;
  s8 low = 5, high = -5;
  EXPECT_EQ(dMpath_c::setPointer(reinterpret_cast<dDrawPath_c::room_class*>(block), 104, &low, &high), 104);
  EXPECT_EQ(low, 2);
  EXPECT_EQ(high, 2);
  EXPECT_EQ(image.bytes, once);

  // A block whose polygon indices run past its end is refused and left alone.
  std::string cut = mapPathBlock(1);
  StageFile bad;
  bad.chunk("MPAT", 1, cut.substr(0, 100));
  Image badImage(bad);
  const std::vector<uint8_t> before = badImage.bytes;
  stage.setRoomNo(4);
  EXPECT_FALSE(decode(badImage, stage, 51, 4));
  EXPECT_EQ(badImage.bytes, before);
  EXPECT_EQ(dMpath_c::getRoomPointer(1, 4), nullptr);

  // A block off a word boundary of its file is refused too.
  StageFile shifted;
  const int odd = shifted.chunk("MPAT", 1, std::string(2, '\0') + mapPathBlock(1));
  shifted.setOffset(odd, shifted.dataOffset(odd) + 2);
  Image shiftedImage(shifted);
  stage.setRoomNo(5);
  EXPECT_FALSE(decode(shiftedImage, stage, 51, 4));
  EXPECT_EQ(dMpath_c::getRoomPointer(1, 5), nullptr);

  dMpath_c::remove();
  dMpath_c::create();
  EXPECT_FALSE(dMpath_c::isExistMapPathData());
  dMpath_c::getTopBottomFloorNo(&top, &bottom);
  EXPECT_EQ(top, 0);
  EXPECT_EQ(bottom, 0);
}

TEST_F(StageData, FieldMapFilesFillTheCallersRecord) {
  StageFile file;
  file.records("TRES", 2, 20);
  file.records("FILI", 1, 32);
  const int mpat = file.chunk("MPAT", 1, mapPathBlock(-1));
  Image image(file);
  dStage_fieldMapRecord_c record{};
  record.mBottomFloor = 127;
  record.mTopFloor = -128;
  ASSERT_TRUE(dStage_dt_c_fieldMapLoader(image.data(), image.size(), &record));
  ASSERT_NE(record.mTresure, nullptr);
  EXPECT_EQ(record.mTresure->num(), 2);
  EXPECT_EQ(reinterpret_cast<u8*>(record.mFileList2), image.at(file.dataOffset(1)));
  EXPECT_EQ(record.mMapPath, image.at(file.dataOffset(mpat)));
  EXPECT_EQ(record.mBottomFloor, -1);
  EXPECT_EQ(record.mTopFloor, -1);
}

TEST_F(StageData, RoomSecondPassCreatesTheRoomsActors) {
  StageFile file;
  file.chunk("Door", 1, tgsc("door"));
  file.records("ACTR", 2, 32);
  file.records("TRES", 1, 32);
  file.chunk("TGDR", 1, tgsc("gate"));
  Image image(file);
  dStage_roomDt_c& room = dStage_roomControl_c::mStatus[5].mRoomDt;
  room.setRoomNo(5);
  ASSERT_TRUE(dStage_dt_c_roomReLoader(image.data(), image.size(), &room, 5));
  ASSERT_EQ(dStage_actorRequests_c::getNum(), 5);
  EXPECT_STREQ(dStage_actorRequests_c::get(0).mTag, "Door");
  EXPECT_EQ(dStage_actorRequests_c::get(0).mVetoes, 0);
  EXPECT_STREQ(dStage_actorRequests_c::get(3).mTag, "TRES");
  EXPECT_STREQ(dStage_actorRequests_c::get(4).mName, "gate");
  EXPECT_EQ(dStage_actorRequests_c::get(4).mVetoes, dStage_VETO_SUSPEND);
  EXPECT_NE(room.getTresure(), nullptr);
  EXPECT_NE(room.getDrTg(), nullptr);
}

}  // namespace

namespace {

// A STAG record with floors of `height` units, the upper decision `up` above a floor and the lower one `down`
// below the next.
std::string floorStag(int16_t height, int16_t up, int16_t down) {
  std::string record = stag(0, 0, 0);
  StageBytes b;
  b.u16(static_cast<uint16_t>(height)).u16(static_cast<uint16_t>(up)).u16(static_cast<uint16_t>(down));
  record.replace(26, 6, b.str());
  return record;
}

// A room map record: bounds, floors, offset and rotation.
std::string mapRecord(int8_t lowest, int8_t highest, float offsetX, float offsetZ, int16_t rotation) {
  StageBytes b;
  b.f32(-100).f32(-50).f32(300).f32(150).u8(static_cast<uint8_t>(lowest)).u8(static_cast<uint8_t>(highest));
  b.zeros(1).u8(64).f32(offsetX).f32(offsetZ).u16(static_cast<uint16_t>(rotation)).zeros(2);
  return b.str();
}

class MapInfo : public StageData {
 protected:
  void SetUp() override {
    StageData::SetUp();
    stagBytes = floorStag(1000, -900, 300);  // the decision heights count as absolute values
    dComIfGp_getStage().setStagInfo(reinterpret_cast<const stage_stag_info_class*>(stagBytes.data()));
    record = mapRecord(0, 1, 10.0f, 20.0f, 0x4000);
    dStage_roomControl_c::mStatus[2].mRoomDt.setFileList2Info(reinterpret_cast<dStage_FileList2_dt_c*>(record.data()));
    dMapInfo_c::init();
  }
  void TearDown() override {
    dMapInfo_c::init();
    StageData::TearDown();
  }
  static void decided(int room, int floor) {
    dMapInfo_c::mNowStayRoomNo = room;
    dMapInfo_c::mNowStayFloorNo = static_cast<s8>(floor);
    dMapInfo_c::mNowStayFloorNoDecisionFlg = 1;
  }
  std::string stagBytes;
  std::string record;
};

TEST_F(MapInfo, FloorParametersComeFromTheStageInfo) {
  s8 floorNo = 0;
  f32 base = 0, upper = 0, lower = 0, height = 0;
  dMapInfo_n::getFloorParameter(-250.0f, &floorNo, &base, &upper, &lower, &height);
  EXPECT_EQ(floorNo, -1);
  EXPECT_EQ(base, -1000.0f);
  EXPECT_EQ(upper, -100.0f);
  EXPECT_EQ(lower, -300.0f);
  EXPECT_EQ(height, 1000.0f);
  dMapInfo_n::getFloorParameter(5.0f, nullptr, nullptr, nullptr, nullptr, nullptr);
}

TEST_F(MapInfo, FloorsOfHeightsAndTheAmbiguousBand) {
  const struct {
    f32 y;
    int stayFloor;  // -100: nothing decided
    int floor;
    int stayResult;
  } cases[] = {
      {900.0f, -100, 1, 1},   // exactly at the upper decision height: the floor above
      {899.0f, -100, 1, 1},   // in the band, above the middle
      {750.0f, -100, 0, 0},   // in the band, below the middle
      {650.0f, -100, 0, 0},   // below the band
      {750.0f, 1, 1, 1},      // decided on the upper floor: stays on it
      {750.0f, 0, 0, 0},      // decided on the lower floor: stays on it
      {850.0f, 3, 1, 0},      // decided two floors away: the middle split, or the lower floor
  };
  for (const auto& c : cases) {
    dMapInfo_c::init();
    if (c.stayFloor != -100) {
      decided(5, c.stayFloor);
    }
    EXPECT_EQ(dMapInfo_c::calcFloorNo(c.y, false, 5), c.floor) << c.y << " " << c.stayFloor;
    EXPECT_EQ(dMapInfo_c::calcNowStayFloorNo(c.y, false), c.stayResult) << c.y << " " << c.stayFloor;
  }
  decided(5, 1);
  EXPECT_EQ(dMapInfo_c::calcFloorNo(750.0f, false, 6), 0) << "another room does not use the stay floor";
}

TEST_F(MapInfo, RoomRecordsClampFloorsWhenAsked) {
  EXPECT_EQ(dMapInfo_c::calcFloorNo(3500.0f, true, 2), 1);
  EXPECT_EQ(dMapInfo_c::calcFloorNo(-500.0f, true, 2), 0);
  EXPECT_EQ(dMapInfo_c::calcFloorNo(3500.0f, false, 2), 3);
  EXPECT_EQ(dMapInfo_c::calcFloorNo(-500.0f, false, 2), -1);
  EXPECT_EQ(dMapInfo_c::calcFloorNo(3500.0f, true, 64), 3) << "no room 64";
  EXPECT_EQ(dMapInfo_c::calcFloorNo(3500.0f, true, 3), 3) << "a room without a record";
  dMapInfo_c::move(2, 3500.0f);
  EXPECT_EQ(dMapInfo_c::mNowStayRoomNo, 2);
  EXPECT_EQ(dMapInfo_c::mNowStayFloorNo, 1);
  EXPECT_EQ(dMapInfo_c::mNowStayFloorNoDecisionFlg, 1);
}

TEST_F(MapInfo, WorldPositionsTurnIntoMapPositions) {
  Vec pos = {1.0f, 5.0f, 0.0f};
  dMapInfo_n::correctionOriginPos(2, &pos);
  EXPECT_NEAR(pos.x, 10.0f, 1e-4);
  EXPECT_NEAR(pos.y, 5.0f, 1e-4);
  EXPECT_NEAR(pos.z, 19.0f, 1e-4);
  Vec plain = {1.0f, 2.0f, 3.0f};
  dMapInfo_n::correctionOriginPos(3, &plain);
  EXPECT_NEAR(plain.x, 1.0f, 1e-5);
  EXPECT_NEAR(plain.z, 3.0f, 1e-5);
  dMapInfo_n::correctionOriginPos(2, nullptr);

  f32 x = 0, z = 0;
  ASSERT_TRUE(dMapInfo_n::getRoomCenter(2, &x, &z));
  EXPECT_EQ(x, 100.0f);
  EXPECT_EQ(z, 50.0f);
  EXPECT_FALSE(dMapInfo_n::getRoomCenter(3, &x, &z));
  f32 minX = 0;
  ASSERT_TRUE(dMapInfo_n::getRoomMinMaxXZ(2, &minX, nullptr, nullptr, nullptr));
  EXPECT_EQ(minX, -100.0f);

  dMapInfo_c::mNowStayRoomNo = 2;
  const Vec noPlayer = dMapInfo_n::getMapPlayerPos();
  EXPECT_NEAR(noPlayer.x, 10.0f, 1e-4) << "no player: the origin, converted";
  EXPECT_NEAR(noPlayer.z, 20.0f, 1e-4);
  EXPECT_EQ(dMapInfo_n::getMapPlayerAngleY(), 0x4000);
}

}  // namespace

namespace {

// A "dat/field.dat" head with its virtual-stage table at 32.
std::vector<uint8_t> fieldData(const std::vector<std::pair<std::string, std::string>>& stages, uint32_t table = 32) {
  StageBytes b;
  b.u32(0).u32(0).u32(0).u32(table).u32(0).u32(0).zeros(8);
  b.u8(static_cast<uint8_t>(stages.size())).zeros(3);
  for (const auto& [stageName, fieldName] : stages) {
    b.name(stageName).name(fieldName);
  }
  return std::vector<uint8_t>(b.str().begin(), b.str().end());
}

TEST_F(StageData, FieldMapNamesOfVirtualStages) {
  std::string info = stag(0, 0, 0);
  info[10] = 5;
  dComIfGp_getStage().setStagInfo(reinterpret_cast<const stage_stag_info_class*>(info.data()));
  g_dComIfG_gameInfo.play.mStartStage.set("R_SP01", 0, 0, 0);
  const std::vector<uint8_t> data = fieldData({{"D_MN05", "F_SP10"}, {"R_SP01", "F_SP11"}, {"R_SP01", "F_SP12"}});
  EXPECT_STREQ(dMenuFmap_getStartStageName(data.data(), static_cast<u32>(data.size())), "F_SP11");

  g_dComIfG_gameInfo.play.mStartStage.set("R_SP02", 0, 0, 0);
  EXPECT_STREQ(dMenuFmap_getStartStageName(data.data(), static_cast<u32>(data.size())), "R_SP02") << "not listed";

  g_dComIfG_gameInfo.play.mStartStage.set("R_SP01", 0, 0, 0);
  info[10] = 4;
  EXPECT_STREQ(dMenuFmap_getStartStageName(data.data(), static_cast<u32>(data.size())), "R_SP01") << "another kind";

  info[10] = 5;
  const std::vector<uint8_t> outside = fieldData({{"R_SP01", "F_SP11"}}, 4000);
  EXPECT_STREQ(dMenuFmap_getStartStageName(outside.data(), static_cast<u32>(outside.size())), "R_SP01");
  EXPECT_TRUE(log.contains("lies outside"));
  EXPECT_STREQ(dMenuFmap_getStartStageName(data.data(), 60), "R_SP01") << "a table cut short is not read";
  EXPECT_TRUE(log.contains("do not fit"));
}

}  // namespace

namespace {

// A stage archive on a virtual disc, loaded through the resource control.
class StageArchive : public StageData {
 protected:
  void SetUp() override {
    StageData::SetUp();
    commandHeap = JKRExpHeap::create(0x10000, nullptr, false);
    archiveHeap = JKRExpHeap::create(0x80000, nullptr, false);
    gameHeap = JKRExpHeap::create(0x40000, nullptr, false);
    JKRDvdRipper::sHeap = JKRExpHeap::create(0x10000, nullptr, false);
  }
  void TearDown() override {
    for (auto& info : g_dComIfG_gameInfo.mResControl.mStageInfo) {
      if (info.mDMCommand != nullptr) {
        const mDoDvdThd_command_c* command = info.mDMCommand;
        EXPECT_TRUE(testing_support::wait_until([command] { return command->sync(); }));
      }
      info.deleteArchiveRes();
    }
    StageData::TearDown();
    commandHeap = archiveHeap = gameHeap = nullptr;
    JKRDvdRipper::sHeap = nullptr;
    testing_support::reset_heaps();
  }
  void load(const std::string& archive) {
    disc.file("/res/Stage/F_SP00/Stg_00.arc", archive);
    ASSERT_TRUE(disc.mount());
    mDoDvdThd::create(16);
    ASSERT_EQ(dComIfG_setStageRes("Stg_00", nullptr), 1);
    ASSERT_TRUE(testing_support::wait_until([] { return dComIfG_syncStageRes("Stg_00") <= 0; }));
    ASSERT_EQ(dComIfG_syncStageRes("Stg_00"), 0);
  }
  testing_support::VirtualDisc disc;
};

TEST_F(StageArchive, TheStageFileIsReadFromItsArchiveWithItsOwnSize) {
  StageFile stageFile;
  stageFile.chunk("STAG", 1, stag(1, 0, 0));
  StageBytes mem;
  mem.u32(0x400);
  stageFile.chunk("MEM0", 1, mem);
  StageBytes multi;
  multi.f32(0).f32(0).u16(0).u8(3).u8(0);
  stageFile.chunk("MULT", 1, multi);
  StageFile roomFile;
  roomFile.records("FILI", 1, 32);
  roomFile.chunk("Door", 1, tgsc("door"));
  const std::vector<uint8_t> stageBytes = stageFile.build();
  const std::vector<uint8_t> roomBytes = roomFile.build();
  load(testing_support::ResourceArchive("stg")
           .directory("dzs", "DZS ")
           .file("dzs/stage.dzs", std::string(stageBytes.begin(), stageBytes.end()))
           .file("dzs/room3.dzs", std::string(roomBytes.begin(), roomBytes.end()))
           .build());

  dStage_infoCreate();
  dStage_stageDt_c& stage = dComIfGp_getStage();
  ASSERT_NE(stage.getStagInfo(), nullptr);
  EXPECT_EQ(dStage_stagInfo_GetSaveTbl(stage.getStagInfo()), 1);
  EXPECT_EQ(stage.getFileSize(), stageBytes.size()) << "the size the archive knows";
  EXPECT_NE(dStage_roomControl_c::getMemoryBlockHeap(0), nullptr);

  // The stage pass reads the multi-room list's "room3.dzs" from the same archive.
  ASSERT_TRUE(dStage_dt_c_stageLoader(const_cast<u8*>(stage.getFileData()), stage.getFileSize(), &stage));
  EXPECT_NE(dStage_roomControl_c::mStatus[3].mRoomDt.getFileList2Info(), nullptr);
  ASSERT_EQ(dStage_GetRoomKeepDoorInfo()->mNum, 1);
  EXPECT_EQ(dStage_GetRoomKeepDoorInfo()->mDrTgData[0].mData[25] & 0x3F, 3);
  EXPECT_EQ(stage.getRoomNo(), -1);
}

TEST_F(StageArchive, AMissingStageFileIsReported) {
  load(testing_support::ResourceArchive("stg").file("other.bin", "x").build());
  dStage_infoCreate();
  EXPECT_EQ(dComIfGp_getStage().getStagInfo(), nullptr);
  EXPECT_TRUE(log.contains("stage.dzs is missing"));
}

}  // namespace

namespace {

// A crafted file whose path record shares its offset word with the room table: linking the path turns the
// room table's word into a link to the points, where the "room list" word is a point's negative x. The check
// after the pass clears that word instead of leaving a link out of the file.
TEST_F(StageData, LinksWrittenOverByALaterLinkAreClearedAfterThePass) {
  StageFile file;
  const int fill = file.chunk("FILL", 0, std::string(8, '\0'));
  const int rtbl = file.chunk("RTBL", 1, std::string(4, '\0'));
  StageBytes point;
  point.u32(0).f32(-1.0f).f32(0).f32(0);
  const int ppnt = file.chunk("PPNT", 1, point);
  const int path = file.chunk("PATH", 1, "");
  file.setOffset(path, file.dataOffset(fill));
  Image image(file);
  dStage_stageDt_c& stage = dComIfGp_getStage();
  ASSERT_TRUE(dStage_dt_c_stageLoader(image.data(), image.size(), &stage));
  u8* points = image.at(file.dataOffset(ppnt));
  u8* word = image.at(file.dataOffset(rtbl));
  ASSERT_TRUE(OffsetPtr::isRelocated(word));
  EXPECT_EQ(reinterpret_cast<OffsetPtr*>(word)->get<u8>(), points);
  EXPECT_EQ(dStage_be::u32At(points + 4), 0u) << "the stray link is cleared";
  EXPECT_EQ(dComIfGp_getReverb(0), points[1] & 0x7F);
}

}  // namespace
