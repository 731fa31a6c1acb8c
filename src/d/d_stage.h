#pragma once
// Stage and room data as loaded from the stage files (big-endian).
#include "narwick/types.h"

// A path list in the stage file's layout (count, then self-relative offsets to path and point records).
struct dStage_dPath_c;

class dStage_dt_c {
 public:
  dStage_dPath_c* getPath2Inf() const { return mPath2Inf; }
  void setPath2Inf(dStage_dPath_c* list) { mPath2Inf = list; }

  // The loaded file that the data lie in: readers that follow offsets stay inside it.
  const u8* getFileData() const { return mFileData; }
  u32 getFileSize() const { return mFileSize; }
  void setFile(const void* data, u32 size) {
    mFileData = static_cast<const u8*>(data);
    mFileSize = size;
  }

 private:
  dStage_dPath_c* mPath2Inf = nullptr;
  const u8* mFileData = nullptr;
  u32 mFileSize = 0;
};

// The STAG record of a stage file (big-endian, kept in the loaded file).
struct dStage_stageInfo_c;

// The save-table number of a stage: bits 1-5 of byte 9 of its STAG record.
inline int dStage_stagInfo_GetSaveTbl(const dStage_stageInfo_c* info) {
  return (reinterpret_cast<const u8*>(info)[9] >> 1) & 0x1F;
}

class dStage_stageDt_c : public dStage_dt_c {
 public:
  const dStage_stageInfo_c* getStagInfo() const { return mStagInfo; }
  void setStagInfo(const dStage_stageInfo_c* info) { mStagInfo = info; }

 private:
  const dStage_stageInfo_c* mStagInfo = nullptr;
};
class dStage_roomDt_c : public dStage_dt_c {};

struct dStage_roomStatus_c {
  dStage_roomDt_c mRoomDt;
  s8 mZoneCount = 0;  // zone keep count
  s8 mZoneNo = -1;    // the save's zone of the room, -1 for none
  u32 mProcID = 0xFFFFFFFF;  // the room scene's process id
};

// The stage being played: name, start point, room, layer and dark area.
class dStage_startStage_c {
 public:
  void set(const char* name, s8 room, s16 point, s8 layer);
  const char* getName() const { return mName; }
  s16 getPoint() const { return mPoint; }
  s8 getRoomNo() const { return mRoomNo; }
  s8 getLayer() const { return mLayer; }
  void setLayer(s8 layer) { mLayer = layer; }
  s8 getDarkArea() const { return mDarkArea; }

  char mName[8] = {};
  s16 mPoint = 0;
  s8 mRoomNo = 0;
  s8 mLayer = 0;
  s8 mDarkArea = 0;
};

// The requested next stage: the start-stage fields plus the request flag and the wipe.
class dStage_nextStage_c : public dStage_startStage_c {
 public:
  s8 mEnabled = 0;
  s8 mWipe = 0;
  u8 mWipeSpeed = 0;
};

class dStage_roomControl_c {
 public:
  static constexpr int ROOM_MAX = 64;
  static dStage_roomStatus_c mStatus[ROOM_MAX];
  // The process id of the stage scene.
  static u32 mProcID;

  // The room the player stays in, -1 for none.
  static s8 mStayNo;
  static int getStayNo() { return mStayNo; }

  // Frees every zone of the save and forgets each room's zone.
  static void initZone();
  // The save's zone of the room, -1 for none or a room outside the table.
  static int getZoneNo(int room) { return room >= 0 && room < ROOM_MAX ? mStatus[room].mZoneNo : -1; }
  static void setZoneNo(int room, int zone) {
    if (room >= 0 && room < ROOM_MAX) {
      mStatus[room].mZoneNo = static_cast<s8>(zone);
    }
  }
};
