// Console OS message queues. The ring and its counters are the caller's; each queue address gets a host
// record with a lock and two wake signals. After a system reset every call fails.
#include "vesk/os/os_shims.hpp"

namespace vesk::os {
namespace {

// Created on first use and never destroyed: it must outlive every static object of the process.
struct MsgQueueTable {
  std::mutex lock;
  MsgQueueMap map;
};
MsgQueueTable& msg_queue_table() {
  static auto* table = new MsgQueueTable;
  return *table;
}

// A queue without an array or room is not usable; refusing it keeps the ring arithmetic in bounds.
bool usable(const OSMessageQueue* queue) {
  return queue->msgArray != nullptr && queue->msgCount > 0 && queue->firstIndex >= 0 &&
         queue->firstIndex < queue->msgCount && queue->usedCount >= 0 && queue->usedCount <= queue->msgCount;
}

enum class End { Tail, Head };

BOOL put(OSMessageQueue* queue, OSMessage msg, s32 flags, End end) {
  if (queue == nullptr) {
    return FALSE;
  }
  PCMessageQueueData& data = GetMsgQueueData(queue);
  std::unique_lock guard(data.lock);
  if (!usable(queue)) {
    return FALSE;
  }
  if (queue->usedCount >= queue->msgCount) {
    if (flags == OS_MESSAGE_NOBLOCK) {
      return FALSE;
    }
    data.notFull.wait(guard, [&] { return queue->usedCount < queue->msgCount || shutting_down(); });
  }
  if (shutting_down()) {
    return FALSE;
  }
  if (end == End::Tail) {
    queue->msgArray[(queue->firstIndex + queue->usedCount) % queue->msgCount] = msg;
  } else {
    queue->firstIndex = (queue->msgCount + queue->firstIndex - 1) % queue->msgCount;
    queue->msgArray[queue->firstIndex] = msg;
  }
  ++queue->usedCount;
  data.notEmpty.notify_one();
  return TRUE;
}

}  // namespace

PCMessageQueueData& GetMsgQueueData(OSMessageQueue* queue) {
  MsgQueueTable& table = msg_queue_table();
  std::lock_guard guard(table.lock);
  auto& slot = table.map[queue];
  if (!slot) {
    slot = std::make_unique<PCMessageQueueData>();
  }
  return *slot;
}

MsgQueueMap& GetMsgQueueMap() { return msg_queue_table().map; }
std::mutex& GetMsgQueueMapMutex() { return msg_queue_table().lock; }

void ClearMsgQueueMap() {
  MsgQueueTable& table = msg_queue_table();
  std::lock_guard guard(table.lock);
  for (auto& [queue, data] : table.map) {
    std::lock_guard inner(data->lock);
    data->notEmpty.notify_all();
    data->notFull.notify_all();
  }
}

}  // namespace vesk::os

using namespace vesk::os;

extern "C" {

void OSInitMessageQueue(OSMessageQueue* queue, OSMessage* msgArray, s32 msgCount) {
  if (queue == nullptr) {
    return;
  }
  PCMessageQueueData& data = GetMsgQueueData(queue);
  std::lock_guard guard(data.lock);
  OSInitThreadQueue(&queue->queueSend);
  OSInitThreadQueue(&queue->queueReceive);
  queue->msgArray = msgArray;
  queue->msgCount = msgCount;
  queue->firstIndex = 0;
  queue->usedCount = 0;
}

BOOL OSSendMessage(OSMessageQueue* queue, OSMessage msg, s32 flags) { return put(queue, msg, flags, End::Tail); }

BOOL OSJamMessage(OSMessageQueue* queue, OSMessage msg, s32 flags) { return put(queue, msg, flags, End::Head); }

BOOL OSReceiveMessage(OSMessageQueue* queue, OSMessage* msg, s32 flags) {
  if (queue == nullptr) {
    return FALSE;
  }
  PCMessageQueueData& data = GetMsgQueueData(queue);
  std::unique_lock guard(data.lock);
  if (!usable(queue)) {
    return FALSE;
  }
  if (queue->usedCount == 0) {
    if (flags == OS_MESSAGE_NOBLOCK) {
      return FALSE;
    }
    data.notEmpty.wait(guard, [&] { return queue->usedCount > 0 || shutting_down(); });
  }
  if (shutting_down()) {
    return FALSE;
  }
  if (msg != nullptr) {
    *msg = queue->msgArray[queue->firstIndex];
  }
  queue->firstIndex = (queue->firstIndex + 1) % queue->msgCount;
  --queue->usedCount;
  data.notFull.notify_one();
  return TRUE;
}

}  // extern "C"
