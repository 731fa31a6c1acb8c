#pragma once
// Node requests: delete, create or replace a node (a scene) in phases. Scene requests wrap them.
#include "Morvex/SComponent/c_node.h"
#include "Morvex/SComponent/c_phase.h"
#include "f_pc/f_pc_method_tag.h"
#include "narwick/types.h"

struct layer_class;
struct process_node_class;
struct node_create_request;

typedef s32 (*node_create_request_func)(node_create_request* request);
typedef s32 (*node_create_post_func)(void* process, void* request);

struct node_create_request_method_class {
  node_create_request_func execute;
  node_create_request_func cancel;
  node_create_request_func delete_;
  node_create_post_func post_method;
};

struct node_create_request {
  create_tag_class tag;                 // data: the request; in the node request queue
  process_method_tag_class cancel_tag;  // in the cancel list of the request's layer
  request_of_phase_process_class phase;
  cPhs__Handler* phase_table;
  node_create_request_method_class* methods;
  s32 request_type;  // 0 create, 1 delete, 2 change
  s32 request_id;
  process_node_class* target;
  u32 target_id;
  layer_class* layer;  // where the new node is created
  u32 creating_id;     // 0xFFFFFFFE before the create, 0xFFFFFFFF after a failed one
  s16 proc_name;
  void* append;
};

enum {
  fpcNdRq_CREATE_e = 0,
  fpcNdRq_DELETE_e = 1,
  fpcNdRq_CHANGE_e = 2,
};

extern node_list_class l_fpcNdRq_Queue;

node_create_request* fpcNdRq_Request(u32 size, s32 type, process_node_class* node, s16 name, void* append,
                                     node_create_request_method_class* methods);
node_create_request* fpcNdRq_ChangeNode(u32 size, process_node_class* node, s16 name, void* append);
node_create_request* fpcNdRq_DeleteNode(u32 size, process_node_class* node);
node_create_request* fpcNdRq_CreateNode(u32 size, s16 name, void* append);
node_create_request* fpcNdRq_Create(u32 size);
s32 fpcNdRq_IsPossibleTarget(const process_node_class* node);
s32 fpcNdRq_IsIng(const process_node_class* node);
s32 fpcNdRq_Handler();
s32 fpcNdRq_Execute(node_create_request* request);
s32 fpcNdRq_Cancel(node_create_request* request);
s32 fpcNdRq_Delete(node_create_request* request);
s32 fpcNdRq_ReRequest(s32 requestId, s16 name, void* append);
void fpcNdRq_ToRequestQ(node_create_request* request);
void fpcNdRq_RequestQTo(node_create_request* request);
