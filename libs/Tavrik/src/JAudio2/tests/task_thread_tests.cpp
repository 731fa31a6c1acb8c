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
