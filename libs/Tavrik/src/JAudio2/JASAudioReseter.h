#pragma once
// Fades the whole output to silence over a number of sub-frames, then drops every playing voice.
#include "narwick/types.h"

class JASAudioReseter {
 public:
  JASAudioReseter();
  ~JASAudioReseter();

  // False while a fade runs or when the callback list is full.
  bool start(u32 subFrames, bool stopAudioThread);
  void resume();
  s32 checkDone() const { return static_cast<s32>(mDone); }
  s32 calc();

  static s32 callback(void* reseter);

  u32 mRemaining;
  float mSavedLevel;
  u32 mDone;
  bool mStopAudioThread;
};
