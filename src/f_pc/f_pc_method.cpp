#include "f_pc/f_pc_method.h"

s32 fpcMtd_Method(process_method_func function, void* object) {
  return function != nullptr ? function(object) : 1;
}

s32 fpcMtd_Create(const process_method_class* methods, void* object) {
  return fpcMtd_Method(methods->mpCreateFunc, object);
}

s32 fpcMtd_Delete(const process_method_class* methods, void* object) {
  return fpcMtd_Method(methods->mpDeleteFunc, object);
}

s32 fpcMtd_Execute(const process_method_class* methods, void* object) {
  return fpcMtd_Method(methods->mpExecuteFunc, object);
}

s32 fpcMtd_IsDelete(const process_method_class* methods, void* object) {
  return fpcMtd_Method(methods->mpIsDeleteFunc, object);
}
