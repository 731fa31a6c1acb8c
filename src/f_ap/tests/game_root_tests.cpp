#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "JKernel/JKRExpHeap.h"
#include "JUtility/JUTFader.h"
#include "Morvex/SComponent/c_API.h"
#include "Morvex/SComponent/c_malloc.h"
#include "Q4AudioLib/Q4SoundMgr.h"
#include "d/d_com_inf_game.h"
#include "d/d_error_msg.h"
#include "d/d_lib.h"
#include "d/d_particle.h"
#include "f_ap/f_ap_game.h"
#include "f_pc/f_pc_executor.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_leaf.h"
#include "f_pc/f_pc_manager.h"
#include "f_pc/f_pc_profile.h"
#include "m_Do/m_Do_Reset.h"
#include "m_Do/m_Do_graphic.h"
#include "testing/heap_arena.hpp"
#include "testing/log_capture.hpp"
#include "testing/temp_dir.hpp"
#include "testing/virtual_disc.hpp"
#include "vesk/config/config.hpp"
#include "vesk/game_clock/game_clock.hpp"
#include "vesk/globals.hpp"
#include "vesk/interp/frame_interpolation.hpp"
#include "vesk/mods/svc/actor.hpp"
#include "vesk/settings/settings.hpp"

namespace {

constexpr s16 kStepKind = 910;

std::vector<std::string>& events() {
  static std::vector<std::string> list;
  return list;
}

s32 step_kind_create(void*) { return 4; }
s32 step_kind_delete(void*) {
  events().push_back("delete");
  return 1;
}
s32 step_kind_execute(void*) {
  events().push_back("execute");
  return 1;
}
s32 step_kind_is_delete(void*) { return 1; }
s32 step_kind_draw(void*) {
  events().push_back("draw");
  return 1;
}

leafdraw_method_class sStepKindMethods = {
    {step_kind_create, step_kind_delete, step_kind_execute, step_kind_is_delete}, step_kind_draw};

leaf_process_profile_definition sStepKindProfile = {
    {0, 2, 0xFFFD, kStepKind, &g_fpcLf_Method, sizeof(leafdraw_class) + 16, 0, 0, &sStepKindMethods},
    10,
};

void painter_hook() { events().push_back("painter"); }
void before_hook() { events().push_back("before"); }
void after_hook() { events().push_back("after"); }

void start_root() {
  static bool started = false;
  if (started) {
    return;
  }
  started = true;
  static testing_support::TempDir configDir;
  vesk::config::shutdown();
  vesk::ConfigPath = configDir.path();
  vesk::visitSettings(vesk::getSettings(), [](vesk::config::ConfigVarBase& var) { vesk::config::Register(var); });
  testing_support::root_heap();
  JKRExpHeap* heap = JKRExpHeap::create(0x100000, nullptr, false);
  cMl::init(heap);
  fapGm_Create();
}

// The settings stay registered for the whole program; they leave the store before it ends.
class SettingsEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { vesk::config::shutdown(); }
};
const ::testing::Environment* const sSettingsEnvironment =
    ::testing::AddGlobalTestEnvironment(new SettingsEnvironment);

class GameRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    start_root();
    ASSERT_TRUE(mDisc.file("/dummy.bin", "x").mount());
    vesk::mods::svc::actor_impl::publish_profile(kStepKind, &sStepKindProfile.base);
    g_cAPI_Interface.painter = painter_hook;
    events().clear();
  }
  void TearDown() override {
    vesk::game_clock::g_frameTiming.separatePresentation = false;
    mDoGph_gInf_c::mFader = nullptr;
    dPa_control_c::mStatus = 0;
    for (int i = 0; i < 4; ++i) {
      fpcLyIt_OnlyHere(fpcLy_RootLayer(), delete_all, nullptr);
      fpcM_Management(nullptr, nullptr);
    }
    g_cAPI_Interface.painter = nullptr;
    vesk::mods::svc::actor_impl::publish_profile(kStepKind, nullptr);
  }

  static s32 delete_all(void* process, void*) {
    fpcM_Delete(process);
    return 1;
  }

  // A placed process of the step kind.
  base_process_class* make_process() {
    const u32 id = fpcSCtRq_Request(fpcLy_RootLayer(), kStepKind, nullptr, nullptr, nullptr);
    EXPECT_NE(id, fpcM_ERROR_PROCESS_ID_e);
    fpcM_Management(nullptr, nullptr);
    base_process_class* process = fpcEx_SearchByID(id);
    EXPECT_NE(process, nullptr);
    events().clear();
    return process;
  }

  testing_support::VirtualDisc mDisc;
};

TEST_F(GameRootTest, StepRunsItsPassesInOrder) {
  make_process();
  fpcM_Management(before_hook, after_hook);
  EXPECT_EQ(events(), (std::vector<std::string>{"painter", "before", "execute", "draw", "after"}));
}

TEST_F(GameRootTest, DecoupledClockAdvancesTheFaderInsteadOfPainting) {
  make_process();
  JUTFader fader(0, 0, 608, 448, JUtility::TColor(0, 0, 0, 255));
  fader.mStatus = JUTFader::EClear;
  fader.mDelay = -1;
  ASSERT_TRUE(fader.startFadeOut(10));
  mDoGph_gInf_c::mFader = &fader;
  vesk::game_clock::g_frameTiming.separatePresentation = true;
  for (int i = 0; i < 2; ++i) {
    vesk::game_clock::begin_sim_tick();
    fpcM_Management(nullptr, nullptr);
    vesk::game_clock::commit_sim_tick();
  }
  EXPECT_EQ(fader.mFrame, 2);
  EXPECT_EQ(events(), (std::vector<std::string>{"execute", "draw", "execute", "draw"}));

  vesk::game_clock::g_frameTiming.separatePresentation = false;
  fpcM_Management(nullptr, nullptr);
  EXPECT_EQ(fader.mFrame, 2) << "painted by the painter, not advanced here";
}

TEST_F(GameRootTest, ParticleStatusSkipsOneDeletionPass) {
  base_process_class* process = make_process();
  fpcM_Delete(process);
  dPa_control_c::mStatus = 0x3;
  fpcM_Management(nullptr, nullptr);
  EXPECT_EQ(dPa_control_c::mStatus, 0x2);
  EXPECT_EQ(std::count(events().begin(), events().end(), "delete"), 0);
  fpcM_Management(nullptr, nullptr);
  EXPECT_EQ(std::count(events().begin(), events().end(), "delete"), 1);
}

TEST_F(GameRootTest, DiscErrorHoldsTheGameAndResumesAfterIt) {
  make_process();
  Q4SoundMgr sound;
  dDvdErrorMsg_c::sErrorShown = false;
  dadaza_dvd_close();  // the drive now reports no disc
  fpcM_Management(before_hook, after_hook);
  fpcM_Management(before_hook, after_hook);
  EXPECT_TRUE(events().empty()) << "nothing created, executed, drawn or deleted";
  EXPECT_TRUE(dLib_time_c::isStopped());
  EXPECT_TRUE(sound.isGameSoundPaused());
  EXPECT_EQ(g_fpcM_dvdErrorPaused, 1);

  ASSERT_TRUE(mDisc.mount());
  fpcM_Management(before_hook, after_hook);
  EXPECT_FALSE(dLib_time_c::isStopped());
  EXPECT_FALSE(sound.isGameSoundPaused());
  EXPECT_EQ(g_fpcM_dvdErrorPaused, 0);
  EXPECT_EQ(events(), (std::vector<std::string>{"painter", "before", "execute", "draw", "after"}));
}

TEST_F(GameRootTest, ShutdownMessageEndsTheStepEarly) {
  make_process();
  mDoRstData* reset = mDoRst::getResetData();
  mDoRst_shutdownCallBack();
  EXPECT_EQ(reset->mResetRequest, 0) << "only the power-off request is set";
  // 255 down to 0 in steps of 15: sixteen steps hold the game before the reset would run.
  for (int i = 0; i < 16; ++i) {
    fpcM_Management(before_hook, after_hook);
  }
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(dShutdownErrorMsg_c::sFadeLevel, 15);
  reset->mShutdownRequest = 0;
  dShutdownErrorMsg_c::sFadeLevel = 255;
  fpcM_Management(before_hook, after_hook);
  EXPECT_FALSE(events().empty());
}

TEST_F(GameRootTest, JudgeInLayerIsNullForAnUnknownLayer) {
  make_process();
  auto any = [](void* process, void*) -> void* { return process; };
  EXPECT_EQ(fpcM_JudgeInLayer(0x7FFF0000, any, nullptr), nullptr);
  EXPECT_NE(fpcM_JudgeInLayer(fpcLy_ROOT_e, any, nullptr), nullptr);
}

TEST(DiscErrorMessage, ReportsUntilTheDriveIsReadyAgain) {
  // Status 4 (no disc) twice, then ready twice: three reports, cleared at the third call.
  testing_support::LogCapture log;
  dDvdErrorMsg_c::sErrorShown = false;
  dadaza_dvd_close();
  EXPECT_TRUE(dDvdErrorMsg_c::execute());
  EXPECT_TRUE(dDvdErrorMsg_c::execute());
  testing_support::VirtualDisc disc;
  ASSERT_TRUE(disc.file("/a.bin", "a").mount());
  EXPECT_FALSE(dDvdErrorMsg_c::execute());
  EXPECT_FALSE(dDvdErrorMsg_c::execute());
  EXPECT_EQ(log.count("DVD Error !! <4>"), 2u);
  EXPECT_EQ(log.count("DVD Error !! <0>"), 1u);
}

TEST(DiscErrorMessage, ResetDuringMissingDiscMarksTheDiscMissing) {
  mDoRstData* reset = mDoRst::getResetData();
  *reset = mDoRstData{};
  dadaza_dvd_close();
  dDvdErrorMsg_c::execute();
  EXPECT_EQ(reset->mDiscMissing, 0);
  reset->mResetRequest = 1;
  dDvdErrorMsg_c::execute();
  EXPECT_EQ(reset->mDiscMissing, 1);
  *reset = mDoRstData{};
  dDvdErrorMsg_c::sErrorShown = false;
}

TEST(GameClockTime, StandsStillWhileStopped) {
  dLib_time_c::stopTime();
  const OSTime first = dLib_time_c::getTime();
  volatile int spin = 0;
  for (int i = 0; i < 100000; ++i) {
    spin = spin + 1;
  }
  EXPECT_EQ(dLib_time_c::getTime(), first);
  dLib_time_c::startTime();
  EXPECT_GE(dLib_time_c::getTime(), first);
}

struct CheatCase {
  const char* name;
  vesk::Setting<bool> vesk::GameSettings::*setting;
};

class CheatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    start_root();
    dComIfGs_setMaxLife(21);
    dComIfGs_setLife(3);
    dComIfGs_setArrowNum(1);
    dComIfGs_setPachinkoNum(2);
    for (u8 bag = 0; bag < 3; ++bag) {
      dComIfGs_setBombNum(bag, 5);
    }
    dComIfGs_setMaxOil(21600);
    dComIfGs_setOil(7);
    dComIfGs_setWalletSize(0);
    dComIfGs_setGem(4);
    g_dComIfG_gameInfo.play.mItem.mOxygen = 9;
  }
  void TearDown() override {
    vesk::GameSettings& game = vesk::getSettings().game;
    for (auto* setting : {&game.infiniteHearts, &game.infiniteArrows, &game.infiniteSeeds, &game.infiniteBombs,
                          &game.infiniteOil, &game.infiniteGems, &game.infiniteOxygen}) {
      setting->setValue(false);
    }
  }
};

TEST_F(CheatTest, NothingChangesWithTheSettingsOff) {
  veskExecute();
  EXPECT_EQ(dComIfGs_getLife(), 3);
  EXPECT_EQ(dComIfGs_getArrowNum(), 1);
  EXPECT_EQ(dComIfGs_getPachinkoNum(), 2);
  EXPECT_EQ(dComIfGs_getOil(), 7);
  EXPECT_EQ(dComIfGs_getGem(), 4);
  EXPECT_EQ(g_dComIfG_gameInfo.play.mItem.mOxygen, 9);
}

TEST_F(CheatTest, EachCheatFillsOnlyItsOwnCounter) {
  vesk::GameSettings& game = vesk::getSettings().game;
  game.infiniteHearts.setValue(true);
  veskExecute();
  EXPECT_EQ(dComIfGs_getLife(), 16) << "(21 / 5) * 4";
  EXPECT_EQ(dComIfGs_getArrowNum(), 1);

  game.infiniteArrows.setValue(true);
  game.infiniteSeeds.setValue(true);
  game.infiniteBombs.setValue(true);
  game.infiniteOil.setValue(true);
  game.infiniteGems.setValue(true);
  game.infiniteOxygen.setValue(true);
  veskExecute();
  EXPECT_EQ(dComIfGs_getArrowNum(), dComIfGs_getArrowMax());
  EXPECT_EQ(dComIfGs_getPachinkoNum(), dComIfGs_getPachinkoMax());
  for (u8 bag = 0; bag < 3; ++bag) {
    EXPECT_EQ(d_com_inf_game::savePlayer().mItemRecord.getBombNum(bag), 99);
  }
  EXPECT_EQ(dComIfGs_getOil(), 21600);
  EXPECT_EQ(dComIfGs_getGem(), dComIfGs_getGemMax());
  EXPECT_EQ(g_dComIfG_gameInfo.play.mItem.mOxygen, dComIfGp_getMaxOxygen());
}

TEST(GameRootMusic, RecordingModeSilencesMusic) {
  start_root();
  vesk::UserSettings& settings = vesk::getSettings();
  settings.audio.mainMusicVolume.setValue(40);
  EXPECT_FLOAT_EQ(fapGm_musicVolume(), 0.4f);
  settings.game.recordingMode.setValue(true);
  EXPECT_FLOAT_EQ(fapGm_musicVolume(), 0.0f);
  settings.game.recordingMode.setValue(false);
  settings.audio.mainMusicVolume.setValue(100);
}

TEST(GameRootHio, DefaultsAndCreate) {
  start_root();
  EXPECT_EQ(g_HIO.no, -1);
  EXPECT_EQ(g_HIO.report_color.r, 255);
  EXPECT_EQ(g_HIO.report_color.a, 255);
  EXPECT_FLOAT_EQ(g_HIO.trigger_on, 0.9f);
  EXPECT_FLOAT_EQ(g_HIO.trigger_off, 0.6f);
  EXPECT_EQ(g_HIO.display_meter, 0) << "developer mode is off";
}

TEST(GameRootStep, LogsTheFirstTenStepsThenEveryThreeHundredth) {
  start_root();
  testing::internal::CaptureStdout();
  testing_support::VirtualDisc disc;
  ASSERT_TRUE(disc.file("/a.bin", "a").mount());
  testing_support::LogCapture log;
  const u32 first = fapGm_stepCount();
  ASSERT_EQ(first, 0u) << "the only test that runs whole game steps";
  for (int i = 0; i < 301; ++i) {
    fapGm_Execute();
  }
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(log.count("fapGm_Execute frame="), 11u);
  EXPECT_EQ(log.count("fapGm_Execute frame=300"), 1u);
  EXPECT_FALSE(vesk::interp::is_recording()) << "the recording closes after each step";
}

}  // namespace
