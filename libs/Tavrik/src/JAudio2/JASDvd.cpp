#include "JAudio2/JASDvd.h"

#include "JAudio2/JASKernel.h"
#include "JKernel/JKRHeap.h"
#include "JKernel/JKRSolidHeap.h"
#include "narwick/os_message.h"

JASTaskThread* JASDvd::sThread = nullptr;

bool JASDvd::createThread(int priority, int messageCount, u32 stackSize) {
  if (sThread != nullptr) {
    return false;
  }
  JKRHeap* home = JASDram != nullptr ? static_cast<JKRHeap*>(JASDram) : JKRHeap::getSystemHeap();
  sThread = new (JKR_HEAP_TOKEN, home, 0) JASTaskThread(priority, messageCount, stackSize);
  if (sThread == nullptr) {
    return false;
  }
  JKRHeap* current = JKRHeap::getSystemHeap();
  sThread->setCurrentHeap(current != nullptr ? current : JKRHeap::getCurrentHeap());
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
