#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "os_test_support.hpp"
#include "vesk/os/os_shims.hpp"

using os_test::ConsoleThread;
using os_test::eventually;
using os_test::Queue;
using os_test::state_of;

namespace {

// Entry that reports its start on the queue given as parameter and then returns 42.
void* report_and_return(void* param) {
  OSSendMessage(static_cast<OSMessageQueue*>(param), os_test::as_message(1), OS_MESSAGE_BLOCK);
  return os_test::as_message(42);
}

// Entry that waits for one message and returns it.
void* wait_for_message(void* param) {
  OSMessage message = nullptr;
  OSReceiveMessage(static_cast<OSMessageQueue*>(param), &message, OS_MESSAGE_BLOCK);
  return message;
}

}  // namespace

TEST(OSThread, CreateRefusesPrioritiesOutsideZeroTo31) {
  struct Case {
    OSPriority priority;
    BOOL created;
  } cases[] = {{32, FALSE}, {-1, FALSE}, {1000, FALSE}, {31, TRUE}, {0, TRUE}};
  for (const auto& c : cases) {
    ConsoleThread t;
    EXPECT_EQ(OSCreateThread(&t.thread, report_and_return, nullptr, t.stack_top(), 4096, c.priority, 0), c.created)
        << c.priority;
  }
  EXPECT_FALSE(OSCreateThread(nullptr, report_and_return, nullptr, nullptr, 0, 16, 0));
}

TEST(OSThread, CreatePreparesTheRecordWithoutRunningIt) {
  ConsoleThread t;
  std::memset(&t.thread, 0x5A, sizeof(t.thread));
  ASSERT_TRUE(OSCreateThread(&t.thread, report_and_return, nullptr, t.stack_top(), 4096, 12, 0xFFFF));
  EXPECT_EQ(t.thread.state, OS_THREAD_STATE_READY);
  EXPECT_EQ(t.thread.attr, OS_THREAD_ATTR_DETACH);
  EXPECT_EQ(t.thread.suspend, 1);
  EXPECT_EQ(t.thread.priority, 12);
  EXPECT_EQ(t.thread.base, 12);
  EXPECT_EQ(t.thread.queue, nullptr);
  EXPECT_EQ(t.thread.specific[0], nullptr);
  EXPECT_EQ(t.thread.stackBase, t.stack_top());
  EXPECT_EQ(reinterpret_cast<u8*>(t.thread.stackEnd), t.stack.data());
  EXPECT_EQ(t.stack[0], 0xBE);
  EXPECT_TRUE(OSIsThreadSuspended(&t.thread));
  EXPECT_FALSE(OSIsThreadTerminated(&t.thread));
}

TEST(OSThread, StartsOnlyWhenTheSuspendCountReachesZero) {
  Queue started(4);
  ConsoleThread t;
  ASSERT_TRUE(OSCreateThread(&t.thread, report_and_return, &started.queue, t.stack_top(), 4096, 16, 0));
  EXPECT_EQ(OSSuspendThread(&t.thread), 1);
  EXPECT_EQ(OSSuspendThread(&t.thread), 2);
  EXPECT_EQ(t.thread.suspend, 3);
  EXPECT_EQ(OSResumeThread(&t.thread), 3);
  EXPECT_EQ(OSResumeThread(&t.thread), 2);
  // No host thread exists yet, so nothing can have run.
  EXPECT_EQ(t.thread.state, OS_THREAD_STATE_READY);
  EXPECT_FALSE(OSReceiveMessage(&started.queue, nullptr, OS_MESSAGE_NOBLOCK));
  EXPECT_EQ(OSResumeThread(&t.thread), 1);
  OSMessage message = nullptr;
  ASSERT_TRUE(OSReceiveMessage(&started.queue, &message, OS_MESSAGE_BLOCK));
  void* result = nullptr;
  ASSERT_TRUE(OSJoinThread(&t.thread, &result));
  EXPECT_EQ(os_test::from_message(result), 42u);
  EXPECT_EQ(t.thread.state, OS_THREAD_STATE_NONE);
}

namespace {
struct SuspendSelf {
  Queue events{8};
  static void* entry(void* param) {
    auto* self = static_cast<SuspendSelf*>(param);
    OSSendMessage(&self->events.queue, os_test::as_message(1), OS_MESSAGE_BLOCK);
    EXPECT_EQ(OSSuspendThread(OSGetCurrentThread()), 0);
    OSSendMessage(&self->events.queue, os_test::as_message(2), OS_MESSAGE_BLOCK);
    return nullptr;
  }
};
}  // namespace

TEST(OSThread, ResumeContinuesASelfSuspendedThread) {
  SuspendSelf s;
  ConsoleThread t;
  ASSERT_TRUE(OSCreateThread(&t.thread, SuspendSelf::entry, &s, t.stack_top(), 4096, 16, 0));
  OSResumeThread(&t.thread);
  OSMessage message = nullptr;
  ASSERT_TRUE(OSReceiveMessage(&s.events.queue, &message, OS_MESSAGE_BLOCK));
  EXPECT_EQ(os_test::from_message(message), 1u);
  ASSERT_TRUE(eventually([&] { return OSIsThreadSuspended(&t.thread) != FALSE; }));
  EXPECT_FALSE(OSReceiveMessage(&s.events.queue, &message, OS_MESSAGE_NOBLOCK));
  EXPECT_EQ(OSResumeThread(&t.thread), 1);
  ASSERT_TRUE(OSReceiveMessage(&s.events.queue, &message, OS_MESSAGE_BLOCK));
  EXPECT_EQ(os_test::from_message(message), 2u);
  EXPECT_TRUE(OSJoinThread(&t.thread, nullptr));
}

namespace {
// Echoes every message back until it receives 0.
struct Echo {
  Queue in{4};
  Queue out{4};
  static void* entry(void* param) {
    auto* self = static_cast<Echo*>(param);
    for (;;) {
      OSMessage message = nullptr;
      OSReceiveMessage(&self->in.queue, &message, OS_MESSAGE_BLOCK);
      if (message == nullptr) {
        return nullptr;
      }
      OSSendMessage(&self->out.queue, message, OS_MESSAGE_BLOCK);
    }
  }
  uintptr_t round_trip(uintptr_t value) {
    OSSendMessage(&in.queue, os_test::as_message(value), OS_MESSAGE_BLOCK);
    OSMessage message = nullptr;
    OSReceiveMessage(&out.queue, &message, OS_MESSAGE_BLOCK);
    return os_test::from_message(message);
  }
};
}  // namespace

TEST(OSThread, SuspendingAnotherRunningThreadOnlyRaisesItsCount) {
  Echo echo;
  ConsoleThread t;
  ASSERT_TRUE(OSCreateThread(&t.thread, Echo::entry, &echo, t.stack_top(), 4096, 16, 0));
  OSResumeThread(&t.thread);
  ASSERT_EQ(echo.round_trip(5), 5u);
  EXPECT_EQ(OSSuspendThread(&t.thread), 0);
  EXPECT_TRUE(OSIsThreadSuspended(&t.thread));
  EXPECT_EQ(echo.round_trip(6), 6u);
  EXPECT_EQ(OSResumeThread(&t.thread), 1);
  OSSendMessage(&echo.in.queue, nullptr, OS_MESSAGE_BLOCK);
  EXPECT_TRUE(OSJoinThread(&t.thread, nullptr));
}

namespace {
struct Sleeper {
  OSThreadQueue* queue = nullptr;
  Queue* woken = nullptr;
  static void* entry(void* param) {
    auto* self = static_cast<Sleeper*>(param);
    OSSleepThread(self->queue);
    OSSendMessage(&self->woken->queue, os_test::as_message(1), OS_MESSAGE_BLOCK);
    return nullptr;
  }
};
}  // namespace

TEST(OSThread, WakeupWakesEverySleeperOfTheQueue) {
  OSThreadQueue queue;
  OSInitThreadQueue(&queue);
  Queue woken(4);
  Sleeper sleeper{&queue, &woken};
  ConsoleThread threads[3];
  for (auto& t : threads) {
    ASSERT_TRUE(OSCreateThread(&t.thread, Sleeper::entry, &sleeper, t.stack_top(), 4096, 16, 0));
    OSResumeThread(&t.thread);
  }
  ASSERT_TRUE(eventually([&] {
    return std::all_of(std::begin(threads), std::end(threads),
                       [](ConsoleThread& t) { return state_of(t.thread) == OS_THREAD_STATE_WAITING; });
  }));
  OSWakeupThread(&queue);
  EXPECT_EQ(queue.head, nullptr);
  EXPECT_EQ(queue.tail, nullptr);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(OSReceiveMessage(&woken.queue, nullptr, OS_MESSAGE_BLOCK));
  }
  for (auto& t : threads) {
    EXPECT_TRUE(OSJoinThread(&t.thread, nullptr));
  }
}

TEST(OSThread, JoinWaitsForTheEntryToReturn) {
  Queue in(1);
  ConsoleThread t;
  ASSERT_TRUE(OSCreateThread(&t.thread, wait_for_message, &in.queue, t.stack_top(), 4096, 16, 0));
  OSResumeThread(&t.thread);
  OSSendMessage(&in.queue, os_test::as_message(77), OS_MESSAGE_BLOCK);
  void* result = nullptr;
  EXPECT_TRUE(OSJoinThread(&t.thread, &result));
  EXPECT_EQ(os_test::from_message(result), 77u);
  EXPECT_EQ(t.thread.state, OS_THREAD_STATE_NONE);
  EXPECT_TRUE(OSIsThreadTerminated(&t.thread));
  // Joined once: a second join answers false at once.
  EXPECT_FALSE(OSJoinThread(&t.thread, nullptr));
}

TEST(OSThread, JoinNeverBlocksOnThreadsItCannotJoin) {
  ConsoleThread never;
  ASSERT_TRUE(OSCreateThread(&never.thread, report_and_return, nullptr, never.stack_top(), 4096, 16, 0));
  EXPECT_FALSE(OSJoinThread(&never.thread, nullptr));
  EXPECT_FALSE(OSJoinThread(OSGetCurrentThread(), nullptr));
  EXPECT_FALSE(OSJoinThread(nullptr, nullptr));
}

TEST(OSThread, DetachReallyDetachesAndJoinAnswersAtOnce) {
  Queue in(1);
  ConsoleThread t;
  ASSERT_TRUE(OSCreateThread(&t.thread, wait_for_message, &in.queue, t.stack_top(), 4096, 16, 0));
  OSResumeThread(&t.thread);
  OSDetachThread(&t.thread);
  EXPECT_EQ(t.thread.attr & OS_THREAD_ATTR_DETACH, OS_THREAD_ATTR_DETACH);
  EXPECT_FALSE(OSJoinThread(&t.thread, nullptr));
  OSSendMessage(&in.queue, os_test::as_message(1), OS_MESSAGE_BLOCK);
  ASSERT_TRUE(eventually([&] { return OSIsThreadTerminated(&t.thread) != FALSE; }));
  // The record can be created anew: no attached host thread is left behind.
  EXPECT_TRUE(OSCreateThread(&t.thread, report_and_return, nullptr, t.stack_top(), 4096, 16, 0));
}

TEST(OSThread, DetachingAFinishedThreadEndsIt) {
  Queue started(1);
  ConsoleThread t;
  ASSERT_TRUE(OSCreateThread(&t.thread, report_and_return, &started.queue, t.stack_top(), 4096, 16, 0));
  OSResumeThread(&t.thread);
  ASSERT_TRUE(eventually([&] { return state_of(t.thread) == OS_THREAD_STATE_MORIBUND; }));
  OSDetachThread(&t.thread);
  EXPECT_EQ(t.thread.state, OS_THREAD_STATE_NONE);
}

TEST(OSThread, CancelMarksTheThreadTerminatedAndLeavesItAsleep) {
  // The cancelled host thread sleeps on for the rest of the process, so its records never go away.
  static OSThreadQueue queue;
  static Queue woken(4);
  static Sleeper sleeper{&queue, &woken};
  static ConsoleThread t;
  OSInitThreadQueue(&queue);
  ASSERT_TRUE(OSCreateThread(&t.thread, Sleeper::entry, &sleeper, t.stack_top(), 4096, 16, 0));
  OSResumeThread(&t.thread);
  ASSERT_TRUE(eventually([&] { return state_of(t.thread) == OS_THREAD_STATE_WAITING; }));
  s32 active = OSCheckActiveThreads();

  OSDetachThread(&t.thread);
  OSCancelThread(&t.thread);
  EXPECT_TRUE(OSIsThreadTerminated(&t.thread));
  EXPECT_EQ(t.thread.state, OS_THREAD_STATE_NONE);
  EXPECT_EQ(queue.head, nullptr);
  EXPECT_EQ(OSCheckActiveThreads(), active - 1);

  // A wake-up of its old queue no longer revives it.
  OSWakeupThread(&queue);
  EXPECT_EQ(t.thread.state, OS_THREAD_STATE_NONE);
  EXPECT_FALSE(OSReceiveMessage(&woken.queue, nullptr, OS_MESSAGE_NOBLOCK));
}

TEST(OSThread, CancelOfAnAttachedThreadLetsJoinAnswerAtOnce) {
  static Queue in(1);
  static ConsoleThread t;
  OSInitMessageQueue(&in.queue, in.slots.data(), 1);
  ASSERT_TRUE(OSCreateThread(&t.thread, wait_for_message, &in.queue, t.stack_top(), 4096, 16, 0));
  OSResumeThread(&t.thread);
  OSCancelThread(&t.thread);
  EXPECT_EQ(t.thread.state, OS_THREAD_STATE_MORIBUND);
  EXPECT_TRUE(OSJoinThread(&t.thread, nullptr));
  // Let the host thread finish if it got going; it no longer writes into the record.
  OSSendMessage(&in.queue, os_test::as_message(9), OS_MESSAGE_NOBLOCK);
  EXPECT_TRUE(OSCreateThread(&t.thread, report_and_return, nullptr, t.stack_top(), 4096, 16, 0));
}

TEST(OSThread, ReCreatingAnAttachedRecordEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  os_test::log_sink();
  EXPECT_DEATH(
      {
        static Queue in(1);
        static ConsoleThread t;
        OSCreateThread(&t.thread, wait_for_message, &in.queue, t.stack_top(), 4096, 16, 0);
        OSResumeThread(&t.thread);
        OSCreateThread(&t.thread, wait_for_message, &in.queue, t.stack_top(), 4096, 16, 0);
      },
      "re-created");
}

TEST(OSThread, ForeignHostThreadsGetTheirOwnRecords) {
  OSThread* main_record = OSGetCurrentThread();
  ASSERT_EQ(main_record, vesk::os::default_thread());
  main_record->specific[0] = os_test::as_message(3);
  s32 active = OSCheckActiveThreads();

  OSThread* first = nullptr;
  OSThread* second = nullptr;
  std::thread a([&] { first = OSGetCurrentThread(); });
  a.join();
  std::thread b([&] {
    second = OSGetCurrentThread();
    EXPECT_EQ(OSGetCurrentThread(), second);
  });
  b.join();
  EXPECT_NE(first, main_record);
  EXPECT_NE(second, main_record);
  EXPECT_EQ(OSGetCurrentThread(), main_record);
  // The default record was not reset by the other threads.
  EXPECT_EQ(main_record->state, OS_THREAD_STATE_RUNNING);
  EXPECT_EQ(main_record->specific[0], os_test::as_message(3));
  EXPECT_EQ(OSCheckActiveThreads(), active);
  main_record->specific[0] = nullptr;
}

TEST(OSThread, BindingMovesTheDefaultRecordToTheCaller) {
  std::thread game([] {
    vesk::os::bind_main_thread();
    EXPECT_EQ(OSGetCurrentThread(), vesk::os::default_thread());
    // Started while the bound thread still runs, so it cannot reuse that thread's identity.
    std::thread other([] { EXPECT_NE(OSGetCurrentThread(), vesk::os::default_thread()); });
    other.join();
  });
  game.join();
  vesk::os::bind_main_thread();
  EXPECT_EQ(OSGetCurrentThread(), vesk::os::default_thread());
}

TEST(OSThread, PriorityCallsKeepToZeroTo31) {
  ConsoleThread t;
  ASSERT_TRUE(OSCreateThread(&t.thread, report_and_return, nullptr, t.stack_top(), 4096, 10, 0));
  EXPECT_FALSE(OSSetThreadPriority(&t.thread, 32));
  EXPECT_FALSE(OSSetThreadPriority(&t.thread, -1));
  EXPECT_FALSE(OSSetThreadPriority(nullptr, 3));
  EXPECT_TRUE(OSSetThreadPriority(&t.thread, 20));
  EXPECT_EQ(OSGetThreadPriority(&t.thread), 20);
  __OSPromoteThread(&t.thread, 5);
  EXPECT_EQ(t.thread.priority, 5);
  __OSPromoteThread(&t.thread, 9);
  EXPECT_EQ(t.thread.priority, 5);
  EXPECT_EQ(__OSGetEffectivePriority(&t.thread), 20);
  EXPECT_EQ(OSGetThreadPriority(nullptr), 16);
}

TEST(OSThread, SpecificSlotsBelongToTheCallingThread) {
  OSSetThreadSpecific(1, os_test::as_message(8));
  OSSetThreadSpecific(2, os_test::as_message(9));
  EXPECT_EQ(OSGetThreadSpecific(1), os_test::as_message(8));
  EXPECT_EQ(OSGetThreadSpecific(2), nullptr);
  std::thread other([] { EXPECT_EQ(OSGetThreadSpecific(1), nullptr); });
  other.join();
  OSSetThreadSpecific(1, nullptr);
}

TEST(OSThread, SchedulerCountersAnswerTheirPreviousValue) {
  s32 before = OSDisableScheduler();
  EXPECT_EQ(OSEnableScheduler(), before + 1);
  EXPECT_EQ(OSDisableInterrupts(), 0);
  EXPECT_EQ(OSRestoreInterrupts(1), 0);
  OSSwitchThreadCallback previous = OSSetSwitchThreadCallback(nullptr);
  EXPECT_EQ(OSSetSwitchThreadCallback(previous), nullptr);
}

TEST(OSThread, ThreadNamesAreCutToWhatLinuxKeeps) {
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {
      {"DVD thread", "DVD thread"},
      {"MemCardThreadIsLong", "MemCardThreadIs"},
      // A two-byte character that would straddle byte 15 is left out whole.
      {"abcdefghijklmn\xC3\xA9z", "abcdefghijklmn"},
  };
  for (const auto& c : cases) {
    char name[32] = {};
    std::thread t([&] {
      OSSetCurrentThreadName(c.name);
      pthread_getname_np(pthread_self(), name, sizeof(name));
    });
    t.join();
    EXPECT_STREQ(name, c.expected);
  }
}

TEST(OSThread, ContextsAreOnlyRemembered) {
  OSContext context{};
  OSContext* previous = OSGetCurrentContext();
  OSSetCurrentContext(&context);
  EXPECT_EQ(OSGetCurrentContext(), &context);
  OSSetCurrentContext(previous);
  EXPECT_EQ(OSGetStackPointer(), 0u);

  auto& sink = os_test::log_sink();
  sink.take();
  OSDumpContext(nullptr);
  OSDumpContext(&context);
  auto lines = sink.take();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "vesk::osReport: [PC] OSDumpContext: NULL context");
  EXPECT_NE(lines[1].find("no register info on PC"), std::string::npos);
}

TEST(OSThread, SwitchingStacksEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  os_test::log_sink();
  EXPECT_DEATH(OSSwitchStack(0), "OSSwitchStack");
  EXPECT_DEATH(OSSwitchFiber(0, 0), "OSSwitchFiber");
}
