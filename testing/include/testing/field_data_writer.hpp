#pragma once
// Writer of the field map's "dat/field.dat": a 16-byte header with the offsets of the stage-region table
// (at 0x04) and of the stage-alias table (at 0x0C), then the two tables, each a count byte, three pad bytes
// and its entries (20 bytes per region entry, 16 per alias).
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

class FieldDataFile {
 public:
  // Every room of the stage (room 0xFF), or one room.
  FieldDataFile& region(const std::string& stage, uint8_t room, uint8_t region);
  FieldDataFile& alias(const std::string& stage, const std::string& shownAs);
  // Writes this count in place of the real number of region entries.
  FieldDataFile& regionCount(uint8_t count);
  // Writes this offset in place of the region table's real one.
  FieldDataFile& regionOffset(uint32_t offset);
  std::string build() const;

 private:
  struct Region {
    std::string stage;
    uint8_t room;
    uint8_t region;
  };
  std::vector<Region> m_regions;
  std::vector<std::pair<std::string, std::string>> m_aliases;
  int m_count = -1;
  int64_t m_offset = -1;
};

}  // namespace testing_support
