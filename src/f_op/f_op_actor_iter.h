#pragma once
// Walks over the actor queue in its order.
#include "narwick/types.h"

typedef s32 (*fopAcIt_MtdFunc)(void* actor, void* user);
typedef void* (*fopAcIt_JudgeFunc)(void* actor, void* user);

s32 fopAcIt_Executor(fopAcIt_MtdFunc function, void* user);
// The first non-null result of the function, or null.
void* fopAcIt_Judge(fopAcIt_JudgeFunc function, void* user);
