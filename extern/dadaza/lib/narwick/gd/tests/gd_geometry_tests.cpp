#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "narwick/gd.h"
#include "narwick/os_memory.h"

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

std::vector<uint8_t> cp(uint8_t reg, uint32_t value) {
  return {0x08, reg, static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
          static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

std::vector<uint8_t> xf(uint16_t address, uint32_t value) {
  return {0x10, 0x00, 0x00, static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address),
          static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
          static_cast<uint8_t>(value)};
}

std::vector<uint8_t> bp(uint32_t value) {
  return {0x61, static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
          static_cast<uint8_t>(value)};
}

std::vector<uint8_t> cat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& part : parts) {
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

struct SetterCase {
  const char* name;
  void (*body)();
  std::vector<uint8_t> want;
};

TEST(GdGeometry, SettersWriteTheirRegisterLoads) {
  const SetterCase cases[] = {
      {"attr fmt defaults",
       [] {
         const GXVtxAttrFmtList list[] = {{GX_VA_NULL, GX_POS_XYZ, GX_F32, 0}};
         GDSetVtxAttrFmtv(0, list);
       },
       cat({cp(0x70, 0x41377009), cp(0x80, 0xC8241209), cp(0x90, 0x04824120)})},
      {"attr fmt nbt3 and fractions",
       [] {
         const GXVtxAttrFmtList list[] = {{GX_VA_POS, GX_POS_XYZ, GX_S16, 7},
                                          {GX_VA_NBT, GX_NRM_NBT3, GX_S8, 6},
                                          {GX_VA_TEX4, GX_TEX_S, GX_U8, 3},
                                          {GX_VA_TEX7, GX_TEX_ST, GX_S16, 31},
                                          {GX_VA_NULL, GX_POS_XYZ, GX_F32, 0}};
         GDSetVtxAttrFmtv(5, list);
       },
       // A: pos cnt 1 type 3 frac 7, normal cnt 1 type 1 with the NBT3 bit; C: tex4 frac 3, tex7 frac 31.
       cat({cp(0x75, 0xC1376677), cp(0x85, 0x80241209), cp(0x95, 0xFB824123)})},
      {"tex gen matrix", [] { GDSetTexCoordGen(0, 0, 4, 1, 64); }, cat({xf(0x1040, 0x5282), xf(0x1050, 0x100)})},
      {"tex gen colour", [] { GDSetTexCoordGen(1, 10, 19, 0, 125); }, cat({xf(0x1041, 0x5120), xf(0x1051, 0x3D)})},
      {"tex gen emboss", [] { GDSetTexCoordGen(0, 5, 13, 0, 64); }, cat({xf(0x1040, 0x19290), xf(0x1050, 0)})},
      {"tex gen colour 1 and binormal",
       [] {
         GDSetTexCoordGen(2, 10, 20, 0, 64);
         GDSetTexCoordGen(3, 1, 2, 0, 64);
       },
       cat({xf(0x1042, 0x5130), xf(0x1052, 0), xf(0x1043, 0x5184), xf(0x1053, 0)})},
      {"cull front", [] { GDSetCullMode(1); }, cat({bp(0xFE00C000), bp(0x00008000)})},
      {"cull back", [] { GDSetCullMode(2); }, cat({bp(0xFE00C000), bp(0x00004000)})},
      {"gen mode", [] { GDSetGenMode(1, 1, 1); },
       cat({bp(0xFE003C3F), bp(0x00000011), xf(0x1009, 1), xf(0x103F, 1)})},
      {"gen mode 2", [] { GDSetGenMode2(8, 2, 16, 3, 3); },
       cat({bp(0xFE07FC3F), bp(0x0003FC28), xf(0x1009, 2), xf(0x103F, 8)})},
      {"line and point size", [] { GDSetLPSize(6, 9, 5, 3, 1); }, bp(0x225D0906)},
      {"co-planar", [] { GDSetCoPlanar(1); }, cat({bp(0xFE080000), bp(0x00080000)})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(written(c.body), c.want) << c.name;
  }
}

TEST(GdGeometry, PatchArrayPointerWritesTheMemoryOffset) {
  static uint8_t array[4];
  const auto bytes = written([] { GDPatchArrayPtr(array); });
  const uint32_t offset = OSCachedToPhysical(array);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{static_cast<uint8_t>(offset >> 24), static_cast<uint8_t>(offset >> 16),
                                         static_cast<uint8_t>(offset >> 8), static_cast<uint8_t>(offset)}));
}

TEST(GdGeometryDeathTest, ConsoleArrayAddressesStop) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(written([] { GDSetArray(GX_VA_POS, nullptr, 12); }), "GDSetArray is not supported on Dadaza");
  EXPECT_DEATH(written([] { GDSetArrayRaw(GX_VA_POS, 0x1000, 12); }), "GDSetArrayRaw is not supported on Dadaza");
}

}  // namespace
}  // namespace gd_geometry_tests
