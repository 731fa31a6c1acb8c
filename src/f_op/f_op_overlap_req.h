#pragma once
// The overlap request: drives one overlap process through a scene change in step with the scene
// request: create, covered, held for the peek time and until cleared, opened, deleted.
#include "Morvex/SComponent/c_phase.h"
#include "Morvex/SComponent/c_request.h"
#include "narwick/types.h"

struct layer_class;
struct overlap_task_class;

struct overlap_request_class {
  request_base_class request;  // command 1 at the start; command 2: the scene may be shown
  s16 done_countdown;
  s16 is_doing;
  u16 peek_time;  // steps the covered screen is held
  s32 is_peek;    // 1 while the covered screen waits
  s16 proc_name;
  u32 proc_id;
  request_of_phase_process_class phase;
  overlap_task_class* task;
  layer_class* layer;
};

overlap_request_class* fopOvlpReq_Request(overlap_request_class* request, s16 name, u16 peekTime);
s32 fopOvlpReq_Handler(overlap_request_class* request);
s32 fopOvlpReq_Cancel(overlap_request_class* request);
s32 fopOvlpReq_Is_PeektimeLimit(const overlap_request_class* request);
void fopOvlpReq_SetPeektime(overlap_request_class* request, u16 peekTime);
s32 fopOvlpReq_OverlapClr(overlap_request_class* request);
