#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gf/GF.h"
#include "gx/fifo.hpp"

namespace {

using Bytes = std::vector<uint8_t>;

// Records what one call writes into a display list and returns it without the list's padding.
Bytes record(const std::function<void()>& call, size_t expected_size) {
  std::vector<uint8_t> buffer(1024, 0xAA);
  dadaza::gx::fifo::begin_display_list(buffer.data(), static_cast<uint32_t>(buffer.size()));
  call();
  const uint32_t size = dadaza::gx::fifo::end_display_list();
  EXPECT_GE(size, expected_size);
  for (uint32_t i = static_cast<uint32_t>(expected_size); i < size; ++i) {
    EXPECT_EQ(buffer[i], 0) << "padding at " << i;
  }
  return Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(size, expected_size)));
}

struct Words {
  Bytes bytes;
  Words& bp(uint32_t word) {
    bytes.push_back(0x61);
    return u32(word);
  }
  Words& xf(uint16_t address, uint32_t value) {
    bytes.push_back(0x10);
    u16(0);
    u16(address);
    return u32(value);
  }
  Words& u16(uint32_t v) {
    bytes.push_back(static_cast<uint8_t>(v >> 8));
    bytes.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  Words& u32(uint32_t v) {
    u16(v >> 16);
    return u16(v);
  }
};

struct GfCase {
  std::string name;
  std::function<void()> call;
  Bytes expected;
};

TEST(GfWriters, WriteTheirRegistersByteForByte) {
  const float fog_b = 6000.0f / (6000.0f - 10.0f);  // > 1: halved once, shift 2
  const float fog_a = 10.0f * 6000.0f / ((500.0f - 100.0f) * (6000.0f - 10.0f));
  const uint32_t fog_a_word = std::bit_cast<uint32_t>(fog_a / 4.0f) >> 12;
  const uint32_t fog_b_word = static_cast<uint32_t>(fog_b * 0.5f * 8388638.0f);
  const uint32_t fog_c_word = std::bit_cast<uint32_t>(100.0f / 400.0f) >> 12;
  const GfCase cases[] = {
      {"gen mode back cull", [] { GFSetGenMode2(1, 1, 1, 0, 2); },
       Words{}.bp(0xFE07FC3F).bp(0x00004011).xf(0x1009, 1).xf(0x103F, 1).bytes},
      {"gen mode front cull, many stages", [] { GFSetGenMode2(2, 2, 16, 3, 1); },
       Words{}.bp(0xFE07FC3F).bp(0x00000000 | 2 | 2 << 4 | 15 << 10 | 2 << 14 | 3 << 16).xf(0x1009, 2).xf(0x103F, 2)
           .bytes},
      {"ambient colour channel 1", [] { GFSetChanAmbColor(static_cast<GXChannelID>(1), GXColor{0x12, 0x34, 0x56, 0x78}); },
       Words{}.xf(0x100B, 0x12345678).bytes},
      {"ambient colour channel 4 takes its low bit", [] { GFSetChanAmbColor(static_cast<GXChannelID>(4), GXColor{1, 2, 3, 4}); },
       Words{}.xf(0x100A, 0x01020304).bytes},
      {"fog with an empty range", [] { GFSetFog(2, 5.0f, 5.0f, 1.0f, 100.0f, GXColor{0xAA, 0xBB, 0xCC, 0xDD}); },
       Words{}.bp(0xEE000000).bp(0xEF40000F).bp(0xF0000001).bp(0xF1000000 | 2 << 21).bp(0xF2AABBCC).bytes},
      {"fog with a range",
       [] { GFSetFog(4, 100.0f, 500.0f, 10.0f, 6000.0f, GXColor{1, 2, 3, 0}); },
       Words{}.bp(0xEE000000 | fog_a_word).bp(0xEF000000 | fog_b_word).bp(0xF0000002)
           .bp(0xF1000000 | fog_c_word | 4 << 21).bp(0xF2010203).bytes},
      {"blend", [] { GFSetBlendModeEtc(1, 4, 5, 3, 1, 0, 1); },
       Words{}.bp(0x41000000 | 1 | 1 << 2 | 1 << 3 | 5 << 5 | 4 << 8 | 3 << 12).bytes},
      {"logic", [] { GFSetBlendModeEtc(2, 0, 0, 15, 0, 1, 0); }, Words{}.bp(0x41000000 | 2 | 1 << 4 | 15 << 12).bytes},
      {"subtract", [] { GFSetBlendModeEtc(3, 1, 1, 0, 1, 1, 0); },
       Words{}.bp(0x41000000 | 1 | 1 << 3 | 1 << 4 | 1 << 5 | 1 << 8 | 1 << 11).bytes},
      {"z mode", [] { GFSetZMode(1, 3, 1); }, Words{}.bp(0x40000017).bytes},
      {"tev colour s10", [] { GFSetTevColorS10(1, GXColorS10{-128, 0, 0, 255}); },
       Words{}.bp(0xE20FF780).bp(0xE3000000).bp(0xE3000000).bp(0xE3000000).bytes},
      {"tev colour s10 masks to 11 bits", [] { GFSetTevColorS10(0, GXColorS10{0x7FF, -1, 0x1801, 0}); },
       Words{}.bp(0xE00007FF).bp(0xE17FF001).bp(0xE17FF001).bp(0xE17FF001).bytes},
  };
  for (const GfCase& entry : cases) {
    EXPECT_EQ(record(entry.call, entry.expected.size()), entry.expected) << entry.name;
  }
}

TEST(GfWriters, FogShiftsTheScaleBelowOneHalfUp) {
  // far/(far-near) is always > 1 for 0 < near < far; a negative near gives a scale below one half.
  const float b0 = 1.0f / (1.0f + 9.0f);
  float b = b0;
  int shift = 1;
  while (b > 0.0f && b < 0.5f) {
    --shift;
    b *= 2.0f;
  }
  ASSERT_EQ(shift, -2);
  const Bytes bytes = record([] { GFSetFog(0, 0.0f, 1.0f, -9.0f, 1.0f, GXColor{}); }, 25);
  // A negative shift keeps to the value bits: the register number stays 0xF0.
  EXPECT_EQ((Bytes{bytes.begin() + 10, bytes.begin() + 15}), (Words{}.bp(0xF0FFFFFE).bytes));
  EXPECT_EQ((Bytes{bytes.begin() + 5, bytes.begin() + 10}),
            (Words{}.bp(0xEF000000 | static_cast<uint32_t>(b * 8388638.0f)).bytes));
}

}  // namespace
