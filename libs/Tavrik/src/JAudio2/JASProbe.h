#pragma once
// Timing probes a developer can install into the engine's update.
#include "narwick/types.h"

class JASProbe {
 public:
  static constexpr int kTableSize = 16;
  static constexpr int kRing = 100;

  void start(const char* name);
  void stop();

  static void start(int index, const char* name);
  static void stop(int index);

  const char* mName = nullptr;
  u32 mStartTime = 0;
  float mLastTime = 0.0f;
  float mAverage = 0.0f;
  float mMaximum = 0.0f;
  float mRingSum = 0.0f;
  float mRing[kRing] = {};
  u32 mSamples = 0;

  static JASProbe* sProbeTable[kTableSize];
};
