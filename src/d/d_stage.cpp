#include "d/d_stage.h"

#include "d/d_com_inf_game.h"
#include "d/d_save.h"

dStage_roomStatus_c dStage_roomControl_c::mStatus[dStage_roomControl_c::ROOM_MAX];
u32 dStage_roomControl_c::mProcID = 0xFFFFFFFF;
s8 dStage_roomControl_c::mStayNo = -1;

void dStage_roomControl_c::initZone() {
  dComIfGs_initZone();
  for (dStage_roomStatus_c& status : mStatus) {
    status.mZoneNo = -1;
  }
}

void dStage_startStage_c::set(const char* name, s8 room, s16 point, s8 layer) {
  dSv_setStageName(mName, name);
  mRoomNo = room;
  mPoint = point;
  mLayer = layer;
}
