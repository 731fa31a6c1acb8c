// The audio task thread: commands run in order with copied or carried arguments; a full queue or a
// paused thread holds them back without losing any.
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "JAudio2/JASDvd.h"
#include "JAudio2/JASTaskThread.h"
#include "JKernel/JKRExpHeap.h"
#include "jas_test_memory.hpp"
#include "testing/heap_arena.hpp"
#include "testing/wait.hpp"

namespace {

std::mutex gSeenMutex;
std::vector<std::string> gSeen;

void note_copy(void* argument) {
  std::lock_guard<std::mutex> lock(gSeenMutex);
  gSeen.emplace_back(static_cast<const char*>(argument));
}

void note_pointer(void* argument) {
  std::lock_guard<std::mutex> lock(gSeenMutex);
  gSeen.emplace_back(*static_cast<std::string*>(argument));
}

size_t seen_count() {
  std::lock_guard<std::mutex> lock(gSeenMutex);
  return gSeen.size();
}

class TaskThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::root_heap();
    testing_support::reset_heaps();
    std::lock_guard<std::mutex> lock(gSeenMutex);
    gSeen.clear();
  }
  void TearDown() override {
    JASDvd::destroyThread();
    testing_support::reset_heaps();
  }
};

}  // namespace

TEST_F(TaskThreadTest, CommandsRunInOrderWithCopiedOrCarriedArguments) {
  ASSERT_TRUE(JASDvd::createThread(16, 8, 0x4000));
  EXPECT_FALSE(JASDvd::createThread(16, 8, 0x4000)) << "one loader thread";
  JASTaskThread* thread = JASDvd::getThreadPointer();
  ASSERT_NE(thread, nullptr);
  char text[32];
  std::strcpy(text, "copied");
  ASSERT_TRUE(thread->sendCmdMsg(&note_copy, text, sizeof(text)));
  std::strcpy(text, "changed after sending");
  std::string carried = "carried";
  ASSERT_TRUE(thread->sendCmdMsg(&note_pointer, &carried));
  ASSERT_TRUE(testing_support::wait_until([] { return seen_count() == 2; }));
  std::lock_guard<std::mutex> lock(gSeenMutex);
  EXPECT_EQ(gSeen, (std::vector<std::string>{"copied", "carried"}));
}

TEST_F(TaskThreadTest, PausedThreadHoldsCommandsUntilResumed) {
  ASSERT_TRUE(JASDvd::createThread(16, 4, 0x4000));
  JASTaskThread* thread = JASDvd::getThreadPointer();
  thread->pause(true);
  EXPECT_TRUE(thread->isPaused());
  std::string carried = "after resume";
  ASSERT_TRUE(thread->sendCmdMsg(&note_pointer, &carried));
  EXPECT_FALSE(testing_support::wait_until([] { return seen_count() != 0; }, std::chrono::milliseconds(50)));
  thread->pause(false);
  ASSERT_TRUE(testing_support::wait_until([] { return seen_count() == 1; }));
}

class TaskThreadOnEngineMemory : public TaskThreadTest {
 protected:
  void SetUp() override {
    TaskThreadTest::SetUp();
    jas_test::set_up_engine_memory(false);
  }
  void TearDown() override {
    JASDvd::destroyThread();
    jas_test::tear_down_engine_memory();
  }
};

TEST_F(TaskThreadOnEngineMemory, ArgumentsLongerThanAChunkCannotBeSent) {
  ASSERT_TRUE(JASDvd::createThread(16, 8, 0x4000));
  JASTaskThread* thread = JASDvd::getThreadPointer();
  std::vector<char> text(1024, 'a');
  text[1007] = '\0';
  EXPECT_EQ(thread->sendCmdMsg(&note_copy, text.data(), 1024 - 16 + 1), 0);
  EXPECT_NE(thread->sendCmdMsg(&note_copy, text.data(), 1024 - 16), 0);
  ASSERT_TRUE(testing_support::wait_until([] { return seen_count() == 1; }));
  std::lock_guard<std::mutex> lock(gSeenMutex);
  EXPECT_EQ(gSeen[0].size(), 1007u);
}

TEST_F(TaskThreadOnEngineMemory, AFullQueueRefusesTheCommandAndLosesNoneItTook) {
  constexpr int kQueue = 4;
  ASSERT_TRUE(JASDvd::createThread(16, kQueue, 0x4000));
  JASTaskThread* thread = JASDvd::getThreadPointer();
  thread->pause(true);
  std::string carried = "queued";
  int accepted = 0;
  // The thread may hold one message while it waits on the pause, so the queue takes one more at most.
  while (accepted <= kQueue + 1 && thread->sendCmdMsg(&note_pointer, &carried) != 0) {
    ++accepted;
  }
  EXPECT_GE(accepted, kQueue);
  EXPECT_LE(accepted, kQueue + 1) << "the loop ended on a refused command";
  thread->pause(false);
  ASSERT_TRUE(testing_support::wait_until([&] { return seen_count() == static_cast<size_t>(accepted); }));
}
