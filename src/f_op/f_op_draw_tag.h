#pragma once
// The draw-priority queue: 1000 lists, list n holding the draw tags of priority n.
#include "Morvex/SComponent/c_node.h"

extern node_lists_tree_class g_fopDwTg_Queue;

void fopDwTg_CreateQueue();
void fopDwTg_Init(create_tag_class* tag, void* process);
// Appends to list priority (0-999); other priorities are refused with 0.
s32 fopDwTg_ToDrawQ(create_tag_class* tag, s32 priority);
void fopDwTg_DrawQTo(create_tag_class* tag);
