#include "d/d_kankyo.h"

void dKy_tevstr_init(dKy_tevstr_c* tevstr, s8 room, u8 envrIdx) {
  tevstr->mRoomNo = room;
  tevstr->mEnvrIdxOverride = envrIdx;
}

void dKy_depth_dist_set(void*) {}

namespace d_kankyo {
bool l_cameraWaterIn = false;
}  // namespace d_kankyo

void dKy_camera_water_in_status_set(bool in) { d_kankyo::l_cameraWaterIn = in; }
bool dKy_camera_water_in_status_check() { return d_kankyo::l_cameraWaterIn; }
