#include <gtest/gtest.h>

#include <cstdlib>

#include "Morvex/SComponent/c_malloc.h"
#include "f_pc/f_pc_create_req.h"
#include "f_pc/f_pc_executor.h"
#include "f_pc/f_pc_fstcreate_req.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_line.h"
#include "f_pc/f_pc_manager.h"
#include "f_pc/f_pc_pause.h"
#include "f_pc/f_pc_searcher.h"
#include "f_pc/f_pc_stdcreate_req.h"
#include "framework.hpp"
#include "vesk/game_clock/game_clock.hpp"
#include "vesk/mods/svc/actor.hpp"

using namespace fpc_test;

namespace {

base_process_class* fast_leaf(layer_class* layer = nullptr) {
  return fpcFCtRq_Request(layer != nullptr ? layer : fpcLy_RootLayer(), kLeaf, nullptr, nullptr, nullptr);
}

// Presentation-only frames: the decoupled clock between two game steps.
class PresentationOnly {
 public:
  PresentationOnly() { vesk::game_clock::g_frameTiming.separatePresentation = true; }
  ~PresentationOnly() { vesk::game_clock::g_frameTiming.separatePresentation = false; }
};

}  // namespace

TEST(fpcBsDeathTest, TheFirstProcessOfARunHasIdOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh program run
  EXPECT_EXIT(std::exit(fpcBs_MakeOfId() == 1 && fpcBs_MakeOfId() == 2 ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST_F(FrameworkTest, TypesAreHandedOutOncePerSlot) {
  s32 slotA = 0;
  s32 slotB = 0;
  const s32 a = fpcBs_MakeOfType(&slotA);
  EXPECT_EQ(fpcBs_MakeOfType(&slotA), a);
  const s32 b = fpcBs_MakeOfType(&slotB);
  EXPECT_GT(a, 0x09130000);
  EXPECT_NE(a, b);
  EXPECT_TRUE(fpcBs_Is_JustOfType(a, a));
  EXPECT_FALSE(fpcBs_Is_JustOfType(a, b));
}

TEST_F(FrameworkTest, CreateFillsTheHeadFromTheProfile) {
  void* append = cMl::memalignB(-4, 24);
  base_process_class* process = fpcBs_Create(kLeaf, 77, append);
  ASSERT_NE(process, nullptr);
  EXPECT_EQ(process->id, 77u);
  EXPECT_EQ(process->proc_name, kLeaf);
  EXPECT_EQ(process->prof_name, kLeaf);
  EXPECT_EQ(process->init_state, 0);
  EXPECT_EQ(process->profile, &leaf_profile().base);
  EXPECT_EQ(process->methods, &g_fpcLf_Method);
  EXPECT_EQ(process->layer_tag.layer, fpcLy_RootLayer());  // -3: the current layer
  EXPECT_EQ(process->layer_tag.list_id, 0xFFFF);
  EXPECT_EQ(process->line_tag.line_id, -1);
  EXPECT_EQ(process->priority.current.list_id, 2);
  EXPECT_EQ(process->append, append);
  EXPECT_EQ(process->type, g_fpcBs_type);
  EXPECT_EQ(fpcBs_SubCreate(process), 2);  // create answered 4: done, create data freed
  EXPECT_EQ(process->append, nullptr);
  EXPECT_EQ(process->create_result, 2);
  leafdraw_class* leaf = static_cast<leafdraw_class*>(process);
  EXPECT_EQ(fpcLf_GetPriority(leaf), 10);
  EXPECT_EQ(leaf->subtype, g_fpcLf_type);
  EXPECT_EQ(fpcBs_Delete(process), 1);
}

TEST_F(FrameworkTest, SubCreateRecordsEachOutcome) {
  struct Case {
    s32 result;
    s32 returned;
    u8 createResult;
    s8 initState;
  };
  const Case cases[] = {{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 2, 2, 0}, {3, 3, 3, 0}, {5, 5, 5, 0}, {9, 5, 5, 0}};
  for (const Case& c : cases) {
    base_process_class* process = fpcBs_Create(kLeaf, 5, nullptr);
    world().createResults = {c.result};
    EXPECT_EQ(fpcBs_SubCreate(process), c.returned) << c.result;
    EXPECT_EQ(process->create_result, c.createResult);
    EXPECT_EQ(process->init_state, c.initState);
    fpcBs_Delete(process);
  }
}

TEST_F(FrameworkTest, ProfileWithoutInstanceSizeFailsToCreate) {
  process_profile_definition empty = leaf_profile().base;
  empty.size = 0;
  empty.extra_size = 0;
  vesk::mods::svc::actor_impl::publish_profile(902, &empty);
  EXPECT_EQ(fpcBs_Create(902, 6, nullptr), nullptr);
  EXPECT_EQ(fpcBs_Create(903, 6, nullptr), nullptr);  // no profile at all
  vesk::mods::svc::actor_impl::publish_profile(902, nullptr);
}

TEST_F(FrameworkTest, LeafDrawRuleOnPresentationOnlyFrames) {
  base_process_class* plain = fast_leaf();
  base_process_class* always = fast_leaf();
  base_process_class* never = fast_leaf();
  step();
  static_cast<leafdraw_class*>(always)->interp_draw = 1;
  static_cast<leafdraw_class*>(never)->draw_off = 1;
  static_cast<leafdraw_class*>(never)->interp_draw = 1;
  draw_all();
  EXPECT_EQ(world().records[plain->id].draws, 1);
  EXPECT_EQ(world().records[always->id].draws, 1);
  {
    PresentationOnly frame;
    draw_all();
  }
  EXPECT_EQ(world().records[plain->id].draws, 1);
  EXPECT_EQ(world().records[always->id].draws, 2);
  EXPECT_EQ(world().records[never->id].draws, 0);
}

TEST_F(FrameworkTest, PauseStopsASceneAndEverythingInItsLayer) {
  const u32 sceneId = fpcSCtRq_Request(fpcLy_RootLayer(), kNode, nullptr, nullptr, nullptr);
  world().onCreate = [](base_process_class* p) {
    if (p->proc_name == kNode) {
      fpcSCtRq_Request(fpcLy_CurrentLayer(), kLeaf, nullptr, nullptr, nullptr);
    }
  };
  for (int i = 0; i < 4; ++i) {
    step();
  }
  world().onCreate = nullptr;
  process_node_class* scene = static_cast<process_node_class*>(fpcEx_SearchByID(sceneId));
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(scene->layer.tree.lists[2].count, 1);
  base_process_class* child = static_cast<base_process_class*>(
      reinterpret_cast<create_tag_class*>(scene->layer.tree.lists[2].first)->data);
  fpcPause_Enable(scene, 1);
  EXPECT_EQ(fpcPause_IsEnable(child, 1), 1);
  EXPECT_EQ(fpcPause_IsEnable(child, 3), 0);
  const int before = world().records[child->id].executes;
  step();
  EXPECT_EQ(world().records[child->id].executes, before);
  EXPECT_EQ(fpcM_Execute(scene), 0);
  fpcPause_Enable(child, 2);
  EXPECT_EQ(fpcPause_IsEnable(child, 3), 1);
  EXPECT_EQ(fpcM_Draw(child), 0);
  fpcPause_Disable(scene, 3);
  EXPECT_EQ(child->pause_flags, 0);
  step();
  EXPECT_EQ(world().records[child->id].executes, before + 1);
}

TEST_F(FrameworkTest, ExecutionFollowsLineOrder) {
  const s16 lines[] = {9, 2, 5};
  u32 ids[3];
  for (int i = 0; i < 3; ++i) {
    leaf_profile().base.list = static_cast<u16>(lines[i]);
    ids[i] = fast_leaf()->id;
  }
  step();
  world().events.clear();
  step();
  ASSERT_EQ(world().events.size(), 3u);
  EXPECT_EQ(world().events[0], "execute:" + std::to_string(ids[1]));
  EXPECT_EQ(world().events[1], "execute:" + std::to_string(ids[2]));
  EXPECT_EQ(world().events[2], "execute:" + std::to_string(ids[0]));
}

TEST_F(FrameworkTest, SearchersFindPlacedProcessesOnly) {
  base_process_class* placed = fast_leaf();
  EXPECT_EQ(fpcEx_SearchByID(placed->id), nullptr);  // not placed before the create pass
  step();
  EXPECT_EQ(fpcEx_SearchByID(placed->id), placed);
  EXPECT_EQ(fpcEx_IsExist(placed->id), 1);
  s16 name = kLeaf;
  EXPECT_EQ(fpcEx_Search(fpcSch_JudgeForPName, &name), placed);
  name = kNode;
  EXPECT_EQ(fpcEx_Search(fpcSch_JudgeForPName, &name), nullptr);
  EXPECT_EQ(fpcEx_SearchByID(0xFFFFFFFF), nullptr);
  EXPECT_EQ(fpcEx_SearchByID(0xFFFFFFFE), nullptr);
  EXPECT_EQ(fpcEx_IsExist(0x7FFFFFFF), 0);
}
