#include <gtest/gtest.h>

#include <cxxopts.hpp>

#include "zuzuvavi/cli.hpp"
#include "zuzuvavi/log_config.hpp"

using zuzuvavi::LogLevel;

namespace {
zuzuvavi::cli::StandardOptions parse(std::vector<std::string> args) {
  cxxopts::Options options("test");
  zuzuvavi::cli::add_standard_options(options, {});
  args.insert(args.begin(), "prog");
  std::vector<char*> argv;
  for (auto& a : args) {
    argv.push_back(a.data());
  }
  auto result = options.parse(static_cast<int>(argv.size()), argv.data());
  return zuzuvavi::cli::parse(result);
}

std::string failure(std::vector<std::string> args) {
  try {
    parse(std::move(args));
  } catch (const cxxopts::exceptions::exception& e) {
    return e.what();
  }
  return "";
}
}  // namespace

TEST(StandardOptions, LevelSpellings) {
  struct Case {
    std::vector<std::string> args;
    LogLevel level;
  } cases[] = {
      {{"-L", "Debug"}, LogLevel::debug},      {{"--log-level", "DEBUG"}, LogLevel::debug},
      {{"--log-level=debug"}, LogLevel::debug}, {{"-L", "warn"}, LogLevel::warning},
      {{"--log-level", "trace"}, LogLevel::trace},
  };
  for (auto& c : cases) {
    auto options = parse(c.args);
    ASSERT_TRUE(options.log_level.has_value()) << c.args[0];
    EXPECT_EQ(*options.log_level, c.level) << c.args[0];
  }
}

TEST(StandardOptions, BadValuesGiveTheirTexts) {
  EXPECT_EQ(failure({"--log-level", "verbose"}),
            "--log-level: unknown level 'verbose' (Log level: trace, debug, info, warning, error or fatal)");
  EXPECT_EQ(failure({"--log-level="}),
            "--log-level: unknown level '' (Log level: trace, debug, info, warning, error or fatal)");
  EXPECT_EQ(failure({"--user-dir="}), "--user-dir expects a directory path");
}

TEST(StandardOptions, EmptyCommandLineChangesNothing) {
  auto options = parse({});
  EXPECT_FALSE(options.log_level);
  EXPECT_TRUE(options.log_dir.empty());
  EXPECT_TRUE(options.user_dir.empty());
  EXPECT_FALSE(options.console);

  zuzuvavi::log::Options log;
  log.level = LogLevel::error;
  log.directory = "/keep";
  options.apply_to(log);
  EXPECT_EQ(log.level, LogLevel::error);
  EXPECT_EQ(log.directory, "/keep");
}

TEST(StandardOptions, EachOptionChangesOnlyItsField) {
  zuzuvavi::log::Options log;
  log.level = LogLevel::error;
  parse({"--log-dir", "rel/logs"}).apply_to(log);
  EXPECT_EQ(log.level, LogLevel::error);
  EXPECT_EQ(log.directory, "rel/logs");

  zuzuvavi::log::Options other;
  other.directory = "/keep";
  parse({"-L", "fatal"}).apply_to(other);
  EXPECT_EQ(other.level, LogLevel::fatal);
  EXPECT_EQ(other.directory, "/keep");
}

TEST(StandardOptions, ConsoleFlag) {
  EXPECT_TRUE(parse({"--console"}).console);
  EXPECT_FALSE(parse({"--console=false"}).console);
  EXPECT_EQ(parse({"--user-dir", "/data"}).user_dir, "/data");
}
