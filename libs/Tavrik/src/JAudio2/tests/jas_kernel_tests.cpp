// Engine memory: pools, command chunks, the report ring and the numeric helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "JAudio2/JASCalc.h"
#include "JAudio2/JASKernel.h"
#include "JAudio2/JASMemPool.h"
#include "JAudio2/JASReport.h"
#include "jas_test_memory.hpp"

namespace {

struct PoolThing : JASPoolAllocObject<PoolThing> {
  int mValue[6] = {};
};

class EngineMemory : public ::testing::Test {
 protected:
  void SetUp() override { jas_test::set_up_engine_memory(false); }
  void TearDown() override { jas_test::tear_down_engine_memory(); }
};

TEST_F(EngineMemory, GenericPoolGivesNullWhenEmptyAndCountsItsPeak) {
  JASGenericMemPool pool;
  pool.newMemPool(48, 2);
  EXPECT_EQ(pool.getTotalMemCount(), 2u);
  void* first = pool.alloc(48);
  void* second = pool.alloc(48);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(pool.alloc(48), nullptr);
  EXPECT_EQ(pool.getPeak(), 2u);
  pool.free(first, 48);
  pool.free(nullptr, 48);
  EXPECT_EQ(pool.getFreeMemCount(), 1u);
  EXPECT_EQ(pool.alloc(48), first);
}

TEST_F(EngineMemory, PoolObjectsComeFromTheirPoolAndNewGivesNullWhenItIsEmpty) {
  // The pool lives as long as the program: one block, from the root heap.
  static const bool pooled = [] {
    JKRSolidHeap* dram = JASDram;
    JASDram = nullptr;
    PoolThing::newMemPool(1);
    JASDram = dram;
    return true;
  }();
  (void)pooled;
  PoolThing* thing = new PoolThing;
  ASSERT_NE(thing, nullptr);
  EXPECT_EQ(new PoolThing, nullptr);
  delete thing;
  PoolThing* again = new PoolThing;
  EXPECT_EQ(again, thing) << "the block went back to the pool";
  delete again;
}

TEST_F(EngineMemory, CommandChunksRefuseMoreThanAChunkAndRecycleEmptyChunks) {
  auto* chunks = JASKernel::getCommandHeap();
  ASSERT_NE(chunks, nullptr);
  EXPECT_EQ(chunks->alloc(1025), nullptr);
  void* whole = chunks->alloc(1024);
  ASSERT_NE(whole, nullptr);
  chunks->free(whole);
  EXPECT_EQ(chunks->alloc(1024), whole) << "an empty chunk is reused from its start";
  void* next = chunks->alloc(16);
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next, whole) << "a full chunk with live messages makes room in a new one";
}

TEST(JASReportRing, SilentBeforeInitThenKeepsTheLastLinesNewestFirst) {
  char lines[8 * 64] = {};
  if (JASReportGetLineMax() == 0) {
    JASReport("before %d", 1);
    EXPECT_EQ(JASReportCopyBuffer(lines, -1), 0);
  }
  // Another test may have made a ring of its own first.
  JASReportInit(testing_support::root_heap(), 4);
  for (int i = 1; i <= 6; ++i) {
    JASReport("line %d", i);
  }
  ASSERT_EQ(JASReportCopyBuffer(lines, -1), 4);
  EXPECT_STREQ(lines, "line 6");
  EXPECT_STREQ(lines + 3 * 64, "line 3");
  EXPECT_EQ(JASReportCopyBuffer(lines, 2), 2);
  JASReport("%s", std::string(100, 'x').c_str());
  JASReportCopyBuffer(lines, 1);
  EXPECT_EQ(std::strlen(lines), 63u) << "a line keeps 63 characters and its terminator";
  EXPECT_EQ(JASReportGetLineMax(), 4);
}

TEST(JASCalcHelpers, Pow2) {
  struct Case {
    float x;
    float expected;
  };
  for (const Case& c : {Case{0.0f, 1.0f}, Case{12.0f, 4096.0f}, Case{-1.0f, 0.5f}, Case{1.0f / 12.0f, 1.0594631f},
                        Case{-2.5f, 0.17677669f}}) {
    EXPECT_NEAR(JASCalc::pow2(c.x), c.expected, c.expected * 3e-5f) << c.x;
  }
  EXPECT_EQ(JASCalc::pow2(200.0f), std::numeric_limits<float>::infinity());
}

TEST(JASCalcHelpers, ClampAndInterleave) {
  struct Case {
    int x;
    s16 expected;
  };
  for (const Case& c : {Case{-32768, -32768}, Case{-32767, -32767}, Case{40000, 32767}, Case{-40000, -32768},
                        Case{1234, 1234}}) {
    EXPECT_EQ((JASCalc::clamp<s16, int>(c.x)), c.expected) << c.x;
  }
  const s16 left[3] = {1, 2, 3};
  const s16 right[3] = {-1, -2, -3};
  s16 out[6] = {};
  JASCalc::imixcopy(left, right, out, 3);
  EXPECT_EQ(std::vector<s16>(out, out + 6), (std::vector<s16>{1, -1, 2, -2, 3, -3}));
}

}  // namespace
