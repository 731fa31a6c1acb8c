#pragma once
// Creating message processes and asking the message object for a message.
#include "Morvex/SComponent/c_xyz.h"
#include "f_op/f_op_msg.h"
#include "f_pc/f_pc_stdcreate_req.h"
#include "helpers/text_span.h"

class JKRExpHeap;
class JKRHeap;

// pos, msg no and param are copied when given. The id, or 0xFFFFFFFF.
u32 fopMsgM_create(s16 name, fopAc_ac_c* talkActor, const cXyz* pos, const u32* msgNo, const u32* param,
                   stdCreateFunc postMethod);
u32 fop_Timer_create(s16 name, u8 mode, u32 limitTime, u8 timerType, u8 iconType, f32 screen0, f32 screen1,
                     f32 screen2, f32 screen3, stdCreateFunc postMethod);
u32 fopMsgM_Create(s16 name, stdCreateFunc postMethod, void* append);
s32 fopMsgM_Delete(void* process);
base_process_class* fopMsgM_SearchByID(u32 id);
void* fopMsgM_GetAppend(void* process);
// Moves the process into the layer of the stage scene.
void fopMsgM_setStageLayer(void* process);
void fopMsgM_setMessageID(u32 id);
u32 fopMsgM_getMessageID();
// The message object's id, 0 when it cannot take the message, 0xFFFFFFFF when the play state
// refuses messages now.
u32 fopMsgM_messageSet(u32 msgNo, fopAc_ac_c* talkActor, u32 param);
u32 fopMsgM_messageSet(u32 msgNo, u32 param);
u32 fopMsgM_messageSetDemo(u32 msgNo);
// Fills the span with the text of a system message and returns it.
TextSpan fopMsgM_messageGet(TextSpan text, u32 msgNo);
u8 fopMsgM_itemNumIdx(u8 index);
f32 fopMsgM_valueIncrease(s32 max, s32 value, u8 curve);
// A general-purpose heap of that size in parent (the game heap when null).
JKRExpHeap* fopMsgM_createExpHeap(u32 size, JKRHeap* parent);
void fopMsgM_destroyExpHeap(JKRExpHeap* heap);
