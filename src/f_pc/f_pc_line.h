#pragma once
// Execute lines: 16 global lists run in line order every step.
#include "Morvex/SComponent/c_node.h"

struct line_tag {
  create_tag_class tag;  // data: the process
  s32 line_id;           // -1 while in no line
};

extern node_lists_tree_class g_fpcLn_Queue;

typedef s32 (*fpcLnIt_QueueFunc)(void* process, void* user);

void fpcLn_Create();
void fpcLnTg_Init(line_tag* tag, void* process);
s32 fpcLnTg_ToQueue(line_tag* tag, s32 line);
s32 fpcLnTg_QueueTo(line_tag* tag);
s32 fpcLnTg_Move(line_tag* tag, s32 line);
// Lines 0 to 15 in order, each process with the current layer switched to its own layer.
void fpcLnIt_Queue(fpcLnIt_QueueFunc function);
