#pragma once
// Event control: the events that actors order and the one that runs.
#include "narwick/types.h"

class dEvt_control_c {
 public:
  // 0 while no event runs.
  u8 runCheck() const { return mEventStatus != 0; }

  u8 mEventStatus = 0;
};
