#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../backend.hpp"
#include "../paths.hpp"
#include "fixture.hpp"
#include "testing/log_capture.hpp"
#include "testing/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace data_test;
using zuzuvavi::data::Capabilities;
using zuzuvavi::data::LocationMode;
using zuzuvavi::data::Manager;
using zuzuvavi::data::StatusCode;

nlohmann::json read_json(const fs::path& file) { return nlohmann::json::parse(testing_support::read_file(file)); }

void expect_capabilities(const Capabilities& caps, bool open, bool change, bool portable) {
  EXPECT_EQ(caps.open_folder, open);
  EXPECT_EQ(caps.change_location, change);
  EXPECT_EQ(caps.portable, portable);
}

TEST(DataManager, DefaultModeUsesThePreferenceFolder) {
  FakeDesktop desktop;
  Manager manager = desktop.manager();
  auto status = manager.initialize({});
  ASSERT_TRUE(status.ok());
  EXPECT_EQ(manager.paths().data, desktop.preference);
  EXPECT_EQ(manager.paths().cache, desktop.preference);
  EXPECT_TRUE(fs::is_directory(desktop.preference));
  EXPECT_EQ(manager.configured_mode(), LocationMode::Default);
  EXPECT_TRUE(manager.is_default_data_path());
  EXPECT_FALSE(manager.is_data_path_restart_pending());
  EXPECT_FALSE(manager.has_user_directory_override());
  expect_capabilities(manager.capabilities(), true, true, true);
  EXPECT_FALSE(fs::exists(desktop.preference / "data_location.json"));
}

TEST(DataManager, WithoutAPreferenceFolderNothingIsSettled) {
  FakeDesktop desktop;
  auto env = desktop.environment();
  env.preference_path.clear();
  Manager manager = desktop.manager(FakeDesktop::options(), env);
  EXPECT_EQ(manager.initialize({}).code, StatusCode::SystemFolderUnavailable);
  EXPECT_TRUE(manager.active_data_path().empty());
  EXPECT_FALSE(manager.is_default_data_path());
  EXPECT_FALSE(manager.is_data_path_restart_pending());
  expect_capabilities(manager.capabilities(), false, false, false);
  EXPECT_EQ(manager.set_custom_data_path(desktop.root / "x").code, StatusCode::NotInitialized);
  EXPECT_EQ(manager.set_portable_data_path().code, StatusCode::NotInitialized);
  EXPECT_EQ(manager.reset_data_path().code, StatusCode::NotInitialized);
  auto open = manager.open_active_data_path();
  EXPECT_EQ(open.code, StatusCode::Unsupported);
  EXPECT_TRUE(open.path.empty());
}

TEST(DataManager, UserDirectoryOverridesDescriptorAndLegacyFolders) {
  FakeDesktop desktop;
  auto env = desktop.environment();
  fs::path legacy = desktop.root / "legacy";
  env.legacy_preference_paths = {legacy};
  build_tree(legacy, {"config.json"});
  testing_support::write_file(desktop.preference / "data_location.json",
                              R"({"version": 1, "mode": "custom", "customPath": "/nowhere"})");
  Manager manager = desktop.manager(FakeDesktop::options(), env);

  fs::path user_dir = desktop.root / "user";
  ASSERT_TRUE(manager.initialize(user_dir / "." / "").ok());
  EXPECT_EQ(manager.active_data_path(), user_dir / "");
  EXPECT_TRUE(fs::is_directory(user_dir));
  EXPECT_TRUE(manager.has_user_directory_override());
  EXPECT_EQ(manager.configured_mode(), LocationMode::Custom);
  EXPECT_FALSE(manager.is_data_path_restart_pending());
  expect_capabilities(manager.capabilities(), true, false, false);
  EXPECT_TRUE(fs::exists(legacy / "config.json"));
  EXPECT_EQ(manager.set_custom_data_path(desktop.root / "other").code, StatusCode::FixedByUserDirectory);
  EXPECT_EQ(manager.set_portable_data_path().code, StatusCode::FixedByUserDirectory);
  EXPECT_EQ(manager.reset_data_path().code, StatusCode::FixedByUserDirectory);
}

TEST(DataManager, RelativeUserDirectoryBecomesAbsolute) {
  FakeDesktop desktop;
  Manager manager = desktop.manager();
  fs::path cwd = fs::current_path();
  fs::current_path(desktop.root.path());
  auto status = manager.initialize("rel/dir");
  fs::current_path(cwd);
  ASSERT_TRUE(status.ok());
  EXPECT_EQ(manager.active_data_path(), desktop.root / "rel/dir");
}

TEST(DataManager, CustomChoiceTakesEffectAtTheNextStartAndCarriesTheData) {
  FakeDesktop desktop;
  fs::path custom = desktop.root / "custom";
  {
    Manager manager = desktop.manager();
    ASSERT_TRUE(manager.initialize({}).ok());
    build_tree(desktop.preference, {"config.json", "USA/Card A/a.gci", "notes.txt"});
    ASSERT_TRUE(manager.set_custom_data_path(custom).ok());
    EXPECT_EQ(manager.active_data_path(), desktop.preference);
    EXPECT_EQ(manager.configured_data_path(), custom);
    EXPECT_EQ(manager.configured_mode(), LocationMode::Custom);
    EXPECT_TRUE(manager.is_data_path_restart_pending());
    EXPECT_FALSE(manager.is_default_data_path());
    auto json = read_json(desktop.preference / "data_location.json");
    EXPECT_EQ(json, nlohmann::json({{"version", 1},
                                    {"mode", "custom"},
                                    {"customPath", custom.string()},
                                    {"previousPath", desktop.preference.string()}}));
  }
  Manager next = desktop.manager();
  ASSERT_TRUE(next.initialize({}).ok());
  EXPECT_EQ(next.active_data_path(), custom);
  EXPECT_EQ(next.configured_mode(), LocationMode::Custom);
  EXPECT_FALSE(next.is_data_path_restart_pending());
  EXPECT_EQ(snapshot(custom), (std::vector<std::string>{"USA/", "USA/Card A/", "USA/Card A/a.gci", "config.json"}));
  // The preference folder keeps the descriptor, the cache and what is not ours to move.
  EXPECT_EQ(snapshot(desktop.preference), (std::vector<std::string>{"data_location.json", "notes.txt"}));
  EXPECT_EQ(read_json(desktop.preference / "data_location.json"),
            nlohmann::json({{"version", 1}, {"mode", "custom"}, {"customPath", custom.string()}}));
}

TEST(DataManager, AnEarlierCustomFolderIsNeverRemoved) {
  FakeDesktop desktop;
  fs::path documents = desktop.root / "Documents";
  build_tree(documents, {"config.json"});
  testing_support::write_file(desktop.preference / "data_location.json",
                              nlohmann::json({{"version", 1}, {"mode", "default"}, {"previousPath", documents.string()}})
                                  .dump());
  Manager manager = desktop.manager();
  ASSERT_TRUE(manager.initialize({}).ok());
  EXPECT_TRUE(fs::exists(desktop.preference / "config.json"));
  EXPECT_TRUE(fs::is_directory(documents));
  EXPECT_FALSE(read_json(desktop.preference / "data_location.json").contains("previousPath"));
}

TEST(DataManager, IncompleteMigrationKeepsThePreviousFolderForTheNextStart) {
  testing_support::LogCapture log;
  FakeDesktop desktop;
  fs::path previous = desktop.root / "previous";
  build_tree(previous, {"config.json", "imgui.ini"});
  build_tree(desktop.preference, {"config.json"});
  std::string descriptor =
      nlohmann::json({{"version", 1}, {"mode", "default"}, {"previousPath", previous.string()}}).dump();
  testing_support::write_file(desktop.preference / "data_location.json", descriptor);
  Manager manager = desktop.manager();
  auto status = manager.initialize({});
  EXPECT_EQ(status.code, StatusCode::MigrationIncomplete);
  EXPECT_EQ(status.path, previous);
  EXPECT_EQ(manager.active_data_path(), desktop.preference);
  EXPECT_FALSE(manager.is_data_path_restart_pending());
  EXPECT_TRUE(fs::exists(previous / "config.json"));
  EXPECT_TRUE(fs::exists(desktop.preference / "imgui.ini"));
  EXPECT_EQ(testing_support::read_file(desktop.preference / "data_location.json"), descriptor);
}

TEST(DataManager, LegacyPreferenceFoldersAreEmptiedIntoTheDataFolder) {
  FakeDesktop desktop;
  auto env = desktop.environment();
  fs::path emptied = desktop.root / "legacy-one";
  fs::path kept = desktop.root / "legacy-two";
  env.legacy_preference_paths = {emptied, kept, desktop.preference};
  build_tree(emptied, {"config.json"});
  build_tree(kept, {"achievements.json", "unrelated.txt"});
  Manager manager = desktop.manager(FakeDesktop::options(), env);
  ASSERT_TRUE(manager.initialize({}).ok());
  EXPECT_FALSE(fs::exists(emptied));
  EXPECT_EQ(snapshot(kept), std::vector<std::string>{"unrelated.txt"});
  EXPECT_EQ(snapshot(desktop.preference), (std::vector<std::string>{"achievements.json", "config.json"}));
}

TEST(DataManager, DescriptorInALegacyFolderIsWrittenBackThere) {
  FakeDesktop desktop;
  auto env = desktop.environment();
  fs::path legacy = desktop.root / "legacy";
  env.legacy_preference_paths = {legacy};
  fs::path custom = desktop.root / "custom";
  testing_support::write_file(legacy / "data_location.json",
                              nlohmann::json({{"version", 1}, {"mode", "custom"}, {"customPath", custom.string()}}).dump());
  Manager manager = desktop.manager(FakeDesktop::options(), env);
  ASSERT_TRUE(manager.initialize({}).ok());
  EXPECT_EQ(manager.active_data_path(), custom);
  ASSERT_TRUE(manager.set_portable_data_path().ok());
  EXPECT_EQ(read_json(legacy / "data_location.json")["mode"], "portable");
  EXPECT_FALSE(fs::exists(desktop.base / "data_location.json"));
  EXPECT_FALSE(fs::exists(desktop.preference / "data_location.json"));
}

TEST(DataManager, PortableChoiceGoesBesideTheExecutable) {
  FakeDesktop desktop;
  {
    Manager manager = desktop.manager();
    ASSERT_TRUE(manager.initialize({}).ok());
    ASSERT_TRUE(manager.set_portable_data_path().ok());
    EXPECT_EQ(manager.configured_data_path(), desktop.base / "data");
    EXPECT_EQ(manager.configured_mode(), LocationMode::Portable);
    EXPECT_FALSE(fs::exists(desktop.base / "data"));
    EXPECT_EQ(read_json(desktop.base / "data_location.json"),
              nlohmann::json({{"version", 1}, {"mode", "portable"}, {"previousPath", desktop.preference.string()}}));
  }
  Manager next = desktop.manager();
  ASSERT_TRUE(next.initialize({}).ok());
  EXPECT_EQ(next.active_data_path(), desktop.base / "data");
  EXPECT_TRUE(fs::is_directory(desktop.base / "data"));
  EXPECT_EQ(next.configured_mode(), LocationMode::Portable);
}

// The executable's folder here cannot hold files, so the choice lands in the preference folder, and the
// portable folder that cannot be created fails the next start.
TEST(DataManager, PortableChoiceFallsBackToThePreferenceFolder) {
  FakeDesktop desktop;
  auto env = desktop.environment();
  env.base_path = "/proc/self/fdinfo";
  {
    Manager manager = desktop.manager(FakeDesktop::options(), env);
    ASSERT_TRUE(manager.initialize({}).ok());
    ASSERT_TRUE(manager.set_portable_data_path().ok());
    EXPECT_EQ(read_json(desktop.preference / "data_location.json")["mode"], "portable");
  }
  Manager next = desktop.manager(FakeDesktop::options(), env);
  auto status = next.initialize({});
  EXPECT_EQ(status.code, StatusCode::CreateFailed);
  EXPECT_EQ(status.path, fs::path("/proc/self/fdinfo/data"));
  EXPECT_EQ(next.set_custom_data_path(desktop.root / "x").code, StatusCode::NotInitialized);
}

TEST(DataManager, PortableModeDisabledByTheApplication) {
  testing_support::LogCapture log;
  FakeDesktop desktop;
  auto options = FakeDesktop::options();
  options.portable_directory.clear();
  testing_support::write_file(desktop.preference / "data_location.json", R"({"version": 1, "mode": "portable"})");
  Manager manager = desktop.manager(options);
  ASSERT_TRUE(manager.initialize({}).ok());
  EXPECT_EQ(manager.active_data_path(), desktop.preference);
  EXPECT_EQ(manager.configured_mode(), LocationMode::Default);
  EXPECT_TRUE(log.contains("WARNING|zuzuvavi::data|Ignoring portable data mode because this application disables it"));
  EXPECT_EQ(manager.set_portable_data_path().code, StatusCode::Unsupported);
  expect_capabilities(manager.capabilities(), true, true, false);
}

TEST(DataManager, ResetReturnsToTheDefaultFolder) {
  FakeDesktop desktop;
  fs::path custom = desktop.root / "custom";
  testing_support::write_file(desktop.preference / "data_location.json",
                              nlohmann::json({{"version", 1}, {"mode", "custom"}, {"customPath", custom.string()}}).dump());
  Manager manager = desktop.manager();
  ASSERT_TRUE(manager.initialize({}).ok());
  EXPECT_FALSE(manager.is_default_data_path());
  ASSERT_TRUE(manager.reset_data_path().ok());
  EXPECT_TRUE(manager.is_default_data_path());
  EXPECT_TRUE(manager.is_data_path_restart_pending());
  EXPECT_EQ(read_json(desktop.preference / "data_location.json"),
            nlohmann::json({{"version", 1}, {"mode", "default"}, {"previousPath", custom.string()}}));
}

TEST(DataManager, StoringTheFolderInUseWritesNoPreviousPath) {
  FakeDesktop desktop;
  Manager manager = desktop.manager();
  ASSERT_TRUE(manager.initialize({}).ok());
  ASSERT_TRUE(manager.set_custom_data_path(desktop.preference / ".." / "Vellumire").ok());
  EXPECT_FALSE(manager.is_data_path_restart_pending());
  EXPECT_FALSE(read_json(desktop.preference / "data_location.json").contains("previousPath"));
}

TEST(DataManager, RelativeCustomFolderIsStoredAbsolute) {
  FakeDesktop desktop;
  Manager manager = desktop.manager();
  ASSERT_TRUE(manager.initialize({}).ok());
  fs::path cwd = fs::current_path();
  fs::current_path(desktop.root.path());
  auto status = manager.set_custom_data_path("picked");
  fs::current_path(cwd);
  ASSERT_TRUE(status.ok());
  EXPECT_EQ(read_json(desktop.preference / "data_location.json")["customPath"], (desktop.root / "picked").string());
  EXPECT_EQ(manager.configured_data_path(), desktop.root / "picked");
}

TEST(DataManager, CustomFolderIsProbedWhenChosen) {
  FakeDesktop desktop;
  Manager manager = desktop.manager();
  ASSERT_TRUE(manager.initialize({}).ok());
  testing_support::write_file(desktop.root / "file", "x");

  auto status = manager.set_custom_data_path({});
  EXPECT_EQ(status.code, StatusCode::NoFolder);
  status = manager.set_custom_data_path(desktop.root / "file" / "sub");
  EXPECT_EQ(status.code, StatusCode::CreateFailed);
  EXPECT_EQ(status.path, desktop.root / "file" / "sub");
  EXPECT_NE(status.error.value(), 0);
  status = manager.set_custom_data_path(desktop.root / "file");
  EXPECT_EQ(status.code, StatusCode::NotAFolder);
  status = manager.set_custom_data_path("/proc");
  EXPECT_EQ(status.code, StatusCode::NotWritable);
  EXPECT_EQ(status.path, fs::path("/proc"));
  EXPECT_EQ(status.error, std::make_error_code(std::io_errc::stream));
  EXPECT_FALSE(fs::exists(desktop.preference / "data_location.json"));
  EXPECT_FALSE(manager.is_data_path_restart_pending());
}

TEST(DataManager, WriteProbeLeavesNothingBehind) {
  FakeDesktop desktop;
  fs::path folder = desktop.root / "new" / "folder";
  EXPECT_TRUE(zuzuvavi::data::detail::validate_writable_data_path(folder).ok());
  EXPECT_TRUE(snapshot(folder).empty());
}

TEST(DataManager, DescriptorThatCannotBeSavedIsReported) {
  FakeDesktop desktop;
  Manager manager = desktop.manager();
  ASSERT_TRUE(manager.initialize({}).ok());
  fs::create_directories(desktop.preference / "data_location.json");
  auto status = manager.set_custom_data_path(desktop.root / "custom");
  EXPECT_EQ(status.code, StatusCode::SaveFailed);
  EXPECT_EQ(status.path, desktop.preference / "data_location.json");
  EXPECT_FALSE(manager.is_data_path_restart_pending());
}

TEST(DataManager, DefaultFolderRules) {
  FakeDesktop desktop;
  auto options = FakeDesktop::options();
  options.prefer_documents_folder = true;
  options.prefer_executable_directory = true;
  auto env = desktop.environment();
  env.sandboxed = true;
  EXPECT_EQ(desktop.manager(options, env).backend().default_data_path(), desktop.documents);
  env.sandboxed = false;
  EXPECT_EQ(desktop.manager(options, env).backend().default_data_path(), desktop.base);

  testing_support::LogCapture log;
  env.base_path = "/proc";
  EXPECT_EQ(desktop.manager(options, env).backend().default_data_path(), desktop.preference);
  EXPECT_TRUE(log.contains("WARNING|zuzuvavi::data|Executable directory '/proc' is not writable; using '" +
                           desktop.preference.string() + "'"));
}

TEST(DataManager, OpensFoldersAsFileUrls) {
  testing_support::LogCapture log;
  FakeDesktop desktop;
  Manager manager = desktop.manager();
  ASSERT_TRUE(manager.initialize({}).ok());
  fs::create_directories(desktop.root / "My Data");
  ASSERT_TRUE(manager.open_folder(desktop.root / "x" / ".." / "My Data").ok());
  ASSERT_EQ(desktop.opened_urls.size(), 1u);
  EXPECT_EQ(desktop.opened_urls[0], "file://" + desktop.root.path().string() + "/My%20Data");

  desktop.open_succeeds = false;
  auto status = manager.open_active_data_path();
  EXPECT_EQ(status.code, StatusCode::OpenFailed);
  EXPECT_EQ(status.path, desktop.preference);
  EXPECT_TRUE(log.contains("WARNING|zuzuvavi::data|Failed to open folder '" + desktop.preference.string() +
                           "': no handler"));
}

TEST(DataManager, FolderUrlEncodesEveryOtherByte) {
  using zuzuvavi::data::detail::folder_url;
  EXPECT_EQ(folder_url("/home/a-b.c_d~e/F9:x"), "file:///home/a-b.c_d~e/F9:x");
  EXPECT_EQ(folder_url("/Games/My Data"), "file:///Games/My%20Data");
  EXPECT_EQ(folder_url("/a\\b/100%/#?&+"), "file:///a/b/100%25/%23%3F%26%2B");
  EXPECT_EQ(folder_url("/d\xc3\xbc"), "file:///d%C3%BC");
  EXPECT_EQ(folder_url("C:/Games"), "file:///C:/Games");
}

TEST(DataManager, AbbreviatesPathsUnderHome) {
  FakeDesktop desktop;
  Manager manager = desktop.manager();
  EXPECT_EQ(manager.abbreviated_path_string(desktop.home), "~");
  EXPECT_EQ(manager.abbreviated_path_string(desktop.home / "a" / ".." / "b" / "c"), "~/b/c");
  EXPECT_EQ(manager.abbreviated_path_string(desktop.base), desktop.base.string());
  EXPECT_EQ(manager.abbreviated_path_string({}), "");
  auto env = desktop.environment();
  env.home_path.clear();
  EXPECT_EQ(desktop.manager(FakeDesktop::options(), env).abbreviated_path_string(desktop.home / "x"),
            (desktop.home / "x").string());
}

TEST(DataManager, SmallQueries) {
  FakeDesktop desktop;
  Manager manager = desktop.manager();
  EXPECT_EQ(manager.base_path_relative("mods"), desktop.base / "mods");
  EXPECT_EQ(manager.user_home_path(), desktop.home);
  EXPECT_EQ(manager.normalized_display_path(desktop.home / "x" / ".." / ""), desktop.home);
  auto env = desktop.environment();
  env.base_path.clear();
  EXPECT_EQ(desktop.manager(FakeDesktop::options(), env).base_path_relative("mods"), fs::path("mods"));
  EXPECT_EQ(zuzuvavi::data::mode_id(LocationMode::Portable), "portable");
  EXPECT_EQ(zuzuvavi::data::mode_id(static_cast<LocationMode>(7)), "default");
}

TEST(DataManager, MovedManagerKeepsItsState) {
  FakeDesktop desktop;
  Manager manager = desktop.manager();
  ASSERT_TRUE(manager.initialize({}).ok());
  Manager moved = std::move(manager);
  EXPECT_EQ(moved.active_data_path(), desktop.preference);
}

// The platform's own folders: SDL's preference folder under XDG_DATA_HOME, home and documents from XDG.
TEST(DataEnvironment, DiscoversTheDesktopFolders) {
  testing_support::TempDir dir;
  testing_support::LogCapture log;
  struct Saved {
    const char* name;
    std::string value;
    bool set;
  } saved[] = {{"XDG_DATA_HOME", "", false}, {"HOME", "", false}, {"XDG_DOCUMENTS_DIR", "", false},
               {"XDG_CONFIG_HOME", "", false}};
  for (Saved& s : saved) {
    if (const char* v = std::getenv(s.name)) {
      s.value = v;
      s.set = true;
    }
  }
  setenv("XDG_DATA_HOME", (dir.path() / "share").c_str(), 1);
  setenv("HOME", (dir.path() / "home").c_str(), 1);
  unsetenv("XDG_DOCUMENTS_DIR");
  setenv("XDG_CONFIG_HOME", (dir.path() / "config").c_str(), 1);
  testing_support::write_file(dir.path() / "config" / "user-dirs.dirs",
                              "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");

  zuzuvavi::AppInfo app{"Vellumire", "Vellumire", "", "", ""};
  zuzuvavi::data::Options options;
  options.legacy_identities = {{"Old", "Older"}, {"Vellumire", "Vellumire"}, {"Old", ""}, {"Old", "Older"}};
  auto env = zuzuvavi::data::detail::discover_environment(app, options);

  for (const Saved& s : saved) {
    if (s.set) {
      setenv(s.name, s.value.c_str(), 1);
    } else {
      unsetenv(s.name);
    }
  }
  EXPECT_EQ(env.preference_path, dir.path() / "share" / "Vellumire" / "Vellumire");
  EXPECT_EQ(env.legacy_preference_paths, std::vector<fs::path>{dir.path() / "share" / "Old" / "Older"});
  EXPECT_TRUE(log.contains("WARNING|zuzuvavi::data|Ignoring a legacy SDL identity with an empty application name"));
  EXPECT_EQ(env.home_path, dir.path() / "home");
  EXPECT_EQ(env.documents_path, dir.path() / "home" / "Dokumente");
  EXPECT_FALSE(env.base_path.empty());
  EXPECT_TRUE(fs::exists(env.base_path));
  EXPECT_TRUE(env.executable_directory_allowed);
  EXPECT_FALSE(env.sandboxed);
  EXPECT_TRUE(env.can_open_folders);
  EXPECT_TRUE(env.can_relocate);
  EXPECT_TRUE(static_cast<bool>(env.open_url));
}

}  // namespace
