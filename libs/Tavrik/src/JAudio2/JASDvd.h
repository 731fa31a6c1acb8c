#pragma once
#include "JAudio2/JASTaskThread.h"

// The audio loader thread: wave, archive and stream loads, and disc commands handed over while audio runs.
class JASDvd {
 public:
  static bool createThread(int priority, int messageCount, u32 stackSize);
  static JASTaskThread* getThreadPointer() { return sThread; }
  // Ends the thread once its queue has drained; for the host's shutdown and for tests.
  static void destroyThread();

  static JASTaskThread* sThread;
};
