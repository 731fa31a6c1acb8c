#pragma once
// The manager's state and its private operations.
#include <filesystem>
#include <optional>
#include <vector>

#include "zuzuvavi/data.hpp"

namespace zuzuvavi::data::detail {

struct LocationDescriptor {
  LocationMode mode = LocationMode::Default;
  std::filesystem::path custom_path;
  std::filesystem::path previous_path;
};

struct LocatedDescriptor {
  LocationDescriptor descriptor;
  std::filesystem::path path;
};

inline constexpr const char* kDescriptorFileName = "data_location.json";

Status ensure_directory(const std::filesystem::path& path);
Status validate_writable_data_path(const std::filesystem::path& folder);

class ManagerBackend {
 public:
  ManagerBackend(Options options, Environment environment);

  Status initialize(const std::filesystem::path& user_directory);
  std::filesystem::path default_data_path() const;
  std::filesystem::path resolve_data_path(const std::optional<LocationDescriptor>& descriptor) const;

  bool is_default_data_path() const;
  bool is_data_path_restart_pending() const;
  Capabilities capabilities() const;

  Status set_custom_data_path(const std::filesystem::path& folder);
  Status set_portable_data_path();
  Status reset_data_path();
  Status open_folder(const std::filesystem::path& folder) const;

  std::string abbreviated_path_string(const std::filesystem::path& path) const;
  std::filesystem::path base_path_relative(const std::filesystem::path& path) const;

  // The descriptor ("data_location.json").
  std::vector<std::filesystem::path> legacy_pref_paths() const;
  std::vector<std::filesystem::path> descriptor_read_paths() const;
  std::vector<std::filesystem::path> descriptor_write_paths(LocationMode mode) const;
  std::optional<LocatedDescriptor> read_location_descriptor() const;
  Status write_descriptor(const std::filesystem::path& file, const LocationDescriptor& descriptor) const;
  Status write_location_descriptor(LocationMode mode, const std::filesystem::path& folder);

  Options options;
  Environment environment;
  Paths paths;
  std::filesystem::path configured_data_path;
  std::filesystem::path descriptor_path;
  LocationMode configured_mode = LocationMode::Default;
  bool initialized = false;
  bool user_directory_override = false;
};

}  // namespace zuzuvavi::data::detail
