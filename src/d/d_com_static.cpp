// Statics shared by the actors.
#include "d/d_com_static.h"

#include "d/actor/d_a_obj_carry.h"
#include "d/d_com_inf_game.h"
#include "f_op/f_op_actor.h"

bool daObjCarry_c::mSaveFlag = false;

daSus_c::data_c daSus_c::mData[daSus_c::DATA_MAX] = {};
daSus_c::room_c daSus_c::mRoom[daSus_c::ROOM_MAX] = {};
s16 daSus_c::mSetTop = 0;

namespace d_com_static_detail {

bool areaActive(const daSus_c::data_c& area) {
  return (dComIfGs_isSwitch(area.mSwitchNo, area.mRoomNo) != 0) == area.mSense;
}

void freeArea(daSus_c::data_c& area) {
  area.mRoomNo = -1;
  area.mNext = nullptr;
}

}  // namespace d_com_static_detail

bool daSus_c::data_c::contains(const cXyz& pos) const {
  return pos.x >= mMin.x && pos.x <= mMax.x && pos.y >= mMin.y && pos.y <= mMax.y && pos.z >= mMin.z &&
         pos.z <= mMax.z;
}

void daSus_c::room_c::reset() {
  while (mHead != nullptr && mHead->mKind == 0) {
    data_c* next = mHead->mNext;
    d_com_static_detail::freeArea(*mHead);
    mHead = next;
  }
}

bool daSus_c::newData(s8 room, const cXyz& base, const cXyz& size, u8 switchNo, u8 sense, u8 kind) {
  if (room < 0 || room >= ROOM_MAX) {
    return false;
  }
  for (int n = 0; n < DATA_MAX; n++) {
    const int index = (mSetTop + n) % DATA_MAX;
    data_c& area = mData[index];
    if (area.isUsed()) {
      continue;
    }
    area.mRoomNo = room;
    area.mSwitchNo = switchNo;
    area.mSense = sense != 0;
    area.mKind = kind;
    area.mMin.set(base.x - size.x, base.y, base.z - size.z);
    area.mMax.set(base.x + size.x, base.y + size.y, base.z + size.z);
    area.mDisabled = !d_com_static_detail::areaActive(area);
    room_c& list = mRoom[room];
    if (kind == 0 || list.mHead == nullptr) {
      area.mNext = list.mHead;
      list.mHead = &area;
    } else {
      data_c* last = list.mHead;
      while (last->mNext != nullptr) {
        last = last->mNext;
      }
      area.mNext = nullptr;
      last->mNext = &area;
    }
    mSetTop = static_cast<s16>((index + 1) % DATA_MAX);
    return true;
  }
  return false;
}

void daSus_c::reset() {
  for (data_c& area : mData) {
    d_com_static_detail::freeArea(area);
  }
  for (room_c& room : mRoom) {
    room.mHead = nullptr;
  }
}

void daSus_c::execute() {
  for (data_c& area : mData) {
    if (area.isUsed()) {
      area.mDisabled = !d_com_static_detail::areaActive(area);
    }
  }
}

void daSus_c::check(fopAc_ac_c* actor) {
  if (actor->group == 1 || actor->group == 5) {
    return;
  }
  bool anyArea = false;
  u32 bits = 0;
  for (const data_c& area : mData) {
    if (!area.isUsed() || area.mKind != 0) {
      continue;
    }
    anyArea = true;
    if (area.mDisabled) {
      continue;
    }
    if (area.contains(actor->home.pos)) {
      bits |= 1;
    }
    if (area.contains(actor->current.pos)) {
      bits |= 2;
    }
  }
  if (!anyArea) {
    return;
  }
  if (bits == 3) {
    actor->status |= 0x20000000;
  } else {
    actor->status &= ~0x20000000u;
  }
}

bool daSus_c::check(s8 room, const cXyz& pos) {
  for (const data_c& area : mData) {
    if (area.isUsed() && area.mRoomNo == room && area.mKind != 0 && !area.mDisabled && area.contains(pos)) {
      return true;
    }
  }
  return false;
}

namespace d_com_static {
namespace {
u8 l_swdTutorialStep = 0;
bool l_swdTutorialResult = false;
u8 l_successCount = 0;
}  // namespace
}  // namespace d_com_static

u8 daNpcKakashi_getSwdTutorialStep() { return d_com_static::l_swdTutorialStep; }
bool daNpcKakashi_getSwdTutorialResult() { return d_com_static::l_swdTutorialResult; }
u8 daNpcKakashi_getSuccessCount() { return d_com_static::l_successCount; }
void daNpcKakashi_setSwdTutorialStep(u8 step) { d_com_static::l_swdTutorialStep = step; }
void daNpcKakashi_setSwdTutorialResult(bool result) { d_com_static::l_swdTutorialResult = result; }
void daNpcKakashi_setSuccessCount(u8 count) { d_com_static::l_successCount = count; }
