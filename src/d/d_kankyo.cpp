#include "d/d_kankyo.h"

#include <cstring>

#include "d/d_com_inf_game.h"
#include "d/d_kankyo_data.h"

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

dScnKy_env_light_c g_env_light;

namespace d_kankyo_nexttime {
namespace {
f32 sNextTime = -1.0f;
}  // namespace
}  // namespace d_kankyo_nexttime

void dKy_set_nexttime(f32 time) { d_kankyo_nexttime::sNextTime = time; }
f32 dKy_get_nexttime() { return d_kankyo_nexttime::sNextTime; }

int dKy_getdaytime_hour() {
  // The game clock runs 360 units a day, 15 to the hour.
  const int hour = static_cast<int>(dComIfGs_getTime() / 15.0f);
  return hour < 0 ? 0 : hour % 24;
}

bool dKy_daynight_check() {
  const int hour = dKy_getdaytime_hour();
  return hour < 6 || hour > 18;
}

s32 dKy_F_SP121Check(const char* stage, s32 room, u8* areaOut, s32 entry) {
  if (areaOut != nullptr) {
    *areaOut = 6;
  }
  s32 result = 0;
  if (std::strcmp(stage, "F_SP121") == 0) {
    if (room == 0 || room == 2 || room == 3 || room == 4 || room == 5 || room == 7) {
      result = 1;
      if (areaOut != nullptr) {
        *areaOut = 1;
      }
    } else if (room >= 9 && room <= 14) {
      result = 1;
      if (areaOut != nullptr) {
        *areaOut = 2;
      }
    } else {
      result = -1;
    }
  } else if (std::strcmp(stage, "F_SP108") == 0 && room == 1) {
    result = g_dComIfG_gameInfo.play.mStartStage.getLayer() == 13 ? -1 : 0;
  }
  if (entry >= 0 && entry < dKydata_darkworld_NUM && dKyd_darkworld_tbl_getp()[entry].mDarkLv == 0 &&
      !dComIfGs_isEventBit(0x4510)) {
    result = -1;
  }
  return result;
}

u8 dKy_darkworld_stage_check(const char* stage, s32 room) {
  const dKydata_darkworldInfo_c* table = dKyd_darkworld_tbl_getp();
  for (int i = 0; i < dKydata_darkworld_NUM; ++i) {
    if (std::strcmp(stage, table[i].mName) != 0) {
      continue;
    }
    if (table[i].mDarkLv == 8) {
      return 1;
    }
    u8 area = 0;
    const s32 rule = dKy_F_SP121Check(stage, room, &area, i);
    if (rule < 0) {
      continue;
    }
    return dComIfGs_isDarkClearLV(rule == 0 ? table[i].mDarkLv : area) ? 0 : 1;
  }
  return 0;
}

s32 dKy_darkworld_spot_check(const char* stage, s32 room) {
  const dKydata_darkworldInfo_c* table = dKyd_darkworld_tbl_getp();
  for (int i = 0; i < dKydata_darkworld_NUM; ++i) {
    if (std::strcmp(stage, table[i].mName) == 0 && dKy_F_SP121Check(stage, room, nullptr, i) >= 0) {
      return 1;
    }
  }
  return 0;
}

bool dKy_darkworld_check() {
  const int stay = dStage_roomControl_c::getStayNo();
  const int room = stay >= 0 ? stay : g_dComIfG_gameInfo.play.mStartStage.getRoomNo();
  return dKy_darkworld_stage_check(dComIfGp_getStartStageName(), room) != 0;
}
