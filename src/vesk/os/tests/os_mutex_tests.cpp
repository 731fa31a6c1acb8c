#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "os_test_support.hpp"
#include "vesk/os/os_shims.hpp"

using os_test::eventually;

TEST(OSMutex, InitClearsTheRecordAndCreatesTheHostLock) {
  OSMutex mutex;
  std::memset(&mutex, 0x33, sizeof(mutex));
  OSInitMutex(&mutex);
  EXPECT_EQ(mutex.thread, nullptr);
  EXPECT_EQ(mutex.count, 0);
  EXPECT_EQ(mutex.queue.head, nullptr);
  EXPECT_EQ(vesk::os::GetMutexMap().count(&mutex), 1u);
  OSInitMutex(nullptr);
  OSLockMutex(nullptr);
  OSUnlockMutex(nullptr);
  EXPECT_FALSE(OSTryLockMutex(nullptr));
}

TEST(OSMutex, LockIsRecursiveAndCounted) {
  OSMutex mutex;
  OSInitMutex(&mutex);
  OSLockMutex(&mutex);
  EXPECT_EQ(mutex.thread, OSGetCurrentThread());
  EXPECT_TRUE(OSTryLockMutex(&mutex));
  EXPECT_EQ(mutex.count, 2);
  OSUnlockMutex(&mutex);
  EXPECT_EQ(mutex.count, 1);
  EXPECT_EQ(mutex.thread, OSGetCurrentThread());
  OSUnlockMutex(&mutex);
  EXPECT_EQ(mutex.count, 0);
  EXPECT_EQ(mutex.thread, nullptr);
  // Unlocking a free mutex changes nothing.
  OSUnlockMutex(&mutex);
  EXPECT_EQ(mutex.count, 0);
}

TEST(OSMutex, OtherThreadsCannotTakeOrReleaseAHeldMutex) {
  OSMutex mutex;
  OSInitMutex(&mutex);
  OSLockMutex(&mutex);
  OSThread* owner = OSGetCurrentThread();
  std::thread other([&] {
    EXPECT_FALSE(OSTryLockMutex(&mutex));
    OSUnlockMutex(&mutex);
    EXPECT_FALSE(OSTryLockMutex(&mutex));
  });
  other.join();
  EXPECT_EQ(mutex.thread, owner);
  EXPECT_EQ(mutex.count, 1);
  OSUnlockMutex(&mutex);
  std::thread later([&] {
    EXPECT_TRUE(OSTryLockMutex(&mutex));
    OSUnlockMutex(&mutex);
  });
  later.join();
  EXPECT_EQ(mutex.count, 0);
}

TEST(OSMutex, LockBlocksUntilTheOwnerReleases) {
  OSMutex mutex;
  OSInitMutex(&mutex);
  OSLockMutex(&mutex);
  std::atomic<bool> taken{false};
  std::thread other([&] {
    OSLockMutex(&mutex);
    taken = true;
    OSUnlockMutex(&mutex);
  });
  EXPECT_FALSE(taken.load());
  OSUnlockMutex(&mutex);
  other.join();
  EXPECT_TRUE(taken.load());
}

TEST(OSCond, AMutexHeldThreeTimesSurvivesAWait) {
  OSMutex mutex;
  OSCond cond;
  OSInitMutex(&mutex);
  OSInitCond(&cond);
  bool signalled = false;
  for (int i = 0; i < 3; ++i) {
    OSLockMutex(&mutex);
  }
  OSThread* self = OSGetCurrentThread();
  std::thread other([&] {
    // Only possible while the waiter has let go of all three levels.
    OSLockMutex(&mutex);
    signalled = true;
    OSSignalCond(&cond);
    OSUnlockMutex(&mutex);
  });
  while (!signalled) {
    OSWaitCond(&cond, &mutex);
  }
  EXPECT_EQ(mutex.count, 3);
  EXPECT_EQ(mutex.thread, self);
  other.join();
  for (int i = 0; i < 3; ++i) {
    OSUnlockMutex(&mutex);
  }
  EXPECT_EQ(mutex.count, 0);
  std::thread after([&] {
    EXPECT_TRUE(OSTryLockMutex(&mutex));
    OSUnlockMutex(&mutex);
  });
  after.join();
}

TEST(OSCond, SignalWakesEveryWaiter) {
  OSMutex mutex;
  OSCond cond;
  OSInitMutex(&mutex);
  OSInitCond(&cond);
  int waiting = 0;
  bool go = false;
  auto waiter = [&] {
    OSLockMutex(&mutex);
    ++waiting;
    while (!go) {
      OSWaitCond(&cond, &mutex);
    }
    OSUnlockMutex(&mutex);
  };
  std::thread a(waiter);
  std::thread b(waiter);
  ASSERT_TRUE(eventually([&] {
    OSLockMutex(&mutex);
    bool both = waiting == 2;
    OSUnlockMutex(&mutex);
    return both;
  }));
  OSLockMutex(&mutex);
  go = true;
  OSSignalCond(&cond);
  OSUnlockMutex(&mutex);
  a.join();
  b.join();
}

TEST(OSCond, WaitWithoutHoldingTheMutexStaysSafe) {
  OSMutex mutex;
  OSCond cond;
  OSInitMutex(&mutex);
  OSInitCond(&cond);
  std::atomic<bool> returned{false};
  std::thread waiter([&] {
    OSWaitCond(&cond, &mutex);
    returned = true;
  });
  ASSERT_TRUE(eventually([&] {
    OSSignalCond(&cond);
    return returned.load();
  }));
  waiter.join();
  EXPECT_EQ(mutex.count, 0);
  EXPECT_EQ(mutex.thread, nullptr);
  OSWaitCond(nullptr, &mutex);
  OSWaitCond(&cond, nullptr);
}

TEST(OSCond, ResetReleasesWaitersAndLaterWaitsBlockAgain) {
  os_test::ResetGuard reset;
  static OSMutex mutex;
  static OSCond cond;
  OSInitMutex(&mutex);
  OSInitCond(&cond);
  std::atomic<int> phase{0};
  std::thread waiter([&] {
    OSLockMutex(&mutex);
    phase = 1;
    OSWaitCond(&cond, &mutex);
    phase = 2;
    OSWaitCond(&cond, &mutex);
    phase = 3;
    OSUnlockMutex(&mutex);
  });
  // Once the waiter is inside the wait, the mutex is free again.
  ASSERT_TRUE(eventually([&] {
    if (phase.load() != 1 || !OSTryLockMutex(&mutex)) {
      return false;
    }
    OSUnlockMutex(&mutex);
    return true;
  }));
  OSResetSystem(0, 0, FALSE);
  ASSERT_TRUE(eventually([&] { return phase.load() == 2; }));
  // The record survives the reset, and the second wait blocks until a signal comes.
  EXPECT_EQ(vesk::os::GetCondMap().count(&cond), 1u);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(phase.load(), 2);
  ASSERT_TRUE(eventually([&] {
    OSSignalCond(&cond);
    return phase.load() == 3;
  }));
  waiter.join();
}
