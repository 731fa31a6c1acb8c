#pragma once
// The camera kind: the view table of camera profiles. Cameras register in the draw-priority queue
// once created and stand still while the game is paused.
#include "Morvex/SComponent/c_node.h"
#include "f_op/f_op_view.h"

struct camera_class : view_class {
  create_tag_class draw_tag;               // in the draw-priority queue once created
  leafdraw_method_class* camera_methods;  // the profile's own table
};

extern leafdraw_method_class g_fopCam_Method;

s32 fopCam_Create(void* camera);
s32 fopCam_Delete(void* camera);
s32 fopCam_Execute(void* camera);
s32 fopCam_IsDelete(void* camera);
s32 fopCam_Draw(void* camera);
