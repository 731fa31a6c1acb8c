// One process-wide archive cache: every reader of the user's .sxa shares one loaded archive while the file on
// disk is unchanged.
#include <limits>

#include "vesk/avhd/sxa_archive.hpp"
#include "zuzuvavi/io.hpp"

namespace vesk::avhd {
namespace {

struct SxaCache {
  std::string path;
  uint64_t fileSize = 0;
  int64_t writeTime = 0;
  bool valid = false;
  std::string error;
  std::shared_ptr<SxaArchive> archive;
};

SxaCache g_sxaCache;
std::mutex g_sxaCacheMutex;

std::string lower_ascii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return text;
}

}  // namespace

bool is_sxa_path(const std::filesystem::path& path) {
  if (path.empty() || lower_ascii(zuzuvavi::io::fs_path_to_string(path.extension())) != ".sxa") {
    return false;
  }
  std::error_code ec;
  return std::filesystem::status(path, ec).type() == std::filesystem::file_type::regular && !ec;
}

std::shared_ptr<SxaArchive> open_sxa_cached(const std::filesystem::path& path, std::string* error) {
  if (!is_sxa_path(path)) {
    if (error != nullptr) {
      *error = "Selected file is not an existing .sxa archive.";
    }
    return nullptr;
  }
  std::error_code ec;
  uint64_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    if (error != nullptr) {
      *error = "Could not inspect .sxa file size.";
    }
    return nullptr;
  }
  auto time = std::filesystem::last_write_time(path, ec);
  int64_t writeTime = ec ? std::numeric_limits<int64_t>::min() : static_cast<int64_t>(time.time_since_epoch().count());
  std::string key = zuzuvavi::io::fs_path_to_string(path);
  {
    std::lock_guard lock(g_sxaCacheMutex);
    if (!g_sxaCache.path.empty() && g_sxaCache.path == key && g_sxaCache.fileSize == size &&
        g_sxaCache.writeTime == writeTime) {
      if (!g_sxaCache.valid && error != nullptr && error != &g_sxaCache.error) {
        *error = g_sxaCache.error;
      }
      return g_sxaCache.valid ? g_sxaCache.archive : nullptr;
    }
  }
  std::string localError;
  std::shared_ptr<SxaArchive> archive = SxaArchive::open(path, &localError);
  bool valid = archive != nullptr && archive->hasGameData;
  {
    std::lock_guard lock(g_sxaCacheMutex);
    g_sxaCache.path = key;
    g_sxaCache.fileSize = size;
    g_sxaCache.writeTime = writeTime;
    g_sxaCache.valid = valid;
    g_sxaCache.error = localError;
    g_sxaCache.archive = valid ? archive : nullptr;
  }
  if (!valid) {
    if (error != nullptr) {
      *error = std::move(localError);
    }
    return nullptr;
  }
  return archive;
}

bool validate_sxa_file(const std::filesystem::path& path, std::string* error) {
  std::shared_ptr<SxaArchive> archive = open_sxa_cached(path, error);
  return archive != nullptr && archive->hasGameData;
}

}  // namespace vesk::avhd
