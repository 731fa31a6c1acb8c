#pragma once
// Writer of message files ("MESG" "bmg1", big-endian): a 32-byte header, then INF1, DAT1, STR1 and MID1
// blocks and any extra blocks, in an order tests may change. Tests poke the bytes to make malformed files.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// The attribute bytes of an INF1 entry after its text offset (entry bytes 4 to 17).
struct BmgEntryAttributes {
  uint16_t id = 0;           // bytes 4-5
  uint16_t event_label = 0;  // bytes 6-7
  uint8_t voice_type = 0;    // byte 8
  uint8_t window_kind = 0;   // byte 9
  uint8_t output_type = 0;   // byte 10
  uint8_t position = 0;      // byte 11
  uint8_t reserved = 0;      // byte 12
  uint8_t alignment = 0;     // byte 13: alignment and glint mode
  uint8_t first_voice = 0;   // byte 14
  uint8_t camera = 0;        // byte 15
  uint8_t anime = 0;         // byte 16
  uint8_t face_anime = 0;    // byte 17
};

struct BmgWriter {
  uint8_t encoding = 1;
  uint16_t group = 0;
  // Bytes per INF1 entry: the text offset and attribute bytes (written as zeros).
  uint16_t entry_size = 8;
  // Attributes of the entries in text order, as far as the entry size holds them; missing ones are zeros.
  std::vector<BmgEntryAttributes> attributes;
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
// The same tag from parameter bytes.
std::string tag(uint8_t group, uint16_t id, std::initializer_list<uint8_t> params = {});
std::string bmg_be16(uint16_t value);
std::string bmg_be32(uint32_t value);

}  // namespace testing_support
