// Engine threads: memory from the heap that holds them, the thread list, running.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "JUtility/JUTConsole.h"
#include "dadaza/time.hpp"
#include "narwick/os_time.h"

#include "JKernel/JKRExpHeap.h"
#include "JKernel/JKRThread.h"
#include "heap_fixture.hpp"

namespace {

class Worker : public JKRThread {
 public:
  explicit Worker(JKRHeap* heap) : JKRThread(heap, 1000, 4, 16) {}
  void* run() override {
    OSMessage message = nullptr;
    OSReceiveMessage(getMesgQueue(), &message, OS_MESSAGE_BLOCK);
    return message;
  }
};

class ThreadTest : public heap_test::HeapTest {};

}  // namespace

TEST_F(ThreadTest, ThreadTakesItsMemoryFromTheHeapAndRuns) {
  JKRExpHeap* heap = keep(JKRExpHeap::create(0x4000, nullptr, false));
  const s32 before = heap->getTotalFreeSize();
  const u32 threads = JKRThread::getList().getNumVorus();
  auto* worker = new (JKR_HEAP_TOKEN, heap, 0) Worker(heap);
  EXPECT_EQ(worker->mStackSize, 992u) << "rounded down to 32";
  EXPECT_EQ(worker->mThreadHeap, heap);
  EXPECT_EQ(JKRThread::searchThread(worker->getThreadRecord()), worker);
  EXPECT_EQ(JKRThread::searchThread(OSGetCurrentThread()), nullptr);
  EXPECT_LT(heap->getTotalFreeSize(), before - 992);
  worker->resume();
  OSSendMessage(worker->getMesgQueue(), reinterpret_cast<OSMessage>(7), OS_MESSAGE_BLOCK);
  void* result = nullptr;
  EXPECT_TRUE(OSJoinThread(worker->getThreadRecord(), &result));
  EXPECT_EQ(result, reinterpret_cast<void*>(7));
  jkrDelete(worker);
  EXPECT_EQ(heap->getTotalFreeSize(), before);
  EXPECT_EQ(JKRThread::getList().getNumVorus(), threads);
}

namespace {

std::atomic<int64_t> gFakeNanoseconds{0};
int64_t fake_now() { return gFakeNanoseconds.load(); }
// 1 ms of game time is 40,500 OS ticks.
void advance_ms(int64_t ms) { gFakeNanoseconds += ms * 1000000; }

class ThreadSwitchTest : public heap_test::HeapTest {
 protected:
  void SetUp() override {
    HeapTest::SetUp();
    dadaza::time::internal::set_now_function(&fake_now);
  }
  void TearDown() override {
    JKRThreadSwitch::destroyManager();
    JKRThreadSwitch::setPreCallback(nullptr);
    JKRThreadSwitch::setPostCallback(nullptr);
    dadaza::time::internal::set_now_function(nullptr);
    HeapTest::TearDown();
  }
};

std::vector<std::pair<OSThread*, OSThread*>> gHookCalls;
void record_hook(OSThread* from, OSThread* to) { gHookCalls.emplace_back(from, to); }

}  // namespace

TEST_F(ThreadSwitchTest, SwitchesAddUpLoadPerRegisteredThread) {
  OSThread recordA{};
  OSThread recordB{};
  JKRThread a(&recordA, 1);
  JKRThread b(&recordB, 1);
  JKRThreadSwitch* manager = JKRThreadSwitch::createManager(nullptr);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(JKRThreadSwitch::createManager(nullptr), manager) << "one manager";
  EXPECT_EQ(JKRThreadSwitch::enter(&a, 1), &a);
  EXPECT_EQ(JKRThreadSwitch::enter(&b, 2), &b);
  EXPECT_EQ(JKRThreadSwitch::enter(nullptr, 3), nullptr);
  gHookCalls.clear();
  JKRThreadSwitch::setPreCallback(&record_hook);
  JKRThreadSwitch::setPostCallback(&record_hook);

  // a runs 3 ms, b 1 ms, a 4 ms more.
  JKRThreadSwitch::callback(&recordB, &recordA);
  advance_ms(3);
  JKRThreadSwitch::callback(&recordA, &recordB);
  advance_ms(1);
  JKRThreadSwitch::callback(&recordB, &recordA);
  advance_ms(4);
  JKRThreadSwitch::callback(&recordA, &recordB);

  EXPECT_EQ(JKRThreadSwitch::getTotalCount(), 4u);
  EXPECT_EQ(gHookCalls.size(), 8u) << "both hooks on every switch";
  EXPECT_EQ(a.mSwitchCount, 2u);
  EXPECT_EQ(b.mSwitchCount, 2u);
  EXPECT_EQ(a.mLoadCost, 7u * 40500u);
  // b was switched out first while its last tick was still 0 from its registration.
  const u32 start = OSGetTick() - 8 * 40500;
  EXPECT_EQ(b.mLoadCost, start + 40500u);

  JKRThreadName_ names[] = {{1, const_cast<char*>("alpha")}, {0, nullptr}};
  JUTConsole* console = JUTConsole::create(60, 40, nullptr);
  console->print("stale");
  manager->draw(names, console);
  const std::string out = console->getText();
  jkrDelete(console);
  EXPECT_EQ(out.find("stale"), std::string::npos) << "draw clears the console";
  EXPECT_NE(out.find(" total: switch:  4  time:324000(1f)\n"), std::string::npos) << out;
  const std::string switchLabel = " switch:";
  EXPECT_NE(out.find(" [     alpha]" + switchLabel +
                     "    2  cost:87.5%\n"),
            std::string::npos)
      << out;
  // An id the table lacks shows as its number.
  EXPECT_NE(out.find(" [         2]" + switchLabel +
                     "    2"),
            std::string::npos)
      << out;
}

TEST_F(ThreadSwitchTest, SwitchingInRestoresTheThreadsHeap) {
  JKRExpHeap* mine = keep(JKRExpHeap::create(0x2000, nullptr, false));
  JKRExpHeap* other = keep(JKRExpHeap::create(0x2000, nullptr, false));
  OSThread recordA{};
  OSThread recordB{};
  JKRThread a(&recordA, 1);
  JKRThread b(&recordB, 1);
  JKRThreadSwitch::createManager(nullptr);

  mine->becomeCurrentHeap();
  JKRThreadSwitch::callback(&recordA, &recordB);
  EXPECT_EQ(a.mSavedHeap, mine);
  other->becomeCurrentHeap();
  JKRThreadSwitch::callback(&recordB, &recordA);
  EXPECT_EQ(JKRHeap::getCurrentHeap(), mine) << "a's heap comes back with a";
  EXPECT_EQ(b.mSavedHeap, other);

  // A saved heap that no longer exists follows the thread's error mode.
  struct Case {
    s32 mode;
    JKRHeap* expected;
  };
  JKRExpHeap* gone = JKRExpHeap::create(0x2000, nullptr, false);
  gone->destroy();
  for (const Case& c : {Case{2, other}, Case{3, JKRHeap::getSystemHeap()}, Case{1, other}}) {
    b.mSavedHeap = heap_test::opaque(static_cast<JKRHeap*>(gone));
    b.mHeapErrorMode = c.mode;
    other->becomeCurrentHeap();
    JKRThreadSwitch::callback(&recordA, &recordB);
    EXPECT_EQ(JKRHeap::getCurrentHeap(), c.expected) << "mode " << c.mode;
  }
  EXPECT_TRUE(heap_test::sink().contains("JKRThreadSwitch: currentHeap destroyed."));
  JKRHeap::getRootHeap()->becomeCurrentHeap();
}

TEST_F(ThreadSwitchTest, EnterOfAnUnlistedRecordRegistersTheArgument) {
  OSThread record{};
  JKRThread wrapper(&record, 1);
  wrapper.mThreadRecord = nullptr;  // no listed thread wraps it now
  JKRThread* found = JKRThreadSwitch::enter(&wrapper, 9);
  EXPECT_EQ(found, &wrapper);
  EXPECT_EQ(wrapper.mLoadValid, 1);
  EXPECT_EQ(wrapper.mLoadId, 9);
}

namespace {

std::atomic<int> gTaskSum{0};
void add_to_sum(void* argument) { gTaskSum += static_cast<int>(reinterpret_cast<intptr_t>(argument)); }

}  // namespace

TEST_F(ThreadTest, TaskRunsQueuedCallbacksAndReportsEachOne) {
  JKRExpHeap* heap = keep(JKRExpHeap::create(0x8000, nullptr, false));
  OSMessage endSlots[4];
  OSMessageQueue endQueue;
  OSInitMessageQueue(&endQueue, endSlots, 4);
  auto* task = new (JKR_HEAP_TOKEN, heap, 0) JKRTask(heap, 0x1000, 4, 16);
  task->setEndMesgQueue(&endQueue);
  EXPECT_EQ(task->check(), task->mStackSize) << "an untouched stack is all fill";
  EXPECT_FALSE(task->request(nullptr, nullptr, nullptr));
  gTaskSum = 0;
  for (int i = 1; i <= 4; ++i) {
    ASSERT_TRUE(task->request(&add_to_sum, reinterpret_cast<void*>(static_cast<intptr_t>(i)),
                              reinterpret_cast<void*>(static_cast<intptr_t>(10 * i))));
  }
  EXPECT_FALSE(task->request(&add_to_sum, nullptr, nullptr)) << "every slot is taken until the thread runs";
  task->resume();
  for (int i = 1; i <= 4; ++i) {
    OSMessage done = nullptr;
    ASSERT_TRUE(OSReceiveMessage(&endQueue, &done, OS_MESSAGE_BLOCK));
    EXPECT_EQ(done, reinterpret_cast<void*>(static_cast<intptr_t>(10 * i))) << "in order";
  }
  EXPECT_EQ(gTaskSum.load(), 10);
  OSSendMessage(task->getMesgQueue(), nullptr, OS_MESSAGE_BLOCK);
  EXPECT_TRUE(OSJoinThread(task->getThreadRecord(), nullptr));
  static_cast<u8*>(task->mStackMemory)[100] = 0;
  EXPECT_EQ(task->check(), 100u);
  const u32 tasks = JKRTask::sTaskList.getNumVorus();
  jkrDelete(task);
  EXPECT_EQ(JKRTask::sTaskList.getNumVorus(), tasks - 1);
}
