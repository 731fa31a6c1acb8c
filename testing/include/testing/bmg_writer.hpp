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

// The flow blocks of a message file: FLW1 (nodes and the edge table) and FLI1 (flow numbers to start
// nodes). The builders answer the index of what they added. Counts can be overridden to make files whose
// counts do not fit their blocks.
struct BmgFlowWriter {
  std::vector<std::vector<uint8_t>> nodes;
  std::vector<int16_t> edges;
  std::vector<std::pair<uint16_t, uint16_t>> index;  // flow number, start node
  int node_count = -1;   // -1: the number of nodes
  int edge_count = -1;
  int index_count = -1;

  // Type 1: a message (an INF1 entry index) and its next node (0xFFFF the end).
  uint16_t message(uint16_t messageIndex, uint16_t next);
  // Type 2: a query with its parameter; outcome k continues at edges[firstEdge + k].
  uint16_t branch(uint8_t outcomes, uint16_t query, uint16_t param, uint16_t firstEdge);
  // Type 3: an event, the edge to its next node, and its parameter.
  uint16_t event(uint8_t event, uint16_t edge, uint32_t param);
  uint16_t event(uint8_t event, uint16_t edge, uint16_t a, uint16_t b);
  // Any 8 node bytes.
  uint16_t raw(const std::vector<uint8_t>& bytes);
  uint16_t edge(int16_t target);
  void flow(uint16_t flowNo, uint16_t startNode) { index.emplace_back(flowNo, startNode); }
  // Fixes a node's next node (message) or edge (event) after the fact.
  void set_next(uint16_t node, uint16_t next);

  // The blocks' data after their 8-byte frames, for BmgWriter::extra_blocks.
  std::string flw1() const;
  std::string fli1() const;
  void add_to(BmgWriter& writer) const;
};

// A tag in a one-byte text: escape 0x1A, length (data + 5), group, type, data.
std::string bmg_tag(uint8_t group, uint16_t type, const std::string& data = std::string());
// The same tag from parameter bytes.
std::string tag(uint8_t group, uint16_t id, std::initializer_list<uint8_t> params = {});
std::string bmg_be16(uint16_t value);
std::string bmg_be32(uint32_t value);

}  // namespace testing_support
