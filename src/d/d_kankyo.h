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

// The environment light object; only what the game state reads of it so far.
class dScnKy_env_light_c {
 public:
  u8 mPondSeason = 0;  // the fishing pond's season, 1 to 4 while valid
};
extern dScnKy_env_light_c g_env_light;

// The hour of the day (0 to 23) of the game clock.
int dKy_getdaytime_hour();
// The time of day (15 per hour) that the next stage starts at; negative for none.
void dKy_set_nexttime(f32 time);
f32 dKy_get_nexttime();
// Night: the hour is below 6 or above 18.
bool dKy_daynight_check();
// The shadow-realm rule of one table entry for the stage and room: -1 not dark here, 0 the entry's area,
// 1 the area written to `areaOut` (which, when given, starts as 6).
s32 dKy_F_SP121Check(const char* stage, s32 room, u8* areaOut, s32 entry);
// 1 when the stage and room lie in a shadow realm that has not been cleared.
u8 dKy_darkworld_stage_check(const char* stage, s32 room);
// The start stage, in the room the player stays in (else the start room), lies in an uncleared shadow realm.
bool dKy_darkworld_check();
// 1 when the stage and room are a shadow-realm place at all, dark now or cleared.
s32 dKy_darkworld_spot_check(const char* stage, s32 room);
