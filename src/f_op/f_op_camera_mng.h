#pragma once
// Creating cameras.
#include "narwick/types.h"

struct camera_class;

// A standard create request in the current layer; the first argument is not used.
u32 fopCamM_Create(s32 unused, s16 name, void* append);
u32 fopCamM_GetParam(const camera_class* camera);
void fopCamM_Init();
void fopCamM_Management();
