#include <gtest/gtest.h>

#include "framework.hpp"

#include "JKernel/JKRExpHeap.h"
#include "Morvex/SComponent/c_malloc.h"
#include "f_op/f_op_draw_tag.h"
#include "f_pc/f_pc_create_req.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_layer_iter.h"
#include "f_pc/f_pc_line.h"
#include "f_pc/f_pc_manager.h"
#include "f_pc/f_pc_priority.h"
#include "testing/heap_arena.hpp"
#include "vesk/mods/svc/actor.hpp"

namespace fpc_test {

namespace {

Record& record(void* process) { return world().records[static_cast<base_process_class*>(process)->id]; }

s32 kind_create(void* process) {
  World& w = world();
  ++record(process).creates;
  if (w.onCreate) {
    w.onCreate(static_cast<base_process_class*>(process));
  }
  if (w.createResults.empty()) {
    return 4;
  }
  const s32 result = w.createResults.front();
  w.createResults.erase(w.createResults.begin());
  return result;
}

s32 kind_delete(void* process) {
  ++record(process).deletes;
  world().events.push_back("delete:" + std::to_string(static_cast<base_process_class*>(process)->id));
  return world().deleteResult;
}

s32 kind_execute(void* process) {
  ++record(process).executes;
  world().events.push_back("execute:" + std::to_string(static_cast<base_process_class*>(process)->id));
  if (world().onExecute) {
    world().onExecute(static_cast<base_process_class*>(process));
  }
  return 1;
}

s32 kind_is_delete(void*) { return 1; }

s32 kind_draw(void* process) {
  ++record(process).draws;
  world().events.push_back("draw:" + std::to_string(static_cast<base_process_class*>(process)->id));
  return 1;
}

leafdraw_method_class sKindMethods = {{kind_create, kind_delete, kind_execute, kind_is_delete}, kind_draw};

leaf_process_profile_definition sLeafProfile = {
    {static_cast<s32>(fpcLy_CURRENT_e), 2, 0xFFFD, kLeaf, &g_fpcLf_Method, sizeof(leafdraw_class) + 16, 0, 0,
     &sKindMethods},
    10,
};

scene_process_profile_definition sNodeProfile = {
    {0, 1, 0xFFFD, kNode, &g_fpcNd_Method, sizeof(process_node_class), 0, 0, &sKindMethods},
    &sKindMethods,
};

s32 execute_one(void* process, void*) { return fpcM_Execute(process); }

s32 delete_one(void* process, void*) {
  fpcM_Delete(process);
  return 1;
}

s32 draw_one(void* process, void*) { return fpcM_Draw(process); }

}  // namespace

World& world() {
  static World w;
  return w;
}

void start_framework() {
  static bool started = false;
  if (started) {
    return;
  }
  started = true;
  testing_support::root_heap();
  JKRExpHeap* heap = JKRExpHeap::create(0x200000, nullptr, false);
  heap->setName("framework");
  cMl::init(heap);
  fpcLy_Create(&rootlayer, nullptr, queue, 10);
  fpcLn_Create();
  fopDwTg_CreateQueue();
}

void publish_kinds() {
  vesk::mods::svc::actor_impl::publish_profile(kLeaf, &sLeafProfile.base);
  vesk::mods::svc::actor_impl::publish_profile(kNode, &sNodeProfile.base);
}

leaf_process_profile_definition& leaf_profile() { return sLeafProfile; }
process_profile_definition& node_profile() { return sNodeProfile.base; }

void step() {
  fpcDt_Handler();
  fpcPi_Handler();
  fpcCt_Handler();
  fpcEx_Handler(execute_one);
}

void clear() {
  World& w = world();
  w.onCreate = nullptr;
  w.onExecute = nullptr;
  w.createResults.clear();
  w.deleteResult = 1;
  for (int i = 0; i < 20; ++i) {
    fpcLyIt_OnlyHere(fpcLy_RootLayer(), delete_one, nullptr);
    while (g_fpcCtTg_Queue.first != nullptr) {
      fpcCtRq_Cancel(static_cast<create_request*>(reinterpret_cast<create_tag_class*>(g_fpcCtTg_Queue.first)->data));
    }
    step();
  }
}

void draw_all() { fpcLyIt_OnlyHere(fpcLy_RootLayer(), draw_one, nullptr); }

void FrameworkTest::SetUp() {
  start_framework();
  publish_kinds();
  leaf_profile().base.list = 2;
  fpcLy_SetCurrentLayer(fpcLy_RootLayer());
  world() = World{};
}

void FrameworkTest::TearDown() {
  clear();
  EXPECT_EQ(g_fpcCtTg_Queue.count, 0);
  EXPECT_EQ(g_fpcDtTg_Queue.count, 0);
  EXPECT_EQ(fpcLy_LayerList()->count, 1) << "only the root layer is left";
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(rootlayer.tree.lists[i].count, 0);
  }
  vesk::mods::svc::actor_impl::publish_profile(kLeaf, nullptr);
  vesk::mods::svc::actor_impl::publish_profile(kNode, nullptr);
}

}  // namespace fpc_test
