#pragma once
// The data-folder manager: settles once per process which folder holds the application's data (default,
// portable or custom, recorded in "data_location.json"), moves data of earlier folders into it, and answers
// the frontend's questions. Every failure is a Status; nothing is thrown out of the manager.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "zuzuvavi/app_info.hpp"

namespace zuzuvavi::data {

enum class LocationMode : uint32_t {
  Default = 0,
  Portable = 1,
  Custom = 2,
};

// The mode's word in the descriptor.
std::string_view mode_id(LocationMode mode);

enum class StatusCode : uint32_t {
  Ok = 0,
  NotInitialized = 1,
  SystemFolderUnavailable = 2,
  NoFolder = 3,
  CreateFailed = 4,
  NotAFolder = 5,
  NotWritable = 6,
  ValidationFailed = 7,
  SaveFailed = 8,
  MigrationIncomplete = 9,
  FixedByUserDirectory = 10,
  Unsupported = 11,
  OpenFailed = 12,
};

struct Status {
  StatusCode code = StatusCode::Ok;
  std::filesystem::path path;
  std::error_code error;

  bool ok() const { return code == StatusCode::Ok; }
};

struct Paths {
  std::filesystem::path data;
  // Always the preference folder.
  std::filesystem::path cache;
};

struct Capabilities {
  bool open_folder = false;
  bool change_location = false;
  bool portable = false;
};

struct LegacyAppIdentity {
  std::string organization;
  std::string application;
};

struct FilenamePattern {
  std::string prefix;
  std::string suffix;
};

// What a migration carries over. Names compare byte for byte against UTF-8 names.
struct MigrationRules {
  std::vector<std::string> directories;
  std::vector<std::string> files;
  std::vector<std::string> extensions;
  std::vector<FilenamePattern> patterns;
};

struct Options {
  bool prefer_documents_folder = false;
  bool prefer_executable_directory = false;
  std::filesystem::path portable_directory;
  std::vector<LegacyAppIdentity> legacy_identities;
  MigrationRules migration;
};

namespace detail {

class ManagerBackend;

// Shows a URL in the desktop's handler; false with the error text when that fails.
using UrlOpener = std::function<bool(const std::string& url, std::string& error)>;

// What the platform tells about its folders; discovered once at construction.
struct Environment {
  std::filesystem::path preference_path;
  std::filesystem::path base_path;
  std::filesystem::path home_path;
  std::filesystem::path documents_path;
  std::vector<std::filesystem::path> legacy_preference_paths;
  bool executable_directory_allowed = true;
  bool sandboxed = false;
  bool can_open_folders = true;
  bool can_relocate = true;
  UrlOpener open_url;
};

Environment discover_environment(const AppInfo& app, const Options& options);

}  // namespace detail

class Manager {
 public:
  Manager(AppInfo app, Options options);
  // Uses the given environment instead of asking the platform.
  Manager(Options options, detail::Environment environment);
  ~Manager();
  Manager(Manager&&) noexcept;
  Manager& operator=(Manager&&) noexcept;
  Manager(const Manager&) = delete;
  Manager& operator=(const Manager&) = delete;

  // Settles the data folder; `user_directory` (from --user-dir) overrides everything for this run.
  Status initialize(const std::filesystem::path& user_directory);

  const Paths& paths() const;
  const std::filesystem::path& active_data_path() const;
  const std::filesystem::path& configured_data_path() const;
  LocationMode configured_mode() const;
  bool has_user_directory_override() const;
  bool is_default_data_path() const;
  bool is_data_path_restart_pending() const;
  Capabilities capabilities() const;

  // A change is stored at once and takes effect at the next start.
  Status set_custom_data_path(const std::filesystem::path& folder);
  Status set_portable_data_path();
  Status reset_data_path();

  Status open_active_data_path() const;
  Status open_folder(const std::filesystem::path& folder) const;

  std::filesystem::path normalized_display_path(const std::filesystem::path& path) const;
  std::string abbreviated_path_string(const std::filesystem::path& path) const;
  std::filesystem::path base_path_relative(const std::filesystem::path& path) const;
  std::filesystem::path user_home_path() const;

  detail::ManagerBackend& backend() { return *m_backend; }
  const detail::ManagerBackend& backend() const { return *m_backend; }

 private:
  std::unique_ptr<detail::ManagerBackend> m_backend;
};

}  // namespace zuzuvavi::data
