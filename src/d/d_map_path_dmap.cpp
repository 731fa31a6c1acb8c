#include "d/d_map_path_dmap.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "d/d_com_inf_game.h"
#include "d/d_stage.h"
#include "f_op/f_op_actor.h"
#include "helpers/offset_ptr.h"
#include "m_Do/m_Do_mtx.h"
#include "narwick/mtx.h"
#include "narwick/os.h"

dDrawPath_c::layer_data* dMpath_c::mLayerList = nullptr;
f32 dMpath_c::mMinX = FLT_MAX;
f32 dMpath_c::mMaxX = -FLT_MAX;
f32 dMpath_c::mMinZ = FLT_MAX;
f32 dMpath_c::mMaxZ = -FLT_MAX;
f32 dMpath_c::mAllCenterX = 0.0f;
f32 dMpath_c::mAllCenterZ = 0.0f;
f32 dMpath_c::mAllSizeX = 0.0f;
f32 dMpath_c::mAllSizeZ = 0.0f;
s8 dMpath_c::mBottomFloorNo = 127;
s8 dMpath_c::mTopFloorNo = -128;
bool dMpath_c::mExistMapPathDataFlg = false;
bool dMpath_c::mResetDoneFlg = false;

namespace d_map_path_dmap {

// Every block offset is reached through here: the target of the word, raw (from the block start) or
// converted, when `need` bytes from it lie inside the block; null for a word of 0. `ok` turns false for a
// target outside the block.
u8* follow(u8* block, u32 size, u8* word, u32 need, bool& ok, bool wordAligned = false) {
  const u32 raw = dStage_be::u32At(word);
  if (raw == 0) {
    return nullptr;
  }
  uintptr_t target;
  if ((raw & 0x80000000u) != 0) {
    target = reinterpret_cast<uintptr_t>(reinterpret_cast<OffsetPtr*>(word)->get());
  } else {
    target = reinterpret_cast<uintptr_t>(block) + raw;
  }
  const uintptr_t start = reinterpret_cast<uintptr_t>(block);
  if (target < start || target - start > size || need > size - (target - start) ||
      (wordAligned && ((target - start) & 3) != 0)) {
    ok = false;
    return nullptr;
  }
  return reinterpret_cast<u8*>(target);
}

void convert(u8* block, u32 size, u8* word, bool apply) {
  if (apply && dStage_be::u32At(word) != 0) {
    OffsetPtr::setBase(word, block, size);
  }
}

// One walk over a block: checks every record and array against the block, and with `apply` converts the
// offsets. The block's length, or -1 when something lies outside it.
int walk(u8* block, u32 size, s8* bottom, s8* top, bool apply) {
  if (size < 12) {
    return -1;
  }
  bool ok = true;
  const int floorCount = block[0];
  // Records holding offset words start on a word, so converting one never writes over part of another.
  u8* floors = follow(block, size, block + 4, floorCount * 8u, ok, true);
  follow(block, size, block + 8, 0, ok);
  if (!ok || (floorCount > 0 && floors == nullptr)) {
    return -1;
  }
  convert(block, size, block + 4, apply);
  convert(block, size, block + 8, apply);
  uintptr_t end = reinterpret_cast<uintptr_t>(block);
  for (int f = 0; f < floorCount; ++f) {
    u8* floor = floors + f * 8;
    const s8 floorNo = static_cast<s8>(floor[0]);
    if (bottom != nullptr && floorNo < *bottom) {
      *bottom = floorNo;
    }
    if (top != nullptr && floorNo > *top) {
      *top = floorNo;
    }
    const int groupCount = floor[1];
    u8* groups = follow(block, size, floor + 4, groupCount * 20u, ok, true);
    if (!ok || (groupCount > 0 && groups == nullptr)) {
      return -1;
    }
    convert(block, size, floor + 4, apply);
    for (int g = 0; g < groupCount; ++g) {
      u8* group = groups + g * 20;
      const int lineCount = group[2];
      const int polyCount = group[4];
      u8* lines = follow(block, size, group + 8, lineCount * 8u, ok, true);
      u8* polys = follow(block, size, group + 16, polyCount * 8u, ok, true);
      if (!ok || (lineCount > 0 && lines == nullptr) || (polyCount > 0 && polys == nullptr)) {
        return -1;
      }
      convert(block, size, group + 16, apply);
      convert(block, size, group + 8, apply);
      for (int pass = 0; pass < 2; ++pass) {
        const int count = pass == 0 ? lineCount : polyCount;
        u8* records = pass == 0 ? lines : polys;
        for (int i = 0; i < count; ++i) {
          u8* record = records + i * 8;
          const u32 points = pass == 0 ? record[2] : record[1];
          u8* indices = follow(block, size, record + 4, points * 2, ok);
          if (!ok) {
            return -1;
          }
          convert(block, size, record + 4, apply);
          if (indices != nullptr) {
            end = reinterpret_cast<uintptr_t>(indices) + points * 2;
          }
        }
      }
    }
  }
  return floorCount > 0 ? static_cast<int>(end - reinterpret_cast<uintptr_t>(block)) : 0;
}

// The room's map bounds from its file list 2 record, when it has one.
bool roomBounds(int room, f32& minX, f32& minZ, f32& maxX, f32& maxZ) {
  const dStage_roomDt_c* dt = dStage_roomControl_c::getStatusRoomDt(room);
  const dStage_FileList2_dt_c* record = dt != nullptr ? dt->getFileList2Info() : nullptr;
  if (record == nullptr) {
    return false;
  }
  minX = dStage_be::f32At(record->mData + 0);
  minZ = dStage_be::f32At(record->mData + 4);
  maxX = dStage_be::f32At(record->mData + 8);
  maxZ = dStage_be::f32At(record->mData + 12);
  return true;
}

}  // namespace d_map_path_dmap

void dMpath_c::createWork() {
  if (mLayerList == nullptr) {
    mLayerList = new dDrawPath_c::layer_data[2]();
  }
}

bool dMpath_c::isValidBlock(void* block, u32 size) {
  return d_map_path_dmap::walk(static_cast<u8*>(block), size, nullptr, nullptr, false) >= 0;
}

int dMpath_c::setPointer(dDrawPath_c::room_class* block, u32 size, s8* bottom, s8* top) {
  u8* bytes = block->mData;
  if (d_map_path_dmap::walk(bytes, size, nullptr, nullptr, false) < 0) {
    return -1;
  }
  return d_map_path_dmap::walk(bytes, size, bottom, top, true);
}

int dMpath_c::setPointer(dDrawPath_c::room_class* block, s8* bottom, s8* top) {
  // Without a known size the block may reach as far as an offset word can.
  return setPointer(block, 0x3FFFFFFF, bottom, top);
}

bool dMpath_c::setPointer(s8 room, void* chunkInfo, int layer, const void* image, u32 size) {
  auto* info = static_cast<dStage_chunkInfo_c*>(chunkInfo);
  u8* block = info->entries();
  if (dStage_be::u32At(reinterpret_cast<const u8*>(&info->mOffset)) == 0 || block == nullptr) {
    return true;
  }
  u32 blockSize = 0x3FFFFFFF;  // without a known image, as far as an offset word can reach
  if (image != nullptr) {
    const auto* start = static_cast<const u8*>(image);
    if (block < start || static_cast<size_t>(block - start) > size) {
      OSReport_Error("map path of room %d lies outside its file\n", room);
      return false;
    }
    blockSize = size - static_cast<u32>(block - start);
  }
  auto* header = reinterpret_cast<dDrawPath_c::room_class*>(block);
  if (d_map_path_dmap::walk(block, blockSize, nullptr, nullptr, false) < 0) {
    OSReport_Error("map path of room %d does not fit its file\n", room);
    return false;
  }
  reset();
  mExistMapPathDataFlg = true;
  setPointer(header, blockSize, &mBottomFloorNo, &mTopFloorNo);
  f32 minX, minZ, maxX, maxZ;
  if (d_map_path_dmap::roomBounds(room, minX, minZ, maxX, maxZ)) {
    mMinX = minX < mMinX ? minX : mMinX;
    mMinZ = minZ < mMinZ ? minZ : mMinZ;
    mMaxX = maxX > mMaxX ? maxX : mMaxX;
    mMaxZ = maxZ > mMaxZ ? maxZ : mMaxZ;
    mAllCenterX = (mMinX + mMaxX) * 0.5f;
    mAllCenterZ = (mMinZ + mMaxZ) * 0.5f;
    mAllSizeX = mMaxX - mMinX;
    mAllSizeZ = mMaxZ - mMinZ;
  }
  if (mLayerList != nullptr && room >= 0 && room < ROOM_MAX && (layer == 0 || layer == 1)) {
    mLayerList[layer].mRoom[room] = header;
  }
  return true;
}

void dMpath_c::setPointer(s8 room, void* chunkInfo, int layer) {
  setPointer(room, chunkInfo, layer, nullptr, 0);
}

void dMpath_c::reset() {
  if (mResetDoneFlg) {
    return;
  }
  if (mLayerList != nullptr) {
    for (int layer = 0; layer < 2; ++layer) {
      for (auto*& room : mLayerList[layer].mRoom) {
        room = nullptr;
      }
    }
  }
  mMinX = FLT_MAX;
  mMaxX = -FLT_MAX;
  mMinZ = FLT_MAX;
  mMaxZ = -FLT_MAX;
  mBottomFloorNo = 127;
  mTopFloorNo = -128;
  mResetDoneFlg = true;
  mExistMapPathDataFlg = false;
}

void dMpath_c::create() {
  const stage_stag_info_class* stag = dComIfGp_getStage().getStagInfo();
  if (stag == nullptr || dStage_stagInfo_GetStType(stag) != 3) {
    reset();
    mExistMapPathDataFlg = false;
  }
}

void dMpath_c::remove() { mResetDoneFlg = false; }

int dMpath_c::getTopBottomFloorNo(s8* top, s8* bottom) {
  const bool exist = mExistMapPathDataFlg;
  if (top != nullptr) {
    *top = exist ? mTopFloorNo : 0;
  }
  if (bottom != nullptr) {
    *bottom = exist ? mBottomFloorNo : 0;
  }
  return 1;
}

dDrawPath_c::room_class* dMpath_c::getRoomPointer(int layer, int room) {
  if (mLayerList == nullptr || layer < 0 || layer > 1 || room < 0 || room >= ROOM_MAX) {
    return nullptr;
  }
  return mLayerList[layer].mRoom[room];
}

int dMapInfo_c::mNowStayRoomNo = -1;
s8 dMapInfo_c::mNowStayFloorNo = 0;
u8 dMapInfo_c::mNowStayFloorNoDecisionFlg = 0;
int dMapInfo_c::mNextRoomNo = -1;

namespace d_map_path_dmap {

// The floor numbers a room's map record allows, lowest then highest.
bool roomFloors(int room, s8& lowest, s8& highest) {
  if (room < 0 || room >= dMpath_c::ROOM_MAX) {
    return false;
  }
  const dStage_FileList2_dt_c* record = dMapInfo_n::getRoomMapRecord(room);
  if (record == nullptr) {
    return false;
  }
  lowest = static_cast<s8>(record->mData[16]);
  highest = static_cast<s8>(record->mData[17]);
  return true;
}

s8 clampFloor(s8 floor, bool clamp, int room) {
  s8 lowest, highest;
  if (clamp && roomFloors(room, lowest, highest)) {
    if (floor < lowest) {
      floor = lowest;
    }
    if (floor > highest) {
      floor = highest;
    }
  }
  return floor;
}

}  // namespace d_map_path_dmap

void dMapInfo_c::init() {
  mNowStayFloorNo = 0;
  mNowStayFloorNoDecisionFlg = 0;
  mNowStayRoomNo = -1;
}

void dMapInfo_c::move(int room, f32 height) {
  mNowStayRoomNo = room;
  mNowStayFloorNo = calcNowStayFloorNo(height, true);
  mNowStayFloorNoDecisionFlg = 1;
}

s8 dMapInfo_c::calcFloorNo(f32 height, bool clamp, int room) {
  s8 floorNo;
  f32 upper, lower;
  dMapInfo_n::getFloorParameter(height, &floorNo, nullptr, &upper, &lower, nullptr);
  s8 result;
  if (height >= upper) {
    result = static_cast<s8>(floorNo + 1);
  } else if (height >= lower) {
    if (room == mNowStayRoomNo && mNowStayFloorNoDecisionFlg != 0 &&
        (mNowStayFloorNo == floorNo || mNowStayFloorNo == floorNo + 1)) {
      result = mNowStayFloorNo;
    } else {
      result = height >= (upper + lower) * 0.5f ? static_cast<s8>(floorNo + 1) : floorNo;
    }
  } else {
    result = floorNo;
  }
  return d_map_path_dmap::clampFloor(result, clamp, room);
}

s8 dMapInfo_c::calcNowStayFloorNo(f32 height, bool clamp) {
  s8 floorNo;
  f32 upper, lower;
  dMapInfo_n::getFloorParameter(height, &floorNo, nullptr, &upper, &lower, nullptr);
  s8 result;
  if (mNowStayFloorNoDecisionFlg != 0) {
    if (height >= upper) {
      result = static_cast<s8>(floorNo + 1);
    } else if (height >= lower && (mNowStayFloorNo == floorNo || mNowStayFloorNo == floorNo + 1)) {
      result = mNowStayFloorNo;
    } else {
      result = floorNo;
    }
  } else {
    result = height >= (upper + lower) * 0.5f ? static_cast<s8>(floorNo + 1) : floorNo;
  }
  return d_map_path_dmap::clampFloor(result, clamp, mNowStayRoomNo);
}

const dStage_FileList2_dt_c* dMapInfo_n::getRoomMapRecord(int room) {
  const dStage_roomDt_c* dt = dStage_roomControl_c::getStatusRoomDt(room);
  return dt != nullptr ? dt->getFileList2Info() : nullptr;
}

void dMapInfo_n::rotAngle(const dStage_FileList2_dt_c* record, Vec* pos) {
  Mtx m;
  mDoMtx_YrotS(m, record != nullptr ? dStage_be::s16At(record->mData + 28) : 0);
  C_MTXMultVec(m, pos, pos);
}

void dMapInfo_n::offsetPlus(const dStage_FileList2_dt_c* record, Vec* pos) {
  if (record != nullptr) {
    pos->x += dStage_be::f32At(record->mData + 20);
    pos->z += dStage_be::f32At(record->mData + 24);
  }
}

void dMapInfo_n::correctionOriginPos(s8 room, Vec* pos) {
  if (pos == nullptr) {
    return;
  }
  const dStage_FileList2_dt_c* record = getRoomMapRecord(room);
  rotAngle(record, pos);
  offsetPlus(record, pos);
}

Vec dMapInfo_n::getMapPlayerPos() {
  Vec pos = {0.0f, 0.0f, 0.0f};
  if (const fopAc_ac_c* player = dComIfGp_getPlayer(0)) {
    pos = {player->current.pos.x, player->current.pos.y, player->current.pos.z};
  }
  correctionOriginPos(static_cast<s8>(dMapInfo_c::mNowStayRoomNo), &pos);
  return pos;
}

s16 dMapInfo_n::getMapPlayerAngleY() {
  const fopAc_ac_c* player = dComIfGp_getPlayer(0);
  const dStage_FileList2_dt_c* record = getRoomMapRecord(dMapInfo_c::mNowStayRoomNo);
  const s16 rotation = record != nullptr ? dStage_be::s16At(record->mData + 28) : 0;
  return static_cast<s16>((player != nullptr ? player->shape_angle.y : 0) + rotation);
}

bool dMapInfo_n::getRoomMinMaxXZ(int room, f32* minX, f32* minZ, f32* maxX, f32* maxZ) {
  f32 values[4];
  if (!d_map_path_dmap::roomBounds(room, values[0], values[1], values[2], values[3])) {
    return false;
  }
  f32* outputs[4] = {minX, minZ, maxX, maxZ};
  for (int i = 0; i < 4; ++i) {
    if (outputs[i] != nullptr) {
      *outputs[i] = values[i];
    }
  }
  return true;
}

bool dMapInfo_n::getRoomCenter(int room, f32* x, f32* z) {
  f32 minX, minZ, maxX, maxZ;
  if (!getRoomMinMaxXZ(room, &minX, &minZ, &maxX, &maxZ)) {
    return false;
  }
  if (x != nullptr) {
    *x = (minX + maxX) * 0.5f;
  }
  if (z != nullptr) {
    *z = (minZ + maxZ) * 0.5f;
  }
  return true;
}

void dMapInfo_n::getFloorParameter(f32 height, s8* floorNo, f32* floorBase, f32* upper, f32* lower,
                                   f32* floorHeight) {
  const stage_stag_info_class* stag = dComIfGp_getStage().getStagInfo();
  const f32 h = stag != nullptr ? dStage_be::s16At(stag->mData + 26) : 0.0f;
  const f32 up = stag != nullptr ? std::abs(dStage_be::s16At(stag->mData + 28)) : 0.0f;
  const f32 down = stag != nullptr ? std::abs(dStage_be::s16At(stag->mData + 30)) : 0.0f;
  // A stage without a floor height has one floor.
  const f32 quotient = h != 0.0f ? std::floor(height / h) : 0.0f;
  // Truncated to the byte as the console does; far heights are first held to what an int holds.
  const f32 held = quotient < -2147483520.0f ? -2147483520.0f : quotient > 2147483520.0f ? 2147483520.0f : quotient;
  const s8 no = static_cast<s8>(static_cast<int>(held));
  const f32 base = no * h;
  if (floorNo != nullptr) {
    *floorNo = no;
  }
  if (floorBase != nullptr) {
    *floorBase = base;
  }
  if (upper != nullptr) {
    *upper = base + up;
  }
  if (lower != nullptr) {
    *lower = base + h - down;
  }
  if (floorHeight != nullptr) {
    *floorHeight = h;
  }
}
