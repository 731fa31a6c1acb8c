#include "f_op/f_op_actor_iter.h"

#include "Morvex/SComponent/c_node_iter.h"
#include "f_op/f_op_actor_tag.h"

s32 fopAcIt_Executor(fopAcIt_MtdFunc function, void* user) {
  method_filter filter = {function, user};
  return cLsIt_Method(&g_fopAcTg_Queue, cTgIt_MethodCall, &filter);
}

void* fopAcIt_Judge(fopAcIt_JudgeFunc function, void* user) {
  judge_filter filter = {function, user};
  return cLsIt_Judge(&g_fopAcTg_Queue, cTgIt_JudgeFilter, &filter);
}
