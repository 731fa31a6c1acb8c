#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "JUtility/JUTFader.h"
#include "JUtility/JUTGamePad.h"
#include "m_Do/m_Do_main.h"
#include "m_Do/m_Do_main_state.h"
#include "testing/temp_dir.hpp"
#include "vesk/game_clock/game_clock.hpp"
#include "vesk/input/action_binds.hpp"
#include "vesk/globals.hpp"
#include "vesk/logging.hpp"
#include "vesk/settings/settings.hpp"

namespace {

int run(std::vector<std::string> args) {
  args.insert(args.begin(), "vellumire");
  std::vector<char*> argv;
  for (auto& a : args) {
    argv.push_back(a.data());
  }
  return game_main(static_cast<int>(argv.size()), argv.data());
}

// Start-up touches the per-user folders: keep them inside the test's own folder.
void isolate_home(const testing_support::TempDir& dir) {
  setenv("HOME", dir.path().c_str(), 1);
  setenv("XDG_DATA_HOME", (dir / "share").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
}

}  // namespace

TEST(StartupStage, FieldsAndDefaults) {
  struct Case {
    const char* text;
    mDoMain::StageParse result;
    const char* stage;
    int room, point, layer;
  } cases[] = {
      {"F_SP103", mDoMain::StageParse::Ok, "F_SP103", 0, 0, -1},
      {"F_SP103,1", mDoMain::StageParse::Ok, "F_SP103", 1, 0, -1},
      {"F_SP103,1,2,3", mDoMain::StageParse::Ok, "F_SP103", 1, 2, 3},
      {"R_SP01, 4x,7", mDoMain::StageParse::Ok, "R_SP01", 4, 7, -1},
      {"F_SP103,300", mDoMain::StageParse::Ok, "F_SP103", 44, 0, -1},
      {"F_SP103,abc", mDoMain::StageParse::InvalidArgument, "", 0, 0, -1},
      {"F_SP103,99999999999", mDoMain::StageParse::OutOfRange, "", 0, 0, -1},
      {"F_SP103,,2", mDoMain::StageParse::InvalidArgument, "", 0, 0, -1},
  };
  for (const auto& c : cases) {
    vesk::StageRequest request;
    ASSERT_EQ(mDoMain::parse_stage(c.text, request), c.result) << c.text;
    if (c.result != mDoMain::StageParse::Ok) {
      EXPECT_FALSE(request.active) << c.text;
      continue;
    }
    EXPECT_TRUE(request.active);
    EXPECT_EQ(request.stage, c.stage);
    EXPECT_EQ(request.room, c.room) << c.text;
    EXPECT_EQ(request.point, c.point) << c.text;
    EXPECT_EQ(request.layer, c.layer) << c.text;
  }
}

TEST(Startup, HelpPrintsTheOptionsAndExitsZero) {
  EXPECT_EXIT(run({"--help"}), ::testing::ExitedWithCode(0), "");
  testing::internal::CaptureStdout();
  EXPECT_EXIT(
      {
        run({"-h"});
      },
      ::testing::ExitedWithCode(0), "");
  testing::internal::GetCapturedStdout();
}

TEST(Startup, CommandLineErrorsExitOne) {
  EXPECT_EXIT(run({"--no-such-option"}), ::testing::ExitedWithCode(1), "Argument Error: ");
  EXPECT_EXIT(run({"--stage", "F_SP103,abc"}), ::testing::ExitedWithCode(1),
              "Fatal: Invalid Argument When Parsing Stage");
  EXPECT_EXIT(run({"--stage", "F_SP103,99999999999"}), ::testing::ExitedWithCode(1),
              "Fatal: Argument Out of Range In Parsing Stage");
  EXPECT_EXIT(run({"--log-level", "verbose"}), ::testing::ExitedWithCode(1), "Argument Error: --log-level");
}

TEST(Startup, CvarWithoutEqualsSignIsFatal) {
  testing_support::TempDir dir;
  EXPECT_DEATH(
      {
        isolate_home(dir);
        run({"--user-dir", (dir / "data").string(), "--cvar", "video.maxFrameRate"});
      },
      "--cvar argument has no '=': 'video.maxFrameRate'");
}

TEST(Startup, CvarsApplyInOrderAndSplitAtTheFirstEqualsSign) {
  testing_support::TempDir dir;
  EXPECT_DEATH(
      {
        isolate_home(dir);
        run({"--user-dir", (dir / "data").string(), "--cvar", "video.enableVsync=false", "--cvar",
             "video.enableVsync=true=1"});
      },
      "Unable to parse: 'true=1'");
}

TEST(Startup, RunsOnceAndAppliesTheCommandLine) {
  testing_support::TempDir dir;
  EXPECT_EXIT(
      {
        isolate_home(dir);
        int first = run({"--user-dir", (dir / "data").string(), "--log-dir", (dir / "logs").string(), "--load-save",
                         "4", "--stage", "D_MN05,2,1", "--develop", "--cvar", "video.maxFrameRate=90", "--cvar",
                         "video.maxFrameRate=120", "--cvar", "unregistered.key=x=y"});
        bool ok = first == 0 && vesk::SaveRequested == 0 && vesk::StageRequested.active &&
                  vesk::StageRequested.stage == "D_MN05" && vesk::StageRequested.room == 2 &&
                  vesk::StageRequested.point == 1 && vesk::StageRequested.layer == -1 &&
                  mDoMain::developmentMode == 1 && vesk::OSReportReallyForceEnable &&
                  vesk::ConfigPath == dir / "data" && run({"--load-save", "2"}) == 0 && vesk::SaveRequested == 0;
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(Startup, LoadSaveInRangeIsKept) {
  testing_support::TempDir dir;
  EXPECT_EXIT(
      {
        isolate_home(dir);
        run({"--user-dir", (dir / "data").string(), "--load-save", "3"});
        std::_Exit(vesk::SaveRequested == 3 && mDoMain::developmentMode == -1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(Startup, EngineHooksReachTheHost) {
  void (*savedRead)() = JUTGamePad::sReadHook;
  JUTFader::FrameTiming savedTiming = JUTFader::sFrameTiming;
  vesk::game_clock::FrameTiming savedClock = vesk::game_clock::g_frameTiming;
  mDoMain::install_engine_hooks();
  EXPECT_EQ(JUTGamePad::sReadHook, &vesk::updateActionBindings);
  ASSERT_NE(JUTFader::sFrameTiming.isDecoupled, nullptr);
  EXPECT_EQ(JUTFader::sFrameTiming.interpolationStep, &vesk::game_clock::sample_interpolation_step);
  for (bool decoupled : {true, false}) {
    vesk::game_clock::g_frameTiming.separatePresentation = decoupled;
    EXPECT_EQ(JUTFader::sFrameTiming.isDecoupled(), decoupled);
  }
  vesk::game_clock::g_frameTiming = savedClock;
  JUTFader::setFrameTiming(savedTiming);
  JUTGamePad::sReadHook = savedRead;
}
