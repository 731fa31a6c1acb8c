// Resource control: archives claimed by name and counted, mounted by the DVD thread, their files fetched
// by name, index or id; nested archives become object slots; the phase-driven loads and the loader object.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "JKernel/JKRDvdRipper.h"
#include "JKernel/JKRExpHeap.h"
#include "d/d_com_inf_game.h"
#include "d/d_resorce.h"
#include "m_Do/m_Do_dvd_thread.h"
#include "m_Do/m_Do_ext_heap.h"
#include "narwick/os.h"
#include "testing/heap_arena.hpp"
#include "testing/log_capture.hpp"
#include "testing/resource_archive.hpp"
#include "testing/virtual_disc.hpp"
#include "testing/wait.hpp"

namespace {

using testing_support::ResourceArchive;

std::string res_sample(size_t size, char seed) {
  std::string out(size, '\0');
  for (size_t i = 0; i < size; ++i) {
    out[i] = static_cast<char>(seed + i % 13);
  }
  return out;
}

std::string always_archive() { return ResourceArchive("always").file("inner.bin", res_sample(64, 'a')).build(); }

// "A": a plain file, and a nested archive in a directory of type "ARC ".
std::string object_archive() {
  return ResourceArchive("a")
      .file("data.bin", res_sample(100, 'A'), ResourceArchive::kFile, 7)
      .directory("arc", "ARC ")
      .file("arc/Always.arc", always_archive())
      .build();
}

class ResourceControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::root_heap();
    testing_support::reset_heaps();
    OSReportEnable();
    commandHeap = JKRExpHeap::create(0x10000, nullptr, false);
    archiveHeap = JKRExpHeap::create(0x40000, nullptr, false);
    gameHeap = JKRExpHeap::create(0x40000, nullptr, false);
    JKRDvdRipper::sHeap = JKRExpHeap::create(0x10000, nullptr, false);
    disc.file("/res/Object/A.arc", object_archive())
        .file("/res/Object/B.arc", ResourceArchive("b").file("b.bin", res_sample(32, 'b')).build());
    ASSERT_TRUE(disc.mount());
    mDoDvdThd::create(16);
  }
  void TearDown() override {
    auto& control = g_dComIfG_gameInfo.mResControl;
    for (auto& info : control.mObjectInfo) {
      waitMount(info);
      info.deleteArchiveRes();
    }
    for (auto& info : control.mStageInfo) {
      waitMount(info);
      info.deleteArchiveRes();
    }
    commandHeap = archiveHeap = gameHeap = nullptr;
    JKRDvdRipper::sHeap = nullptr;
    testing_support::reset_heaps();
  }

  static void waitMount(const dRes_info_c& info) {
    if (info.mDMCommand != nullptr) {
      const mDoDvdThd_command_c* command = info.mDMCommand;
      ASSERT_TRUE(testing_support::wait_until([command] { return command->sync(); }));
    }
  }
  // Polls the slot until the mount has finished; the sync result then.
  static int loaded(const char* name) {
    dRes_info_c* info = dComIfG_getObjectResInfo(name);
    if (info == nullptr) {
      return -1;
    }
    waitMount(*info);
    return dComIfG_syncObjectRes(name);
  }

  testing_support::VirtualDisc disc;
  testing_support::LogCapture log;
};

TEST_F(ResourceControlTest, SlotsAreSharedByNameIgnoringCaseAndCountedDown) {
  ASSERT_EQ(dComIfG_setObjectRes("A", 0, nullptr), 1);
  ASSERT_EQ(dComIfG_setObjectRes("a", 0, nullptr), 1);
  dRes_info_c* info = dComIfG_getObjectResInfo("A");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info, &g_dComIfG_gameInfo.mResControl.mObjectInfo[0]);
  EXPECT_EQ(info->getCount(), 2);
  EXPECT_EQ(g_dComIfG_gameInfo.mResControl.mObjectInfo[1].getCount(), 0) << "no second slot";

  ASSERT_EQ(loaded("A"), 0);
  EXPECT_EQ(dComIfG_syncAllObjectRes(), 0);
  auto* data = static_cast<const char*>(dComIfG_getObjectRes("a", "data.bin"));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(data, 100), res_sample(100, 'A'));
  const int index = dComIfG_getObjctResName2Index("A", "data.bin");
  ASSERT_GE(index, 0);
  EXPECT_EQ(dComIfG_getObjectRes("A", index), data);
  EXPECT_EQ(dComIfG_getObjectIDRes("A", 7), data);
  EXPECT_EQ(dComIfG_getObjectRes("A", "none.bin"), nullptr);
  EXPECT_EQ(dComIfG_getObjctResName2Index("A", "none.bin"), -1);

  EXPECT_EQ(dComIfG_deleteObjectResMain("A"), 1);
  EXPECT_EQ(info->getCount(), 1);
  EXPECT_EQ(dComIfG_deleteObjectResMain("A"), 1);
  EXPECT_EQ(info->getCount(), 0);
  EXPECT_EQ(info->getArchive(), nullptr);
  EXPECT_EQ(dComIfG_getObjectResInfo("A"), nullptr);
  EXPECT_EQ(dComIfG_deleteObjectResMain("A"), 0);
  EXPECT_EQ(dComIfG_syncObjectRes("A"), -1);
}

TEST_F(ResourceControlTest, NestedArchiveBecomesAnObjectSlotAndGoesWithItsParent) {
  ASSERT_EQ(dComIfG_setObjectRes("A", 0, nullptr), 1);
  ASSERT_EQ(loaded("A"), 0);
  dRes_info_c* always = dComIfG_getObjectResInfo("Always");
  ASSERT_NE(always, nullptr);
  EXPECT_TRUE(always->isLoaded());
  EXPECT_EQ(always->getCount(), 1);
  auto* inner = static_cast<const char*>(dComIfG_getObjectRes("Always", "inner.bin"));
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(std::string(inner, 64), res_sample(64, 'a'));

  EXPECT_EQ(dComIfG_deleteObjectResMain("A"), 1);
  EXPECT_EQ(dComIfG_getObjectResInfo("Always"), nullptr) << "released with the archive that held it";
}

TEST_F(ResourceControlTest, FetchingReportsReadingAndIndexOverAndUnknownArchives) {
  ASSERT_EQ(dComIfG_setObjectRes("B", 0, nullptr), 1);
  // The slot takes the archive only when a user asks for its state.
  EXPECT_EQ(dComIfG_getObjectRes("B", "b.bin"), nullptr);
  EXPECT_TRUE(log.contains("<B.arc> getRes: res during reading !!"));
  ASSERT_EQ(loaded("B"), 0);
  EXPECT_NE(dComIfG_getObjectRes("B", 0), nullptr);
  EXPECT_EQ(dComIfG_getObjectRes("B", 5), nullptr);
  EXPECT_TRUE(log.contains("<B.arc> getRes: res index over !! index=5 count="));
  EXPECT_EQ(dComIfG_getObjectRes("B", -1), nullptr);
  EXPECT_EQ(dComIfG_getObjectRes("C", "b.bin"), nullptr);
  EXPECT_EQ(dComIfG_getObjectIDRes("B", 999), nullptr);
}

TEST_F(ResourceControlTest, MountFailuresReportAndLeaveTheSlotClaimed) {
  EXPECT_EQ(dComIfG_setObjectRes("None", 0, nullptr), 0);
  EXPECT_TRUE(log.contains("<None.arc> dRes_control_c::setRes: res info set error !!"));
  EXPECT_EQ(dComIfG_getObjectResInfo("None"), nullptr) << "the slot was released";

  // A slot claimed without a mount command never loads; it stays claimed until released.
  auto& control = g_dComIfG_gameInfo.mResControl;
  ASSERT_EQ(dRes_control_c::setRes("Bare", control.mObjectInfo, dRes_control_c::OBJECT_INFO_MAX, "", 0, nullptr), 1);
  EXPECT_EQ(dComIfG_syncObjectRes("Bare"), -1);
  EXPECT_EQ(dComIfG_syncObjectRes("Bare"), -1) << "every later step fails too";
  EXPECT_NE(dComIfG_getObjectResInfo("Bare"), nullptr);
  EXPECT_EQ(dComIfG_deleteObjectResMain("Bare"), 1);
  EXPECT_EQ(dComIfG_getObjectResInfo("Bare"), nullptr);
}

TEST_F(ResourceControlTest, FullTableRefusesAndNamesCompareInTenCharacters) {
  dRes_info_c table[2];
  EXPECT_EQ(dRes_control_c::setRes("LongName10", table, 2, "", 0, nullptr), 1);
  EXPECT_EQ(std::memcmp(table[0].mArchiveName, "LongName10", 10), 0);
  // Only the first ten characters are kept, so the slot answers to both.
  EXPECT_EQ(dRes_control_c::setRes("longname10ext", table, 2, "", 0, nullptr), 1);
  EXPECT_EQ(table[0].getCount(), 2);
  EXPECT_EQ(dRes_control_c::setRes("Second", table, 2, "", 0, nullptr), 1);
  EXPECT_EQ(dRes_control_c::setRes("Third", table, 2, "", 0, nullptr), 0);
  EXPECT_TRUE(log.contains("<Third.arc> dRes_control_c::setRes:"));
  EXPECT_EQ(dRes_control_c::getResInfo("Third", table, 2), nullptr);
  EXPECT_EQ(table[1].getCount(), 1) << "nothing changed";
  EXPECT_EQ(dRes_control_c::syncRes("Second", table, 2), -1) << "no mount command";
}

TEST_F(ResourceControlTest, ObjectArchivesFromMemoryKeepTheFirstArchive) {
  std::string bytes = always_archive();
  ASSERT_EQ(dComIfG_setObjectRes("Mem", bytes.data(), static_cast<u32>(bytes.size()), nullptr), 1);
  dRes_info_c* info = dComIfG_getObjectResInfo("Mem");
  ASSERT_NE(info, nullptr);
  JKRArchive* first = info->getArchive();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(dComIfG_syncObjectRes("Mem"), 0);
  EXPECT_EQ(dComIfG_setObjectRes("Mem", bytes.data(), static_cast<u32>(bytes.size()), nullptr), 1);
  EXPECT_EQ(info->getArchive(), first);
  EXPECT_EQ(info->getCount(), 2);
  auto* inner = static_cast<const char*>(dComIfG_getObjectRes("Mem", "inner.bin"));
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(std::string(inner, 64), res_sample(64, 'a'));
  EXPECT_EQ(dComIfG_deleteObjectResMain("Mem"), 1);
  EXPECT_EQ(dComIfG_deleteObjectResMain("Mem"), 1);
  EXPECT_EQ(dComIfG_getObjectResInfo("Mem"), nullptr);
}

TEST_F(ResourceControlTest, PhaseLoadCompletesInTheCallThatFindsTheArchiveReady) {
  request_of_phase_process_class phase{nullptr, 0};
  const int first = dComIfG_resLoad(&phase, "B");
  ASSERT_TRUE(first == cPhs_RES_WAIT || first == cPhs_RES_DONE);
  waitMount(*dComIfG_getObjectResInfo("B"));
  EXPECT_EQ(dComIfG_resLoad(&phase, "B"), cPhs_RES_DONE);
  EXPECT_EQ(phase.index, 2);
  EXPECT_EQ(dComIfG_getObjectResInfo("B")->getCount(), 1);
  EXPECT_EQ(dComIfG_resDelete(&phase, "B"), 1);
  EXPECT_EQ(phase.index, 0);
  EXPECT_EQ(dComIfG_getObjectResInfo("B"), nullptr);
  EXPECT_EQ(dComIfG_resDelete(&phase, "B"), 0);

  request_of_phase_process_class missing{nullptr, 0};
  EXPECT_EQ(dComIfG_resLoad(&missing, "None"), cPhs_RES_FAIL);
  EXPECT_TRUE(log.contains("None.arc Read Error !!"));
  auto& control = g_dComIfG_gameInfo.mResControl;
  ASSERT_EQ(dRes_control_c::setRes("Bare", control.mObjectInfo, dRes_control_c::OBJECT_INFO_MAX, "", 0, nullptr), 1);
  request_of_phase_process_class bare{nullptr, 0};
  EXPECT_EQ(dComIfG_resLoad(&bare, "Bare"), cPhs_RES_FAIL);
  EXPECT_TRUE(log.contains("Bare.arc Sync Read Error !!"));
}

TEST_F(ResourceControlTest, HeapLoadAnswersDoneOneCallLaterWithoutTouchingTheSlots) {
  JKRExpHeap* dataHeap = JKRExpHeap::create(0x20000, nullptr, false);
  ASSERT_NE(dataHeap, nullptr);
  request_of_phase_process_class phase{nullptr, 0};
  EXPECT_EQ(dComIfG_resLoad(&phase, "B", dataHeap), cPhs_RES_WAIT);
  waitMount(*dComIfG_getObjectResInfo("B"));
  // The loader thread may already have finished within the first call; then that call was the one.
  if (phase.index != 2) {
    EXPECT_EQ(dComIfG_resLoad(&phase, "B", dataHeap), cPhs_RES_WAIT) << "the call in which loading finishes";
    EXPECT_EQ(phase.index, 2);
  }
  EXPECT_EQ(dComIfG_resLoad(&phase, "B", dataHeap), cPhs_RES_DONE);
  // Complete again without asking the resource control: a deleted slot stays deleted.
  EXPECT_EQ(dComIfG_deleteObjectResMain("B"), 1);
  EXPECT_EQ(dComIfG_resLoad(&phase, "B", dataHeap), cPhs_RES_DONE);
  EXPECT_EQ(dComIfG_getObjectResInfo("B"), nullptr);
}

TEST_F(ResourceControlTest, LoaderLoadsInTurnAndReleasesWhatItFinished) {
  const char* names[] = {"A", "B", ""};
  {
    dComIfG_resLoader_c loader;
    int result = cPhs_RES_WAIT;
    for (int step = 0; step < 50 && result != cPhs_RES_DONE; ++step) {
      for (const char* name : {"A", "B"}) {
        if (dRes_info_c* info = dComIfG_getObjectResInfo(name)) {
          waitMount(*info);
        }
      }
      result = loader.load(names, nullptr);
      ASSERT_NE(result, cPhs_RES_FAIL);
    }
    ASSERT_EQ(result, cPhs_RES_DONE);
    EXPECT_EQ(loader.mIndex, 1);
    EXPECT_NE(dComIfG_getObjectResInfo("A"), nullptr);
    EXPECT_NE(dComIfG_getObjectResInfo("B"), nullptr);
  }
  EXPECT_EQ(dComIfG_getObjectResInfo("A"), nullptr);
  EXPECT_EQ(dComIfG_getObjectResInfo("Always"), nullptr);
  EXPECT_EQ(dComIfG_getObjectResInfo("B"), nullptr);

  // Cut short while "B" is still being read: "A" is released, "B" stays claimed.
  {
    dComIfG_resLoader_c loader;
    int result = cPhs_RES_WAIT;
    while (loader.mIndex == 0) {
      if (dRes_info_c* info = dComIfG_getObjectResInfo("A")) {
        waitMount(*info);
      }
      result = loader.load(names, nullptr);
      ASSERT_NE(result, cPhs_RES_FAIL);
    }
    EXPECT_EQ(result, cPhs_RES_WAIT);
    EXPECT_EQ(loader.mPhase.index, 0);
  }
  EXPECT_EQ(dComIfG_getObjectResInfo("A"), nullptr);
  EXPECT_EQ(dComIfG_getObjectResInfo("B"), nullptr) << "never claimed: the loader stopped before asking";

  dComIfG_resLoader_c unused;
  EXPECT_EQ(unused.mResNameTbl, nullptr);
}

}  // namespace
