#include "d/d_path.h"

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
