#pragma once
// Method tables of processes: plain functions, a null entry counting as success.
#include "narwick/types.h"

typedef s32 (*process_method_func)(void* object);

struct process_method_class {
  process_method_func mpCreateFunc;
  process_method_func mpDeleteFunc;
  process_method_func mpExecuteFunc;
  process_method_func mpIsDeleteFunc;
};

struct leafdraw_method_class : process_method_class {
  process_method_func mpDrawFunc;
};
// Nodes draw through a table of the same shape.
typedef leafdraw_method_class nodedraw_method_class;

s32 fpcMtd_Method(process_method_func function, void* object);
s32 fpcMtd_Create(const process_method_class* methods, void* object);
s32 fpcMtd_Delete(const process_method_class* methods, void* object);
s32 fpcMtd_Execute(const process_method_class* methods, void* object);
s32 fpcMtd_IsDelete(const process_method_class* methods, void* object);
