#include "cc_world.hpp"

#include <new>

#include "JKernel/JKRExpHeap.h"
#include "Morvex/SComponent/c_malloc.h"
#include "f_op/f_op_actor_iter.h"
#include "f_op/f_op_actor_mng.h"
#include "f_op/f_op_draw_tag.h"
#include "f_pc/f_pc_create_req.h"
#include "f_pc/f_pc_deletor.h"
#include "f_pc/f_pc_executor.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_line.h"
#include "f_pc/f_pc_manager.h"
#include "f_pc/f_pc_priority.h"
#include "f_pc/f_pc_profile.h"
#include "testing/heap_arena.hpp"
#include "vesk/mods/svc/actor.hpp"

namespace cc_test {

namespace {

s32 cc_actor_create(void* object) {
  CcActor* actor = static_cast<CcActor*>(object);
  new (&actor->body) CcBody();
  return 4;
}
s32 cc_actor_delete(void* object) {
  static_cast<CcActor*>(object)->body.~CcBody();
  return 1;
}
s32 cc_actor_execute(void*) { return 1; }
s32 cc_actor_draw(void*) { return 1; }

actor_method_class sCcMethods = {{{cc_actor_create, cc_actor_delete, cc_actor_execute, nullptr}, cc_actor_draw},
                                 nullptr,
                                 nullptr};
actor_process_profile_definition sCcProfile = {
    {0, 7, 0xFFFD, kCcActor, &g_fpcLf_Method, sizeof(CcActor), 0, 0, &g_fopAc_Method}, 100, &sCcMethods, 0x0,
    fopAc_ENEMY_e, 0};

s32 cc_execute_one(void* process, void*) { return fpcM_Execute(process); }

void cc_step() {
  fpcDt_Handler();
  fpcPi_Handler();
  fpcCt_Handler();
  fpcEx_Handler(cc_execute_one);
}

}  // namespace

void start() {
  static bool started = false;
  if (!started) {
    started = true;
    testing_support::root_heap();
    JKRExpHeap* heap = JKRExpHeap::create(0x100000, nullptr, false);
    heap->setName("cc actors");
    cMl::init(heap);
    fpcLy_Create(&rootlayer, nullptr, queue, 10);
    fpcLn_Create();
    fopDwTg_CreateQueue();
  }
  vesk::mods::svc::actor_impl::publish_profile(kCcActor, &sCcProfile.base);
  fpcLy_SetCurrentLayer(fpcLy_RootLayer());
}

CcActor* spawn(const cXyz& pos, u8 group) {
  const u32 id = fopAcM_create(kCcActor, 0, &pos, 0, nullptr, nullptr, -1);
  cc_step();
  fopAc_ac_c* actor = nullptr;
  fopAcM_SearchByID(id, &actor);
  if (actor != nullptr) {
    actor->group = group;
  }
  return static_cast<CcActor*>(actor);
}

void destroy(CcActor* actor) {
  fopAcM_delete(actor);
  cc_step();
}

void clear() {
  for (int i = 0; i < 4; i++) {
    fopAcIt_Executor(
        [](void* actor, void*) -> s32 {
          fopAcM_delete(static_cast<fopAc_ac_c*>(actor));
          return 1;
        },
        nullptr);
    cc_step();
  }
}

}  // namespace cc_test
