#include "f_op/f_op_scene_pause.h"

#include "f_op/f_op_scene.h"
#include "f_pc/f_pc_executor.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_pause.h"

s32 fopScnPause_Enable(scene_class* scene) {
  if (scene == nullptr) {
    return 0;
  }
  fpcPause_Enable(scene, 1);
  fpcPause_Enable(scene, 2);
  return 1;
}

s32 fopScnPause_Disable(scene_class* scene) {
  if (scene == nullptr) {
    return 0;
  }
  layer_class* layer = scene->layer_tag.layer;
  process_node_class* parent = layer != nullptr ? layer->owner : nullptr;
  if (parent != nullptr) {
    if (!fpcEx_IsExist(parent->id)) {
      return 1;
    }
    if (!fpcPause_IsEnable(parent, 1)) {
      fpcPause_Disable(scene, 1);
    }
    if (fpcPause_IsEnable(parent, 2)) {
      return 1;
    }
    fpcPause_Disable(scene, 2);
    return 1;
  }
  fpcPause_Disable(scene, 1);
  fpcPause_Disable(scene, 2);
  return 1;
}
