#include <gtest/gtest.h>

#include "testing/temp_dir.hpp"
#include "vesk/logging.hpp"
#include "vesk/stub_log.hpp"
#include "zuzuvavi/cli.hpp"
#include "zuzuvavi/log_config.hpp"

using zuzuvavi::LogLevel;

TEST(StubLog, MarkersAreFoundAnywhereWithExactCase) {
  struct Case {
    const char* text;
    bool stub;
  } cases[] = {
      {"GXSetFoo is a stub", true},
      {"x Unimplemented: BP register 0x50", true},
      {"Unhandled XF memory write at 1000", true},
      {"copies but selective updates are not implemented", true},
      {"GXSetFoo IS A STUB", false},
      {"ordinary line", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vesk::detail::is_for_stub_log(c.text), c.stub) << c.text;
  }
}

TEST(StubLog, DivertedLinesGoToTheWindowOnlyWhileRedirected) {
  vesk::stub_log::clear();
  vesk::StubLogEnabled = true;
  zuzuvavi::log::Message stub{LogLevel::warning, "dadaza", "GXFoo is a stub"};
  EXPECT_TRUE(vesk::detail::divert_stub_messages(stub));
  EXPECT_EQ(vesk::stub_log::text(), "[WARNING | dadaza] GXFoo is a stub\n");

  vesk::StubLogEnabled = false;
  EXPECT_FALSE(vesk::detail::divert_stub_messages(stub));
  vesk::StubLogEnabled = true;

  vesk::stub_log::set_paused(true);
  EXPECT_TRUE(vesk::detail::divert_stub_messages(stub));
  vesk::stub_log::set_paused(false);
  EXPECT_EQ(vesk::stub_log::line_offsets().size(), 1u);
}

TEST(InitializeLogging, OptionsFollowTheCacheFolderAndCommandLine) {
  zuzuvavi::cli::StandardOptions none;
  auto options = vesk::detail::make_log_options("/cache", none);
  EXPECT_EQ(options.level, LogLevel::debug);
  EXPECT_EQ(options.flush_level, LogLevel::warning);
  EXPECT_EQ(options.directory, std::filesystem::path("/cache/logs"));
  EXPECT_EQ(options.app_name, "vellumire");
  EXPECT_EQ(options.legacy_prefixes, (std::vector<std::string>{"brevane", "vesk"}));
  EXPECT_EQ(options.max_files, 10u);
  EXPECT_EQ(options.max_total_bytes, 104857600u);
  EXPECT_EQ(options.ring_capacity, 1024u);
  EXPECT_TRUE(static_cast<bool>(options.filter));

  EXPECT_TRUE(vesk::detail::make_log_options("", none).directory.empty());

  zuzuvavi::cli::StandardOptions given;
  given.log_level = LogLevel::error;
  given.log_dir = "/elsewhere";
  auto overridden = vesk::detail::make_log_options("/cache", given);
  EXPECT_EQ(overridden.level, LogLevel::error);
  EXPECT_EQ(overridden.directory, std::filesystem::path("/elsewhere"));
}

TEST(InitializeLogging, StubLinesStayOutOfTheFile) {
  testing_support::TempDir dir;
  EXPECT_EXIT(
      {
        vesk::InitializeLogging(dir.path(), {});
        zuzuvavi::Log("dadaza").warn("GXFoo is a stub");
        zuzuvavi::Log("dadaza").warn("real warning");
        auto text = testing_support::read_file(zuzuvavi::log::file_path());
        bool ok = text.find("is a stub") == std::string::npos && text.find("real warning") != std::string::npos;
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
