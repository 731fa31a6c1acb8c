#include "f_op/f_op_camera_mng.h"

#include "f_op/f_op_camera.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_stdcreate_req.h"

u32 fopCamM_Create(s32, s16 name, void* append) {
  return fpcSCtRq_Request(fpcLy_CurrentLayer(), name, nullptr, nullptr, append);
}

u32 fopCamM_GetParam(const camera_class* camera) { return camera->parameters; }

void fopCamM_Init() {}

void fopCamM_Management() {}
