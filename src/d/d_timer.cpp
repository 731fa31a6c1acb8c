#include "d/d_timer.h"

#include "narwick/types.h"

int dTimer_c::start(int mode) {
  if (mState > kWaitCountdown) {
    return 0;
  }
  mMode = mode;
  mState = kRunning;
  return 1;
}

int dTimer_c::start(int mode, s16 countdown) {
  if (mState != kIdle) {
    return 0;
  }
  mMode = mode;
  if (countdown != -1) {
    mCountdown = countdown;
    mState = kWaitCountdown;
    return 1;
  }
  // The clock starts at once but stays held until the start message is gone.
  mStopped = 1;
  mStopReason = 4;
  mState = kStartMessage;
  return 1;
}

int dTimer_c::stop(u8 reason) {
  if (mState != kRunning || mStopped != 0 || mStopReason != 0) {
    return 0;
  }
  mStopped = 1;
  mStopReason = reason;
  return 1;
}

int dTimer_c::restart(u8 reason) {
  if (mStopped == 0 || mStopReason != reason || (mState != kRunning && mState != kStartMessage)) {
    return 0;
  }
  mStopped = 0;
  mStopReason = 0;
  return 1;
}

int dTimer_c::end(int displayCount) {
  if (mState != kRunning) {
    return 0;
  }
  mState = kEnded;
  if (displayCount != -1) {
    mEndDisplayCount = displayCount;
  }
  return 1;
}

int dTimer_c::deleteRequest() {
  mState = kClosing;
  return 1;
}
