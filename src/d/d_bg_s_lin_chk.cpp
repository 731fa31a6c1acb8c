#include "d/d_bg_s_lin_chk.h"

#include "f_op/f_op_actor.h"

void dBgS_LinChk::Set(const cXyz* start, const cXyz* end, const fopAc_ac_c* actor) {
  Set2(start, end, actor != nullptr ? actor->id : 0xFFFFFFFF);
}
