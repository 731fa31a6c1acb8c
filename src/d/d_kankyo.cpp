#include "d/d_kankyo.h"

void dKy_tevstr_init(dKy_tevstr_c* tevstr, s8 room, u8 envrIdx) {
  tevstr->mRoomNo = room;
  tevstr->mEnvrIdxOverride = envrIdx;
}

void dKy_depth_dist_set(void*) {}
