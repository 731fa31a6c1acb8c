#include "JAudio2/JASDvd.h"

#include "JKernel/JKRHeap.h"
#include "narwick/os_message.h"

JASTaskThread* JASDvd::sThread = nullptr;

bool JASDvd::createThread(int priority, int messageCount, u32 stackSize) {
  if (sThread != nullptr) {
    return false;
  }
  sThread = new (JKR_HEAP_TOKEN, JKRHeap::getSystemHeap(), 0) JASTaskThread(priority, messageCount, stackSize);
  if (sThread == nullptr) {
    return false;
  }
  sThread->resume();
  return true;
}

void JASDvd::destroyThread() {
  if (sThread == nullptr) {
    return;
  }
  OSSendMessage(sThread->getMesgQueue(), nullptr, OS_MESSAGE_BLOCK);
  OSJoinThread(sThread->getThreadRecord(), nullptr);
  JASTaskThread* ended = sThread;
  sThread = nullptr;
  jkrDelete(ended);
}
