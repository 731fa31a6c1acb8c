#include "card/card_io.hpp"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <system_error>

namespace dadaza::card::io {
namespace {

std::atomic<u64> s_counter{0};

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f != nullptr) {
      std::fclose(f);
    }
  }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

bool seek_to(std::FILE* f, u64 offset) {
  return offset <= static_cast<u64>(INT64_MAX) && fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0;
}

bool copy_into(const std::filesystem::path& from, std::FILE* to) {
  FilePtr in(std::fopen(from.c_str(), "rb"));
  if (!in) {
    return false;
  }
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    size_t n = std::fread(buffer.data(), 1, buffer.size(), in.get());
    if (n > 0 && std::fwrite(buffer.data(), 1, n, to) != n) {
      return false;
    }
    if (n < buffer.size()) {
      return std::feof(in.get()) != 0 && std::ferror(in.get()) == 0;
    }
  }
}

}  // namespace

struct ImageWriter::State {
  FilePtr file;
  std::filesystem::path tempPath;
  std::filesystem::path finalPath;
};

ImageWriter::ImageWriter() = default;

ImageWriter::ImageWriter(ImageWriter&& other) noexcept : m_state(other.m_state) { other.m_state = nullptr; }

ImageWriter& ImageWriter::operator=(ImageWriter&& other) noexcept {
  if (this != &other) {
    discard();
    m_state = other.m_state;
    other.m_state = nullptr;
  }
  return *this;
}

ImageWriter::~ImageWriter() { discard(); }

ImageWriter ImageWriter::open(const std::filesystem::path& path, WriterStart start) {
  ImageWriter writer;
  if (path.empty()) {
    return writer;
  }
  std::error_code ec;
  if (path.has_parent_path()) {
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
      return writer;
    }
  }
  auto state = std::make_unique<State>();
  std::random_device random;
  for (int attempt = 0; attempt < 32 && !state->file; ++attempt) {
    u64 name = (static_cast<u64>(random()) << 32) ^ s_counter.fetch_add(1);
    state->tempPath = path;
    state->tempPath += ".tmp-" + std::to_string(name);
    state->file.reset(std::fopen(state->tempPath.c_str(), "wb+x"));
  }
  if (!state->file) {
    return writer;
  }
  bool exists = std::filesystem::exists(path, ec);
  bool copy = start == WriterStart::CopyExisting || (start == WriterStart::CopyIfExists && exists);
  if (copy && (!copy_into(path, state->file.get()) || !seek_to(state->file.get(), 0))) {
    state->file.reset();
    std::filesystem::remove(state->tempPath, ec);
    return writer;
  }
  state->finalPath = path;
  writer.m_state = state.release();
  return writer;
}

bool ImageWriter::is_open() const { return m_state != nullptr && m_state->file != nullptr; }

bool ImageWriter::write_at(u64 offset, const void* data, u64 size) {
  if (!is_open() || !seek_to(m_state->file.get(), offset)) {
    return false;
  }
  return size == 0 || std::fwrite(data, 1, size, m_state->file.get()) == size;
}

bool ImageWriter::commit() {
  if (!is_open()) {
    discard();
    return false;
  }
  std::FILE* f = m_state->file.release();
  bool ok = std::fflush(f) == 0 && fsync(fileno(f)) == 0;
  ok = std::fclose(f) == 0 && ok;
  std::error_code ec;
  if (ok) {
    std::filesystem::rename(m_state->tempPath, m_state->finalPath, ec);
    ok = !ec;
  }
  if (ok) {
    delete m_state;
    m_state = nullptr;
    return true;
  }
  discard();
  return false;
}

void ImageWriter::discard() {
  if (m_state == nullptr) {
    return;
  }
  m_state->file.reset();
  std::error_code ec;
  std::filesystem::remove(m_state->tempPath, ec);
  delete m_state;
  m_state = nullptr;
}

bool can_open(const std::filesystem::path& path, const char* mode) {
  FilePtr f(std::fopen(path.c_str(), mode));
  return f != nullptr;
}

bool read_at(const std::filesystem::path& path, u64 offset, void* buffer, u64 size) {
  FilePtr f(std::fopen(path.c_str(), "rb"));
  if (!f || !seek_to(f.get(), offset)) {
    return false;
  }
  return size == 0 || std::fread(buffer, 1, size, f.get()) == size;
}

std::optional<std::vector<u8>> read_file(const std::filesystem::path& path) {
  FilePtr f(std::fopen(path.c_str(), "rb"));
  if (!f) {
    return std::nullopt;
  }
  std::vector<u8> bytes;
  u8 buffer[64 * 1024];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof(buffer), f.get())) > 0) {
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  if (std::ferror(f.get()) != 0) {
    return std::nullopt;
  }
  return bytes;
}

bool write_file_atomic(const std::filesystem::path& path, std::span<const u8> bytes) {
  ImageWriter writer = ImageWriter::open(path, WriterStart::Empty);
  if (!writer.write_at(0, bytes.data(), bytes.size())) {
    return false;
  }
  return writer.commit();
}

}  // namespace dadaza::card::io
