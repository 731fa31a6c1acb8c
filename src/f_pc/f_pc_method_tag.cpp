#include "f_pc/f_pc_method_tag.h"

#include "Morvex/SComponent/c_node_iter.h"

void fpcMtdTg_Init(process_method_tag_class* tag, process_method_tag_func callback, void* data) {
  cTg_Create(&tag->tag, tag);
  tag->callback = callback;
  tag->callback_data = data;
}

s32 fpcMtdTg_ToMethodQ(node_list_class* list, process_method_tag_class* tag) {
  return cTg_Addition(list, &tag->tag);
}

s32 fpcMtdTg_MethodQTo(process_method_tag_class* tag) { return cTg_SingleCut(&tag->tag); }

s32 fpcMtdTg_Do(process_method_tag_class* tag) { return tag->callback(tag->callback_data); }

namespace {
s32 call_method(node_class* node, void* method) {
  return reinterpret_cast<fpcMtdIt_MethodFunc>(method)(reinterpret_cast<process_method_tag_class*>(node));
}
}  // namespace

s32 fpcMtdIt_Method(node_list_class* list, fpcMtdIt_MethodFunc method) {
  return cLsIt_Method(list, call_method, reinterpret_cast<void*>(method));
}
