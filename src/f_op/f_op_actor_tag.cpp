#include "f_op/f_op_actor_tag.h"

node_list_class g_fopAcTg_Queue = {nullptr, nullptr, 0};
