#pragma once
// Moving a process to another layer or list: recorded at once, carried out in the priority pass.
#include "Morvex/SComponent/c_node.h"
#include "f_pc/f_pc_method_tag.h"

struct priority_id_class {
  s32 layer_id;
  u16 list_id;
  u16 list_priority;
};

struct process_priority_class {
  create_tag_class tag;  // data: the process; in the priority-change queue
  process_method_tag_class cancel_tag;  // in the target layer's cancel list
  priority_id_class pending;
  priority_id_class current;
};

s32 fpcPi_Init(process_priority_class* priority, void* process, s32 layer, u16 list, u16 listPriority);
s32 fpcPi_IsNormal(u32 layer, u16 list, u16 listPriority);
s32 fpcPi_Change(process_priority_class* priority, u32 layer, u16 list, u16 listPriority);
s32 fpcPi_ToQueue(process_priority_class* priority);
s32 fpcPi_QueueTo(process_priority_class* priority);
process_priority_class* fpcPi_GetFromQueue();
s32 fpcPi_Delete(process_priority_class* priority);
s32 fpcPi_IsInQueue(const process_priority_class* priority);
s32 fpcPi_Handler();
