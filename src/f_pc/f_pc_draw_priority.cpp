#include "f_pc/f_pc_draw_priority.h"

void fpcDwPi_Init(draw_priority_class* priority, s16 value) { priority->priority = value; }
void fpcDwPi_Set(draw_priority_class* priority, s16 value) { priority->priority = value; }
s16 fpcDwPi_Get(const draw_priority_class* priority) { return priority->priority; }
