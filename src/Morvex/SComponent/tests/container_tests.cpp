#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Morvex/SComponent/c_counter.h"
#include "Morvex/SComponent/c_node.h"
#include "Morvex/SComponent/c_node_iter.h"
#include "Morvex/SComponent/c_phase.h"
#include "Morvex/SComponent/c_request.h"

namespace {

struct Item {
  create_tag_class tag;
  char name;
};

void make(Item* item, char name) {
  item->name = name;
  cTg_Create(&item->tag, item);
}

std::string names(node_list_class* list) {
  std::string out;
  for (node_class* n = list->first; n != nullptr; n = n->next) {
    out += static_cast<Item*>(reinterpret_cast<create_tag_class*>(n)->data)->name;
  }
  return out;
}

s32 count_call(node_class*, void* user) {
  ++*static_cast<int*>(user);
  return 1;
}

}  // namespace

TEST(cLs, InsertFollowsTheOrderRule) {
  struct Case {
    std::string initial;
    s32 position;
    std::string expected;
  };
  const Case cases[] = {
      {"ABCD", 3, "ABCDn"}, {"AB", 3, "AnB"}, {"", 3, "n"}, {"ABC", 0, "ABCn"}, {"A", 2, "nA"}, {"ABC", 5, "ABnC"},
  };
  for (const Case& c : cases) {
    node_list_class list;
    cLs_Create(&list);
    std::vector<Item> items(c.initial.size() + 1);
    for (size_t i = 0; i < c.initial.size(); ++i) {
      make(&items[i], c.initial[i]);
      cLs_Addition(&list, &items[i].tag.base);
    }
    Item& n = items.back();
    make(&n, 'n');
    EXPECT_EQ(cLs_Insert(&list, c.position, &n.tag.base), static_cast<s32>(c.expected.size()));
    EXPECT_EQ(names(&list), c.expected) << c.initial << " at " << c.position;
    EXPECT_EQ(cNd_Last(list.first), list.last);
    EXPECT_EQ(n.tag.base.object, &list);
  }
}

TEST(cLs, SingleCutAndGetFirst) {
  node_list_class list;
  cLs_Create(&list);
  Item a;
  Item b;
  make(&a, 'a');
  make(&b, 'b');
  cLs_Addition(&list, &a.tag.base);
  cLs_Addition(&list, &b.tag.base);
  EXPECT_EQ(cLs_SingleCut(&a.tag.base), 1);
  EXPECT_EQ(list.first, &b.tag.base);
  EXPECT_EQ(a.tag.base.object, nullptr);
  EXPECT_EQ(cLs_SingleCut(&b.tag.base), 0);
  EXPECT_EQ(list.first, nullptr);
  EXPECT_EQ(list.last, nullptr);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(cLs_GetFirst(&list), nullptr);
  cLs_Addition(&list, &a.tag.base);
  EXPECT_EQ(cLs_GetFirst(&list), &a.tag.base);
  EXPECT_EQ(list.count, 0);
}

TEST(cNd, ChainOperations) {
  node_class n[4];
  for (auto& node : n) {
    cNd_Create(&node, nullptr);
  }
  cNd_Join(&n[0], &n[1]);
  cNd_Addition(&n[0], &n[2]);
  EXPECT_EQ(cNd_LengthOf(&n[0]), 3);
  EXPECT_EQ(cNd_First(&n[2]), &n[0]);
  EXPECT_EQ(cNd_Last(&n[0]), &n[2]);
  EXPECT_EQ(cNd_First(nullptr), nullptr);
  EXPECT_EQ(cNd_LengthOf(nullptr), 0);
  cNd_Insert(&n[1], &n[3]);  // n[3] goes in front of n[1]
  EXPECT_EQ(n[0].next, &n[3]);
  EXPECT_EQ(n[3].next, &n[1]);
  cNd_SingleCut(&n[3]);
  EXPECT_EQ(n[0].next, &n[1]);
  EXPECT_EQ(n[3].prev, nullptr);
  int marker = 0;
  cNd_SetObject(&n[0], &marker);
  EXPECT_EQ(n[2].object, &marker);
  cNd_Cut(&n[1]);
  EXPECT_EQ(n[0].next, nullptr);
  EXPECT_EQ(n[1].next, &n[2]);
  EXPECT_EQ(cNd_Order(&n[1], 0), nullptr);
  EXPECT_EQ(cNd_Order(&n[1], 5), &n[2]);
  EXPECT_EQ(cNd_Order(&n[1], 2), nullptr);
  cNd_ForcedClear(&n[1]);
  EXPECT_EQ(n[1].next, nullptr);
}

TEST(cTg, AdditionAndCutRespectTheInUseFlag) {
  node_list_class list;
  cLs_Create(&list);
  Item a;
  make(&a, 'a');
  EXPECT_EQ(cTg_SingleCut(&a.tag), 0);
  EXPECT_EQ(cTg_Addition(&list, &a.tag), 1);
  EXPECT_EQ(cTg_IsUse(&a.tag), 1);
  EXPECT_EQ(cTg_Addition(&list, &a.tag), 0);
  EXPECT_EQ(list.count, 1);
  EXPECT_EQ(cTg_SingleCut(&a.tag), 1);
  EXPECT_EQ(cTg_IsUse(&a.tag), 0);
  EXPECT_EQ(cTg_SingleCut(&a.tag), 0);
  cTg_Addition(&list, &a.tag);
  EXPECT_EQ(cTg_GetFirst(&list), &a.tag.base);
  EXPECT_EQ(a.tag.in_use, 0);
}

TEST(cTr, TreesRefuseBadIndexes) {
  node_list_class lists[3];
  node_lists_tree_class tree;
  cTr_Create(&tree, lists, 3);
  Item a;
  Item b;
  make(&a, 'a');
  make(&b, 'b');
  EXPECT_EQ(cTg_AdditionToTree(&tree, 3, &a.tag), 0);
  EXPECT_EQ(a.tag.in_use, 0);
  EXPECT_EQ(cTg_AdditionToTree(&tree, -1, &a.tag), 0);
  EXPECT_EQ(cTg_AdditionToTree(&tree, 1, &a.tag), 1);
  EXPECT_EQ(cTg_InsertToTree(&tree, 1, &b.tag, 1), 2);
  EXPECT_EQ(names(&lists[1]), "ab");  // a list holding position entries appends
  EXPECT_EQ(cTg_SingleCutFromTree(&a.tag), 1);
  EXPECT_EQ(names(&lists[1]), "b");
  EXPECT_EQ(cTr_Insert(&tree, 9, &a.tag.base, 0), 0);
}

TEST(Iterators, EmptyListsAndTreesSucceedWithoutCalls) {
  node_list_class list;
  cLs_Create(&list);
  int calls = 0;
  EXPECT_EQ(cLsIt_Method(&list, count_call, &calls), 1);
  EXPECT_EQ(cLsIt_Judge(&list, [](node_class*, void*) -> void* { return nullptr; }, nullptr), nullptr);
  node_list_class lists[2];
  node_lists_tree_class tree;
  cTr_Create(&tree, lists, 2);
  EXPECT_EQ(cTrIt_Method(&tree, count_call, &calls), 1);
  node_lists_tree_class none = {nullptr, 0};
  EXPECT_EQ(cTrIt_Method(&none, count_call, &calls), 1);
  EXPECT_EQ(calls, 0);
}

TEST(Iterators, MethodVisitsAllAndCallbacksMayUnlinkThemselves) {
  node_list_class lists[2];
  node_lists_tree_class tree;
  cTr_Create(&tree, lists, 2);
  Item items[4];
  const char* labels = "wxyz";
  for (int i = 0; i < 4; ++i) {
    make(&items[i], labels[i]);
    cTg_AdditionToTree(&tree, i % 2, &items[i].tag);
  }
  std::string seen;
  method_filter filter = {[](void* data, void* user) -> s32 {
                            Item* item = static_cast<Item*>(data);
                            *static_cast<std::string*>(user) += item->name;
                            cTg_SingleCutFromTree(&item->tag);
                            return item->name != 'x';
                          },
                          &seen};
  EXPECT_EQ(cTrIt_Method(&tree, cTgIt_MethodCall, &filter), 0);
  EXPECT_EQ(seen, "wyxz");
  EXPECT_EQ(lists[0].count + lists[1].count, 0);

  for (int i = 0; i < 4; ++i) {
    cTg_AdditionToTree(&tree, i % 2, &items[i].tag);
  }
  judge_filter judge = {[](void* data, void* user) -> void* {
                          Item* item = static_cast<Item*>(data);
                          return item->name == *static_cast<char*>(user) ? data : nullptr;
                        },
                        nullptr};
  char wanted = 'z';
  judge.user = &wanted;
  EXPECT_EQ(cTrIt_Judge(&tree, cTgIt_JudgeFilter, &judge), &items[3]);
  wanted = 'q';
  EXPECT_EQ(cTrIt_Judge(&tree, cTgIt_JudgeFilter, &judge), nullptr);
}

namespace {
s32 gResults[2];
int gCalls[2];
s32 phase1(void*) {
  ++gCalls[0];
  return gResults[0];
}
s32 phase2(void*) {
  ++gCalls[1];
  return gResults[1];
}
cPhs__Handler gTable[] = {phase1, phase2, nullptr};
}  // namespace

TEST(cPhs, RunThroughATable) {
  request_of_phase_process_class phase;
  cPhs_Set(&phase, gTable);
  gCalls[0] = gCalls[1] = 0;
  gResults[0] = 2;
  gResults[1] = 2;
  EXPECT_EQ(cPhs_Do(&phase, nullptr), 2);
  EXPECT_EQ(phase.index, 1);
  EXPECT_EQ(cPhs_Do(&phase, nullptr), 4);
  EXPECT_EQ(phase.table, nullptr);
  EXPECT_EQ(cPhs_Do(&phase, nullptr), 4);
  EXPECT_EQ(gCalls[0] + gCalls[1], 2);
}

TEST(cPhs, WaitKeepsTheIndexAndFailureStartsOver) {
  request_of_phase_process_class phase;
  cPhs_Set(&phase, gTable);
  gResults[0] = 1;
  EXPECT_EQ(cPhs_Do(&phase, nullptr), 1);
  gResults[1] = 0;
  EXPECT_EQ(cPhs_Do(&phase, nullptr), 0);
  EXPECT_EQ(phase.index, 1);
  gResults[1] = 5;
  EXPECT_EQ(cPhs_Do(&phase, nullptr), 5);
  EXPECT_EQ(phase.table, nullptr);
  EXPECT_EQ(phase.index, 0);
  gCalls[0] = 0;
  gResults[0] = 3;
  EXPECT_EQ(cPhs_Handler(&phase, gTable, nullptr), 3);
  EXPECT_EQ(gCalls[0], 1);  // started again at the first phase
  gResults[0] = 4;
  EXPECT_EQ(cPhs_Handler(&phase, gTable, nullptr), 4);
  EXPECT_EQ(phase.table, nullptr);
  gResults[0] = 7;
  EXPECT_EQ(cPhs_Handler(&phase, gTable, nullptr), 7);
  cPhs_Reset(&phase);
  EXPECT_EQ(phase.index, 0);
  EXPECT_EQ(cPhs_Next(&phase), 1);
  EXPECT_EQ(cPhs_Next(&phase), 4);
  EXPECT_EQ(cPhs_Next(&phase), 4);
}

TEST(cReq, DoneIsReadOnce) {
  request_base_class cell = {0};
  cReq_Create(&cell, 3);
  EXPECT_EQ(cell.flag, 13);
  EXPECT_EQ(cReq_Is_Done(&cell), 0);
  cReq_Done(&cell);
  EXPECT_EQ(cReq_Is_Done(&cell), 1);
  EXPECT_EQ(cReq_Is_Done(&cell), 0);
  cReq_Command(&cell, 63);
  EXPECT_EQ(cell.flag, 253);
}

TEST(cCt, CounterCountsAndResets) {
  const s32 total = g_Counter.total;
  cCt_Counter(0);
  cCt_Counter(0);
  EXPECT_EQ(g_Counter.total, total + 2);
  cCt_Counter(1);
  EXPECT_EQ(g_Counter.since_reset, 0);
  cCt_Counter(0);
  EXPECT_EQ(g_Counter.since_reset, 1);
  EXPECT_EQ(g_Counter.total, total + 4);
}
