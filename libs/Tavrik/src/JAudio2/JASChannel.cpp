#include "JAudio2/JASChannel.h"

namespace jas_channel {

bool sQueueReady = false;

}  // namespace jas_channel

OSMessageQueue JASChannel::sBankDisposeMsgQ;
OSMessage JASChannel::sBankDisposeMsg[JASChannel::kBankDisposeCount];
const void* JASChannel::sBankDisposeList[JASChannel::kBankDisposeCount];
int JASChannel::sBankDisposeListSize = 0;

void JASChannel::initBankDisposeMsgQueue() {
  OSInitMessageQueue(&sBankDisposeMsgQ, sBankDisposeMsg, kBankDisposeCount);
  sBankDisposeListSize = 0;
  jas_channel::sQueueReady = true;
}

void JASChannel::receiveBankDisposeMsg() {
  sBankDisposeListSize = 0;
  if (!jas_channel::sQueueReady) {
    return;
  }
  OSMessage message = nullptr;
  while (sBankDisposeListSize < kBankDisposeCount &&
         OSReceiveMessage(&sBankDisposeMsgQ, &message, OS_MESSAGE_NOBLOCK)) {
    sBankDisposeList[sBankDisposeListSize++] = message;
  }
}

bool JASChannel::isBankDisposed(const void* bank) {
  for (int i = 0; i < sBankDisposeListSize; ++i) {
    if (sBankDisposeList[i] == bank) {
      return true;
    }
  }
  return false;
}
