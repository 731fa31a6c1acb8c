#pragma once
// The process manager's short names for the framework's operations.
#include "f_pc/f_pc_create_req.h"
#include "f_pc/f_pc_deletor.h"
#include "f_pc/f_pc_drawing.h"
#include "f_pc/f_pc_executor.h"

inline s32 fpcM_Delete(void* process) { return fpcDt_Delete(process); }
inline s32 fpcM_Execute(void* process) { return fpcEx_Execute(process); }
inline s32 fpcM_Draw(void* process) { return fpcDw_Execute(process); }
inline s32 fpcM_IsCreating(u32 id) { return fpcCt_IsCreatingByID(id); }
