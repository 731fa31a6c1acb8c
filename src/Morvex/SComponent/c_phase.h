#pragma once
// Steps an object through a null-terminated table of phase functions.
#include "narwick/types.h"

enum {
  cPhs_RES_WAIT = 0,     // call the same phase again later
  cPhs_RES_ADVANCE = 1,  // advance, but stop for now
  cPhs_RES_NEXT = 2,     // advance and, where the caller loops, run the next phase at once
  cPhs_RES_STOP = 3,     // stop the run
  cPhs_RES_DONE = 4,     // the whole run is complete
  cPhs_RES_FAIL = 5,     // failure
};

typedef s32 (*cPhs__Handler)(void* object);

struct request_of_phase_process_class {
  cPhs__Handler* table;  // null when no run is active
  s32 index;
};

void cPhs_Set(request_of_phase_process_class* phase, cPhs__Handler* table);
void cPhs_Reset(request_of_phase_process_class* phase);
void cPhs_UnCompleate(request_of_phase_process_class* phase);
s32 cPhs_Compleate(request_of_phase_process_class* phase);
s32 cPhs_Next(request_of_phase_process_class* phase);
s32 cPhs_Do(request_of_phase_process_class* phase, void* object);
s32 cPhs_Handler(request_of_phase_process_class* phase, cPhs__Handler* table, void* object);
