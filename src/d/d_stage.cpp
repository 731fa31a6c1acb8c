#include "d/d_stage.h"

dStage_roomStatus_c dStage_roomControl_c::mStatus[dStage_roomControl_c::ROOM_MAX];
u32 dStage_roomControl_c::mProcID = 0xFFFFFFFF;
