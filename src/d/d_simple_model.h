#pragma once
// Simple models: static room models drawn in batches.
#include "narwick/types.h"

class dSmplMdl_draw_c {
 public:
  u32 mModelNum = 0;
};
