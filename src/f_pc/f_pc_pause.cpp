#include "f_pc/f_pc_pause.h"

#include "f_pc/f_pc_layer_iter.h"
#include "f_pc/f_pc_node.h"

namespace {

s32 enable_child(void* process, void* mask) {
  fpcPause_Enable(static_cast<base_process_class*>(process), *static_cast<u8*>(mask));
  return 1;
}

s32 disable_child(void* process, void* mask) {
  fpcPause_Disable(static_cast<base_process_class*>(process), *static_cast<u8*>(mask));
  return 1;
}

}  // namespace

void fpcPause_Init(base_process_class* process) { process->pause_flags = 0; }

s32 fpcPause_IsEnable(const base_process_class* process, u8 mask) {
  return (process->pause_flags & mask) == mask ? 1 : 0;
}

void fpcPause_Enable(base_process_class* process, u8 mask) {
  process->pause_flags |= mask;
  if (fpcNd_IsNode(process)) {
    fpcLyIt_OnlyHere(&static_cast<process_node_class*>(process)->layer, enable_child, &mask);
  }
}

void fpcPause_Disable(base_process_class* process, u8 mask) {
  process->pause_flags &= static_cast<u8>(~mask);
  if (fpcNd_IsNode(process)) {
    fpcLyIt_OnlyHere(&static_cast<process_node_class*>(process)->layer, disable_child, &mask);
  }
}
