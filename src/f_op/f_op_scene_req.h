#pragma once
// Scene requests: a node request wrapped in the phases of an optional fade.
#include "Morvex/SComponent/c_phase.h"
#include "f_pc/f_pc_node_req.h"

struct overlap_request_class;
struct scene_class;

struct scene_request_class {
  node_create_request create_request;
  overlap_request_class* fade;  // null without fade
  request_of_phase_process_class scene_phase;
};

// Type as for node requests (0 create, 1 delete, 2 change); fade name 0x7FFF: no fade.
// The request id, or 0xFFFFFFFF when refused.
u32 fopScnRq_Request(s32 type, scene_class* scene, s16 name, void* append, s16 fadeName, u16 peekTime);
s32 fopScnRq_ReRequest(u32 requestId, s16 name, void* append);
s32 fopScnRq_Handler();
