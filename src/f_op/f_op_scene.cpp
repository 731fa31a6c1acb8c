#include "f_op/f_op_scene.h"

#include "f_pc/f_pc_profile.h"

nodedraw_method_class g_fopScn_Method = {{fopScn_Create, fopScn_Delete, fopScn_Execute, fopScn_IsDelete},
                                         fopScn_Draw};

s32 fopScn_Create(void* object) {
  scene_class* scene = static_cast<scene_class*>(object);
  if (scene->init_state == 0) {
    const scene_process_profile_definition* profile =
        reinterpret_cast<const scene_process_profile_definition*>(scene->profile);
    scene->scene_methods = profile->own_methods;
    fopScnTg_Init(&scene->scene_tag, scene);
    fopScnTg_ToQueue(&scene->scene_tag);
    if (scene->append != nullptr) {
      scene->parameters = *static_cast<const u32*>(scene->append);
    }
  }
  return fpcMtd_Create(scene->scene_methods, scene);
}

s32 fopScn_Delete(void* object) {
  scene_class* scene = static_cast<scene_class*>(object);
  const s32 result = fpcMtd_Delete(scene->scene_methods, scene);
  if (result == 1) {
    fopScnTg_QueueTo(&scene->scene_tag);
  }
  return result;
}

s32 fopScn_Execute(void* object) {
  scene_class* scene = static_cast<scene_class*>(object);
  return fpcMtd_Execute(scene->scene_methods, scene);
}

s32 fopScn_IsDelete(void* object) {
  scene_class* scene = static_cast<scene_class*>(object);
  return fpcMtd_IsDelete(scene->scene_methods, scene);
}

s32 fopScn_Draw(void* object) {
  scene_class* scene = static_cast<scene_class*>(object);
  return fpcMtd_Method(scene->scene_methods->mpDrawFunc, scene);
}
