#include "JAudio2/JASLfo.h"

#include "JMath/JMATrigonometric.h"

JASLfo JASLfo::sFreeRunLfo;

JASLfo::JASLfo()
    : mUnused(0), mResetMode(1), mPhase(0.0f), mDepth(0.0f), mSpeed(1.0f), mDelay(0), mDelayCounter(0) {}

float JASLfo::getValue() const {
  if (mDelayCounter != 0 || mDepth == 0.0f) {
    return 0.0f;
  }
  const float phase = mPhase < 0.0f ? -mPhase : mPhase;
  const u32 index = static_cast<u32>(phase * 8192.0f) & 8191;
  const float sine = JMath::sincosTable_.table[index][0];
  return mDepth * (mPhase < 0.0f ? -sine : sine);
}

void JASLfo::incCounter(float step) {
  if (mDelayCounter != 0) {
    --mDelayCounter;
    return;
  }
  mPhase += step * mSpeed / 72.0f;
  if (mPhase >= 1.0f) {
    mPhase -= 1.0f;
  }
}

void JASLfo::resetCounter() {
  mDelayCounter = mDelay;
  if (mResetMode == 1) {
    mPhase = 0.0f;
  } else if (mResetMode == 0) {
    mPhase = sFreeRunLfo.mPhase;
  }
}
