#include "d/d_stage.h"

#include <cstdint>
#include <cstring>

#include "JKernel/JKRArchive.h"
#include "JKernel/JKRExpHeap.h"
#include "Morvex/SComponent/c_malloc.h"
#include "d/d_com_inf_game.h"
#include "d/d_map_path_dmap.h"
#include "d/d_resorce.h"
#include "d/d_save.h"
#include "d/d_save_HIO.h"
#include "d/d_tresure.h"
#include "f_op/f_op_camera_mng.h"
#include "f_pc/f_pc_name.h"
#include "helpers/safe_string.h"
#include "m_Do/m_Do_ext_heap.h"
#include "narwick/os.h"
#include "vesk/content/hd_content.hpp"

dStage_roomStatus_c dStage_roomControl_c::mStatus[dStage_roomControl_c::ROOM_MAX];
u32 dStage_roomControl_c::mProcID = 0xFFFFFFFF;
s8 dStage_roomControl_c::mStayNo = -1;
JKRExpHeap* dStage_roomControl_c::mMemoryBlock[dStage_roomControl_c::MEMORY_BLOCK_MAX];
u8 roomDzs_c::m_num = 0;
int dStage_actorRequests_c::mNum = 0;
dStage_actorRequest_c dStage_actorRequests_c::mRequests[dStage_actorRequests_c::MAX];

namespace d_stage {

dStage_KeepDoorInfo keepDoor;
dStage_KeepDoorInfo roomKeepDoor;

// Table entry groups.
constexpr int kStageFirst = 0, kStageNum = 26;
constexpr int kRoomFirst = 26, kRoomNum = 14;
constexpr int kRoomSecondFirst = 40, kRoomSecondNum = 8;
constexpr int kFieldMapFirst = 48, kFieldMapNum = 3;
constexpr int kKeptFirst = 51, kKeptNum = 4;
constexpr int kKeptLayerFirst = 55, kKeptLayerNum = 3;
constexpr int kSoundLayer = 58;
constexpr int kLightSetFirst = 59, kLightSetNum = 5;
constexpr int kActorLayerFirst = 64, kActorLayerNum = 4;
constexpr int kStag = 68;
constexpr int kMemoryFirst = 69, kMemoryNum = 2;

constexpr u32 kStagSize = sizeof(stage_stag_info_class);
constexpr int kLayerMax = 15;
// What an offset word may reach when the image's size is not known.
constexpr u32 kUnknownSize = 0x3FFFFFFF;

u8* chunkInfo(void* entry) { return static_cast<u8*>(entry) + 4; }
dStage_chunkInfo_c* info(void* entry) { return reinterpret_cast<dStage_chunkInfo_c*>(chunkInfo(entry)); }
u8* records(void* entry) { return info(entry)->entries(); }

// The target of an offset word, raw (from `base`) or resolved, as an offset from `start`; -1 for a target
// outside [start, start + size] and for a word of 0 when `zeroIsNull`.
int64_t wordTarget(const u8* word, const u8* base, const u8* start, u32 size, bool zeroIsNull) {
  const u32 raw = dStage_be::u32At(word);
  if (raw == 0 && zeroIsNull) {
    return -1;
  }
  intptr_t target;
  if ((raw & 0x80000000u) != 0) {
    target = reinterpret_cast<intptr_t>(reinterpret_cast<const OffsetPtr*>(word)->get());
  } else {
    target = reinterpret_cast<intptr_t>(base) + static_cast<intptr_t>(raw);
  }
  const int64_t at = static_cast<int64_t>(target - reinterpret_cast<intptr_t>(start));
  return at >= 0 && at <= static_cast<int64_t>(size) ? at : -1;
}

// The end of the chunk directory: no chunk data lies inside it, so resolving offsets never moves a count.
int64_t directoryEnd(const u8* file) {
  const s32 n = dStage_be::s32At(file);
  return n > 0 ? 4 + int64_t(n) * 12 : 4;
}

bool fits(int64_t at, uint64_t length, u32 size) { return at >= 0 && static_cast<uint64_t>(at) + length <= size; }

// Records holding offset words that are linked in place start on a word, so one link never overwrites part of
// another.
bool aligned(int64_t at) { return (at & 3) == 0; }

// The record size of each table entry (1 for kinds whose records belong to other readers).
u32 recordSize(int index) {
  static const u8 sizes[dStage_FuncTable_Num] = {
      15, 16, 12, 12, 32, 24, 24, 32, 32, 4, 20, 20, 1, 13, 36, 28, 16, 12, 36, 32, 36, 1, 36, 1, 28, 1,  // stage
      32, 24, 20, 4, 20, 1, 13, 28, 16, 12, 32, 1, 3, 1,                                                 // room
      36, 32, 32, 32, 36, 36, 36, 28,                                                                    // second pass
      20, 32, 0,                                                                                         // field map
      20, 32, 0, 36,                                                                                     // kept
      20, 0, 36,                                                                                         // kept layers
      1, 1, 65, 12, 52, 1, 36, 36, 32, 32,                                                               // layers
      static_cast<u8>(kStagSize), 4, 2,                                                                  // init
  };
  return index >= 0 && index < dStage_FuncTable_Num ? sizes[index] : 1;
}

bool isMapPath(int index) { return index == 50 || index == 53 || index == 56; }
bool isRoomTable(int index) { return index == 9 || index == 29; }
// The point chunk that a path chunk's point offsets count from, or null.
const char* pointTagOf(int index) {
  if (index == 2 || index == 35) {
    return "RPPN";
  }
  return index == 17 ? "PPNT" : nullptr;
}

void* findChunk(void* image, const char* tag) {
  u8* file = static_cast<u8*>(image);
  const s32 n = dStage_be::s32At(file);
  for (s32 i = 0; i < n; ++i) {
    u8* entry = file + 4 + i * 12;
    if (std::memcmp(entry, tag, 4) == 0) {
      return entry;
    }
  }
  return nullptr;
}

bool checkRoomTable(u8* file, u32 size, u8* table, u32 num) {
  const int64_t start = directoryEnd(file);
  for (u32 i = 0; i < num; ++i) {
    const u8* word = table + i * 4;
    if (dStage_be::u32At(word) == 0) {
      continue;
    }
    const int64_t entry = wordTarget(word, file, file, size, false);
    if (entry < start || !aligned(entry) || !fits(entry, 8, size)) {
      return false;
    }
    const u8* list = file + entry + 4;
    if (dStage_be::u32At(list) == 0) {
      continue;
    }
    const int64_t at = wordTarget(list, file, file, size, false);
    if (at < start || !fits(at, file[entry], size)) {
      return false;
    }
  }
  return true;
}

// The point chunk of a path chunk: its records and their byte length, or false.
bool pointRecords(void* image, u32 size, int index, u8*& points, u32& length) {
  void* entry = findChunk(image, pointTagOf(index));
  if (entry == nullptr) {
    return false;
  }
  const u32 num = dStage_be::u32At(chunkInfo(entry));
  u8* file = static_cast<u8*>(image);
  const int64_t at = wordTarget(chunkInfo(entry) + 4, file, file, size, true);
  if (at < directoryEnd(file) || !fits(at, uint64_t(num) * 16, size)) {
    return false;
  }
  points = file + at;
  length = num * 16;
  return true;
}

bool checkPaths(void* image, u32 size, int index, u8* paths, u32 num) {
  if (num == 0) {
    return true;
  }
  u8* points;
  u32 length;
  if (!pointRecords(image, size, index, points, length)) {
    return false;
  }
  for (u32 i = 0; i < num; ++i) {
    u8* path = paths + i * 12;
    const int64_t at = wordTarget(path + 8, points, points, length, false);
    if (!fits(at, uint64_t(dStage_be::u16At(path)) * 16, length)) {
      return false;
    }
  }
  return true;
}

// Whether the chunk of a table entry and everything it links to lie inside the image.
bool checkChunk(void* image, u32 size, int index, void* entry) {
  u8* file = static_cast<u8*>(image);
  const u32 num = dStage_be::u32At(chunkInfo(entry));
  const u8* word = chunkInfo(entry) + 4;
  const bool absent = dStage_be::u32At(word) == 0;
  const int64_t at = absent ? 0 : wordTarget(word, file, file, size, false);
  if (at < 0 || (!absent && at < directoryEnd(file))) {
    return false;
  }
  if (!absent && !aligned(at) && (isMapPath(index) || isRoomTable(index) || pointTagOf(index) != nullptr)) {
    return false;
  }
  if (isMapPath(index)) {
    return absent || dMpath_c::isValidBlock(file + at, size - static_cast<u32>(at));
  }
  const uint64_t count = index == kStag ? (num > 0 ? num : 1) : num;
  if (count > 0 && absent) {
    return false;
  }
  if (!fits(at, count * recordSize(index), size)) {
    return false;
  }
  if (isRoomTable(index)) {
    return checkRoomTable(file, size, file + at, num);
  }
  if (pointTagOf(index) != nullptr) {
    return checkPaths(image, size, index, file + at, num);
  }
  return true;
}

// After a pass, every linked word of the room table and the paths is checked once more, since a later link in
// the same image may have been written over one of them (a crafted file can overlap its chunks). A word
// whose link no longer fits is cleared; clearing only ever removes links, so a few rounds settle it.
bool sanitizeWord(u8* word, const u8* start, u32 size, uint64_t need) {
  const u32 raw = dStage_be::u32At(word);
  if ((raw & 0x80000000u) == 0) {
    return false;
  }
  const int64_t at = wordTarget(word, start, start, size, false);
  if (fits(at, need, size)) {
    return false;
  }
  std::memset(word, 0, 4);
  return true;
}

bool sanitizeOnce(void* image, u32 size) {
  u8* file = static_cast<u8*>(image);
  bool changed = false;
  if (void* entry = findChunk(image, "RTBL")) {
    const u32 num = dStage_be::u32At(chunkInfo(entry));
    const int64_t at = wordTarget(chunkInfo(entry) + 4, file, file, size, true);
    if (at >= 0 && fits(at, uint64_t(num) * 4, size)) {
      for (u32 i = 0; i < num; ++i) {
        u8* word = file + at + i * 4;
        changed = sanitizeWord(word, file, size, 8) || changed;
        if ((dStage_be::u32At(word) & 0x80000000u) != 0) {
          u8* room = reinterpret_cast<OffsetPtr*>(word)->get<u8>();
          changed = sanitizeWord(room + 4, file, size, room[0]) || changed;
        }
      }
    }
  }
  for (int index : {2, 17}) {
    void* entry = findChunk(image, index == 2 ? "RPAT" : "PATH");
    u8* points;
    u32 length;
    if (entry == nullptr || !pointRecords(image, size, index, points, length)) {
      continue;
    }
    const u32 num = dStage_be::u32At(chunkInfo(entry));
    const int64_t at = wordTarget(chunkInfo(entry) + 4, file, file, size, true);
    if (at < 0 || !fits(at, uint64_t(num) * 12, size)) {
      continue;
    }
    for (u32 i = 0; i < num; ++i) {
      u8* path = file + at + i * 12;
      changed = sanitizeWord(path + 8, points, length, uint64_t(dStage_be::u16At(path)) * 16) || changed;
    }
  }
  return changed;
}

void sanitize(void* image, u32 size) {
  for (int round = 0; round < 64 && sanitizeOnce(image, size); ++round) {
  }
}

void resolvePaths(void* image, u32 size, int index, void* entry, int num) {
  u8* points;
  u32 length;
  if (num <= 0 || !pointRecords(image, size, index, points, length)) {
    return;
  }
  u8* paths = records(entry);
  for (int i = 0; i < num; ++i) {
    u8* path = paths + i * 12;
    // Checked before, but an earlier link of a crafted file may have written over it: such a path gets no points.
    if (!OffsetPtr::setBase(path + 8, points, length) ||
        !fits(wordTarget(path + 8, points, points, length, false), uint64_t(dStage_be::u16At(path)) * 16, length)) {
      std::memset(path + 8, 0, 4);
    }
  }
}

char layerChar(int layer) { return layer < 10 ? static_cast<char>('0' + layer) : static_cast<char>('a' + layer - 10); }

FuncTable* entryAt(int index) { return dStage_getFuncTable() + index; }

int currentLayer() { return dComIfG_play_c::getLayerNo(0); }

void createActors(dStage_dt_c* dt, void* entry, int num, u32 stride, u8 vetoes) {
  const char* tag = static_cast<const char*>(entry);
  u8* first = records(entry);
  for (int i = 0; i < num; ++i) {
    dStage_actorRequests_c::add(tag, first + i * stride, i, dt->getRoomNo(), vetoes);
  }
  dStage_createRecordActors(dt, first, num, static_cast<int>(stride), vetoes);
}

// A stage resource with the size its archive knows for it.
void* stageRes(const char* arc, const char* file, u32& size) {
  size = 0;
  dRes_info_c* info = dComIfG_getStageResInfo(arc);
  if (info == nullptr || !info->isLoaded()) {
    return nullptr;
  }
  void* res = dComIfG_getStageRes(arc, file);
  if (res != nullptr) {
    size = info->getArchive()->getExpandedResSize(res);
  }
  return res;
}

}  // namespace d_stage


// ---- STAG -----------------------------------------------------------------------------------------------

int dStage_stagInfo_GetParticleNo(const stage_stag_info_class* info, int index) {
  if (info == nullptr || index < 0 || 44 + index >= static_cast<int>(sizeof(info->mData))) {
    return 0;
  }
  return info->mData[44 + index];
}

bool dStage_isBossStage(const dStage_dt_c* dt) {
  const stage_stag_info_class* stag = dt != nullptr ? dt->getStagInfo() : nullptr;
  return stag != nullptr && dStage_stagInfo_GetStType(stag) == 3;
}

// ---- error reports --------------------------------------------------------------------------------------

void dStage_SetErrorRoom() {
  OSReport_Error("部屋情報が、多分ですが壊れています。\n変換し直してみてください。\n");
}

void dStage_SetErrorStage() {
  OSReport_Error("ステージ情報が、多分ですが壊れています。\n変換し直してみてください。");
}

// ---- data objects ---------------------------------------------------------------------------------------

stage_map_info_class* dStage_getMapInfo2(const stage_map_info_dummy_class* base, int id) {
  if (base == nullptr) {
    return nullptr;
  }
  u8* first = base->entries();
  for (s32 i = 0; first != nullptr && i < base->num(); ++i) {
    auto* record = reinterpret_cast<stage_map_info_class*>(first + i * sizeof(stage_map_info_class));
    if (record->mData[53] == id) {
      return record;
    }
  }
  return nullptr;
}

void dStage_stageDt_c::init() {
  const dStage_dtRefs_c old = m;
  m = dStage_dtRefs_c{};
  m.mPaletteNumInfo = old.mPaletteNumInfo;
  m.mPselectNumInfo = old.mPselectNumInfo;
  m.mEnvrNumInfo = old.mEnvrNumInfo;
  m.mVrboxNumInfo = old.mVrboxNumInfo;
  m.mVrboxcolNumInfo = old.mVrboxcolNumInfo;
  m.mPlayerNum = old.mPlayerNum;
}

void dStage_stageDt_c::setLightVecInfo(stage_pure_lightvec_info_class*) {
  dStage_SetErrorStage();
  OSReport("stage non LightVec data !!\n");
}
stage_pure_lightvec_info_class* dStage_stageDt_c::getLightVecInfo() const {
  OSReport("stage non LightVec data !!\n");
  return nullptr;
}
void dStage_stageDt_c::setLightVecInfoNum(int) {
  dStage_SetErrorStage();
  OSReport("stage non LightVecNum data !!\n");
}
int dStage_stageDt_c::getLightVecInfoNum() const {
  OSReport("stage non LightVecNum data !!\n");
  return 0;
}
void dStage_stageDt_c::setFileList2Info(dStage_FileList2_dt_c*) {
  dStage_SetErrorStage();
  OSReport("stage non filelist2 data!\n");
}
dStage_FileList2_dt_c* dStage_stageDt_c::getFileList2Info() const {
  OSReport("stage non filelist2 data!\n");
  return nullptr;
}
void dStage_stageDt_c::setFileListInfo(dStage_FileList_dt_c*) {
  dStage_SetErrorStage();
  OSReport("stage non filelist data!\n");
}
dStage_FileList_dt_c* dStage_stageDt_c::getFileListInfo() const {
  OSReport("stage non filelist data!\n");
  return nullptr;
}
void dStage_stageDt_c::setLbnk(dStage_Lbnk_c*) {
  dStage_SetErrorStage();
  OSReport("stage non Lbnk data!\n");
}
dStage_Lbnk_c* dStage_stageDt_c::getLbnk() const {
  OSReport("stage non Lbnk data!\n");
  return nullptr;
}
void dStage_stageDt_c::setUnit(dStage_Unit_c*) { OSReport("stage non unit list data !!\n"); }
dStage_Unit_c* dStage_stageDt_c::getUnit() const {
  OSReport("stage non unit list data !!\n");
  return nullptr;
}

void dStage_roomDt_c::init() {
  const dStage_dtRefs_c old = m;
  m = dStage_dtRefs_c{};
  m.mUnit = old.mUnit;
  m.mFileList2Info = old.mFileList2Info;
  m.mPaletteNumInfo = old.mPaletteNumInfo;
  m.mPselectNumInfo = old.mPselectNumInfo;
  m.mEnvrNumInfo = old.mEnvrNumInfo;
  m.mPlightNumInfo = old.mPlightNumInfo;
  m.mPlayerNum = old.mPlayerNum;
  m.mVrboxNumInfo = old.mVrboxNumInfo;
  m.mVrboxcolNumInfo = old.mVrboxcolNumInfo;
}

namespace d_stage {

void refuseRoom(const char* line) {
  dStage_SetErrorRoom();
  OSReport("%s", line);
}

}  // namespace d_stage

void dStage_roomDt_c::setRoom(roomRead_class*) { d_stage::refuseRoom("Room non room data !!\n"); }
roomRead_class* dStage_roomDt_c::getRoom() const {
  OSReport("Room non room data !!\n");
  return nullptr;
}
void dStage_roomDt_c::setPaletteInfo(stage_palette_info_class*) { d_stage::refuseRoom("Room non palet data !!\n"); }
stage_palette_info_class* dStage_roomDt_c::getPaletteInfo() const {
  OSReport("Room non palet data !!\n");
  return nullptr;
}
void dStage_roomDt_c::setPselectInfo(stage_pselect_info_class*) { d_stage::refuseRoom("Room non pselect data !!\n"); }
stage_pselect_info_class* dStage_roomDt_c::getPselectInfo() const {
  OSReport("Room non pselect data !!\n");
  return nullptr;
}
void dStage_roomDt_c::setEnvrInfo(stage_envr_info_class*) { d_stage::refuseRoom("Room non envr data !!\n"); }
stage_envr_info_class* dStage_roomDt_c::getEnvrInfo() const {
  OSReport("Room non envr data !!\n");
  return nullptr;
}
void dStage_roomDt_c::setPlightInfo(stage_plight_info_class*) { d_stage::refuseRoom("Room non plight data !!\n"); }
stage_plight_info_class* dStage_roomDt_c::getPlightInfo() const {
  OSReport("Room non plight data !!\n");
  return nullptr;
}
void dStage_roomDt_c::setPaletteNumInfo(int) { d_stage::refuseRoom("Room non palette num data !!\n"); }
int dStage_roomDt_c::getPaletteNumInfo() const {
  OSReport("Room non palette num data !!\n");
  return 0;
}
void dStage_roomDt_c::setPselectNumInfo(int) { d_stage::refuseRoom("Room non pselect num data !!\n"); }
int dStage_roomDt_c::getPselectNumInfo() const {
  OSReport("Room non pselect num data !!\n");
  return 0;
}
void dStage_roomDt_c::setEnvrNumInfo(int) { d_stage::refuseRoom("Room non envr num data !!\n"); }
int dStage_roomDt_c::getEnvrNumInfo() const {
  OSReport("Room non envr num data !!\n");
  return 0;
}
void dStage_roomDt_c::setPlightNumInfo(int) { d_stage::refuseRoom("Room non plight num data !!\n"); }
int dStage_roomDt_c::getPlightNumInfo() const {
  OSReport("Room non plight num data !!\n");
  return 0;
}
void dStage_roomDt_c::setStagInfo(const stage_stag_info_class*) { d_stage::refuseRoom("Room non stag data !!\n"); }
const stage_stag_info_class* dStage_roomDt_c::getStagInfo() const {
  OSReport("Room non stag data !!\n");
  return nullptr;
}
void dStage_roomDt_c::setPntInfo(dStage_dPnt_c*) { d_stage::refuseRoom("Room non Pnt data !\n"); }
dStage_dPnt_c* dStage_roomDt_c::getPntInf() const {
  OSReport("Room non Pnts data !\n");
  return nullptr;
}
void dStage_roomDt_c::setPathInfo(dStage_dPath_c*) { d_stage::refuseRoom("Room non Path data !\n"); }
dStage_dPath_c* dStage_roomDt_c::getPathInf() const {
  OSReport("Room non Path data !\n");
  return nullptr;
}
void dStage_roomDt_c::setMemoryConfig(dStage_MemoryConfig_c*) { OSReport("Room non memory config data!\n"); }
dStage_MemoryConfig_c* dStage_roomDt_c::getMemoryConfig() const {
  OSReport("Room non memory config data!\n");
  return nullptr;
}
void dStage_roomDt_c::setMemoryMap(dStage_MemoryMap_c*) { OSReport("Room non memory map data!\n"); }
dStage_MemoryMap_c* dStage_roomDt_c::getMemoryMap() const {
  OSReport("Room non memory map data!\n");
  return nullptr;
}
void dStage_roomDt_c::setMulti(dStage_Multi_c*) { OSReport("Room non multi data!\n"); }
dStage_Multi_c* dStage_roomDt_c::getMulti() const {
  OSReport("Room non multi data!\n");
  return nullptr;
}
void dStage_roomDt_c::setOldMulti() { OSReport("Room non old multi data!\n"); }
void dStage_roomDt_c::resetOldMulti() { OSReport("Room non old multi data!\n"); }
dStage_Multi_c* dStage_roomDt_c::getOldMulti() const {
  OSReport("Room non old multi data!\n");
  return nullptr;
}
void dStage_roomDt_c::setMapPath(dStage_MapPath_c*) { OSReport("stage non 2d map path data !!\n"); }
dStage_MapPath_c* dStage_roomDt_c::getMapPath() const {
  OSReport("stage non 2d map path data !!\n");
  return nullptr;
}
void dStage_roomDt_c::setElst(dStage_Elst_c*) { d_stage::refuseRoom("Room non envLayserSet data\n"); }
dStage_Elst_c* dStage_roomDt_c::getElst() const {
  dStage_SetErrorRoom();
  OSReport("Room no Elst Data!!\n");
  return nullptr;
}

// ---- room control -----------------------------------------------------------------------------------

void dStage_roomControl_c::initZone() {
  dComIfGs_initZone();
  for (dStage_roomStatus_c& status : mStatus) {
    status.mZoneNo = -1;
  }
}


JKRExpHeap* dStage_roomControl_c::createMemoryBlock(int block, u32 size) {
  if (block < 0 || block >= MEMORY_BLOCK_MAX) {
    return nullptr;
  }
  if (mMemoryBlock[block] == nullptr) {
    const u32 bytes = size * (vesk::avhd_active() ? 6 : 2);
    mMemoryBlock[block] = JKRExpHeap::create(bytes, mDoExt_getArchiveHeap(), false);
  }
  return mMemoryBlock[block];
}

void dStage_roomControl_c::destroyMemoryBlock() {
  for (JKRExpHeap*& heap : mMemoryBlock) {
    if (heap != nullptr) {
      heap->destroy();
      heap = nullptr;
    }
  }
}

void roomDzs_c::create(u8 count) { m_num = count; }
void* roomDzs_c::add(u8, u8) { return nullptr; }
void roomDzs_c::remove() { m_num = 0; }

dStage_KeepDoorInfo* dStage_GetKeepDoorInfo() { return &d_stage::keepDoor; }
dStage_KeepDoorInfo* dStage_GetRoomKeepDoorInfo() { return &d_stage::roomKeepDoor; }
void dStage_KeepDoorInfoInit() { d_stage::keepDoor.mNum = 0; }
void dStage_RoomKeepDoorInfoInit() { d_stage::roomKeepDoor.mNum = 0; }

void dStage_actorRequests_c::add(const char* tag, const u8* record, int index, s8 room, u8 vetoes) {
  if (mNum >= MAX) {
    return;
  }
  dStage_actorRequest_c& request = mRequests[mNum++];
  std::memset(request.mName, 0, sizeof(request.mName));
  std::memcpy(request.mName, record, 8);
  std::memcpy(request.mTag, tag, 4);
  request.mTag[4] = '\0';
  request.mRoomNo = room;
  request.mVetoes = vetoes;
  request.mIndex = static_cast<u16>(index);
}

int dStage_roomRead_dt_c_GetReverbStage(const roomRead_class* table, int room) {
  if (table == nullptr || table->num() <= 0) {
    return 0;
  }
  if (room < 0 || room >= table->num()) {
    room = 0;
  }
  const u8* word = table->entries() + room * 4;
  const u8* entry = reinterpret_cast<const OffsetPtr*>(word)->get<u8>();
  return entry != nullptr ? entry[1] & 0x7F : 0;
}

// ---- handlers ---------------------------------------------------------------------------------------------

namespace d_stage {

int elstInfoInit(dStage_dt_c* dt, void* entry, int num, void*, u32) {
  dt->setElst(num != 0 ? reinterpret_cast<dStage_Elst_c*>(info(entry)) : nullptr);
  return 1;
}

int rppnInfoInit(dStage_dt_c* dt, void* entry, int, void*, u32) {
  dt->setPnt2Info(reinterpret_cast<dStage_dPnt_c*>(info(entry)));
  return 1;
}

int rpatInfoInit(dStage_dt_c* dt, void* entry, int num, void* file, u32 size) {
  dt->setPath2Info(reinterpret_cast<dStage_dPath_c*>(info(entry)));
  resolvePaths(file, size, 2, entry, num);
  return 1;
}

int ppntInfoInit(dStage_dt_c* dt, void* entry, int, void*, u32) {
  dt->setPntInfo(reinterpret_cast<dStage_dPnt_c*>(info(entry)));
  return 1;
}

int pathInfoInit(dStage_dt_c* dt, void* entry, int num, void* file, u32 size) {
  dt->setPathInfo(reinterpret_cast<dStage_dPath_c*>(info(entry)));
  resolvePaths(file, size, 17, entry, num);
  return 1;
}

int multInfoInit(dStage_dt_c* dt, void* entry, int, void*, u32) {
  auto* multi = reinterpret_cast<dStage_Multi_c*>(info(entry));
  dt->setMulti(multi);
  dStage_RoomKeepDoorInfoInit();
  readMult(dt, multi, false);
  readMult(dt, dt->getOldMulti(), true);
  dt->setRoomNo(-1);
  return 1;
}

int playerInit(dStage_dt_c* dt, void* entry, int num, void* file, u32 size) {
  const char* tag = static_cast<const char*>(entry);
  for (int i = 0; i < num; ++i) {
    dStage_actorRequests_c::add(tag, records(entry) + i * 32, i, dt->getRoomNo(), 0);
  }
  return dStage_playerInit(dt, entry, num, file, size);
}

void cameraCreate() {
  auto* record = static_cast<u32*>(cMl::memalignB(-4, 24));
  if (record == nullptr) {
    return;
  }
  std::memset(record, 0, 24);
  fopCamM_Create(0, fpcNm_CAMERA_e, record);
}

int cameraInit(dStage_dt_c* dt, void* entry, int, void*, u32) {
  dt->setCamera(reinterpret_cast<stage_camera_class*>(info(entry)));
  cameraCreate();
  return 1;
}

int roomCameraInit(dStage_dt_c* dt, void* entry, int, void*, u32) {
  dt->setCamera(reinterpret_cast<stage_camera_class*>(info(entry)));
  return 1;
}

int actorInitAlways(dStage_dt_c* dt, void* entry, int num, void*, u32) {
  createActors(dt, entry, num, 32, dStage_VETO_SAVE);
  return 1;
}

int actorCommonLayerInit(dStage_dt_c* dt, void* entry, int num, void*, u32) {
  createActors(dt, entry, num, 32, dStage_VETO_SAVE | dStage_VETO_SUSPEND);
  return 1;
}

int roomTresureInit(dStage_dt_c* dt, void* entry, int num, void*, u32) {
  dt->setTresure(reinterpret_cast<stage_tresure_class*>(info(entry)));
  createActors(dt, entry, num, 32, dStage_VETO_SAVE | dStage_VETO_SUSPEND);
  return 1;
}

int layerTresureInit(dStage_dt_c* dt, void* entry, int num, void*, u32) {
  createActors(dt, entry, num, 32, dStage_VETO_SAVE | dStage_VETO_SUSPEND);
  return 1;
}

int tgscInfoInit(dStage_dt_c* dt, void* entry, int num, void*, u32) {
  createActors(dt, entry, num, 36, dStage_VETO_SUSPEND);
  return 1;
}

int tgscCommonLayerInit(dStage_dt_c* dt, void* entry, int num, void*, u32) {
  createActors(dt, entry, num, 36, dStage_VETO_SUSPEND);
  return 1;
}

int roomReadInit(dStage_dt_c* dt, void* entry, int num, void* file, u32 size) {
  dt->setRoom(reinterpret_cast<roomRead_class*>(info(entry)));
  u8* words = records(entry);
  for (int i = 0; i < num; ++i) {
    u8* word = words + i * 4;
    if (dStage_be::u32At(word) == 0) {
      continue;
    }
    // Checked before, but an earlier link of a crafted file may have written over a word: it then links nothing.
    u8* base = static_cast<u8*>(file);
    if (!OffsetPtr::setBase(word, file, size) || !fits(wordTarget(word, base, base, size, false), 8, size)) {
      std::memset(word, 0, 4);
      continue;
    }
    u8* room = reinterpret_cast<OffsetPtr*>(word)->get<u8>();
    if (dStage_be::u32At(room + 4) != 0 &&
        (!OffsetPtr::setBase(room + 4, file, size) || !fits(wordTarget(room + 4, base, base, size, false), room[0], size))) {
      std::memset(room + 4, 0, 4);
    }
  }
  return 1;
}

int arrowInit(dStage_dt_c* dt, void* entry, int, void*, u32) {
  dt->setArrow(reinterpret_cast<stage_arrow_class*>(info(entry)));
  return 1;
}

int vrboxInfoInit(dStage_dt_c* dt, void* entry, int, void*, u32) {
  dt->setVrboxInfo(reinterpret_cast<stage_vrbox_info_class*>(records(entry)));
  return 1;
}

int sclsInfoInit(dStage_dt_c* dt, void* entry, int, void*, u32) {
  dt->setSclsInfo(reinterpret_cast<stage_scls_info_dummy_class*>(info(entry)));
  return 1;
}

int plightInfoInit(dStage_dt_c* dt, void* entry, int num, void*, u32) {
  dt->setPlightInfo(reinterpret_cast<stage_plight_info_class*>(records(entry)));
  dt->setPlightNumInfo(num);
  return 1;
}

int filiInfoInit(dStage_dt_c* dt, void* entry, int num, void*, u32) {
  dt->setFileListInfo(num != 0 ? reinterpret_cast<dStage_FileList_dt_c*>(records(entry)) : nullptr);
  return 1;
}

int stageDrtgInfoInit(dStage_dt_c* dt, void* entry, int num, void*, u32) {
  dt->setDrTg(reinterpret_cast<stage_tgsc_class*>(info(entry)));
  createActors(dt, entry, num, 36, dStage_VETO_SUSPEND);
  // The stage's doors are kept for the map while they fit the list.
  if (num < dStage_KeepDoorInfo::MAX) {
    if (num > 0) {
      std::memcpy(keepDoor.mDrTgData, records(entry), static_cast<size_t>(num) * sizeof(stage_tgsc_data_class));
    }
    keepDoor.mNum = num;
  } else {
    keepDoor.mNum = 0;
  }
  return 1;
}

int roomDrtgInfoInit(dStage_dt_c* dt, void* entry, int num, void*, u32) {
  dt->setDrTg(reinterpret_cast<stage_tgsc_class*>(info(entry)));
  createActors(dt, entry, num, 36, 0);
  return 1;
}

int roomKeepDoorInit(dStage_dt_c* dt, void* entry, int num, void*, u32) {
  if (num <= 0 || roomKeepDoor.mNum + num >= dStage_KeepDoorInfo::MAX) {
    return 1;
  }
  const u8* source = records(entry);
  for (int i = 0; i < num; ++i) {
    stage_tgsc_data_class& copy = roomKeepDoor.mDrTgData[roomKeepDoor.mNum++];
    std::memcpy(copy.mData, source + i * sizeof(stage_tgsc_data_class), sizeof(copy.mData));
    copy.mData[25] = static_cast<u8>((copy.mData[25] & 0xC0) | (dt->getRoomNo() & 0x3F));
  }
  return 1;
}

int floorInfoInit(dStage_dt_c* dt, void* entry, int, void*, u32) {
  dt->setFloorInfo(reinterpret_cast<dStage_FloorInfo_c*>(info(entry)));
  return 1;
}

int dmapInfoInit(dStage_dt_c* dt, void* entry, int, void*, u32) {
  dt->setDMap(reinterpret_cast<dStage_DMap_c*>(info(entry)));
  return 1;
}

int mapEventInfoInit(dStage_dt_c* dt, void* entry, int, void*, u32) {
  dt->setMapEventInfo(reinterpret_cast<dStage_MapEventInfo_c*>(info(entry)));
  return 1;
}

int soundInfoInitCL(dStage_dt_c* dt, void* entry, int, void*, u32) {
  dt->setSoundInfCL(reinterpret_cast<dStage_SoundInfo_c*>(info(entry)));
  return 1;
}

int soundInfoInit(dStage_dt_c* dt, void* entry, int, void*, u32) {
  dt->setSoundInf(reinterpret_cast<dStage_SoundInfo_c*>(info(entry)));
  return 1;
}

int lbnkInfoInit(dStage_dt_c* dt, void* entry, int, void*, u32) {
  dt->setLbnk(reinterpret_cast<dStage_Lbnk_c*>(info(entry)));
  return 1;
}

// The field map passes its own record in place of a data object.
dStage_fieldMapRecord_c* fieldMapRecord(dStage_dt_c* dt) { return reinterpret_cast<dStage_fieldMapRecord_c*>(dt); }

int fieldMapTresureInit(dStage_dt_c* dt, void* entry, int, void*, u32) {
  fieldMapRecord(dt)->mTresure = reinterpret_cast<stage_tresure_class*>(info(entry));
  return 1;
}

int fieldMapFiliInfo2Init(dStage_dt_c* dt, void* entry, int num, void*, u32) {
  if (num != 0) {
    fieldMapRecord(dt)->mFileList2 = reinterpret_cast<dStage_FileList2_dt_c*>(records(entry));
  }
  return 1;
}

int fieldMapMapPathInit(dStage_dt_c* dt, void* entry, int, void* file, u32 size) {
  if (dStage_be::u32At(chunkInfo(entry) + 4) == 0) {
    return 1;
  }
  u8* block = records(entry);
  const u32 blockSize = size - static_cast<u32>(block - static_cast<u8*>(file));
  dStage_fieldMapRecord_c* record = fieldMapRecord(dt);
  if (dMpath_c::setPointer(reinterpret_cast<dDrawPath_c::room_class*>(block), blockSize, &record->mBottomFloor,
                           &record->mTopFloor) >= 0) {
    record->mMapPath = block;
  }
  return 1;
}

int stageKeepTresureInit(dStage_dt_c* dt, void* entry, int, void*, u32) {
  dTres_c::addData(reinterpret_cast<dTres_c::list_class*>(info(entry)), dt->getRoomNo());
  return 1;
}

int filiInfo2Init(dStage_dt_c* dt, void* entry, int num, void*, u32) {
  dStage_roomDt_c* room = dStage_roomControl_c::getStatusRoomDt(dt->getRoomNo());
  if (num != 0 && room != nullptr) {
    room->setFileList2Info(reinterpret_cast<dStage_FileList2_dt_c*>(records(entry)));
  }
  return 1;
}

int mapPathInitCommonLayer(dStage_dt_c* dt, void* entry, int, void* file, u32 size) {
  dMpath_c::setPointer(dt->getRoomNo(), info(entry), 1, file, size);
  return 1;
}

int mapPathInit(dStage_dt_c* dt, void* entry, int, void* file, u32 size) {
  dMpath_c::setPointer(dt->getRoomNo(), info(entry), 0, file, size);
  return 1;
}

int lgtvInfoInit(dStage_dt_c* dt, void* entry, int num, void*, u32) {
  dt->setLightVecInfoNum(num);
  dt->setLightVecInfo(num != 0 ? reinterpret_cast<stage_pure_lightvec_info_class*>(records(entry)) : nullptr);
  return 1;
}

int envrInfoInit(dStage_dt_c* dt, void* entry, int num, void*, u32) {
  dt->setEnvrInfo(reinterpret_cast<stage_envr_info_class*>(records(entry)));
  dt->setEnvrNumInfo(num);
  return 1;
}

int pselectInfoInit(dStage_dt_c* dt, void* entry, int, void*, u32) {
  dt->setPselectInfo(reinterpret_cast<stage_pselect_info_class*>(records(entry)));
  return 1;
}

int paletteInfoInit(dStage_dt_c* dt, void* entry, int, void*, u32) {
  dt->setPaletteInfo(reinterpret_cast<stage_palette_info_class*>(records(entry)));
  return 1;
}

int vrboxcolInfoInit(dStage_dt_c* dt, void* entry, int, void*, u32) {
  dt->setVrboxcolInfo(reinterpret_cast<stage_vrboxcol_info_class*>(records(entry)));
  return 1;
}

int stagInfoInit(dStage_dt_c* dt, void* entry, int, void*, u32) {
  const auto* stag = reinterpret_cast<const stage_stag_info_class*>(records(entry));
  dt->setStagInfo(stag);
  const bool boss = dStage_isBossStage(dt);
  if (!boss) {
    dComIfG_deleteStageRes("Xtg_00");
    dComIfGp_resetOldMulti();
  }
  const int saveTable = dStage_stagInfo_GetSaveTbl(stag);
  dComIfGs_getSave(saveTable);
  g_save_bit_HIO.init();
  dComIfGs_initDan(static_cast<s8>(saveTable));
  if (!boss) {
    dStage_KeepDoorInfoInit();
  }
  return 1;
}

int memaInfoInit(dStage_dt_c* dt, void* entry, int num, void*, u32) {
  dt->setMemoryMap(reinterpret_cast<dStage_MemoryMap_c*>(info(entry)));
  if (num > dStage_roomControl_c::MEMORY_BLOCK_MAX) {
    OSReport_Error("MEM0: %d memory blocks, only the first %d are made\n", num, dStage_roomControl_c::MEMORY_BLOCK_MAX);
    num = dStage_roomControl_c::MEMORY_BLOCK_MAX;
  }
  const u8* sizes = records(entry);
  for (int i = 0; i < num; ++i) {
    dStage_roomControl_c::createMemoryBlock(i, dStage_be::u32At(sizes + i * 4) + 896);
  }
  return 1;
}

int mecoInfoInit(dStage_dt_c* dt, void* entry, int num, void*, u32) {
  dt->setMemoryConfig(reinterpret_cast<dStage_MemoryConfig_c*>(info(entry)));
  if (num > dStage_roomControl_c::ROOM_MAX) {
    num = dStage_roomControl_c::ROOM_MAX;
  }
  const u8* config = records(entry);
  for (int i = 0; i < num; ++i) {
    const int room = config[i * 2];
    const int block = config[i * 2 + 1];
    if (room >= dStage_roomControl_c::ROOM_MAX) {
      OSReport_Error("MEC0: room %d is not a room, its memory block is left\n", room);
      continue;
    }
    if (block >= dStage_roomControl_c::MEMORY_BLOCK_MAX) {
      OSReport_Error("MEC0: memory block %d of room %d does not exist, the room gets none\n", block, room);
      dStage_roomControl_c::setMemoryBlockID(room, -1);
      continue;
    }
    dStage_roomControl_c::setMemoryBlockID(room, block);
  }
  return 1;
}

FuncTable funcTable[dStage_FuncTable_Num] = {
    {{'E', 'V', 'L', 'Y'}, elstInfoInit},
    {{'R', 'P', 'P', 'N'}, rppnInfoInit},
    {{'R', 'P', 'A', 'T'}, rpatInfoInit},
    {{'M', 'U', 'L', 'T'}, multInfoInit},
    {{'P', 'L', 'Y', 'R'}, playerInit},
    {{'C', 'A', 'M', 'R'}, cameraInit},
    {{'R', 'C', 'A', 'M'}, cameraInit},
    {{'A', 'C', 'T', 'R'}, actorInitAlways},
    {{'T', 'G', 'O', 'B'}, actorInitAlways},
    {{'R', 'T', 'B', 'L'}, roomReadInit},
    {{'A', 'R', 'O', 'B'}, arrowInit},
    {{'R', 'A', 'R', 'O'}, arrowInit},
    {{'V', 'i', 'r', 't'}, vrboxInfoInit},
    {{'S', 'C', 'L', 'S'}, sclsInfoInit},
    {{'T', 'G', 'S', 'C'}, tgscInfoInit},
    {{'L', 'G', 'H', 'T'}, plightInfoInit},
    {{'P', 'P', 'N', 'T'}, ppntInfoInit},
    {{'P', 'A', 'T', 'H'}, pathInfoInit},
    {{'S', 'C', 'O', 'B'}, tgscInfoInit},
    {{'F', 'I', 'L', 'I'}, filiInfoInit},
    {{'D', 'o', 'o', 'r'}, stageDrtgInfoInit},
    {{'F', 'L', 'O', 'R'}, floorInfoInit},
    {{'T', 'G', 'D', 'R'}, tgscInfoInit},
    {{'D', 'M', 'A', 'P'}, dmapInfoInit},
    {{'R', 'E', 'V', 'T'}, mapEventInfoInit},
    {{'S', 'O', 'N', 'D'}, soundInfoInitCL},
    // room
    {{'P', 'L', 'Y', 'R'}, playerInit},
    {{'R', 'C', 'A', 'M'}, roomCameraInit},
    {{'R', 'A', 'R', 'O'}, arrowInit},
    {{'R', 'T', 'B', 'L'}, roomReadInit},
    {{'A', 'R', 'O', 'B'}, arrowInit},
    {{'V', 'i', 'r', 't'}, vrboxInfoInit},
    {{'S', 'C', 'L', 'S'}, sclsInfoInit},
    {{'L', 'G', 'H', 'T'}, plightInfoInit},
    {{'R', 'P', 'P', 'N'}, rppnInfoInit},
    {{'R', 'P', 'A', 'T'}, rpatInfoInit},
    {{'F', 'I', 'L', 'I'}, filiInfoInit},
    {{'F', 'L', 'O', 'R'}, floorInfoInit},
    {{'L', 'B', 'N', 'K'}, lbnkInfoInit},
    {{'S', 'O', 'N', 'D'}, soundInfoInitCL},
    // room, second pass
    {{'D', 'o', 'o', 'r'}, roomDrtgInfoInit},
    {{'A', 'C', 'T', 'R'}, actorCommonLayerInit},
    {{'T', 'G', 'O', 'B'}, actorCommonLayerInit},
    {{'T', 'R', 'E', 'S'}, roomTresureInit},
    {{'T', 'G', 'S', 'C'}, tgscCommonLayerInit},
    {{'S', 'C', 'O', 'B'}, tgscCommonLayerInit},
    {{'T', 'G', 'D', 'R'}, tgscInfoInit},
    {{'R', 'E', 'V', 'T'}, mapEventInfoInit},
    // field map
    {{'T', 'R', 'E', 'S'}, fieldMapTresureInit},
    {{'F', 'I', 'L', 'I'}, fieldMapFiliInfo2Init},
    {{'M', 'P', 'A', 'T'}, fieldMapMapPathInit},
    // kept
    {{'T', 'R', 'E', 'S'}, stageKeepTresureInit},
    {{'F', 'I', 'L', 'I'}, filiInfo2Init},
    {{'M', 'P', 'A', 'T'}, mapPathInitCommonLayer},
    {{'D', 'o', 'o', 'r'}, roomKeepDoorInit},
    // kept layers
    {{'T', 'R', 'E', '0'}, stageKeepTresureInit},
    {{'M', 'P', 'A', '0'}, mapPathInit},
    {{'D', 'o', 'o', '0'}, roomKeepDoorInit},
    // layers
    {{'S', 'O', 'N', '0'}, soundInfoInit},
    {{'L', 'G', 'T', '0'}, lgtvInfoInit},
    {{'E', 'n', 'v', '0'}, envrInfoInit},
    {{'C', 'o', 'l', '0'}, pselectInfoInit},
    {{'P', 'A', 'L', '0'}, paletteInfoInit},
    {{'V', 'R', 'B', '0'}, vrboxcolInfoInit},
    {{'D', 'o', 'o', '0'}, roomDrtgInfoInit},
    {{'S', 'C', 'O', '0'}, tgscInfoInit},
    {{'A', 'C', 'T', '0'}, actorCommonLayerInit},
    {{'T', 'R', 'E', '0'}, layerTresureInit},
    // init
    {{'S', 'T', 'A', 'G'}, stagInfoInit},
    {{'M', 'E', 'M', '0'}, memaInfoInit},
    {{'M', 'E', 'C', '0'}, mecoInfoInit},
};

// The table index of an entry, or -1 for an entry of another table.
int indexOf(const FuncTable* entry) {
  if (entry < funcTable || entry >= funcTable + dStage_FuncTable_Num) {
    return -1;
  }
  return static_cast<int>(entry - funcTable);
}

}  // namespace d_stage

FuncTable* dStage_getFuncTable() { return d_stage::funcTable; }

void dStage_setLayerTagName(FuncTable* table, int count, int layer) {
  for (int i = 0; i < count; ++i) {
    table[i].mTag[3] = d_stage::layerChar(layer);
  }
}

// ---- decode -------------------------------------------------------------------------------------------

namespace d_stage {

// Whether the directory and each of its offsets lie inside the image; changes nothing.
bool directoryFits(void* image, u32 size) {
  u8* file = static_cast<u8*>(image);
  if (file == nullptr || size < 4) {
    return false;
  }
  const s32 n = dStage_be::s32At(file);
  if (n <= 0) {
    return true;
  }
  if (4 + uint64_t(n) * 12 > size) {
    return false;
  }
  for (s32 i = 0; i < n; ++i) {
    const u8* word = file + 4 + i * 12 + 8;
    if (dStage_be::u32At(word) != 0 && wordTarget(word, file, file, size, false) < 0) {
      return false;
    }
  }
  return true;
}

}  // namespace d_stage

bool dStage_dt_c_offsetToPtr(void* image, u32 size) {
  if (!d_stage::directoryFits(image, size)) {
    return false;
  }
  u8* file = static_cast<u8*>(image);
  const s32 n = dStage_be::s32At(file);
  for (s32 i = 0; i < n; ++i) {
    u8* word = file + 4 + i * 12 + 8;
    if (dStage_be::u32At(word) != 0) {
      OffsetPtr::setBase(word, file, size);
    }
  }
  return true;
}

void dStage_dt_c_offsetToPtr(void* image) { dStage_dt_c_offsetToPtr(image, d_stage::kUnknownSize); }

bool dStage_dt_c_decode(void* image, u32 size, dStage_dt_c* dt, FuncTable* table, int count) {
  if (image == nullptr) {
    OSReport_Error("dStage_dt_c_decode: i_data is NULL\n");
    return false;
  }
  u8* file = static_cast<u8*>(image);
  if (size < 4) {
    OSReport_Error("stage data: a file of %u bytes holds no chunk directory\n", size);
    return false;
  }
  const s32 n = dStage_be::s32At(file);
  if (n <= 0) {
    return true;
  }
  if (!d_stage::directoryFits(image, size)) {
    OSReport_Error("stage data: the chunk directory of %d entries does not fit its file of %u bytes\n", n, size);
    return false;
  }
  // Everything these entries read is checked before anything is resolved, so a refused file stays as it was.
  for (int i = 0; i < count; ++i) {
    void* entry = d_stage::findChunk(image, table[i].mTag);
    if (entry != nullptr && !d_stage::checkChunk(image, size, d_stage::indexOf(&table[i]), entry)) {
      OSReport_Error("stage data: chunk %.4s does not fit its file of %u bytes\n", table[i].mTag, size);
      return false;
    }
  }
  dStage_dt_c_offsetToPtr(image, size);
  for (int i = 0; i < count; ++i) {
    void* entry = d_stage::findChunk(image, table[i].mTag);
    // Checked again: a handler before it may have linked words inside this chunk.
    if (entry != nullptr && !d_stage::checkChunk(image, size, d_stage::indexOf(&table[i]), entry)) {
      OSReport_Error("stage data: chunk %.4s was changed by an earlier chunk and is left out\n", table[i].mTag);
      continue;
    }
    if (entry != nullptr && table[i].mFunc != nullptr) {
      table[i].mFunc(dt, entry, static_cast<int>(dStage_be::u32At(d_stage::chunkInfo(entry))), image, size);
    }
  }
  d_stage::sanitize(image, size);
  return true;
}

void dStage_dt_c_decode(void* image, dStage_dt_c* dt, FuncTable* table, int count) {
  dStage_dt_c_decode(image, d_stage::kUnknownSize, dt, table, count);
}

// ---- passes -----------------------------------------------------------------------------------------------

bool layerMemoryInfoLoader(void* image, u32 size, dStage_dt_c* dt) {
  return dStage_dt_c_decode(image, size, dt, d_stage::entryAt(d_stage::kMemoryFirst), d_stage::kMemoryNum);
}

bool dStage_dt_c_stageInitLoader(void* image, u32 size, dStage_dt_c* dt) {
  if (!dStage_dt_c_offsetToPtr(image, size)) {
    OSReport_Error("stage data: the chunk directory does not fit its file of %u bytes\n", size);
    return false;
  }
  dt->init();
  dt->setFile(image, size);
  return dStage_dt_c_decode(image, size, dt, d_stage::entryAt(d_stage::kStag), 1) &&
         layerMemoryInfoLoader(image, size, dt);
}

void dStage_dt_c_stageInitLoader(void* image, dStage_dt_c* dt) { dStage_dt_c_stageInitLoader(image, d_stage::kUnknownSize, dt); }

bool layerTableLoader(void* image, u32 size, dStage_dt_c* dt, int room) {
  if (room == -1) {
    room = g_dComIfG_gameInfo.play.mStartStage.getRoomNo();
  }
  const int layer = d_stage::currentLayer();
  dStage_setLayerTagName(d_stage::entryAt(d_stage::kSoundLayer), 1, layer);
  if (!dStage_dt_c_decode(image, size, dt, d_stage::entryAt(d_stage::kSoundLayer), 1)) {
    return false;
  }

  int lightLayer = 0;
  const dStage_Elst_c* elst = dComIfGp_getStage().getElst();
  if (elst != nullptr && room >= 0 && room < elst->num() && layer >= 0 && layer < d_stage::kLayerMax) {
    lightLayer = elst->entries()[room * d_stage::kLayerMax + layer];
  }
  dStage_setLayerTagName(d_stage::entryAt(d_stage::kLightSetFirst), d_stage::kLightSetNum, lightLayer);
  return dStage_dt_c_decode(image, size, dt, d_stage::entryAt(d_stage::kLightSetFirst), d_stage::kLightSetNum);
}

bool layerActorLoader(void* image, u32 size, dStage_dt_c* dt) {
  dStage_setLayerTagName(d_stage::entryAt(d_stage::kActorLayerFirst), d_stage::kActorLayerNum, d_stage::currentLayer());
  return dStage_dt_c_decode(image, size, dt, d_stage::entryAt(d_stage::kActorLayerFirst), d_stage::kActorLayerNum);
}

bool dStage_dt_c_stageLoader(void* image, u32 size, dStage_dt_c* dt) {
  dt->setFile(image, size);
  // A file that does not fit is refused whole: the later passes are not tried.
  return dStage_dt_c_decode(image, size, dt, d_stage::entryAt(d_stage::kStageFirst), d_stage::kStageNum) &&
         layerTableLoader(image, size, dt, -1) && layerActorLoader(image, size, dt);
}

void dStage_dt_c_stageLoader(void* image, dStage_dt_c* dt) { dStage_dt_c_stageLoader(image, d_stage::kUnknownSize, dt); }

bool dStage_dt_c_roomLoader(void* image, u32 size, dStage_dt_c* dt, int room) {
  if (!dStage_dt_c_offsetToPtr(image, size)) {
    OSReport_Error("room %d: the chunk directory does not fit its file of %u bytes\n", room, size);
    return false;
  }
  dt->init();
  dt->setFile(image, size);
  return dStage_dt_c_decode(image, size, dt, d_stage::entryAt(d_stage::kRoomFirst), d_stage::kRoomNum) &&
         layerTableLoader(image, size, dt, room);
}

void dStage_dt_c_roomLoader(void* image, dStage_dt_c* dt, int room) {
  dStage_dt_c_roomLoader(image, d_stage::kUnknownSize, dt, room);
}

bool dStage_dt_c_roomReLoader(void* image, u32 size, dStage_dt_c* dt, int) {
  if (!dStage_dt_c_decode(image, size, dt, d_stage::entryAt(d_stage::kRoomSecondFirst), d_stage::kRoomSecondNum)) {
    return false;
  }
  vesk_stage_svc_new_actor_create(dt);
  return layerActorLoader(image, size, dt);
}

void dStage_dt_c_roomReLoader(void* image, dStage_dt_c* dt, int room) {
  dStage_dt_c_roomReLoader(image, d_stage::kUnknownSize, dt, room);
}

bool dStage_dt_c_fieldMapLoader(void* image, u32 size, void* fieldMapRecord) {
  if (!dStage_dt_c_offsetToPtr(image, size)) {
    OSReport_Error("field map: the chunk directory does not fit its file of %u bytes\n", size);
    return false;
  }
  return dStage_dt_c_decode(image, size, static_cast<dStage_dt_c*>(fieldMapRecord), d_stage::entryAt(d_stage::kFieldMapFirst),
                            d_stage::kFieldMapNum);
}

void dStage_dt_c_fieldMapLoader(void* image, void* fieldMapRecord) {
  dStage_dt_c_fieldMapLoader(image, d_stage::kUnknownSize, fieldMapRecord);
}

void readMult(dStage_dt_c* dt, dStage_Multi_c* multi, bool old) {
  if (multi == nullptr) {
    return;
  }
  const stage_stag_info_class* stag = dt->getStagInfo();
  const int mode = stag != nullptr ? stag->mData[11] & 7 : 0;
  const s32 num = multi->num();
  if (mode == 0 || mode == 6) {
    roomDzs_c::create(static_cast<u8>(num & 0xFF));
  }
  const u8* entries = multi->entries();
  for (s32 i = 0; entries != nullptr && i < num; ++i) {
    const int room = entries[i * 12 + 10];
    if (room >= dStage_roomControl_c::ROOM_MAX) {
      OSReport_Error("MULT: room %d is not a room, its file is not read\n", room);
      continue;
    }
    u32 size = 0;
    void* image = roomDzs_c::add(static_cast<u8>(i), static_cast<u8>(room));
    if (image != nullptr) {
      size = d_stage::kUnknownSize;
    } else {
      char name[11];
      SafeStringPrintf(name, "room%d.dzs", room);
      image = d_stage::stageRes(old ? "Xtg_00" : "Stg_00", name, size);
    }
    if (image == nullptr) {
      continue;
    }
    if (!dStage_dt_c_offsetToPtr(image, size)) {
      OSReport_Error("room%d.dzs: the chunk directory does not fit its file of %u bytes\n", room, size);
      continue;
    }
    dt->setRoomNo(static_cast<s8>(room));
    if (!dStage_dt_c_decode(image, size, dt, d_stage::entryAt(d_stage::kKeptFirst), d_stage::kKeptNum)) {
      continue;
    }
    dStage_setLayerTagName(d_stage::entryAt(d_stage::kKeptLayerFirst), d_stage::kKeptLayerNum, d_stage::currentLayer());
    dStage_dt_c_decode(image, size, dt, d_stage::entryAt(d_stage::kKeptLayerFirst), d_stage::kKeptLayerNum);
  }
}

void dStage_infoCreate() {
  u32 size = 0;
  void* image = d_stage::stageRes("Stg_00", "stage.dzs", size);
  dStage_roomControl_c::init();
  if (image == nullptr) {
    OSReport_Error("stage.dzs is missing from the stage archive\n");
    return;
  }
  dStage_dt_c_stageInitLoader(image, size, &dComIfGp_getStage());
}

const u8* dStage_getSclsRecord(int exitId, int room) {
  const dStage_dt_c* dt = dStage_roomControl_c::getStatusRoomDt(room);
  const stage_scls_info_dummy_class* info = dt != nullptr ? dt->getSclsInfo() : nullptr;
  if (info == nullptr || room < 0) {
    info = dComIfGp_getStage().getSclsInfo();
  }
  if (info == nullptr || exitId < 0 || exitId >= info->num()) {
    return nullptr;
  }
  return info->entries() + size_t(exitId) * 13;
}
