#pragma once
// An engine thread: an OS thread with its stack and record taken from a heap, and a message queue
// through which other threads hand it work.
#include "JKernel/JKRDisposer.h"
#include "JSupport/JSUList.h"
#include "narwick/os_message.h"
#include "narwick/os_thread.h"
#include "narwick/types.h"

class JKRHeap;

class JKRThread : public JKRDisposer {
 public:
  JKRThread(u32 stackSize, int messageCount, int priority);
  JKRThread(JKRHeap* heap, u32 stackSize, int messageCount, int priority);
  JKRThread(OSThread* thread, int messageCount);
  ~JKRThread() override;

  virtual void* run() { return nullptr; }

  static void* start(void* thread);
  static JKRThread* searchThread(OSThread* thread);
  static JSUList<JKRThread>& getList() { return sThreadList; }

  OSThread* getThreadRecord() const { return mThreadRecord; }
  OSMessageQueue* getMesgQueue() { return &mMessageQueue; }
  void resume() { OSResumeThread(mThreadRecord); }
  void setThreadName(char* name) { mThreadName = name; }

  JSUVoru<JKRThread> mThreadListVoru;
  JKRHeap* mThreadHeap;
  OSThread* mThreadRecord;
  OSMessageQueue mMessageQueue;
  OSMessage* mMesgBuffer;
  s32 mMessageCount;
  void* mStackMemory;
  u32 mStackSize;
  u8 mLoadValid;
  u32 mLoadCost;
  u32 mSwitchCount;
  u32 mLastTick;
  s32 mLoadId;
  JKRHeap* mSavedHeap;
  s32 mHeapErrorMode;
  char* mThreadName;

  static JSUList<JKRThread> sThreadList;

 private:
  void setCommon_mesgQueue(JKRHeap* heap, int messageCount);
  void setCommon_heapSpecified(JKRHeap* heap, u32 stackSize, int priority);
};
