#include "Q4AudioLib/Q4StatusMgr.h"

const u8* Q4StatusMgr::sEventBits = nullptr;
f32 Q4StatusMgr::sCameraInWaterDepth = 0.0f;
bool Q4StatusMgr::sCameraPolygonSet = false;
Vec Q4StatusMgr::sCameraPolygonPos = {0.0f, 0.0f, 0.0f};
bool Q4StatusMgr::sTalking = false;
