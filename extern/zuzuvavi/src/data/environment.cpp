// What this desktop tells about its folders: SDL for the preference and executable folders, the XDG
// conventions for home and documents.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <SDL.h>

#include "paths.hpp"
#include "zuzuvavi/data.hpp"
#include "zuzuvavi/log.hpp"

namespace fs = std::filesystem;

namespace zuzuvavi::data::detail {
namespace {

const Log EnvironmentLog("zuzuvavi::data");

fs::path sdl_pref_path(const std::string& organization, const std::string& application) {
  char* text = SDL_GetPrefPath(organization.c_str(), application.c_str());
  if (text == nullptr) {
    return {};
  }
  fs::path path = without_trailing_separator(fs::path(text));
  SDL_free(text);
  return path;
}

fs::path sdl_base_path() {
  char* text = SDL_GetBasePath();
  if (text == nullptr) {
    return {};
  }
  fs::path path = without_trailing_separator(fs::path(text));
  SDL_free(text);
  return path;
}

fs::path home_folder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') {
    return without_trailing_separator(fs::path(home));
  }
  std::vector<char> buffer(16384);
  passwd record{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &record, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr) {
    return without_trailing_separator(fs::path(found->pw_dir));
  }
  return {};
}

// One entry of the user's XDG folder list: XDG_DOCUMENTS_DIR="$HOME/Documents".
fs::path xdg_user_dir(const fs::path& home, const std::string& name) {
  std::string variable = "XDG_" + name + "_DIR";
  if (const char* value = std::getenv(variable.c_str()); value != nullptr && value[0] != '\0') {
    return without_trailing_separator(fs::path(value));
  }
  fs::path config_home;
  if (const char* value = std::getenv("XDG_CONFIG_HOME"); value != nullptr && value[0] == '/') {
    config_home = value;
  } else if (!home.empty()) {
    config_home = home / ".config";
  } else {
    return {};
  }
  std::ifstream in(config_home / "user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    if (!line.starts_with(variable + "=\"")) {
      continue;
    }
    std::string value = line.substr(variable.size() + 2);
    auto end = value.rfind('"');
    if (end == std::string::npos) {
      return {};
    }
    value.resize(end);
    if (value.starts_with("$HOME")) {
      std::string rest = value.substr(5);
      if (home.empty()) {
        return {};
      }
      // A folder set to $HOME itself means the user turned it off.
      if (rest.empty() || rest == "/") {
        return {};
      }
      return without_trailing_separator(home / fs::path(rest).relative_path());
    }
    if (value.starts_with('/')) {
      return without_trailing_separator(fs::path(value));
    }
    return {};
  }
  return {};
}

bool sdl_open_url(const std::string& url, std::string& error) {
  if (SDL_OpenURL(url.c_str()) == 0) {
    return true;
  }
  error = SDL_GetError();
  return false;
}

}  // namespace

Environment discover_environment(const AppInfo& app, const Options& options) {
  Environment env;
  env.preference_path = sdl_pref_path(app.organization, app.application);
  if (env.preference_path.empty()) {
    EnvironmentLog.error("Unable to get the SDL preference path: {}", SDL_GetError());
  }
  for (const LegacyAppIdentity& identity : options.legacy_identities) {
    if (identity.application.empty()) {
      EnvironmentLog.warn("Ignoring a legacy SDL identity with an empty application name");
      continue;
    }
    fs::path legacy = sdl_pref_path(identity.organization, identity.application);
    if (legacy.empty()) {
      EnvironmentLog.warn("Unable to get the legacy SDL preference path for '{}': {}", identity.application, SDL_GetError());
      continue;
    }
    bool duplicate = !env.preference_path.empty() && same_path(legacy, env.preference_path);
    for (const fs::path& listed : env.legacy_preference_paths) {
      duplicate = duplicate || same_path(legacy, listed);
    }
    if (!duplicate) {
      env.legacy_preference_paths.push_back(std::move(legacy));
    }
  }
  env.base_path = sdl_base_path();
  env.home_path = home_folder();
  env.documents_path = xdg_user_dir(env.home_path, "DOCUMENTS");
  env.executable_directory_allowed = true;
  env.sandboxed = false;
  env.can_open_folders = true;
  env.can_relocate = !env.sandboxed;
  env.open_url = sdl_open_url;
  return env;
}

}  // namespace zuzuvavi::data::detail
