#include "f_pc/f_pc_layer_tag.h"

#include "f_pc/f_pc_layer.h"

s32 fpcLyTg_Init(layer_management_tag_class* tag, u32 layerId, void* process) {
  cTg_Create(&tag->tag, process);
  tag->layer = nullptr;
  tag->list_id = 0xFFFF;
  tag->list_priority = 0xFFFF;
  layer_class* layer = fpcLy_Layer(layerId);
  if (layer == nullptr) {
    return 0;
  }
  tag->layer = layer;
  return 1;
}

s32 fpcLyTg_ToQueue(layer_management_tag_class* tag, u32 layerId, u16 listId, u16 listPriority) {
  const bool keepLayer = layerId == fpcLy_NONE_e || layerId == fpcLy_CURRENT_e;
  if (tag->layer == nullptr && keepLayer) {
    return 0;
  }
  if (!keepLayer && (tag->layer == nullptr || layerId != tag->layer->layer_id)) {
    layer_class* layer = fpcLy_Layer(layerId);
    if (layer == nullptr) {
      return 0;
    }
    tag->layer = layer;
  }
  if (keepLayer) {
    const s32 count = fpcLy_ToQueue(tag->layer, listId, &tag->tag);
    if (count == 0) {
      return 0;
    }
    tag->list_id = listId;
    tag->list_priority = static_cast<u16>(count - 1);
  } else {
    if (fpcLy_IntoQueue(tag->layer, listId, &tag->tag, listPriority) == 0) {
      return 0;
    }
    tag->list_id = listId;
    tag->list_priority = listPriority;
  }
  return 1;
}

s32 fpcLyTg_QueueTo(layer_management_tag_class* tag) {
  if (fpcLy_QueueTo(tag->layer, &tag->tag) == 0) {
    return 0;
  }
  tag->layer = nullptr;
  tag->list_id = 0xFFFF;
  tag->list_priority = 0xFFFF;
  return 1;
}

s32 fpcLyTg_Move(layer_management_tag_class* tag, u32 layerId, u16 listId, u16 listPriority) {
  layer_class* layer = fpcLy_Layer(layerId);
  if (layer == nullptr) {
    return 0;
  }
  if (fpcLyTg_QueueTo(tag) == 0) {
    return 0;
  }
  tag->layer = layer;
  return fpcLyTg_ToQueue(tag, layerId, listId, listPriority);
}
