#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "testing/log_capture.hpp"
#include "testing/temp_dir.hpp"
#include "vesk/data/data.hpp"

namespace {

namespace fs = std::filesystem;
using zuzuvavi::data::Manager;
using zuzuvavi::data::Status;
using zuzuvavi::data::StatusCode;

// The process's own manager finds its preference folder here, never in the real home.
const testing_support::TempDir& preference_root() {
  static testing_support::TempDir dir;
  return dir;
}
const bool kPreferenceRootSet = [] {
  setenv("XDG_DATA_HOME", preference_root().path().c_str(), 1);
  return true;
}();

struct Desktop {
  testing_support::TempDir root;
  fs::path preference = root.path() / "prefs";

  zuzuvavi::data::detail::Environment environment() const {
    zuzuvavi::data::detail::Environment env;
    env.preference_path = preference;
    env.base_path = root.path() / "program";
    env.home_path = root.path() / "home";
    env.open_url = [](const std::string&, std::string&) { return true; };
    return env;
  }
  Manager manager() const { return Manager(vesk::data::host_options(), environment()); }
};

TEST(DataStatus, EveryCodeHasItsText) {
  struct Row {
    StatusCode code;
    const char* text;
  } rows[] = {
      {StatusCode::Ok, ""},
      {StatusCode::NotInitialized, "Data folders have not been initialized."},
      {StatusCode::SystemFolderUnavailable, "The system data folder is unavailable."},
      {StatusCode::NoFolder, "Choose a folder."},
      {StatusCode::CreateFailed, "The selected folder could not be created."},
      {StatusCode::NotAFolder, "The selected path is not a folder."},
      {StatusCode::NotWritable, "The selected folder is not writable."},
      {StatusCode::ValidationFailed, "The selected folder could not be validated."},
      {StatusCode::SaveFailed, "Vellumire could not save the data folder setting."},
      {StatusCode::MigrationIncomplete, "Data migration could not be completed."},
      {StatusCode::FixedByUserDirectory, "The data folder is fixed by --user-dir for this session."},
      {StatusCode::Unsupported, "Changing the data folder is not supported on this platform."},
      {StatusCode::OpenFailed, "The data folder could not be opened."},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(vesk::data::status_message(Status{row.code, {}, {}}), row.text);
  }
}

TEST(DataStatus, PathAndErrorFollowTheText) {
  std::error_code denied = std::make_error_code(std::errc::permission_denied);
  EXPECT_EQ(vesk::data::status_message(Status{StatusCode::CreateFailed, "/x/y", denied}),
            "The selected folder could not be created. (/x/y): " + denied.message());
  EXPECT_EQ(vesk::data::status_message(Status{StatusCode::SaveFailed, {}, denied}),
            "Vellumire could not save the data folder setting.: " + denied.message());
  EXPECT_EQ(vesk::data::status_message(Status{static_cast<StatusCode>(40), "/p", denied}), " (/p): " + denied.message());
  // Success says nothing, whatever else it carries.
  EXPECT_EQ(vesk::data::status_message(Status{StatusCode::Ok, "/p", denied}), "");
}

TEST(DataStatus, FailedOperationLogsAndHandsOutItsMessage) {
  testing_support::LogCapture log;
  std::string message = "untouched";
  EXPECT_TRUE(vesk::data::operation_succeeded(Status{}, &message));
  EXPECT_EQ(message, "untouched");
  EXPECT_FALSE(vesk::data::operation_succeeded(Status{StatusCode::OpenFailed, "/d", {}}, &message));
  EXPECT_EQ(message, "The data folder could not be opened. (/d)");
  EXPECT_FALSE(vesk::data::operation_succeeded(Status{StatusCode::Unsupported, {}, {}}, nullptr));
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "WARNING|vesk::data|The data folder could not be opened. (/d)",
                             "WARNING|vesk::data|Changing the data folder is not supported on this platform.",
                         }));
}

TEST(DataStatus, UnwritableFolderNamesTheStreamError) {
  testing_support::LogCapture log;
  Desktop desktop;
  Manager manager = desktop.manager();
  ASSERT_TRUE(manager.initialize({}).ok());
  std::string message;
  EXPECT_FALSE(vesk::data::operation_succeeded(manager.set_custom_data_path("/proc"), &message));
  std::string expected = "The selected folder is not writable. (/proc): " +
                         std::make_error_code(std::io_errc::stream).message();
  EXPECT_EQ(message, expected);
  EXPECT_TRUE(log.contains("WARNING|vesk::data|" + expected));
}

TEST(DataHost, OptionsNameTheHostsFiles) {
  auto options = vesk::data::host_options();
  EXPECT_TRUE(options.prefer_documents_folder);
  EXPECT_FALSE(options.prefer_executable_directory);
  EXPECT_EQ(options.portable_directory, fs::path("data"));
  EXPECT_TRUE(options.legacy_identities.empty());
  EXPECT_EQ(options.migration.directories.size(), 10u);
  EXPECT_EQ(options.migration.directories.front(), "texture_replacements");
  EXPECT_EQ(options.migration.directories.back(), "MemoryCardB.JAP.raw.mods");
  EXPECT_EQ(options.migration.files,
            (std::vector<std::string>{"achievements.json", "kovari_state.json", "cave_of_shadows.json", "config.json",
                                      "controller_ports.dat", "gamecontrollerdb.txt", "imgui.ini",
                                      "keyboard_bindings.dat", "states.json"}));
  EXPECT_EQ(options.migration.extensions, (std::vector<std::string>{".controller", ".vci"}));
  ASSERT_EQ(options.migration.patterns.size(), 1u);
  EXPECT_EQ(options.migration.patterns[0].prefix, "MemoryCard");
  EXPECT_EQ(options.migration.patterns[0].suffix, ".raw");
  EXPECT_EQ(vesk::AppInfo.organization, "Vellumire");
  EXPECT_EQ(vesk::AppInfo.application, "Vellumire");
}

TEST(DataHost, ClashingFileLeavesTheMigrationForTheNextLaunch) {
  testing_support::LogCapture log;
  Desktop desktop;
  fs::path previous = desktop.root.path() / "previous";
  testing_support::write_file(previous / "config.json", "old");
  testing_support::write_file(desktop.preference / "config.json", "new");
  std::string descriptor =
      nlohmann::json({{"version", 1}, {"mode", "default"}, {"previousPath", previous.string()}}).dump();
  testing_support::write_file(desktop.preference / "data_location.json", descriptor);
  Manager manager = desktop.manager();

  zuzuvavi::data::Paths paths = vesk::data::detail::initialize_data(manager, {});

  EXPECT_EQ(paths.data, desktop.preference);
  EXPECT_EQ(paths.cache, desktop.preference);
  EXPECT_EQ(log.count("WARNING|vesk::data|Data migration could not be completed. (" + previous.string() +
                      ") Migration will be retried on the next launch."),
            1u)
      << ::testing::PrintToString(log.lines());
  EXPECT_EQ(testing_support::read_file(previous / "config.json"), "old");
  EXPECT_EQ(testing_support::read_file(desktop.preference / "config.json"), "new");
  EXPECT_EQ(testing_support::read_file(desktop.preference / "data_location.json"), descriptor);
}

TEST(DataHostDeathTest, FailedSetUpEndsTheProgram) {
  Desktop desktop;
  auto env = desktop.environment();
  env.preference_path.clear();
  EXPECT_DEATH(
      {
        testing_support::LogCapture log;
        Manager manager(vesk::data::host_options(), env);
        vesk::data::detail::initialize_data(manager, {});
      },
      "Failed to initialize data folders: The system data folder is unavailable\\.");
}

// Nothing in this process ever settles the process's own manager outside a child, so these see it unsettled.
TEST(DataHost, BeforeSetUpNothingCanBeOpenedOrChanged) {
  testing_support::LogCapture log;
  std::string message;
  EXPECT_FALSE(vesk::data::set_custom_data_path(static_cast<const char*>(nullptr), &message));
  EXPECT_EQ(message, "Choose a folder.");
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(vesk::data::open_data_path());
  EXPECT_TRUE(log.contains("WARNING|vesk::data|Changing the data folder is not supported on this platform."));
  EXPECT_FALSE(vesk::data::set_custom_data_path(preference_root().path() / "x", &message));
  EXPECT_EQ(message, "Data folders have not been initialized.");
  EXPECT_FALSE(vesk::data::is_data_path_restart_pending());
  EXPECT_FALSE(vesk::data::is_default_data_path());
}

TEST(DataHostDeathTest, SetUpSettlesThePreferenceFolderOfVellumire) {
  EXPECT_EXIT(
      {
        zuzuvavi::data::Paths paths = vesk::data::initialize_data({});
        fs::path expected = preference_root().path() / "Vellumire" / "Vellumire";
        bool ok = paths.data == expected && paths.cache == expected && vesk::data::cache_path() == expected &&
                  vesk::data::configured_data_path() == expected && vesk::data::is_default_data_path() &&
                  fs::is_directory(expected) && &vesk::data::manager() == &vesk::data::manager() &&
                  vesk::data::abbreviated_path_string(vesk::data::user_home_path()) == "~" &&
                  !vesk::data::base_path_relative("mods").empty();
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(DataHostDeathTest, UserDirectoryOptionFixesTheFolder) {
  testing_support::TempDir user;
  EXPECT_EXIT(
      {
        zuzuvavi::data::Paths paths = vesk::data::initialize_data(user.path() / "mine");
        std::string message;
        bool ok = paths.data == user.path() / "mine" && fs::is_directory(paths.data) &&
                  !vesk::data::set_portable_data_path() && !vesk::data::reset_data_path() &&
                  !vesk::data::set_custom_data_path("/tmp", &message) &&
                  message == "The data folder is fixed by --user-dir for this session.";
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
