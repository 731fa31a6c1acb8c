// The data-folder manager: settles the data folder at start and stores later choices for the next start.
#include <chrono>
#include <fstream>
#include <ios>

#include "backend.hpp"
#include "migration.hpp"
#include "paths.hpp"
#include "zuzuvavi/io.hpp"
#include "zuzuvavi/log.hpp"

namespace fs = std::filesystem;

namespace zuzuvavi::data {

std::string_view mode_id(LocationMode mode) {
  switch (mode) {
    case LocationMode::Portable:
      return "portable";
    case LocationMode::Custom:
      return "custom";
    default:
      return "default";
  }
}

namespace detail {
namespace {

const Log ManagerLog("zuzuvavi::data");

std::string manager_text(const fs::path& path) { return io::fs_path_to_string(path); }

}  // namespace

Status ensure_directory(const fs::path& path) {
  if (path.empty()) {
    return Status{StatusCode::NoFolder, path, {}};
  }
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) {
    // Creating fails too where a file holds the name; that is no folder rather than a failed creation.
    std::error_code ignored;
    fs::file_status existing = fs::status(path, ignored);
    if (fs::exists(existing) && !fs::is_directory(existing)) {
      return Status{StatusCode::NotAFolder, path, {}};
    }
    return Status{StatusCode::CreateFailed, path, ec};
  }
  fs::file_status status = fs::status(path, ec);
  if (ec || !fs::is_directory(status)) {
    return Status{StatusCode::NotAFolder, path, ec};
  }
  return {};
}

Status validate_writable_data_path(const fs::path& folder) {
  Status status = ensure_directory(folder);
  if (!status.ok()) {
    return status;
  }
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  fs::path probe = folder / (".zuzuvavi-write-probe-" +
                             std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) +
                             ".tmp");
  std::error_code ec;
  {
    std::ofstream out(probe, std::ios::out | std::ios::binary | std::ios::trunc);
    out.write("zuzuvavi", 8);
    out.flush();
    if (!out.good()) {
      out.close();
      fs::remove(probe, ec);
      return Status{StatusCode::NotWritable, folder, std::make_error_code(std::io_errc::stream)};
    }
  }
  fs::remove(probe, ec);
  if (ec) {
    return Status{StatusCode::ValidationFailed, probe, ec};
  }
  return {};
}

ManagerBackend::ManagerBackend(Options o, Environment e) : options(std::move(o)), environment(std::move(e)) {}

fs::path ManagerBackend::default_data_path() const {
  if (environment.sandboxed && options.prefer_documents_folder && !environment.documents_path.empty()) {
    return environment.documents_path;
  }
  if (environment.executable_directory_allowed && options.prefer_executable_directory &&
      !environment.base_path.empty()) {
    if (validate_writable_data_path(environment.base_path).ok()) {
      return environment.base_path;
    }
    ManagerLog.warn("Executable directory '{}' is not writable; using '{}'", manager_text(environment.base_path),
             manager_text(environment.preference_path));
  }
  return environment.preference_path;
}

fs::path ManagerBackend::resolve_data_path(const std::optional<LocationDescriptor>& descriptor) const {
  if (!descriptor || descriptor->mode == LocationMode::Default) {
    return default_data_path();
  }
  if (descriptor->mode == LocationMode::Portable) {
    if (!environment.base_path.empty() && !options.portable_directory.empty()) {
      return environment.base_path / options.portable_directory;
    }
    ManagerLog.warn("Ignoring portable data mode because this application disables it");
    return default_data_path();
  }
  return descriptor->custom_path;
}

Status ManagerBackend::initialize(const fs::path& user_directory) {
  const fs::path& preference = environment.preference_path;
  if (preference.empty()) {
    return Status{StatusCode::SystemFolderUnavailable, {}, {}};
  }
  Status status = ensure_directory(preference);
  if (!status.ok()) {
    return status;
  }
  paths.cache = preference;

  if (!user_directory.empty()) {
    paths.data = absolute_path(user_directory);
    status = ensure_directory(paths.data);
    if (!status.ok()) {
      return status;
    }
    configured_data_path = paths.data;
    configured_mode = LocationMode::Custom;
    descriptor_path.clear();
    initialized = true;
    user_directory_override = true;
    return {};
  }

  user_directory_override = false;
  std::optional<LocationDescriptor> descriptor;
  if (auto located = read_location_descriptor()) {
    descriptor_path = located->path;
    configured_mode = located->descriptor.mode;
    if (configured_mode == LocationMode::Portable &&
        (options.portable_directory.empty() || environment.base_path.empty())) {
      configured_mode = LocationMode::Default;
    }
    descriptor = std::move(located->descriptor);
  } else {
    descriptor_path.clear();
    configured_mode = LocationMode::Default;
  }

  paths.data = resolve_data_path(descriptor);
  configured_data_path = paths.data;
  status = ensure_directory(paths.data);
  if (!status.ok()) {
    return status;
  }

  bool complete = true;
  fs::path first_incomplete;
  auto migrate = [&](const fs::path& source, MigrationSource kind) {
    MigrationCounts counts = migrate_directory(source, paths.data, preference, options.migration, kind);
    if (counts.incomplete() && complete) {
      complete = false;
      first_incomplete = source;
    }
  };
  const bool has_previous = descriptor && !descriptor->previous_path.empty();
  if (has_previous) {
    migrate(descriptor->previous_path, MigrationSource::PreviousFolder);
  }
  for (const fs::path& legacy : legacy_pref_paths()) {
    migrate(legacy, MigrationSource::LegacyPreferenceFolder);
  }
  initialized = true;

  if (!complete) {
    // The descriptor keeps its previous folder, so the next start tries again.
    return Status{StatusCode::MigrationIncomplete, first_incomplete, {}};
  }
  if (has_previous) {
    LocationDescriptor done = *descriptor;
    done.previous_path.clear();
    return write_descriptor(descriptor_path, done);
  }
  return {};
}

bool ManagerBackend::is_default_data_path() const {
  return initialized && same_path(configured_data_path, default_data_path());
}

bool ManagerBackend::is_data_path_restart_pending() const {
  return initialized && !same_path(configured_data_path, paths.data);
}

Capabilities ManagerBackend::capabilities() const {
  Capabilities caps;
  if (!initialized) {
    return caps;
  }
  caps.open_folder = environment.can_open_folders;
  if (user_directory_override) {
    return caps;
  }
  caps.change_location = environment.can_relocate;
  caps.portable =
      environment.can_relocate && !environment.base_path.empty() && !options.portable_directory.empty();
  return caps;
}

Status ManagerBackend::set_custom_data_path(const fs::path& folder) {
  if (!initialized) {
    return Status{StatusCode::NotInitialized, {}, {}};
  }
  if (user_directory_override) {
    return Status{StatusCode::FixedByUserDirectory, {}, {}};
  }
  if (!environment.can_relocate) {
    return Status{StatusCode::Unsupported, folder, {}};
  }
  Status status = validate_writable_data_path(folder);
  if (!status.ok()) {
    return status;
  }
  return write_location_descriptor(LocationMode::Custom, folder);
}

Status ManagerBackend::set_portable_data_path() {
  if (options.portable_directory.empty() || environment.base_path.empty() || !environment.can_relocate) {
    return Status{StatusCode::Unsupported, {}, {}};
  }
  return write_location_descriptor(LocationMode::Portable, environment.base_path / options.portable_directory);
}

Status ManagerBackend::reset_data_path() {
  if (!environment.can_relocate) {
    return Status{StatusCode::Unsupported, {}, {}};
  }
  return write_location_descriptor(LocationMode::Default, default_data_path());
}

Status ManagerBackend::open_folder(const fs::path& folder) const {
  if (!capabilities().open_folder) {
    return Status{StatusCode::Unsupported, folder, {}};
  }
  fs::path normalized = normalized_path(folder);
  std::string error;
  if (environment.open_url && environment.open_url(folder_url(normalized), error)) {
    return {};
  }
  ManagerLog.warn("Failed to open folder '{}': {}", manager_text(normalized), error);
  return Status{StatusCode::OpenFailed, normalized, {}};
}

std::string ManagerBackend::abbreviated_path_string(const fs::path& path) const {
  if (path.empty() || environment.home_path.empty()) {
    return io::fs_path_to_string(path);
  }
  fs::path normalized = normalized_path(path);
  fs::path home = normalized_path(environment.home_path);
  if (normalized == home) {
    return "~";
  }
  fs::path relative = normalized.lexically_relative(home);
  if (!relative.empty() && !relative.is_absolute() && *relative.begin() != "..") {
    return io::fs_path_to_string(fs::path("~") / relative);
  }
  return io::fs_path_to_string(path);
}

fs::path ManagerBackend::base_path_relative(const fs::path& path) const {
  return environment.base_path.empty() ? path : environment.base_path / path;
}

}  // namespace detail

Manager::Manager(AppInfo app, Options options) {
  detail::Environment environment = detail::discover_environment(app, options);
  m_backend = std::make_unique<detail::ManagerBackend>(std::move(options), std::move(environment));
}

Manager::Manager(Options options, detail::Environment environment)
    : m_backend(std::make_unique<detail::ManagerBackend>(std::move(options), std::move(environment))) {}

Manager::~Manager() = default;
Manager::Manager(Manager&&) noexcept = default;
Manager& Manager::operator=(Manager&&) noexcept = default;

Status Manager::initialize(const fs::path& user_directory) { return m_backend->initialize(user_directory); }
const Paths& Manager::paths() const { return m_backend->paths; }
const fs::path& Manager::active_data_path() const { return m_backend->paths.data; }
const fs::path& Manager::configured_data_path() const { return m_backend->configured_data_path; }
LocationMode Manager::configured_mode() const { return m_backend->configured_mode; }
bool Manager::has_user_directory_override() const { return m_backend->user_directory_override; }
bool Manager::is_default_data_path() const { return m_backend->is_default_data_path(); }
bool Manager::is_data_path_restart_pending() const { return m_backend->is_data_path_restart_pending(); }
Capabilities Manager::capabilities() const { return m_backend->capabilities(); }
Status Manager::set_custom_data_path(const fs::path& folder) { return m_backend->set_custom_data_path(folder); }
Status Manager::set_portable_data_path() { return m_backend->set_portable_data_path(); }
Status Manager::reset_data_path() { return m_backend->reset_data_path(); }
Status Manager::open_active_data_path() const { return m_backend->open_folder(m_backend->paths.data); }
Status Manager::open_folder(const fs::path& folder) const { return m_backend->open_folder(folder); }
fs::path Manager::normalized_display_path(const fs::path& path) const { return detail::normalized_path(path); }
std::string Manager::abbreviated_path_string(const fs::path& path) const {
  return m_backend->abbreviated_path_string(path);
}
fs::path Manager::base_path_relative(const fs::path& path) const { return m_backend->base_path_relative(path); }
fs::path Manager::user_home_path() const { return m_backend->environment.home_path; }

}  // namespace zuzuvavi::data
