// "config.json": loading at start, command-line overrides for one run, and saving through a
// temporary file and a replacing rename.
#include <fcntl.h>
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "vesk/config/config.hpp"
#include "vesk/config/config_impl.hpp"
#include "vesk/config/config_store.hpp"
#include "vesk/config/file_stream.hpp"
#include "vesk/globals.hpp"
#include "zuzuvavi/io.hpp"
#include "zuzuvavi/log.hpp"

namespace vesk::config {
namespace {
const zuzuvavi::Log ConfigFileLog("vesk::config");
const zuzuvavi::Log ConfigFileHostLog("vesk");
// No setting nests this deep; a member that does is dropped on loading.
constexpr int kMaxConfigDepth = 32;

// Makes the rename itself durable; a folder that cannot be synced costs only durability.
void sync_folder(const std::filesystem::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}
}  // namespace

std::filesystem::path GetConfigJsonPath() { return vesk::ConfigPath / "config.json"; }

std::filesystem::path GetTempConfigJsonPath(const std::filesystem::path& path) {
  std::filesystem::path tmp = path;
  tmp.replace_filename("." + zuzuvavi::io::fs_path_to_string(path.filename()) + ".tmp");
  return tmp;
}

void ReplaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::filesystem::rename(from, to);
  sync_folder(to.parent_path());
}

void load_from_user_preferences() {
  std::filesystem::path path = GetConfigJsonPath();
  load_from_file_name(zuzuvavi::io::fs_path_to_string(path).c_str());
}

void load_from_file_name(const char* path) {
  ConfigFileLog.info("Loading config from '{}'", path);
  try {
    LoadFromPath(path);
  } catch (const std::system_error& e) {
    if (e.code() == std::errc::no_such_file_or_directory) {
      ConfigFileLog.info("Config file did not exist, staying with defaults");
    } else {
      ConfigFileLog.error("Failed to load from config! {}", e.what());
    }
  } catch (const nlohmann::json::parse_error& e) {
    ConfigFileLog.error("Failed to parse config JSON, staying with defaults: {}", e.what());
  } catch (const std::exception& e) {
    ConfigFileLog.error("Failed to load from config, staying with defaults: {}", e.what());
  }
}

void LoadFromPath(const char* path) {
  std::vector<uint8_t> bytes = io::FileStream::ReadAllBytes(path);
  // Members nested deeper than any setting are never built: copying, comparing and saving them would
  // recurse once per level, and each save would indent them further.
  std::set<std::string> tooDeep;
  std::string member;
  const nlohmann::json::parser_callback_t limitDepth = [&](int depth, nlohmann::json::parse_event_t event,
                                                           nlohmann::json& parsed) {
    if (depth == 1 && event == nlohmann::json::parse_event_t::key && parsed.is_string()) {
      member = parsed.get<std::string>();
    }
    if (depth > kMaxConfigDepth) {
      tooDeep.insert(member);
      return false;
    }
    return true;
  };
  nlohmann::json root = nlohmann::json::parse(bytes.begin(), bytes.end(), limitDepth, true, false);
  if (!root.is_object()) {
    ConfigFileLog.error("Config JSON is not an object!");
    return;
  }
  if (!tooDeep.empty()) {
    // The next save drops these members: the user's file stays beside it as it was.
    const std::string backup = std::string(path) + ".bak";
    std::error_code copyError;
    std::filesystem::copy_file(path, backup, std::filesystem::copy_options::overwrite_existing, copyError);
    for (const std::string& key : tooDeep) {
      root.erase(key);
      ConfigFileLog.warn("Config member '{}' nests deeper than {} levels and is dropped; the file is kept as '{}'{}",
                         key, kMaxConfigDepth, backup, copyError ? " (copy failed: " + copyError.message() + ")" : "");
    }
  }
  // The mod update check once shared the application's key.
  if (!root.contains("backend.checkForModUpdates") && root.contains("backend.checkForUpdates")) {
    root["backend.checkForModUpdates"] = root["backend.checkForUpdates"];
  }
  auto& s = detail::store();
  s.unregisteredValues.clear();
  // Members come in ascending key order: the object is a sorted map.
  for (auto& [key, value] : root.items()) {
    if (ConfigVarBase* var = GetConfigVar(key)) {
      try {
        var->getImpl()->loadFromJson(*var, value);
      } catch (const std::exception& e) {
        ConfigFileLog.error("Failed to load key '{}' from config: {}", key, e.what());
      }
    } else {
      s.unregisteredValues.insert_or_assign(key, value);
    }
  }
}

void load_arg_override(std::string_view key, std::string_view value) {
  auto& s = detail::store();
  if (ConfigVarBase* var = GetConfigVar(key)) {
    try {
      var->getImpl()->loadFromArg(*var, value);
    } catch (const std::exception& e) {
      ConfigFileHostLog.fatal("Unable to parse: '{}': {}", value, e.what());
    }
    // A text still waiting for a later registration of this name must not win over this one.
    if (auto it = s.unregisteredOverrides.find(key); it != s.unregisteredOverrides.end()) {
      it->second = std::string(value);
    }
    return;
  }
  // The later override wins, as it does for a registered name.
  s.unregisteredOverrides.insert_or_assign(std::string(key), std::string(value));
}

void apply_cvar_option(std::string_view option) {
  size_t eq = option.find('=');
  if (eq == std::string_view::npos) {
    ConfigFileHostLog.fatal("--cvar argument has no '=': '{}'", option);
  }
  load_arg_override(option.substr(0, eq), option.substr(eq + 1));
}

void save() {
  std::filesystem::path path = GetConfigJsonPath();
  std::string pathText = zuzuvavi::io::fs_path_to_string(path);
  ConfigFileLog.info("Saving config to '{}'", pathText);

  auto& s = detail::store();
  nlohmann::json root = nlohmann::json::object();
  for (auto& [name, var] : s.registered) {
    if (detail::keeps_value(*var)) {
      root[name] = var->getImpl()->dumpToJson(*var);
    }
  }
  for (auto& [name, value] : s.unregisteredValues) {
    root[name] = value;
  }

  try {
    std::filesystem::path tmp = GetTempConfigJsonPath(path);
    std::string text = root.dump(4, ' ', false, nlohmann::json::error_handler_t::strict);
    io::FileStream::WriteAllText(tmp, text);
    ReplaceFile(tmp, path);
  } catch (const std::exception& e) {
    ConfigFileLog.error("Failed to save config to '{}': {}", pathText, e.what());
  }
}

}  // namespace vesk::config
