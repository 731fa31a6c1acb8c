#include "f_pc/f_pc_line.h"

#include "f_pc/f_pc_base.h"
#include "f_pc/f_pc_layer.h"

namespace {
node_list_class l_fpcLn_Line[16];
}

node_lists_tree_class g_fpcLn_Queue = {l_fpcLn_Line, 16};

void fpcLn_Create() { cTr_Create(&g_fpcLn_Queue, l_fpcLn_Line, 16); }

void fpcLnTg_Init(line_tag* tag, void* process) {
  cTg_Create(&tag->tag, process);
  tag->line_id = -1;
}

s32 fpcLnTg_ToQueue(line_tag* tag, s32 line) {
  if (cTg_AdditionToTree(&g_fpcLn_Queue, line, &tag->tag) == 0) {
    return 0;
  }
  tag->line_id = line;
  return 1;
}

s32 fpcLnTg_QueueTo(line_tag* tag) {
  const s32 result = cTg_SingleCutFromTree(&tag->tag);
  tag->line_id = -1;
  return result;
}

s32 fpcLnTg_Move(line_tag* tag, s32 line) {
  if (tag->line_id == line) {
    return 1;
  }
  fpcLnTg_QueueTo(tag);
  return fpcLnTg_ToQueue(tag, line);
}

void fpcLnIt_Queue(fpcLnIt_QueueFunc function) {
  for (s32 i = 0; i < g_fpcLn_Queue.count; ++i) {
    node_class* node = g_fpcLn_Queue.lists[i].first;
    while (node != nullptr) {
      node_class* next = node->next;
      base_process_class* process =
          static_cast<base_process_class*>(reinterpret_cast<create_tag_class*>(node)->data);
      fpcLy_Switch layer(process->layer_tag.layer);
      function(process, nullptr);
      node = next;
    }
  }
}
