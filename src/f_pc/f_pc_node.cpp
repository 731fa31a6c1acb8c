#include "f_pc/f_pc_node.h"

#include "f_op/f_op_draw_iter.h"
#include "f_pc/f_pc_drawing.h"
#include "f_pc/f_pc_layer_iter.h"
#include "f_pc/f_pc_profile.h"
#include "vesk/game_clock/game_clock.hpp"

s32 g_fpcNd_type = 0;
s32 g_fpcNd_IsCheckOfDeleteTiming = 1;

nodedraw_method_class g_fpcNd_Method = {{fpcNd_Create, fpcNd_Delete, fpcNd_Execute, fpcNd_IsDelete}, fpcNd_Draw};

s32 fpcNd_IsNode(const base_process_class* process) {
  return process != nullptr && g_fpcNd_type != 0 && fpcBs_Is_JustOfType(g_fpcNd_type, process->subtype);
}

s32 fpcNd_DrawMethod(nodedraw_method_class* methods, void* object) {
  return fpcMtd_Method(methods->mpDrawFunc, object);
}

s32 fpcNd_Draw(void* object) {
  process_node_class* node = static_cast<process_node_class*>(object);
  if (node->draw_off != 0) {
    return 0;
  }
  fpcLy_Switch layer(&node->layer);
  if (node->interp_draw != 0 || vesk::game_clock::is_sim_frame()) {
    return fpcNd_DrawMethod(node->node_methods, node);
  }
  // A presentation-only frame: the scene's own drawing is left out, but the processes that draw
  // in every frame still do, through the draw-priority queue.
  for (create_tag_class* tag = fopDwIt_Begin(); tag != nullptr; tag = fopDwIt_Next(tag)) {
    fpcDw_Execute(static_cast<base_process_class*>(tag->data));
  }
  return 0;
}

s32 fpcNd_Execute(void* object) {
  process_node_class* node = static_cast<process_node_class*>(object);
  fpcLy_Switch layer(&node->layer);
  return fpcMtd_Execute(node->node_methods, node);
}

s32 fpcNd_IsDelete(void* object) {
  process_node_class* node = static_cast<process_node_class*>(object);
  return fpcMtd_IsDelete(node->node_methods, node);
}

s32 fpcNd_Delete(void* object) {
  process_node_class* node = static_cast<process_node_class*>(object);
  if (fpcLy_IsDeletingMesg(&node->layer)) {
    return 0;
  }
  const s32 result = fpcMtd_Delete(node->node_methods, node);
  if (result == 1) {
    node->subtype = 0;
    return fpcLy_Delete(&node->layer);
  }
  return result;
}

s32 fpcNd_Create(void* object) {
  process_node_class* node = static_cast<process_node_class*>(object);
  if (node->init_state == 0) {
    node->subtype = fpcBs_MakeOfType(&g_fpcNd_type);
    node->node_methods = static_cast<nodedraw_method_class*>(node->profile->sub_methods);
    fpcLy_Create(&node->layer, node, node->lists, 16);
    node->draw_off = 0;
  }
  fpcLy_Switch layer(&node->layer);
  return fpcMtd_Create(node->node_methods, node);
}

namespace {
void* creating_below(void* process, void*) { return fpcNd_IsCreatingFromUnder(process); }
}  // namespace

process_node_class* fpcNd_IsCreatingFromUnder(void* object) {
  base_process_class* process = static_cast<base_process_class*>(object);
  if (!fpcNd_IsNode(process)) {
    return nullptr;
  }
  process_node_class* node = static_cast<process_node_class*>(process);
  if (fpcLy_IsCreatingMesg(&node->layer)) {
    return node;
  }
  return static_cast<process_node_class*>(fpcLyIt_Judge(&node->layer, creating_below, nullptr));
}

s32 fpcNd_IsDeleteTiming(process_node_class* node) {
  if (g_fpcNd_IsCheckOfDeleteTiming == 1 && fpcNd_IsCreatingFromUnder(node) != nullptr) {
    return 0;
  }
  return 1;
}
