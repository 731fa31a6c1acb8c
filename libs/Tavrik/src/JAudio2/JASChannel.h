#pragma once
// One sounding note on a DSP channel.
#include "narwick/os_message.h"
#include "narwick/types.h"

class JASChannel {
 public:
  static constexpr int kBankDisposeCount = 16;

  // Makes the bank-dispose queue and empties the list; the host does it at engine start.
  static void initBankDisposeMsgQueue();
  // Once per sub-frame: the list becomes the bank identifiers queued since the last call.
  static void receiveBankDisposeMsg();
  // True when the bank is in the current dispose list.
  static bool isBankDisposed(const void* bank);

  static OSMessageQueue sBankDisposeMsgQ;
  static OSMessage sBankDisposeMsg[kBankDisposeCount];
  static const void* sBankDisposeList[kBankDisposeCount];
  static int sBankDisposeListSize;
};
