#pragma once
// The head of every process: identity, state and the four tags that link it into layers, lines,
// the delete queue and the priority-change queue.
#include "f_pc/f_pc_delete_tag.h"
#include "f_pc/f_pc_layer_tag.h"
#include "f_pc/f_pc_line.h"
#include "f_pc/f_pc_method.h"
#include "f_pc/f_pc_priority.h"
#include "narwick/types.h"

struct create_request;
struct process_profile_definition;

// A process is a raw zero-filled block made from a profile; the framework never constructs or
// destroys it as an object (a kind with a constructor constructs itself inside its create method).
struct base_process_class {
  virtual ~base_process_class() {}

  s32 type;
  u32 id;
  s16 proc_name;
  s8 delete_lock;
  u8 pause_flags;  // 1 stops execution, 2 stops drawing
  s8 init_state;   // 0 new, 1 creating, 2 executing, 3 deleting
  u8 create_result;
  s16 prof_name;
  process_profile_definition* profile;
  struct create_request* create_request;
  layer_management_tag_class layer_tag;
  struct line_tag line_tag;
  delete_tag_class delete_tag;
  process_priority_class priority;
  process_method_class* methods;
  void* append;
  u32 parameters;
  s32 subtype;
};

constexpr u32 fpcM_ERROR_PROCESS_ID_e = 0xFFFFFFFF;

extern s32 g_fpcBs_type;

s32 fpcBs_MakeOfType(s32* slot);
u32 fpcBs_MakeOfId();
s32 fpcBs_Is_JustOfType(s32 a, s32 b);
base_process_class* fpcBs_Create(s16 name, u32 id, void* append);
s32 fpcBs_SubCreate(base_process_class* process);
s32 fpcBs_Execute(base_process_class* process);
s32 fpcBs_IsDelete(base_process_class* process);
s32 fpcBs_Delete(base_process_class* process);
void fpcBs_DeleteAppend(base_process_class* process);
