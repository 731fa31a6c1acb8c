#include <gtest/gtest.h>

#include "CaptureScreen/CaptureScreen.h"

namespace {

TEST(CaptureScreen, BitmapSizesPadRowsToFourBytes) {
  struct Case {
    s32 width;
    s32 height;
    s32 row;
    s32 total;
  };
  const Case cases[] = {
      {608, 448, 1824, 817206},
      {1, 1, 4, 58},
      {2, 3, 8, 78},
      {0, 10, 0, 54},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CaptureScreen::getAlignedWidthBytes(c.width), c.row) << c.width;
    EXPECT_EQ(CaptureScreen::getBmpBufferSize(c.width, c.height), c.total) << c.width << "x" << c.height;
  }
  CaptureScreen capture(nullptr);
  EXPECT_EQ(capture.display(), nullptr);
}

}  // namespace
