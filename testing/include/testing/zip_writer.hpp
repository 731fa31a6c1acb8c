#pragma once
// Builds small zip archives byte by byte for tests: stored (uncompressed) entries, any names (duplicates and
// names that climb out of their folder included), explicit directory entries.
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct ZipEntry {
  std::string name;
  std::string data;
  // DOS attribute bits of the central directory's external attributes (0x10 marks a directory).
  uint32_t external_attributes = 0;
};

// The whole archive: local headers with data, the central directory and its end record.
std::string make_zip(const std::vector<ZipEntry>& entries);

// CRC-32 as zip uses it.
uint32_t zip_crc32(const std::string& bytes);

}  // namespace testing_support
