#include "world.hpp"

#include <filesystem>

#include "JKernel/JKRExpHeap.h"
#include "Morvex/SComponent/c_malloc.h"
#include "f_op/f_op_draw_tag.h"
#include "f_op/f_op_overlap.h"
#include "f_op/f_op_overlap_mng.h"
#include "f_op/f_op_scene.h"
#include "f_op/f_op_scene_mng.h"
#include "f_op/f_op_scene_tag.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_layer_iter.h"
#include "f_pc/f_pc_line.h"
#include "f_pc/f_pc_manager.h"
#include "f_pc/f_pc_node_req.h"
#include "f_pc/f_pc_priority.h"
#include "f_pc/f_pc_profile.h"
#include "f_pc/f_pc_searcher.h"
#include "testing/heap_arena.hpp"
#include "testing/temp_dir.hpp"
#include "vesk/config/config.hpp"
#include "vesk/globals.hpp"
#include "vesk/settings/settings.hpp"
#include "vesk/mods/svc/actor.hpp"

namespace fop_test {

namespace {

std::string tag(const char* what, void* process) {
  return std::string(what) + ":" + std::to_string(static_cast<base_process_class*>(process)->proc_name);
}

s32 scene_create(void* process) {
  world().events.push_back(tag("create", process));
  base_process_class* base = static_cast<base_process_class*>(process);
  if (base->proc_name == world().childOf && base->init_state == 0) {
    world().childOf = 0;
    fopScnM_CreateReq(kChildScene, 0x7FFF, 0, nullptr);
  }
  return world().sceneCreateResult;
}
s32 scene_delete(void* process) {
  world().events.push_back(tag("delete", process));
  return 1;
}
s32 scene_execute(void* process) { return 1; }
s32 scene_is_delete(void*) { return 1; }
s32 scene_draw(void*) { return 1; }

nodedraw_method_class sSceneMethods = {{scene_create, scene_delete, scene_execute, scene_is_delete}, scene_draw};

scene_process_profile_definition make_scene(s16 name) {
  return {{0, 1, 0xFFFD, name, &g_fpcNd_Method, sizeof(scene_class), 0, 0, &g_fopScn_Method}, &sSceneMethods};
}
scene_process_profile_definition sSceneA = make_scene(kSceneA);
scene_process_profile_definition sSceneB = make_scene(kSceneB);
scene_process_profile_definition sChild = [] {
  scene_process_profile_definition profile = make_scene(kChildScene);
  profile.base.layer = static_cast<s32>(fpcLy_CURRENT_e);
  return profile;
}();

// The fade: covers after a few executes, opens when told and reports it.
struct fade_state {
  int steps;
  bool covered;
  bool opening;
};
fade_state& fade_of(void* task) {
  return *reinterpret_cast<fade_state*>(static_cast<char*>(task) + sizeof(overlap_task_class));
}

s32 fade_create(void* task) {
  world().events.push_back("fade:create");
  fade_of(task) = {};
  return 4;
}
s32 fade_delete(void*) {
  world().events.push_back("fade:delete");
  return 1;
}
s32 fade_execute(void* object) {
  overlap_task_class* task = static_cast<overlap_task_class*>(object);
  fade_state& fade = fade_of(task);
  if (!fade.covered) {
    if (++fade.steps >= world().fadeCoverSteps) {
      fade.covered = true;
      world().events.push_back("fade:covered");
      fopOvlpM_Done(task);
    }
  } else if (fopOvlpM_IsOutReq(task) && !fade.opening) {
    fade.opening = true;
    fade.steps = 0;
    world().events.push_back("fade:open");
  } else if (fade.opening && fade.steps >= 0 && ++fade.steps >= world().fadeOpenSteps) {
    fade.steps = -1;
    world().events.push_back("fade:opened");
    fopOvlpM_Done(task);
  }
  return 1;
}
s32 fade_draw(void*) { return 1; }

leafdraw_method_class sFadeMethods = {{fade_create, fade_delete, fade_execute, nullptr}, fade_draw};
s32 broken_create(void*) { return 5; }
leafdraw_method_class sBrokenFadeMethods = {{broken_create, nullptr, nullptr, nullptr}, nullptr};

overlap_process_profile_definition sFade = {
    {0, 0, 0xFFFD, kFade, &g_fpcLf_Method, sizeof(overlap_task_class) + sizeof(fade_state), 0, 0, &g_fopOvlp_Method},
    5,
    &sFadeMethods};
overlap_process_profile_definition sBrokenFade = {
    {0, 0, 0xFFFD, kBrokenFade, &g_fpcLf_Method, sizeof(overlap_task_class), 0, 0, &g_fopOvlp_Method},
    5,
    &sBrokenFadeMethods};

s32 execute_one(void* process, void*) { return fpcM_Execute(process); }
s32 delete_one(void* process, void*) {
  fpcM_Delete(process);
  return 1;
}
s32 draw_one(void* process, void*) { return fpcM_Draw(process); }

void publish(bool on) {
  using vesk::mods::svc::actor_impl::publish_profile;
  publish_profile(kSceneA, on ? &sSceneA.base : nullptr);
  publish_profile(kSceneB, on ? &sSceneB.base : nullptr);
  publish_profile(kChildScene, on ? &sChild.base : nullptr);
  publish_profile(kFade, on ? &sFade.base : nullptr);
  publish_profile(kBrokenFade, on ? &sBrokenFade.base : nullptr);
}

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

void step() {
  fpcDt_Handler();
  fpcPi_Handler();
  fpcCt_Handler();
  fpcEx_Handler(execute_one);
  fopScnM_Management();
  fopOvlpM_Management();
}

void draw_all() { fpcLyIt_OnlyHere(fpcLy_RootLayer(), draw_one, nullptr); }

void clear() {
  for (int i = 0; i < 20; ++i) {
    fopOvlpM_Cancel();
    while (l_fpcNdRq_Queue.first != nullptr) {
      fpcNdRq_Cancel(static_cast<node_create_request*>(reinterpret_cast<create_tag_class*>(l_fpcNdRq_Queue.first)->data));
    }
    fpcLyIt_OnlyHere(fpcLy_RootLayer(), delete_one, nullptr);
    step();
  }
}

base_process_class* find(s16 name) {
  return static_cast<base_process_class*>(fpcLyIt_AllJudge(fpcSch_JudgeForPName, &name));
}

struct SettingsScope::Impl {
  testing_support::TempDir dir;
  std::filesystem::path savedPath;
};

SettingsScope::SettingsScope() : mImpl(new Impl) {
  vesk::config::shutdown();
  mImpl->savedPath = vesk::ConfigPath;
  vesk::ConfigPath = mImpl->dir.path();
  vesk::visitSettings(vesk::getSettings(), [](vesk::config::ConfigVarBase& var) { vesk::config::Register(var); });
}

SettingsScope::~SettingsScope() {
  vesk::config::shutdown();
  vesk::ConfigPath = mImpl->savedPath;
  delete mImpl;
}

void KindTest::SetUp() {
  start_framework();
  publish(true);
  fpcLy_SetCurrentLayer(fpcLy_RootLayer());
  world() = World{};
}

void KindTest::TearDown() {
  world().sceneCreateResult = 4;
  clear();
  EXPECT_EQ(g_fpcCtTg_Queue.count, 0);
  EXPECT_EQ(g_fpcDtTg_Queue.count, 0);
  EXPECT_EQ(l_fpcNdRq_Queue.count, 0);
  EXPECT_EQ(g_fopScnTg_SceneList.count, 0);
  EXPECT_EQ(fopOvlpM_IsBusy(), 0);
  EXPECT_EQ(fpcLy_LayerList()->count, 1) << "only the root layer is left";
  publish(false);
}

}  // namespace fop_test
