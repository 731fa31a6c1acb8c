#pragma once
// Drawing of processes, bracketed by the frame painter's before- and after-draw hooks.
#include "narwick/types.h"

typedef s32 (*fpcDw_HandlerFunc)(void* process);
typedef s32 (*fpcDw_HandlerFuncFunc)(fpcDw_HandlerFunc draw);

s32 fpcDw_Execute(void* process);
s32 fpcDw_Handler(fpcDw_HandlerFuncFunc iterator, fpcDw_HandlerFunc draw);
