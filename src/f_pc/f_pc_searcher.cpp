#include "f_pc/f_pc_searcher.h"

#include "f_pc/f_pc_base.h"

void* fpcSch_JudgeForPName(void* process, void* name) {
  return static_cast<base_process_class*>(process)->proc_name == *static_cast<s16*>(name) ? process : nullptr;
}

void* fpcSch_JudgeByID(void* process, void* id) {
  return static_cast<base_process_class*>(process)->id == *static_cast<u32*>(id) ? process : nullptr;
}
