#include "f_pc/f_pc_priority.h"

#include <cstring>

#include "f_pc/f_pc_base.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_layer_tag.h"
#include "f_pc/f_pc_line.h"

namespace {

node_list_class l_fpcPi_Queue = {nullptr, nullptr, 0};

s32 priority_cancel_callback(void* priority) { return fpcPi_Delete(static_cast<process_priority_class*>(priority)); }

}  // namespace

s32 fpcPi_IsNormal(u32 layer, u16 list, u16 listPriority) {
  return list < 0xFFFE && listPriority < 0xFFFE && layer < 0xFFFFFFFE ? 1 : 0;
}

s32 fpcPi_Init(process_priority_class* priority, void* process, s32 layer, u16 list, u16 listPriority) {
  if (fpcPi_IsNormal(static_cast<u32>(layer), list, listPriority) == 0) {
    return 0;
  }
  priority->pending = {layer, list, listPriority};
  priority->current = priority->pending;
  cTg_Create(&priority->tag, process);
  fpcMtdTg_Init(&priority->cancel_tag, priority_cancel_callback, priority);
  return 1;
}

s32 fpcPi_Change(process_priority_class* priority, u32 layer, u16 list, u16 listPriority) {
  base_process_class* process = static_cast<base_process_class*>(priority->tag.data);
  if (process->init_state == 3 || fpcPi_IsNormal(layer, list, listPriority) == 0) {
    return 0;
  }
  priority->pending = priority->current;
  bool changed = false;
  if (layer != fpcLy_CURRENT_e && static_cast<s32>(layer) != priority->current.layer_id) {
    priority->pending.layer_id = static_cast<s32>(layer);
    changed = true;
  }
  if (list != 0xFFFD && list != priority->current.list_id) {
    priority->pending.list_id = list;
    changed = true;
  }
  if (listPriority != 0xFFFD && listPriority != priority->current.list_priority) {
    priority->pending.list_priority = listPriority;
    changed = true;
  }
  if (process->init_state >= 2) {
    return changed ? fpcPi_ToQueue(priority) : 0;
  }
  // Not placed yet: it is placed with the new values when its creation finishes.
  priority->current = priority->pending;
  return 1;
}

s32 fpcPi_ToQueue(process_priority_class* priority) {
  if (cTg_Addition(&l_fpcPi_Queue, &priority->tag) == 0) {
    return 0;
  }
  if (static_cast<u32>(priority->pending.layer_id) != fpcLy_CURRENT_e) {
    layer_class* layer = fpcLy_Layer(static_cast<u32>(priority->pending.layer_id));
    if (layer == nullptr || fpcLy_ToCancelQ(layer, &priority->cancel_tag) == 0) {
      cTg_SingleCut(&priority->tag);
      return 0;
    }
  }
  return 1;
}

s32 fpcPi_QueueTo(process_priority_class* priority) {
  cTg_SingleCut(&priority->tag);
  fpcLy_CancelQTo(&priority->cancel_tag);
  return 1;
}

process_priority_class* fpcPi_GetFromQueue() {
  node_class* node = cTg_GetFirst(&l_fpcPi_Queue);
  if (node == nullptr) {
    return nullptr;
  }
  process_priority_class* priority = reinterpret_cast<process_priority_class*>(node);
  fpcLy_CancelQTo(&priority->cancel_tag);
  return priority;
}

s32 fpcPi_Delete(process_priority_class* priority) {
  std::memset(&priority->pending, 0xFF, sizeof(priority->pending));
  return 1;
}

s32 fpcPi_IsInQueue(const process_priority_class* priority) { return cTg_IsUse(&priority->tag); }

s32 fpcPi_Handler() {
  while (process_priority_class* priority = fpcPi_GetFromQueue()) {
    base_process_class* process = static_cast<base_process_class*>(priority->tag.data);
    const priority_id_class target = priority->pending;
    if (fpcLyTg_Move(&process->layer_tag, static_cast<u32>(target.layer_id), target.list_id,
                     target.list_priority) == 0) {
      return 0;
    }
    fpcLnTg_Move(&process->line_tag, target.list_id);
    priority->current = target;
  }
  return 1;
}
