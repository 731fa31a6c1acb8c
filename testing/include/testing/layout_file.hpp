#pragma once
// Screen layout files ("SCRN", "blo1"/"blo2") built block by block for tests, big-endian as on disc.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testing_support {

class LayoutFile {
 public:
  using Bytes = std::vector<uint8_t>;

  explicit LayoutFile(const char* version = "blo1") {
    append_text("SCRN");
    append_text(version);
    bytes_.resize(32, 0);
  }

  static void put16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
  }
  static void put32(Bytes& b, uint32_t v) {
    put16(b, static_cast<uint16_t>(v >> 16));
    put16(b, static_cast<uint16_t>(v));
  }
  static void putf(Bytes& b, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    put32(b, v);
  }

  // "INF1" with the screen size and background colour; `size` above 16 pads the block.
  LayoutFile& info(uint16_t width, uint16_t height, const uint8_t (&rgba)[4], uint32_t size = 16) {
    Bytes body;
    put16(body, width);
    put16(body, height);
    body.insert(body.end(), rgba, rgba + 4);
    body.resize(size - 8, 0xCC);
    return block("INF1", body);
  }

  // A block with the given tag and body; its size field is 8 + the body unless `size` is given.
  LayoutFile& block(const char* tag, const Bytes& body, uint32_t size = 0) {
    append_text(tag);
    put32(bytes_, size != 0 ? size : static_cast<uint32_t>(8 + body.size()));
    bytes_.insert(bytes_.end(), body.begin(), body.end());
    return *this;
  }
  LayoutFile& begin() { return block("BGN1", {}); }
  LayoutFile& end() { return block("END1", {}); }
  LayoutFile& ext() { return block("EXT1", {}); }

  // The body of a version-1 pane with all ten parameters, padded to a multiple of 4.
  static Bytes pane1(uint32_t tag, int16_t x, int16_t y, int16_t w, int16_t h, uint8_t alpha = 255) {
    Bytes b = {10, 1, 0, 0};
    put32(b, tag);
    for (int16_t v : {x, y, w, h}) put16(b, static_cast<uint16_t>(v));
    put16(b, 0);
    b.push_back(0);
    b.push_back(alpha);
    b.push_back(1);
    while ((b.size() + 8) % 4 != 0) b.push_back(0);
    return b;
  }

  // A complete version-2 pane block ("PAN2", 72 bytes) anchored top left.
  static Bytes pane2_block(uint64_t tag, float w, float h, float x, float y) {
    Bytes b = {'P', 'A', 'N', '2'};
    put32(b, 72);
    put16(b, 0);
    put16(b, 0xFFFF);
    b.push_back(1);
    b.push_back(0);
    put16(b, 0);
    put32(b, static_cast<uint32_t>(tag >> 32));
    put32(b, static_cast<uint32_t>(tag));
    put32(b, 0);
    put32(b, 0);
    for (float f : {w, h, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, x, y, 0.0f}) putf(b, f);
    return b;
  }

  // A "TEX1" or "FNT1" body: the list offset, then the list of {kind, name} entries.
  static Bytes reference_list(const std::vector<std::pair<uint8_t, std::string>>& entries) {
    Bytes list;
    put16(list, static_cast<uint16_t>(entries.size()));
    size_t at = 2 + 2 * entries.size();
    for (const auto& e : entries) {
      put16(list, static_cast<uint16_t>(at));
      at += 2 + e.second.size();
    }
    for (const auto& e : entries) {
      list.push_back(e.first);
      list.push_back(static_cast<uint8_t>(e.second.size()));
      list.insert(list.end(), e.second.begin(), e.second.end());
    }
    Bytes body;
    put32(body, 0);
    put32(body, 16);
    body.insert(body.end(), list.begin(), list.end());
    return body;
  }

  Bytes build() const { return bytes_; }

 private:
  void append_text(const char* text) { bytes_.insert(bytes_.end(), text, text + std::strlen(text)); }

  Bytes bytes_;
};

}  // namespace testing_support
