#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dadaza/config.h"
#include "narwick/ar.h"
#include "narwick/os/os_internal.hpp"

namespace {

std::vector<std::string> g_lines;
void capture(DadazaLogLevel, const char* module, const char* message, uint32_t length) {
  g_lines.push_back(std::string(module) + ": " + std::string(message, length));
}

std::vector<uintptr_t> g_callbacks;
void on_done(uintptr_t request) { g_callbacks.push_back(request); }

class Aram : public ::testing::Test {
 protected:
  void SetUp() override {
    dadaza::os::internal::reset_aram();
    g_lines.clear();
    g_callbacks.clear();
    dadaza::g_config.logSink = capture;
    dadaza::g_config.mem2Size = 0x10000;
  }
  void TearDown() override {
    dadaza::os::internal::reset_aram();
    dadaza::g_config.logSink = nullptr;
    dadaza::g_config.mem2Size = 0;
  }
  u32 stack[4] = {};
};

}  // namespace

TEST_F(Aram, WithoutASizeThereIsNoAram) {
  dadaza::g_config.mem2Size = 0;
  EXPECT_EQ(ARInit(stack, 4), 0u);
  EXPECT_FALSE(ARCheckInit());
  ASSERT_EQ(g_lines.size(), 1u);
  EXPECT_EQ(g_lines[0],
            "dadaza::ar: ARInit called but no mem2Size specified in DadazaConfig. ARAM will not be available!");
  u8 data[4] = {1, 2, 3, 4};
  ARQRequest request{};
  ARQPostRequest(&request, 0, ARQ_TYPE_MRAM_TO_ARAM, 0, reinterpret_cast<uintptr_t>(data), 0x4000, 4, on_done);
  EXPECT_EQ(g_callbacks, (std::vector<uintptr_t>{reinterpret_cast<uintptr_t>(&request)}));
}

TEST_F(Aram, InitTwiceKeepsTheFirstStack) {
  u32 other[2] = {};
  EXPECT_EQ(ARInit(stack, 4), 0x4000u);
  EXPECT_EQ(ARInit(other, 2), 0x4000u);
  EXPECT_TRUE(ARCheckInit());
  EXPECT_EQ(ARGetSize(), 0x10000u);
  ASSERT_NE(ARGetStorageAddress(), nullptr);
  ARAlloc(0x100);
  EXPECT_EQ(stack[0], 0x100u);
  EXPECT_EQ(other[0], 0u);
}

TEST_F(Aram, BlocksAreTakenBottomUpAndFreedInReverse) {
  ARInit(stack, 4);
  EXPECT_EQ(ARAlloc(0x1000), 0x4000u);
  EXPECT_EQ(ARAlloc(0x20), 0x5000u);
  u32 length = 0;
  EXPECT_EQ(ARFree(&length), 0x5000u);
  EXPECT_EQ(length, 0x20u);
  EXPECT_EQ(ARFree(&length), 0x4000u);
  EXPECT_EQ(length, 0x1000u);
  EXPECT_EQ(ARAlloc(0x10), 0x4000u);
  EXPECT_EQ(ARFree(nullptr), 0x4000u);
}

TEST_F(Aram, TransfersCopyAtOnceAndCallBack) {
  ARInit(stack, 4);
  std::vector<u8> data = {1, 2, 3, 4, 5, 6, 7, 8};
  ARQRequest request{};
  ARQPostRequest(&request, 0, ARQ_TYPE_MRAM_TO_ARAM, ARQ_PRIORITY_LOW, reinterpret_cast<uintptr_t>(data.data()),
                 0x4010, 8, on_done);
  EXPECT_EQ(static_cast<u8*>(ARGetStorageAddress())[0x4010], 1);
  std::vector<u8> back(8, 0);
  ARQPostRequest(&request, 0, ARQ_TYPE_ARAM_TO_MRAM, ARQ_PRIORITY_HIGH, 0x4010,
                 reinterpret_cast<uintptr_t>(back.data()), 8, nullptr);
  EXPECT_EQ(back, data);
  EXPECT_EQ(g_callbacks.size(), 1u);
  EXPECT_TRUE(g_lines.empty() || g_lines.back().find("Initialized") != std::string::npos);
}

TEST_F(Aram, TransfersOutsideAramCopyNothingButStillCallBack) {
  ARInit(stack, 4);
  struct Case {
    uintptr_t address;
    u32 length;
  } cases[] = {{0x10000, 4}, {0xFFFE, 4}, {0xFFFFFFFFFFFFFFF0ull, 0x20}};
  for (const auto& c : cases) {
    g_lines.clear();
    g_callbacks.clear();
    std::vector<u8> host(0x20, 0xAB);
    ARQRequest request{};
    ARQPostRequest(&request, 0, ARQ_TYPE_ARAM_TO_MRAM, 0, c.address, reinterpret_cast<uintptr_t>(host.data()),
                   c.length, on_done);
    EXPECT_EQ(host, std::vector<u8>(0x20, 0xAB)) << c.address;
    EXPECT_EQ(g_callbacks.size(), 1u);
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_NE(g_lines[0].find("nothing copied"), std::string::npos) << g_lines[0];
  }
  // Nothing is written past the end of ARAM either.
  std::vector<u8> host(8, 0xCD);
  ARQPostRequest(nullptr, 0, ARQ_TYPE_MRAM_TO_ARAM, 0, reinterpret_cast<uintptr_t>(host.data()), 0xFFFC, 8, nullptr);
  EXPECT_EQ(static_cast<u8*>(ARGetStorageAddress())[0xFFFC], 0);
  // A null host pointer copies nothing.
  ARQPostRequest(nullptr, 0, ARQ_TYPE_ARAM_TO_MRAM, 0, 0x4000, 0, 8, on_done);
}

TEST_F(Aram, AllocatingBeyondTheAreaOrTheArrayEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  dadaza::g_config.logSink = nullptr;
  EXPECT_DEATH(
      {
        ARInit(stack, 4);
        ARAlloc(0xC001);
      },
      "exceed");
  EXPECT_DEATH(
      {
        ARInit(stack, 1);
        ARAlloc(0x10);
        ARAlloc(0x10);
      },
      "block-length array");
  EXPECT_DEATH(ARAlloc(0x10), "block-length array");
  EXPECT_DEATH(
      {
        ARInit(stack, 4);
        ARFree(nullptr);
      },
      "no ARAM block");
}
