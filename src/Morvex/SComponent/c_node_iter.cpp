#include "Morvex/SComponent/c_node_iter.h"

s32 cNdIt_Method(node_class* node, cNdIt_MethodFunc fn, void* user) {
  s32 result = 1;
  while (node != nullptr) {
    node_class* next = node->next;
    if (fn(node, user) == 0) {
      result = 0;
    }
    node = next;
  }
  return result;
}

void* cNdIt_Judge(node_class* node, cNdIt_JudgeFunc fn, void* user) {
  while (node != nullptr) {
    node_class* next = node->next;
    if (void* found = fn(node, user)) {
      return found;
    }
    node = next;
  }
  return nullptr;
}

s32 cLsIt_Method(node_list_class* list, cNdIt_MethodFunc fn, void* user) {
  if (list->count <= 0) {
    return 1;
  }
  return cNdIt_Method(list->first, fn, user);
}

void* cLsIt_Judge(node_list_class* list, cNdIt_JudgeFunc fn, void* user) {
  if (list->count <= 0) {
    return nullptr;
  }
  return cNdIt_Judge(list->first, fn, user);
}

s32 cTrIt_Method(node_lists_tree_class* tree, cNdIt_MethodFunc fn, void* user) {
  s32 result = 1;
  for (s32 i = 0; i < tree->count; ++i) {
    if (cLsIt_Method(&tree->lists[i], fn, user) == 0) {
      result = 0;
    }
  }
  return result;
}

void* cTrIt_Judge(node_lists_tree_class* tree, cNdIt_JudgeFunc fn, void* user) {
  for (s32 i = 0; i < tree->count; ++i) {
    if (void* found = cLsIt_Judge(&tree->lists[i], fn, user)) {
      return found;
    }
  }
  return nullptr;
}

s32 cTgIt_MethodCall(node_class* tag, void* methodFilter) {
  const method_filter* filter = static_cast<const method_filter*>(methodFilter);
  return filter->callback(reinterpret_cast<create_tag_class*>(tag)->data, filter->user);
}

void* cTgIt_JudgeFilter(node_class* tag, void* judgeFilter) {
  const judge_filter* filter = static_cast<const judge_filter*>(judgeFilter);
  return filter->callback(reinterpret_cast<create_tag_class*>(tag)->data, filter->user);
}
