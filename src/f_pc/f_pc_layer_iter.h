#pragma once
// Walks over the processes of one layer or of every layer, in creation order of the layers.
#include "narwick/types.h"

struct layer_class;

typedef s32 (*fpcLyIt_OnlyHereFunc)(void* process, void* data);
typedef void* (*fpcLyIt_JudgeFunc)(void* process, void* data);

s32 fpcLyIt_OnlyHere(layer_class* layer, fpcLyIt_OnlyHereFunc function, void* data);
s32 fpcLyIt_OnlyHereLY(layer_class* layer, fpcLyIt_OnlyHereFunc function, void* data);
s32 fpcLyIt_All(fpcLyIt_OnlyHereFunc function, void* data);
void* fpcLyIt_Judge(layer_class* layer, fpcLyIt_JudgeFunc function, void* data);
void* fpcLyIt_AllJudge(fpcLyIt_JudgeFunc function, void* data);
