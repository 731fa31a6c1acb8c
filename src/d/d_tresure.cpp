#include "d/d_tresure.h"

#include <cmath>
#include <cstring>
#include <new>

#include "d/d_com_inf_game.h"
#include "d/d_map_path_dmap.h"
#include "d/d_path.h"
#include "d/d_stage.h"
#include "narwick/mtx.h"
#include "zuzuvavi/log.hpp"

namespace d_tresure {

const zuzuvavi::Log tresLog("dTres");

struct TypePair {
  u8 type;
  u8 group;
};
constexpr TypePair kTypeToGroup[dTres_c::kGroupNum] = {
    {0xFF, 0},  {0x00, 1},  {0x01, 2},  {0x02, 3},  {0x03, 4},  {0x04, 5},  {0x05, 6},
    {0x06, 7},  {0x07, 8},  {0x08, 17}, {0x09, 18}, {0x0A, 19}, {0x80, 9},  {0x81, 10},
    {0x82, 11}, {0x83, 12}, {0x84, 13}, {0x85, 14}, {0x87, 15}, {0x88, 16},
};

constexpr u8 kBoxType = 0xFF;
constexpr u8 kBossGroup = 3;
constexpr u32 kRecordSize = 20;

bool isBossStage() {
  const stage_stag_info_class* stag = dComIfGp_getStage().getStagInfo();
  return stag != nullptr && (stag->mData[13] & 7) == 3;
}

void storeF32(u8* p, f32 v) {
  const u32 bits = __builtin_bit_cast(u32, v);
  p[0] = static_cast<u8>(bits >> 24);
  p[1] = static_cast<u8>(bits >> 16);
  p[2] = static_cast<u8>(bits >> 8);
  p[3] = static_cast<u8>(bits);
}

}  // namespace d_tresure

dTres_c::typeGroupData_c* dTres_c::mTypeGroupData = nullptr;
u16 dTres_c::mNum = 0;
u8 dTres_c::mStageFlag = 0;
dTres_c::group_list_c dTres_c::mTypeGroupListAll[kGroupNum] = {};

f32 dTres_c::typeGroupData_c::getPosX() const { return dStage_be::f32At(mPos); }
f32 dTres_c::typeGroupData_c::getPosY() const { return dStage_be::f32At(mPos + 4); }
f32 dTres_c::typeGroupData_c::getPosZ() const { return dStage_be::f32At(mPos + 8); }
void dTres_c::typeGroupData_c::setPos(const Vec& pos) {
  d_tresure::storeF32(mPos, pos.x);
  d_tresure::storeF32(mPos + 4, pos.y);
  d_tresure::storeF32(mPos + 8, pos.z);
}

bool dTres_c::createWork() {
  if (mTypeGroupData == nullptr) {
    mTypeGroupData = new (std::nothrow) typeGroupData_c[kWorkNum];
  }
  return true;
}

void dTres_c::create() {
  if (d_tresure::isBossStage()) {
    return;
  }
  reset();
}

void dTres_c::reset() {
  if (mStageFlag != 0) {
    return;
  }
  mNum = 0;
  mStageFlag = 1;
  for (group_list_c& list : mTypeGroupListAll) {
    list = group_list_c{nullptr, nullptr, 0};
  }
}

void dTres_c::remove() { mStageFlag = 0; }

void dTres_c::addData(list_class* list, s8 room) {
  if (list == nullptr || d_tresure::isBossStage()) {
    return;
  }
  const u32 count = dStage_be::u32At(list->mNum);
  if (count == 0 || (count & 0x80000000u) != 0) {
    return;
  }
  const u8* source = reinterpret_cast<const OffsetPtr*>(list->mOffset)->get<u8>();
  if (source == nullptr) {
    return;
  }
  reset();
  createWork();
  if (mTypeGroupData == nullptr) {
    return;
  }
  for (u32 i = 0; i < count; ++i) {
    if (mNum >= kWorkNum) {
      d_tresure::tresLog.warn("dTres_c::addData: treasure data overflow, skipping remaining entries");
      return;
    }
    typeGroupData_c* entry = &mTypeGroupData[mNum++];
    std::memcpy(entry, source + i * d_tresure::kRecordSize, d_tresure::kRecordSize);
    entry->mRoomNo = room;
    entry->mStatus = 0;
    entry->mNext = nullptr;
    const u8 group = getTypeToTypeGroupNo(entry->mType);
    entry->mGroupNo = group;
    if (group >= kGroupNum) {
      d_tresure::tresLog.warn("dTres_c::addData: unknown treasure type 0x{:02x}, skipping", entry->mType);
      continue;
    }
    group_list_c& groupList = mTypeGroupListAll[group];
    if (groupList.mLast != nullptr) {
      groupList.mLast->mNext = entry;
    } else {
      groupList.mFirst = entry;
    }
    groupList.mLast = entry;
    ++groupList.mNum;
    if (entry->mType == d_tresure::kBoxType) {
      checkTreasureBox(entry);
    }
  }
}

void dTres_c::checkTreasureBox(typeGroupData_c* entry) {
  if (entry == nullptr || entry->mSwBit == 0xFF || entry->mPathNo == 0xFF) {
    return;
  }
  const dPath* path = dPath_GetRoomPath(entry->mPathNo, -1);
  const dPnt* first = dPath_GetPnt(path, 0);
  const dPnt* last = path != nullptr ? dPath_GetPnt(path, path->pointNum() - 1) : nullptr;
  if (first == nullptr || last == nullptr) {
    return;
  }
  const int room = entry->mRoomNo;
  Vec pos;
  if (entry->mPathEnd != 0) {
    const dPnt* at = dComIfGs_isSwitch(entry->mSwBit, room) ? last : first;
    pos = {at->x(), at->y(), at->z()};
  } else {
    int g = 0;
    for (int bit = 0; bit < 4; ++bit) {
      if (dComIfGs_isSwitch(entry->mSwBit + bit, room)) {
        g |= 1 << bit;
      }
    }
    if (g == 0) {
      pos = {first->x(), first->y(), first->z()};
    } else {
      const f32 dx = last->x() - first->x();
      const f32 dz = last->z() - first->z();
      const f32 radius = std::sqrt(dx * dx + dz * dz);
      const s16 angle = static_cast<s16>((24.0f * g - 12.0f) * 182.04445f);
      const f32 rad = angle * (6.2831855f / 65536.0f);
      pos = {first->x() + radius * std::sin(rad), last->y(), first->z() + radius * std::cos(rad)};
    }
  }
  dMapInfo_n::correctionOriginPos(static_cast<s8>(room), &pos);
  entry->setPos(pos);
}

void dTres_c::onStatus(u8 group, int number, int bits) {
  for (typeGroupData_c* e = getFirstData(group); e != nullptr; e = e->mNext) {
    if (e->mNo == number) {
      e->mStatus |= static_cast<u8>(bits);
    }
  }
}

void dTres_c::offStatus(u8 group, int number, int bits) {
  for (typeGroupData_c* e = getFirstData(group); e != nullptr; e = e->mNext) {
    if (e->mNo == number) {
      e->mStatus &= static_cast<u8>(~bits);
    }
  }
}

dTres_c::typeGroupData_c* dTres_c::getFirstData(u8 group) {
  return group < kGroupNum ? mTypeGroupListAll[group].mFirst : nullptr;
}

dTres_c::typeGroupData_c* dTres_c::getNextData(typeGroupData_c* entry) {
  return entry != nullptr ? entry->mNext : nullptr;
}

bool dTres_c::getBossIconFloorNo(int* floor) {
  if (floor == nullptr) {
    return false;
  }
  *floor = 0;
  const typeGroupData_c* boss = getFirstData(d_tresure::kBossGroup);
  if (boss == nullptr || !dComIfGs_isDungeonItemCompass()) {
    return false;
  }
  if ((boss->mSwBit != 0xFF && !dComIfGs_isSwitch(boss->mSwBit, boss->mRoomNo)) || dComIfGs_isStageBossEnemy()) {
    return false;
  }
  *floor = dMapInfo_c::calcFloorNo(boss->getPosY(), true, boss->mRoomNo);
  return true;
}

void dTres_c::setPosition(int number, u8 group, const Vec* pos, int room) {
  typeGroupData_c* e = getFirstData(group);
  while (e != nullptr && e->mNo != number) {
    e = e->mNext;
  }
  if (e == nullptr || pos == nullptr) {
    return;
  }
  if (room < 0) {
    room = e->mRoomNo;
  } else {
    e->mRoomNo = static_cast<s8>(room);
  }
  Vec corrected = *pos;
  dMapInfo_n::correctionOriginPos(static_cast<s8>(room), &corrected);
  e->setPos(corrected);
}

u8 dTres_c::getTypeToTypeGroupNo(u8 type) {
  for (const d_tresure::TypePair& pair : d_tresure::kTypeToGroup) {
    if (pair.type == type) {
      return pair.group;
    }
  }
  return kGroupNum;
}

u8 dTres_c::getTypeGroupNoToType(u8 group) {
  for (const d_tresure::TypePair& pair : d_tresure::kTypeToGroup) {
    if (pair.group == group) {
      return pair.type;
    }
  }
  return 0xFF;
}
