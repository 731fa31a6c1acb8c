#pragma once
// Creating environment processes.
#include "Morvex/SComponent/c_xyz.h"
#include "f_op/f_op_kankyo.h"
#include "f_pc/f_pc_stdcreate_req.h"

// Create data from the framework heap: zeroed, scale 1, 1, 1; null when the heap is out.
fopKyM_prm_class* fopKyM_CreateAppend();
u32 fopKyM_Create(s16 name, stdCreateFunc postMethod, void* append);
// pos and scale are copied when given. The id, or 0xFFFFFFFF.
u32 fopKyM_create(s16 name, s32 param, const cXyz* pos, const cXyz* scale, stdCreateFunc postMethod);
base_process_class* fopKyM_fastCreate(s16 name, s32 param, const cXyz* pos, const cXyz* scale,
                                      stdCreateFunc postMethod);
s32 fopKyM_Delete(void* process);
s32 fopKyM_IsKy(void* process);
u32 fopKyM_createWpillar(const cXyz* pos, f32 scale, s32 param);
// Starts the two magma pillar effects; creates no process and answers 0xFFFFFFFF.
u32 fopKyM_createMpillar(const cXyz* pos, f32 scale);
