#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "os_test_support.hpp"

using os_test::as_message;
using os_test::eventually;
using os_test::from_message;
using os_test::Queue;

namespace {
uintptr_t receive(Queue& q, s32 flags = OS_MESSAGE_NOBLOCK) {
  OSMessage message = nullptr;
  EXPECT_TRUE(OSReceiveMessage(&q.queue, &message, flags));
  return from_message(message);
}
}  // namespace

TEST(OSMessageQueue, MessagesLeaveInTheOrderTheyCame) {
  Queue q(2);
  EXPECT_TRUE(OSSendMessage(&q.queue, as_message('A'), OS_MESSAGE_NOBLOCK));
  EXPECT_TRUE(OSSendMessage(&q.queue, as_message('B'), OS_MESSAGE_NOBLOCK));
  EXPECT_FALSE(OSSendMessage(&q.queue, as_message('C'), OS_MESSAGE_NOBLOCK));
  EXPECT_FALSE(OSJamMessage(&q.queue, as_message('C'), OS_MESSAGE_NOBLOCK));
  EXPECT_EQ(receive(q), uintptr_t{'A'});
  EXPECT_EQ(receive(q), uintptr_t{'B'});
  OSMessage untouched = as_message(99);
  EXPECT_FALSE(OSReceiveMessage(&q.queue, &untouched, OS_MESSAGE_NOBLOCK));
  EXPECT_EQ(from_message(untouched), 99u);
}

TEST(OSMessageQueue, JammedMessagesComeFirst) {
  Queue q(3);
  OSSendMessage(&q.queue, as_message('A'), OS_MESSAGE_NOBLOCK);
  OSSendMessage(&q.queue, as_message('B'), OS_MESSAGE_NOBLOCK);
  EXPECT_TRUE(OSJamMessage(&q.queue, as_message('C'), OS_MESSAGE_NOBLOCK));
  EXPECT_EQ(q.queue.firstIndex, 2);
  EXPECT_EQ(receive(q), uintptr_t{'C'});
  EXPECT_EQ(receive(q), uintptr_t{'A'});
  EXPECT_EQ(receive(q), uintptr_t{'B'});
}

TEST(OSMessageQueue, TheRingWrapsAround) {
  Queue q(3);
  for (uintptr_t i = 1; i <= 10; ++i) {
    ASSERT_TRUE(OSSendMessage(&q.queue, as_message(i), OS_MESSAGE_NOBLOCK));
    ASSERT_TRUE(OSSendMessage(&q.queue, as_message(i + 100), OS_MESSAGE_NOBLOCK));
    EXPECT_EQ(receive(q), i);
    EXPECT_EQ(receive(q), i + 100);
  }
  EXPECT_EQ(q.queue.usedCount, 0);
}

TEST(OSMessageQueue, ReceiveWithoutAPlaceDropsTheMessage) {
  Queue q(2);
  OSSendMessage(&q.queue, as_message(1), OS_MESSAGE_NOBLOCK);
  OSSendMessage(&q.queue, as_message(2), OS_MESSAGE_NOBLOCK);
  EXPECT_TRUE(OSReceiveMessage(&q.queue, nullptr, OS_MESSAGE_NOBLOCK));
  EXPECT_EQ(receive(q), 2u);
}

TEST(OSMessageQueue, BlockingReceiveGetsTheNextMessageSent) {
  Queue q(1);
  std::atomic<uintptr_t> got{0};
  std::thread receiver([&] { got = receive(q, OS_MESSAGE_BLOCK); });
  EXPECT_TRUE(OSSendMessage(&q.queue, as_message(7), OS_MESSAGE_BLOCK));
  receiver.join();
  EXPECT_EQ(got.load(), 7u);
}

TEST(OSMessageQueue, BlockingSendWaitsForRoom) {
  Queue q(1);
  OSSendMessage(&q.queue, as_message(1), OS_MESSAGE_NOBLOCK);
  std::atomic<bool> sent{false};
  std::thread sender([&] {
    EXPECT_TRUE(OSSendMessage(&q.queue, as_message(2), OS_MESSAGE_BLOCK));
    sent = true;
  });
  EXPECT_EQ(receive(q, OS_MESSAGE_BLOCK), 1u);
  sender.join();
  EXPECT_TRUE(sent.load());
  EXPECT_EQ(receive(q), 2u);
}

TEST(OSMessageQueue, QueuesWithoutRoomAreRefused) {
  OSMessageQueue none{};
  OSInitMessageQueue(&none, nullptr, 0);
  EXPECT_FALSE(OSSendMessage(&none, as_message(1), OS_MESSAGE_BLOCK));
  EXPECT_FALSE(OSJamMessage(&none, as_message(1), OS_MESSAGE_BLOCK));
  EXPECT_FALSE(OSReceiveMessage(&none, nullptr, OS_MESSAGE_BLOCK));
  OSMessage slot;
  OSMessageQueue negative{};
  OSInitMessageQueue(&negative, &slot, -4);
  EXPECT_FALSE(OSSendMessage(&negative, as_message(1), OS_MESSAGE_NOBLOCK));
  EXPECT_FALSE(OSSendMessage(nullptr, as_message(1), OS_MESSAGE_NOBLOCK));
  EXPECT_FALSE(OSReceiveMessage(nullptr, nullptr, OS_MESSAGE_NOBLOCK));
  OSInitMessageQueue(nullptr, &slot, 1);
}

TEST(OSMessageQueue, ResetReleasesABlockedReceiveAndFailsEveryLaterCall) {
  os_test::ResetGuard reset;
  static Queue q(2);
  std::atomic<int> result{-1};
  std::thread receiver([&] { result = OSReceiveMessage(&q.queue, nullptr, OS_MESSAGE_BLOCK); });
  OSResetSystem(OS_RESET_RESTART, 0, FALSE);
  receiver.join();
  EXPECT_EQ(result.load(), FALSE);
  EXPECT_TRUE(vesk::IsShuttingDown);
  EXPECT_FALSE(OSSendMessage(&q.queue, as_message(1), OS_MESSAGE_NOBLOCK));
  EXPECT_FALSE(OSJamMessage(&q.queue, as_message(1), OS_MESSAGE_BLOCK));
  EXPECT_EQ(q.queue.usedCount, 0);
}

TEST(OSMessageQueue, ResetReleasesABlockedSend) {
  os_test::ResetGuard reset;
  static Queue q(1);
  OSSendMessage(&q.queue, as_message(1), OS_MESSAGE_NOBLOCK);
  std::atomic<int> result{-1};
  std::thread sender([&] { result = OSSendMessage(&q.queue, as_message(2), OS_MESSAGE_BLOCK); });
  OSResetSystem(OS_RESET_HOTRESET, 0, FALSE);
  sender.join();
  EXPECT_EQ(result.load(), FALSE);
  EXPECT_FALSE(OSReceiveMessage(&q.queue, nullptr, OS_MESSAGE_NOBLOCK));
}
