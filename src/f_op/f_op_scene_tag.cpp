#include "f_op/f_op_scene_tag.h"

node_list_class g_fopScnTg_SceneList = {nullptr, nullptr, 0};

void fopScnTg_Init(scene_tag_class* tag, void* scene) { cTg_Create(&tag->base, scene); }

void fopScnTg_ToQueue(scene_tag_class* tag) { cTg_Addition(&g_fopScnTg_SceneList, &tag->base); }

void fopScnTg_QueueTo(scene_tag_class* tag) { cTg_SingleCut(&tag->base); }
