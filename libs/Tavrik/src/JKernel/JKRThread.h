#pragma once
// An engine thread: an OS thread with its stack and record taken from a heap, and a message queue
// through which other threads hand it work. The switch accounting measures per-thread load; tasks run
// queued callbacks.
#include "JKernel/JKRDisposer.h"
#include "JSupport/JSUList.h"
#include "narwick/os_message.h"
#include "narwick/os_thread.h"
#include "narwick/types.h"

class JKRHeap;
class JUTConsole;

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

// Maps load ids to display names; ended by an entry whose name is null.
struct JKRThreadName_ {
  s32 id;
  char* name;
};

typedef void (*JKRThreadSwitch_PreCallback)(OSThread* from, OSThread* to);
typedef void (*JKRThreadSwitch_PostCallback)(OSThread* from, OSThread* to);

// Process-wide accounting meant to run on every thread switch: per-thread load and the current heap of
// each thread. The OS layer stores the hook without calling it on this host, so the counts stay at zero
// unless someone calls `callback` itself.
class JKRThreadSwitch {
 public:
  static JKRThreadSwitch* createManager(JKRHeap* heap);
  static JKRThreadSwitch* getManager() { return sManager; }
  static void callback(OSThread* from, OSThread* to);
  static JKRThread* enter(JKRThread* thread, int id);
  static void destroyManager();

  static JKRThreadSwitch_PreCallback setPreCallback(JKRThreadSwitch_PreCallback callback);
  static JKRThreadSwitch_PostCallback setPostCallback(JKRThreadSwitch_PostCallback callback);
  static u32 getTotalCount() { return sTotalCount; }

  virtual void draw(JKRThreadName_* names);
  virtual void draw(JKRThreadName_* names, JUTConsole* console);
  virtual ~JKRThreadSwitch();

  JKRHeap* mManagerHeap;
  bool mSetNextHeap;
  u32 mFrame;
  u32 mFrameStep;
  u64 mTotalTime;

  static JKRThreadSwitch* sManager;
  static u32 sTotalCount;
  static u32 sTotalStart;
  static JKRThreadSwitch_PreCallback mUserPreCallback;
  static JKRThreadSwitch_PostCallback mUserPostCallback;

 private:
  explicit JKRThreadSwitch(JKRHeap* heap);
};

// A thread that runs queued callbacks, one request per message.
class JKRTask : public JKRThread {
 public:
  typedef void (*RequestFunc)(void* argument);
  struct Request {
    RequestFunc mCallback;
    void* mArgument;
    void* mMessage;
  };

  JKRTask(JKRHeap* heap, u32 stackSize, int messageCount, int priority);
  ~JKRTask() override;

  void* run() override;
  // Queues fn(argument) without blocking; false when every request slot is in use or the queue is full.
  bool request(RequestFunc fn, void* argument, void* message);
  // The index of the first byte of the stack, from index 4 on, that is no longer the fill pattern.
  u32 check() const;

  void setEndMesgQueue(OSMessageQueue* queue) { mEndMesgQueue = queue; }

  JSUVoru<JKRTask> mTaskVoru;
  OSMessageQueue* mEndMesgQueue;
  Request* mRequests;
  u32 mRequestCount;

  static JSUList<JKRTask> sTaskList;
  static OSMessageQueue sEndMesgQueue;

 private:
  OSMutex mRequestMutex;
};
