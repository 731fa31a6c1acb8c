#include "f_op/f_op_draw_tag.h"

namespace {
node_list_class lists[1000];
}

node_lists_tree_class g_fopDwTg_Queue = {lists, 0};

void fopDwTg_CreateQueue() { cTr_Create(&g_fopDwTg_Queue, lists, 1000); }

void fopDwTg_Init(create_tag_class* tag, void* process) { cTg_Create(tag, process); }

s32 fopDwTg_ToDrawQ(create_tag_class* tag, s32 priority) {
  if (priority < 0 || priority >= 1000) {
    return 0;
  }
  return cTg_AdditionToTree(&g_fopDwTg_Queue, priority, tag);
}

void fopDwTg_DrawQTo(create_tag_class* tag) { cTg_SingleCutFromTree(tag); }
