#pragma once
// The delete queue: a process waits one pass (its timer) before its deletion is tried.
#include "Morvex/SComponent/c_node.h"

struct layer_class;

struct delete_tag_class {
  create_tag_class tag;  // data: the process
  layer_class* layer;    // the layer the process was in when it was queued
  s16 timer;
};

typedef s32 (*delete_tag_func)(void* process);

extern node_list_class g_fpcDtTg_Queue;

void fpcDtTg_Init(delete_tag_class* tag, void* process);
s32 fpcDtTg_IsEmpty();
void fpcDtTg_ToDeleteQ(delete_tag_class* tag);
void fpcDtTg_DeleteQTo(delete_tag_class* tag);
s32 fpcDtTg_Do(delete_tag_class* tag, delete_tag_func function);
