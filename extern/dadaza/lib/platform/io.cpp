#include "dadaza/io.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <utility>

namespace dadaza::io {
namespace {

// Our streams sit directly on a file descriptor so that a commit can sync the data before renaming.
constexpr Uint32 kFdStreamType = 0x44445A41;  // "DDZA"
constexpr size_t kCopyChunk = 64 * 1024;

std::atomic<uint64_t> s_temporaryFileCounter{0};

int stream_fd(SDL_RWops* ctx) { return static_cast<int>(reinterpret_cast<intptr_t>(ctx->hidden.unknown.data1)); }

void mark_failed(SDL_RWops* ctx) { ctx->hidden.unknown.data2 = reinterpret_cast<void*>(intptr_t{1}); }

bool has_failed(SDL_RWops* ctx) {
  return ctx->type == kFdStreamType && ctx->hidden.unknown.data2 != nullptr;
}

Sint64 SDLCALL fd_size(SDL_RWops* ctx) {
  struct stat info {};
  if (fstat(stream_fd(ctx), &info) != 0) {
    return SDL_SetError("Couldn't query file size: %s", std::strerror(errno));
  }
  return static_cast<Sint64>(info.st_size);
}

Sint64 SDLCALL fd_seek(SDL_RWops* ctx, Sint64 offset, int whence) {
  int how = whence == RW_SEEK_CUR ? SEEK_CUR : whence == RW_SEEK_END ? SEEK_END : SEEK_SET;
  off_t result = lseek(stream_fd(ctx), static_cast<off_t>(offset), how);
  if (result < 0) {
    return SDL_SetError("Couldn't seek in file: %s", std::strerror(errno));
  }
  return static_cast<Sint64>(result);
}

size_t SDLCALL fd_read(SDL_RWops* ctx, void* ptr, size_t size, size_t maxnum) {
  if (size == 0 || maxnum == 0) {
    return 0;
  }
  size_t total = size * maxnum;
  size_t done = 0;
  auto* out = static_cast<uint8_t*>(ptr);
  while (done < total) {
    ssize_t got = ::read(stream_fd(ctx), out + done, total - done);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      mark_failed(ctx);
      SDL_SetError("Couldn't read from file: %s", std::strerror(errno));
      break;
    }
    if (got == 0) {
      break;
    }
    done += static_cast<size_t>(got);
  }
  return done / size;
}

size_t SDLCALL fd_write(SDL_RWops* ctx, const void* ptr, size_t size, size_t num) {
  if (size == 0 || num == 0) {
    return 0;
  }
  size_t total = size * num;
  size_t done = 0;
  const auto* in = static_cast<const uint8_t*>(ptr);
  while (done < total) {
    ssize_t put = ::write(stream_fd(ctx), in + done, total - done);
    if (put < 0) {
      if (errno == EINTR) {
        continue;
      }
      mark_failed(ctx);
      SDL_SetError("Couldn't write to file: %s", std::strerror(errno));
      break;
    }
    done += static_cast<size_t>(put);
  }
  return done / size;
}

int SDLCALL fd_close(SDL_RWops* ctx) {
  int result = 0;
  if (::close(stream_fd(ctx)) != 0) {
    result = SDL_SetError("Couldn't close file: %s", std::strerror(errno));
  }
  SDL_FreeRW(ctx);
  return result;
}

// fopen-style mode letters to open(2) flags; false for a mode fopen would refuse.
bool mode_flags(const char* mode, int& flags) {
  if (mode == nullptr || mode[0] == '\0') {
    return false;
  }
  bool plus = std::strchr(mode, '+') != nullptr;
  bool exclusive = std::strchr(mode, 'x') != nullptr;
  switch (mode[0]) {
    case 'r': flags = plus ? O_RDWR : O_RDONLY; break;
    case 'w': flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC; break;
    case 'a': flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
    default: return false;
  }
  if (exclusive) {
    if (mode[0] == 'r') {
      return false;
    }
    flags |= O_EXCL;
  }
  flags |= O_CLOEXEC;
  return true;
}

bool sync_stream(SDL_RWops* stream) {
  if (stream->type != kFdStreamType) {
    return true;
  }
  if (has_failed(stream)) {
    SDL_SetError("Earlier write to the file failed");
    return false;
  }
  if (fsync(stream_fd(stream)) != 0) {
    SDL_SetError("Couldn't flush file: %s", std::strerror(errno));
    return false;
  }
  return true;
}

// The folder part of a path: up to its last separator, with the separator run there dropped.
std::string parent_folder(const std::string& path) {
  size_t pos = path.find_last_of("/\\");
  if (pos == std::string::npos) {
    return {};
  }
  while (pos > 0 && (path[pos - 1] == '/' || path[pos - 1] == '\\')) {
    --pos;
  }
  return path.substr(0, pos);
}

uint64_t random_bits32() {
  thread_local std::mt19937 engine{std::random_device{}()};
  return static_cast<uint64_t>(engine());
}

void remove_file(const std::string& path) {
  if (!path.empty()) {
    ::unlink(path.c_str());
  }
}

// A failed operation keeps its own error text even though cleaning up may overwrite SDL's.
struct SavedError {
  std::string text = last_error();
  void restore() const { SDL_SetError("%s", text.c_str()); }
};

bool copy_into(const std::string& source, SDL_RWops* target) {
  StreamPtr in = open_file(fs_path_from_string(source), "rb");
  if (!in) {
    return false;
  }
  std::vector<uint8_t> buffer(kCopyChunk);
  for (;;) {
    size_t got = SDL_RWread(in.get(), buffer.data(), 1, buffer.size());
    if (got == 0) {
      // The copy is good only when the source ended, not when reading it failed.
      return !has_failed(in.get());
    }
    if (!write_exact(target, buffer.data(), got)) {
      return false;
    }
  }
}

}  // namespace

void StreamDeleter::operator()(SDL_RWops* stream) const noexcept {
  if (stream != nullptr) {
    SDL_RWclose(stream);
  }
}

std::string fs_path_to_string(const std::filesystem::path& path) { return path.native(); }

std::filesystem::path fs_path_from_string(std::string_view text) { return std::filesystem::path(std::string(text)); }

std::string last_error() {
  const char* text = SDL_GetError();
  return text != nullptr ? text : "";
}

StreamPtr open_file(const std::filesystem::path& path, const char* mode) {
  int flags = 0;
  if (!mode_flags(mode, flags)) {
    SDL_SetError("Parameter '%s' is invalid", "mode");
    return nullptr;
  }
  std::string name = fs_path_to_string(path);
  int fd = ::open(name.c_str(), flags, 0666);
  if (fd < 0) {
    SDL_SetError("Couldn't open %s: %s", name.c_str(), std::strerror(errno));
    return nullptr;
  }
  SDL_RWops* ctx = SDL_AllocRW();
  if (ctx == nullptr) {
    ::close(fd);
    return nullptr;
  }
  ctx->size = fd_size;
  ctx->seek = fd_seek;
  ctx->read = fd_read;
  ctx->write = fd_write;
  ctx->close = fd_close;
  ctx->type = kFdStreamType;
  ctx->hidden.unknown.data1 = reinterpret_cast<void*>(static_cast<intptr_t>(fd));
  ctx->hidden.unknown.data2 = nullptr;
  return StreamPtr(ctx);
}

bool read_exact(SDL_RWops* stream, void* dst, size_t length) {
  if (stream == nullptr) {
    SDL_SetError("Parameter '%s' is invalid", "stream");
    return false;
  }
  if (dst == nullptr && length != 0) {
    SDL_SetError("Parameter '%s' is invalid", "dst");
    return false;
  }
  auto* out = static_cast<uint8_t*>(dst);
  size_t done = 0;
  while (done < length) {
    size_t got = SDL_RWread(stream, out + done, 1, length - done);
    if (got == 0) {
      if (!has_failed(stream)) {
        SDL_SetError("Unexpected end of file");
      }
      return false;
    }
    done += got;
  }
  return true;
}

bool write_exact(SDL_RWops* stream, const void* src, size_t length) {
  if (stream == nullptr) {
    SDL_SetError("Parameter '%s' is invalid", "stream");
    return false;
  }
  if (src == nullptr && length != 0) {
    SDL_SetError("Parameter '%s' is invalid", "src");
    return false;
  }
  const auto* in = static_cast<const uint8_t*>(src);
  size_t done = 0;
  while (done < length) {
    size_t put = SDL_RWwrite(stream, in + done, 1, length - done);
    if (put == 0) {
      return false;
    }
    done += put;
  }
  return true;
}

bool read_at(SDL_RWops* stream, uint64_t offset, void* dst, size_t length) {
  if (offset > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
    SDL_SetError("Read offset is too large");
    return false;
  }
  if (stream == nullptr) {
    SDL_SetError("Parameter '%s' is invalid", "stream");
    return false;
  }
  if (SDL_RWseek(stream, static_cast<Sint64>(offset), RW_SEEK_SET) != static_cast<Sint64>(offset)) {
    return false;
  }
  return read_exact(stream, dst, length);
}

bool write_at(SDL_RWops* stream, uint64_t offset, const void* src, size_t length) {
  if (offset > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
    SDL_SetError("Write offset is too large");
    return false;
  }
  if (stream == nullptr) {
    SDL_SetError("Parameter '%s' is invalid", "stream");
    return false;
  }
  if (SDL_RWseek(stream, static_cast<Sint64>(offset), RW_SEEK_SET) != static_cast<Sint64>(offset)) {
    return false;
  }
  return write_exact(stream, src, length);
}

std::optional<std::vector<uint8_t>> read_file(const std::filesystem::path& path) {
  StreamPtr stream = open_file(path, "rb");
  if (!stream) {
    return std::nullopt;
  }
  try {
    Sint64 size = SDL_RWsize(stream.get());
    if (size < 0) {
      return std::nullopt;
    }
    std::vector<uint8_t> data(static_cast<size_t>(size));
    if (size > 0 && !read_exact(stream.get(), data.data(), data.size())) {
      return std::nullopt;
    }
    return data;
  } catch (const std::exception& e) {
    SDL_SetError("Failed to read file: %s", e.what());
    return std::nullopt;
  }
}

bool create_directories(const std::filesystem::path& path) {
  if (path.empty()) {
    return true;
  }
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec && !std::filesystem::is_directory(path)) {
    SDL_SetError("Couldn't create directory %s: %s", fs_path_to_string(path).c_str(), ec.message().c_str());
    return false;
  }
  return true;
}

bool write_file(const std::filesystem::path& path, std::span<const uint8_t> data) {
  try {
    if (!dadaza::io::create_directories(fs_path_from_string(parent_folder(fs_path_to_string(path))))) {
      return false;
    }
    StreamPtr stream = open_file(path, "wb");
    if (!stream) {
      return false;
    }
    if (!write_exact(stream.get(), data.data(), data.size())) {
      SavedError error;
      stream.reset();
      error.restore();
      return false;
    }
    return SDL_RWclose(stream.release()) == 0;
  } catch (const std::exception& e) {
    SDL_SetError("Failed to write file: %s", e.what());
    return false;
  }
}

AtomicFileWriter::AtomicFileWriter(StreamPtr stream, std::string tempPath, std::string finalPath)
    : m_stream(std::move(stream)), m_tempPath(std::move(tempPath)), m_finalPath(std::move(finalPath)) {}

AtomicFileWriter::AtomicFileWriter(AtomicFileWriter&& other) noexcept
    : m_stream(std::move(other.m_stream)),
      m_tempPath(std::exchange(other.m_tempPath, {})),
      m_finalPath(std::exchange(other.m_finalPath, {})) {}

AtomicFileWriter& AtomicFileWriter::operator=(AtomicFileWriter&& other) noexcept {
  if (this != &other) {
    discard();
    m_stream = std::move(other.m_stream);
    m_tempPath = std::exchange(other.m_tempPath, {});
    m_finalPath = std::exchange(other.m_finalPath, {});
  }
  return *this;
}

AtomicFileWriter::~AtomicFileWriter() { discard(); }

bool AtomicFileWriter::commit() {
  if (!m_stream) {
    SDL_SetError("Atomic file writer is not open");
    return false;
  }
  bool flushed = sync_stream(m_stream.get());
  std::optional<SavedError> error;
  if (!flushed) {
    error.emplace();
  }
  bool closed = SDL_RWclose(m_stream.release()) == 0;
  if (!closed && !error) {
    error.emplace();
  }
  if (!error) {
    if (std::rename(m_tempPath.c_str(), m_finalPath.c_str()) == 0) {
      // Make the rename itself durable; a folder that cannot be synced changes nothing about the result.
      std::string folder = parent_folder(m_finalPath);
      int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (dir >= 0) {
        fsync(dir);
        ::close(dir);
      }
      m_tempPath.clear();
      m_finalPath.clear();
      return true;
    }
    SDL_SetError("Couldn't rename %s to %s: %s", m_tempPath.c_str(), m_finalPath.c_str(), std::strerror(errno));
    error.emplace();
  }
  discard();
  error->restore();
  return false;
}

void AtomicFileWriter::discard() {
  m_stream.reset();
  remove_file(m_tempPath);
  m_tempPath.clear();
  m_finalPath.clear();
}

AtomicFileWriter open_atomic_file(const std::filesystem::path& path, AtomicFileMode mode) {
  try {
    std::string finalPath = fs_path_to_string(path);
    if (!dadaza::io::create_directories(fs_path_from_string(parent_folder(finalPath)))) {
      return {};
    }
    StreamPtr stream;
    std::string tempPath;
    for (int attempt = 0; attempt < 32 && !stream; ++attempt) {
      uint64_t counter = s_temporaryFileCounter.fetch_add(1, std::memory_order_relaxed) + 1;
      uint64_t tag = (random_bits32() << 32) ^ counter;
      tempPath = finalPath + ".tmp-" + std::to_string(tag);
      stream = open_file(fs_path_from_string(tempPath), "wb+x");
    }
    if (!stream) {
      return {};
    }
    AtomicFileWriter writer(std::move(stream), tempPath, finalPath);
    if (mode == AtomicFileMode::Empty) {
      return writer;
    }
    struct stat info {};
    bool exists = ::stat(finalPath.c_str(), &info) == 0;
    if (!exists && errno != ENOENT && errno != ENOTDIR && errno != ENAMETOOLONG) {
      std::string reason = std::strerror(errno);
      writer.discard();
      SDL_SetError("Failed to inspect destination: %s", reason.c_str());
      return {};
    }
    if (mode == AtomicFileMode::CopyExisting || exists) {
      if (!copy_into(finalPath, writer.stream()) || SDL_RWseek(writer.stream(), 0, RW_SEEK_SET) != 0) {
        SavedError error;
        writer.discard();
        error.restore();
        return {};
      }
    }
    return writer;
  } catch (const std::exception& e) {
    SDL_SetError("Failed to open atomic file: %s", e.what());
    return {};
  }
}

bool write_file_atomic(const std::filesystem::path& path, std::span<const uint8_t> data) {
  AtomicFileWriter writer = open_atomic_file(path, AtomicFileMode::Empty);
  if (!writer.is_open()) {
    return false;
  }
  if (!write_exact(writer.stream(), data.data(), data.size())) {
    SavedError error;
    writer.discard();
    error.restore();
    return false;
  }
  return writer.commit();
}

}  // namespace dadaza::io
