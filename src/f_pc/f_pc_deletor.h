#pragma once
// Deletion: a process is queued at once and destroyed in a later deletion pass.
#include "narwick/types.h"

struct base_process_class;

s32 fpcDt_Delete(void* process);
s32 fpcDt_ToDeleteQ(base_process_class* process);
s32 fpcDt_ToQueue(base_process_class* process);
s32 fpcDt_deleteMethod(void* process);
void fpcDt_Handler();
s32 fpcDt_IsComplete();
