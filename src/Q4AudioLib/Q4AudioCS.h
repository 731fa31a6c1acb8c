#pragma once
// The game's sound: hooks of the console's extension devices.
#include "narwick/types.h"

class Q4AudioCS {
 public:
  static void extensionProcess(s32 value0, s32 value1);
};
