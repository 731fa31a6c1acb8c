// libFuzzer entry point: the bytes as a stage file and as a room file, through every decode pass, then the
// readers of what the passes stored.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Morvex/SComponent/c_malloc.h"
#include "d/d_com_inf_game.h"
#include "d/d_map_path_dmap.h"
#include "d/d_menu_fmap.h"
#include "d/d_stage.h"
#include "narwick/os.h"
#include "vesk/config/config.hpp"
#include "vesk/settings/settings.hpp"

namespace {

void stage_fuzz_reset() {
  dComIfGp_getStage() = dStage_stageDt_c{};
  for (dStage_roomStatus_c& status : dStage_roomControl_c::mStatus) {
    status.mRoomDt = dStage_roomDt_c{};
  }
  dStage_KeepDoorInfoInit();
  dStage_RoomKeepDoorInfoInit();
  dStage_actorRequests_c::clear();
  dMpath_c::remove();
  dMpath_c::reset();
}

// Reads what a path chunk links to, the way the path readers do.
unsigned stage_fuzz_paths(const dStage_dPath_c* paths) {
  unsigned sum = 0;
  if (paths == nullptr || paths->entries() == nullptr) {
    return 0;
  }
  for (s32 i = 0; i < paths->num(); ++i) {
    const u8* path = paths->entries() + i * 12;
    const u8* points = reinterpret_cast<const OffsetPtr*>(path + 8)->get<u8>();
    const u16 count = dStage_be::u16At(path);
    for (u16 p = 0; points != nullptr && p < count; ++p) {
      sum += points[p * 16 + 15];
    }
  }
  return sum;
}

unsigned stage_fuzz_rooms(const roomRead_class* table) {
  unsigned sum = 0;
  if (table == nullptr || table->entries() == nullptr) {
    return 0;
  }
  for (s32 i = 0; i < table->num(); ++i) {
    const u8* entry = reinterpret_cast<const OffsetPtr*>(table->entries() + i * 4)->get<u8>();
    if (entry == nullptr) {
      continue;
    }
    const u8* list = reinterpret_cast<const OffsetPtr*>(entry + 4)->get<u8>();
    for (int r = 0; list != nullptr && r < entry[0]; ++r) {
      sum += list[r];
    }
    sum += static_cast<unsigned>(dStage_roomRead_dt_c_GetReverbStage(table, i));
  }
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) {
    return 0;
  }
  OSReportDisable();
  // Room memory asks whether the HD content is in use.
  // Without the framework heap the camera handlers make no camera process.
  JKRHeap* const frameworkHeap = cMl::Heap;
  cMl::Heap = nullptr;
  auto& hdContentPath = vesk::getSettings().backend.hdContentPath;
  const bool registered = hdContentPath.isRegistered();
  if (!registered) {
    vesk::config::Register(hdContentPath);
  }
  // Exact-size copies, so that any read past the end is caught.
  auto* stageImage = static_cast<u8*>(std::malloc(size != 0 ? size : 1));
  auto* roomImage = static_cast<u8*>(std::malloc(size != 0 ? size : 1));
  auto* fieldImage = static_cast<u8*>(std::malloc(size != 0 ? size : 1));
  std::memcpy(stageImage, data, size);
  std::memcpy(roomImage, data, size);
  std::memcpy(fieldImage, data, size);
  const u32 length = static_cast<u32>(size);

  stage_fuzz_reset();
  dMpath_c::createWork();
  dMpath_c::create();
  g_dComIfG_gameInfo.play.mStartStage.set("F_SP00", 1, 0, static_cast<s8>(size % 16));
  dStage_stageDt_c& stage = dComIfGp_getStage();
  volatile unsigned sink = 0;
  if (dStage_dt_c_stageInitLoader(stageImage, length, &stage) &&
      dStage_dt_c_stageLoader(stageImage, length, &stage)) {
    sink = sink + stage_fuzz_paths(stage.getPath2Inf()) + stage_fuzz_paths(stage.getPathInf()) +
           stage_fuzz_rooms(stage.getRoom());
    f32 x = 0, y = 0;
    s16 angle = 0;
    for (int room = 0; room < 64; ++room) {
      sink = sink + (dComIfGp_getMapTrans(room, &x, &y, &angle) ? 1u : 0u);
    }
    if (const stage_stag_info_class* stag = stage.getStagInfo()) {
      sink = sink + static_cast<unsigned>(dStage_stagInfo_GetParticleNo(stag, static_cast<int>(size % 20)));
    }
    // Again over the same image: nothing moves.
    dStage_dt_c_stageLoader(stageImage, length, &stage);
    stage.setRoomNo(2);
    dStage_dt_c_decode(stageImage, length, &stage, dStage_getFuncTable() + 51, 4);
  }
  dStage_roomDt_c& room = dStage_roomControl_c::mStatus[1].mRoomDt;
  room.setRoomNo(1);
  if (dStage_dt_c_roomLoader(roomImage, length, &room, 1) &&
      dStage_dt_c_roomReLoader(roomImage, length, &room, 1)) {
    sink = sink + stage_fuzz_paths(room.getPath2Inf()) + static_cast<unsigned>(room.getLightVecInfoNum());
  }
  dStage_fieldMapRecord_c record{};
  dStage_dt_c_fieldMapLoader(fieldImage, length, &record);
  for (int i = 0; i < dStage_GetRoomKeepDoorInfo()->mNum; ++i) {
    sink = sink + dStage_GetRoomKeepDoorInfo()->mDrTgData[i].mData[35];
  }
  // The same bytes as the field map's data, read for a stage of the field-map kind.
  u8 fieldKind[sizeof(stage_stag_info_class)] = {};
  fieldKind[10] = 5;
  stage.setStagInfo(reinterpret_cast<const stage_stag_info_class*>(fieldKind));
  sink = sink + static_cast<unsigned>(dMenuFmap_getStartStageName(data, length)[0]);
  (void)sink;

  stage_fuzz_reset();
  std::free(stageImage);
  std::free(roomImage);
  std::free(fieldImage);
  if (!registered) {
    vesk::config::unregister(hdContentPath);
  }
  cMl::Heap = frameworkHeap;
  OSReportEnable();
  return 0;
}
