#pragma once
// The scene kind: the node process every scene profile (logo, title, play, rooms) uses.
#include "f_op/f_op_scene_tag.h"
#include "f_pc/f_pc_node.h"

struct scene_class : process_node_class {
  nodedraw_method_class* scene_methods;  // the profile's own table
  scene_tag_class scene_tag;
};

extern nodedraw_method_class g_fopScn_Method;

s32 fopScn_Create(void* scene);
s32 fopScn_Delete(void* scene);
s32 fopScn_Execute(void* scene);
s32 fopScn_IsDelete(void* scene);
s32 fopScn_Draw(void* scene);
