#pragma once
// The console's audio thread. The host renders from its output callback instead, so it is never created.
#include "JAudio2/JASGlobalInstance.h"
#include "JKernel/JKRThread.h"
#include "narwick/types.h"

class JASAudioThread : public JKRThread, public JASGlobalInstance<JASAudioThread> {
 public:
  JASAudioThread(int stackSize, int messageCount, u32 priority);
  ~JASAudioThread() override;

  // Ends the program: the host has no audio thread.
  [[noreturn]] static void create(s32 priority);
  void* run() override;
  void stop();
  static void DMACallback();
  static void DSPCallback(void* argument);

  // Sub-frames still to render in the current frame.
  static volatile int snIntCount;
};
