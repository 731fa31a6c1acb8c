// The stage's set-up once its archive is loaded, and its teardown when the play scene ends: what a change inside the same stage keeps, and what a stage
// of type 1 carries over to the next one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JKernel/JKRDvdRipper.h"
#include "JKernel/JKRExpHeap.h"
#include "d/d_com_inf_game.h"
#include "d/d_resorce.h"
#include "d/d_stage.h"
#include "m_Do/m_Do_Reset.h"
#include "m_Do/m_Do_dvd_thread.h"
#include "m_Do/m_Do_ext_heap.h"
#include "testing/heap_arena.hpp"
#include "testing/resource_archive.hpp"
#include "testing/stage_writer.hpp"
#include "testing/virtual_disc.hpp"
#include "testing/wait.hpp"
#include "vesk/config/config.hpp"
#include "vesk/content/hd_content.hpp"
#include "vesk/settings/settings.hpp"

namespace {

using testing_support::StageBytes;
using testing_support::StageFile;

// A stage file with a STAG record of that type and one memory block.
std::string teardownStage(int type) {
  StageFile file;
  StageBytes stag;
  stag.zeros(9).u8(2 << 1).u8(0).u8(0).u8(0).u8(static_cast<uint8_t>(type)).zeros(45);
  file.chunk("STAG", 1, stag);
  StageBytes mem;
  mem.u32(0x400);
  file.chunk("MEM0", 1, mem);
  const std::vector<uint8_t> bytes = file.build();
  return std::string(bytes.begin(), bytes.end());
}

class StageTeardown : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::root_heap();
    testing_support::reset_heaps();
    vesk::config::shutdown();
    vesk::config::Register(vesk::getSettings().backend.hdContentPath);
    vesk::getSettings().backend.hdContentPath.setValue("");
    vesk::avhd_active();
    mSavedReset = mDoRst::mResetData;
    mDoRst::mResetData = &mReset;
    commandHeap = JKRExpHeap::create(0x10000, nullptr, false);
    archiveHeap = JKRExpHeap::create(0x80000, nullptr, false);
    gameHeap = JKRExpHeap::create(0x40000, nullptr, false);
    JKRDvdRipper::sHeap = JKRExpHeap::create(0x10000, nullptr, false);
    g_dComIfG_gameInfo.play.mNextStage = dStage_nextStage_c{};
    g_dComIfG_gameInfo.play.mStartStage.set("F_SP00", 0, 0, 0);
    dComIfGp_getStage() = dStage_stageDt_c{};
  }
  void TearDown() override {
    for (auto& info : g_dComIfG_gameInfo.mResControl.mStageInfo) {
      if (info.mDMCommand != nullptr) {
        const mDoDvdThd_command_c* command = info.mDMCommand;
        EXPECT_TRUE(testing_support::wait_until([command] { return command->sync(); }));
      }
      info.deleteArchiveRes();
    }
    dStage_roomControl_c::destroyMemoryBlock();
    dComIfGp_getStage() = dStage_stageDt_c{};
    g_dComIfG_gameInfo.play.mNextStage = dStage_nextStage_c{};
    mDoRst::mResetData = mSavedReset;
    commandHeap = archiveHeap = gameHeap = nullptr;
    JKRDvdRipper::sHeap = nullptr;
    testing_support::reset_heaps();
    vesk::config::shutdown();
  }
  void load(int type) {
    disc.file("/res/Stage/F_SP00/Stg_00.arc", testing_support::ResourceArchive("stg")
                                                  .directory("dzs", "DZS ")
                                                  .file("dzs/stage.dzs", teardownStage(type))
                                                  .build());
    ASSERT_TRUE(disc.mount());
    mDoDvdThd::create(16);
    ASSERT_EQ(dComIfG_setStageRes("Stg_00", nullptr), 1);
    ASSERT_TRUE(testing_support::wait_until([] { return dComIfG_syncStageRes("Stg_00") <= 0; }));
    ASSERT_EQ(dComIfG_syncStageRes("Stg_00"), 0);
    dStage_infoCreate();
    ASSERT_NE(dStage_roomControl_c::getMemoryBlockHeap(0), nullptr);
  }
  static bool loaded(const char* name) {
    dRes_info_c* info = dComIfG_getStageResInfo(name);
    return info != nullptr && info->isLoaded();
  }

  mDoRstData mReset{};
  mDoRstData* mSavedReset = nullptr;
  testing_support::VirtualDisc disc;
};

}  // namespace

TEST_F(StageTeardown, SetUpDecodesTheStageAndEntersTheStartRoom) {
  load(0);
  dStage_roomControl_c::setDemoArcName("Demo01");
  g_dComIfG_gameInfo.play.mStartStage.set("F_SP00", 3, 0, 0);
  dStage_Create();
  ASSERT_NE(dComIfGp_getStage().getStagInfo(), nullptr) << "the stage pass ran over stage.dzs";
  EXPECT_EQ(dStage_stagInfo_GetSaveTbl(dComIfGp_getStage().getStagInfo()), 2);
  EXPECT_EQ(dStage_roomControl_c::getStayNo(), 3) << "the start room is the stay room";
  EXPECT_STREQ(dStage_roomControl_c::getDemoArcName(), "");
  dStage_Delete();

  // Without a start room nothing is entered.
  dStage_roomControl_c::setStayNo(-1);
  g_dComIfG_gameInfo.play.mStartStage.set("F_SP00", -1, 0, 0);
  dStage_Create();
  EXPECT_EQ(dStage_roomControl_c::getStayNo(), -1);
}

TEST_F(StageTeardown, AChangeInsideTheStageKeepsMemoryAndArchive) {
  load(0);
  dComIfGp_setNextStage("F_SP00", 1, 2, 0);
  dStage_Delete();
  EXPECT_NE(dStage_roomControl_c::getMemoryBlockHeap(0), nullptr);
  EXPECT_TRUE(loaded("Stg_00"));
  EXPECT_EQ(dComIfGp_getStage().getStagInfo(), nullptr) << "the stage data object starts again";
}

TEST_F(StageTeardown, AResetRequestMakesItAFullChange) {
  load(0);
  dComIfGp_setNextStage("F_SP00", 1, 2, 0);
  mReset.mResetRequest = 1;
  dStage_Delete();
  EXPECT_EQ(dStage_roomControl_c::getMemoryBlockHeap(0), nullptr);
  EXPECT_FALSE(loaded("Stg_00"));
}

TEST_F(StageTeardown, AnotherStageReleasesTheArchiveUnlessTheTypeIsOne) {
  load(0);
  dComIfGp_setNextStage("F_SP01", 0, 0, 0);
  dStage_Delete();
  EXPECT_EQ(dStage_roomControl_c::getMemoryBlockHeap(0), nullptr);
  EXPECT_FALSE(loaded("Stg_00"));
  EXPECT_FALSE(loaded("Xtg_00"));
}

TEST_F(StageTeardown, AStageOfTypeOneIsCarriedOverAsXtg) {
  load(1);
  dComIfGp_setNextStage("F_SP01", 0, 0, 0);
  dStage_Delete();
  EXPECT_EQ(dStage_roomControl_c::getMemoryBlockHeap(0), nullptr);
  EXPECT_FALSE(loaded("Stg_00"));
  EXPECT_TRUE(loaded("Xtg_00"));
}
