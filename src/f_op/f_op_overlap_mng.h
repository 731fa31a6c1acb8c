#pragma once
// The overlap manager: at most one overlap request at a time.
#include "f_op/f_op_overlap_req.h"

extern overlap_request_class g_overlap_request_class;

overlap_request_class* fopOvlpM_Request(s16 name, u16 peekTime);
void fopOvlpM_Management();
s32 fopOvlpM_Cancel();
s32 fopOvlpM_IsDoingReq();
s32 fopOvlpM_IsDone();
s32 fopOvlpM_IsPeek();
s32 fopOvlpM_ClearOfReq();
// Whether an overlap request is current (running or not).
s32 fopOvlpM_IsBusy();
void fopOvlpM_ToldAboutID(u32 sceneId);
s32 fopOvlpM_SceneIsStop();
s32 fopOvlpM_SceneIsStart();
// For the overlap processes: whether they were told to open, and reporting covered / opened.
s32 fopOvlpM_IsOutReq(overlap_task_class* task);
void fopOvlpM_Done(overlap_task_class* task);
void fopOvlpM_Init();
