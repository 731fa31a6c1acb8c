#include <gtest/gtest.h>

#include <algorithm>

#include "f_op/f_op_draw_iter.h"
#include "f_op/f_op_draw_tag.h"
#include "f_pc/f_pc_create_req.h"
#include "f_pc/f_pc_executor.h"
#include "f_pc/f_pc_fstcreate_req.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_layer_tag.h"
#include "f_pc/f_pc_line.h"
#include "f_pc/f_pc_manager.h"
#include "f_pc/f_pc_stdcreate_req.h"
#include "framework.hpp"
#include "testing/log_capture.hpp"
#include "vesk/game_clock/game_clock.hpp"

using namespace fpc_test;

namespace {

base_process_class* queue_fast_leaf(layer_class* layer) {
  return fpcFCtRq_Request(layer, kLeaf, nullptr, nullptr, nullptr);
}

// A placed scene with `children` leaves in its layer.
process_node_class* make_scene(int children, std::vector<u32>* childIds = nullptr) {
  static int wanted;
  static std::vector<u32>* ids;
  wanted = children;
  ids = childIds;
  world().onCreate = [](base_process_class* p) {
    if (p->proc_name == kNode) {
      for (int i = 0; i < wanted; ++i) {
        const u32 id = fpcSCtRq_Request(fpcLy_CurrentLayer(), kLeaf, nullptr, nullptr, nullptr);
        if (ids != nullptr) {
          ids->push_back(id);
        }
      }
    }
  };
  const u32 id = fpcSCtRq_Request(fpcLy_RootLayer(), kNode, nullptr, nullptr, nullptr);
  for (int i = 0; i < 3; ++i) {
    fpcCt_Handler();
  }
  world().onCreate = nullptr;
  return static_cast<process_node_class*>(fpcEx_SearchByID(id));
}

bool alive(u32 id) { return world().records[id].deletes == 0; }

}  // namespace

TEST_F(FrameworkTest, DeletionTakesEffectInTheNextPass) {
  base_process_class* leaf = queue_fast_leaf(fpcLy_RootLayer());
  step();
  const u32 id = leaf->id;
  EXPECT_EQ(fpcM_Delete(leaf), 1);
  EXPECT_EQ(leaf->init_state, 3);
  EXPECT_EQ(fpcEx_IsExist(id), 0);  // out of its layer at once
  EXPECT_EQ(fpcM_Delete(leaf), 0);  // already deleting
  EXPECT_EQ(fpcDt_IsComplete(), 0);
  EXPECT_TRUE(alive(id));
  fpcDt_Handler();
  EXPECT_FALSE(alive(id));
  EXPECT_EQ(fpcDt_IsComplete(), 1);
  EXPECT_EQ(fpcM_Delete(nullptr), 1);
}

TEST_F(FrameworkTest, DeletingASceneTakesItsLayerAlongChildrenFirst) {
  std::vector<u32> children;
  process_node_class* scene = make_scene(2, &children);
  ASSERT_NE(scene, nullptr);
  const u32 sceneId = scene->id;
  EXPECT_EQ(fpcM_Delete(scene), 1);
  EXPECT_EQ(g_fpcDtTg_Queue.count, 3);
  EXPECT_EQ(fpcEx_IsExist(children[0]), 0);
  world().events.clear();
  fpcDt_Handler();
  ASSERT_EQ(world().events.size(), 3u);
  EXPECT_EQ(world().events[0], "delete:" + std::to_string(children[0]));
  EXPECT_EQ(world().events[1], "delete:" + std::to_string(children[1]));
  EXPECT_EQ(world().events[2], "delete:" + std::to_string(sceneId));
  EXPECT_EQ(fpcLy_LayerList()->count, 1);  // the scene's layer is gone
}

TEST_F(FrameworkTest, RefusedDeleteIsRetried) {
  base_process_class* leaf = queue_fast_leaf(fpcLy_RootLayer());
  step();
  const u32 id = leaf->id;
  world().deleteResult = 0;
  fpcM_Delete(leaf);
  for (int i = 0; i < 4; ++i) {
    fpcDt_Handler();
  }
  EXPECT_EQ(world().records[id].deletes, 4);  // once in every pass
  EXPECT_EQ(g_fpcDtTg_Queue.count, 1);
  world().deleteResult = 1;
  fpcDt_Handler();
  EXPECT_EQ(g_fpcDtTg_Queue.count, 0);
}

TEST_F(FrameworkTest, SceneWithCreationsUnderwayCannotBeDeleted) {
  world().createResults = {4};
  process_node_class* scene = make_scene(0);
  ASSERT_NE(scene, nullptr);
  world().createResults = {0, 0};
  fpcSCtRq_Request(&scene->layer, kLeaf, nullptr, nullptr, nullptr);
  EXPECT_EQ(fpcNd_IsCreatingFromUnder(scene), scene);
  EXPECT_EQ(fpcNd_IsDeleteTiming(scene), 0);
  EXPECT_EQ(fpcM_Delete(scene), 0);
  EXPECT_EQ(fpcLy_Delete(&scene->layer), 0);  // its cancel list holds the request
  EXPECT_EQ(fpcLy_Search(scene->layer.layer_id), &scene->layer);
}

TEST_F(FrameworkTest, PriorityChangeMovesAProcessInTheNextPass) {
  process_node_class* scene = make_scene(0);
  ASSERT_NE(scene, nullptr);
  base_process_class* actor = queue_fast_leaf(fpcLy_RootLayer());
  step();
  EXPECT_EQ(fpcPi_Change(&actor->priority, fpcLy_CURRENT_e, 0xFFFD, 0xFFFD), 0);
  EXPECT_EQ(fpcPi_Change(&actor->priority, scene->layer.layer_id, 4, 0xFFFD), 1);
  EXPECT_EQ(actor->layer_tag.layer, fpcLy_RootLayer());
  fpcPi_Handler();
  EXPECT_EQ(actor->layer_tag.layer, &scene->layer);
  EXPECT_EQ(actor->layer_tag.list_id, 4);
  EXPECT_EQ(actor->line_tag.line_id, 4);
  EXPECT_EQ(actor->priority.current.layer_id, static_cast<s32>(scene->layer.layer_id));
  EXPECT_EQ(fpcPi_IsNormal(0xFFFFFFFE, 0, 0), 0);
  EXPECT_EQ(fpcPi_IsNormal(0, 0xFFFE, 0), 0);
  EXPECT_EQ(fpcPi_IsNormal(0xFFFFFFFD, 0xFFFD, 0xFFFD), 1);
}

TEST_F(FrameworkTest, PriorityOfAnUnplacedProcessChangesAtOnce) {
  world().createResults = {0};
  const u32 id = fpcSCtRq_Request(fpcLy_RootLayer(), kLeaf, nullptr, nullptr, nullptr);
  fpcCt_Handler();
  base_process_class* process = nullptr;
  for (node_class* n = g_fpcCtTg_Queue.first; n != nullptr; n = n->next) {
    create_request* r = static_cast<create_request*>(reinterpret_cast<create_tag_class*>(n)->data);
    if (r->id == id) {
      process = r->process;
    }
  }
  ASSERT_NE(process, nullptr);
  EXPECT_EQ(fpcPi_Change(&process->priority, fpcLy_CURRENT_e, 6, 0xFFFD), 1);
  EXPECT_EQ(process->priority.current.list_id, 6);
  fpcCt_Handler();
  EXPECT_EQ(process->line_tag.line_id, 6);
}

TEST_F(FrameworkTest, DrawQueueDrawsByPriority) {
  base_process_class* a = queue_fast_leaf(fpcLy_RootLayer());
  base_process_class* b = queue_fast_leaf(fpcLy_RootLayer());
  base_process_class* c = queue_fast_leaf(fpcLy_RootLayer());
  step();
  create_tag_class tags[3];
  fopDwTg_Init(&tags[0], a);
  fopDwTg_Init(&tags[1], b);
  fopDwTg_Init(&tags[2], c);
  EXPECT_EQ(fopDwTg_ToDrawQ(&tags[0], 500), 1);
  EXPECT_EQ(fopDwTg_ToDrawQ(&tags[1], 3), 1);
  EXPECT_EQ(fopDwTg_ToDrawQ(&tags[2], 999), 1);
  create_tag_class refused;
  fopDwTg_Init(&refused, a);
  EXPECT_EQ(fopDwTg_ToDrawQ(&refused, 1000), 0);
  EXPECT_EQ(fopDwTg_ToDrawQ(&refused, -1), 0);

  testing_support::LogCapture log;
  world().events.clear();
  fpcDw_Handler(
      [](fpcDw_HandlerFunc draw) -> s32 {
        for (create_tag_class* t = fopDwIt_Begin(); t != nullptr; t = fopDwIt_Next(t)) {
          draw(t->data);
        }
        return 1;
      },
      fpcM_Draw);
  ASSERT_EQ(world().events.size(), 3u);
  EXPECT_EQ(world().events[0], "draw:" + std::to_string(b->id));
  EXPECT_EQ(world().events[1], "draw:" + std::to_string(a->id));
  EXPECT_EQ(world().events[2], "draw:" + std::to_string(c->id));
  for (auto& tag : tags) {
    fopDwTg_DrawQTo(&tag);
  }
  EXPECT_EQ(fopDwIt_Begin(), nullptr);
}

TEST_F(FrameworkTest, SceneOnAPresentationOnlyFrameDrawsTheQueueInstead) {
  process_node_class* scene = make_scene(0);
  ASSERT_NE(scene, nullptr);
  base_process_class* every = queue_fast_leaf(&scene->layer);
  base_process_class* simOnly = queue_fast_leaf(&scene->layer);
  step();
  static_cast<leafdraw_class*>(every)->interp_draw = 1;
  create_tag_class tags[2];
  fopDwTg_Init(&tags[0], every);
  fopDwTg_Init(&tags[1], simOnly);
  fopDwTg_ToDrawQ(&tags[0], 1);
  fopDwTg_ToDrawQ(&tags[1], 2);
  vesk::game_clock::g_frameTiming.separatePresentation = true;
  EXPECT_EQ(fpcM_Draw(scene), 0);
  vesk::game_clock::g_frameTiming.separatePresentation = false;
  EXPECT_EQ(world().records[scene->id].draws, 0);
  EXPECT_EQ(world().records[every->id].draws, 1);
  EXPECT_EQ(world().records[simOnly->id].draws, 0);
  scene->interp_draw = 1;
  vesk::game_clock::g_frameTiming.separatePresentation = true;
  fpcM_Draw(scene);
  vesk::game_clock::g_frameTiming.separatePresentation = false;
  EXPECT_EQ(world().records[scene->id].draws, 1);
  scene->draw_off = 1;
  EXPECT_EQ(fpcM_Draw(scene), 0);
  EXPECT_EQ(world().records[scene->id].draws, 1);
  fopDwTg_DrawQTo(&tags[0]);
  fopDwTg_DrawQTo(&tags[1]);
}

TEST_F(FrameworkTest, LayerLookups) {
  layer_class* root = fpcLy_RootLayer();
  EXPECT_EQ(root->layer_id, 0u);
  EXPECT_EQ(fpcLy_Layer(0), root);
  EXPECT_EQ(fpcLy_Layer(root->layer_id), root);
  process_node_class* scene = make_scene(0);
  ASSERT_NE(scene, nullptr);
  fpcLy_SetCurrentLayer(&scene->layer);
  EXPECT_EQ(fpcLy_Layer(fpcLy_CURRENT_e), &scene->layer);
  EXPECT_EQ(fpcLy_Layer(scene->layer.layer_id), &scene->layer);
  EXPECT_EQ(fpcLy_Layer(0x12345), nullptr);
  EXPECT_EQ(fpcLy_Layer(fpcLy_NONE_e), nullptr);
  fpcLy_SetCurrentLayer(root);
  EXPECT_EQ(scene->layer.owner, scene);
}

TEST_F(FrameworkTest, TagsAndLinesRefuseDoubleQueueing) {
  base_process_class* leaf = queue_fast_leaf(fpcLy_RootLayer());
  step();
  const u16 list = leaf->layer_tag.list_id;
  const u16 position = leaf->layer_tag.list_priority;
  EXPECT_EQ(fpcLyTg_ToQueue(&leaf->layer_tag, fpcLy_CURRENT_e, 5, 0xFFFD), 0);
  EXPECT_EQ(leaf->layer_tag.list_id, list);
  EXPECT_EQ(leaf->layer_tag.list_priority, position);
  EXPECT_EQ(fpcLnTg_Move(&leaf->line_tag, leaf->line_tag.line_id), 1);
  EXPECT_EQ(leaf->line_tag.line_id, 2);
  EXPECT_EQ(fpcLnTg_ToQueue(&leaf->line_tag, 3), 0);
  line_tag loose;
  fpcLnTg_Init(&loose, leaf);
  EXPECT_EQ(fpcLnTg_ToQueue(&loose, 16), 0);
  EXPECT_EQ(loose.line_id, -1);
  layer_management_tag_class orphan;
  EXPECT_EQ(fpcLyTg_Init(&orphan, 0x7777, leaf), 0);
  EXPECT_EQ(fpcLyTg_ToQueue(&orphan, fpcLy_NONE_e, 0, 0), 0);
}

TEST_F(FrameworkTest, ExplicitLayerPlacesBeforeTheLastEntry) {
  // Processes named with an explicit layer and list priority 0xFFFD land before the current last.
  process_node_class* first = make_scene(0);
  process_node_class* second = make_scene(0);
  process_node_class* third = make_scene(0);
  ASSERT_NE(third, nullptr);
  node_list_class& list = fpcLy_RootLayer()->tree.lists[1];
  ASSERT_EQ(list.count, 3);
  auto at = [&list](int i) {
    node_class* n = list.first;
    while (i-- > 0) {
      n = n->next;
    }
    return reinterpret_cast<create_tag_class*>(n)->data;
  };
  EXPECT_EQ(at(0), second);
  EXPECT_EQ(at(1), third);
  EXPECT_EQ(at(2), first);
}
