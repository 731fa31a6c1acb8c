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

class dStage_stageDt_c : public dStage_dt_c {};
class dStage_roomDt_c : public dStage_dt_c {};

struct dStage_roomStatus_c {
  dStage_roomDt_c mRoomDt;
};

class dStage_roomControl_c {
 public:
  static constexpr int ROOM_MAX = 64;
  static dStage_roomStatus_c mStatus[ROOM_MAX];
  // The process id of the stage scene.
  static u32 mProcID;
};
