#pragma once
// Every scene is linked into one list.
#include "Morvex/SComponent/c_node.h"

struct scene_tag_class {
  create_tag_class base;  // data: the scene
};

extern node_list_class g_fopScnTg_SceneList;

void fopScnTg_Init(scene_tag_class* tag, void* scene);
void fopScnTg_ToQueue(scene_tag_class* tag);
void fopScnTg_QueueTo(scene_tag_class* tag);
