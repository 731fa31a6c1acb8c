#include "vesk/content/hd_content.hpp"

#include <string>
#include <system_error>

#include "vesk/avhd/sxa_archive.hpp"
#include "vesk/globals.hpp"
#include "vesk/settings/settings.hpp"
#include "zuzuvavi/io.hpp"

namespace vesk {
namespace {

namespace fs = std::filesystem;

bool directory_exists(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool regular_file_exists(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

}  // namespace

bool isAvhdContentFolder(const fs::path& folder) { return directory_exists(folder / "res" / "LayoutPlimm"); }

fs::path avhd_configured_content_path() {
  // The file system is only consulted when the setting's text changes.
  static bool filled = false;
  static std::string cachedText;
  static fs::path cachedPath;

  const std::string& text = getSettings().backend.hdContentPath.getValue();
  if (filled && cachedText == text) {
    return cachedPath;
  }
  filled = true;
  cachedText = text;
  cachedPath.clear();
  if (!text.empty()) {
    fs::path p = zuzuvavi::io::fs_path_from_utf8(text);
    if (isAvhdContentFolder(p)) {
      cachedPath = p;
    } else if (isAvhdContentFolder(p / "content")) {
      cachedPath = p / "content";
    } else if (avhd::is_sxa_path(p) && avhd::validate_sxa_file(p)) {
      cachedPath = p;
    }
  }
  if (cachedPath.empty() && !ConfigPath.empty()) {
    fs::path fallback = ConfigPath / "avhd" / "content";
    if (isAvhdContentFolder(fallback)) {
      cachedPath = fallback;
    }
  }
  return cachedPath;
}

fs::path avhd_content_path() { return avhd_configured_content_path(); }

bool avhd_active() { return !avhd_configured_content_path().empty(); }

bool avhd_content_available() { return !avhd_configured_content_path().empty(); }

bool avhd_is_sxa_source() {
  fs::path path = avhd_configured_content_path();
  return !path.empty() && avhd::is_sxa_path(path);
}

bool avhd_has_valid_standalone_content() {
  fs::path path = avhd_configured_content_path();
  if (path.empty()) {
    return false;
  }
  if (avhd::is_sxa_path(path)) {
    return avhd::validate_sxa_file(path);
  }
  return regular_file_exists(path / "Audiores" / "Q4Sound.baa") && regular_file_exists(path / "res" / "Object" / "Always.arc");
}

}  // namespace vesk
