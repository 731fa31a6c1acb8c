#pragma once
// The mini-game timer: its state machine as the game info's timer functions drive it.
#include "narwick/types.h"

class dTimer_c {
 public:
  enum {
    kIdle = 0,
    kWaitCountdown = 1,
    kStartMessage = 2,
    kCountdown = 3,
    kRunning = 4,
    kStockWait = 5,
    kEnded = 6,
    kDeleted = 7,
    kClosing = 8,
  };
  // Starts the clock: 0 once past waiting for a countdown.
  int start(int mode);
  // Acts only before the start: a countdown other than -1 waits for it, -1 starts held behind the start message.
  int start(int mode, s16 countdown);
  // Holds the clock for a reason while it runs.
  int stop(u8 reason);
  // Lets the clock go again when held for that same reason.
  int restart(u8 reason);
  // Freezes the time; a display count other than -1 sets how long the result stays shown.
  int end(int displayCount);
  int deleteRequest();
  int deleteCheck() const { return mState == kDeleted; }
  bool isStart() const { return mState == kRunning && !mStopped; }

  s32 mMode = -1;
  s32 mEndDisplayCount = 120;
  s16 mCountdown = 0;
  u8 mStopped = 0;
  u8 mStopReason = 0;
  u8 mState = kIdle;
};
