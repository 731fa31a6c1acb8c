#pragma once
// A small encoder for THP pictures, enough to build test frames: canonical Huffman tables from counts
// and symbols, plain (unstuffed) entropy bytes, restart alignment with 1-bits.
#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace thp_test {

using Bytes = std::vector<uint8_t>;
using Block = std::array<int16_t, 64>;  // coefficients in natural (row-major) order

inline constexpr std::array<uint8_t, 64> kZigZag = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

struct HuffmanTableDef {
  std::array<uint8_t, 16> counts{};  // codes of length 1..16
  std::vector<uint8_t> symbols;
};

// DC categories 0..11 with the usual luminance code lengths.
inline HuffmanTableDef dc_spec() {
  return {{0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}};
}

// Every AC symbol with sizes 1..10 plus EOB and ZRL, all 8 bits long.
inline HuffmanTableDef ac_spec() {
  HuffmanTableDef table;
  table.symbols.push_back(0x00);
  table.symbols.push_back(0xF0);
  for (int run = 0; run < 16; ++run) {
    for (int size = 1; size <= 10; ++size) table.symbols.push_back(static_cast<uint8_t>(run << 4 | size));
  }
  table.counts[7] = static_cast<uint8_t>(table.symbols.size());
  return table;
}

class BitWriter {
 public:
  void put(uint32_t value, int length) {
    for (int i = length - 1; i >= 0; --i) {
      m_acc = static_cast<uint8_t>(m_acc << 1 | ((value >> i) & 1));
      if (++m_used == 8) flush();
    }
  }
  void align() {
    while (m_used != 0) put(1, 1);
  }
  Bytes finish() {
    align();
    return m_bytes;
  }

 private:
  void flush() {
    m_bytes.push_back(m_acc);
    m_acc = 0;
    m_used = 0;
  }
  Bytes m_bytes;
  uint8_t m_acc = 0;
  int m_used = 0;
};

class HuffmanCodes {
 public:
  explicit HuffmanCodes(const HuffmanTableDef& table) {
    uint32_t code = 0;
    size_t index = 0;
    for (int l = 1; l <= 16; ++l) {
      for (int i = 0; i < table.counts[l - 1]; ++i) m_codes[table.symbols[index++]] = {code++, l};
      code <<= 1;
    }
  }
  void put(BitWriter& out, uint8_t symbol) const {
    auto [code, length] = m_codes.at(symbol);
    out.put(code, length);
  }

 private:
  std::map<uint8_t, std::pair<uint32_t, int>> m_codes;
};

inline int magnitude_bits(int value) {
  int bits = 0;
  for (int v = value < 0 ? -value : value; v != 0; v >>= 1) ++bits;
  return bits;
}

inline void put_value(BitWriter& out, int value, int size) {
  if (size == 0) return;
  uint32_t bits = value >= 0 ? static_cast<uint32_t>(value) : static_cast<uint32_t>(value + (1 << size) - 1);
  out.put(bits, size);
}

// Entropy coder for the three components of a picture, in decoding order.
class EntropyEncoder {
 public:
  EntropyEncoder(const HuffmanTableDef& dc = dc_spec(), const HuffmanTableDef& ac = ac_spec()) : m_dc(dc), m_ac(ac) {}

  void block(int component, const Block& coefs) {
    int diff = coefs[0] - m_predictor[component];
    m_predictor[component] = coefs[0];
    int size = magnitude_bits(diff);
    m_dc.put(m_out, static_cast<uint8_t>(size));
    put_value(m_out, diff, size);
    int run = 0;
    for (int k = 1; k < 64; ++k) {
      int value = coefs[kZigZag[k]];
      if (value == 0) {
        ++run;
        continue;
      }
      for (; run >= 16; run -= 16) m_ac.put(m_out, 0xF0);
      int bits = magnitude_bits(value);
      m_ac.put(m_out, static_cast<uint8_t>(run << 4 | bits));
      put_value(m_out, value, bits);
      run = 0;
    }
    if (run > 0) m_ac.put(m_out, 0x00);
  }
  void dc_only(int component, int dc) {
    Block coefs{};
    coefs[0] = static_cast<int16_t>(dc);
    block(component, coefs);
  }
  // Raw symbols, for malformed streams.
  void dc_symbol(uint8_t symbol) { m_dc.put(m_out, symbol); }
  void ac_symbol(uint8_t symbol) { m_ac.put(m_out, symbol); }
  void bits(uint32_t value, int length) { m_out.put(value, length); }
  void restart() {
    m_out.align();
    m_predictor = {0, 0, 0};
  }
  Bytes finish() { return m_out.finish(); }

 private:
  HuffmanCodes m_dc;
  HuffmanCodes m_ac;
  BitWriter m_out;
  std::array<int, 3> m_predictor{};
};

// Marker segments of a frame.
class FrameWriter {
 public:
  FrameWriter& raw(const Bytes& bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
  }
  FrameWriter& soi() { return raw({0xFF, 0xD8}); }
  FrameWriter& segment(uint8_t code, const Bytes& payload) {
    size_t length = payload.size() + 2;
    raw({0xFF, code, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
    return raw(payload);
  }
  FrameWriter& frame_header(uint16_t width, uint16_t height, uint8_t precision = 8, uint8_t components = 3,
                            std::array<uint8_t, 3> sampling = {0x22, 0x11, 0x11},
                            std::array<uint8_t, 3> quant = {0, 1, 1}) {
    Bytes p{precision, static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(height),
            static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(width), components};
    for (int i = 0; i < 3; ++i) {
      p.push_back(static_cast<uint8_t>(i + 1));
      p.push_back(sampling[i]);
      p.push_back(quant[i]);
    }
    return segment(0xC0, p);
  }
  FrameWriter& huffman(uint8_t tableClass, uint8_t id, const HuffmanTableDef& table) {
    Bytes p{static_cast<uint8_t>(tableClass << 4 | id)};
    p.insert(p.end(), table.counts.begin(), table.counts.end());
    p.insert(p.end(), table.symbols.begin(), table.symbols.end());
    return segment(0xC4, p);
  }
  FrameWriter& standard_huffman() {
    huffman(0, 0, dc_spec());
    huffman(1, 0, ac_spec());
    huffman(0, 1, dc_spec());
    return huffman(1, 1, ac_spec());
  }
  // `natural` holds the 64 values in row-major order; the segment carries them in zig-zag order.
  FrameWriter& quant(uint8_t id, const std::array<uint8_t, 64>& natural) {
    Bytes p{id};
    for (int k = 0; k < 64; ++k) p.push_back(natural[kZigZag[k]]);
    return segment(0xDB, p);
  }
  FrameWriter& flat_quant(uint8_t id, uint8_t value) {
    std::array<uint8_t, 64> table;
    table.fill(value);
    return quant(id, table);
  }
  FrameWriter& restart_interval(uint16_t interval) {
    return segment(0xDD, {static_cast<uint8_t>(interval >> 8), static_cast<uint8_t>(interval)});
  }
  FrameWriter& scan(uint8_t components = 3, std::array<uint8_t, 3> selectors = {0x00, 0x11, 0x11},
                    std::array<uint8_t, 3> spectral = {0, 63, 0}) {
    Bytes p{components};
    for (int i = 0; i < 3; ++i) {
      p.push_back(static_cast<uint8_t>(i + 1));
      p.push_back(selectors[i]);
    }
    p.insert(p.end(), spectral.begin(), spectral.end());
    return segment(0xDA, p);
  }
  // The usual headers: quant table 0 for Y and 1 for chroma, both flat 8 (DC d decodes to 128 + d).
  FrameWriter& standard_headers(uint16_t width, uint16_t height) {
    soi();
    frame_header(width, height);
    flat_quant(0, 8);
    flat_quant(1, 8);
    return standard_huffman();
  }
  Bytes finish() const { return m_bytes; }

 private:
  Bytes m_bytes;
};

}  // namespace thp_test
