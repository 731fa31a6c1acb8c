#pragma once
// The environment's per-actor lighting record and the hooks the actor base calls each step.
#include "narwick/types.h"

class dKy_tevstr_c {
 public:
  s8 mRoomNo;
  u8 mEnvrIdxOverride;  // 255: the room's own environment
};

void dKy_tevstr_init(dKy_tevstr_c* tevstr, s8 room, u8 envrIdx);
// Records the actor's distance for the depth-of-field filter.
void dKy_depth_dist_set(void* actor);
// Whether the camera's eye is under water, as the camera last told it.
void dKy_camera_water_in_status_set(bool in);
bool dKy_camera_water_in_status_check();
