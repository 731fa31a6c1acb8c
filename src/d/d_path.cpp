#include "d/d_path.h"

#include "Morvex/SComponent/c_xyz.h"
#include "d/d_bg_s.h"
#include "d/d_com_inf_game.h"
#include "d/d_stage.h"

f32 dPnt::x() const { return dStage_be::f32At(mPos); }
f32 dPnt::y() const { return dStage_be::f32At(mPos + 4); }
f32 dPnt::z() const { return dStage_be::f32At(mPos + 8); }

dPath* dPath_GetRoomPath(int index, int room) {
  const dStage_dPath_c* list = nullptr;
  if (room == -1) {
    list = dComIfGp_getStage().getPath2Inf();
  } else {
    const dStage_roomDt_c* dt = dStage_roomControl_c::getStatusRoomDt(room);
    if (dt == nullptr) {
      return nullptr;
    }
    list = dt->getPath2Inf();
  }
  if (list == nullptr || index < 0 || index >= list->num()) {
    return nullptr;
  }
  return reinterpret_cast<dPath*>(list->entries()) + index;
}

dPnt* dPath_GetPnt(const dPath* path, int i) {
  if (path == nullptr || i < 0 || i >= path->pointNum()) {
    return nullptr;
  }
  dPnt* points = path->mPoints.get<dPnt>();
  return points != nullptr ? points + i : nullptr;
}

bool dPath_GetPolyRoomPathVec(const cBgS_PolyInfo& poly, cXyz* direction, int* argument) {
  direction->set(0.0f, 0.0f, 0.0f);
  *argument = 0;
  dBgS& bg = dComIfG_Bgsp();
  const int room = bg.GetRoomId(poly);
  if (room == -1) {
    return false;
  }
  const dPath* path = dPath_GetRoomPath(static_cast<int>(bg.GetRoomPathId(poly)), room);
  if (path == nullptr) {
    return false;
  }
  if (path->mSwbit != 0xFF && dComIfGs_isSwitch(path->mSwbit, room)) {
    return false;
  }
  const u32 pointNo = bg.GetRoomPathPntNo(poly);
  if (pointNo == 255 || pointNo >= path->pointNum()) {
    return false;
  }
  const dPnt* at = dPath_GetPnt(path, static_cast<int>(pointNo));
  const dPnt* next = dPath_GetPnt(path, pointNo + 1 < path->pointNum() ? static_cast<int>(pointNo + 1) : 0);
  direction->set(next->x() - at->x(), next->y() - at->y(), next->z() - at->z());
  *argument = path->mArg0;
  return true;
}
