#include "f_pc/f_pc_executor.h"

#include "f_pc/f_pc_base.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_node.h"
#include "f_pc/f_pc_pause.h"
#include "f_pc/f_pc_searcher.h"

namespace {
s32 to_line(void* process, void*) { return fpcEx_ToLineQ(static_cast<base_process_class*>(process)); }
}  // namespace

s32 fpcEx_ToExecuteQ(base_process_class* process) {
  const priority_id_class& current = process->priority.current;
  if (fpcLyTg_ToQueue(&process->layer_tag, static_cast<u32>(current.layer_id), current.list_id,
                      current.list_priority) == 0) {
    return 0;
  }
  fpcEx_ToLineQ(process);
  return 1;
}

s32 fpcEx_ToLineQ(base_process_class* process) {
  layer_class* layer = process->layer_tag.layer;
  // Children of a node that is not yet executing stay out of the lines.
  if (layer->layer_id != 0 && layer->owner != nullptr && layer->owner->line_tag.tag.in_use == 0) {
    return 0;
  }
  if (fpcLnTg_ToQueue(&process->line_tag, process->priority.current.list_id) == 0) {
    fpcLyTg_QueueTo(&process->layer_tag);
    return 0;
  }
  process->init_state = 2;
  if (fpcNd_IsNode(process)) {
    fpcLyIt_OnlyHere(&static_cast<process_node_class*>(process)->layer, to_line, nullptr);
  }
  return 1;
}

s32 fpcEx_ExecuteQTo(base_process_class* process) {
  if (fpcLyTg_QueueTo(&process->layer_tag) == 0) {
    return 0;
  }
  process->init_state = 3;
  return 1;
}

s32 fpcEx_Execute(void* object) {
  base_process_class* process = static_cast<base_process_class*>(object);
  if (process->init_state != 2 || fpcPause_IsEnable(process, 1)) {
    return 0;
  }
  return fpcBs_Execute(process);
}

void fpcEx_Handler(fpcLnIt_QueueFunc function) { fpcLnIt_Queue(function); }

base_process_class* fpcEx_Search(fpcLyIt_JudgeFunc function, void* data) {
  return static_cast<base_process_class*>(fpcLyIt_AllJudge(function, data));
}

base_process_class* fpcEx_SearchByID(u32 id) {
  if (id == 0xFFFFFFFE || id == 0xFFFFFFFF) {
    return nullptr;
  }
  return fpcEx_Search(fpcSch_JudgeByID, &id);
}

s32 fpcEx_IsExist(u32 id) { return fpcEx_SearchByID(id) != nullptr ? 1 : 0; }
