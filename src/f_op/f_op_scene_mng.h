#pragma once
// The scene manager: create, change and delete scenes, with or without a fade.
#include "narwick/types.h"

struct scene_class;

typedef void* (*fopScnIt_JudgeFunc)(void* scene, void* data);

// Fade name 0x7FFF: no fade. 1 when the request was filed.
s32 fopScnM_CreateReq(s16 name, s16 fadeName, u16 peekTime, void* append);
s32 fopScnM_ChangeReq(scene_class* scene, s16 name, s16 fadeName, u16 peekTime);
s32 fopScnM_DeleteReq(scene_class* scene);
// Replaces the name and create data of the remembered change while it has not started creating.
s32 fopScnM_ReRequest(s16 name, void* append);
scene_class* fopScnM_SearchByID(u32 id);
void* fopScnIt_Judge(fopScnIt_JudgeFunc function, void* data);
void fopScnM_Management();
void fopScnM_Init();
