#include "d/d_map_path_dmap.h"

#include <cfloat>
#include <cstdint>

#include "d/d_com_inf_game.h"
#include "d/d_stage.h"
#include "helpers/offset_ptr.h"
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
u8* follow(u8* block, u32 size, u8* word, u32 need, bool& ok) {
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
  if (target < start || target - start > size || need > size - (target - start)) {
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
  u8* floors = follow(block, size, block + 4, floorCount * 8u, ok);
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
    u8* groups = follow(block, size, floor + 4, groupCount * 20u, ok);
    if (!ok || (groupCount > 0 && groups == nullptr)) {
      return -1;
    }
    convert(block, size, floor + 4, apply);
    for (int g = 0; g < groupCount; ++g) {
      u8* group = groups + g * 20;
      const int lineCount = group[2];
      const int polyCount = group[4];
      u8* lines = follow(block, size, group + 8, lineCount * 8u, ok);
      u8* polys = follow(block, size, group + 16, polyCount * 8u, ok);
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
