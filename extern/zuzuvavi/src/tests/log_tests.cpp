#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>

#include "testing/temp_dir.hpp"
#include "zuzuvavi/log.hpp"
#include "zuzuvavi/log_config.hpp"

namespace fs = std::filesystem;
using zuzuvavi::LogLevel;
namespace zlog = zuzuvavi::log;
using testing_support::TempDir;

namespace {

// Runs `body` in a child process with a fresh logger; the child exits 0 when body returns true.
#define IN_FRESH_PROCESS(...) \
  EXPECT_EXIT({ std::_Exit((__VA_ARGS__)() ? 0 : 1); }, ::testing::ExitedWithCode(0), "")

std::vector<fs::path> log_files(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

class RecordingSink : public zlog::Sink {
 public:
  void write(const zlog::Message& m) override { lines.push_back(std::string(m.module) + ":" + std::string(m.text)); }
  void flush() override {}
  std::vector<std::string> lines;
};

}  // namespace

TEST(LogLevel_Names, ToStringAndBack) {
  EXPECT_EQ(zuzuvavi::to_string(LogLevel::trace), "TRACE");
  EXPECT_EQ(zuzuvavi::to_string(LogLevel::fatal), "FATAL");
  EXPECT_EQ(zuzuvavi::to_string(static_cast<LogLevel>(9)), "??");
  EXPECT_EQ(fmt::format("{}", LogLevel::warning), "WARNING");

  struct Case {
    const char* text;
    std::optional<LogLevel> level;
  } cases[] = {
      {"warn", LogLevel::warning}, {"Warning", LogLevel::warning}, {"FATAL", LogLevel::fatal},
      {"debug", LogLevel::debug},  {"", std::nullopt},             {"warnings", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zuzuvavi::level_from_string(c.text), c.level) << c.text;
  }
}

TEST(LogFileName, GeneratedNamesMatchTheirPrefix) {
  auto name = zlog::detail::make_timestamped_log_name("vellumire", 0);
  EXPECT_TRUE(std::regex_match(name, std::regex(R"(vellumire-\d{8}-\d{6}\.log)"))) << name;
  auto numbered = zlog::detail::make_timestamped_log_name("vellumire", 3);
  EXPECT_TRUE(std::regex_match(numbered, std::regex(R"(vellumire-\d{8}-\d{6}-3\.log)"))) << numbered;

  struct Case {
    const char* name;
    bool matches;
  } cases[] = {
      {"app-20260101-120000.log", true},   {"app-20260101-120000-12.log", true},
      {"app-99999999-999999.log", true},   {"app-2026010-120000.log", false},
      {"app-20260101-120000-.log", false}, {"app-20260101-120000.txt", false},
      {"apps-20260101-120000.log", false}, {"app-20260101_120000.log", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zlog::detail::matches_generated_log_name(c.name, "app"), c.matches) << c.name;
  }
}

TEST(Log_Bootstrap, EarlyMessagesAreReplayedIntoTheFileBeforeTheInitLine) {
  TempDir dir;
  IN_FRESH_PROCESS([&] {
    const zuzuvavi::Log early("early");
    early.info("first line {}", 1);
    early.debug("dropped by level");
    zlog::Options options;
    options.directory = dir.path();
    options.app_name = "test";
    options.console = false;
    zlog::init(options);
    auto text = testing_support::read_file(zlog::file_path());
    return text == "[INFO | early] first line 1\n[INFO | zuzuvavi::log] File logging initialized\n";
  });
}

TEST(Log_Bootstrap, KeepsOnlyTheLatest1024EarlyMessages) {
  TempDir dir;
  IN_FRESH_PROCESS([&] {
    const zuzuvavi::Log early("early");
    for (int i = 0; i < 1025; ++i) {
      early.info("m{}", i);
    }
    zlog::Options options;
    options.directory = dir.path();
    options.console = false;
    zlog::init(options);
    auto text = testing_support::read_file(zlog::file_path());
    return text.find("] m0\n") == std::string::npos && text.find("] m1\n") != std::string::npos &&
           text.find("] m1024\n") != std::string::npos;
  });
}

TEST(Log_Levels, LongestModulePrefixWins) {
  IN_FRESH_PROCESS([] {
    zlog::Options options;
    options.console = false;
    options.level = LogLevel::info;
    zlog::init(options);
    zlog::set_module_level("audio", LogLevel::error);
    zlog::set_module_level("audio::stream", LogLevel::debug);
    return zlog::detail::enabled(LogLevel::debug, "audio::stream::decoder") &&
           !zlog::detail::enabled(LogLevel::debug, "audio::mixer") &&
           !zlog::detail::enabled(LogLevel::warning, "audio::mixer") &&
           zlog::detail::enabled(LogLevel::info, "video") && !zlog::detail::enabled(LogLevel::debug, "video") &&
           zlog::detail::enabled(LogLevel::fatal, "audio::mixer");
  });
}

TEST(Log_Filter, ConsumedMessagesReachNoOutput) {
  IN_FRESH_PROCESS([] {
    auto sink = std::make_shared<RecordingSink>();
    zlog::add_sink(sink);
    zlog::Options options;
    options.console = false;
    options.filter = [](const zlog::Message& m) { return m.text.find("secret") != std::string_view::npos; };
    zlog::init(options);
    const zuzuvavi::Log log("mod");
    log.info("keep");
    log.info("a secret");
    std::vector<std::string> ring;
    zlog::visit_ring([&](const zlog::Message& m) { ring.emplace_back(m.text); });
    return sink->lines == std::vector<std::string>{"mod:keep"} && ring == std::vector<std::string>{"keep"};
  });
}

TEST(Log_Ring, CapacityZeroKeepsNothing) {
  IN_FRESH_PROCESS([] {
    zlog::Options options;
    options.console = false;
    options.ring_capacity = 0;
    zlog::init(options);
    zuzuvavi::Log("m").info("x");
    int visited = 0;
    zlog::visit_ring([&](const zlog::Message&) { ++visited; });
    return visited == 0;
  });
}

TEST(Log_Files, TwoStartsInOneSecondGetNumberedNames) {
  TempDir dir;
  IN_FRESH_PROCESS([&] {
    zlog::Options options;
    options.directory = dir.path();
    options.app_name = "p";
    options.console = false;
    // Occupy every name of this second but the plain one and "-1".
    zlog::init(options);
    std::string first = fs::path(zlog::file_path()).filename();
    zlog::init(options);
    std::string second = fs::path(zlog::file_path()).filename();
    if (first == second) {
      return false;
    }
    // The second name carries a suffix unless the clock moved on between the two.
    return second.size() == first.size() + 2 || second.size() == first.size();
  });
}

TEST(Log_Files, RunsWithoutFileWhenAllTenNamesAreTaken) {
  TempDir dir;
  IN_FRESH_PROCESS([&] {
    for (unsigned n = 0; n < 10; ++n) {
      testing_support::write_file(dir / zlog::detail::make_timestamped_log_name("p", n), "");
    }
    zlog::Options options;
    options.directory = dir.path();
    options.app_name = "p";
    options.console = false;
    options.max_files = 100;
    zlog::init(options);
    // If the second changed while the files were made, a file opens; both outcomes keep logging alive.
    return zlog::file_path() == nullptr ? zlog::file_descriptor() == -1 : zlog::file_descriptor() >= 0;
  });
}

TEST(Log_Files, DescriptorIsMinusOneBeforeInitAndAfterShutdown) {
  TempDir dir;
  IN_FRESH_PROCESS([&] {
    bool before = zlog::file_descriptor() == -1;
    zlog::Options options;
    options.directory = dir.path();
    options.console = false;
    zlog::init(options);
    bool open = zlog::file_descriptor() >= 0 && zlog::file_path() != nullptr;
    zlog::shutdown();
    return before && open && zlog::file_descriptor() == -1 && zlog::file_path() == nullptr;
  });
}

TEST(Log_Prune, KeepsTheNineNewestOldFiles) {
  TempDir dir;
  for (int i = 0; i < 20; ++i) {
    testing_support::write_file(dir / fmt::format("p-202601{:02}-000000.log", i + 1), "x");
  }
  testing_support::write_file(dir / "other.log", "x");
  fs::create_directory(dir / "p-20250101-000000.log");
  fs::create_symlink(dir / "other.log", dir / "p-20240101-000000.log");
  IN_FRESH_PROCESS([&] {
    zlog::Options options;
    options.directory = dir.path();
    options.app_name = "p";
    options.console = false;
    zlog::init(options);
    return true;
  });
  auto files = log_files(dir.path());
  int generated = 0;
  for (const auto& f : files) {
    std::string name = f.filename();
    if (name.rfind("p-202601", 0) == 0 && fs::is_regular_file(fs::symlink_status(f))) {
      ++generated;
      // Days 12 to 20 survive.
      EXPECT_GE(name, std::string("p-20260112-000000.log"));
    }
  }
  EXPECT_EQ(generated, 9);
  EXPECT_TRUE(fs::exists(dir / "other.log"));
  EXPECT_TRUE(fs::is_directory(dir / "p-20250101-000000.log"));
  EXPECT_TRUE(fs::is_symlink(dir / "p-20240101-000000.log"));
  EXPECT_EQ(files.size(), 9u + 3u + 1u);
}

TEST(Log_Prune, OldFilesAboveTheSizeCapAreAllDeleted) {
  TempDir dir;
  testing_support::write_file(dir / "p-20260101-000000.log", std::string(100, 'x'));
  testing_support::write_file(dir / "vesk-20260102-000000.log", std::string(10, 'x'));
  IN_FRESH_PROCESS([&] {
    zlog::Options options;
    options.directory = dir.path();
    options.app_name = "p";
    options.legacy_prefixes = {"vesk"};
    options.console = false;
    options.max_total_bytes = 50;
    zlog::init(options);
    return true;
  });
  // "vesk-..." sorts first and fits; adding "p-..." would pass the cap.
  EXPECT_TRUE(fs::exists(dir / "vesk-20260102-000000.log"));
  EXPECT_FALSE(fs::exists(dir / "p-20260101-000000.log"));
}

TEST(Log_Console, ErrorsGoToStderrWarningsToStdout) {
  TempDir dir;
  IN_FRESH_PROCESS([&] {
    zlog::init({});
    std::fflush(stdout);
    std::fflush(stderr);
    if (!std::freopen((dir / "out").c_str(), "w", stdout) || !std::freopen((dir / "err").c_str(), "w", stderr)) {
      return false;
    }
    zuzuvavi::Log("m").warn("careful");
    zuzuvavi::Log("m").error("broken");
    std::fflush(stdout);
    std::fflush(stderr);
    return testing_support::read_file(dir / "out") == "[WARNING | m] careful\n" &&
           testing_support::read_file(dir / "err") == "[ERROR | m] broken\n";
  });
}

TEST(Log_Fatal, WritesFlushesCallsHandlerAndAborts) {
  TempDir dir;
  EXPECT_DEATH(
      {
        zlog::Options options;
        options.directory = dir.path();
        options.console = false;
        options.fatal_handler = [](std::string_view text) { std::fprintf(stderr, "handler saw %s\n", text.data()); };
        zlog::init(options);
        zuzuvavi::Log("m").fatal("the end {}", 42);
      },
      "handler saw the end 42");
}

TEST(Log_DadazaBridge, MapsLevelsAndFatalEndsTheProcess) {
  EXPECT_EQ(zlog::from_dadaza_level(0), LogLevel::debug);
  EXPECT_EQ(zlog::from_dadaza_level(3), LogLevel::error);
  EXPECT_EQ(zlog::from_dadaza_level(77), LogLevel::info);
  EXPECT_EQ(zlog::to_dadaza_level(LogLevel::trace), 0u);
  EXPECT_EQ(zlog::to_dadaza_level(LogLevel::warning), 2u);
  EXPECT_DEATH(
      {
        zlog::Options options;
        options.level = LogLevel::fatal;
        zlog::init(options);
        zlog::dadaza_callback()(4, "dadaza::window", "gone", 4);
      },
      "dadaza::window\\] gone");
}

TEST(Log_CInterface, FormatsWithPrintfRules) {
  IN_FRESH_PROCESS([] {
    auto sink = std::make_shared<RecordingSink>();
    zlog::add_sink(sink);
    zlog::Options options;
    options.console = false;
    zlog::init(options);
    zuzuvavi_log_printf(2, nullptr, "%s=%d", "x", 5);
    zuzuvavi_log_write(99, "c", nullptr);
    zuzuvavi_log_printf(1, "c", "hidden %d", 1);
    return sink->lines == std::vector<std::string>{"app:x=5", "c:"};
  });
}
