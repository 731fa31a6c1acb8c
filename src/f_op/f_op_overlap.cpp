#include "f_op/f_op_overlap.h"

#include "f_pc/f_pc_profile.h"

leafdraw_method_class g_fopOvlp_Method = {{fopOvlp_Create, fopOvlp_Delete, fopOvlp_Execute, fopOvlp_IsDelete},
                                          fopOvlp_Draw};

s32 fopOvlp_Create(void* object) {
  overlap_task_class* task = static_cast<overlap_task_class*>(object);
  if (task->init_state == 0) {
    const overlap_process_profile_definition* profile =
        reinterpret_cast<const overlap_process_profile_definition*>(task->profile);
    cReq_Create(&task->request, 1);
    task->overlap_methods = profile->own_methods;
    task->scene_id = -1;
  }
  return fpcMtd_Create(task->overlap_methods, task);
}

s32 fopOvlp_Delete(void* object) {
  overlap_task_class* task = static_cast<overlap_task_class*>(object);
  return fpcMtd_Delete(task->overlap_methods, task);
}

s32 fopOvlp_Execute(void* object) {
  overlap_task_class* task = static_cast<overlap_task_class*>(object);
  return fpcMtd_Execute(task->overlap_methods, task);
}

s32 fopOvlp_IsDelete(void* object) {
  overlap_task_class* task = static_cast<overlap_task_class*>(object);
  return fpcMtd_IsDelete(task->overlap_methods, task);
}

s32 fopOvlp_Draw(void* object) {
  overlap_task_class* task = static_cast<overlap_task_class*>(object);
  return fpcMtd_Method(task->overlap_methods->mpDrawFunc, task);
}
