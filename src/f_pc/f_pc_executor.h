#pragma once
// Placing processes in their layer and line, execution in line order, and searches over placed
// processes.
#include "f_pc/f_pc_layer_iter.h"
#include "f_pc/f_pc_line.h"
#include "narwick/types.h"

struct base_process_class;

s32 fpcEx_ToExecuteQ(base_process_class* process);
s32 fpcEx_ToLineQ(base_process_class* process);
s32 fpcEx_ExecuteQTo(base_process_class* process);
s32 fpcEx_Execute(void* process);
void fpcEx_Handler(fpcLnIt_QueueFunc function);
base_process_class* fpcEx_Search(fpcLyIt_JudgeFunc function, void* data);
base_process_class* fpcEx_SearchByID(u32 id);
s32 fpcEx_IsExist(u32 id);
