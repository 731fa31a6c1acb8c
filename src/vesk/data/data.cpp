#include "vesk/data/data.hpp"

#include "zuzuvavi/io.hpp"
#include "zuzuvavi/log.hpp"

namespace fs = std::filesystem;
using zuzuvavi::data::Status;
using zuzuvavi::data::StatusCode;

namespace vesk {

const zuzuvavi::AppInfo AppInfo{"Vellumire", "Vellumire", "Vellumire", "v1.06", "dev.vellumire.app"};

namespace data {
namespace {

const zuzuvavi::Log Log("vesk::data");

const char* code_text(StatusCode code) {
  switch (code) {
    case StatusCode::NotInitialized:
      return "Data folders have not been initialized.";
    case StatusCode::SystemFolderUnavailable:
      return "The system data folder is unavailable.";
    case StatusCode::NoFolder:
      return "Choose a folder.";
    case StatusCode::CreateFailed:
      return "The selected folder could not be created.";
    case StatusCode::NotAFolder:
      return "The selected path is not a folder.";
    case StatusCode::NotWritable:
      return "The selected folder is not writable.";
    case StatusCode::ValidationFailed:
      return "The selected folder could not be validated.";
    case StatusCode::SaveFailed:
      return "Vellumire could not save the data folder setting.";
    case StatusCode::MigrationIncomplete:
      return "Data migration could not be completed.";
    case StatusCode::FixedByUserDirectory:
      return "The data folder is fixed by --user-dir for this session.";
    case StatusCode::Unsupported:
      return "Changing the data folder is not supported on this platform.";
    case StatusCode::OpenFailed:
      return "The data folder could not be opened.";
    default:
      return "";
  }
}

}  // namespace

std::string status_message(const Status& status) {
  if (status.code == StatusCode::Ok) {
    return {};
  }
  std::string message = code_text(status.code);
  if (!status.path.empty()) {
    message += " (" + zuzuvavi::io::fs_path_to_string(status.path) + ")";
  }
  if (status.error.value() != 0) {
    message += ": " + status.error.category().message(status.error.value());
  }
  return message;
}

bool operation_succeeded(const Status& status, std::string* message) {
  if (status.code == StatusCode::Ok) {
    return true;
  }
  std::string text = status_message(status);
  Log.warn("{}", text);
  if (message != nullptr) {
    *message = std::move(text);
  }
  return false;
}

zuzuvavi::data::Options host_options() {
  zuzuvavi::data::Options options;
  options.prefer_documents_folder = true;
  options.prefer_executable_directory = false;
  options.portable_directory = "data";
  options.migration.directories = {"texture_replacements",     "USA",
                                   "EUR",                      "JAP",
                                   "MemoryCardA.USA.raw.mods", "MemoryCardA.EUR.raw.mods",
                                   "MemoryCardA.JAP.raw.mods", "MemoryCardB.USA.raw.mods",
                                   "MemoryCardB.EUR.raw.mods", "MemoryCardB.JAP.raw.mods"};
  options.migration.files = {"achievements.json",   "kovari_state.json", "cave_of_shadows.json",
                             "config.json",         "controller_ports.dat", "gamecontrollerdb.txt",
                             "imgui.ini",           "keyboard_bindings.dat", "states.json"};
  options.migration.extensions = {".controller", ".vci"};
  options.migration.patterns = {{"MemoryCard", ".raw"}};
  return options;
}

zuzuvavi::data::Manager& manager() {
  static zuzuvavi::data::Manager instance(AppInfo, host_options());
  return instance;
}

zuzuvavi::data::Paths detail::initialize_data(zuzuvavi::data::Manager& manager, const fs::path& user_directory) {
  Status status = manager.initialize(user_directory);
  if (status.code == StatusCode::MigrationIncomplete) {
    Log.warn("{} Migration will be retried on the next launch.", status_message(status));
  } else if (status.code != StatusCode::Ok) {
    Log.fatal("Failed to initialize data folders: {}", status_message(status));
  }
  return manager.paths();
}

zuzuvavi::data::Paths initialize_data(const fs::path& user_directory) {
  return detail::initialize_data(manager(), user_directory);
}

fs::path configured_data_path() { return manager().configured_data_path(); }

fs::path cache_path() { return manager().paths().cache; }

bool open_data_path() { return operation_succeeded(manager().open_active_data_path(), nullptr); }

bool set_custom_data_path(const fs::path& folder, std::string* message) {
  return operation_succeeded(manager().set_custom_data_path(folder), message);
}

bool set_custom_data_path(const char* folder, std::string* message) {
  manager();
  if (folder == nullptr) {
    if (message != nullptr) {
      *message = code_text(StatusCode::NoFolder);
    }
    return false;
  }
  return set_custom_data_path(zuzuvavi::io::fs_path_from_utf8(folder), message);
}

bool set_portable_data_path() { return operation_succeeded(manager().set_portable_data_path(), nullptr); }

bool reset_data_path() { return operation_succeeded(manager().reset_data_path(), nullptr); }

bool is_default_data_path() { return manager().is_default_data_path(); }

bool is_data_path_restart_pending() { return manager().is_data_path_restart_pending(); }

fs::path user_home_path() { return manager().user_home_path(); }

fs::path normalized_display_path(const fs::path& path) { return manager().normalized_display_path(path); }

std::string abbreviated_path_string(const fs::path& path) { return manager().abbreviated_path_string(path); }

fs::path base_path_relative(const fs::path& path) { return manager().base_path_relative(path); }

}  // namespace data
}  // namespace vesk
