#pragma once
// Walks over chains, lists, trees and tagged objects with a callback. A callback may unlink the
// node it is given (the next node is taken first), but not the following one.
#include "Morvex/SComponent/c_node.h"

typedef s32 (*cNdIt_MethodFunc)(node_class* node, void* user);
typedef void* (*cNdIt_JudgeFunc)(node_class* node, void* user);

// Callbacks over the objects that tags stand for.
struct method_filter {
  s32 (*callback)(void* data, void* user);
  void* user;
};
struct judge_filter {
  void* (*callback)(void* data, void* user);
  void* user;
};

s32 cNdIt_Method(node_class* node, cNdIt_MethodFunc fn, void* user);
void* cNdIt_Judge(node_class* node, cNdIt_JudgeFunc fn, void* user);
s32 cLsIt_Method(node_list_class* list, cNdIt_MethodFunc fn, void* user);
void* cLsIt_Judge(node_list_class* list, cNdIt_JudgeFunc fn, void* user);
s32 cTrIt_Method(node_lists_tree_class* tree, cNdIt_MethodFunc fn, void* user);
void* cTrIt_Judge(node_lists_tree_class* tree, cNdIt_JudgeFunc fn, void* user);

// Node callbacks that hand a tag's data to a filter (the user pointer is the filter).
s32 cTgIt_MethodCall(node_class* tag, void* methodFilter);
void* cTgIt_JudgeFilter(node_class* tag, void* judgeFilter);
