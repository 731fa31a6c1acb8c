#pragma once
// A tag that carries a callback, linked into a layer's cancel list.
#include "Morvex/SComponent/c_node.h"

typedef s32 (*process_method_tag_func)(void* data);

struct process_method_tag_class {
  create_tag_class tag;  // data: the tag itself
  process_method_tag_func callback;
  void* callback_data;
};

typedef s32 (*fpcMtdIt_MethodFunc)(process_method_tag_class* tag);

void fpcMtdTg_Init(process_method_tag_class* tag, process_method_tag_func callback, void* data);
s32 fpcMtdTg_ToMethodQ(node_list_class* list, process_method_tag_class* tag);
s32 fpcMtdTg_MethodQTo(process_method_tag_class* tag);
s32 fpcMtdTg_Do(process_method_tag_class* tag);
s32 fpcMtdIt_Method(node_list_class* list, fpcMtdIt_MethodFunc method);
