#include "Morvex/SComponent/c_node.h"

void cNd_Create(node_class* node, void* object) {
  node->prev = nullptr;
  node->next = nullptr;
  node->object = object;
}

void cNd_ForcedClear(node_class* node) {
  node->prev = nullptr;
  node->object = nullptr;
  node->next = nullptr;
}

void cNd_Join(node_class* a, node_class* b) {
  a->next = b;
  b->prev = a;
}

node_class* cNd_First(node_class* node) {
  if (node == nullptr) {
    return nullptr;
  }
  while (node->prev != nullptr) {
    node = node->prev;
  }
  return node;
}

node_class* cNd_Last(node_class* node) {
  if (node == nullptr) {
    return nullptr;
  }
  while (node->next != nullptr) {
    node = node->next;
  }
  return node;
}

s32 cNd_LengthOf(node_class* node) {
  s32 length = 0;
  for (; node != nullptr; node = node->next) {
    ++length;
  }
  return length;
}

void cNd_Addition(node_class* a, node_class* b) { cNd_Join(cNd_Last(a), b); }

void cNd_Insert(node_class* at, node_class* node) {
  if (at->prev != nullptr) {
    node_class* before = at->prev;
    cNd_Cut(at);
    cNd_Addition(before, node);
  }
  cNd_Addition(node, at);
}

void cNd_Cut(node_class* node) {
  if (node->prev != nullptr) {
    node->prev->next = nullptr;
  }
  node->prev = nullptr;
}

void cNd_SingleCut(node_class* node) {
  if (node->prev != nullptr) {
    node->prev->next = node->next;
  }
  if (node->next != nullptr) {
    node->next->prev = node->prev;
  }
  node->prev = nullptr;
  node->next = nullptr;
}

void cNd_SetObject(node_class* node, void* object) {
  for (; node != nullptr; node = node->next) {
    node->object = object;
  }
}

void cNd_ClearObject(node_class* node) { cNd_SetObject(node, nullptr); }

node_class* cNd_Order(node_class* node, s32 position) {
  if (position <= 0 || node == nullptr) {
    return nullptr;
  }
  s32 i = 1;
  while (i < position && node->next != nullptr) {
    node = node->next;
    ++i;
  }
  // Only a chain shorter than position answers with its last node.
  return i < position ? node : nullptr;
}

void cLs_Create(node_list_class* list) {
  list->first = nullptr;
  list->last = nullptr;
  list->count = 0;
}

void cLs_Init(node_list_class* list) { cLs_Create(list); }

s32 cLs_Addition(node_list_class* list, node_class* node) {
  if (list->last == nullptr) {
    list->first = node;
  } else {
    cNd_Addition(list->last, node);
  }
  list->last = cNd_Last(node);
  cNd_SetObject(node, list);
  list->count = cNd_LengthOf(list->first);
  return list->count;
}

s32 cLs_Insert(node_list_class* list, s32 position, node_class* node) {
  node_class* at = cNd_Order(list->first, position);
  if (at == nullptr) {
    return cLs_Addition(list, node);
  }
  cNd_SetObject(node, list);
  cNd_Insert(at, node);
  list->first = cNd_First(node);
  list->count = cNd_LengthOf(list->first);
  return list->count;
}

s32 cLs_SingleCut(node_class* node) {
  node_list_class* list = static_cast<node_list_class*>(node->object);
  if (list == nullptr) {
    return 0;
  }
  if (list->first == node) {
    list->first = node->next;
  }
  if (list->last == node) {
    list->last = node->prev;
  }
  cNd_SingleCut(node);
  cNd_ClearObject(node);
  --list->count;
  return list->count > 0 ? 1 : 0;
}

node_class* cLs_GetFirst(node_list_class* list) {
  if (list->count <= 0 || list->first == nullptr) {
    return nullptr;
  }
  node_class* node = list->first;
  cLs_SingleCut(node);
  return node;
}

void cTr_Create(node_lists_tree_class* tree, node_list_class* lists, s32 count) {
  tree->lists = lists;
  tree->count = count;
  for (s32 i = 0; i < count; ++i) {
    cLs_Create(&lists[i]);
  }
}

s32 cTr_Addition(node_lists_tree_class* tree, s32 index, node_class* node) {
  if (index < 0 || index >= tree->count) {
    return 0;
  }
  return cLs_Addition(&tree->lists[index], node);
}

s32 cTr_Insert(node_lists_tree_class* tree, s32 index, node_class* node, s32 position) {
  if (index < 0 || index >= tree->count) {
    return 0;
  }
  return cLs_Insert(&tree->lists[index], position, node);
}

s32 cTr_SingleCut(node_class* node) { return cLs_SingleCut(node); }

void cTg_Create(create_tag_class* tag, void* data) {
  cNd_Create(&tag->base, nullptr);
  tag->data = data;
  tag->in_use = 0;
}

s32 cTg_IsUse(const create_tag_class* tag) { return tag->in_use; }

s32 cTg_Addition(node_list_class* list, create_tag_class* tag) {
  if (tag->in_use) {
    return 0;
  }
  const s32 count = cLs_Addition(list, &tag->base);
  tag->in_use = 1;
  return count;
}

s32 cTg_AdditionToTree(node_lists_tree_class* tree, s32 index, create_tag_class* tag) {
  if (tag->in_use) {
    return 0;
  }
  const s32 count = cTr_Addition(tree, index, &tag->base);
  if (count != 0) {
    tag->in_use = 1;
  }
  return count;
}

s32 cTg_InsertToTree(node_lists_tree_class* tree, s32 index, create_tag_class* tag, s32 position) {
  if (tag->in_use) {
    return 0;
  }
  const s32 count = cTr_Insert(tree, index, &tag->base, position);
  if (count != 0) {
    tag->in_use = 1;
  }
  return count;
}

s32 cTg_SingleCut(create_tag_class* tag) {
  if (tag->in_use != 1) {
    return 0;
  }
  tag->in_use = 0;
  cLs_SingleCut(&tag->base);
  return 1;
}

s32 cTg_SingleCutFromTree(create_tag_class* tag) {
  if (tag->in_use != 1) {
    return 0;
  }
  tag->in_use = 0;
  cTr_SingleCut(&tag->base);
  return 1;
}

node_class* cTg_GetFirst(node_list_class* list) {
  node_class* node = cLs_GetFirst(list);
  if (node != nullptr) {
    reinterpret_cast<create_tag_class*>(node)->in_use = 0;
  }
  return node;
}
