#pragma once
// The global step counter.
#include "narwick/types.h"

struct counter_class {
  s32 total;        // one per call of cCt_Counter: the game's step count
  s32 since_reset;  // since the last cCt_Counter(1)
};

extern counter_class g_Counter;

void cCt_Counter(s32 reset);
