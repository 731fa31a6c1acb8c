#include "f_op/f_op_actor_tag.h"

node_list_class g_fopAcTg_Queue = {nullptr, nullptr, 0};

s32 fopAcTg_Init(create_tag_class* tag, void* actor) {
  cTg_Create(tag, actor);
  return 1;
}

s32 fopAcTg_ToActorQ(create_tag_class* tag) { return cTg_Addition(&g_fopAcTg_Queue, tag); }

s32 fopAcTg_ActorQTo(create_tag_class* tag) { return cTg_SingleCut(tag); }
