#include "f_pc/f_pc_delete_tag.h"

node_list_class g_fpcDtTg_Queue = {nullptr, nullptr, 0};

void fpcDtTg_Init(delete_tag_class* tag, void* process) {
  cTg_Create(&tag->tag, process);
  tag->layer = nullptr;
  tag->timer = 0;
}

s32 fpcDtTg_IsEmpty() { return g_fpcDtTg_Queue.count <= 0 ? 1 : 0; }

void fpcDtTg_ToDeleteQ(delete_tag_class* tag) {
  tag->timer = 1;
  cTg_Addition(&g_fpcDtTg_Queue, &tag->tag);
}

void fpcDtTg_DeleteQTo(delete_tag_class* tag) { cTg_SingleCut(&tag->tag); }

// The timer counts down before the check, so a process queued in one step goes in the next deletion pass,
// and a refused deletion is tried again in every pass.
s32 fpcDtTg_Do(delete_tag_class* tag, delete_tag_func function) {
  if (tag->timer > 0) {
    --tag->timer;
  }
  if (tag->timer > 0) {
    return 0;
  }
  fpcDtTg_DeleteQTo(tag);
  if (function(tag->tag.data) != 0) {
    return 1;
  }
  fpcDtTg_ToDeleteQ(tag);
  return 0;
}
