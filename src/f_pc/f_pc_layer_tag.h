#pragma once
// A process's link into one list of one layer.
#include "Morvex/SComponent/c_node.h"

struct layer_class;

struct layer_management_tag_class {
  create_tag_class tag;  // data: the process
  layer_class* layer;
  u16 list_id;        // 0xFFFF while unplaced
  u16 list_priority;  // 0xFFFF while unplaced
};

s32 fpcLyTg_Init(layer_management_tag_class* tag, u32 layerId, void* process);
s32 fpcLyTg_ToQueue(layer_management_tag_class* tag, u32 layerId, u16 listId, u16 listPriority);
s32 fpcLyTg_QueueTo(layer_management_tag_class* tag);
s32 fpcLyTg_Move(layer_management_tag_class* tag, u32 layerId, u16 listId, u16 listPriority);
