#include "f_op/f_op_view.h"

#include "f_pc/f_pc_profile.h"

leafdraw_method_class g_fopVw_Method = {{fopVw_Create, fopVw_Delete, fopVw_Execute, fopVw_IsDelete}, fopVw_Draw};

s32 fopVw_Create(void* object) {
  view_class* view = static_cast<view_class*>(object);
  const camera_process_profile_definition* profile =
      reinterpret_cast<const camera_process_profile_definition*>(view->profile);
  view->view_methods = profile->view_methods;
  view->view_param = profile->view_param;
  return fpcMtd_Create(view->view_methods, view);
}

s32 fopVw_Delete(void* object) {
  view_class* view = static_cast<view_class*>(object);
  return fpcMtd_Delete(view->view_methods, view);
}

s32 fopVw_Execute(void* object) {
  view_class* view = static_cast<view_class*>(object);
  return fpcMtd_Execute(view->view_methods, view);
}

s32 fopVw_IsDelete(void* object) {
  view_class* view = static_cast<view_class*>(object);
  return fpcMtd_IsDelete(view->view_methods, view);
}

s32 fopVw_Draw(void* object) {
  view_class* view = static_cast<view_class*>(object);
  return fpcMtd_Method(view->view_methods->mpDrawFunc, view);
}
