// The screen wipe and the focus lines as the GX commands they send.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "d/d_drawlist.h"
#include "narwick/gx.h"

namespace {

std::vector<u8> recordDraw(dDlst_base_c& entry) {
  alignas(32) static u8 list[32768];
  GXBeginDisplayList(list, sizeof(list));
  entry.draw();
  const u32 size = GXEndDisplayList();
  return std::vector<u8>(list, list + size);
}

f32 beFloat(const u8* p) {
  const u32 bits = static_cast<u32>(p[0]) << 24 | static_cast<u32>(p[1]) << 16 | static_cast<u32>(p[2]) << 8 | p[3];
  f32 v;
  std::memcpy(&v, &bits, sizeof(v));
  return v;
}

struct Draw {
  u8 primitive;
  u16 count;
  size_t data;  // offset of the first vertex
};

// The draw commands of a list: primitive byte (format 0), big-endian vertex count.
std::vector<Draw> draws(const std::vector<u8>& bytes, u8 primitive, size_t stride) {
  std::vector<Draw> found;
  for (size_t i = 0; i + 3 <= bytes.size(); ++i) {
    if (bytes[i] == primitive) {
      const u16 count = static_cast<u16>(bytes[i + 1] << 8 | bytes[i + 2]);
      if (count > 0 && i + 3 + count * stride <= bytes.size()) {
        found.push_back({primitive, count, i + 3});
        i += 2 + count * stride;
      }
    }
  }
  return found;
}

TEST(ScreenWipe, MirrorsChooseTheQuads) {
  const struct {
    u8 mirrorS, mirrorT;
    u16 vertices;
  } cases[] = {{1, 1, 16}, {1, 0, 8}, {0, 1, 8}, {0, 0, 4}};
  for (const auto& c : cases) {
    dDlst_2DT2_c wipe;
    wipe.init(nullptr, 0.0f, 0.0f, 608.0f, 448.0f, 0, c.mirrorS, c.mirrorT, 2.0f, 2.0f);
    const std::vector<Draw> quads = draws(recordDraw(wipe), GX_QUADS, 16);
    ASSERT_EQ(quads.size(), 1u) << int(c.mirrorS) << int(c.mirrorT);
    EXPECT_EQ(quads[0].count, c.vertices);
  }
}

TEST(ScreenWipe, TextureSpansFollowTheScale) {
  dDlst_2DT2_c wipe;
  wipe.init(nullptr, 0.0f, 0.0f, 608.0f, 448.0f, 0, 0, 0, 2.0f, 4.0f);
  std::vector<u8> bytes = recordDraw(wipe);
  std::vector<Draw> quads = draws(bytes, GX_QUADS, 16);
  ASSERT_EQ(quads.size(), 1u);
  const u8* v = bytes.data() + quads[0].data;
  EXPECT_FLOAT_EQ(beFloat(v + 8), 0.25f) << "centred: 0.5 - 0.5 / 2";
  EXPECT_FLOAT_EQ(beFloat(v + 12), 0.375f) << "0.5 - 0.5 / 4";
  EXPECT_FLOAT_EQ(beFloat(v + 16 * 2 + 8), 0.75f);

  // A rate of 0 samples the texture's origin everywhere.
  dDlst_2DT2_c closed;
  closed.init(nullptr, 0.0f, 0.0f, 608.0f, 448.0f, 0, 1, 1, 0.0f, 0.0f);
  bytes = recordDraw(closed);
  quads = draws(bytes, GX_QUADS, 16);
  ASSERT_EQ(quads.size(), 1u);
  for (int i = 0; i < 16; ++i) {
    const u8* vertex = bytes.data() + quads[0].data + i * 16;
    EXPECT_EQ(beFloat(vertex + 8), 0.0f);
    EXPECT_EQ(beFloat(vertex + 12), 0.0f);
  }
}

TEST(FocusLines, EachLineIsOneSegmentAndTooFewDrawNothing) {
  dDlst_effectLine_c lines;
  lines.mRnd.init(100, 100, 100);
  lines.mCountBase = 3;
  lines.mWidthBase = 4;
  lines.mRadiusBase = 100.0f;
  lines.mLengthBase = 50.0f;
  std::vector<Draw> segments = draws(recordDraw(lines), GX_LINES, 12);
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_EQ(segments[0].count, 2);

  lines.mCountBase = 0;
  lines.mCountRange = 0;
  EXPECT_TRUE(draws(recordDraw(lines), GX_LINES, 12).empty());
}

}  // namespace
