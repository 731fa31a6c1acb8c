// Engine threads: memory from the heap that holds them, the thread list, running.
#include <gtest/gtest.h>

#include <atomic>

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
