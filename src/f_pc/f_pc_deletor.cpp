#include "f_pc/f_pc_deletor.h"

#include "f_pc/f_pc_base.h"
#include "f_pc/f_pc_create_req.h"
#include "f_pc/f_pc_executor.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_layer_iter.h"
#include "f_pc/f_pc_load.h"
#include "f_pc/f_pc_node.h"

namespace {
s32 delete_child(void* process, void*) { return fpcDt_ToDeleteQ(static_cast<base_process_class*>(process)); }
}  // namespace

s32 fpcDt_IsComplete() { return fpcDtTg_IsEmpty(); }

s32 fpcDt_ToQueue(base_process_class* process) {
  if (process->delete_lock == 1 || fpcBs_IsDelete(process) != 1) {
    return 0;
  }
  if (fpcPi_IsInQueue(&process->priority)) {
    fpcPi_QueueTo(&process->priority);
  }
  fpcPi_Delete(&process->priority);
  process->delete_tag.layer = process->layer_tag.layer;
  fpcDtTg_ToDeleteQ(&process->delete_tag);
  if (process->delete_tag.layer != nullptr) {
    fpcLy_DeletingMesg(process->delete_tag.layer);
  }
  return 1;
}

s32 fpcDt_ToDeleteQ(base_process_class* process) {
  if (process->delete_lock == 1) {
    return 0;
  }
  if (process->delete_tag.tag.in_use) {
    return 1;
  }
  if (fpcNd_IsNode(process)) {
    process_node_class* node = static_cast<process_node_class*>(process);
    if (fpcNd_IsDeleteTiming(node) == 0) {
      return 0;
    }
    layer_class* layer = &node->layer;
    fpcLy_Cancel(layer);
    fpcLy_Switch current(layer);
    if (fpcLyIt_OnlyHere(layer, delete_child, nullptr) == 0) {
      return 0;
    }
  }
  if (fpcDt_ToQueue(process) == 0) {
    return 0;
  }
  if (fpcEx_IsExist(process->id)) {
    if (fpcEx_ExecuteQTo(process) == 0) {
      return 0;
    }
  } else if (fpcCt_Abort(process) == 0) {
    return 0;
  }
  process->init_state = 3;
  return 1;
}

s32 fpcDt_Delete(void* object) {
  base_process_class* process = static_cast<base_process_class*>(object);
  if (process == nullptr) {
    return 1;
  }
  if (fpcCt_IsDoing(process) == 1 || process->init_state == 3) {
    return 0;
  }
  return fpcDt_ToDeleteQ(process);
}

s32 fpcDt_deleteMethod(void* object) {
  base_process_class* process = static_cast<base_process_class*>(object);
  layer_class* layer = process->delete_tag.layer;
  const s16 name = process->prof_name;
  fpcLy_SetCurrentLayer(layer);
  fpcLnTg_QueueTo(&process->line_tag);
  if (fpcBs_Delete(process) != 1) {
    return 0;
  }
  if (layer != nullptr) {
    fpcLy_DeletedMesg(layer);
  }
  fpcLd_Free(name);
  return 1;
}

void fpcDt_Handler() {
  node_class* node = g_fpcDtTg_Queue.first;
  while (node != nullptr) {
    node_class* next = node->next;
    fpcDtTg_Do(reinterpret_cast<delete_tag_class*>(node), fpcDt_deleteMethod);
    node = next;
  }
}
