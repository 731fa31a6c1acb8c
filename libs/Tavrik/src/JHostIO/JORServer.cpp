#include "JHostIO/JORServer.h"

#include <cstdint>
#include <cstring>

#include "JHostIO/JHIRL.h"
#include "JHostIO/JORFile.h"
#include "JKernel/JKRHeap.h"

namespace jor_server {

// Reads big-endian fields of a frame body; past the end every read gives 0 and marks the reader bad.
class BodyReader {
 public:
  BodyReader(const char* data, s32 size)
      : mData(reinterpret_cast<const u8*>(data)), mSize(size > 0 ? static_cast<u32>(size) : 0) {}
  bool good() const { return mGood; }
  u32 remaining() const { return mSize - mPos; }
  const u8* take(u32 n) {
    if (n > remaining()) {
      mGood = false;
      mPos = mSize;
      return nullptr;
    }
    const u8* at = mData + mPos;
    mPos += n;
    return at;
  }
  u32 u32v() {
    const u8* p = take(4);
    return p == nullptr ? 0 : (static_cast<u32>(p[0]) << 24) | (static_cast<u32>(p[1]) << 16) |
                                  (static_cast<u32>(p[2]) << 8) | p[3];
  }
  u16 u16v() {
    const u8* p = take(2);
    return p == nullptr ? 0 : static_cast<u16>((p[0] << 8) | p[1]);
  }
  // A text into `out`, cut to `capacity` - 1 characters and terminated.
  void text(char* out, u32 capacity) {
    const u16 length = u16v();
    const u8* p = take(length);
    copy_cut(out, capacity, p, p != nullptr ? length : 0);
  }
  static void copy_cut(char* out, u32 capacity, const u8* p, u32 length) {
    if (capacity == 0) {
      return;
    }
    const u32 kept = length < capacity - 1 ? length : capacity - 1;
    if (kept != 0) {
      std::memcpy(out, p, kept);
    }
    out[kept] = '\0';
  }

 private:
  const u8* mData;
  u32 mSize;
  u32 mPos = 0;
  bool mGood = true;
};

u32 handle_of(const void* object) { return static_cast<u32>(reinterpret_cast<uintptr_t>(object)); }

void file_reply(JORFile* file, BodyReader& in, u32 sub) {
  switch (sub) {
    case 0: {
      const u32 id = in.u32v();
      const u32 size = in.u32v();
      const u16 length = in.u16v();
      const u16 a = in.u16v();
      const u16 b = in.u16v();
      const u8* name = in.take(length);
      if (!in.good()) {
        return;
      }
      file->mHostFileId = id;
      file->mFileSize = size;
      file->mNameLength = length;
      file->mReplyValue0 = a;
      file->mReplyValue1 = b;
      BodyReader::copy_cut(file->mName, sizeof(file->mName), name, length);
      file->mStatus = 2;
      break;
    }
    case 1:
      in.u32v();
      file->mStatus = 3;
      break;
    case 2: {
      const u32 phase = in.u32v();
      if (phase == 1 || phase == 4 || phase == 6) {
        file->mStatus = phase;
      } else if (phase == 5) {
        const u32 offset = in.u32v();
        const u32 size = in.u32v();
        const u8* data = in.take(size);
        if (!in.good() || !file->mReading) {
          return;
        }
        // The stream keeps the write inside the caller's buffer.
        file->mReadTarget.seek(static_cast<s32>(offset), JSUStreamSeekFrom_SET);
        file->mReadTarget.write(data, static_cast<s32>(size));
        file->mStatus = 5;
      }
      break;
    }
    case 3: {
      const u32 status = in.u32v();
      if (in.good()) {
        file->mStatus = status;
      }
      break;
    }
    default:
      break;
  }
}

void dir_reply(JORDir* dir, BodyReader& in, u32 sub, u32 status) {
  dir->mStatus = status;
  if (status == 2) {
    return;
  }
  if (sub == 2) {
    dir->mWords[0] = in.u32v();
  }
  if (sub == 0 || sub == 5 || sub == 2 || sub == 3) {
    for (int i = 1; i <= 3; ++i) dir->mWords[i] = in.u32v();
    in.text(dir->mName, sizeof(dir->mName));
  }
}

void host_info_reply(JORHostInfo* request, BodyReader& in, u32 kind, u32 status) {
  if (status == 0) {
    request->mResult = 2;
    return;
  }
  if (kind == 0 || kind == 1) {
    auto* text = static_cast<JORHostInfo_String*>(request);
    const u32 capacity = text->mCapacity < 256 ? text->mCapacity : 256;
    in.text(text->mBuffer, capacity);
  } else if (kind == 2) {
    u16 v[8];
    for (u16& value : v) value = in.u16v();
    if (in.good()) {
      OSCalendarTime* time = static_cast<JORHostInfo_CalendarTime*>(request)->mTime;
      time->year = v[0];
      time->mon = v[1] - 1;
      time->wday = v[2];
      time->mday = v[3];
      time->hour = v[4];
      time->min = v[5];
      time->sec = v[6];
      time->msec = v[7];
      time->usec = 0;
      time->yday = time->mday + JORGetYearDays(time->year, time->mon);
    }
  }
  request->mResult = 1;
}

constexpr u8 kDoneBody[4] = {0, 0, 0, 0x10};
constexpr u8 kResetBody[4] = {0, 0, 0, 0};

}  // namespace jor_server

JORServer* JORServer::instance = nullptr;
OSTime JORServer::sWaitTimeout = OSSecondsToTicks(static_cast<OSTime>(30));

JORServer* JORServer::create() {
  if (instance == nullptr) {
    instance = new (JKR_HEAP_TOKEN) JORServer();
  }
  return instance;
}

void JORServer::destroy() {
  jkrDelete(instance);
  instance = nullptr;
}

JORServer::JORServer() : JHITag<JHICmnMem>(kTag) {}

JORServer::~JORServer() {
  while (mCallbackList != nullptr) {
    mCallbackList->unlink();
  }
  if (instance == this) {
    instance = nullptr;
  }
}

JORMContext* JORServer::attachMCTX(u32 type) {
  mMContext.begin(type);
  return &mMContext;
}

bool JORServer::sendFrame(const u8* body, u32 size) {
  JHIComPortManager<JHICmnMem>* port = getPortManager();
  if (port == nullptr) {
    return false;
  }
  JHICommBufWriter* writer = port->getWriter();
  const int free = writer->writeBegin();
  if (free < 0 || static_cast<u32>(free) < size + 8) {
    return false;
  }
  const u8 head[8] = {static_cast<u8>(kTag >> 24), static_cast<u8>(kTag >> 16), static_cast<u8>(kTag >> 8),
                      static_cast<u8>(kTag),       static_cast<u8>(size >> 24), static_cast<u8>(size >> 16),
                      static_cast<u8>(size >> 8),  static_cast<u8>(size)};
  writer->write(head, 8);
  writer->write(body, static_cast<int>(size));
  writer->writeEnd();
  return true;
}

void JORServer::releaseMCTX(JORMContext* context) {
  if (context->size() < 5 || !context->isGood()) {
    return;
  }
  sendFrame(context->data(), context->size());
}

void JORServer::setRootNode(const char* name, JORReflexible* node, u32 flags, u32 value) {
  jor_server::BodyReader::copy_cut(mRootName, sizeof(mRootName),
                                   reinterpret_cast<const u8*>(name != nullptr ? name : "ルート"),
                                   static_cast<u32>(std::strlen(name != nullptr ? name : "ルート")));
  mRootNode = node;
  mRootFlags = flags;
  mRootValue = value;
}

void JORServer::doneEvent() {
  if (mEventDone != 0) {
    return;
  }
  mEventDone = 1;
  sendFrame(jor_server::kDoneBody, 4);
}

void JORServer::sendReset() { sendFrame(jor_server::kResetBody, 4); }

void JORServer::dispatchEvent() {
  if (mEventPending == 0) {
    return;
  }
  mEventPending = 0;
  mEventDone = 0;
  if ((mEventID & 0x80000000) != 0 && mUseCallbackList != 0) {
    for (JOREventCallbackListNode* node = mCallbackList; node != nullptr; node = node->mNext) {
      if (node->mLowestId <= mEventID && mEventID <= node->mHighestId && node->JORAct(mEventID, mEventText)) {
        break;
      }
    }
  } else if (mEventCallback != nullptr) {
    mEventCallback(mEventID, mEventText);
  }
  doneEvent();
}

void JORServer::addWaiter(EWaitKind kind, void* object) {
  removeWaiter(object);
  if (mWaiterCount < kMaxWaiters) {
    mWaiters[mWaiterCount++] = {jor_server::handle_of(object), kind, object};
  }
}

void JORServer::removeWaiter(void* object) {
  for (u32 i = 0; i < mWaiterCount; ++i) {
    if (mWaiters[i].object == object) {
      mWaiters[i] = mWaiters[--mWaiterCount];
      return;
    }
  }
}

void* JORServer::findWaiter(EWaitKind kind, u32 handle) const {
  for (u32 i = 0; i < mWaiterCount; ++i) {
    if (mWaiters[i].kind == kind && mWaiters[i].handle == handle) {
      return mWaiters[i].object;
    }
  }
  return nullptr;
}

void JORServer::receive(const char* data, s32 size) {
  jor_server::BodyReader in(data, size);
  const u32 type = in.u32v();
  if (!in.good()) {
    return;
  }
  switch (type) {
    case 1:
      if (mRootNode != nullptr) {
        JORMContext* context = attachMCTX(2);
        context->genNodeSub(mRootName, mRootNode, mRootFlags, mRootValue);
        releaseMCTX(context);
      }
      break;
    case 9: {
      const u32 sub = in.u32v();
      const u32 handle = in.u32v();
      if (auto* file = static_cast<JORFile*>(findWaiter(cWait_File, handle)); file != nullptr && in.good()) {
        jor_server::file_reply(file, in, sub);
      }
      break;
    }
    case 10:
    case 15: {
      const u32 handle = in.u32v();
      const u32 value = in.u32v();
      if (auto* cell = static_cast<u32*>(findWaiter(cWait_Cell, handle)); cell != nullptr && in.good()) {
        *cell = value;
      }
      break;
    }
    case 11: {
      if (mEventDone != 1 || mEventPending != 0) {
        break;  // the previous event is not acknowledged yet
      }
      const u32 id = in.u32v();
      const u16 length = in.u16v();
      const u8* text = in.take(length);
      if (!in.good()) {
        break;
      }
      mEventID = id;
      jor_server::BodyReader::copy_cut(mEventText, kEventTextSize, text, length);
      mEventPending = 1;
      break;
    }
    case 13: {
      const u32 sub = in.u32v();
      const u32 handle = in.u32v();
      const u32 status = in.u32v();
      if (auto* dir = static_cast<JORDir*>(findWaiter(cWait_Dir, handle)); dir != nullptr && in.good()) {
        jor_server::dir_reply(dir, in, sub, status);
      }
      break;
    }
    case 14: {
      const u32 kind = in.u32v();
      const u32 handle = in.u32v();
      const u32 status = in.u32v();
      if (auto* request = static_cast<JORHostInfo*>(findWaiter(cWait_HostInfo, handle));
          request != nullptr && in.good()) {
        jor_server::host_info_reply(request, in, kind, status);
      }
      break;
    }
    default:
      break;  // property, node and generic events reach no object
  }
}

void JORServer::defSetVal(void* destination, u32 bits, s32 value) {
  if (bits == 32) {
    *static_cast<u32*>(destination) = static_cast<u32>(value);
  } else if (bits == 16) {
    *static_cast<u16*>(destination) = static_cast<u16>(value);
  } else if (bits == 8) {
    *static_cast<u8*>(destination) = static_cast<u8>(value);
  }
}

void JORServer::defSetBitVal(void* destination, u32 bits, u16 value, u16 mask) {
  if (bits == 16) {
    u16* p = static_cast<u16*>(destination);
    *p = static_cast<u16>((*p & ~mask) | (value & mask));
  } else if (bits == 8) {
    u8* p = static_cast<u8*>(destination);
    *p = static_cast<u8>((*p & ~mask) | (value & mask));
  }
}

JOREventCallbackListNode::JOREventCallbackListNode(u32 lowest, u32 highest, bool append)
    : mLowestId(lowest), mHighestId(highest) {
  if (append) {
    JORAppend(this);
  }
}

void JORAppend(JOREventCallbackListNode* node) {
  JORServer* server = JORServer::instance;
  if (server == nullptr) {
    return;
  }
  node->unlink();
  node->mNext = server->mCallbackList;
  if (server->mCallbackList != nullptr) {
    server->mCallbackList->mPrev = node;
  }
  server->mCallbackList = node;
  node->mList = &server->mCallbackList;
}

void JORRemove(JOREventCallbackListNode* node) { node->unlink(); }

void JOREventStep() {
  if (JHIComPortManager<JHICmnMem>* port = JHIComPortManager<JHICmnMem>::instance) {
    port->dispatchMessage();
  }
  if (JORServer* server = JORServer::instance) {
    server->dispatchEvent();
  }
  JHIEventLoop();
}

bool JORWaitUntil(const std::function<bool()>& done) {
  const OSTime start = OSGetTime();
  for (;;) {
    JOREventStep();
    if (done()) {
      return true;
    }
    if (OSGetTime() - start >= JORServer::sWaitTimeout) {
      return false;
    }
  }
}

u32 JORMessageBox(const char* text, const char* caption, u32 style) {
  JORServer* server = JORServer::instance;
  if (server == nullptr) {
    return 0;
  }
  u32 cell = 0;
  server->addWaiter(JORServer::cWait_Cell, &cell);
  JORMContext* context = server->attachMCTX(10);
  context->openMessageBox(&cell, style, text, caption);
  server->releaseMCTX(context);
  JORWaitUntil([&cell] { return cell != 0; });
  server->removeWaiter(&cell);
  return cell;
}

bool JORGetHostInfo(u32 kind, JORHostInfo* request) {
  JORServer* server = JORServer::instance;
  if (server == nullptr) {
    return false;
  }
  request->mResult = 0;
  server->addWaiter(JORServer::cWait_HostInfo, request);
  JORMContext* context = server->attachMCTX(14);
  context->sendHostInfoRequest(kind, request);
  server->releaseMCTX(context);
  JORWaitUntil([request] { return request->mResult != 0; });
  server->removeWaiter(request);
  return request->mResult == 1;
}

bool JORGetComputerName(char* buffer, u32 capacity) {
  JORHostInfo_String request(buffer, capacity);
  return JORGetHostInfo(0, &request);
}

bool JORGetUserName(char* buffer, u32 capacity) {
  JORHostInfo_String request(buffer, capacity);
  return JORGetHostInfo(1, &request);
}

bool JORGetLocalTime(OSCalendarTime* time) {
  JORHostInfo_CalendarTime request(time);
  return JORGetHostInfo(2, &request);
}

bool IsLeapYear(s32 year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

s32 JORGetYearDays(s32 year, s32 month) {
  static constexpr s32 kLeap[12] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
  static constexpr s32 kCommon[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  if (month < 0 || month > 11) {
    return 0;
  }
  return IsLeapYear(year) ? kLeap[month] : kCommon[month];
}
