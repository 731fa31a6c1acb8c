// The boot scene over a disc that holds every boot archive as a tiny archive: the create phases, the wait for
// the resident data, the hand-over of the archives, and the first scene after it (the opening, a save slot
// read from an in-memory card, a requested stage, or both).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "JKernel/JKRAram.h"
#include "JKernel/JKRAramHeap.h"
#include "JKernel/JKRDvdRipper.h"
#include "JKernel/JKRExpHeap.h"
#include "JKernel/JKRHeap.h"
#include "Morvex/SComponent/c_malloc.h"
#include "d/d_com_inf_game.h"
#include "d/d_drawlist.h"
#include "d/d_particle.h"
#include "d/d_s_logo.h"
#include "dadaza/config.h"
#include "f_op/f_op_actor_mng.h"
#include "f_op/f_op_draw_tag.h"
#include "f_op/f_op_overlap_mng.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_manager.h"
#include "f_pc/f_pc_name.h"
#include "f_pc/f_pc_node_req.h"
#include "m_Do/m_Do_MemCard.h"
#include "m_Do/m_Do_MemCardRWmng.h"
#include "m_Do/m_Do_Reset.h"
#include "m_Do/m_Do_audio.h"
#include "m_Do/m_Do_dvd_thread.h"
#include "m_Do/m_Do_ext_heap.h"
#include "m_Do/m_Do_main_state.h"
#include "narwick/dvd.h"
#include "narwick/os.h"
#include "testing/disc_image.hpp"
#include "testing/heap_arena.hpp"
#include "testing/log_capture.hpp"
#include "testing/resource_archive.hpp"
#include "testing/temp_dir.hpp"
#include "testing/wait.hpp"
#include "vesk/config/config.hpp"
#include "vesk/content/hd_content.hpp"
#include "vesk/content/version.hpp"
#include "vesk/globals.hpp"
#include "vesk/mods/svc/save.hpp"
#include "vesk/settings/settings.hpp"

#include "scene_change_requests.h"

namespace {

using testing_support::ResourceArchive;

std::string tinyArchive(const std::string& name) { return ResourceArchive(name).file("a.bin", name).build(); }

// The framework's root layer and auxiliary memory, once per program; both live in the root heap.
void startFramework() {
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
  // Auxiliary memory for the archives the boot mounts there.
  if (JKRAram::getManager() == nullptr) {
    dadaza::g_config.mem2Size = 0x100000;
    JKRAram::create(0x10000, 0xFFFFFFFF, 8, 8, 8);
  }
}


class LogoScene : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::root_heap();
    testing_support::reset_heaps();
    OSReportEnable();
    startFramework();
    mSavedProcessHeap = cMl::Heap;
    cMl::init(JKRExpHeap::create(0x100000, nullptr, false));
    JKRDvdRipper::sHeap = JKRExpHeap::create(0x40000, nullptr, false);
    gameHeap = JKRExpHeap::create(0x500000, nullptr, false);
    archiveHeap = JKRExpHeap::create(0x200000, nullptr, false);
    j2dHeap = JKRExpHeap::create(0x100000, nullptr, false);
    vesk::config::shutdown();
    vesk::UserSettings& settings = vesk::getSettings();
    vesk::config::Register(settings.backend.hdContentPath);
    vesk::config::Register(settings.game.language);
    settings.backend.hdContentPath.setValue("");
    vesk::avhd_active();
    mSavedReset = mDoRst::mResetData;
    mDoRst::mResetData = &mReset;
    mSavedInit = mDoAud_yelAudio_c::mInitFlag;
    mDoAud_yelAudio_c::mInitFlag = 1;
    vesk::SaveRequested = 0;
    vesk::StageRequested = vesk::StageRequest{};
    selectedLanguage = 0;
    g_mDoMemCd_control.mLoadResult = mDoMemCd_Ctrl_c::SYNC_RUNNING;
    g_mDoMemCd_control.mCommand = mDoMemCd_Ctrl_c::COMMAND_NONE;
    mBlock.assign(sizeof(dScnLogo_c) + 64, 0);
    void* aligned = mBlock.data() + (64 - reinterpret_cast<uintptr_t>(mBlock.data()) % 64) % 64;
    mScene = static_cast<dScnLogo_c*>(aligned);
    mScene->layer_tag.layer = fpcLy_RootLayer();
    mScene->id = 0x4000;
  }
  void TearDown() override {
    scene_change_requests::take();
    auto& control = g_dComIfG_gameInfo.mResControl;
    for (auto& info : control.mObjectInfo) {
      if (info.mDMCommand != nullptr) {
        const mDoDvdThd_command_c* command = info.mDMCommand;
        EXPECT_TRUE(testing_support::wait_until([command] { return command->sync(); }));
      }
      info.deleteArchiveRes();
    }
    for (mDoDvdThd_mountXArchive_c* command : mScene->mMount) {
      if (command != nullptr) {
        waitFor(command);
        if (JKRArchive* archive = command->getArchive()) {
          archive->unmount();
        }
        jkrDelete(command);
      }
    }
    for (JKRArchive* archive : mHanded) {
      archive->unmount();
    }
    clearHandedSlots();
    for (mDoDvdThd_toMainRam_c* command :
         {mScene->mParticleCommand, mScene->mItemTableCommand, mScene->mEnemyItemCommand}) {
      if (command != nullptr) {
        waitFor(command);
        jkrDelete(command);
      }
    }
    mScene->preLoad_dyl_remove();
    delete[] mScene->mCardBuffer;
    dComIfG_ct();
    dEnemyItem_c::setItemData(nullptr, 0);
    mDoAud_yelAudio_c::mInitFlag = mSavedInit;
    mDoRst::mResetData = mSavedReset;
    vesk::SaveRequested = 0;
    vesk::StageRequested = vesk::StageRequest{};
    selectedLanguage = 0;
    dadaza_dvd_close();
    vesk::config::shutdown();
    JKRDvdRipper::sHeap = nullptr;
    gameHeap = archiveHeap = j2dHeap = nullptr;
    cMl::init(mSavedProcessHeap);
    testing_support::reset_heaps();
  }

  // The play state's archive slots the hand-over filled: their archives are gone after the test.
  static void clearHandedSlots() {
    dComIfGp_setFieldMapArchive2(nullptr);
    for (auto* set : {dComIfGp_setAnmArchive, dComIfGp_setFmapResArchive, dComIfGp_setDmapResArchive,
                      dComIfGp_setCollectResArchive, dComIfGp_setItemIconArchive, dComIfGp_setRingResArchive,
                      dComIfGp_setNameResArchive, dComIfGp_setDemoMsgArchive, dComIfGp_setMeterButtonArchive,
                      dComIfGp_setCardIconResArchive, dComIfGp_setMsgCommonArchive, dComIfGp_setMain2DArchive,
                      dComIfGp_setFontArchive, dComIfGp_setRubyArchive}) {
      set(nullptr);
    }
    dComIfGp_setMsgDtArchive(0, nullptr);
    for (int i = 0; i < 7; ++i) {
      dComIfGp_setMsgArchive(i, nullptr);
    }
    dDlst_shadowControl_c::setSimpleTex(nullptr);
  }

  static void waitFor(const mDoDvdThd_command_c* command) {
    ASSERT_TRUE(testing_support::wait_until([command] { return command->sync(); }));
  }

  // A disc of that id holding every boot archive, the object archives, the particle files and the tables.
  void boot(const std::string& gameId, bool withBootFiles = true) {
    const auto image = m_dir.path() / "disc.iso";
    dadaza_dvd_close();
    testing_support::write_file(image, testing_support::tiny_vantor_image().game_id(gameId).build());
    ASSERT_TRUE(dadaza_dvd_open(image.c_str()));
    vesk::version::init();
    auto disc = testing_support::tiny_vantor_image().game_id(gameId);
    if (withBootFiles) {
      char buffer[32];
      for (int mount = 0; mount < dScnLogo_c::kMountNum; ++mount) {
        if (const char* path = dScnLogo_c::mountPath(mount, buffer, sizeof(buffer))) {
          disc.file(path, tinyArchive("m" + std::to_string(mount)));
        }
      }
      disc.file("/res/Object/Always.arc", tinyArchive("always"))
          .file("/res/Object/Vodoz.arc", tinyArchive("vodoz"))
          .file("/res/Object/LogoUs.arc", tinyArchive("logous"))
          .file("/res/Object/LogoPal.arc", tinyArchive("logopal"))
          .file("/res/Object/Logo.arc", tinyArchive("logo"))
          .file("/res/Particle/common.jpc", "JPAC-first")
          .file("/res/Particle/common-r.jpc", "JPAC-later")
          .file("/res/ItemTable/item_table.bin", std::string(32, '\x01'))
          .file("/res/ItemTable/enemy_table.bin", std::string(18, '\x02'));
    }
    disc.file("/res/Layout/LogoPalUk.arc", tinyArchive("uk"));
    dadaza_dvd_close();
    testing_support::write_file(image, disc.build());
    ASSERT_TRUE(dadaza_dvd_open(image.c_str()));
    vesk::version::init();
    mDoDvdThd::create(16);
  }

  // Runs the create phases and the wait for the data until the scene is ready to change.
  void runToNextScene() {
    ASSERT_TRUE(testing_support::wait_until([this] { return mScene->create() == cPhs_RES_DONE; }));
    EXPECT_EQ(mScene->mExecCommand, dScnLogo_c::kDvdWait);
    ASSERT_TRUE(testing_support::wait_until([this] {
      mScene->draw();
      return mScene->mExecCommand == dScnLogo_c::kNextScene;
    }));
  }

  // The handed-over archives are unmounted by the test afterwards.
  void handOver() {
    // The hand-over takes the message font, which the fixture's font archive does not hold: its fatal report
    // returns while game reports are off.
    OSReportDisable();
    for (mDoDvdThd_mountXArchive_c* command : mScene->mMount) {
      if (command != nullptr && command->getArchive() != nullptr) {
        mHanded.push_back(command->getArchive());
      }
    }
    mScene->destroy();
  }

  // A card image of three checksummed slots: slot i has life 20 + i and returns to `stages[i]`.
  std::vector<u8> cardImage(const char* const (&stages)[3]) {
    std::vector<u8> card(mDoMemCd_Ctrl_c::kSaveFileSize, 0);
    for (int slot = 0; slot < 3; ++slot) {
      dComIfGs_getSaveInfo().init();
      dComIfGs_setLife(static_cast<u16>(20 + slot));
      dComIfGs_getSaveInfo().getPlayer().mPlayerReturnPlace.set(stages[slot], static_cast<s8>(slot + 1), 7);
      dComIfGs_setMemoryToCard(reinterpret_cast<char*>(card.data()), slot, static_cast<u32>(card.size()));
      mDoMemCdRWm_SetCheckSumGameData(card.data(), static_cast<u8>(slot));
    }
    dComIfGs_getSaveInfo().init();
    return card;
  }
  void cardAnswers(const std::vector<u8>& card, s32 result) {
    std::memcpy(g_mDoMemCd_control.mData, card.data(), card.size());
    g_mDoMemCd_control.mLoadResult = result;
  }

  static const dStage_nextStage_c& next() { return g_dComIfG_gameInfo.play.mNextStage; }

  testing_support::TempDir m_dir;
  testing_support::LogCapture log;
  std::vector<u8> mBlock;
  dScnLogo_c* mScene = nullptr;
  std::vector<JKRArchive*> mHanded;
  mDoRstData mReset{};
  mDoRstData* mSavedReset = nullptr;
  u8 mSavedInit = 0;
  JKRHeap* mSavedProcessHeap = nullptr;
};

TEST_F(LogoScene, BootArchivePathsFollowRegionLanguageAndEdition) {
  boot("KQ4E77", false);
  char buffer[32];
  EXPECT_STREQ(dScnLogo_c::mountPath(dScnLogo_c::kFmapRes, buffer, sizeof(buffer)), "/res/Layout/fmapres.arc");
  EXPECT_STREQ(dScnLogo_c::mountPath(dScnLogo_c::kMsgRes4, buffer, sizeof(buffer)), "/res/Layout/msgres04F.arc");
  EXPECT_STREQ(dScnLogo_c::mountPath(dScnLogo_c::kFont, buffer, sizeof(buffer)), "/res/Fontus/fontres.arc");
  EXPECT_EQ(dScnLogo_c::mountPath(dScnLogo_c::kHdMain2D, buffer, sizeof(buffer)), nullptr) << "HD only";
  boot("KQ4J77", false);
  EXPECT_STREQ(dScnLogo_c::mountPath(dScnLogo_c::kMsgRes4, buffer, sizeof(buffer)), "/res/Layout/msgres04.arc");
  EXPECT_STREQ(dScnLogo_c::mountPath(dScnLogo_c::kRuby, buffer, sizeof(buffer)), "/res/Fontjp/rubyres.arc");
  // Folder paths are cut to 31 characters.
  char small[40];
  EXPECT_LE(std::strlen(dScnLogo_c::mountPath(dScnLogo_c::kMsgDt, small, sizeof(small))), 31u);
}

TEST_F(LogoScene, PalWithAnUnknownLanguageMountsTheEnglishLogo) {
  boot("KQ4P77");
  selectedLanguage = 7;
  EXPECT_EQ(dScnLogo_c::getPalLanguage(), 0);
  mDoDvdThd::SyncWidthSound = false;
  EXPECT_EQ(mScene->create(), cPhs_RES_WAIT) << "the PAL boot waits for the sound's disc thread";
  ASSERT_NE(mScene->mPalLogoCommand, nullptr);
  waitFor(mScene->mPalLogoCommand);
  ASSERT_NE(mScene->mPalLogoCommand->getArchive(), nullptr) << "only LogoPalUk.arc is on the disc";
  mScene->mPalLogoCommand->getArchive()->unmount();
  jkrDelete(mScene->mPalLogoCommand);
  mScene->mPalLogoCommand = nullptr;
  selectedLanguage = 3;
  EXPECT_EQ(dScnLogo_c::getPalLanguage(), 3);
}

TEST_F(LogoScene, WithoutRequestsTheOpeningFollowsTheLoadedData) {
  boot("KQ4E77");
  mDoAud_yelAudio_c::mInitFlag = 0;
  EXPECT_EQ(mScene->create(), cPhs_RES_WAIT);
  EXPECT_EQ(dComIfG_getObjectResInfo("LogoUs"), nullptr) << "nothing is loaded before the sound is up";
  mDoAud_yelAudio_c::mInitFlag = 1;
  runToNextScene();
  EXPECT_EQ(mReset.mLogoShown, 0);
  EXPECT_EQ(mReset.mWarningShown, 1);
  EXPECT_NE(dComIfG_getObjectResInfo("Always"), nullptr);
  EXPECT_NE(dComIfG_getObjectResInfo("Vodoz"), nullptr);
  EXPECT_TRUE(log.contains("dvdWait: particle="));

  mScene->draw();
  EXPECT_EQ(scene_change_requests::take(), std::vector<s16>{fpcNm_OPENING_SCENE_e});
  EXPECT_STREQ(next().getName(), "F_SP102");
  EXPECT_EQ(next().getPoint(), 100);
  EXPECT_EQ(next().getLayer(), 10);
}

TEST_F(LogoScene, ResetBlocksTheSceneChange) {
  boot("KQ4E77");
  runToNextScene();
  mReset.mResetRequest = 1;
  mScene->draw();
  EXPECT_TRUE(scene_change_requests::take().empty());
  dScnLogo_Execute(mScene);
  EXPECT_EQ(scene_change_requests::take(), std::vector<s16>{fpcNm_LOGO_SCENE_e}) << "a reset restarts the boot";
  mReset.mResetRequest = 0;
}

TEST_F(LogoScene, ASaveSlotIsReadFromTheCardAndStarted) {
  boot("KQ4E77");
  runToNextScene();
  const std::vector<u8> card = cardImage({"F_SP103", "R_SP01", "F_SP104"});
  vesk::SaveRequested = 2;
  for (int i = 0; i < 3; ++i) {
    mScene->draw();
  }
  EXPECT_EQ(g_mDoMemCd_control.mCommand, mDoMemCd_Ctrl_c::COMMAND_LOAD) << "one read asked for";
  EXPECT_TRUE(scene_change_requests::take().empty()) << "nothing happens while the card is read";
  EXPECT_EQ(vesk::SaveRequested, 2);

  cardAnswers(card, mDoMemCd_Ctrl_c::SYNC_DONE);
  mScene->draw();
  EXPECT_EQ(dComIfGs_getLife(), 21) << "slot 1 (zero-based)";
  EXPECT_EQ(dComIfGs_getNoFile(), 2);
  EXPECT_EQ(dComIfGs_getDataNum(), 1);
  EXPECT_EQ(vesk::mods::svc::save_current_slot(), 1);
  EXPECT_EQ(vesk::SaveRequested, 255);
  EXPECT_TRUE(log.contains("Loaded Save From Slot 2"));
  EXPECT_EQ(scene_change_requests::take(), std::vector<s16>{fpcNm_PLAY_SCENE_e});
  EXPECT_STREQ(next().getName(), "R_SP01");
  EXPECT_EQ(next().getRoomNo(), 2);
  EXPECT_EQ(next().getPoint(), 7);
  EXPECT_EQ(next().getLayer(), -1);

  mScene->draw();
  EXPECT_TRUE(scene_change_requests::take().empty()) << "handled once";
}

TEST_F(LogoScene, AnUnreadableCardStartsAFreshSaveInThatSlot) {
  boot("KQ4E77");
  runToNextScene();
  dComIfGs_setLife(40);
  vesk::SaveRequested = 3;
  mScene->draw();
  cardAnswers(std::vector<u8>(mDoMemCd_Ctrl_c::kSaveFileSize, 0), mDoMemCd_Ctrl_c::SYNC_FAILED);
  mScene->draw();
  EXPECT_EQ(dComIfGs_getLife(), 12) << "a fresh save";
  EXPECT_EQ(dComIfGs_getNoFile(), 3);
  EXPECT_EQ(dComIfGs_getDataNum(), 2);
  EXPECT_EQ(scene_change_requests::take(), std::vector<s16>{fpcNm_PLAY_SCENE_e});
  EXPECT_STREQ(next().getName(), "F_SP108");
}

TEST_F(LogoScene, AStageAloneStartsAFreshGameThere) {
  boot("KQ4E77");
  runToNextScene();
  dComIfGs_setLife(40);
  vesk::StageRequested = vesk::StageRequest{"D_MN01", true, 3, 12, 4};
  mScene->draw();
  EXPECT_EQ(dComIfGs_getLife(), 12);
  EXPECT_EQ(vesk::SaveRequested, 255);
  EXPECT_FALSE(vesk::StageRequested.active);
  EXPECT_EQ(scene_change_requests::take(), std::vector<s16>{fpcNm_PLAY_SCENE_e}) << "no opening";
  EXPECT_STREQ(next().getName(), "D_MN01");
  EXPECT_EQ(next().getRoomNo(), 3);
  EXPECT_EQ(next().getPoint(), 12);
  EXPECT_EQ(next().getLayer(), 4);
}

TEST_F(LogoScene, AStageWithASaveOverridesTheSavesPlace) {
  boot("KQ4E77");
  runToNextScene();
  const std::vector<u8> card = cardImage({"F_SP103", "R_SP01", "F_SP104"});
  vesk::SaveRequested = 1;
  vesk::StageRequested = vesk::StageRequest{"D_MN05LONGER", true, 2, 5, 1};
  mScene->draw();
  cardAnswers(card, mDoMemCd_Ctrl_c::SYNC_DONE);
  mScene->draw();
  EXPECT_EQ(dComIfGs_getLife(), 20) << "the save of slot 0 was loaded";
  EXPECT_EQ(scene_change_requests::take(), std::vector<s16>{fpcNm_PLAY_SCENE_e});
  EXPECT_STREQ(next().getName(), "D_MN05L") << "the request wins, cut to 7 characters";
  EXPECT_EQ(next().getRoomNo(), 2);
  EXPECT_EQ(next().getPoint(), 5);
  EXPECT_EQ(next().getLayer(), 1);
}

TEST_F(LogoScene, HandOverGivesTheArchivesToThePlayState) {
  boot("KQ4E77");
  runToNextScene();
  ASSERT_NE(dComIfGp_particle_get(), nullptr);
  handOver();
  for (JKRArchive* archive :
       {dComIfGp_getAnmArchive(), dComIfGp_getFmapResArchive(), dComIfGp_getDmapResArchive(),
        dComIfGp_getCollectResArchive(), dComIfGp_getItemIconArchive(), dComIfGp_getRingResArchive(),
        dComIfGp_getNameResArchive(), dComIfGp_getDemoMsgArchive(), dComIfGp_getMeterButtonArchive(),
        dComIfGp_getCardIconResArchive(), dComIfGp_getMsgDtArchive(0), dComIfGp_getMsgCommonArchive(),
        dComIfGp_getMain2DArchive(), dComIfGp_getFontArchive(), dComIfGp_getRubyArchive()}) {
    EXPECT_NE(archive, nullptr);
  }
  EXPECT_NE(dComIfGp_getFieldMapArchive2(), nullptr);
  for (int i = 0; i < 7; ++i) {
    EXPECT_NE(dComIfGp_getMsgArchive(i), nullptr) << i;
  }
  EXPECT_EQ(dComIfGp_getAllMapArchive(), nullptr);
  EXPECT_EQ(g_avhdMain2DPlimmArchive, nullptr) << "no HD archives outside the HD edition";
  ASSERT_NE(dComIfGp_particle_get()->mCommonData, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(dComIfGp_particle_get()->mCommonData), 10), "JPAC-first");
  EXPECT_NE(g_dComIfG_gameInfo.play.mItemTable, nullptr);
  ASSERT_NE(dEnemyItem_c::mData, nullptr);
  EXPECT_GE(dEnemyItem_c::mDataSize, 18u);
  EXPECT_EQ(dEnemyItem_c::mData[0], 0x02);
  EXPECT_EQ(dComIfG_getObjectResInfo("LogoUs"), nullptr) << "the logo archive is released";
  for (mDoDvdThd_mountXArchive_c* command : mScene->mMount) {
    EXPECT_EQ(command, nullptr);
  }
}

TEST_F(LogoScene, JapaneseFontArchiveIsUnmountedAfterTheFonts) {
  boot("KQ4J77");
  runToNextScene();
  ASSERT_NE(mScene->mMount[dScnLogo_c::kFont], nullptr);
  JKRArchive* font = mScene->mMount[dScnLogo_c::kFont]->getArchive();
  ASSERT_NE(font, nullptr);
  handOver();
  EXPECT_EQ(dComIfGp_getFontArchive(), nullptr);
  EXPECT_NE(dComIfGp_getRubyArchive(), nullptr);
  // The scene unmounted the font archive itself.
  std::erase(mHanded, font);
}

}  // namespace
