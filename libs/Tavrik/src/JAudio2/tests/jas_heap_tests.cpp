// The auxiliary-memory heap tree: addresses only, rounded to 32, smallest fitting gap, frees from the leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JAudio2/JASHeap.h"

namespace {

// An address range with no memory behind it: the heap must never read or write through it.
constexpr uintptr_t kNowhere = 0x40000000;

u32 offset_of(const JASHeap& root, const JASHeap& child) {
  return static_cast<u32>(reinterpret_cast<uintptr_t>(child.getBase()) - reinterpret_cast<uintptr_t>(root.getBase()));
}

class NamedDisposer : public JASDisposer {
 public:
  NamedDisposer(std::vector<std::string>* log, std::string name) : mLog(log), mName(std::move(name)) {}
  void onDispose() override { mLog->push_back(mName); }

 private:
  std::vector<std::string>* mLog;
  std::string mName;
};

struct RootedHeap : ::testing::Test {
  void SetUp() override { root.initRootHeap(reinterpret_cast<void*>(kNowhere), 512); }
  JASHeap root;
};

TEST_F(RootedHeap, RootBaseIsRoundedUpAndTheSizeShrinksByTheRounding) {
  JASHeap odd;
  odd.initRootHeap(reinterpret_cast<void*>(kNowhere + 5), 100);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(odd.getBase()), kNowhere + 32);
  EXPECT_EQ(odd.getSize(), 73u);
}

TEST_F(RootedHeap, SizesRoundTo32AndAHeapHoldsOneBlock) {
  JASHeap a;
  JASHeap b;
  ASSERT_TRUE(a.alloc(&root, 1));
  EXPECT_EQ(a.getSize(), 32u);
  EXPECT_FALSE(a.alloc(&root, 64)) << "a heap that holds a block";
  EXPECT_EQ(a.getSize(), 32u);
  EXPECT_EQ(root.getTotalFreeSize(), 480u);
  JASHeap empty;
  EXPECT_FALSE(b.alloc(&empty, 32)) << "a mother without a block";
  ASSERT_TRUE(b.alloc(&root, 33));
  EXPECT_EQ(b.getSize(), 64u);
  EXPECT_EQ(offset_of(root, b), 32u);
}

TEST_F(RootedHeap, SmallestFittingGapWinsWhenTheMiddleIsFull) {
  // Head a b c d e from the start, tail t1 t2 t3 from the end: the middle region is full.
  JASHeap a, b, c, d, e, t1, t2, t3;
  ASSERT_TRUE(a.alloc(&root, 32));
  ASSERT_TRUE(t1.allocTail(&root, 64));
  ASSERT_TRUE(t2.allocTail(&root, 64));
  ASSERT_TRUE(t3.allocTail(&root, 64));
  ASSERT_TRUE(b.alloc(&root, 128));
  ASSERT_TRUE(c.alloc(&root, 64));
  ASSERT_TRUE(d.alloc(&root, 32));
  ASSERT_TRUE(e.alloc(&root, 64));
  EXPECT_EQ(offset_of(root, t1), 448u);
  EXPECT_EQ(offset_of(root, t3), 320u);
  EXPECT_EQ(root.getCurOffset(), 320u);
  EXPECT_EQ(root.getTailOffset(), 320u);
  JASHeap full;
  EXPECT_FALSE(full.allocTail(&root, 32)) << "the tail end takes only from the middle region";
  ASSERT_TRUE(b.free());   // 128 at 32
  ASSERT_TRUE(d.free());   // 32 at 224
  ASSERT_TRUE(t1.free());  // 64 at the very end, behind the tail heaps
  JASHeap x, y, z;
  ASSERT_TRUE(x.alloc(&root, 33));
  EXPECT_EQ(offset_of(root, x), 32u) << "the walk ends at the tail heaps; the end gap is not reached";
  ASSERT_TRUE(y.alloc(&root, 20));
  EXPECT_EQ(offset_of(root, y), 224u) << "32 fits exactly where 64 would also fit";
  EXPECT_FALSE(z.alloc(&root, 96)) << "no gap holds 96";
  EXPECT_EQ(root.getFreeSize(), 64u);
  EXPECT_EQ(root.getTotalFreeSize(), 128u);
}

TEST_F(RootedHeap, EqualGapsKeepTheEarlierOne) {
  JASHeap a, b, c, d, e, t, x;
  ASSERT_TRUE(t.allocTail(&root, 192));
  for (JASHeap* heap : {&a, &b, &c, &d, &e}) {
    ASSERT_TRUE(heap->alloc(&root, 64));
  }
  ASSERT_TRUE(b.free());
  ASSERT_TRUE(d.free());
  ASSERT_TRUE(x.alloc(&root, 64));
  EXPECT_EQ(offset_of(root, x), 64u);
}

TEST_F(RootedHeap, AfterFreeingTheCurrentChildTheNextHeadAllocationFollowsItsPredecessor) {
  JASHeap a, b, t, x;
  ASSERT_TRUE(t.allocTail(&root, 64));
  ASSERT_TRUE(a.alloc(&root, 64));
  ASSERT_TRUE(b.alloc(&root, 64));
  EXPECT_EQ(root.getCurrentChild(), &b);
  ASSERT_TRUE(b.free());
  EXPECT_EQ(root.getCurrentChild(), &a);
  EXPECT_FALSE(b.free()) << "nothing left to free";
  ASSERT_TRUE(x.alloc(&root, 32));
  EXPECT_EQ(offset_of(root, x), 64u);
}

TEST_F(RootedHeap, FreeingAHeapFreesItsDescendantsFirst) {
  std::vector<std::string> disposed;
  NamedDisposer da(&disposed, "a"), da1(&disposed, "a1"), da2(&disposed, "a2"), da1x(&disposed, "a1x");
  JASHeap a(&da), a1(&da1), a2(&da2), a1x(&da1x), other;
  ASSERT_TRUE(a.alloc(&root, 256));
  ASSERT_TRUE(other.alloc(&root, 64));
  ASSERT_TRUE(a1.alloc(&a, 128));
  ASSERT_TRUE(a2.alloc(&a, 64));
  ASSERT_TRUE(a1x.alloc(&a1, 32));
  EXPECT_EQ(a1.getParent(), &a);
  ASSERT_TRUE(a.free());
  EXPECT_EQ(disposed, (std::vector<std::string>{"a1x", "a1", "a2", "a"}));
  for (const JASHeap* heap : {&a, &a1, &a2, &a1x}) {
    EXPECT_EQ(heap->getBase(), nullptr);
    EXPECT_EQ(heap->getParent(), nullptr);
  }
  EXPECT_EQ(root.getChildren().getNumVorus(), 1u);
  EXPECT_EQ(root.getTotalFreeSize(), 448u);
}

}  // namespace
