#pragma once
// The event manager: the running event's staff and cuts.
#include "narwick/types.h"

class dEvent_manager_c {
 public:
  s16 mCurrentEventIndex = -1;
  // 1 from the start of an event's camera staff, 2 once it has ended, 0 while no event is open.
  s32 mCameraPlay = 0;
};
