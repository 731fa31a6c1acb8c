#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "JUtility/JUTDirectPrint.h"
#include "JUtility/JUTResFont.h"
#include "narwick/gx.h"

namespace {

// Builds a font resource block by block, big-endian.
class FontWriter {
 public:
  FontWriter& inf1(u16 type, u16 ascent, u16 descent, u16 width, u16 leading, u16 defaultGlyph) {
    begin("INF1");
    u16s({type, ascent, descent, width, leading, defaultGlyph});
    return end();
  }
  FontWriter& wid1(u16 first, u16 last, std::vector<std::pair<u8, u8>> entries) {
    begin("WID1");
    u16s({first, last});
    for (auto [kerning, width] : entries) bytes.insert(bytes.end(), {kerning, width});
    return end();
  }
  FontWriter& map1(u16 method, u16 first, u16 last, std::vector<u16> entries, int count = -1) {
    begin("MAP1");
    u16s({method, first, last, static_cast<u16>(count < 0 ? entries.size() : count)});
    u16s(entries);
    return end();
  }
  FontWriter& gly1(u16 first, u16 last, u16 cell, u16 perRow, u16 rows, u16 width, u16 height, u32 sheets = 1) {
    begin("GLY1");
    const u32 sheetSize = width * height / 2;  // 4-bit intensity
    u16s({first, last, cell, cell});
    u32s({sheetSize});
    u16s({0, perRow, rows, width, height, 0});
    bytes.resize(bytes.size() + sheetSize * sheets);
    return end();
  }
  FontWriter& block(const char* tag, std::vector<u8> body) {
    begin(tag);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return end();
  }
  // The finished resource: header and blocks.
  std::vector<u8> build() const {
    std::vector<u8> out = {'F', 'O', 'N', 'T', 'b', 'f', 'n', '1'};
    const u32 size = static_cast<u32>(32 + bytes.size());
    for (u32 v : {size, blocks}) {
      for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<u8>(v >> shift));
    }
    out.resize(32);
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
  }

 private:
  void begin(const char* tag) {
    start = bytes.size();
    bytes.insert(bytes.end(), tag, tag + 4);
    u32s({0});
  }
  FontWriter& end() {
    const u32 size = static_cast<u32>(bytes.size() - start);
    for (int i = 0; i < 4; ++i) bytes[start + 4 + i] = static_cast<u8>(size >> (24 - 8 * i));
    ++blocks;
    return *this;
  }
  void u16s(std::vector<u16> values) {
    for (u16 v : values) bytes.insert(bytes.end(), {static_cast<u8>(v >> 8), static_cast<u8>(v)});
  }
  void u32s(std::vector<u32> values) {
    for (u32 v : values) {
      for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<u8>(v >> shift));
    }
  }
  std::vector<u8> bytes;
  size_t start = 0;
  u32 blocks = 0;
};

const ResFONT* res(const std::vector<u8>& data) { return reinterpret_cast<const ResFONT*>(data.data()); }

}  // namespace

TEST(ResFont, SystemFontPlacesAndAdvances) {
  JUTResFont font(reinterpret_cast<const ResFONT*>(JUTResFONT_Ascfont_fix12), sizeof(JUTResFONT_Ascfont_fix12),
                  nullptr);
  ASSERT_TRUE(font.isValid());
  EXPECT_EQ(font.getFontCode('A'), 33);
  EXPECT_EQ(font.getCellWidth(), 12);
  EXPECT_EQ(font.getHeight(), 12);
  EXPECT_EQ(font.mJoinedHeight, 64);
  font.loadImage(33, 0);
  EXPECT_EQ(font.mGlyphX, 396);
  EXPECT_EQ(font.mGlyphY, 0);
  font.loadImage(42, 0);  // first cell of the second row
  EXPECT_EQ(font.mGlyphX, 0);
  EXPECT_EQ(font.mGlyphY, 12);
  alignas(32) static std::array<u8, 1024> list;
  GXBeginDisplayList(list.data(), list.size());
  EXPECT_FLOAT_EQ(font.drawChar_scale(0.0f, 20.0f, 24.0f, 24.0f, 'A', true), 24.0f);
  EXPECT_GT(GXEndDisplayList(), 0u);
  JUTFont::TWidth width;
  font.getWidthEntry('A', &width);
  EXPECT_EQ(width.mWidth, 12);
  EXPECT_EQ(width.mKerning, 0);
}

TEST(ResFont, SystemFontSheetHoldsDrawnGlyphs) {
  const u8* sheet = JUTResFONT_Ascfont_fix12 + 0x160;  // after the header and the first three blocks
  EXPECT_EQ(std::memcmp(sheet - 32, "GLY1", 4), 0);
  int lit = 0;
  for (int i = 0; i < 0x4000; ++i) lit += sheet[i] != 0;
  EXPECT_GT(lit, 1000);
}

TEST(ResFont, ShiftJisFullWidthPairsAndKanjiRows) {
  const std::vector<u8> data = FontWriter()
                                   .inf1(2, 10, 2, 12, 14, 7)
                                   .map1(3, 0x8140, 0x8260, {0x8140, 5, 0x8141, 9, 0x8260, 11}, 3)
                                   .map1(1, 0x889F, 0x9872, {})
                                   .gly1(0, 3000, 12, 16, 16, 192, 192, 12)
                                   .build();
  JUTResFont font(res(data), static_cast<u32>(data.size()), nullptr);
  ASSERT_TRUE(font.isValid());
  EXPECT_EQ(font.getFontCode(0x8141), 9);
  EXPECT_EQ(font.getFontCode(0x8142), 7);  // not among the pairs: the default
  EXPECT_EQ(font.getFontCode('A'), 11);    // drawn as the full-width 0x8260
  EXPECT_EQ(font.convertSjis(0x889F, nullptr), 796);
  EXPECT_EQ(font.getFontCode(0x889F), 796);
  EXPECT_TRUE(font.isLeadByte(0x88));
  EXPECT_FALSE(font.isLeadByte('A'));
}

TEST(ResFont, KerningWidthsTablesAndJoinedSheets) {
  const std::vector<u8> data = FontWriter()
                                   .inf1(0, 8, 0, 8, 8, 0)
                                   .wid1(0, 2, {{1, 5}, {2, 6}, {0, 7}})
                                   .map1(2, 'a', 'c', {2, 1, 0})
                                   .gly1(0, 8, 8, 2, 2, 16, 64, 3)  // four cells a sheet, three sheets
                                   .build();
  JUTResFont font(res(data), static_cast<u32>(data.size()), nullptr);
  ASSERT_TRUE(font.isValid());
  EXPECT_EQ(font.mJoinedHeight, 192);
  JUTFont::TWidth width;
  font.getWidthEntry('b', &width);
  EXPECT_EQ(width.mKerning, 2);
  EXPECT_EQ(width.mWidth, 6);
  font.loadImage(4, 0);  // the first cell of sheet 1
  EXPECT_EQ(font.mGlyphY, 64);
  EXPECT_EQ(font.mTexPageIdx, 1);
  alignas(32) static std::array<u8, 2048> list;
  GXBeginDisplayList(list.data(), list.size());
  // Proportional: b advances by its width 6, then a by 7, both scaled by 16 / 8.
  EXPECT_FLOAT_EQ(font.drawString_size_scale(0, 0, 16, 16, "ba", 2, true), 26.0f);
  // Not proportional first: kerning and width.
  EXPECT_FLOAT_EQ(font.drawString_size_scale(0, 0, 8, 8, "b", 1, false), 8.0f);
  GXEndDisplayList();
}

TEST(ResFont, TwoByteCharactersCountOnce) {
  const std::vector<u8> data =
      FontWriter().inf1(1, 8, 0, 8, 8, 0).map1(0, 0x4100, 0x41FF, {}).gly1(0, 255, 8, 16, 16, 128, 128).build();
  JUTResFont font(res(data), static_cast<u32>(data.size()), nullptr);
  ASSERT_TRUE(font.isValid());
  alignas(32) static std::array<u8, 1024> list;
  GXBeginDisplayList(list.data(), list.size());
  EXPECT_FLOAT_EQ(font.drawString_size_scale(0, 0, 8, 8, "AB", 2, true), 8.0f);
  GXEndDisplayList();
}

struct MalformedFont {
  const char* what;
  std::vector<u8> data;
  u32 size;  // 0: the data's own size
};

class MalformedFonts : public ::testing::TestWithParam<MalformedFont> {};

TEST_P(MalformedFonts, AreRefused) {
  const MalformedFont& c = GetParam();
  JUTResFont font;
  const u32 size = c.size != 0 ? c.size : static_cast<u32>(c.data.size());
  EXPECT_FALSE(font.initiate(res(c.data), size, nullptr)) << c.what;
  EXPECT_FALSE(font.isValid());
  EXPECT_EQ(font.getResFont(), nullptr);
}

namespace {

std::vector<u8> good_font() {
  return FontWriter().inf1(0, 8, 0, 8, 8, 0).wid1(0, 1, {{0, 8}, {0, 8}}).map1(0, 32, 33, {}).gly1(0, 1, 8, 2, 1, 16, 8).build();
}

std::vector<u8> with_first_block_size(std::vector<u8> data, u8 size) {
  data[32 + 4] = data[32 + 5] = data[32 + 6] = 0;
  data[32 + 7] = size;
  return data;
}

std::vector<u8> with_block_count(std::vector<u8> data, u8 count) {
  data[15] = count;
  return data;
}

std::vector<MalformedFont> malformed_fonts() {
  const std::vector<u8> good = good_font();
  return {
      {"shorter than the header", good, 20},
      {"cut inside the last block", good, static_cast<u32>(good.size() - 1)},
      {"more blocks than there are", with_block_count(good, 9), 0},
      {"font type 3", FontWriter().inf1(3, 8, 0, 8, 8, 0).gly1(0, 1, 8, 2, 1, 16, 8).build(), 0},
      {"WID1 range past its block", FontWriter().inf1(0, 8, 0, 8, 8, 0).wid1(0, 50, {{0, 8}}).gly1(0, 1, 8, 2, 1, 16, 8).build(), 0},
      {"MAP1 table past its block", FontWriter().inf1(0, 8, 0, 8, 8, 0).map1(2, 0, 300, {1, 2}).gly1(0, 1, 8, 2, 1, 16, 8).build(), 0},
      {"MAP1 pairs past its block", FontWriter().inf1(0, 8, 0, 8, 8, 0).map1(3, 0, 300, {1, 2}, 40).gly1(0, 1, 8, 2, 1, 16, 8).build(), 0},
      {"GLY1 sheets past its block", FontWriter().inf1(0, 8, 0, 8, 8, 0).gly1(0, 100, 8, 2, 1, 16, 8).build(), 0},
      {"a block size below its header", with_first_block_size(good, 5), 0},
      {"a block size of zero", with_first_block_size(good, 0), 0},
      {"no INF1", FontWriter().gly1(0, 1, 8, 2, 1, 16, 8).build(), 0},
  };
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Fonts, MalformedFonts, ::testing::ValuesIn(malformed_fonts()));

TEST(ResFont, UnknownBlocksAreSkippedAndNullIsRefused) {
  const std::vector<u8> data = FontWriter().inf1(0, 8, 0, 8, 8, 0).block("XTRA", {1, 2, 3}).gly1(0, 1, 8, 2, 1, 16, 8).build();
  JUTResFont font;
  EXPECT_TRUE(font.initiate(res(data), static_cast<u32>(data.size()), nullptr));
  EXPECT_EQ(font.mGly1BlockNum, 1);
  EXPECT_FALSE(font.initiate(nullptr, 100, nullptr));
}

TEST(ResFont, AValidFontStaysValidAfterARefusedOne) {
  const std::vector<u8> good = good_font();
  JUTResFont font(res(good), static_cast<u32>(good.size()), nullptr);
  ASSERT_TRUE(font.isValid());
  EXPECT_EQ(font.getFontCode(33), 1);
  EXPECT_FALSE(font.initiate(res(good), 10, nullptr));
  EXPECT_FALSE(font.isValid());
  EXPECT_TRUE(font.initiate(res(good), static_cast<u32>(good.size()), nullptr));
}

TEST(ResFontDeathTest, MoreThanOneGlyphBlockStops) {
  const std::vector<u8> data =
      FontWriter().inf1(0, 8, 0, 8, 8, 0).gly1(0, 1, 8, 2, 1, 16, 8).gly1(2, 3, 8, 2, 1, 16, 8).build();
  EXPECT_DEATH(JUTResFont(res(data), static_cast<u32>(data.size()), nullptr), "mGly1BlockNum must be 1!");
}

// --- Direct print ------------------------------------------------------------------------------------

TEST(DirectPrint, GlyphsCoverDoubledCellsOnLargeBuffers) {
  JUTDirectPrint* print = JUTDirectPrint::start();
  for (auto [w, h, cellW, cellH] : {std::array<int, 4>{640, 480, 12, 14}, {320, 240, 6, 7}}) {
    std::vector<u16> frame(static_cast<size_t>(w) * h, 0x1080);
    print->changeFrameBuffer(frame.data(), static_cast<u16>(w), static_cast<u16>(h));
    print->setCharColor(255, 255, 255);
    EXPECT_EQ(print->mCharY >> 8, 235);
    print->drawChar(10, 10, 10 + ('H' - 'A'));  // H reaches the cell's five columns and seven rows
    int minX = w, maxX = -1, minY = h, maxY = -1;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const u16 p = frame[static_cast<size_t>(y) * w + x];
        if ((p >> 8) == 235) {
          minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
          if (x > 0 && (frame[static_cast<size_t>(y) * w + x - 1] >> 8) == 235) {
            EXPECT_EQ(p & 0xFF, 128) << "white keeps neutral chroma between lit pixels";
          }
        }
      }
    }
    EXPECT_EQ(maxY - minY + 1, cellH);
    EXPECT_EQ(maxX - minX + 1, cellW - cellW / 6);  // five of the cell's six columns are lit
  }
  print->changeFrameBuffer(nullptr, 0, 0);
}

TEST(DirectPrint, TabsAndTableCodes) {
  EXPECT_EQ(JUTDirectPrint::sAsciiTable['a'], 125);
  EXPECT_EQ(JUTDirectPrint::sAsciiTable['\t'], 253);
  EXPECT_EQ(JUTDirectPrint::sAsciiTable[' '], 255);
  EXPECT_EQ(JUTDirectPrint::sAsciiTable[0x7F], 122);
  JUTDirectPrint* print = JUTDirectPrint::start();
  std::vector<u16> frame(320 * 240, 0x1080);
  print->changeFrameBuffer(frame.data(), 320, 240);
  print->drawString(100, 50, "\tA");  // the tab moves one pixel: A starts at x 101
  int minX = 320;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x)
      if ((frame[static_cast<size_t>(y) * 320 + x] >> 8) > 16) minX = std::min(minX, x);
  EXPECT_EQ(minX, 101);
  print->changeFrameBuffer(nullptr, 0, 0);
  print->drawString(0, 0, "nothing to draw into");
}
