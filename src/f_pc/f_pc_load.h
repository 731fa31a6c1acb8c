#pragma once
// Loading of process kinds: every kind is part of the executable, so loads complete at once.
#include "narwick/types.h"

s32 fpcLd_IsLoaded();
s32 fpcLd_Load(s16 name);
s32 fpcLd_Use(s16 name);
void fpcLd_Free(s16 name);
