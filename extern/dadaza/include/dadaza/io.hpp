#pragma once
// Host file functions of the SDK layer over SDL I/O streams, and the atomic file writer.
// Nothing here throws: failures return false or an empty result and leave the reason in SDL's error text
// (`dadaza::io::last_error`).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct SDL_RWops;

namespace dadaza::io {

// Closing the stream is its release.
struct StreamDeleter {
  void operator()(SDL_RWops* stream) const noexcept;
};
using StreamPtr = std::unique_ptr<SDL_RWops, StreamDeleter>;

std::string fs_path_to_string(const std::filesystem::path& path);
std::filesystem::path fs_path_from_string(std::string_view text);

// SDL's text of the last failure on this thread.
std::string last_error();

// Mode strings as fopen takes them ("rb", "wb", "r+b", "wb+x" ...).
StreamPtr open_file(const std::filesystem::path& path, const char* mode);

bool read_exact(SDL_RWops* stream, void* dst, size_t length);
bool write_exact(SDL_RWops* stream, const void* src, size_t length);
bool read_at(SDL_RWops* stream, uint64_t offset, void* dst, size_t length);
bool write_at(SDL_RWops* stream, uint64_t offset, const void* src, size_t length);

// A zero-length file gives an empty vector; only failures give none.
std::optional<std::vector<uint8_t>> read_file(const std::filesystem::path& path);
bool create_directories(const std::filesystem::path& path);
// Not atomic: the file may be seen half-written.
bool write_file(const std::filesystem::path& path, std::span<const uint8_t> data);

enum class AtomicFileMode : uint32_t {
  Empty = 0,         // start with an empty file
  CopyIfExists = 1,  // start with a copy of the destination when it exists
  CopyExisting = 2,  // start with a copy of the destination, which must exist
};

// Writes go to a temporary file beside the target; `commit` renames it over the target. Without a commit
// (discard, destruction, a failed commit) the temporary file is removed and the target stays as it was.
class AtomicFileWriter {
 public:
  AtomicFileWriter() = default;
  AtomicFileWriter(StreamPtr stream, std::string tempPath, std::string finalPath);
  AtomicFileWriter(AtomicFileWriter&& other) noexcept;
  AtomicFileWriter& operator=(AtomicFileWriter&& other) noexcept;
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
  ~AtomicFileWriter();

  bool is_open() const { return m_stream != nullptr; }
  SDL_RWops* stream() const { return m_stream.get(); }
  const std::string& temp_path() const { return m_tempPath; }
  const std::string& final_path() const { return m_finalPath; }

  bool commit();
  void discard();

 private:
  StreamPtr m_stream;
  std::string m_tempPath;
  std::string m_finalPath;
};

AtomicFileWriter open_atomic_file(const std::filesystem::path& path, AtomicFileMode mode);
bool write_file_atomic(const std::filesystem::path& path, std::span<const uint8_t> data);

}  // namespace dadaza::io
