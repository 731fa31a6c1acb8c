// Streaming files and locations.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

#include "zuzuvavi/io.hpp"

namespace zuzuvavi::io {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSchemeSeparator = "://";

// The stream library's error text of this thread: stdio reports through errno.
std::string last_error_text() {
  int code = errno;
  if (code == 0) {
    return {};
  }
  return std::strerror(code);
}

bool has_virtual_prefix(std::string_view location) {
  if (location.size() <= 10) {
    return false;
  }
  std::string_view prefix = location.substr(0, 11);
  return prefix == "bookmark://" || prefix == "imported://";
}

bool has_scheme(std::string_view location) {
  return location.size() > kSchemeSeparator.size() && location.find(kSchemeSeparator, 1) != std::string_view::npos;
}

bool not_found_error(const std::error_code& ec) {
  switch (ec.value()) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case EACCES:
    case EPERM:
      return ec.category() == std::system_category() || ec.category() == std::generic_category();
    default:
      return ec == std::errc::no_such_file_or_directory || ec == std::errc::permission_denied;
  }
}

// Existence of a plain path (links followed).
Status filesystem_check(std::string_view location) {
  if (location.empty()) {
    return Status::not_found;
  }
  std::error_code ec;
  fs::file_status st = fs::status(fs_path_from_utf8(location), ec);
  if (ec) {
    return not_found_error(ec) ? Status::not_found : Status::io_error;
  }
  if (st.type() == fs::file_type::not_found || st.type() == fs::file_type::none) {
    return Status::not_found;
  }
  return Status::ok;
}

void set_error(File& file, const char* what) {
  try {
    std::string text = last_error_text();
    file.error = text.empty() ? std::string(what) + " failed" : std::string(what) + ": " + text;
  } catch (const std::bad_alloc&) {
    file.error = "I/O operation failed";
  }
}

}  // namespace

// ---- File ----

File::~File() {
  if (stream != nullptr) {
    std::fclose(stream);
  }
  detail::release_access(access);
}

File::File(File&& other) noexcept
    : stream(other.stream), access(other.access), writable(other.writable), error(std::move(other.error)) {
  other.stream = nullptr;
  other.access = nullptr;
  other.writable = false;
  other.error.clear();
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (stream != nullptr) {
      std::fclose(stream);
    }
    detail::release_access(access);
    stream = other.stream;
    access = other.access;
    writable = other.writable;
    error = std::move(other.error);
    other.stream = nullptr;
    other.access = nullptr;
    other.writable = false;
    other.error.clear();
  }
  return *this;
}

uint64_t File::size() {
  if (stream == nullptr) {
    return 0;
  }
  int saved = errno;
  off_t position = ftello(stream);
  off_t end = -1;
  if (position >= 0 && fseeko(stream, 0, SEEK_END) == 0) {
    end = ftello(stream);
    fseeko(stream, position, SEEK_SET);
  }
  errno = saved;
  return end < 0 ? 0 : static_cast<uint64_t>(end);
}

uint64_t File::read(void* buffer, uint64_t count) {
  error.clear();
  if (stream == nullptr || (buffer == nullptr && count != 0)) {
    error = "File is not open";
    return 0;
  }
  if (count == 0) {
    return 0;
  }
  clearerr(stream);
  errno = 0;
  size_t got = std::fread(buffer, 1, static_cast<size_t>(count), stream);
  if (got < count && std::ferror(stream) != 0) {
    set_error(*this, "Failed to read file");
  }
  return got;
}

bool File::seek(uint64_t offset) {
  error.clear();
  if (offset > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
    error = "File offset is too large";
    return false;
  }
  if (stream == nullptr) {
    error = "File is not open";
    return false;
  }
  errno = 0;
  if (fseeko(stream, static_cast<off_t>(offset), SEEK_SET) != 0) {
    set_error(*this, "Failed to seek file");
    return false;
  }
  return true;
}

bool File::write(std::span<const std::byte> data) {
  error.clear();
  if (data.empty()) {
    return true;
  }
  if (stream == nullptr) {
    error = "File is not open";
    return false;
  }
  if (!writable) {
    error = "File is not writable";
    return false;
  }
  errno = 0;
  size_t put = std::fwrite(data.data(), 1, data.size(), stream);
  if (put != data.size()) {
    set_error(*this, "Failed to write file");
    return false;
  }
  return true;
}

bool File::flush() {
  error.clear();
  if (stream == nullptr) {
    return true;
  }
  errno = 0;
  if (std::fflush(stream) != 0) {
    set_error(*this, "Failed to flush file");
    return false;
  }
  return true;
}

bool File::close() {
  if (stream == nullptr) {
    return true;
  }
  bool flushed = true;
  if (writable) {
    flushed = flush();
  }
  errno = 0;
  int closed = std::fclose(stream);
  stream = nullptr;
  writable = false;
  detail::release_access(access);
  access = nullptr;
  if (!flushed) {
    return false;
  }
  if (closed != 0) {
    set_error(*this, "Failed to close file");
    return false;
  }
  return true;
}

OpenResult open(std::string_view location, File::Mode mode) {
  OpenResult result;
  if (location.empty()) {
    result.status = Status::not_found;
    result.error = "Location is empty";
    return result;
  }
  if (has_virtual_prefix(location)) {
    result.status = Status::unsupported;
    result.error = "Bookmarks are not supported on this platform";
    return result;
  }
  if (has_scheme(location)) {
    result.status = Status::unsupported;
    result.error = "Location scheme is not supported";
    return result;
  }
  const char* how = "wb";
  if (mode == File::Mode::read) {
    how = "rb";
  } else if (mode == File::Mode::append) {
    how = "ab";
  }
  std::string path(location);
  errno = 0;
  std::FILE* stream = std::fopen(path.c_str(), how);
  if (stream == nullptr) {
    std::string text = last_error_text();
    result.error = text.empty() ? "Failed to open file" : text;
    result.status = check(location) == Status::not_found ? Status::not_found : Status::io_error;
    return result;
  }
  result.status = Status::ok;
  result.file.stream = stream;
  result.file.writable = mode != File::Mode::read;
  return result;
}

// ---- locations ----

Status check(std::string_view location) {
  if (has_virtual_prefix(location) || has_scheme(location)) {
    return Status::unsupported;
  }
  return filesystem_check(location);
}

std::string display_name(std::string_view location) {
  if (has_virtual_prefix(location)) {
    return {};
  }
  return detail::fallback_display_name(location);
}

JoinResult join(std::string_view folder, std::string_view child) {
  JoinResult result;
  if (!detail::safe_relative_path(child)) {
    result.status = Status::io_error;
    result.error = "Child path must be a safe relative path";
    return result;
  }
  if (has_virtual_prefix(folder)) {
    result.status = Status::unsupported;
    result.error = "Bookmarks are not supported";
    return result;
  }
  if (has_scheme(folder)) {
    result.status = Status::unsupported;
    result.error = "Folder scheme is not supported";
    return result;
  }
  std::string joined = fs_path_to_string(fs_path_from_utf8(folder) / fs_path_from_utf8(child));
  Status status = filesystem_check(joined);
  if (status != Status::ok) {
    result.status = status;
    result.error = "Child does not exist";
    return result;
  }
  result.status = Status::ok;
  result.location = std::move(joined);
  return result;
}

JoinResult create_child(std::string_view folder, std::string_view name) {
  JoinResult result;
  if (folder.empty()) {
    result.status = Status::io_error;
    result.error = "Folder location is empty";
    return result;
  }
  if (!detail::safe_child_name(name)) {
    result.status = Status::io_error;
    result.error = "Child name must be a safe file name";
    return result;
  }
  JoinResult joined = join(folder, name);
  if (joined.status == Status::ok) {
    result.status = Status::already_exists;
    result.error = "Child already exists";
    return result;
  }
  if (joined.status != Status::not_found) {
    return joined;
  }
  std::string path = fs_path_to_string(fs_path_from_utf8(folder) / fs_path_from_utf8(name));
  errno = 0;
  // "x": exclusive creation, so a file made by someone else meanwhile is never truncated.
  std::FILE* stream = std::fopen(path.c_str(), "wbx");
  if (stream == nullptr) {
    std::string text = last_error_text();
    if (filesystem_check(path) == Status::ok) {
      result.status = Status::already_exists;
      result.error = "Child already exists";
    } else {
      result.status = Status::io_error;
      result.error = text.empty() ? "Unable to create child" : text;
    }
    return result;
  }
  errno = 0;
  if (std::fclose(stream) != 0) {
    std::string text = last_error_text();
    std::error_code ignored;
    fs::remove(fs_path_from_utf8(path), ignored);
    result.status = Status::io_error;
    result.error = text.empty() ? "Unable to close child" : text;
    return result;
  }
  result.status = Status::ok;
  result.location = std::move(path);
  return result;
}

ListResult list(std::string_view folder) {
  ListResult result;
  if (has_virtual_prefix(folder)) {
    result.status = Status::unsupported;
    result.error = "Bookmarks are not supported";
    return result;
  }
  if (has_scheme(folder)) {
    result.status = Status::unsupported;
    result.error = "Folder scheme is not supported";
    return result;
  }
  std::error_code ec;
  fs::directory_iterator it(fs_path_from_utf8(folder), ec);
  if (ec) {
    result.status = ec == std::errc::no_such_file_or_directory ? Status::not_found : Status::io_error;
    result.error = ec.message();
    return result;
  }
  std::vector<Entry> entries;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) {
      break;
    }
    const fs::path& path = it->path();
    std::string name = fs_path_to_string(path.filename());
    if (name == "." || name == "..") {
      continue;
    }
    fs::file_status st = fs::status(path, ec);
    if (ec) {
      result.status = Status::io_error;
      result.error = ec.message();
      return result;
    }
    entries.push_back(Entry{std::move(name), fs_path_to_string(path), st.type() == fs::file_type::directory});
  }
  if (ec) {
    result.status = Status::io_error;
    result.error = ec.message();
    return result;
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  result.status = Status::ok;
  result.entries = std::move(entries);
  return result;
}

PathAccess access_path(std::string_view location) {
  if (location.empty() || has_virtual_prefix(location) || has_scheme(location)) {
    return PathAccess();
  }
  return PathAccess(fs_path_from_utf8(location));
}

PathAccess::~PathAccess() { detail::release_access(token); }

PathAccess::PathAccess(PathAccess&& other) noexcept : path(std::move(other.path)), token(other.token) {
  other.path.clear();
  other.token = nullptr;
}

PathAccess& PathAccess::operator=(PathAccess&& other) noexcept {
  if (this != &other) {
    detail::release_access(token);
    path = std::move(other.path);
    token = other.token;
    other.path.clear();
    other.token = nullptr;
  }
  return *this;
}

namespace detail {

bool safe_relative_path(std::string_view path) {
  if (path.empty() || path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':')) {
    return false;
  }
  // A single trailing separator names the same child.
  if (path.back() == '/' || path.back() == '\\') {
    path.remove_suffix(1);
  }
  size_t start = 0;
  while (true) {
    size_t end = path.find_first_of("/\\", start);
    std::string_view component = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (component.empty() || component == "." || component == "..") {
      return false;
    }
    if (end == std::string_view::npos) {
      return true;
    }
    start = end + 1;
  }
}

bool safe_child_name(std::string_view name) {
  return safe_relative_path(name) && name.find_first_of("/\\") == std::string_view::npos;
}

std::string fallback_display_name(std::string_view location) {
  while (location.size() > 1 && (location.back() == '/' || location.back() == '\\')) {
    location.remove_suffix(1);
  }
  size_t slash = location.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? location : location.substr(slash + 1));
}

void release_access(void* /*token*/) {}

}  // namespace detail

}  // namespace zuzuvavi::io
