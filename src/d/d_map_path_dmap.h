#pragma once
// Map path data of rooms: the outline blocks of the MPAT and MPA0 chunks, attached per room and layer into
// one table per stage, with the stage-wide bounds and floor range.
#include "narwick/types.h"

struct dStage_chunkInfo_c;
struct dStage_FileList2_dt_c;
struct Vec;

class dDrawPath_c {
 public:
  // A block: header of 12 bytes (floor count, floor array, point array), big-endian, offsets from the block.
  struct room_class {
    u8 mData[12];
  };
  struct layer_data {
    room_class* mRoom[64];
  };
};

class dMpath_c {
 public:
  static constexpr int ROOM_MAX = 64;

  static void createWork();
  // Attaches the block of one room's MPAT (layer 1) or MPA0 (layer 0) chunk; the chunk info is the count and
  // offset after the chunk's tag.
  static void setPointer(s8 room, void* chunkInfo, int layer);
  // The bounded form: the chunk info lies in an image of `size` bytes starting at `image`; a block that does
  // not fit the image is refused with one error line.
  static bool setPointer(s8 room, void* chunkInfo, int layer, const void* image, u32 size);
  // Converts a block's offsets once and widens the floor range by its floors; the block's length in bytes.
  static int setPointer(dDrawPath_c::room_class* block, s8* bottom, s8* top);
  // The bounded form for a block of at most `size` bytes: -1, with nothing changed, when it does not fit.
  static int setPointer(dDrawPath_c::room_class* block, u32 size, s8* bottom, s8* top);
  // Whether a block and everything it links to lie within `size` bytes; changes nothing.
  static bool isValidBlock(void* block, u32 size);
  static void reset();
  static void create();
  static void remove();
  static bool isExistMapPathData() { return mExistMapPathDataFlg; }
  static int getTopBottomFloorNo(s8* top, s8* bottom);
  static dDrawPath_c::room_class* getRoomPointer(int layer, int room);

  static dDrawPath_c::layer_data* mLayerList;
  static f32 mMinX, mMaxX, mMinZ, mMaxZ;
  static f32 mAllCenterX, mAllCenterZ;
  static f32 mAllSizeX, mAllSizeZ;
  static s8 mBottomFloorNo, mTopFloorNo;
  static bool mExistMapPathDataFlg;
  static bool mResetDoneFlg;
};

// The room and floor the player stays in, and the floor of a height.
class dMapInfo_c {
 public:
  static void init();
  static void reset() { init(); }
  static void create() { init(); }
  static void remove() {}
  static void move(int room, f32 height);
  // The floor of a height in a room; with `clamp`, held to the floors the room's map record gives.
  static s8 calcFloorNo(f32 height, bool clamp, int room);
  static s8 calcNowStayFloorNo(f32 height, bool clamp);

  static int mNowStayRoomNo;
  static s8 mNowStayFloorNo;
  static u8 mNowStayFloorNoDecisionFlg;
  static int mNextRoomNo;
};

// World-to-map conversion and the room and floor queries of the maps.
namespace dMapInfo_n {
// The room's map record (its file list 2 entry), or null.
const dStage_FileList2_dt_c* getRoomMapRecord(int room);
void rotAngle(const dStage_FileList2_dt_c* record, Vec* pos);
void offsetPlus(const dStage_FileList2_dt_c* record, Vec* pos);
// World space to the room's map space, in place; nothing for a null position.
void correctionOriginPos(s8 room, Vec* pos);
Vec getMapPlayerPos();
s16 getMapPlayerAngleY();
// False, with the outputs untouched, for a room without a map record.
bool getRoomCenter(int room, f32* x, f32* z);
bool getRoomMinMaxXZ(int room, f32* minX, f32* minZ, f32* maxX, f32* maxZ);
void getFloorParameter(f32 height, s8* floorNo, f32* floorBase, f32* upper, f32* lower, f32* floorHeight);
}  // namespace dMapInfo_n
