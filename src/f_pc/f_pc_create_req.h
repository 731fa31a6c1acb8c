#pragma once
// Create requests: a caller files one, gets the future process id at once, and the request is
// stepped once per create pass until its process exists and is placed.
#include "Morvex/SComponent/c_node.h"
#include "f_pc/f_pc_method_tag.h"

struct base_process_class;
struct layer_class;
struct create_request;

struct create_request_method_class {
  s32 (*execute)(create_request* request);
  s32 (*cancel)(create_request* request);
  s32 (*delete_)(create_request* request);
};

struct create_request {
  create_tag_class tag;  // data: the request; in the create queue
  s8 is_doing;           // while the execute method runs
  s8 is_cancelled;
  process_method_tag_class cancel_tag;  // in the cancel list of the request's layer
  create_request_method_class* methods;
  u32 id;  // the id the process will have
  base_process_class* process;
  layer_class* layer;
};

typedef s32 (*fpcCtIt_MethodFunc)(void* request, void* data);
typedef void* (*fpcCtIt_JudgeFunc)(void* request, void* data);

extern node_list_class g_fpcCtTg_Queue;

create_request* fpcCtRq_Create(layer_class* layer, u32 size, create_request_method_class* methods);
s32 fpcCtRq_Do(create_request* request);
s32 fpcCtRq_Handler();
s32 fpcCtRq_Cancel(create_request* request);
s32 fpcCtRq_Delete(create_request* request);
void fpcCtRq_ToCreateQ(create_request* request);
void fpcCtRq_CreateQTo(create_request* request);
s32 fpcCtRq_IsCreatingByID(u32 id);
s32 fpcCtRq_IsDoing(const create_request* request);

s32 fpcCt_Handler();
s32 fpcCt_IsCreatingByID(u32 id);
s32 fpcCt_IsDoing(const base_process_class* process);
s32 fpcCt_Abort(base_process_class* process);

s32 fpcCtIt_Method(fpcCtIt_MethodFunc function, void* data);
void* fpcCtIt_Judge(fpcCtIt_JudgeFunc function, void* data);
// Judges the processes (possibly still null) of the requests filed in the layer with this id.
void* fpcCtIt_JudgeInLayer(u32 layerId, fpcCtIt_JudgeFunc function, void* data);
