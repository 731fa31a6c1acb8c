#pragma once
// Builds font resources ("FONT"/"bfn1") block by block in the console's big-endian layout. Header-only.
#include <cstdint>
#include <utility>
#include <vector>

namespace testing_support {

class FontFileWriter {
 public:
  FontFileWriter& inf1(uint16_t type, uint16_t ascent, uint16_t descent, uint16_t width, uint16_t leading,
                       uint16_t defaultGlyph) {
    begin("INF1");
    u16s({type, ascent, descent, width, leading, defaultGlyph});
    bytes_.resize(start_ + 32);  // the block keeps its 32 bytes
    return end();
  }
  FontFileWriter& wid1(uint16_t first, uint16_t last, const std::vector<std::pair<uint8_t, uint8_t>>& entries) {
    begin("WID1");
    u16s({first, last});
    for (auto [kerning, width] : entries) bytes_.insert(bytes_.end(), {kerning, width});
    return end();
  }
  FontFileWriter& map1(uint16_t method, uint16_t first, uint16_t last) {
    begin("MAP1");
    u16s({method, first, last, 0});
    return end();
  }
  // A GLY1 block of 4-bit intensity sheets; byte i of sheet s holds fill(s, i).
  template <typename Fill>
  FontFileWriter& gly1(uint16_t first, uint16_t last, uint16_t cell, uint16_t perRow, uint16_t rows, uint16_t width,
                       uint16_t height, uint32_t sheets, Fill fill) {
    begin("GLY1");
    const uint32_t sheetSize = static_cast<uint32_t>(width) * height / 2;
    u16s({first, last, cell, cell});
    u32s({sheetSize});
    u16s({0, perRow, rows, width, height, 0});
    for (uint32_t s = 0; s < sheets; ++s) {
      for (uint32_t i = 0; i < sheetSize; ++i) bytes_.push_back(fill(s, i));
    }
    return end();
  }
  FontFileWriter& gly1(uint16_t first, uint16_t last, uint16_t cell, uint16_t perRow, uint16_t rows, uint16_t width,
                       uint16_t height, uint32_t sheets = 1) {
    return gly1(first, last, cell, perRow, rows, width, height, sheets,
                [](uint32_t s, uint32_t) { return static_cast<uint8_t>(s + 1); });
  }
  std::vector<uint8_t> build() const {
    std::vector<uint8_t> out = {'F', 'O', 'N', 'T', 'b', 'f', 'n', '1'};
    const uint32_t size = static_cast<uint32_t>(32 + bytes_.size());
    for (uint32_t v : {size, blocks_}) {
      for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
    }
    out.resize(32);
    out.insert(out.end(), bytes_.begin(), bytes_.end());
    return out;
  }

 private:
  void begin(const char* tag) {
    start_ = bytes_.size();
    bytes_.insert(bytes_.end(), tag, tag + 4);
    u32s({0});
  }
  FontFileWriter& end() {
    const uint32_t size = static_cast<uint32_t>(bytes_.size() - start_);
    for (int i = 0; i < 4; ++i) bytes_[start_ + 4 + i] = static_cast<uint8_t>(size >> (24 - 8 * i));
    ++blocks_;
    return *this;
  }
  void u16s(std::initializer_list<uint16_t> values) {
    for (uint16_t v : values) bytes_.insert(bytes_.end(), {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
  }
  void u32s(std::initializer_list<uint32_t> values) {
    for (uint32_t v : values) {
      for (int shift = 24; shift >= 0; shift -= 8) bytes_.push_back(static_cast<uint8_t>(v >> shift));
    }
  }
  std::vector<uint8_t> bytes_;
  size_t start_ = 0;
  uint32_t blocks_ = 0;
};

}  // namespace testing_support
