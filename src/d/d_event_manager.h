#pragma once
// The event manager: the running event's staff and cuts.
#include "narwick/types.h"

class dEvent_manager_c {
 public:
  s16 mCurrentEventIndex = -1;
};
