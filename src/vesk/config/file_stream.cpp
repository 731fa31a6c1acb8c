#include "vesk/config/file_stream.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "narwick/os.h"

namespace vesk::io {
namespace {

// "e": the descriptor is not inherited by a restarted process.
FILE* open_stream(const char* path, const char* mode) {
  errno = 0;
  FILE* file = std::fopen(path, mode);
  if (file == nullptr) {
    int error = errno != 0 ? errno : EIO;
    throw std::system_error(error, std::generic_category());
  }
  return file;
}

}  // namespace

FileStream::FileStream(FILE* file) : m_file(file) {
  if (file == nullptr) {
    OSPanic(__FILE__, __LINE__, "Invalid file handle");
  }
}

FileStream::FileStream(FileStream&& other) noexcept : m_file(std::exchange(other.m_file, nullptr)) {}

FileStream& FileStream::operator=(FileStream&& other) noexcept {
  if (this != &other) {
    if (m_file != nullptr) {
      std::fclose(m_file);
    }
    m_file = std::exchange(other.m_file, nullptr);
  }
  return *this;
}

FileStream::~FileStream() {
  if (m_file != nullptr) {
    std::fclose(m_file);
  }
}

FileStream FileStream::OpenRead(const char* path) {
  FileStream stream(open_stream(path, "rbe"));
  // A folder opens for reading here; its size would be nonsense.
  struct stat info {};
  if (::fstat(::fileno(stream.m_file), &info) == 0 && S_ISDIR(info.st_mode)) {
    throw std::system_error(EISDIR, std::generic_category());
  }
  return stream;
}
FileStream FileStream::OpenRead(const std::filesystem::path& path) { return OpenRead(path.c_str()); }
FileStream FileStream::Create(const char* path) { return FileStream(open_stream(path, "wbe")); }
FileStream FileStream::Create(const std::filesystem::path& path) { return Create(path.c_str()); }

std::vector<uint8_t> FileStream::ReadAllBytes(const char* path) { return OpenRead(path).ReadFull(); }
std::vector<uint8_t> FileStream::ReadAllBytes(const std::filesystem::path& path) { return OpenRead(path).ReadFull(); }

void FileStream::WriteAllText(const char* path, std::string_view text) {
  FileStream stream = Create(path);
  stream.Write(text.data(), text.size());
  stream.Sync();
}

void FileStream::WriteAllText(const std::filesystem::path& path, std::string_view text) {
  WriteAllText(path.c_str(), text);
}

FILE* FileStream::handle() const {
  if (m_file == nullptr) {
    throw std::runtime_error("Invalid file handle!");
  }
  return m_file;
}

void FileStream::ThrowForError() {
  int error = errno != 0 ? errno : EIO;
  throw std::system_error(error, std::generic_category());
}

std::vector<uint8_t> FileStream::ReadFull() {
  FILE* file = handle();
  errno = 0;
  off_t start = ftello(file);
  if (start < 0 || fseeko(file, 0, SEEK_END) != 0) {
    ThrowForError();
  }
  off_t end = ftello(file);
  if (end < 0 || fseeko(file, start, SEEK_SET) != 0) {
    ThrowForError();
  }
  std::vector<uint8_t> bytes(end > start ? static_cast<size_t>(end - start) : 0);
  if (bytes.empty()) {
    return bytes;
  }
  errno = 0;
  size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
  if (got < bytes.size()) {
    if (!std::feof(file)) {
      ThrowForError();
    }
    // The file shrank while we read it.
    bytes.resize(got);
  }
  return bytes;
}

void FileStream::Write(const void* data, size_t length) {
  FILE* file = handle();
  if (length == 0) {
    return;
  }
  errno = 0;
  if (std::fwrite(data, 1, length, file) != length) {
    ThrowForError();
  }
}

void FileStream::Flush() {
  FILE* file = handle();
  errno = 0;
  if (std::fflush(file) != 0) {
    ThrowForError();
  }
}

void FileStream::Sync() {
  Flush();
  errno = 0;
  if (::fsync(::fileno(m_file)) != 0) {
    ThrowForError();
  }
}

FILE* FileStream::ToInner() {
  handle();
  return std::exchange(m_file, nullptr);
}

}  // namespace vesk::io
