#include "JAudio2/JASProbe.h"

#include "narwick/os_time.h"
#include "JAudio2/JASCriticalSection.h"

JASProbe* JASProbe::sProbeTable[JASProbe::kTableSize] = {};

void JASProbe::start(const char* name) {
  JASCriticalSection section;
  mName = name;
  mStartTime = static_cast<u32>(OSGetTime());
}

void JASProbe::stop() {
  const float elapsed = static_cast<float>(static_cast<u32>(OSGetTime()) - mStartTime) / 675675.7f;
  mLastTime = elapsed;
  if (elapsed > mMaximum && mSamples >= 101) {
    mMaximum = elapsed;
  }
  mAverage = mAverage * 0.96f + elapsed * 0.04f;
  const u32 slot = mSamples % kRing;
  mRingSum += elapsed - mRing[slot];
  mRing[slot] = elapsed;
  ++mSamples;
}

void JASProbe::start(int index, const char* name) {
  if (index < 0 || index >= kTableSize || sProbeTable[index] == nullptr) {
    return;
  }
  sProbeTable[index]->start(name);
}

void JASProbe::stop(int index) {
  if (index < 0 || index >= kTableSize || sProbeTable[index] == nullptr) {
    return;
  }
  sProbeTable[index]->stop();
}
