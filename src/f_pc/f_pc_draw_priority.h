#pragma once
#include "narwick/types.h"

struct draw_priority_class {
  s16 priority;
};

void fpcDwPi_Init(draw_priority_class* priority, s16 value);
void fpcDwPi_Set(draw_priority_class* priority, s16 value);
s16 fpcDwPi_Get(const draw_priority_class* priority);
