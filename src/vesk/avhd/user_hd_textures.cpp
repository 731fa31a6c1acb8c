#include "vesk/avhd/user_hd_textures.hpp"

#include <filesystem>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "vesk/globals.hpp"
#include "vesk/settings/settings.hpp"
#include "zuzuvavi/io.hpp"
#include "zuzuvavi/log.hpp"

namespace fs = std::filesystem;

namespace vesk::avhd {
namespace {

const zuzuvavi::Log HdExportLog("vesk::avhd::export");

std::mutex s_userMutex;
std::unordered_map<uint64_t, fs::path> s_userTextures;

}  // namespace

std::string detail::lower(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return result;
}

std::optional<uint64_t> detail::parse_user_stem(std::string_view stem) {
  if (stem.size() <= 5 || !stem.starts_with("avhd_")) {
    return std::nullopt;
  }
  size_t underscore = stem.find('_', 5);
  if (underscore == std::string_view::npos || stem.size() - underscore - 1 != 16) {
    return std::nullopt;
  }
  uint64_t hash = 0;
  for (char c : stem.substr(underscore + 1)) {
    uint64_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint64_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<uint64_t>(c - 'a' + 10);
    } else {
      return std::nullopt;
    }
    hash = (hash << 4) | digit;
  }
  return hash;
}

void reload_user_hd_textures() {
  std::unordered_map<uint64_t, fs::path> table;
  if (getSettings().game.enableTextureReplacements.getValue()) {
    std::error_code ec;
    auto options = fs::directory_options::follow_directory_symlink | fs::directory_options::skip_permission_denied;
    fs::recursive_directory_iterator it(ConfigPath / "texture_replacements", options, ec);
    for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
      std::error_code status_error;
      if (!it->is_regular_file(status_error)) {
        continue;
      }
      std::string extension = detail::lower(zuzuvavi::io::fs_path_to_string(it->path().extension()));
      if (extension != ".dds" && extension != ".png") {
        continue;
      }
      auto hash = detail::parse_user_stem(detail::lower(zuzuvavi::io::fs_path_to_string(it->path().stem())));
      if (!hash) {
        continue;
      }
      auto [slot, inserted] = table.try_emplace(*hash, it->path());
      if (!inserted && extension == ".dds") {
        slot->second = it->path();
      }
    }
  }
  HdExportLog.info("AVHD texture pack: {} texture(s)", table.size());
  {
    std::lock_guard lock(s_userMutex);
    s_userTextures.swap(table);
  }
}

}  // namespace vesk::avhd
