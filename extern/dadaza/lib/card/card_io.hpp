#pragma once
// Host file access of the card back-ends: positioned reads and the atomic writer that every change to a
// card file goes through (a temporary file beside the target, then one rename).
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "narwick/types.h"

namespace dadaza::card::io {

enum class WriterStart {
  Empty = 0,          // the temporary file starts empty
  CopyIfExists = 1,   // ... as a copy of the target when it exists
  CopyExisting = 2,   // ... as a copy of the target, which must exist
};

class ImageWriter {
 public:
  ImageWriter();
  ImageWriter(ImageWriter&& other) noexcept;
  ImageWriter& operator=(ImageWriter&& other) noexcept;
  ImageWriter(const ImageWriter&) = delete;
  ImageWriter& operator=(const ImageWriter&) = delete;
  ~ImageWriter();

  static ImageWriter open(const std::filesystem::path& path, WriterStart start);

  bool is_open() const;
  bool write_at(u64 offset, const void* data, u64 size);
  // Replaces the target; the writer is closed afterwards either way.
  bool commit();
  void discard();

 private:
  struct State;
  State* m_state = nullptr;
};

// True when the file opens with the stdio mode (and is closed again).
bool can_open(const std::filesystem::path& path, const char* mode);
bool read_at(const std::filesystem::path& path, u64 offset, void* buffer, u64 size);
std::optional<std::vector<u8>> read_file(const std::filesystem::path& path);
bool write_file_atomic(const std::filesystem::path& path, std::span<const u8> bytes);

}  // namespace dadaza::card::io
