#pragma once
// Accessors over actors.
#include "f_op/f_op_actor.h"

inline s16 fopAcM_GetName(const fopAc_ac_c* actor) { return actor->mProcName; }
inline u32 fopAcM_GetParam(const fopAc_ac_c* actor) { return actor->mParameters; }
inline cXyz& fopAcM_GetPosition(fopAc_ac_c* actor) { return actor->current.pos; }
inline s8 fopAcM_GetRoomNo(const fopAc_ac_c* actor) { return actor->current.roomNo; }
inline u8 fopAcM_GetGroup(const fopAc_ac_c* actor) { return actor->group; }
