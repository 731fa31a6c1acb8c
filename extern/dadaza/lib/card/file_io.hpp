#pragma once
// A host file by path, opened anew for every access; both card kinds read and write their files with it.
#include <filesystem>

#include "narwick/types.h"

namespace dadaza::card {

class FileIO {
 public:
  FileIO() = default;
  // Checks that the file opens ("w+b" when `create`, else "r+b"): it must exist and be writable.
  FileIO(std::filesystem::path path, bool create);

  bool fileRead(void* buffer, u64 size, s32 offset) const;
  // Replaces the whole file through the atomic writer, starting from a copy of it.
  bool fileWrite(const void* data, u64 size, s32 offset) const;
  u64 fileSize() const;
  bool deleteFile();

  const std::filesystem::path& path() const { return m_path; }
  explicit operator bool() const { return m_valid && !m_path.empty(); }

 private:
  std::filesystem::path m_path;
  bool m_valid = false;
};

}  // namespace dadaza::card
