// Field regions of the rooms from the field map's table, the visited rooms and the map's visibility.
#include <cstring>

#include "JKernel/JKRAramArchive.h"
#include "d/d_com_inf_game.h"
#include "d/d_menu_fmap.h"
#include "d/d_stage.h"
#include "f_op/f_op_actor_mng.h"
#include "narwick/os.h"
#include "vesk/content/hd_content.hpp"

namespace d_com_inf_game_region {

constexpr u32 kBufferSize = 2048;
constexpr u32 kEntrySize = 20;
constexpr int kRooms = dStage_roomControl_c::ROOM_MAX;

// "dat/field.dat" as read, with the bytes that arrived.
struct FieldData {
  alignas(32) u8 bytes[kBufferSize];
  u32 size = 0;
};
FieldData field;

u32 be32(const u8* p) { return u32(p[0]) << 24 | u32(p[1]) << 16 | u32(p[2]) << 8 | p[3]; }

JKRArchive* archive() { return dComIfGp_getFieldMapArchive2(); }

void read() {
  field.size = 0;
  if (JKRArchive* arc = archive()) {
    const u32 got = arc->readResource(field.bytes, kBufferSize, "dat/field.dat");
    field.size = got > kBufferSize ? kBufferSize : got;
  }
}

void release() {
  if (JKRArchive* arc = archive()) {
    arc->removeResourceAll();
  }
}

// The stage-region entries, or none when the table does not lie inside the bytes read.
const u8* table(u32* count) {
  *count = 0;
  if (field.size < 8) {
    return nullptr;
  }
  const u32 offset = be32(field.bytes + 4);
  if (offset > field.size || field.size - offset < 4) {
    OSReport_Error("field.dat: the region table at %u lies outside its %u bytes\n", offset, field.size);
    return nullptr;
  }
  const u32 n = field.bytes[offset];
  if (u64(n) * kEntrySize > field.size - offset - 4) {
    OSReport_Error("field.dat: %u region entries do not fit its %u bytes\n", n, field.size);
    return nullptr;
  }
  *count = n;
  return field.bytes + offset + 4;
}

// Applies the matching entries to the regions; whether any entry matched.
template <typename Set, typename Get>
bool match(Set set, Get get) {
  u32 count = 0;
  const u8* entries = table(&count);
  if (entries == nullptr || count == 0) {
    return false;
  }
  const char* stage = dMenuFmap_getStartStageName(field.bytes, field.size);
  bool matched = false;
  for (u32 i = 0; i < count; ++i) {
    const u8* entry = entries + i * kEntrySize;
    if (std::strncmp(reinterpret_cast<const char*>(entry), stage, 8) != 0) {
      continue;
    }
    matched = true;
    const u8 room = entry[8];
    const u8 region = entry[9];
    if (room != 0xFF) {
      if (room < kRooms) {
        set(room, region);
      }
      continue;
    }
    for (int r = 0; r < kRooms; ++r) {
      if (get(r) == 0xFF) {
        set(r, region);
      }
    }
  }
  return matched;
}

bool isStartStage(const char* name) { return std::strncmp(dComIfGp_getStartStageName(), name, 8) == 0; }

// The visited-room table of a room's file list record, or -1.
int visitTable(int room) {
  const dStage_roomDt_c* dt = dStage_roomControl_c::getStatusRoomDt(room);
  const dStage_FileList2_dt_c* record = dt != nullptr ? dt->getFileList2Info() : nullptr;
  if (record == nullptr || record->mData[19] >= dSv_save_c::STAGE2_MAX) {
    return -1;
  }
  return record->mData[19];
}

constexpr u16 kMapHiddenBit = 0x1D01;
constexpr u16 kFieldRegionSkipBit = 0x1301;

}  // namespace d_com_inf_game_region

void dComIfGp_calcNowRegion() {
  namespace r = d_com_inf_game_region;
  r::read();
  for (int room = 0; room < r::kRooms; ++room) {
    dStage_roomControl_c::setRegion(room, 0xFF);
  }
  dComIfGs_offPlayerFieldLastStayFieldDataExistFlag();
  const bool skip = dComIfGs_isTmpBit(r::kFieldRegionSkipBit) ||
                    (r::isStartStage("F_SP104") && dComIfG_play_c::getLayerNo(0) == 12);
  if (!skip && r::isStartStage("F_SP115") && g_dComIfG_gameInfo.play.mStartStage.getRoomNo() == 1) {
    cXyz pos = dComIfGs_getPlayerFieldLastStayPos();
    pos.x = -90300.0f;
    pos.z = 51800.0f;
    dComIfGs_setPlayerFieldLastStayInfo("F_SP115", pos, 0, 0, 4);
  } else if (!skip) {
    const bool matched = r::match([](int room, u8 region) { dStage_roomControl_c::setRegion(room, region); },
                                  [](int room) { return dStage_roomControl_c::getRegion(room); });
    if (matched) {
      dComIfGs_onPlayerFieldLastStayFieldDataExistFlag();
    }
  }
  if (!dComIfGs_isPlayerFieldLastStayFieldDataExistFlag()) {
    for (int room = 0; room < r::kRooms; ++room) {
      dStage_roomControl_c::setRegion(room, dComIfGs_getPlayerFieldLastStayRegionNo());
    }
  }
  r::release();
}

u8 dComIfG_getNowCalcRegion() {
  namespace r = d_com_inf_game_region;
  r::read();
  u8 regions[r::kRooms];
  std::memset(regions, 0xFF, sizeof(regions));
  const bool matched = r::match([&](int room, u8 region) { regions[room] = region; },
                                [&](int room) { return regions[room]; });
  r::release();
  if (!matched) {
    return 0xFF;
  }
  const fopAc_ac_c* player = dComIfGp_getPlayer(0);
  int room = player != nullptr ? fopAcM_GetRoomNo(player) : -1;
  if (room < 0) {
    room = g_dComIfG_gameInfo.play.mStartStage.getRoomNo();
  }
  return room >= 0 && room < r::kRooms ? regions[room] : 0xFF;
}

u8 dComIfGp_getNowLevel() {
  const fopAc_ac_c* player = dComIfGp_getPlayer(0);
  const int room = player != nullptr ? fopAcM_GetRoomNo(player) : dStage_roomControl_c::getStayNo();
  return static_cast<u8>(dStage_roomControl_c::getRegion(room));
}

void dComIfGs_onVisitedRoom(int room) {
  namespace r = d_com_inf_game_region;
  if (r::visitTable(room) < 0) {
    return;
  }
  const u8 region = dComIfG_getNowCalcRegion();
  if (region != 0xFF && !dComIfGs_isRegionBit(region)) {
    dComIfGs_onRegionBit(region);
  }
  if (const int table = r::visitTable(dStage_roomControl_c::getStayNo()); table >= 0) {
    dComIfGs_onSaveVisitedRoom(table, room);
  }
}

void dComIfGs_offVisitedRoom(int room) {
  if (const int table = d_com_inf_game_region::visitTable(dStage_roomControl_c::getStayNo()); table >= 0) {
    dComIfGs_offSaveVisitedRoom(table, room);
  }
}

BOOL dComIfGs_isVisitedRoom(int room) {
  const int table = d_com_inf_game_region::visitTable(dStage_roomControl_c::getStayNo());
  return table >= 0 && dComIfGs_isSaveVisitedRoom(table, room);
}

void dComIfGs_onSaveVisitedRoom(int table, int room) { dComIfGs_getSaveData().getSave2(table & 63).onVisitedRoom(room); }
void dComIfGs_offSaveVisitedRoom(int table, int room) {
  dComIfGs_getSaveData().getSave2(table & 63).offVisitedRoom(room);
}
BOOL dComIfGs_isSaveVisitedRoom(int table, int room) {
  return dComIfGs_getSaveData().getSave2(table & 63).isVisitedRoom(room);
}

void dComIfGp_mapShow() { dComIfGs_offEventBit(d_com_inf_game_region::kMapHiddenBit); }
void dComIfGp_mapHide() { dComIfGs_onEventBit(d_com_inf_game_region::kMapHiddenBit); }
int dComIfGp_checkMapShow() { return dComIfGs_isEventBit(d_com_inf_game_region::kMapHiddenBit) ? 0 : 1; }

bool dComIfGp_isLightDropMapVisible() {
  const u8 threshold = vesk::avhd_active() ? 12 : 16;
  for (u8 area = 0; area < 3; ++area) {
    if (dComIfGs_isLightDropGetFlag(area) && dComIfGs_getLightDropNum(area) < threshold) {
      return true;
    }
  }
  return false;
}
