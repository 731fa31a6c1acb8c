#pragma once
// Judge callbacks for searches over placed processes.
#include "narwick/types.h"

void* fpcSch_JudgeForPName(void* process, void* name);
void* fpcSch_JudgeByID(void* process, void* id);
