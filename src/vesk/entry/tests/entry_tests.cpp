#include <gtest/gtest.h>

#include <cstdlib>

#include "testing/temp_dir.hpp"
#include "testing/wait.hpp"
#include "dadaza/main.h"
#include "vesk/entry/entry.hpp"
#include "vesk/globals.hpp"

namespace {
int g_result = 0;
bool g_requestRestart = false;
int g_calls = 0;
}  // namespace

// The program's start-up, replaced here.
int game_main(int, char**) {
  ++g_calls;
  if (g_requestRestart) {
    vesk::RequestRestart();
  }
  return g_result;
}

namespace {
bool show(std::vector<std::string> args, const char* env) {
  if (env != nullptr) {
    setenv("VESK_CONSOLE", env, 1);
  } else {
    unsetenv("VESK_CONSOLE");
  }
  std::vector<char*> argv;
  for (auto& a : args) {
    argv.push_back(a.data());
  }
  bool result = vesk::detail::ShouldShowWindowsConsole(static_cast<int>(argv.size()), argv.data());
  unsetenv("VESK_CONSOLE");
  return result;
}
}  // namespace

TEST(Console, DecidedByVariableThenArguments) {
  struct Case {
    std::vector<std::string> args;
    const char* env;
    bool expected;
  } cases[] = {
      {{"prog"}, "1", true},
      {{"prog"}, "yes", true},
      {{"prog"}, "false", true},
      {{"prog"}, "0", false},
      {{"prog"}, "00", false},
      {{"prog"}, "", false},
      {{"prog"}, nullptr, false},
      {{"prog", "--console"}, "0", true},
      {{"prog", "--console"}, "", true},
      {{"--console"}, nullptr, false},
      {{"prog", "--consoles"}, nullptr, false},
      {{"prog", "--Console"}, nullptr, false},
  };
  for (auto& c : cases) {
    EXPECT_EQ(show(c.args, c.env), c.expected) << (c.env ? c.env : "(unset)") << " " << c.args.back();
  }
}

TEST(VeskMain, ReturnsTheGameResultWithoutRestart) {
  g_result = 7;
  g_requestRestart = false;
  vesk::RestartRequested = false;
  char prog[] = "prog";
  char* argv[] = {prog};
  EXPECT_EQ(VeskMain(1, argv), 7);
  EXPECT_EQ(dadaza_main(1, argv), 7);
}

TEST(Restart, RequestRestartStopsTheLoops) {
  vesk::IsRunning = true;
  vesk::RestartRequested = false;
  vesk::RequestRestart();
  EXPECT_TRUE(vesk::RestartRequested);
  EXPECT_FALSE(vesk::IsRunning);
}

TEST(Restart, SpawnStartsTheProgramWithItsArguments) {
  testing_support::TempDir dir;
  auto marker = dir / "marker";
  ASSERT_TRUE(vesk::detail::spawn_process("/bin/sh", {"sh", "-c", "echo \"$0\" > \"$1\"", "hello", marker.string()}));
  testing_support::wait_until([&] { return !testing_support::read_file(marker).empty(); });
  EXPECT_EQ(testing_support::read_file(marker), "hello\n");
}

TEST(Restart, FailureNamesTheErrorCode) {
  testing::internal::CaptureStderr();
  EXPECT_FALSE(vesk::detail::spawn_process("/nonexistent/vellumire", {"vellumire"}));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to restart Vellumire: posix_spawn error 2\n");
}
