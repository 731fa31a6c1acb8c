// The name scene with the file select's and the brightness check's scripted choices: the path from the file
// choice to the play scene with and without the brightness check, in and outside the HD edition, new and
// loaded games, and the first-get bits of the gems.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "JKernel/JKRDvdRipper.h"
#include "JKernel/JKRExpHeap.h"
#include "Morvex/SComponent/c_malloc.h"
#include "d/d_bright_check.h"
#include "d/d_com_inf_game.h"
#include "d/d_file_select.h"
#include "d/d_s_name.h"
#include "f_op/f_op_draw_tag.h"
#include "f_op/f_op_overlap_mng.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_manager.h"
#include "f_pc/f_pc_name.h"
#include "f_pc/f_pc_node_req.h"
#include "m_Do/m_Do_Reset.h"
#include "m_Do/m_Do_dvd_thread.h"
#include "m_Do/m_Do_ext_heap.h"
#include "narwick/dvd.h"
#include "narwick/os.h"
#include "testing/disc_image.hpp"
#include "testing/heap_arena.hpp"
#include "testing/resource_archive.hpp"
#include "testing/temp_dir.hpp"
#include "testing/wait.hpp"
#include "vesk/config/config.hpp"
#include "vesk/content/hd_content.hpp"
#include "vesk/content/version.hpp"
#include "vesk/settings/settings.hpp"

#include "scene_change_requests.h"

namespace {

void startNameFramework() {
  static bool started = false;
  if (started) {
    return;
  }
  started = true;
  JKRExpHeap* root = testing_support::root_heap();
  root->becomeSystemHeap();
  root->becomeCurrentHeap();
  if (fpcLy_LayerList()->count == 0) {
    fpcM_Init();
    fopDwTg_CreateQueue();
  }
}


class NameScene : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::root_heap();
    testing_support::reset_heaps();
    OSReportEnable();
    startNameFramework();
    mSavedProcessHeap = cMl::Heap;
    cMl::init(JKRExpHeap::create(0x100000, nullptr, false));
    JKRDvdRipper::sHeap = JKRExpHeap::create(0x40000, nullptr, false);
    gameHeap = JKRExpHeap::create(0x300000, nullptr, false);
    archiveHeap = JKRExpHeap::create(0x200000, nullptr, false);
    j2dHeap = JKRExpHeap::create(0x100000, nullptr, false);
    vesk::config::shutdown();
    vesk::UserSettings& settings = vesk::getSettings();
    for (vesk::config::ConfigVarBase* var :
         std::initializer_list<vesk::config::ConfigVarBase*>{&settings.backend.hdContentPath, &settings.game.language,
                                                             &settings.game.hideTvSettingsScreen,
                                                             &settings.game.disableGemCutscenes}) {
      vesk::config::Register(*var);
    }
    settings.backend.hdContentPath.setValue("");
    settings.game.hideTvSettingsScreen.setValue(true);
    settings.game.disableGemCutscenes.setValue(false);
    vesk::avhd_active();
    mSavedReset = mDoRst::mResetData;
    mDoRst::mResetData = &mReset;
    dFile_select_c::sScript = dFile_select_script_c{};
    dBrightCheck_c::sStepsToConfirm = 1;

    const auto image = m_dir.path() / "disc.iso";
    testing_support::write_file(
        image, testing_support::tiny_vantor_image()
                   .game_id("KQ4E77")
                   .file("/res/Object/fileSel.arc",
                         testing_support::ResourceArchive("fileSel").file("a.bin", "layout").build())
                   .build());
    ASSERT_TRUE(dadaza_dvd_open(image.c_str()));
    vesk::version::init();
    mDoDvdThd::create(16);
    dComIfG_ct();
    dComIfGs_getSaveInfo().init();

    mBlock.assign(sizeof(dScnName_c) + 64, 0);
    void* aligned = mBlock.data() + (64 - reinterpret_cast<uintptr_t>(mBlock.data()) % 64) % 64;
    mScene = static_cast<dScnName_c*>(aligned);
    mScene->layer_tag.layer = fpcLy_RootLayer();
    mScene->id = 0x4100;
    mScene->proc_name = fpcNm_NAME_SCENE_e;
  }
  void TearDown() override {
    scene_change_requests::take();
    if (mCreated) {
      dScnName_Delete(mScene);
    }
    for (auto& info : g_dComIfG_gameInfo.mResControl.mObjectInfo) {
      if (info.mDMCommand != nullptr) {
        const mDoDvdThd_command_c* command = info.mDMCommand;
        EXPECT_TRUE(testing_support::wait_until([command] { return command->sync(); }));
      }
      info.deleteArchiveRes();
    }
    dComIfG_ct();
    mDoRst::mResetData = mSavedReset;
    dFile_select_c::sScript = dFile_select_script_c{};
    dadaza_dvd_close();
    vesk::getSettings().backend.hdContentPath.setValue("");
    vesk::config::shutdown();
    JKRDvdRipper::sHeap = nullptr;
    gameHeap = archiveHeap = j2dHeap = nullptr;
    cMl::init(mSavedProcessHeap);
    testing_support::reset_heaps();
  }

  void create() {
    ASSERT_TRUE(testing_support::wait_until([this] { return dScnName_Create(mScene) == cPhs_RES_DONE; }));
    mCreated = true;
  }
  // Runs game steps until the scene asks for a scene change; the number of steps it took.
  int stepsToChange() {
    for (int step = 1; step <= 200; ++step) {
      dScnName_Execute(mScene);
      dScnName_Draw(mScene);
      mChanges = scene_change_requests::take();
      if (!mChanges.empty()) {
        return step;
      }
    }
    return -1;
  }
  // Steps until the file select has made its choice; the main state is then left in the next step.
  void stepToChoice() {
    for (int step = 0; step < 40 && (mScene->mFileSelect == nullptr || mScene->mFileSelect->mFileChosen == 0); ++step) {
      dScnName_Execute(mScene);
    }
    ASSERT_EQ(mScene->mFileSelect->mFileChosen, 1);
  }
  void makeHdActive() {
    std::filesystem::create_directories(m_dir.path() / "content" / "res" / "LayoutPlimm");
    vesk::getSettings().backend.hdContentPath.setValue((m_dir.path() / "content").string());
    ASSERT_TRUE(vesk::avhd_active());
  }
  static const dStage_nextStage_c& next() { return g_dComIfG_gameInfo.play.mNextStage; }

  testing_support::TempDir m_dir;
  std::vector<u8> mBlock;
  dScnName_c* mScene = nullptr;
  bool mCreated = false;
  std::vector<s16> mChanges;
  mDoRstData mReset{};
  mDoRstData* mSavedReset = nullptr;
  JKRHeap* mSavedProcessHeap = nullptr;
};

TEST_F(NameScene, CreationLoadsTheArchiveAndSetsUpTheScreens) {
  create();
  ASSERT_NE(mScene->mFileSelect, nullptr);
  ASSERT_NE(mScene->mBrightCheck, nullptr);
  EXPECT_NE(mScene->mFileSelect->mpArchive, nullptr);
  EXPECT_EQ(mScene->mCount, 15);
  EXPECT_EQ(mScene->mMainProc, dScnName_c::kFileSelectOpen);
  EXPECT_EQ(dComIfGs_getNoFile(), 0);
  EXPECT_EQ(dComIfGp_getWindowNum(), 1);
  EXPECT_FLOAT_EQ(mScene->mCamera.mView.mFovy, 45.0f);
  EXPECT_FLOAT_EQ(mScene->mCamera.mView.mEye.z, -1000.0f);
}

TEST_F(NameScene, AMissingArchiveFailsTheCreation) {
  dadaza_dvd_close();
  const auto image = m_dir.path() / "empty.iso";
  testing_support::write_file(image, testing_support::tiny_vantor_image().game_id("KQ4E77").build());
  ASSERT_TRUE(dadaza_dvd_open(image.c_str()));
  s32 result = cPhs_RES_WAIT;
  ASSERT_TRUE(testing_support::wait_until([&] {
    result = dScnName_Create(mScene);
    return result != cPhs_RES_WAIT;
  }));
  EXPECT_EQ(result, cPhs_RES_FAIL);
}

TEST_F(NameScene, HiddenTvSettingsGoStraightToTheGame) {
  create();
  for (int step = 0; step < 15; ++step) {
    dScnName_Execute(mScene);
  }
  EXPECT_EQ(mScene->mMainProc, dScnName_c::kFileSelectMain) << "15 steps of opening";
  stepToChoice();
  EXPECT_EQ(mScene->mMainProc, dScnName_c::kFileSelectClose);
  EXPECT_EQ(mScene->mBusy, 1);
  EXPECT_EQ(stepsToChange(), 2) << "one step closes, the next changes the scene";
  EXPECT_EQ(mChanges, std::vector<s16>{fpcNm_PLAY_SCENE_e});
  EXPECT_EQ(mScene->mDrawProc, dScnName_c::kDrawFileSelect) << "no brightness check";
}

TEST_F(NameScene, ShownTvSettingsRunTheBrightnessCheckFirst) {
  vesk::getSettings().game.hideTvSettingsScreen.setValue(false);
  dBrightCheck_c::sStepsToConfirm = 3;
  create();
  stepToChoice();
  EXPECT_EQ(mScene->mShowBrightCheck, 1);
  EXPECT_EQ(mScene->mCount, 15);
  // 15 steps of fading out, 15 of fading in, three until the check is confirmed, then the change.
  EXPECT_EQ(stepsToChange(), 15 + 15 + 3 + 1);
  EXPECT_EQ(mScene->mDrawProc, dScnName_c::kDrawBrightCheck);
  EXPECT_EQ(mScene->mBrightCheck->mDone, 1);
}

TEST_F(NameScene, TheHdEditionNeverShowsTheBrightnessCheck) {
  makeHdActive();
  vesk::getSettings().game.hideTvSettingsScreen.setValue(false);
  create();
  stepToChoice();
  EXPECT_EQ(mScene->mShowBrightCheck, 0);
  EXPECT_EQ(stepsToChange(), 2);
  EXPECT_EQ(mScene->mDrawProc, dScnName_c::kDrawFileSelect);
}

TEST_F(NameScene, ANewGameStartsAtTheFirstStageAndLosesTheGemBits) {
  create();
  stepToChoice();
  for (u8 item = 1; item <= 8; ++item) {
    dComIfGs_onItemFirstBit(item);
  }
  ASSERT_GT(stepsToChange(), 0);
  EXPECT_STREQ(next().getName(), "F_SP108");
  EXPECT_EQ(next().getPoint(), 21);
  EXPECT_EQ(next().getRoomNo(), 1);
  EXPECT_EQ(next().getLayer(), 13);
  for (u8 item = 1; item <= 7; ++item) {
    EXPECT_FALSE(dComIfGs_isItemFirstBit(item)) << int{item};
  }
  EXPECT_TRUE(dComIfGs_isItemFirstBit(8));
}

TEST_F(NameScene, GemBitsStayWhenTheirCutscenesAreOff) {
  vesk::getSettings().game.disableGemCutscenes.setValue(true);
  create();
  stepToChoice();
  dComIfGs_onItemFirstBit(3);
  ASSERT_GT(stepsToChange(), 0);
  EXPECT_TRUE(dComIfGs_isItemFirstBit(3));
}

TEST_F(NameScene, ALoadedGameStartsAtItsReturnPlace) {
  dFile_select_c::sScript.mNewGame = false;
  dFile_select_c::sScript.mFile = 2;
  create();
  stepToChoice();
  dComIfGs_getSaveInfo().getPlayer().mPlayerReturnPlace.set("R_SP01", 4, 9);
  ASSERT_GT(stepsToChange(), 0);
  EXPECT_STREQ(next().getName(), "R_SP01");
  EXPECT_EQ(next().getRoomNo(), 4);
  EXPECT_EQ(next().getPoint(), 9);
  EXPECT_EQ(next().getLayer(), -1);
}

TEST_F(NameScene, TheHdTitleRequestGoesBackToTheOpening) {
  makeHdActive();
  dFile_select_c::sScript.mBackToTitle = true;
  create();
  for (int step = 0; step < 16; ++step) {
    dScnName_Execute(mScene);
  }
  EXPECT_EQ(scene_change_requests::take(), std::vector<s16>{fpcNm_OPENING_SCENE_e});
  EXPECT_FALSE(mScene->mFileSelect->mBackToTitle) << "the request is taken";
}

TEST_F(NameScene, AResetStopsTheScreensUnlessBusy) {
  create();
  mReset.mResetRequest = 1;
  mReset.mDiscMissing = 1;  // so the reset is not carried out here
  for (int step = 0; step < 20; ++step) {
    dScnName_Execute(mScene);
  }
  EXPECT_EQ(mScene->mMainProc, dScnName_c::kFileSelectOpen);
  EXPECT_EQ(mScene->mCount, 15);
  mReset = mDoRstData{};
}

TEST_F(NameScene, DeletionReleasesTheArchiveAndTheWindow) {
  create();
  dComIfGs_setItem(12, 107);
  dScnName_Delete(mScene);
  mCreated = false;
  EXPECT_EQ(dComIfG_getObjectResInfo("fileSel"), nullptr);
  EXPECT_EQ(dComIfGp_getWindowNum(), 0);
  EXPECT_EQ(dComIfGd_getView(), nullptr);
  EXPECT_EQ(dComIfGs_getItem(12, false), 103) << "hot spring water cools";
}

}  // namespace
