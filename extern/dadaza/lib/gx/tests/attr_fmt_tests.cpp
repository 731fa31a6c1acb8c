#include <gtest/gtest.h>

#include <fmt/format.h>

#include "gx/attr_fmt.hpp"
#include "gx/byte_reader.hpp"

namespace {

using namespace dadaza::gx;

GXAttr attr(uint32_t value) { return static_cast<GXAttr>(value); }
GXCompType type(uint32_t value) { return static_cast<GXCompType>(value); }
GXCompCnt cnt(uint32_t value) { return static_cast<GXCompCnt>(value); }

TEST(AttrFormats, ComponentSizesByAttributeAndType) {
  EXPECT_EQ(comp_type_size(GX_VA_PNMTXIDX, type(200)), 1);
  EXPECT_EQ(comp_type_size(GX_VA_TEX7MTXIDX, GX_F32), 1);
  const uint8_t colour[] = {2, 3, 4, 2, 3, 4};
  const uint8_t other[] = {1, 1, 2, 2, 4};
  for (uint32_t t = 0; t < 6; ++t) {
    EXPECT_EQ(comp_type_size(GX_VA_CLR1, type(t)), colour[t]) << t;
  }
  for (uint32_t t = 0; t < 5; ++t) {
    EXPECT_EQ(comp_type_size(GX_VA_TEX3, type(t)), other[t]) << t;
  }
  EXPECT_THROW(comp_type_size(GX_VA_CLR0, type(6)), dadaza::StreamError);
  try {
    comp_type_size(GX_VA_POS, GX_RGBA8);
    FAIL();
  } catch (const dadaza::StreamError& e) {
    EXPECT_STREQ(e.what(), "comp_type_size: Unsupported component type GX_RGBA8");
  }
}

TEST(AttrFormats, ComponentCountsByAttributeAndCount) {
  struct Case {
    uint32_t attr;
    uint32_t cnt;
    uint8_t count;
  };
  const Case cases[] = {{GX_VA_POS, 0, 2},  {GX_VA_POS, 1, 3},  {GX_VA_NRM, 0, 3},   {GX_VA_NRM, 1, 9},
                        {GX_VA_NRM, 2, 9},  {GX_VA_TEX0, 0, 1}, {GX_VA_TEX7, 1, 2},  {GX_VA_CLR0, 7, 1},
                        {GX_VA_PNMTXIDX, 9, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(comp_cnt_count(attr(c.attr), cnt(c.cnt)), c.count) << c.attr << " " << c.cnt;
  }
  try {
    comp_cnt_count(GX_VA_POS, cnt(3));
    FAIL();
  } catch (const dadaza::StreamError& e) {
    EXPECT_STREQ(e.what(), "comp_cnt_count: Unsupported attr/cnt GX_VA_POS GXCompCnt(3)");
  }
  EXPECT_THROW(comp_cnt_count(GX_VA_TEX0, GX_NRM_NBT3), dadaza::StreamError);
  EXPECT_THROW(comp_cnt_count(GX_POS_MTX_ARRAY, cnt(0)), dadaza::StreamError);
}

TEST(AttrFormats, ColourChannelSlots) {
  for (GXChannelID id : {GX_COLOR0, GX_ALPHA0, GX_COLOR0A0}) {
    EXPECT_EQ(color_channel(id), 0);
  }
  for (GXChannelID id : {GX_COLOR1, GX_ALPHA1, GX_COLOR1A1}) {
    EXPECT_EQ(color_channel(id), 1);
  }
  try {
    color_channel(GX_COLOR_ZERO);
    FAIL();
  } catch (const dadaza::StreamError& e) {
    EXPECT_STREQ(e.what(), "unimplemented color channel GX_COLOR_ZERO");
  }
}

TEST(AttrFormats, EnumerationNamesForMessages) {
  EXPECT_EQ(fmt::format("{}", GX_VA_PNMTXIDX), "GX_VA_PNMTXIDX");
  EXPECT_EQ(fmt::format("{}", GX_VA_TEX3MTXIDX), "GX_VA_TEX3MTXIDX");
  EXPECT_EQ(fmt::format("{}", GX_VA_TEX7), "GX_VA_TEX7");
  EXPECT_EQ(fmt::format("{}", GX_LIGHT_ARRAY), "GX_LIGHT_ARRAY");
  EXPECT_EQ(fmt::format("{}", GX_VA_NBT), "GX_VA_NBT");
  EXPECT_EQ(fmt::format("{}", GX_VA_NULL), "GX_VA_NULL");
  EXPECT_EQ(fmt::format("{}", attr(40)), "GXAttr(40)");
  EXPECT_EQ(fmt::format("{}", GX_ALPHA_BUMPN), "GX_ALPHA_BUMPN");
  EXPECT_EQ(fmt::format("{}", GX_COLOR_NULL), "GX_COLOR_NULL");
  EXPECT_EQ(fmt::format("{}", static_cast<GXChannelID>(9)), "GXChannelID(9)");
  EXPECT_EQ(fmt::format("{}", GX_F32), "GX_F32|GX_RGBA6");
  EXPECT_EQ(fmt::format("{}", type(7)), "GXCompType(7)");
  EXPECT_EQ(fmt::format("[{:>12}]", GX_NRM_NBT3), "[ GX_NRM_NBT3]");
  EXPECT_EQ(fmt::format("{}", GX_POS_XYZ), "GX_POS_XYZ|GX_NRM_NBT|GX_CLR_RGBA|GX_TEX_ST");
  EXPECT_EQ(format_as(GX_VA_CLR1), "GX_VA_CLR1");
}

}  // namespace
