// Positioned whole-file reads and the replacing rename.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "zuzuvavi/io.hpp"

namespace zuzuvavi::io {
namespace {

constexpr uint64_t kMaxReadChunk = 0xFFFFFFFFull;
constexpr uint64_t kMaxDestinationUnits = 0x7FFFFFF4ull;

// Length of the text in UTF-16 code units, the unit the limit was set in.
uint64_t utf16_units(std::string_view text) {
  uint64_t units = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) != 0x80) {
      units += (c >= 0xF0) ? 2 : 1;
    }
  }
  return units;
}

}  // namespace

RandomAccessFile::~RandomAccessFile() { close(); }

RandomAccessFile::RandomAccessFile(RandomAccessFile&& other) noexcept : handle(other.handle), size(other.size) {
  other.handle = -1;
  other.size = 0;
}

RandomAccessFile& RandomAccessFile::operator=(RandomAccessFile&& other) noexcept {
  if (this != &other) {
    close();
    handle = other.handle;
    size = other.size;
    other.handle = -1;
    other.size = 0;
  }
  return *this;
}

RandomAccessFile::OpenResult RandomAccessFile::open(const std::filesystem::path& path) {
  OpenResult result;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    int code = errno;
    result.status = (code == ENOENT || code == ENOTDIR) ? Status::not_found : Status::io_error;
    result.error = std::string("Failed to open file: ") + std::strerror(code);
    return result;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    int code = errno;
    ::close(fd);
    result.status = Status::io_error;
    result.error = std::string("Failed to get file size: ") + std::strerror(code);
    return result;
  }
  // A folder opens for reading here but holds no bytes; refuse it as the desktop platform does.
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    result.status = Status::io_error;
    result.error = std::string("Failed to open file: ") + std::strerror(EISDIR);
    return result;
  }
  result.status = Status::ok;
  result.file.handle = fd;
  result.file.size = static_cast<uint64_t>(st.st_size);
  return result;
}

uint64_t RandomAccessFile::read_at(uint64_t offset, std::span<std::byte> buffer, std::error_code& error) const {
  error.clear();
  if (buffer.empty()) {
    return 0;
  }
  if (handle < 0) {
    error = std::make_error_code(std::errc::bad_file_descriptor);
    return 0;
  }
  uint64_t done = 0;
  while (done < buffer.size()) {
    uint64_t want = std::min<uint64_t>(buffer.size() - done, kMaxReadChunk);
    uint64_t position = offset + done;
    if (position > static_cast<uint64_t>(INT64_MAX)) {
      break;
    }
    ssize_t got = ::pread(handle, buffer.data() + done, static_cast<size_t>(want), static_cast<off_t>(position));
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      error = std::error_code(errno, std::system_category());
      break;
    }
    if (got == 0) {
      break;
    }
    done += static_cast<uint64_t>(got);
  }
  return done;
}

bool RandomAccessFile::close() {
  if (handle < 0) {
    return true;
  }
  int result = ::close(handle);
  handle = -1;
  size = 0;
  return result == 0;
}

bool atomic_replace(const std::filesystem::path& replacement, const std::filesystem::path& destination,
                    std::string& error) {
  std::error_code ec;
  std::filesystem::path target = std::filesystem::absolute(destination, ec);
  if (ec) {
    error = "Failed to resolve replacement destination: " + ec.message();
    return false;
  }
  if (utf16_units(target.native()) >= kMaxDestinationUnits) {
    error = "Replacement destination path is too long";
    return false;
  }
  // The replacement itself, never the target of a link of that name.
  int fd = ::open(replacement.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    error = std::string("Failed to open replacement file: ") + std::strerror(errno);
    return false;
  }
  if (::rename(replacement.c_str(), target.c_str()) != 0) {
    int code = errno;
    ::close(fd);
    error = std::string("Failed to replace file: ") + std::strerror(code);
    return false;
  }
  ::close(fd);
  return true;
}

}  // namespace zuzuvavi::io
