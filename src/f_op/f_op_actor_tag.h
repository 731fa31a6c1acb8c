#pragma once
// The actor queue: every live actor, in the order in which its creation began.
#include "Morvex/SComponent/c_node.h"

extern node_list_class g_fopAcTg_Queue;

s32 fopAcTg_Init(create_tag_class* tag, void* actor);
s32 fopAcTg_ToActorQ(create_tag_class* tag);
s32 fopAcTg_ActorQTo(create_tag_class* tag);
