// Room control: room lists loading, showing and hiding rooms, the stay room and its zones, the object
// archive banks of "bank.bin" and "name.bin".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JKernel/JKRExpHeap.h"
#include "Morvex/SComponent/c_malloc.h"
#include "Morvex/SComponent/c_node.h"
#include "d/d_com_inf_game.h"
#include "d/d_stage.h"
#include "f_op/f_op_draw_tag.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_manager.h"
#include "f_pc/f_pc_name.h"
#include "f_pc/f_pc_node_req.h"
#include "narwick/os.h"
#include "testing/heap_arena.hpp"
#include "testing/log_capture.hpp"
#include "testing/stage_writer.hpp"

namespace {

using Room = dStage_roomControl_c;
using testing_support::StageBytes;
using testing_support::StageFile;

// The room numbers of the room scene requests waiting in the framework's queue, oldest first.
std::vector<int> requestedRooms() {
  std::vector<int> rooms;
  for (node_class* node = l_fpcNdRq_Queue.first; node != nullptr; node = node->next) {
    auto* request = static_cast<node_create_request*>(reinterpret_cast<create_tag_class*>(node)->data);
    if (request->proc_name == fpcNm_ROOM_SCENE_e && request->append != nullptr) {
      rooms.push_back(*static_cast<int*>(request->append));
    }
  }
  return rooms;
}

void cancelRoomRequests() {
  bool found = true;
  while (found) {
    found = false;
    for (node_class* node = l_fpcNdRq_Queue.first; node != nullptr; node = node->next) {
      auto* request = static_cast<node_create_request*>(reinterpret_cast<create_tag_class*>(node)->data);
      if (request->proc_name == fpcNm_ROOM_SCENE_e) {
        fpcNdRq_Cancel(request);
        found = true;
        break;
      }
    }
  }
}

class RoomControl : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::root_heap();
    // The framework, unless another rig of this program has started it already, with a request heap of
    // our own while the test runs.
    static JKRExpHeap* requestHeap = JKRExpHeap::create(0x40000, JKRHeap::getRootHeap(), false);
    mOldHeap = cMl::Heap;
    cMl::init(requestHeap);
    if (fpcLy_LayerList()->count == 0) {
      fpcM_Init();
      fopDwTg_CreateQueue();
    }
    cancelRoomRequests();
    OSReportEnable();
    reset();
  }
  void TearDown() override {
    cancelRoomRequests();
    cMl::init(mOldHeap);
    reset();
  }
  static void reset() {
    dComIfGp_getStage() = dStage_stageDt_c{};
    for (dStage_roomStatus_c& status : Room::mStatus) {
      status = dStage_roomStatus_c{};
    }
    for (int bank = 0; bank < Room::BANK_MAX; ++bank) {
      Room::setArcBank(bank, "");
    }
    Room::setArcBankFiles(nullptr, 0, nullptr, 0);
    Room::mStayNo = Room::mOldStayNo = Room::mNextStayNo = -1;
    Room::mNoChangeRoom = 0;
    Room::mRoomReadId = -1;
    g_dComIfG_gameInfo.play.mStartStage.set("F_SP00", 0, 0, 0);
  }
  static u8 flag(int room) { return Room::getStatusFlag(room); }
  static void exists(int room, u8 more = 0) { Room::mStatus[room].mFlag = Room::FLAG_EXIST | more; }

  testing_support::LogCapture log;
  JKRHeap* mOldHeap = nullptr;
};

TEST_F(RoomControl, ARoomTheListOmitsIsRemovedBeforeAnythingIsRequested) {
  exists(4);
  exists(5);
  const u8 list[] = {0x85, 0x86};
  EXPECT_EQ(Room::loadRoom(2, list, false), 0);
  EXPECT_EQ(flag(4), Room::FLAG_EXIST | Room::FLAG_DELETE | Room::FLAG_HIDE);
  EXPECT_EQ(flag(5), Room::FLAG_EXIST) << "named by the list";
  EXPECT_TRUE(requestedRooms().empty());

  // While room 4 is being deleted nothing moves.
  EXPECT_EQ(Room::loadRoom(2, list, false), 0);
  EXPECT_TRUE(requestedRooms().empty());

  Room::mStatus[4].mFlag = 0;  // its scene has ended
  EXPECT_EQ(Room::loadRoom(2, list, false), 1);
  EXPECT_EQ(requestedRooms(), std::vector<int>{6});
  EXPECT_EQ(Room::mStatus[5].mZoneCount, 2);
}

TEST_F(RoomControl, DuringPlayOneRoomIsRequestedPerCall) {
  const u8 list[] = {0x81, 0x02, 0x83};
  EXPECT_EQ(Room::loadRoom(3, list, false), 1);
  EXPECT_EQ(requestedRooms(), std::vector<int>{1});
  EXPECT_EQ(flag(1), Room::FLAG_CREATING);
  EXPECT_EQ(Room::loadRoom(3, list, false), 0) << "a room scene is being created";

  exists(1);
  EXPECT_EQ(Room::loadRoom(3, list, false), 1);
  EXPECT_EQ(requestedRooms(), (std::vector<int>{1, 2}));
  EXPECT_EQ(flag(2), Room::FLAG_CREATING | Room::FLAG_HIDE | Room::FLAG_NO_SHOW) << "named without its show bit";
  EXPECT_EQ(flag(3), 0);
}

TEST_F(RoomControl, AtStageStartEveryShownRoomIsRequestedAtOnce) {
  const u8 list[] = {0x81, 0x02, 0x83};
  EXPECT_EQ(Room::loadRoom(3, list, true), 1);
  EXPECT_EQ(requestedRooms(), (std::vector<int>{1, 3}));
  EXPECT_EQ(flag(1), Room::FLAG_CREATING);
  EXPECT_EQ(flag(2), 0) << "rooms without show are not loaded at the start";
  EXPECT_EQ(flag(3), Room::FLAG_CREATING);
}

TEST_F(RoomControl, HidingAndShowingLoadedRooms) {
  struct Case {
    const char* what;
    u8 before;
    u8 entry;
    u8 after;
  };
  const u8 E = Room::FLAG_EXIST, H = Room::FLAG_HIDE, D = Room::FLAG_DOOR_LEAVE, N = Room::FLAG_NO_SHOW;
  const Case cases[] = {
      {"named without show: hidden", E, 0x02, u8(E | H | N)},
      {"named with show again: shown", u8(E | H | N), 0x82, E},
      {"left through a door: stays visible", u8(E | D), 0x02, u8(E | D | N)},
      {"already loaded without show", u8(E | N), 0x02, u8(E | N)},
      {"shown and named with show", E, 0x82, E},
      {"hidden by a door, named with show", u8(E | H), 0x82, u8(E | H)},
  };
  for (const Case& c : cases) {
    Room::mStatus[2].mFlag = c.before;
    EXPECT_EQ(Room::loadRoom(1, &c.entry, false), 1) << c.what;
    EXPECT_EQ(flag(2), c.after) << c.what;
  }
  EXPECT_TRUE(requestedRooms().empty());
}

TEST_F(RoomControl, TheNoChangeFlagHoldsRoomsUnlessAReadOverrideIsGiven) {
  const u8 list[] = {0x81};
  Room::onNoChangeRoom();
  EXPECT_EQ(Room::loadRoom(1, list, false), 0);
  Room::setRoomReadId(1);
  EXPECT_EQ(Room::loadRoom(1, list, false), 1);
  EXPECT_EQ(requestedRooms(), std::vector<int>{1});
  EXPECT_EQ(Room::loadRoom(0, nullptr, false), 0) << "room 1 is being created";
}

TEST_F(RoomControl, AnEmptyListRemovesEveryRoomThenIsApplied) {
  exists(7);
  EXPECT_EQ(Room::loadRoom(0, nullptr, false), 0);
  EXPECT_EQ(flag(7), Room::FLAG_EXIST | Room::FLAG_DELETE | Room::FLAG_HIDE);
  Room::mStatus[7].mFlag = 0;
  EXPECT_EQ(Room::loadRoom(0, nullptr, false), 1);
}

TEST_F(RoomControl, StatusLookupsStayInsideTheTable) {
  EXPECT_EQ(Room::getStatusRoomDt(64), nullptr);
  EXPECT_EQ(Room::getStatusRoomDt(-1), nullptr);
  EXPECT_EQ(Room::getStatusRoomDt(63), &Room::mStatus[63].mRoomDt);
  EXPECT_EQ(Room::getMemoryBlock(3), nullptr) << "no block";
  Room::mStatus[3].mFlag = Room::FLAG_BG;
  EXPECT_TRUE(Room::checkRoomDisp(3));
  Room::mStatus[3].mFlag = Room::FLAG_BG | Room::FLAG_HIDE;
  EXPECT_FALSE(Room::checkRoomDisp(3));
  EXPECT_FALSE(Room::checkRoomDisp(64));
}

TEST_F(RoomControl, TheStayRoomRemembersThePreviousOne) {
  Room::setStayNo(3);
  Room::setStayNo(5);
  EXPECT_EQ(Room::getStayNo(), 5);
  EXPECT_EQ(Room::getOldStayNo(), 3);
  EXPECT_EQ(Room::getNextStayNo(), 5);
  EXPECT_EQ(Room::mStatus[5].mStayed, 1);
  Room::setNextStayNo(6);
  EXPECT_EQ(Room::getStayNo(), 5);
  Room::setStayNo(-1);
  EXPECT_EQ(Room::getStayNo(), -1);
}

// A stage whose room table gives room 0 the list {1 shown, 2 hidden} with time-pass mode 2, and room 1
// the list {0 shown, 1 shown}.
struct TableStage {
  TableStage() {
    StageBytes table;
    table.u32(0).u32(0);                       // two rooms, linked below
    table.u8(2).u8(0).u8(0x02).u8(0).u32(0);   // entry of room 0 at 8
    table.u8(2).u8(0).u8(0x01).u8(0).u32(0);   // entry of room 1 at 16
    table.u8(0x81).u8(0x02).u8(0x80).u8(0x81); // lists at 24 and 26
    rtbl = file.chunk("RTBL", 2, table);
    file.link(rtbl, 0, rtbl, 8);
    file.link(rtbl, 4, rtbl, 16);
    file.link(rtbl, 12, rtbl, 24);
    file.link(rtbl, 20, rtbl, 26);
    image = file.build();
  }
  StageFile file;
  int rtbl;
  std::vector<uint8_t> image;
};

TEST_F(RoomControl, TheStartRoomRequestsItsShownRooms) {
  TableStage stage;
  ASSERT_TRUE(dStage_dt_c_stageLoader(stage.image.data(), static_cast<u32>(stage.image.size()), &dComIfGp_getStage()));
  dStage_roomInit(0);
  EXPECT_EQ(Room::getStayNo(), 0);
  EXPECT_EQ(Room::getTimePass(), 2);
  EXPECT_EQ(requestedRooms(), std::vector<int>{1});

  // A start room beyond the table only becomes the stay room.
  cancelRoomRequests();
  Room::mStatus[1].mFlag = 0;
  dStage_roomInit(9);
  EXPECT_EQ(Room::getStayNo(), 9);
  EXPECT_TRUE(requestedRooms().empty());
}

TEST_F(RoomControl, ThePlayersRoomCheck) {
  TableStage stage;
  ASSERT_TRUE(dStage_dt_c_stageLoader(stage.image.data(), static_cast<u32>(stage.image.size()), &dComIfGp_getStage()));
  EXPECT_EQ(dStage_RoomCheck(-1), 0) << "no room known";
  EXPECT_EQ(dStage_RoomCheck(nullptr), 0) << "no ground and no read override";
  EXPECT_EQ(dStage_RoomCheck(9), 1) << "beyond the room table";
  EXPECT_EQ(Room::getStayNo(), 9);

  EXPECT_EQ(dStage_RoomCheck(1), 1);
  EXPECT_EQ(Room::getStayNo(), 1);
  EXPECT_EQ(Room::getTimePass(), 1);
  EXPECT_EQ(requestedRooms(), std::vector<int>{0}) << "one room per call";

  // The read override picks the list while the stay room stays.
  cancelRoomRequests();
  Room::mStatus[0].mFlag = 0;
  Room::mStatus[1].mFlag = Room::FLAG_EXIST;
  Room::setRoomReadId(0);
  EXPECT_EQ(dStage_RoomCheck(1), 1);
  EXPECT_EQ(Room::getStayNo(), 1);
  EXPECT_EQ(requestedRooms(), std::vector<int>{2}) << "room 0's list";
  EXPECT_EQ(flag(2), Room::FLAG_CREATING | Room::FLAG_HIDE | Room::FLAG_NO_SHOW);

  // Without ground the override stands for the room under the player.
  cancelRoomRequests();
  Room::mStatus[2].mFlag = Room::FLAG_EXIST | Room::FLAG_HIDE | Room::FLAG_NO_SHOW;
  EXPECT_EQ(dStage_RoomCheck(nullptr), 1);
  EXPECT_EQ(Room::getStayNo(), 0);
  EXPECT_EQ(Room::getOldStayNo(), 1);
}

TEST_F(RoomControl, ZonesAreCountedDownAsThePlayerMoves) {
  StageFile file;
  StageBytes stag;
  stag.zeros(13).u8(2).zeros(45);  // stage type 2
  file.chunk("STAG", 1, stag);
  std::vector<uint8_t> image = file.build();
  ASSERT_TRUE(dStage_dt_c_stageInitLoader(image.data(), static_cast<u32>(image.size()), &dComIfGp_getStage()));
  ASSERT_NE(dComIfGp_getStage().getStagInfo(), nullptr);
  g_dComIfG_gameInfo.info.mZone[4].mRoomNo = 3;
  Room::setZoneNo(3, 4);
  Room::mStatus[3].mZoneCount = 2;
  Room::setStayNo(3);

  Room::zoneCountCheck(5);
  EXPECT_EQ(Room::mStatus[3].mZoneCount, 1);
  EXPECT_EQ(Room::getZoneNo(3), 4);
  Room::zoneCountCheck(3);  // back to the room just left: nothing counted
  EXPECT_EQ(Room::mStatus[3].mZoneCount, 1);
  EXPECT_EQ(Room::getOldStayNo(), 5);
  Room::zoneCountCheck(6);
  EXPECT_EQ(Room::mStatus[3].mZoneCount, 0);
  EXPECT_EQ(Room::getZoneNo(3), -1);
  EXPECT_EQ(g_dComIfG_gameInfo.info.mZone[4].mRoomNo, -1) << "the zone left the save";
  EXPECT_EQ(Room::getStayNo(), 6);
}

// "name.bin": one byte, then names of 10 bytes. "bank.bin": a count, then records of room, layer and 32
// name indices.
struct BankFiles {
  explicit BankFiles(const std::vector<std::string>& names) {
    this->names.push_back(0);
    for (const std::string& name : names) {
      std::string padded = name;
      padded.resize(10, '\0');
      this->names.insert(this->names.end(), padded.begin(), padded.end());
    }
    banks.push_back(0);
  }
  void record(u8 room, u8 layer, const std::vector<u8>& indices) {
    banks[0]++;
    banks.push_back(room);
    banks.push_back(layer);
    for (int i = 0; i < 32; ++i) {
      banks.push_back(i < static_cast<int>(indices.size()) ? indices[i] : 255);
    }
  }
  void install() {
    Room::setArcBankFiles(names.data(), static_cast<u32>(names.size()), banks.data(), static_cast<u32>(banks.size()));
  }
  std::vector<u8> names;
  std::vector<u8> banks;
};

TEST_F(RoomControl, TheFirstBankToChange) {
  BankFiles files({"Kmdl", "packA", "Obj_b"});
  files.record(2, 0, {0, 1});
  files.record(2, 3, {2});
  files.install();

  EXPECT_EQ(Room::getFirstChangeBank(2), 0) << "nothing held yet";
  Room::setArcBank(0, "Kmdl");
  EXPECT_EQ(Room::getFirstChangeBank(2), 1);
  Room::setArcBank(1, "packA");
  EXPECT_EQ(Room::getFirstChangeBank(2), 32) << "every bank matches";
  Room::setArcBank(9, "Stale");
  EXPECT_EQ(Room::getFirstChangeBank(2), 9) << "index 255 wants the bank empty";
  EXPECT_EQ(Room::getFirstChangeBank(5), 0) << "no record for the room";

  g_dComIfG_gameInfo.play.mStartStage.setLayer(3);
  char name[10];
  ASSERT_TRUE(Room::getWantedArcBank(2, 0, name));
  EXPECT_STREQ(name, "Obj_b") << "the record of the current layer";
}

TEST_F(RoomControl, WithoutNameBinNoBankChanges) {
  BankFiles files({"Kmdl"});
  files.record(2, 0, {0});
  Room::setArcBankFiles(nullptr, 0, files.banks.data(), static_cast<u32>(files.banks.size()));
  EXPECT_EQ(Room::getFirstChangeBank(2), 0);
  char name[10];
  EXPECT_FALSE(Room::getWantedArcBank(2, 0, name));
  EXPECT_EQ(Room::getBankRecord(2, 0), nullptr) << "bank.bin is dropped without name.bin";
}

TEST_F(RoomControl, ANameIndexPastNameBinNamesNothing) {
  BankFiles files({"Kmdl", "Obj_b"});
  files.record(2, 0, {1, 2, 200});
  files.install();
  char name[10];
  ASSERT_TRUE(Room::getWantedArcBank(2, 0, name));
  EXPECT_STREQ(name, "Obj_b");
  ASSERT_TRUE(Room::getWantedArcBank(2, 1, name));
  EXPECT_STREQ(name, "");
  EXPECT_TRUE(log.contains("bank.bin: name 2 of bank 1 lies outside name.bin (21 bytes)"));
  ASSERT_TRUE(Room::getWantedArcBank(2, 2, name));
  EXPECT_STREQ(name, "");
}

TEST_F(RoomControl, ABankFileShorterThanItsCountIsReadAsFarAsItGoes) {
  BankFiles files({"Kmdl"});
  files.record(2, 0, {0});
  files.banks[0] = 9;  // claims nine records
  files.install();
  EXPECT_NE(Room::getBankRecord(2, 0), nullptr);
  EXPECT_EQ(Room::getBankRecord(3, 0), nullptr);
  files.banks.resize(20);  // not even one whole record
  files.install();
  EXPECT_EQ(Room::getBankRecord(2, 0), nullptr);
}

TEST_F(RoomControl, ResettingBanksSkipsEmptyOnesAndKeepsFailedOnes) {
  Room::setArcBank(3, "Nowhere");
  Room::setArcBank(31, "Gone");
  EXPECT_TRUE(Room::resetArchiveBank(0));
  EXPECT_TRUE(log.contains("Bank[3] : Nowhere.arc Sync Read Error !!"));
  EXPECT_TRUE(log.contains("Bank[31] : Gone.arc Sync Read Error !!"));
  EXPECT_STREQ(Room::getArcBank(3), "Nowhere") << "a failed archive stays in its bank";
  EXPECT_TRUE(Room::resetArchiveBank(32));
  EXPECT_STREQ(Room::getArcBank(99), "");
  Room::setArcBank(4, "LongerThanNine");
  EXPECT_STREQ(Room::getArcBank(4), "LongerTha");
}

}  // namespace
