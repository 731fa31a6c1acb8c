#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "gfx/gfx.hpp"
#include "gfx/render_worker/render_worker.hpp"

namespace {

namespace rw = dadaza::gfx::render_worker;
using dadaza::gfx::FrameSlotPool;

class RenderWorker : public ::testing::Test {
 protected:
  void TearDown() override { rw::shutdown(); }
};

TEST_F(RenderWorker, SynchronizeWaitsForEverythingQueuedBefore) {
  rw::initialize();
  std::vector<int> order;
  std::atomic<bool> onWorker{true};
  for (int i = 0; i < 5; ++i) {
    rw::enqueue_work([&, i] {
      onWorker = onWorker && rw::is_worker_thread();
      order.push_back(i);
    });
  }
  rw::synchronize();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(onWorker);
  EXPECT_FALSE(rw::is_worker_thread());
}

TEST_F(RenderWorker, SynchronizeFromTheWorkerReturnsAtOnce) {
  rw::initialize();
  bool returned = false;
  rw::enqueue_work([&] {
    rw::synchronize();
    // Work the worker queues for itself runs inline.
    int inner = 0;
    rw::enqueue_work([&] { inner = 1; });
    returned = inner == 1;
  });
  rw::synchronize();
  EXPECT_TRUE(returned);
}

TEST_F(RenderWorker, StoppedWorkerRunsWorkInline) {
  bool ran = false;
  rw::enqueue_work([&] { ran = true; });
  EXPECT_TRUE(ran);
  rw::synchronize();
  EXPECT_FALSE(rw::is_running());
}

TEST_F(RenderWorker, ShutdownRunsEverythingQueuedFirst) {
  rw::initialize();
  std::atomic<int> count{0};
  for (int i = 0; i < 10; ++i) {
    rw::enqueue_work([&] { count.fetch_add(1); });
  }
  rw::shutdown();
  EXPECT_EQ(count.load(), 10);
  rw::initialize();
  rw::enqueue_work([&] { count.fetch_add(1); });
  rw::synchronize();
  EXPECT_EQ(count.load(), 11);
}

TEST(BoundedQueue, FullQueueBlocksUntilClosedAndClosedQueueDrains) {
  rw::BoundedQueue queue(256);
  for (int i = 0; i < 256; ++i) {
    ASSERT_TRUE(queue.push(rw::QueueItem{}));
  }
  std::atomic<int> result{-1};
  std::thread producer([&] { result = queue.push(rw::QueueItem{}) ? 1 : 0; });
  // The producer waits; it is released by closing, which refuses its item.
  queue.close();
  producer.join();
  EXPECT_EQ(result.load(), 0);
  EXPECT_FALSE(queue.push(rw::QueueItem{}));
  bool closedAndEmpty = false;
  int taken = 0;
  while (queue.pop_for(0, closedAndEmpty)) {
    ++taken;
    EXPECT_FALSE(closedAndEmpty);
  }
  EXPECT_EQ(taken, 256);
  EXPECT_TRUE(closedAndEmpty);
  queue.reset();
  EXPECT_TRUE(queue.push(rw::QueueItem{}));
  EXPECT_EQ(queue.size(), 1u);
}

TEST(FrameSlots, LowestFreeSlotIsTakenFirst) {
  FrameSlotPool pool(2);
  EXPECT_EQ(pool.try_acquire(), std::optional<size_t>(0));
  EXPECT_EQ(pool.try_acquire(), std::optional<size_t>(1));
  EXPECT_FALSE(pool.try_acquire().has_value());
  pool.release(1);
  EXPECT_EQ(pool.try_acquire(), std::optional<size_t>(1));
  pool.release(0);
  pool.release(1);
  pool.release(9);
  EXPECT_EQ(pool.free_count(), 2u);
  EXPECT_EQ(pool.acquire(), 0u);
  std::thread waiter([&] { EXPECT_EQ(pool.acquire(), 1u); });
  waiter.join();
  std::atomic<bool> got{false};
  std::thread blocked([&] {
    pool.acquire();
    got = true;
  });
  pool.release(0);
  blocked.join();
  EXPECT_TRUE(got.load());
}

TEST(FrameRate, NoPresentsGiveZero) { EXPECT_EQ(dadaza::gfx::calculate_fps(), 0.0f); }

TEST(BoundedQueue, FullQueueWaitsForAPopAndClosingKeepsTheOrder) {
  rw::BoundedQueue queue(256);
  for (uint64_t i = 0; i < 256; ++i) {
    rw::QueueItem item;
    item.frameId = i;
    ASSERT_TRUE(queue.push(std::move(item)));
  }
  std::atomic<bool> pushed{false};
  std::thread producer([&] {
    rw::QueueItem item;
    item.frameId = 256;
    pushed = queue.push(std::move(item));
  });
  bool closedAndEmpty = false;
  std::optional<rw::QueueItem> first = queue.pop_for(100, closedAndEmpty);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->frameId, 0u);
  producer.join();  // taking one item let the 257th in
  EXPECT_TRUE(pushed.load());
  queue.close();
  for (uint64_t expected = 1; expected <= 256; ++expected) {
    std::optional<rw::QueueItem> item = queue.pop_for(0, closedAndEmpty);
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->frameId, expected);
    EXPECT_FALSE(closedAndEmpty);
  }
  EXPECT_FALSE(queue.pop_for(0, closedAndEmpty).has_value());
  EXPECT_TRUE(closedAndEmpty);
}

}  // namespace
