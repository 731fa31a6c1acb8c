#pragma once
// Host file access. Callers name files by a location: a UTF-8 path, or a virtual location with a scheme
// ("bookmark://", "imported://", ...), which this desktop platform recognises and refuses. Nothing here throws
// for an I/O problem: every operation returns a status, a count or a bool with the error text kept.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace zuzuvavi::io {

// Paths are UTF-8 on this host; these keep the conversions in one place.
std::string fs_path_to_string(const std::filesystem::path& path);
std::filesystem::path fs_path_from_utf8(std::string_view text);

// Callers translate these into their own codes, so the numbering is fixed.
enum class Status : uint32_t {
  ok = 0,
  not_found = 1,
  unsupported = 2,
  io_error = 3,
  already_exists = 4,
};

// A streaming file. Move-only; a moved-from file is closed and empty.
class File {
 public:
  enum class Mode : uint32_t { read = 0, write = 1, append = 2 };

  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Size in bytes; 0 when closed. Never touches `error`.
  uint64_t size();
  // Bytes read; a short count with an empty `error` is the end of the file.
  uint64_t read(void* buffer, uint64_t count);
  // Absolute offset from the start.
  bool seek(uint64_t offset);
  // True only when every byte was written.
  bool write(std::span<const std::byte> data);
  bool flush();
  // Flushes a writable file, then closes; the file is closed afterwards whatever the result.
  bool close();
  bool is_open() const { return stream != nullptr; }

  std::FILE* stream = nullptr;
  void* access = nullptr;  // access token of the location; always none on this platform
  bool writable = false;
  std::string error;
};

struct OpenResult {
  Status status = Status::io_error;
  File file;
  std::string error;
};

OpenResult open(std::string_view location, File::Mode mode);

// Whole-file positioned reads.
class RandomAccessFile {
 public:
  struct OpenResult;

  RandomAccessFile() = default;
  ~RandomAccessFile();
  RandomAccessFile(RandomAccessFile&& other) noexcept;
  RandomAccessFile& operator=(RandomAccessFile&& other) noexcept;
  RandomAccessFile(const RandomAccessFile&) = delete;
  RandomAccessFile& operator=(const RandomAccessFile&) = delete;

  static OpenResult open(const std::filesystem::path& path);

  // Reads at `offset` until the buffer is full or the file ends; each call names its own offset.
  uint64_t read_at(uint64_t offset, std::span<std::byte> buffer, std::error_code& error) const;
  bool close();
  explicit operator bool() const { return handle >= 0; }

  int handle = -1;
  uint64_t size = 0;
};

struct RandomAccessFile::OpenResult {
  Status status = Status::io_error;
  RandomAccessFile file;
  std::string error;
};

struct JoinResult {
  Status status = Status::io_error;
  std::string location;
  std::string error;
};

struct Entry {
  std::string name;
  std::string location;
  bool is_directory = false;
};

struct ListResult {
  Status status = Status::io_error;
  std::vector<Entry> entries;
  std::string error;
};

// Keeps access to a chosen location alive while held. Move-only.
class PathAccess {
 public:
  PathAccess() = default;
  explicit PathAccess(std::filesystem::path p) : path(std::move(p)) {}
  ~PathAccess();
  PathAccess(PathAccess&& other) noexcept;
  PathAccess& operator=(PathAccess&& other) noexcept;
  PathAccess(const PathAccess&) = delete;
  PathAccess& operator=(const PathAccess&) = delete;

  std::filesystem::path path;
  void* token = nullptr;
};

Status check(std::string_view location);
std::string display_name(std::string_view location);
JoinResult join(std::string_view folder, std::string_view child);
JoinResult create_child(std::string_view folder, std::string_view name);
ListResult list(std::string_view folder);
PathAccess access_path(std::string_view location);

// Moves a finished replacement file onto the destination in one step, replacing it.
bool atomic_replace(const std::filesystem::path& replacement, const std::filesystem::path& destination,
                    std::string& error);

namespace detail {
bool safe_relative_path(std::string_view path);
bool safe_child_name(std::string_view name);
std::string fallback_display_name(std::string_view location);
void release_access(void* token);
}  // namespace detail

}  // namespace zuzuvavi::io
