#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dadaza/config.h"
#include "narwick/os_memory.h"
#include "narwick/os_time.h"
#include "narwick/os/os_internal.hpp"

namespace {

class OSMemory : public ::testing::Test {
 protected:
  void SetUp() override { dadaza::os::internal::reset_memory(); }
  void TearDown() override {
    dadaza::os::internal::reset_memory();
    dadaza::g_config.mem1Size = 0;
  }
};

u32 read_u32(const u8* p) {
  u32 value;
  std::memcpy(&value, p, sizeof(value));
  return value;
}

}  // namespace

TEST_F(OSMemory, InitBringsUpMemoryBootInformationAndArena) {
  dadaza::g_config.mem1Size = 0x100000;
  OSInit();
  ASSERT_NE(MEM1Start, nullptr);
  EXPECT_EQ(MEM1End, MEM1Start + 0x100000);
  EXPECT_EQ(OSBaseAddress, MEM1Start);
  EXPECT_EQ(OSGetPhysicalMemSize(), 0x100000u);
  EXPECT_EQ(read_u32(MEM1Start + 0xF8), OS_BUS_CLOCK);
  EXPECT_EQ(OSGetArenaLo(), MEM1Start + 0x4000);
  EXPECT_EQ(OSGetArenaHi(), MEM1End);
  EXPECT_EQ(MEM1Start[0x4000], 0);
  EXPECT_EQ(MEM1End[-1], 0);

  u8* first = MEM1Start;
  OSSetArenaLo(MEM1Start + 0x8000);
  OSInit();
  EXPECT_EQ(MEM1Start, first);
  EXPECT_EQ(OSGetArenaLo(), MEM1Start + 0x8000);
}

TEST_F(OSMemory, WithoutMainMemoryThereIsNoArena) {
  OSInit();
  EXPECT_EQ(MEM1Start, nullptr);
  EXPECT_EQ(OSGetArenaLo(), nullptr);
  EXPECT_EQ(OSGetArenaHi(), nullptr);
  EXPECT_EQ(OSGetPhysicalMemSize(), 0u);
}

TEST_F(OSMemory, ArenaAllocationsRoundToTheirAlignment) {
  alignas(64) static u8 arena[1024];
  OSSetArenaLo(arena + 4);
  OSSetArenaHi(arena + 1000);
  void* low = OSAllocFromArenaLo(10, 32);
  EXPECT_EQ(low, arena + 32);
  EXPECT_EQ(OSGetArenaLo(), arena + 64);
  void* high = OSAllocFromArenaHi(100, 32);
  // 1000 rounds down to 992; 992 - 100 = 892 rounds down to 864.
  EXPECT_EQ(high, arena + 864);
  EXPECT_EQ(OSGetArenaHi(), arena + 864);
}

TEST_F(OSMemory, PhysicalAddressesAreOffsetsIntoMainMemory) {
  dadaza::g_config.mem1Size = 0x10000;
  OSInit();
  EXPECT_EQ(OSPhysicalToCached(0x1234), MEM1Start + 0x1234);
  EXPECT_EQ(OSPhysicalToUncached(0x1234), MEM1Start + 0x1234);
  EXPECT_EQ(OSCachedToPhysical(OSPhysicalToCached(0x1234)), 0x1234u);
  EXPECT_EQ(OSUncachedToPhysical(MEM1Start + 8), 8u);
  int x = 0;
  EXPECT_EQ(OSCachedToUncached(&x), &x);
  EXPECT_EQ(OSUncachedToCached(&x), &x);
}

TEST(OSCache, ZeroRangeClearsExactlyTheRange) {
  std::vector<u8> bytes(16, 0xFF);
  DCZeroRange(bytes.data() + 4, 8);
  DCZeroRange(bytes.data(), 0);
  EXPECT_EQ(bytes, (std::vector<u8>{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  DCFlushRange(bytes.data(), 16);
  DCInvalidateRange(bytes.data(), 16);
  EXPECT_EQ(bytes[0], 0xFF);
}

TEST(OSCache, LockedCacheCopiesWholeBlocks) {
  EXPECT_NE(LCGetBase(), nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(LCGetBase()) % 32, 0u);
  EXPECT_EQ(LCQueueLength(), 0u);

  std::vector<u8> source(8192 + 64);
  for (size_t i = 0; i < source.size(); ++i) {
    source[i] = static_cast<u8>(i * 7 + 1);
  }
  std::vector<u8> target(source.size(), 0);
  LCLoadBlocks(target.data(), source.data(), 0);
  EXPECT_EQ(std::memcmp(target.data(), source.data(), 4096), 0);
  EXPECT_EQ(target[4096], 0);

  struct Case {
    u32 bytes;
    u32 copied;
    u32 result;
  } cases[] = {{0, 0, 0}, {1, 32, 1}, {33, 64, 1}, {4096, 4096, 1}, {4097, 4128, 2}, {8192, 8192, 2}};
  for (const auto& c : cases) {
    std::fill(target.begin(), target.end(), 0);
    EXPECT_EQ(LCLoadData(target.data(), source.data(), c.bytes), c.result) << c.bytes;
    EXPECT_EQ(std::memcmp(target.data(), source.data(), c.copied), 0) << c.bytes;
    EXPECT_EQ(target[c.copied], 0) << c.bytes;
    EXPECT_EQ(LCStoreData(target.data(), source.data(), c.bytes), c.result) << c.bytes;
  }
}
