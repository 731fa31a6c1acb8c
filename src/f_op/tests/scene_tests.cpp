#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Morvex/SComponent/c_malloc.h"
#include "f_op/f_op_overlap_mng.h"
#include "f_op/f_op_scene.h"
#include "f_op/f_op_scene_mng.h"
#include "f_op/f_op_scene_pause.h"
#include "f_op/f_op_scene_req.h"
#include "f_pc/f_pc_create_req.h"
#include "f_pc/f_pc_delete_tag.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_node_req.h"
#include "f_pc/f_pc_pause.h"
#include "vesk/modes/gamemode.hpp"
#include "vesk/modes/livesplit.hpp"
#include "vesk/modes/speedrun.hpp"
#include "world.hpp"

using namespace fop_test;

namespace {

scene_class* scene(s16 name) { return static_cast<scene_class*>(find(name)); }

bool paused(base_process_class* process) { return fpcPause_IsEnable(process, 1) || fpcPause_IsEnable(process, 2); }

// Places scene A without a fade.
scene_class* place_a() {
  EXPECT_EQ(fopScnM_CreateReq(kSceneA, 0x7FFF, 0, nullptr), 1);
  EXPECT_TRUE(step_until([] { return l_fpcNdRq_Queue.count == 0; }));
  return scene(kSceneA);
}

// Steps until the queues are idle and the fade is gone, noting when the fade starts to wait with
// the screen covered, whether scene B was seen paused under the fade and when it runs unpaused.
bool run_change() {
  bool peekSeen = false;
  bool unpauseSeen = false;
  bool pausedSeen = false;
  for (int i = 0; i < 200 && (l_fpcNdRq_Queue.count > 0 || fopOvlpM_IsBusy() || g_fpcDtTg_Queue.count > 0); ++i) {
    step();
    if (!peekSeen && fopOvlpM_IsPeek()) {
      peekSeen = true;
      world().events.push_back("peek");
    }
    scene_class* b = scene(kSceneB);
    if (b != nullptr && paused(b) && fopOvlpM_IsBusy()) {
      pausedSeen = true;
    }
    if (!unpauseSeen && b != nullptr && !paused(b)) {
      unpauseSeen = true;
      world().events.push_back("unpause:951");
    }
  }
  return pausedSeen;
}

}  // namespace

TEST_F(KindTest, CreateWithoutFadePlacesTheSceneUnpaused) {
  scene_class* a = place_a();
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(paused(a));
  EXPECT_EQ(fopScnM_SearchByID(a->id), a);
  EXPECT_EQ(g_fopScnTg_SceneList.count, 1);
  EXPECT_EQ(world().events, (std::vector<std::string>{"create:950"}));
}

TEST_F(KindTest, SceneParametersComeFromTheCreateData) {
  u32* data = static_cast<u32*>(cMl::memalignB(-4, sizeof(u32)));
  *data = 0x12345678;
  ASSERT_EQ(fopScnM_CreateReq(kSceneA, 0x7FFF, 0, data), 1);
  ASSERT_TRUE(step_until([] { return scene(kSceneA) != nullptr; }));
  EXPECT_EQ(scene(kSceneA)->parameters, 0x12345678u);
}

TEST_F(KindTest, ChangeWithFadeRunsCoverDeleteCreatePeekOpenUnpause) {
  scene_class* a = place_a();
  ASSERT_NE(a, nullptr);
  world().events.clear();
  ASSERT_EQ(fopScnM_ChangeReq(a, kSceneB, kFade, 0), 1);

  world().fadeOpenSteps = 3;
  // The new scene stays paused while the screen is covered.
  EXPECT_TRUE(run_change());
  const std::vector<std::string>& events = world().events;
  const std::vector<std::string> expected = {"fade:create", "fade:covered", "peek",        "delete:950", "create:951",
                                             "fade:open",   "fade:opened",  "unpause:951", "fade:delete"};
  // "peek" is noted from outside, so only its place after the cover is fixed.
  std::vector<std::string> withoutPeek = events;
  withoutPeek.erase(std::remove(withoutPeek.begin(), withoutPeek.end(), "peek"), withoutPeek.end());
  std::vector<std::string> expectedWithoutPeek = expected;
  expectedWithoutPeek.erase(std::find(expectedWithoutPeek.begin(), expectedWithoutPeek.end(), "peek"));
  EXPECT_EQ(withoutPeek, expectedWithoutPeek);
  const auto covered = std::find(events.begin(), events.end(), "fade:covered");
  const auto peek = std::find(events.begin(), events.end(), "peek");
  const auto open = std::find(events.begin(), events.end(), "fade:open");
  EXPECT_TRUE(covered < peek && peek < open);
  EXPECT_EQ(scene(kSceneA), nullptr);
  ASSERT_NE(scene(kSceneB), nullptr);
  EXPECT_FALSE(paused(scene(kSceneB)));
  EXPECT_EQ(fopOvlpM_IsBusy(), 0);
  // The fade slot is free again.
  EXPECT_EQ(fopScnM_ChangeReq(scene(kSceneB), kSceneA, kFade, 0), 1);
}

TEST_F(KindTest, TheFadeOpensOnlyOnceTheNewSceneIsPlacedAndThePeekTimeIsOver) {
  scene_class* a = place_a();
  ASSERT_NE(a, nullptr);
  world().events.clear();
  // A scene that takes many steps to create keeps the covered screen up beyond a short peek time.
  world().sceneCreateResult = 0;
  ASSERT_EQ(fopScnM_ChangeReq(a, kSceneB, kFade, 2), 1);
  for (int i = 0; i < 20; ++i) {
    step();
  }
  EXPECT_EQ(std::count(world().events.begin(), world().events.end(), "fade:open"), 0);
  EXPECT_EQ(fopOvlpM_IsPeek(), 1);
  world().sceneCreateResult = 4;
  run_change();
  const std::vector<std::string>& events = world().events;
  const auto created = std::find(events.begin(), events.end(), "create:951");
  const auto open = std::find(events.begin(), events.end(), "fade:open");
  ASSERT_NE(open, events.end());
  EXPECT_LT(created, open);
}

TEST_F(KindTest, PeekTimeHoldsTheClearCommand) {
  ASSERT_NE(fopOvlpM_Request(kFade, 30), nullptr);
  ASSERT_TRUE(step_until([] { return fopOvlpM_IsDone() == 1; }));
  int refused = 0;
  while (fopOvlpM_ClearOfReq() == 0 && refused < 100) {
    EXPECT_EQ(fopOvlpM_IsPeek(), 1);
    ++refused;
    step();
  }
  // The covering call already waited once; thirty waiting calls in all.
  EXPECT_EQ(refused, 29);
  EXPECT_TRUE(step_until([] { return fopOvlpM_IsBusy() == 0; }));
}

TEST_F(KindTest, PeekTimeZeroIsClearedAtOnce) {
  ASSERT_NE(fopOvlpM_Request(kFade, 0), nullptr);
  ASSERT_TRUE(step_until([] { return fopOvlpM_IsDone() == 1; }));
  EXPECT_EQ(fopOvlpM_ClearOfReq(), 1);
  // A second clear while the first is pending is refused.
  EXPECT_EQ(fopOvlpM_ClearOfReq(), 0);
  EXPECT_TRUE(step_until([] { return fopOvlpM_IsBusy() == 0; }));
}

TEST_F(KindTest, PeekTimesFrom0x8000AreNotStored) {
  overlap_request_class request{};
  fopOvlpReq_SetPeektime(&request, 12);
  fopOvlpReq_SetPeektime(&request, 0x8000);
  EXPECT_EQ(request.peek_time, 12);
  fopOvlpReq_SetPeektime(&request, 0xFFFF);
  EXPECT_EQ(request.peek_time, 12);
  fopOvlpReq_SetPeektime(&request, 0x7FFF);
  EXPECT_EQ(request.peek_time, 0x7FFF);
}

TEST_F(KindTest, OnlyOneOverlapRequestExistsAtATime) {
  overlap_request_class* first = fopOvlpM_Request(kFade, 5);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(fopOvlpM_Request(kBrokenFade, 9), nullptr);
  EXPECT_EQ(first->proc_name, kFade);
  EXPECT_EQ(first->peek_time, 5);
  // Scene requests that want a fade are refused too, and leave nothing queued.
  EXPECT_EQ(fopScnM_CreateReq(kSceneA, kFade, 0, nullptr), 0);
  EXPECT_EQ(l_fpcNdRq_Queue.count, 0);
  EXPECT_EQ(fpcLy_RootLayer()->creating_count, 0);
  EXPECT_EQ(fopOvlpM_Cancel(), 1);
  EXPECT_EQ(fopOvlpM_IsBusy(), 0);
}

TEST_F(KindTest, OnlyOneFadeCarryingSceneRequestIsPending) {
  scene_class* a = place_a();
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(fopScnM_ChangeReq(a, kSceneB, kFade, 0), 1);
  EXPECT_EQ(fopScnM_CreateReq(kSceneA, kFade, 0, nullptr), 0);
  // A request without a fade is still accepted.
  EXPECT_EQ(fopScnM_CreateReq(kChildScene, 0x7FFF, 0, nullptr), 1);
}

TEST_F(KindTest, ASecondChangeOfTheSameSceneIsRefusedWhileTheFirstIsQueued) {
  scene_class* a = place_a();
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(fopScnM_ChangeReq(a, kSceneB, 0x7FFF, 0), 1);
  EXPECT_EQ(fopScnM_ChangeReq(a, kSceneB, 0x7FFF, 0), 0);
  EXPECT_EQ(fopScnM_DeleteReq(a), 0);
  EXPECT_EQ(fpcNdRq_IsPossibleTarget(a), 0);
}

TEST_F(KindTest, ReRequestReplacesTheNameOnlyBeforeCreatingStarts) {
  EXPECT_EQ(fopScnM_ReRequest(kSceneB, nullptr), 0) << "no change remembered yet";
  scene_class* a = place_a();
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(fopScnM_ChangeReq(a, kMissing, 0x7FFF, 0), 1);
  EXPECT_EQ(fopScnM_ReRequest(kSceneB, nullptr), 1);
  ASSERT_TRUE(step_until([] { return scene(kSceneB) != nullptr || l_fpcNdRq_Queue.count == 0; }));
  EXPECT_NE(scene(kSceneB), nullptr);

  ASSERT_EQ(fopScnM_ChangeReq(scene(kSceneB), kSceneA, 0x7FFF, 0), 1);
  world().sceneCreateResult = 0;  // the new scene keeps creating
  ASSERT_TRUE(step_until([] { return find(kSceneA) != nullptr || g_fpcCtTg_Queue.count > 0; }));
  EXPECT_EQ(fopScnM_ReRequest(kSceneB, nullptr), 0);
}

TEST_F(KindTest, AMissingSceneProfileCancelsCleanly) {
  scene_class* a = place_a();
  ASSERT_NE(a, nullptr);
  world().events.clear();
  ASSERT_EQ(fopScnM_ChangeReq(a, kMissing, kFade, 0), 1);
  ASSERT_TRUE(step_until([] { return l_fpcNdRq_Queue.count == 0; }));
  // The old scene is gone, nothing replaced it, and the fade went with the request.
  EXPECT_EQ(scene(kSceneA), nullptr);
  EXPECT_EQ(g_fopScnTg_SceneList.count, 0);
  EXPECT_TRUE(step_until([] { return g_fpcDtTg_Queue.count == 0; }));
  EXPECT_EQ(fopOvlpM_IsBusy(), 0);
  EXPECT_EQ(fpcLy_RootLayer()->creating_count, 0);
  EXPECT_EQ(world().events,
            (std::vector<std::string>{"fade:create", "fade:covered", "delete:950", "fade:delete"}));
  // The fade slot is free for the next change.
  EXPECT_EQ(fopScnM_CreateReq(kSceneA, kFade, 0, nullptr), 1);
  EXPECT_TRUE(step_until([] { return l_fpcNdRq_Queue.count == 0; }));
  EXPECT_NE(scene(kSceneA), nullptr);
}

TEST_F(KindTest, ACreateOfNoNameOrAnUnknownNameEndsWithoutAScene) {
  EXPECT_EQ(fopScnM_CreateReq(0x7FFF, 0x7FFF, 0, nullptr), 1);
  EXPECT_EQ(fopScnM_CreateReq(kMissing, 0x7FFF, 0, nullptr), 1);
  EXPECT_TRUE(step_until([] { return l_fpcNdRq_Queue.count == 0; }));
  EXPECT_EQ(g_fopScnTg_SceneList.count, 0);
  EXPECT_EQ(fpcLy_RootLayer()->creating_count, 0);
}

TEST_F(KindTest, DeleteRemovesTheSceneWithItsLayer) {
  // Scene A files a child scene in its own layer while it is created, and is placed after it.
  world().sceneCreateResult = 4;
  scene_class* a = place_a();
  ASSERT_NE(a, nullptr);
  {
    fpcLy_Switch layer(&a->layer);
    ASSERT_EQ(fopScnM_CreateReq(kChildScene, 0x7FFF, 0, nullptr), 1);
  }
  ASSERT_TRUE(step_until([] { return l_fpcNdRq_Queue.count == 0; }));
  scene_class* child = scene(kChildScene);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->layer_tag.layer, &a->layer);
  EXPECT_EQ(g_fopScnTg_SceneList.count, 2);
  const s32 layers = fpcLy_LayerList()->count;

  ASSERT_EQ(fopScnM_DeleteReq(a), 1);
  EXPECT_TRUE(step_until([] { return l_fpcNdRq_Queue.count == 0 && g_fpcDtTg_Queue.count == 0; }));
  EXPECT_EQ(g_fopScnTg_SceneList.count, 0);
  EXPECT_EQ(fpcLy_LayerList()->count, layers - 2);
}

TEST_F(KindTest, AParentIsPlacedOnlyAfterTheChildSceneItFiledInItsCreate) {
  world().childOf = kSceneA;
  ASSERT_EQ(fopScnM_CreateReq(kSceneA, 0x7FFF, 0, nullptr), 1);
  bool parentBeforeChild = false;
  for (int i = 0; i < 50 && l_fpcNdRq_Queue.count > 0; ++i) {
    step();
    scene_class* a = scene(kSceneA);
    if (a != nullptr && a->init_state == 2 && scene(kChildScene) == nullptr) {
      parentBeforeChild = true;
    }
  }
  EXPECT_FALSE(parentBeforeChild);
  ASSERT_NE(scene(kSceneA), nullptr);
  ASSERT_NE(scene(kChildScene), nullptr);
  EXPECT_EQ(scene(kChildScene)->layer_tag.layer, &scene(kSceneA)->layer);
  EXPECT_EQ(scene(kSceneA)->init_state, 2);
}

TEST_F(KindTest, AnOverlapThatCannotBeMadeLeavesTheManagerIdle) {
  ASSERT_NE(fopOvlpM_Request(kBrokenFade, 0), nullptr);
  EXPECT_TRUE(step_until([] { return fopOvlpM_IsBusy() == 0; }));
  EXPECT_EQ(g_overlap_request_class.is_doing, 0);
  // The next request is accepted.
  ASSERT_NE(fopOvlpM_Request(kFade, 0), nullptr);
  EXPECT_EQ(fopOvlpM_Cancel(), 1);
}

TEST_F(KindTest, ASceneChangeWhoseFadeCannotBeMadeGoesOnWithoutIt) {
  scene_class* a = place_a();
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(fopScnM_ChangeReq(a, kSceneB, kBrokenFade, 0), 1);
  ASSERT_TRUE(step_until([] { return l_fpcNdRq_Queue.count == 0; }));
  ASSERT_NE(scene(kSceneB), nullptr);
  EXPECT_FALSE(paused(scene(kSceneB)));
  EXPECT_EQ(fopScnM_ChangeReq(scene(kSceneB), kSceneA, kFade, 0), 1);
}

TEST_F(KindTest, UnpauseFollowsTheParentScene) {
  scene_class* a = place_a();
  ASSERT_NE(a, nullptr);
  {
    fpcLy_Switch layer(&a->layer);
    ASSERT_EQ(fopScnM_CreateReq(kChildScene, 0x7FFF, 0, nullptr), 1);
  }
  ASSERT_TRUE(step_until([] { return l_fpcNdRq_Queue.count == 0; }));
  scene_class* child = scene(kChildScene);
  ASSERT_NE(child, nullptr);

  EXPECT_EQ(fopScnPause_Enable(nullptr), 0);
  EXPECT_EQ(fopScnPause_Disable(nullptr), 0);
  ASSERT_EQ(fopScnPause_Enable(a), 1);
  EXPECT_TRUE(fpcPause_IsEnable(child, 1) && fpcPause_IsEnable(child, 2));
  // The parent is paused: the child stays paused.
  EXPECT_EQ(fopScnPause_Disable(child), 1);
  EXPECT_TRUE(fpcPause_IsEnable(child, 1));
  EXPECT_TRUE(fpcPause_IsEnable(child, 2));
  // Parent drawing paused only: execution resumes, drawing does not.
  fpcPause_Disable(a, 1);
  fpcPause_Enable(child, 1);
  EXPECT_EQ(fopScnPause_Disable(child), 1);
  EXPECT_FALSE(fpcPause_IsEnable(child, 1));
  EXPECT_TRUE(fpcPause_IsEnable(child, 2));
  ASSERT_EQ(fopScnPause_Disable(a), 1);
  EXPECT_FALSE(paused(a));
  EXPECT_FALSE(paused(child));
}

TEST_F(KindTest, SpeedrunLoadTimeIsCountedAcrossTheFade) {
  using namespace vesk;
  SettingsScope settings;
  gamemode::g_GameModeManager.registerGameMode(gamemode::GameMode(speedrun::kSpeedrunModeId, "Speedrun", "sr"));
  ASSERT_TRUE(gamemode::g_GameModeManager.setCurrentGameMode(speedrun::kSpeedrunModeId));
  speedrun::g_speedrunInfo = {};
  speedrun::g_speedrunInfo.running = true;

  scene_class* a = place_a();
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(fopScnM_ChangeReq(a, kSceneB, kFade, 0), 1);
  step();
  EXPECT_TRUE(speedrun::g_speedrunInfo.gameTimePaused);
  ASSERT_TRUE(step_until([] { return fopOvlpM_IsBusy() == 0; }));
  EXPECT_FALSE(speedrun::g_speedrunInfo.gameTimePaused);
  EXPECT_GE(speedrun::g_speedrunInfo.pausedTotal, 0);
  EXPECT_NE(speedrun::g_speedrunInfo.loadStart, 0);

  speedrun::g_speedrunInfo = {};
  gamemode::g_GameModeManager.setCurrentGameMode(gamemode::kVanillaId);
  gamemode::g_GameModeManager.unregisterGameMode(speedrun::kSpeedrunModeId);
  // Outside speedrun mode nothing is touched.
  ASSERT_EQ(fopScnM_ChangeReq(scene(kSceneB), kSceneA, kFade, 0), 1);
  step();
  EXPECT_FALSE(speedrun::g_speedrunInfo.gameTimePaused);
}
