#include "f_pc/f_pc_layer_iter.h"

#include "Morvex/SComponent/c_node_iter.h"
#include "f_pc/f_pc_layer.h"

s32 fpcLyIt_OnlyHere(layer_class* layer, fpcLyIt_OnlyHereFunc function, void* data) {
  method_filter filter = {function, data};
  return cTrIt_Method(&layer->tree, cTgIt_MethodCall, &filter);
}

s32 fpcLyIt_OnlyHereLY(layer_class* layer, fpcLyIt_OnlyHereFunc function, void* data) {
  fpcLy_Switch current(layer);
  return fpcLyIt_OnlyHere(layer, function, data);
}

s32 fpcLyIt_All(fpcLyIt_OnlyHereFunc function, void* data) {
  s32 result = 1;
  node_class* node = fpcLy_LayerList()->first;
  while (node != nullptr) {
    node_class* next = node->next;
    if (fpcLyIt_OnlyHere(reinterpret_cast<layer_class*>(node), function, data) == 0) {
      result = 0;
    }
    node = next;
  }
  return result;
}

void* fpcLyIt_Judge(layer_class* layer, fpcLyIt_JudgeFunc function, void* data) {
  judge_filter filter = {function, data};
  return cTrIt_Judge(&layer->tree, cTgIt_JudgeFilter, &filter);
}

void* fpcLyIt_AllJudge(fpcLyIt_JudgeFunc function, void* data) {
  for (node_class* node = fpcLy_LayerList()->first; node != nullptr; node = node->next) {
    if (void* found = fpcLyIt_Judge(reinterpret_cast<layer_class*>(node), function, data)) {
      return found;
    }
  }
  return nullptr;
}
