#include "f_pc/f_pc_base.h"

#include <cstring>

#include "Morvex/SComponent/c_malloc.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_name.h"
#include "f_pc/f_pc_pause.h"
#include "f_pc/f_pc_profile.h"
#include "zuzuvavi/log.hpp"

namespace {
const zuzuvavi::Log Log("vesk");
s32 t_type = 0x09130000;
u32 process_id = 1;
}  // namespace

s32 g_fpcBs_type = 0;

s32 fpcBs_MakeOfType(s32* slot) {
  if (*slot == 0) {
    *slot = ++t_type;
  }
  return *slot;
}

u32 fpcBs_MakeOfId() { return process_id++; }

s32 fpcBs_Is_JustOfType(s32 a, s32 b) { return a == b ? 1 : 0; }

base_process_class* fpcBs_Create(s16 name, u32 id, void* append) {
  process_profile_definition* profile = fpcPf_Get(name);
  if (profile == nullptr) {
    Log.debug("fpcBs_Create: profile not found for profname={}", name);
    return nullptr;
  }
  const char* text = getProcName(name);
  Log.debug("fpcBs_Create: pid={} profname={} ({}) profile={} procSize={} unkSize={}", id,
            text != nullptr ? text : "(unknown)", name, static_cast<const void*>(profile), profile->size,
            profile->extra_size);
  const u64 total = static_cast<u64>(profile->size) + profile->extra_size;
  // Every block holds at least the process head; the heap takes sizes of 32 bits.
  void* block = total >= sizeof(base_process_class) && total <= 0xFFFFFFFFu
                    ? cMl::memalignB(-4, static_cast<u32>(total))
                    : nullptr;
  if (block == nullptr) {
    Log.debug("fpcBs_Create: memalignB FAILED for size={}", total);
    return nullptr;
  }
  std::memset(block, 0, static_cast<size_t>(total));
  base_process_class* process = static_cast<base_process_class*>(block);
  fpcLyTg_Init(&process->layer_tag, static_cast<u32>(profile->layer), process);
  fpcLnTg_Init(&process->line_tag, process);
  fpcDtTg_Init(&process->delete_tag, process);
  fpcPi_Init(&process->priority, process, profile->layer, profile->list, profile->list_priority);
  process->init_state = 0;
  process->delete_lock = 0;
  process->id = id;
  process->prof_name = name;
  process->type = fpcBs_MakeOfType(&g_fpcBs_type);
  process->proc_name = profile->proc_name;
  fpcPause_Init(process);
  process->methods = profile->methods;
  process->profile = profile;
  process->append = append;
  process->parameters = profile->parameters;
  return process;
}

s32 fpcBs_SubCreate(base_process_class* process) {
  switch (fpcMtd_Create(process->methods, process)) {
    case 0:
    case 1:
      process->init_state = 1;
      process->create_result = 0;
      return 0;
    case 2:
    case 4:
      fpcBs_DeleteAppend(process);
      process->create_result = 2;
      return 2;
    case 3:
      process->create_result = 3;
      return 3;
    default:
      process->create_result = 5;
      return 5;
  }
}

s32 fpcBs_Execute(base_process_class* process) {
  fpcLy_Switch layer(process->layer_tag.layer);
  return fpcMtd_Execute(process->methods, process);
}

s32 fpcBs_IsDelete(base_process_class* process) {
  fpcLy_Switch layer(process->layer_tag.layer);
  return fpcMtd_IsDelete(process->methods, process);
}

s32 fpcBs_Delete(base_process_class* process) {
  const s32 result = fpcMtd_Delete(process->methods, process);
  if (result == 1) {
    fpcBs_DeleteAppend(process);
    process->type = 0;
    cMl::free(process);
  }
  return result;
}

void fpcBs_DeleteAppend(base_process_class* process) {
  if (process->append != nullptr) {
    cMl::free(process->append);
    process->append = nullptr;
  }
}
