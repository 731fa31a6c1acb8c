#pragma once
// A low-frequency oscillator (vibrato, tremolo) stepped once per sub-frame.
#include "narwick/types.h"

class JASLfo {
 public:
  JASLfo();

  // 0 while the delay runs or without depth; else depth x sin(2 pi x phase).
  float getValue() const;
  void incCounter(float step);
  void resetCounter();

  void setDepth(float depth) { mDepth = depth; }
  void setSpeed(float speed) { mSpeed = speed; }
  void setDelay(u16 delay) { mDelay = delay; }
  void setResetMode(u32 mode) { mResetMode = mode; }

  // Advances the engine-wide free-running oscillator.
  static void updateFreeRun(float step) { sFreeRunLfo.incCounter(step); }

  u32 mUnused;
  u32 mResetMode;
  float mPhase;
  float mDepth;
  float mSpeed;
  u16 mDelay;
  u16 mDelayCounter;

  static JASLfo sFreeRunLfo;
};
