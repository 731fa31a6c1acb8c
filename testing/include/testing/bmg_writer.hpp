#pragma once
// Writer of message files ("MESG" "bmg1", big-endian): a 32-byte header, then INF1, DAT1, STR1 and MID1
// blocks and any extra blocks, in an order tests may change. Tests poke the bytes to make malformed files.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct BmgWriter {
  uint8_t encoding = 1;
  uint16_t group = 0;
  // Bytes per INF1 entry: the text offset and attribute bytes (written as zeros).
  uint16_t entry_size = 8;
  // Each text's bytes in the file's encoding; a terminating code 0 of the encoding's width follows.
  std::vector<std::string> texts;
  // Written before the first text, so that no text starts at offset 0.
  std::string text_prefix = std::string(1, '\0');
  bool with_mid1 = false;
  std::vector<uint32_t> ids;
  uint8_t mid1_sort = 0x10;
  uint8_t mid1_format = 0;
  bool with_str1 = false;
  std::string str1;
  // Further blocks: a four-character tag and the data after the 8-byte frame.
  std::vector<std::pair<std::string, std::string>> extra_blocks;
  // Block order by tag ("INF1", "DAT1", "STR1", "MID1", then the extra ones by tag); empty: that order.
  std::vector<std::string> order;

  std::vector<uint8_t> write() const;
  // File offset of each written block by tag, after write's layout.
  uint32_t block_offset(const std::string& tag) const;
};

// A tag in a one-byte text: escape 0x1A, length (data + 5), group, type, data.
std::string bmg_tag(uint8_t group, uint16_t type, const std::string& data = std::string());
std::string bmg_be16(uint16_t value);
std::string bmg_be32(uint32_t value);

}  // namespace testing_support
