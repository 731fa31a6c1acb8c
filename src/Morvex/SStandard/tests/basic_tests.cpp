#include <gtest/gtest.h>

#include <cstring>

#include "Morvex/SStandard/s_basic.h"

TEST(sBs, ClearLeavesAnOddLastByte) {
  u8 bytes[8];
  std::memset(bytes, 0xEE, sizeof(bytes));
  sBs_ClearArea(bytes, 7);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(bytes[i], 0) << i;
  }
  EXPECT_EQ(bytes[6], 0xEE);
  EXPECT_EQ(bytes[7], 0xEE);
}

TEST(sBs, FillWritesHalfwordsAndIgnoresShortAreas) {
  s16 halves[3] = {0, 0, 0};
  sBs_FillArea_s(halves, 6, -2);
  EXPECT_EQ(halves[0], -2);
  EXPECT_EQ(halves[2], -2);
  u8 one = 0x11;
  sBs_FillArea_s(&one, 1, 0);
  EXPECT_EQ(one, 0x11);
  sBs_FillArea_s(&one, 0, 0);
  EXPECT_EQ(one, 0x11);
}
