#include "f_pc/f_pc_leaf.h"

#include "f_pc/f_pc_profile.h"
#include "vesk/game_clock/game_clock.hpp"

s32 g_fpcLf_type = 0;

leafdraw_method_class g_fpcLf_Method = {{fpcLf_Create, fpcLf_Delete, fpcLf_Execute, fpcLf_IsDelete}, fpcLf_Draw};

s16 fpcLf_GetPriority(const leafdraw_class* leaf) { return fpcDwPi_Get(&leaf->draw_priority); }

s32 fpcLf_DrawMethod(leafdraw_method_class* methods, void* object) {
  return fpcMtd_Method(methods->mpDrawFunc, object);
}

s32 fpcLf_Draw(void* object) {
  leafdraw_class* leaf = static_cast<leafdraw_class*>(object);
  if (leaf->draw_off == 0 && (leaf->interp_draw != 0 || vesk::game_clock::is_sim_frame())) {
    return fpcLf_DrawMethod(leaf->leaf_methods, leaf);
  }
  return 0;
}

s32 fpcLf_Execute(void* object) {
  leafdraw_class* leaf = static_cast<leafdraw_class*>(object);
  return fpcMtd_Execute(leaf->leaf_methods, leaf);
}

s32 fpcLf_IsDelete(void* object) {
  leafdraw_class* leaf = static_cast<leafdraw_class*>(object);
  return fpcMtd_IsDelete(leaf->leaf_methods, leaf);
}

s32 fpcLf_Delete(void* object) {
  leafdraw_class* leaf = static_cast<leafdraw_class*>(object);
  const s32 result = fpcMtd_Delete(leaf->leaf_methods, leaf);
  if (result == 1) {
    leaf->subtype = 0;
  }
  return result;
}

s32 fpcLf_Create(void* object) {
  leafdraw_class* leaf = static_cast<leafdraw_class*>(object);
  if (leaf->init_state == 0) {
    const leaf_process_profile_definition* profile =
        reinterpret_cast<const leaf_process_profile_definition*>(leaf->profile);
    leaf->leaf_methods = static_cast<leafdraw_method_class*>(profile->base.sub_methods);
    leaf->subtype = fpcBs_MakeOfType(&g_fpcLf_type);
    fpcDwPi_Init(&leaf->draw_priority, profile->draw_priority);
    leaf->draw_off = 0;
    leaf->interp_draw = 0;
  }
  return fpcMtd_Create(leaf->leaf_methods, leaf);
}
