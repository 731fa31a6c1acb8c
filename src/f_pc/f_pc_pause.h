#pragma once
// Pause bits: 1 stops execution, 2 stops drawing; a node passes them on to its layer.
#include "narwick/types.h"

struct base_process_class;

void fpcPause_Init(base_process_class* process);
s32 fpcPause_IsEnable(const base_process_class* process, u8 mask);
void fpcPause_Enable(base_process_class* process, u8 mask);
void fpcPause_Disable(base_process_class* process, u8 mask);
