#pragma once
// Intrusive node chains, lists, list trees and tags of the process framework. Nothing here
// allocates: every structure lives inside its owner.
#include "narwick/types.h"

struct node_class {
  node_class* prev;
  void* object;  // for a node on a list: the owning node_list_class
  node_class* next;
};

struct node_list_class {
  node_class* first;
  node_class* last;
  s32 count;
};

struct node_lists_tree_class {
  node_list_class* lists;
  s32 count;
};

// Links an arbitrary object (data) into the lists above.
struct create_tag_class {
  node_class base;
  void* data;
  s8 in_use;
};

void cNd_Create(node_class* node, void* object);
void cNd_ForcedClear(node_class* node);
void cNd_Join(node_class* a, node_class* b);
node_class* cNd_First(node_class* node);
node_class* cNd_Last(node_class* node);
s32 cNd_LengthOf(node_class* node);
void cNd_Addition(node_class* a, node_class* b);
void cNd_Insert(node_class* at, node_class* node);
void cNd_Cut(node_class* node);
void cNd_SingleCut(node_class* node);
void cNd_SetObject(node_class* node, void* object);
void cNd_ClearObject(node_class* node);
node_class* cNd_Order(node_class* node, s32 position);

void cLs_Create(node_list_class* list);
void cLs_Init(node_list_class* list);
s32 cLs_Addition(node_list_class* list, node_class* node);
s32 cLs_Insert(node_list_class* list, s32 position, node_class* node);
s32 cLs_SingleCut(node_class* node);
node_class* cLs_GetFirst(node_list_class* list);

void cTr_Create(node_lists_tree_class* tree, node_list_class* lists, s32 count);
s32 cTr_Addition(node_lists_tree_class* tree, s32 index, node_class* node);
s32 cTr_Insert(node_lists_tree_class* tree, s32 index, node_class* node, s32 position);
s32 cTr_SingleCut(node_class* node);

void cTg_Create(create_tag_class* tag, void* data);
s32 cTg_IsUse(const create_tag_class* tag);
s32 cTg_Addition(node_list_class* list, create_tag_class* tag);
s32 cTg_AdditionToTree(node_lists_tree_class* tree, s32 index, create_tag_class* tag);
s32 cTg_InsertToTree(node_lists_tree_class* tree, s32 index, create_tag_class* tag, s32 position);
s32 cTg_SingleCut(create_tag_class* tag);
s32 cTg_SingleCutFromTree(create_tag_class* tag);
node_class* cTg_GetFirst(node_list_class* list);
