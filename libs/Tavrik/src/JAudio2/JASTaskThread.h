#pragma once
// The audio engine's task thread: runs command messages one at a time, in the order they were sent.
#include "JKernel/JKRThread.h"

class JKRHeap;
#include "narwick/os_thread.h"
#include "narwick/types.h"

class JASTaskThread : public JKRThread {
 public:
  typedef void (*Command)(void* argument);

  JASTaskThread(int priority, int messageCount, u32 stackSize);
  ~JASTaskThread() override;

  void* run() override;

  // Copies `length` bytes of data into the message and queues fn(copy) without blocking; 0 when the
  // message cannot be allocated or the queue is full (the message is freed again).
  int sendCmdMsg(Command fn, const void* data, u32 length);
  // Queues fn(argument) without blocking; 0 as above.
  int sendCmdMsg(Command fn, void* argument);
  void pause(bool paused);
  bool isPaused() const { return mPaused; }
  // The heap the thread makes current when it starts running.
  void setCurrentHeap(JKRHeap* heap) { mCurrentHeap = heap; }

 private:
  void* allocCallStack(Command fn, const void* data, u32 length);
  void* allocCallStack(Command fn, void* argument);
  int post(void* message);
  static void freeCallStack(void* message);

  OSMutex mPauseMutex;
  OSCond mPauseCond;
  bool mPaused;
  JKRHeap* mCurrentHeap = nullptr;
};
