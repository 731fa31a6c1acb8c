#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "narwick/gd.h"

namespace gd_base_tests {
namespace {

// A second buffer the overflow callback switches to.
alignas(32) uint8_t gSpare[64];
GDLObj gSpareList;
int gOverflows = 0;

void switch_to_spare() {
  ++gOverflows;
  GDInitGDLObj(&gSpareList, gSpare, sizeof(gSpare));
  __GDCurrentDL = &gSpareList;
}

class GdBase : public ::testing::Test {
 protected:
  void SetUp() override {
    gOverflows = 0;
    GDSetOverflowCallback(nullptr);
  }
  void TearDown() override {
    __GDCurrentDL = nullptr;
    GDSetOverflowCallback(nullptr);
  }
};

using GdBaseDeathTest = GdBase;

TEST_F(GdBase, WritersStoreBigEndianAndAdvance) {
  alignas(32) uint8_t buffer[32] = {};
  GDLObj dl;
  GDInitGDLObj(&dl, buffer, sizeof(buffer));
  EXPECT_EQ(dl.bufEnd, buffer + 32);
  __GDCurrentDL = &dl;
  GDWrite_u8(0x61);
  GDWrite_u16(0x1234);
  GDWrite_u32(0xA1B2C3D4);
  GDWrite_f32(1.0f);
  EXPECT_EQ(GDGetCurrOffset(), 11u);
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 11),
            (std::vector<uint8_t>{0x61, 0x12, 0x34, 0xA1, 0xB2, 0xC3, 0xD4, 0x3F, 0x80, 0x00, 0x00}));
}

TEST_F(GdBase, PaddingReachesTheNext32Bytes) {
  alignas(32) uint8_t buffer[64];
  std::fill(std::begin(buffer), std::end(buffer), 0xEE);
  GDLObj dl;
  GDInitGDLObj(&dl, buffer, sizeof(buffer));
  __GDCurrentDL = &dl;
  GDPadCurr32();
  EXPECT_EQ(GDGetCurrOffset(), 0u);
  dl.writePtr = buffer + 0x1C;
  GDPadCurr32();
  EXPECT_EQ(GDGetCurrOffset(), 32u);
  EXPECT_EQ(std::vector<uint8_t>(buffer + 0x1C, buffer + 0x20), std::vector<uint8_t>(4, 0));
  EXPECT_EQ(buffer[0x20], 0xEE);
}

TEST_F(GdBase, OverflowGoesToTheCallbackBeforeAnyByteIsStored) {
  alignas(32) uint8_t buffer[8] = {};
  GDLObj dl;
  GDInitGDLObj(&dl, buffer, 6);
  __GDCurrentDL = &dl;
  GDSetOverflowCallback(&switch_to_spare);
  EXPECT_EQ(GDGetOverflowCallback(), &switch_to_spare);
  GDWrite_u8(1);
  GDWrite_u16(2);
  GDWrite_u32(0x11223344);  // three bytes left: the whole value goes to the spare list
  EXPECT_EQ(gOverflows, 1);
  EXPECT_EQ(__GDCurrentDL, &gSpareList);
  EXPECT_EQ(dl.writePtr, buffer + 3);
  EXPECT_EQ(buffer[3], 0);
  EXPECT_EQ(std::vector<uint8_t>(gSpare, gSpare + 4), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44}));
}

TEST_F(GdBase, PaddingPastTheEndIsAnOverflow) {
  alignas(32) uint8_t buffer[32] = {};
  GDLObj dl;
  GDInitGDLObj(&dl, buffer, 20);
  __GDCurrentDL = &dl;
  dl.writePtr = buffer + 18;
  GDSetOverflowCallback(&switch_to_spare);
  GDPadCurr32();
  EXPECT_EQ(gOverflows, 1);
  EXPECT_EQ(dl.writePtr, buffer + 20);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(gSpareList.writePtr) % 32, 0u);
}

TEST_F(GdBaseDeathTest, OverflowWithoutCallbackStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  alignas(32) uint8_t buffer[4] = {};
  GDLObj dl;
  GDInitGDLObj(&dl, buffer, 2);
  __GDCurrentDL = &dl;
  EXPECT_DEATH(GDWrite_u32(1), "GDWrite: display list overflowed");
}

}  // namespace
}  // namespace gd_base_tests
