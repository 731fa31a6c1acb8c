// "data_location.json": where it is looked for and written, and how.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <ios>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "backend.hpp"
#include "paths.hpp"
#include "zuzuvavi/io.hpp"
#include "zuzuvavi/log.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace zuzuvavi::data::detail {
namespace {

const Log DescriptorLog("zuzuvavi::data");

std::string text(const fs::path& path) { return io::fs_path_to_string(path); }

std::string monotonic_suffix() {
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  return std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

void add_unique(std::vector<fs::path>& list, fs::path candidate) {
  for (const fs::path& listed : list) {
    if (same_path(listed, candidate)) {
      return;
    }
  }
  list.push_back(std::move(candidate));
}

Status save_failed(const fs::path& file, std::error_code error) {
  return Status{StatusCode::SaveFailed, file, error};
}

// Makes the data of a written file durable before it replaces anything.
std::error_code sync_file(const fs::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return {errno, std::system_category()};
  }
  std::error_code error;
  if (::fsync(fd) != 0) {
    error = {errno, std::system_category()};
  }
  ::close(fd);
  return error;
}

void sync_directory(const fs::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

std::optional<LocationDescriptor> parse_descriptor(std::istream& in, const fs::path& file) {
  json value;
  LocationDescriptor descriptor;
  try {
    // Reads the first JSON value; whatever follows it is ignored.
    in >> value;
    if (!value.is_object()) {
      DescriptorLog.warn("Ignoring data location descriptor '{}' with unsupported format", text(file));
      return std::nullopt;
    }
    bool version_one = false;
    if (auto version = value.find("version"); version != value.end()) {
      if (!version->is_number()) {
        throw std::invalid_argument(std::string("\"version\" must be a number, but is ") + version->type_name());
      }
      version_one = *version == 1;
    }
    if (!version_one) {
      DescriptorLog.warn("Ignoring data location descriptor '{}' with unsupported format", text(file));
      return std::nullopt;
    }
    std::string mode;
    if (auto word = value.find("mode"); word != value.end()) {
      mode = word->get<std::string>();
    }
    if (mode == "default") {
      descriptor.mode = LocationMode::Default;
    } else if (mode == "portable") {
      descriptor.mode = LocationMode::Portable;
    } else if (mode == "custom") {
      descriptor.mode = LocationMode::Custom;
    } else {
      DescriptorLog.warn("Ignoring data location descriptor '{}' with unknown mode '{}'", text(file), mode);
      return std::nullopt;
    }
    if (auto custom = value.find("customPath"); custom != value.end() && custom->is_string()) {
      descriptor.custom_path = io::fs_path_from_utf8(custom->get_ref<const std::string&>());
    }
    if (auto previous = value.find("previousPath"); previous != value.end() && previous->is_string()) {
      descriptor.previous_path = io::fs_path_from_utf8(previous->get_ref<const std::string&>());
    }
  } catch (const std::exception& e) {
    DescriptorLog.warn("Ignoring data location descriptor '{}': {}", text(file), e.what());
    return std::nullopt;
  }
  if (descriptor.mode == LocationMode::Custom && descriptor.custom_path.empty()) {
    DescriptorLog.warn("Ignoring custom data location descriptor '{}' without a path", text(file));
    return std::nullopt;
  }
  return descriptor;
}

}  // namespace

std::vector<fs::path> ManagerBackend::legacy_pref_paths() const {
  std::vector<fs::path> result;
  for (const fs::path& legacy : environment.legacy_preference_paths) {
    if (!environment.preference_path.empty() && same_path(legacy, environment.preference_path)) {
      continue;
    }
    add_unique(result, legacy);
  }
  return result;
}

std::vector<fs::path> ManagerBackend::descriptor_read_paths() const {
  std::vector<fs::path> result;
  if (!environment.base_path.empty()) {
    add_unique(result, environment.base_path / kDescriptorFileName);
  }
  if (!environment.preference_path.empty()) {
    add_unique(result, environment.preference_path / kDescriptorFileName);
  }
  for (const fs::path& legacy : legacy_pref_paths()) {
    add_unique(result, legacy / kDescriptorFileName);
  }
  return result;
}

std::vector<fs::path> ManagerBackend::descriptor_write_paths(LocationMode mode) const {
  if (!descriptor_path.empty()) {
    return {descriptor_path};
  }
  std::vector<fs::path> result;
  if (mode == LocationMode::Portable && !environment.base_path.empty()) {
    result.push_back(environment.base_path / kDescriptorFileName);
  }
  if (!environment.preference_path.empty()) {
    result.push_back(environment.preference_path / kDescriptorFileName);
  }
  return result;
}

std::optional<LocatedDescriptor> ManagerBackend::read_location_descriptor() const {
  for (const fs::path& candidate : descriptor_read_paths()) {
    std::error_code ec;
    fs::file_status status = fs::status(candidate, ec);
    if (ec || !fs::exists(status)) {
      continue;
    }
    std::ifstream in;
    if (!fs::is_directory(status)) {
      in.open(candidate, std::ios::in | std::ios::binary);
    }
    if (!in.is_open()) {
      DescriptorLog.warn("Ignoring unreadable data location descriptor '{}'", text(candidate));
      continue;
    }
    if (auto descriptor = parse_descriptor(in, candidate)) {
      return LocatedDescriptor{std::move(*descriptor), candidate};
    }
  }
  return std::nullopt;
}

Status ManagerBackend::write_descriptor(const fs::path& file, const LocationDescriptor& descriptor) const {
  std::string body;
  try {
    json value = json::object();
    value["version"] = 1;
    value["mode"] = std::string(mode_id(descriptor.mode));
    if (descriptor.mode == LocationMode::Custom) {
      value["customPath"] = io::fs_path_to_string(descriptor.custom_path);
    }
    if (!descriptor.previous_path.empty()) {
      value["previousPath"] = io::fs_path_to_string(descriptor.previous_path);
    }
    body = value.dump(4);
    body.push_back('\n');
  } catch (const std::exception&) {
    // A path whose name is no valid UTF-8 cannot be recorded faithfully; better none than a wrong one.
    return save_failed(file, std::make_error_code(std::errc::illegal_byte_sequence));
  }

  const fs::path folder = file.parent_path();
  std::error_code ec;
  if (!folder.empty()) {
    fs::create_directories(folder, ec);
    if (ec) {
      return save_failed(file, ec);
    }
  }
  fs::path temporary = file;
  temporary += ".tmp-" + monotonic_suffix();
  {
    std::ofstream out(temporary, std::ios::out | std::ios::binary | std::ios::trunc);
    out.write(body.data(), static_cast<std::streamsize>(body.size()));
    out.flush();
    if (out.good()) {
      out.close();
    }
    if (!out.good()) {
      out.close();
      fs::remove(temporary, ec);
      return save_failed(file, std::make_error_code(std::io_errc::stream));
    }
  }
  if (std::error_code sync_error = sync_file(temporary)) {
    fs::remove(temporary, ec);
    return save_failed(file, sync_error);
  }
  if (::rename(temporary.c_str(), file.c_str()) != 0) {
    std::error_code rename_error(errno, std::system_category());
    fs::remove(temporary, ec);
    return save_failed(file, rename_error);
  }
  sync_directory(folder);
  return {};
}

Status ManagerBackend::write_location_descriptor(LocationMode mode, const fs::path& folder) {
  if (!initialized) {
    return Status{StatusCode::NotInitialized, {}, {}};
  }
  if (user_directory_override) {
    return Status{StatusCode::FixedByUserDirectory, {}, {}};
  }
  const fs::path target = mode == LocationMode::Custom ? absolute_path(folder) : folder;
  LocationDescriptor descriptor;
  descriptor.mode = mode;
  if (mode == LocationMode::Custom) {
    descriptor.custom_path = target;
  }
  if (!same_path(paths.data, target)) {
    descriptor.previous_path = paths.data;
  }
  std::vector<fs::path> candidates = descriptor_write_paths(mode);
  if (candidates.empty()) {
    return Status{StatusCode::SaveFailed, {}, {}};
  }
  Status last;
  for (const fs::path& candidate : candidates) {
    last = write_descriptor(candidate, descriptor);
    if (last.ok()) {
      descriptor_path = candidate;
      configured_data_path = target;
      configured_mode = mode;
      return last;
    }
  }
  return last;
}

}  // namespace zuzuvavi::data::detail
