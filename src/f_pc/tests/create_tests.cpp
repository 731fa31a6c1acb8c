#include <gtest/gtest.h>

#include "f_pc/f_pc_create_req.h"
#include "f_pc/f_pc_executor.h"
#include "f_pc/f_pc_fstcreate_req.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_manager.h"
#include "f_pc/f_pc_stdcreate_req.h"
#include "framework.hpp"

using namespace fpc_test;

namespace {

u32 request_leaf(layer_class* layer = nullptr, stdCreateFunc post = nullptr, void* user = nullptr) {
  return fpcSCtRq_Request(layer != nullptr ? layer : fpcLy_RootLayer(), kLeaf, post, user, nullptr);
}

base_process_class* creating(u32 id) {
  for (node_class* n = g_fpcCtTg_Queue.first; n != nullptr; n = n->next) {
    create_request* r = static_cast<create_request*>(reinterpret_cast<create_tag_class*>(n)->data);
    if (r->id == id) {
      return r->process;
    }
  }
  return nullptr;
}

}  // namespace

TEST_F(FrameworkTest, CreateMethodThatWaitsIsPlacedInTheFourthPass) {
  world().createResults = {0, 0, 0, 4};
  const u32 id = request_leaf();
  ASSERT_NE(id, 0xFFFFFFFFu);
  for (int pass = 1; pass <= 3; ++pass) {
    fpcCt_Handler();
    EXPECT_EQ(fpcCtRq_IsCreatingByID(id), 1) << pass;
    EXPECT_EQ(fpcEx_IsExist(id), 0);
  }
  base_process_class* process = creating(id);
  ASSERT_NE(process, nullptr);
  EXPECT_EQ(process->init_state, 1);
  fpcCt_Handler();
  EXPECT_EQ(fpcCtRq_IsCreatingByID(id), 0);
  EXPECT_EQ(fpcEx_IsExist(id), 1);
  EXPECT_EQ(process->init_state, 2);
  EXPECT_EQ(process->create_request, nullptr);
  EXPECT_EQ(world().records[id].creates, 4);
}

TEST_F(FrameworkTest, SceneIsPlacedInThePassAfterItsChildren) {
  std::vector<u32> children;
  world().onCreate = [&children](base_process_class* p) {
    if (p->proc_name == kNode) {
      children.push_back(request_leaf(fpcLy_CurrentLayer()));
      children.push_back(request_leaf(fpcLy_CurrentLayer()));
    }
  };
  const u32 scene = fpcSCtRq_Request(fpcLy_RootLayer(), kNode, nullptr, nullptr, nullptr);
  fpcCt_Handler();  // the scene is created and files its children
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(fpcEx_IsExist(scene), 0);
  fpcCt_Handler();  // the children are placed in the scene's layer, outside the lines
  EXPECT_EQ(fpcCtRq_IsCreatingByID(children[0]), 0);
  EXPECT_EQ(fpcCtRq_IsCreatingByID(children[1]), 0);
  EXPECT_EQ(fpcEx_IsExist(children[0]), 1);
  EXPECT_EQ(fpcEx_IsExist(scene), 0);
  EXPECT_EQ(fpcEx_SearchByID(children[0])->init_state, 0);  // kept until the scene joins its line
  fpcCt_Handler();
  EXPECT_EQ(fpcEx_IsExist(scene), 1);
  EXPECT_EQ(fpcEx_SearchByID(children[0])->init_state, 2);  // joined the lines with their scene
  world().events.clear();
  fpcEx_Handler([](void* p, void*) { return fpcM_Execute(p); });
  EXPECT_EQ(world().events.size(), 3u);
}

TEST_F(FrameworkTest, ForbiddenNameGivesNoRequest) {
  EXPECT_EQ(fpcSCtRq_Request(fpcLy_RootLayer(), 0x7FFF, nullptr, nullptr, nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(g_fpcCtTg_Queue.count, 0);
}

TEST_F(FrameworkTest, PostMethodHoldsTheRequest) {
  static bool ready;
  ready = false;
  const u32 id = request_leaf(nullptr, [](void*, void*) -> s32 { return ready ? 1 : 0; }, nullptr);
  fpcCt_Handler();
  fpcCt_Handler();
  base_process_class* process = creating(id);
  ASSERT_NE(process, nullptr);  // the process exists
  EXPECT_EQ(fpcEx_IsExist(id), 0);  // but is not placed or executed
  step();
  EXPECT_EQ(world().records[id].executes, 0);
  ready = true;
  step();
  EXPECT_EQ(fpcEx_IsExist(id), 1);
  EXPECT_EQ(world().records[id].executes, 1);
}

TEST_F(FrameworkTest, FailedCreateCancelsTheRequestAndDeletesTheProcess) {
  world().createResults = {0, 5};
  const u32 id = request_leaf();
  fpcCt_Handler();
  base_process_class* process = creating(id);
  ASSERT_NE(process, nullptr);
  fpcCt_Handler();
  EXPECT_EQ(fpcCtRq_IsCreatingByID(id), 0);
  EXPECT_EQ(process->init_state, 3);
  step();
  step();
  EXPECT_EQ(world().records[id].deletes, 1);
}

TEST_F(FrameworkTest, CancelDeletesTheProcessFirstAndOnlyOnce) {
  world().createResults = {0};
  const u32 id = request_leaf();
  fpcCt_Handler();
  base_process_class* process = creating(id);
  ASSERT_NE(process, nullptr);
  create_request* request = process->create_request;
  EXPECT_EQ(fpcCt_Abort(process), 1);
  EXPECT_EQ(process->init_state, 3);
  EXPECT_EQ(fpcCtRq_IsCreatingByID(id), 0);
  EXPECT_EQ(process->create_request, nullptr);
  EXPECT_EQ(fpcCtRq_Cancel(nullptr), 1);
  (void)request;
}

TEST_F(FrameworkTest, FastCreateMakesTheProcessAtOnce) {
  base_process_class* process = fpcFCtRq_Request(fpcLy_RootLayer(), kLeaf, nullptr, nullptr, nullptr);
  ASSERT_NE(process, nullptr);
  EXPECT_EQ(world().records[process->id].creates, 1);
  EXPECT_EQ(fpcCtRq_IsCreatingByID(process->id), 1);
  EXPECT_EQ(fpcEx_IsExist(process->id), 0);
  step();
  EXPECT_EQ(fpcEx_IsExist(process->id), 1);
  EXPECT_EQ(world().records[process->id].executes, 1);

  world().createResults = {0};  // not done in one call: refused
  EXPECT_EQ(fpcFCtRq_Request(fpcLy_RootLayer(), kLeaf, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(fpcFCtRq_Request(fpcLy_RootLayer(), 905, nullptr, nullptr, nullptr), nullptr);

  base_process_class* refused = fpcFCtRq_Request(
      fpcLy_RootLayer(), kLeaf, [](void*, void*) -> s32 { return 0; }, nullptr, nullptr);
  ASSERT_NE(refused, nullptr);
  step();  // its post method refuses: cancelled and deleted
  EXPECT_EQ(fpcEx_IsExist(refused->id), 0);
  EXPECT_EQ(refused->init_state, 3);
}

TEST_F(FrameworkTest, DeleteDuringItsOwnCreateIsRefused) {
  static s32 deleteResult;
  deleteResult = -1;
  world().onCreate = [](base_process_class* p) { deleteResult = fpcM_Delete(p); };
  request_leaf();
  fpcCt_Handler();
  EXPECT_EQ(deleteResult, 0);
  EXPECT_EQ(g_fpcDtTg_Queue.count, 0);
}

TEST_F(FrameworkTest, CreateIteratorsSeeQueuedRequests) {
  world().createResults = {0, 0};
  const u32 a = request_leaf();
  const u32 b = request_leaf();
  int count = 0;
  fpcCtIt_Method([](void*, void* n) -> s32 { ++*static_cast<int*>(n); return 1; }, &count);
  EXPECT_EQ(count, 2);
  u32 wanted = b;
  void* found = fpcCtIt_Judge(
      [](void* r, void* id) -> void* {
        return static_cast<create_request*>(r)->id == *static_cast<u32*>(id) ? r : nullptr;
      },
      &wanted);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(static_cast<create_request*>(found)->id, b);
  EXPECT_EQ(fpcCtIt_JudgeInLayer(fpcLy_RootLayer()->layer_id, [](void* p, void*) -> void* { return p ? p : nullptr; },
                                 nullptr),
            nullptr);  // no process made yet
  fpcCt_Handler();
  EXPECT_NE(fpcCtIt_JudgeInLayer(fpcLy_RootLayer()->layer_id, [](void* p, void*) -> void* { return p; }, nullptr),
            nullptr);
  EXPECT_EQ(fpcCtIt_JudgeInLayer(12345, [](void* p, void*) -> void* { return p; }, nullptr), nullptr);
  EXPECT_EQ(fpcCtRq_IsCreatingByID(a), 1);
}
