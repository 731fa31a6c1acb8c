#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "JSupport/JSUStream.h"

TEST(JSUMemoryInputStream, ShortReadSetsStateAndSeekClearsIt) {
  u8 data[10];
  for (int i = 0; i < 10; ++i) {
    data[i] = static_cast<u8>(i);
  }
  JSUMemoryInputStream in(data, 10);
  EXPECT_EQ(in.seek(8, JSUStreamSeekFrom_SET), 8);
  u8 out[5] = {};
  EXPECT_EQ(in.read(out, 5), 2);
  EXPECT_EQ(out[0], 8);
  EXPECT_EQ(out[1], 9);
  EXPECT_FALSE(in.isGood());
  EXPECT_EQ(in.getAvailable(), 0);
  EXPECT_EQ(in.seek(0, JSUStreamSeekFrom_SET), -10);
  EXPECT_TRUE(in.isGood());
}

TEST(JSUMemoryInputStream, SeekPosClamps) {
  u8 data[10] = {};
  JSUMemoryInputStream in(data, 10);
  struct Case {
    s32 start, offset;
    JSUStreamSeekFrom from;
    s32 position;
  };
  const Case cases[] = {
      {4, -5, JSUStreamSeekFrom_SET, 0},  {0, 3, JSUStreamSeekFrom_END, 7},
      {7, 2, JSUStreamSeekFrom_CUR, 9},   {7, 20, JSUStreamSeekFrom_CUR, 10},
      {7, -20, JSUStreamSeekFrom_END, 10}, {5, 1, static_cast<JSUStreamSeekFrom>(7), 5},
  };
  for (const Case& c : cases) {
    in.seekPos(c.start, JSUStreamSeekFrom_SET);
    EXPECT_EQ(in.seekPos(c.offset, c.from), c.position - c.start);
    EXPECT_EQ(in.getPosition(), c.position);
  }
}

TEST(JSUMemoryInputStream, AlignSkipPeek) {
  u8 data[16];
  for (int i = 0; i < 16; ++i) {
    data[i] = static_cast<u8>(i);
  }
  JSUMemoryInputStream in(data, 16);
  in.seekPos(5, JSUStreamSeekFrom_SET);
  EXPECT_EQ(in.align(4), 3);
  EXPECT_EQ(in.getPosition(), 8);
  EXPECT_EQ(in.align(4), 0);
  u8 b[2];
  EXPECT_EQ(in.peek(b, 2), 2);
  EXPECT_EQ(b[0], 8);
  EXPECT_EQ(in.getPosition(), 8);
  EXPECT_EQ(in.skip(6), 6);
  EXPECT_TRUE(in.isGood());
  EXPECT_EQ(in.skip(6), 2);  // only two bytes left
  EXPECT_FALSE(in.isGood());
}

TEST(JSUInputStream, ReadsLengthPrefixedText) {
  const u8 full[] = {0x00, 0x03, 'a', 'b', 'c', 'z'};
  JSUMemoryInputStream in(full, sizeof(full));
  char text[16];
  EXPECT_EQ(in.read(text), text);
  EXPECT_STREQ(text, "abc");
  EXPECT_TRUE(in.isGood());

  const u8 shortText[] = {0x00, 0x05, 'x', 'y', 'z'};
  JSUMemoryInputStream cut(shortText, sizeof(shortText));
  EXPECT_EQ(cut.read(text), text);
  EXPECT_STREQ(text, "xyz");
  EXPECT_FALSE(cut.isGood());

  const u8 noPrefix[] = {0x00};
  JSUMemoryInputStream empty(noPrefix, sizeof(noPrefix));
  text[0] = 'q';
  EXPECT_EQ(empty.read(text), nullptr);
  EXPECT_EQ(text[0], '\0');
  EXPECT_FALSE(empty.isGood());
}

TEST(JSUInputStream, TextLongerThanTheBufferIsCut) {
  const u8 data[] = {0x00, 0x06, 'a', 'b', 'c', 'd', 'e', 'f', '!'};
  JSUMemoryInputStream in(data, sizeof(data));
  char text[4];
  EXPECT_EQ(in.read(text, sizeof(text)), text);
  EXPECT_STREQ(text, "abc");
  EXPECT_FALSE(in.isGood());
  EXPECT_EQ(in.getPosition(), 8);  // the rest of the text was skipped
}

TEST(JSUMemoryOutputStream, WritesSkipsAndAvailability) {
  u8 buffer[8];
  std::memset(buffer, 0xEE, sizeof(buffer));
  JSUMemoryOutputStream out(buffer, 8);
  EXPECT_EQ(out.getAvailable(), 8);
  EXPECT_EQ(out.write("\x01\x02", 2), 2);
  EXPECT_EQ(out.skip(2, 0x7F), 2);
  EXPECT_EQ(buffer[2], 0x7F);
  EXPECT_EQ(out.getAvailable(), 4);
  EXPECT_EQ(out.write("abcdef", 6), 4);
  EXPECT_FALSE(out.isGood());
  EXPECT_EQ(out.seek(-2, JSUStreamSeekFrom_CUR), -2);
  EXPECT_TRUE(out.isGood());
  EXPECT_EQ(out.getPosition(), 6);
  EXPECT_EQ(out.skip(5, 0), 2);
  EXPECT_FALSE(out.isGood());
}

TEST(JSUMemoryOutputStream, TextIsWrittenWithAHostOrderLength) {
  u8 buffer[16] = {};
  JSUMemoryOutputStream out(buffer, 16);
  out.write("hi");
  EXPECT_EQ(out.getPosition(), 4);
  u16 length;
  std::memcpy(&length, buffer, 2);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(buffer[2], 'h');
  out.write(static_cast<const char*>(nullptr));
  EXPECT_EQ(out.getPosition(), 6);
  const std::string huge(0x10000, 'x');
  out.write(huge.c_str());
  EXPECT_EQ(out.getPosition(), 6);
  EXPECT_TRUE(out.isGood());
  out.write("0123456789abcdef");
  EXPECT_FALSE(out.isGood());
}
