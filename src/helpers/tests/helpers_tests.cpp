#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "helpers/bounded_cast.h"
#include "helpers/offset_ptr.h"
#include "helpers/safe_string.h"
#include "helpers/text_span.h"

namespace {

void putBE(void* at, uint32_t v) {
  const uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
  std::memcpy(at, b, 4);
}

uint32_t getBE(const void* at) {
  uint8_t b[4];
  std::memcpy(b, at, 4);
  return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
}

// A block laid out as stored: a header with two offset words, then the records they point at.
struct Block {
  alignas(4) uint8_t bytes[64] = {};
  OffsetPtr* word(size_t at) { return reinterpret_cast<OffsetPtr*>(bytes + at); }
};

}  // namespace

TEST(OffsetPtr, RelocatesForwardAndBackwardLinksInPlace) {
  Block block;
  putBE(block.bytes + 0, 32);  // forward from the header
  putBE(block.bytes + 40, 8);  // a record pointing back toward the header
  EXPECT_FALSE(block.word(0)->isRelocated());
  ASSERT_TRUE(block.word(0)->setBase(block.bytes));
  ASSERT_TRUE(OffsetPtr::setBase(block.word(40), block.bytes));
  EXPECT_TRUE(OffsetPtr::isRelocated(block.word(0)));
  EXPECT_EQ(getBE(block.bytes + 0), 0x80000000u | 32u);
  EXPECT_EQ(getBE(block.bytes + 40), 0xFFFFFFE0u);  // -32, bit 30 set: the negative form
  EXPECT_EQ(block.word(0)->get<uint8_t>(), block.bytes + 32);
  EXPECT_EQ(block.word(40)->get<uint8_t>(), block.bytes + 8);
}

TEST(OffsetPtr, SecondPassChangesNothingAndZeroReadsAsNull) {
  Block block;
  putBE(block.bytes + 4, 16);
  ASSERT_TRUE(block.word(4)->setBase(block.bytes));
  const uint32_t once = getBE(block.bytes + 4);
  EXPECT_FALSE(block.word(4)->setBase(block.bytes + 8));
  EXPECT_EQ(getBE(block.bytes + 4), once);
  EXPECT_EQ(block.word(8)->get(), nullptr);
  // An offset of 0 relocates like any other and then points at the base.
  ASSERT_TRUE(block.word(8)->setBase(block.bytes));
  EXPECT_EQ(block.word(8)->get<uint8_t>(), block.bytes);
}

TEST(OffsetPtr, DisplacementLimits) {
  Block block;
  OffsetPtr* w = block.word(0);
  const uintptr_t self = reinterpret_cast<uintptr_t>(w);
  const uintptr_t reach = uintptr_t(1) << 30;
  // Exactly 2^30 before the word is the furthest back a link can reach.
  putBE(w, 0);
  ASSERT_TRUE(w->setBase(reinterpret_cast<const void*>(self - reach)));
  EXPECT_EQ(getBE(w), 0xC0000000u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(w->get()), self - reach);
  // 2^30 - 1 ahead reads back through the mask.
  putBE(w, 0);
  ASSERT_TRUE(w->setBase(reinterpret_cast<const void*>(self + reach - 1)));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(w->get()), self + reach - 1);
}

TEST(OffsetPtrDeathTest, TargetsOutOfReachEndTheProgram) {
  Block block;
  OffsetPtr* w = block.word(0);
  const uintptr_t self = reinterpret_cast<uintptr_t>(w);
  const uintptr_t reach = uintptr_t(1) << 30;
  putBE(w, 0);
  EXPECT_DEATH(w->setBase(reinterpret_cast<const void*>(self + reach)), "Not enough space in StageOffsetPtr!");
  EXPECT_DEATH(w->setBase(reinterpret_cast<const void*>(self - reach - 1)), "Not enough space in StageOffsetPtr!");
}

TEST(OffsetPtr, BoundedFormKeepsEveryLinkInsideItsBlock) {
  Block block;
  const u32 size = 48;  // the block is the first 48 bytes
  putBE(block.bytes + 0, 48);               // its very end
  putBE(block.bytes + 4, 49);               // one past it
  putBE(block.bytes + 8, 0x7FFFFFFFu);      // far past it
  putBE(block.bytes + 12, 0x80000000u | 8);  // relocated already: 8 ahead of the word, inside
  putBE(block.bytes + 16, 0x80000000u | 40);  // relocated already: 40 ahead, past the block
  putBE(block.bytes + 20, 0xFFFFFFE0u);     // relocated already: 32 back, before the block
  EXPECT_TRUE(block.word(0)->setBase(block.bytes, size));
  EXPECT_EQ(block.word(0)->get<uint8_t>(), block.bytes + 48);
  EXPECT_FALSE(block.word(4)->setBase(block.bytes, size));
  EXPECT_FALSE(OffsetPtr::setBase(block.word(8), block.bytes, size));
  EXPECT_EQ(getBE(block.bytes + 4), 49u) << "a refused word is left as it was";
  EXPECT_EQ(getBE(block.bytes + 8), 0x7FFFFFFFu);
  EXPECT_TRUE(block.word(12)->setBase(block.bytes, size));
  EXPECT_EQ(getBE(block.bytes + 12), 0x80000000u | 8);
  EXPECT_FALSE(block.word(16)->setBase(block.bytes, size));
  EXPECT_FALSE(block.word(20)->setBase(block.bytes, size));
  // A second pass over a word it relocated accepts it and moves nothing.
  EXPECT_TRUE(block.word(0)->setBase(block.bytes, size));
  EXPECT_EQ(block.word(0)->get<uint8_t>(), block.bytes + 48);
}

TEST(SafeString, CopyFitsExactlyAndPadsWithZeros) {
  char buf[6];
  std::memset(buf, 'x', sizeof(buf));
  SafeStringCopy(buf, "abcde");
  EXPECT_STREQ(buf, "abcde");
  SafeStringCopy(buf, sizeof(buf), "ab");
  EXPECT_EQ(std::memcmp(buf, "ab\0\0\0\0", 6), 0);
}

TEST(SafeString, TruncateCatAndPrintf) {
  char one[1] = {'x'};
  SafeStringCopyTruncate(one, "abc");
  EXPECT_STREQ(one, "");
  char four[4];
  SafeStringCopyTruncate(four, "abcdef");
  EXPECT_STREQ(four, "abc");

  char cat[8] = "ab";
  SafeStringCat(cat, "cde");
  SafeStringCat(cat, "fg");
  EXPECT_STREQ(cat, "abcdefg");

  char out[5];
  EXPECT_EQ(SafeStringPrintf(out, "%d-%s", 1234, "xy"), 7);
  EXPECT_STREQ(out, "1234");
  EXPECT_EQ(SafeStringPrintf(out, sizeof(out), "%02x", 10), 2);
  EXPECT_STREQ(out, "0a");
}

TEST(SafeStringDeathTest, FatalCases) {
  char buf[4] = "";
  EXPECT_DEATH(SafeStringCopy(buf, "abcd"), "Destination buffer too small! Need 5, have 4");
  EXPECT_DEATH(SafeStringCopy(buf, 0, "a"), "Target buffer cannot be size zero");
  EXPECT_DEATH(SafeStringCopy(buf, sizeof(buf), buf), "Cannot copy string to same buffer");
  EXPECT_DEATH(SafeStringCopyTruncate(buf, sizeof(buf), buf), "Cannot copy string to same buffer");
  EXPECT_DEATH(SafeStringCopyTruncate(buf, 0, "a"), "Target buffer cannot be size zero");
  EXPECT_DEATH(SafeStringCat(buf, 0, "a"), "Target buffer cannot be size zero");
  char full[4] = {'a', 'b', 'c', 'd'};  // no terminator within the buffer
  EXPECT_DEATH(SafeStringCat(full, ""), "Destination buffer too small!");
  char cat[4] = "ab";
  EXPECT_DEATH(SafeStringCat(cat, "cd"), "Destination buffer too small!");
  EXPECT_DEATH(SafeStringPrintf(buf, 0, "%d", 1), "Target buffer cannot be size zero");
}

TEST(TextSpan, WritesUntilFull) {
  char buf[3];
  TextSpan span(buf);
  span << 'a' << 'b';
  span.put('c');
  EXPECT_EQ(std::memcmp(buf, "abc", 3), 0);
  EXPECT_TRUE(span.empty());
  EXPECT_DEATH(span.put('d'), "Span is empty!");
}

TEST(BoundedCast, RangeChecked) {
  EXPECT_EQ(vesk::helpers::cast<uint8_t>(255), 255);
  EXPECT_EQ(vesk::helpers::cast<int8_t>(-128), -128);
  EXPECT_EQ(vesk::helpers::cast<uint16_t>(uint64_t(65535)), 65535);
  EXPECT_EQ(vesk::helpers::cast<int32_t>(uint32_t(0x7FFFFFFF)), 0x7FFFFFFF);
  EXPECT_DEATH(vesk::helpers::cast<uint8_t>(256), "bounded cast overran!");
  EXPECT_DEATH(vesk::helpers::cast<uint32_t>(-1), "bounded cast overran!");
  EXPECT_DEATH(vesk::helpers::cast<int16_t>(-32769), "bounded cast overran!");
  EXPECT_DEATH(vesk::helpers::cast<int32_t>(uint32_t(0x80000000u)), "bounded cast overran!");
}
