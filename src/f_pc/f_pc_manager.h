#pragma once
// The process manager: the root layer and lines, and one game step of the process system.
#include "f_pc/f_pc_create_req.h"
#include "f_pc/f_pc_deletor.h"
#include "f_pc/f_pc_drawing.h"
#include "f_pc/f_pc_executor.h"
#include "f_pc/f_pc_layer_iter.h"
#include "f_pc/f_pc_stdcreate_req.h"

struct base_process_class;

typedef void (*fpcM_ManagementFunc)();

inline s32 fpcM_Delete(void* process) { return fpcDt_Delete(process); }
inline s32 fpcM_Execute(void* process) { return fpcEx_Execute(process); }
inline s32 fpcM_Draw(void* process) { return fpcDw_Execute(process); }
inline s32 fpcM_IsCreating(u32 id) { return fpcCt_IsCreatingByID(id); }

// The root layer over its 10 lists (it becomes the current layer) and the 16 lines.
void fpcM_Init();
// One game step: the shutdown and disc-error messages, the fader or painter, deletion, priority
// changes, creation, before(), execution, drawing, simple models, after().
void fpcM_Management(fpcM_ManagementFunc before, fpcM_ManagementFunc after);
// fn for every process of the root layer, in list order.
s32 fpcM_DrawIterater(fpcDw_HandlerFunc fn);
base_process_class* fpcM_FastCreate(s16 name, stdCreateFunc postMethod, void* userData, void* append);
s32 fpcM_IsPause(void* process, u8 mask);
void fpcM_PauseEnable(void* process, u8 mask);
void fpcM_PauseDisable(void* process, u8 mask);
// Null when the id names no layer; else the first hit among the layer's create requests, then among
// its processes.
void* fpcM_JudgeInLayer(u32 layerId, fpcCtIt_JudgeFunc fn, void* data);

// Set while the disc-error message holds the game.
extern u8 g_fpcM_dvdErrorPaused;
