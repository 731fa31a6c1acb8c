#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "narwick/gd.h"

namespace gd_geometry_tests {
namespace {

std::vector<uint8_t> written(void (*body)()) {
  alignas(32) static uint8_t buffer[256];
  GDLObj dl;
  GDInitGDLObj(&dl, buffer, sizeof(buffer));
  __GDCurrentDL = &dl;
  body();
  std::vector<uint8_t> out(dl.bufStart, dl.writePtr);
  __GDCurrentDL = nullptr;
  return out;
}

TEST(GdGeometry, VertexDescriptorsComposeTheCpAndXfWords) {
  const auto bytes = written([] {
    const GXVtxDescList list[] = {{GX_VA_PNMTXIDX, GX_DIRECT}, {GX_VA_POS, GX_INDEX16}, {GX_VA_NRM, GX_INDEX8},
                                  {GX_VA_CLR0, GX_DIRECT},     {GX_VA_TEX0, GX_INDEX8}, {GX_VA_TEX1, GX_INDEX16},
                                  {GX_VA_TEX0MTXIDX, GX_DIRECT}, {GX_VA_NULL, GX_NONE}};
    GDSetVtxDescv(list);
  });
  const std::vector<uint8_t> want = {0x08, 0x50, 0x00, 0x00, 0x36, 0x03, 0x08, 0x60, 0x00, 0x00, 0x00, 0x0E,
                                     0x10, 0x00, 0x00, 0x10, 0x08, 0x00, 0x00, 0x00, 0x25};
  EXPECT_EQ(bytes, want);
}

TEST(GdGeometry, NoPositionEntryMeansDirectAndNbtCountsTwoNormals) {
  const auto bytes = written([] {
    const GXVtxDescList list[] = {{GX_VA_NBT, GX_INDEX16}, {GX_VA_NRM, GX_NONE}, {GX_VA_NULL, GX_NONE}};
    GDSetVtxDescv(list);
  });
  ASSERT_EQ(bytes.size(), 21u);
  // Position direct (bits 9-10 = 1), normal type 3.
  EXPECT_EQ(bytes[4], 0x1A);
  EXPECT_EQ(bytes[5], 0x00);
  EXPECT_EQ(bytes[20], 0x08);
}

TEST(GdGeometry, ArraySizedWritesTheHostArrayBaseAndStride) {
  static const uint8_t array[16] = {};
  const auto bytes = written([] { GDSetArraySized(GX_VA_TEX0, array, 0x1000, 12, 1); });
  const uint64_t address = reinterpret_cast<uintptr_t>(array);
  std::vector<uint8_t> want = {0x50, 0x00, 0x14};
  for (int shift = 56; shift >= 0; shift -= 8) {
    want.push_back(static_cast<uint8_t>(address >> shift));
  }
  for (uint8_t b : {0x00, 0x00, 0x10, 0x00, 0x01, 0x08, 0xB4, 0x00, 0x00, 0x00, 0x0C}) {
    want.push_back(b);
  }
  EXPECT_EQ(bytes, want);
  // The NBT array shares the normal slot's successor (index 1).
  const auto nbt = written([] { GDSetArraySized(GX_VA_NBT, nullptr, 0, 36, 1); });
  EXPECT_EQ(nbt[2], 0x11);
  EXPECT_EQ(nbt[17], 0xB1);
}

}  // namespace
}  // namespace gd_geometry_tests
