#pragma once
// The object server of the host I/O voru: receives the host tool's frames, keeps one pending tool event,
// sends the messages that code builds, and answers file, message-box and host-information requests.
#include <functional>

#include "JHostIO/JHIComm.h"
#include "JHostIO/JORMContext.h"
#include "narwick/os_time.h"
#include "narwick/types.h"

class JORReflexible;

class JOREventCallbackListNode {
 public:
  JOREventCallbackListNode() = default;
  // With `append`, joins the server's list (at its front) when there is a server.
  JOREventCallbackListNode(u32 lowest, u32 highest, bool append);
  // Handles a tool event with an id in [mLowestId, mHighestId]; the base handles none.
  virtual bool JORAct(u32 id, const char* text);
  virtual ~JOREventCallbackListNode() { unlink(); }
  JOREventCallbackListNode(const JOREventCallbackListNode&) = delete;
  JOREventCallbackListNode& operator=(const JOREventCallbackListNode&) = delete;

  void unlink() {
    if (mList == nullptr) {
      return;
    }
    if (mPrev != nullptr) {
      mPrev->mNext = mNext;
    } else {
      *mList = mNext;
    }
    if (mNext != nullptr) {
      mNext->mPrev = mPrev;
    }
    mNext = nullptr;
    mPrev = nullptr;
    mList = nullptr;
  }

  JOREventCallbackListNode* mNext = nullptr;
  JOREventCallbackListNode* mPrev = nullptr;
  u32 mLowestId = 0;
  u32 mHighestId = 0;
  JOREventCallbackListNode** mList = nullptr;  // the list head it is linked into
};

void JORAppend(JOREventCallbackListNode* node);
void JORRemove(JOREventCallbackListNode* node);

// Reply record of the directory services.
struct JORDir {
  u32 mStatus = 0;
  u32 mWords[4] = {};
  char mName[256] = {};
};

class JORServer : public JHITag<JHICmnMem> {
 public:
  static constexpr u32 kTag = 0x4F526566;
  static constexpr u32 kEventTextSize = 4096;
  // What a waiting object waits for.
  enum EWaitKind { cWait_File = 1, cWait_Cell = 2, cWait_HostInfo = 3, cWait_Dir = 4 };

  static JORServer* create();
  // Ends the server (tests and shutdown).
  static void destroy();

  JORServer();
  ~JORServer() override;

  // One frame body from the tool.
  void receive(const char* data, s32 size) override;
  JORMContext* attachMCTX(u32 type);
  // Sends the message when the comm writer has room for the whole frame; drops it otherwise.
  void releaseMCTX(JORMContext* context);
  void setRootNode(const char* name, JORReflexible* node, u32 flags, u32 value);
  void doneEvent();
  void sendReset();
  // Runs the pending tool event, if any, through the callback list or the plain callback, and acknowledges it.
  void dispatchEvent();

  static void defSetVal(void* destination, u32 bits, s32 value);
  static void defSetBitVal(void* destination, u32 bits, u16 value, u16 mask);

  // Objects waiting for a reply, named by the low 32 bits of their identity.
  void addWaiter(EWaitKind kind, void* object);
  void removeWaiter(void* object);
  void* findWaiter(EWaitKind kind, u32 handle) const;

  using EventCallback = void (*)(u32 id, const char* text);
  void setEventCallback(EventCallback callback) { mEventCallback = callback; }
  void useCallbackList(bool on) { mUseCallbackList = on ? 1 : 0; }

  static JORServer* instance;
  // How long a request waits for the tool's reply.
  static OSTime sWaitTimeout;

  JORMContext mMContext;
  JORReflexible* mRootNode = nullptr;
  char mRootName[64] = {};
  u32 mRootFlags = 0;
  u32 mRootValue = 0;
  u8 mEventPending = 0;
  u8 mEventDone = 1;
  u32 mEventID = 0;
  char mEventText[kEventTextSize] = {};
  EventCallback mEventCallback = nullptr;
  u8 mUseCallbackList = 0;
  JOREventCallbackListNode* mCallbackList = nullptr;

 private:
  struct Waiter {
    u32 handle;
    EWaitKind kind;
    void* object;
  };
  static constexpr u32 kMaxWaiters = 16;
  Waiter mWaiters[kMaxWaiters] = {};
  u32 mWaiterCount = 0;

  bool sendFrame(const u8* body, u32 size);
};

// One event step: the comm reader's frames, the pending tool event, the voru pump.
void JOREventStep();
// Runs event steps until `done` holds or the wait times out; whether it holds.
bool JORWaitUntil(const std::function<bool()>& done);

// A request to the host tool for its computer name, user name or local time.
class JORHostInfo {
 public:
  virtual ~JORHostInfo() = default;
  u32 mResult = 0;  // 0 waiting, 1 answered, 2 failed
};

class JORHostInfo_String : public JORHostInfo {
 public:
  JORHostInfo_String(char* buffer, u32 capacity) : mBuffer(buffer), mCapacity(capacity) {}
  char* mBuffer;
  u32 mCapacity;
};

class JORHostInfo_CalendarTime : public JORHostInfo {
 public:
  explicit JORHostInfo_CalendarTime(OSCalendarTime* time) : mTime(time) {}
  OSCalendarTime* mTime;
};

u32 JORMessageBox(const char* text, const char* caption, u32 style);
bool JORGetHostInfo(u32 kind, JORHostInfo* request);
bool JORGetComputerName(char* buffer, u32 capacity);
bool JORGetUserName(char* buffer, u32 capacity);
bool JORGetLocalTime(OSCalendarTime* time);
// Days of the year before the month (index 0-11).
s32 JORGetYearDays(s32 year, s32 month);
bool IsLeapYear(s32 year);
