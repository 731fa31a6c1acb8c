#pragma once
// Process names: the profile name ids of every built-in process kind.
#include "narwick/types.h"

enum fpc_ProcName {
#define FPC_NAME(id, NAME) fpcNm_##NAME##_e = id,
#include "f_pc/f_pc_name_list.inc"
#undef FPC_NAME
};

struct process_name_record {
  s32 id;
  const char* name;
};

// In id order; for logging only.
extern const process_name_record procNames[792];

// The enumerator's text ("fpcNm_KANKYO_e"), or null for an unknown id.
const char* getProcName(s16 name);
