#pragma once
// The list of all actors: tags whose data is the actor.
#include "Morvex/SComponent/c_node.h"

extern node_list_class g_fopAcTg_Queue;
