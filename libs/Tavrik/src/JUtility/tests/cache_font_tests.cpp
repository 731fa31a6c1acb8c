#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "JKernel/JKRAram.h"
#include "JKernel/JKRAramBlock.h"
#include "JUtility/JUTCacheFont.h"
#include "dadaza/config.h"
#include "narwick/gx.h"
#include "testing/font_writer.hpp"
#include "testing/heap_arena.hpp"

namespace cache_font_tests {
namespace {

using testing_support::FontFileWriter;

const ResFONT* res(const std::vector<u8>& data) { return reinterpret_cast<const ResFONT*>(data.data()); }

class CacheFont : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testing_support::root_heap();
    testing_support::reset_heaps();
    if (JKRAram::getManager() == nullptr) {
      dadaza::g_config.mem2Size = 0x100000;
      JKRAram::create(0x10000, 0xFFFFFFFF, 8, 8, 8);
    }
  }

  // One block of 4 glyphs a sheet (2 x 2 cells of 8) and three sheets, glyphs 0-9; sheet s is filled with
  // s + 1.
  static std::vector<u8> three_sheet_font() {
    return FontFileWriter().inf1(0, 8, 0, 8, 8, 0).map1(0, 'a', 'z').gly1(0, 9, 8, 2, 2, 16, 16, 3).build();
  }

  static std::vector<u8> read_aram(u32 address, u32 size) {
    alignas(32) static std::array<u8, 4096> buffer;
    JKRAram::aramToMainRam(address, buffer.data(), size, EXPAND_SWITCH_UNKNOWN0, 0, nullptr, -1, nullptr);
    return {buffer.begin(), buffer.begin() + size};
  }

  static constexpr u32 kSheet = 16 * 16 / 2;
  static constexpr u32 kPage = kSheet + JUTCacheFont::kPageHeaderSize;
};

TEST_F(CacheFont, CopiesSmallBlocksAndMovesSheetsToAram) {
  std::vector<u8> data = FontFileWriter()
                             .inf1(0, 8, 0, 8, 8, 0)
                             .wid1(0, 1, {{1, 5}, {2, 6}})
                             .map1(0, 'a', 'z')
                             .gly1(0, 3, 8, 2, 2, 16, 16, 1, [](u32, u32 i) { return static_cast<u8>(i); })
                             .gly1(4, 11, 8, 2, 2, 16, 16, 2, [](u32 s, u32) { return static_cast<u8>(0xA0 + s); })
                             .build();
  JUTCacheFont font(res(data), 2 * kPage, nullptr);
  ASSERT_TRUE(font.isValid());
  EXPECT_EQ(font.getPageCount(), 2u);
  EXPECT_EQ(font.getMaxSheetSize(), kSheet);
  EXPECT_EQ(font.mGly1BlockNum, 2);

  // The two blocks' sheets lie back to back in ARAM, in file order.
  const auto* info = static_cast<const JUTCacheFont::TGlyphCacheInfo*>(font.mGlyphInfo);
  EXPECT_EQ(info[0].mAramAddress, font.getAramBlock()->getAddress());
  EXPECT_EQ(info[1].mAramAddress, info[0].mAramAddress + kSheet);
  EXPECT_EQ(read_aram(info[0].mAramAddress, 32)[5], 5);
  EXPECT_EQ(read_aram(info[1].mAramAddress + kSheet, 32)[0], 0xA1);

  // The resource is no longer read: width and code mapping come from the copies.
  std::memset(data.data() + 32, 0, data.size() - 32);
  JUTFont::TWidth width;
  font.getWidthEntry('b', &width);
  EXPECT_EQ(width.mKerning, 2);
  EXPECT_EQ(width.mWidth, 6);
  EXPECT_EQ(font.getFontCode('c'), 2);
  EXPECT_EQ(font.getAscent(), 8);
}

TEST_F(CacheFont, OnePageHoldsOneSheetAndAFarGlyphReplacesIt) {
  const std::vector<u8> data = three_sheet_font();
  JUTCacheFont font(res(data), kPage, nullptr);
  ASSERT_TRUE(font.isValid());
  ASSERT_EQ(font.getPageCount(), 1u);

  font.loadImage(1, 0);
  JUTCacheFont::TCachePage* page = font.mUsedHead;
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->mFirstGlyph, 0);
  EXPECT_EQ(page->mLastGlyph, 3);
  EXPECT_EQ(font.mGlyphX, 8);
  EXPECT_EQ(font.mGlyphY, 0);
  EXPECT_EQ(page->image()[0], 1);

  // Glyph 9 is on sheet 2: fetched from the block's address + 2 sheet sizes, covering 8 to the block's last.
  font.loadImage(9, 0);
  EXPECT_EQ(font.mUsedHead, page);
  EXPECT_EQ(font.mUsedTail, page);
  EXPECT_EQ(page->mFirstGlyph, 8);
  EXPECT_EQ(page->mLastGlyph, 9);
  EXPECT_EQ(page->image()[0], 3);
  EXPECT_EQ(page->image()[kSheet - 1], 3);
  EXPECT_EQ(font.mTexPageIdx, 2);
  EXPECT_EQ(font.mGlyphX, 8);
  EXPECT_EQ(font.mGlyphY, 0);
  EXPECT_EQ(page->mTexObj.data, page->image());
  EXPECT_EQ(page->mTexObj.width, 16u);
}

TEST_F(CacheFont, CacheOneByteBelowAPageIsRefused) {
  const std::vector<u8> data = three_sheet_font();
  JUTCacheFont font(res(data), kPage - 1, nullptr);
  EXPECT_FALSE(font.isValid());
  EXPECT_EQ(font.getAramBlock(), nullptr);
  JUTCacheFont none(nullptr, kPage, nullptr);
  EXPECT_FALSE(none.isValid());
}

TEST_F(CacheFont, RefusesResourcesWhoseBlocksLeaveTheFile) {
  std::vector<u8> data = three_sheet_font();
  data[11] = static_cast<u8>(data[11] - 8);  // the file size cuts the last sheet
  JUTCacheFont font(res(data), kPage, nullptr);
  EXPECT_FALSE(font.isValid());
}

// Three sheets through two pages: which page a third sheet takes depends on the paging type.
TEST_F(CacheFont, PagingTypesEvictInFetchOrUseOrder) {
  const std::vector<u8> data = three_sheet_font();
  for (u32 type : {0u, 1u}) {
    JUTCacheFont font(res(data), 2 * kPage, nullptr);
    ASSERT_TRUE(font.isValid());
    font.setPagingType(static_cast<JUTCacheFont::EPagingType>(type));
    font.loadImage(0, 0);  // sheet 0
    font.loadImage(4, 0);  // sheet 1
    font.loadImage(1, 0);  // sheet 0 again
    font.loadImage(8, 0);  // sheet 2 evicts one
    std::vector<int> held;
    for (auto* page = font.mUsedHead; page != nullptr; page = page->mNext) held.push_back(page->mFirstGlyph);
    if (type == 0) {
      EXPECT_EQ(held, (std::vector<int>{8, 4})) << "the page fetched first goes first";
    } else {
      EXPECT_EQ(held, (std::vector<int>{8, 0})) << "the least recently drawn goes first";
    }
    EXPECT_EQ(font.mUsedTail->mNext, nullptr);
    EXPECT_EQ(font.mUsedHead->mPrev, nullptr);
  }
}

TEST_F(CacheFont, LockedPagesStayAndAFullyLockedCacheDrawsNothing) {
  const std::vector<u8> data = three_sheet_font();
  JUTCacheFont font(res(data), 2 * kPage, nullptr);
  ASSERT_TRUE(font.isValid());
  int glyph = 5;
  JUTCacheFont::TCachePage* locked = font.loadCache_char_subroutine(&glyph, true);
  ASSERT_NE(locked, nullptr);
  EXPECT_EQ(glyph, 1);
  EXPECT_EQ(locked->mLocked, 1);
  font.loadImage(0, 0);
  font.loadImage(8, 0);  // takes sheet 0's page, not the locked one
  EXPECT_EQ(font.mUsedHead->mFirstGlyph, 8);
  EXPECT_EQ(font.mUsedTail, locked);

  glyph = 9;
  ASSERT_NE(font.loadCache_char_subroutine(&glyph, true), nullptr);
  font.loadImage(3, 0);
  const int x = font.mGlyphX;
  const int y = font.mGlyphY;
  glyph = 0;
  EXPECT_EQ(font.loadCache_char_subroutine(&glyph, false), nullptr);
  font.loadImage(3, 0);
  EXPECT_EQ(font.mGlyphX, x);
  EXPECT_EQ(font.mGlyphY, y);
  glyph = 10;
  EXPECT_EQ(font.loadCache_char_subroutine(&glyph, false), nullptr) << "past every block";

  font.invalidiateAllCache();
  EXPECT_EQ(font.mUsedHead, nullptr);
  EXPECT_NE(font.mFreeHead, nullptr);
  EXPECT_NE(font.mFreeHead->mNext, nullptr);
}

TEST_F(CacheFont, CallerPageAreaIsUsedAndNotFreed) {
  const std::vector<u8> data = three_sheet_font();
  alignas(32) static std::array<u8, 3 * kPage> area;
  JUTCacheFont font(nullptr, 0, nullptr);
  ASSERT_EQ(font.initiate(res(data), area.data(), static_cast<u32>(area.size()), nullptr), 1);
  EXPECT_EQ(font.mCacheBuffer, area.data());
  EXPECT_FALSE(font.mCacheBufferOwned);
  EXPECT_EQ(font.getPageCount(), 3u);
  font.loadImage(2, 0);
  EXPECT_EQ(reinterpret_cast<u8*>(font.mUsedHead), area.data());
}

TEST_F(CacheFont, DrawsThroughTheCachedSheet) {
  const std::vector<u8> data = three_sheet_font();
  JUTCacheFont font(res(data), kPage, nullptr);
  ASSERT_TRUE(font.isValid());
  alignas(32) static std::array<u8, 1024> list;
  GXBeginDisplayList(list.data(), list.size());
  EXPECT_FLOAT_EQ(font.drawChar_scale(0.0f, 8.0f, 8.0f, 8.0f, 'a' + 9, false), 8.0f);
  EXPECT_GT(GXEndDisplayList(), 0u);
  EXPECT_EQ(font.mUsedHead->mFirstGlyph, 8);
}

}  // namespace
}  // namespace cache_font_tests
