#pragma once
// The camera's style data ("camstyle.dat"), its type table ("camtype.dat") and its built-in tuning values.
// The two files stay big-endian in the loaded archive and are read with a swap at every access.
#include "narwick/types.h"

// A record table of a camera data file: 4 bytes not read, a u32 record count, then the records. The
// count is cut to the whole records that the loaded resource holds.
struct dCamTable_c {
  const u8* mpRecords = nullptr;
  s32 mNum = 0;
};

namespace d_cam_param {
constexpr u32 kTypeRecordSize = 68;
constexpr u32 kStyleRecordSize = 120;
constexpr int kModeNum = 11;
constexpr u32 kStyleEN01 = 0x454E3031;  // "EN01", the event style

// The table of `size` loaded bytes; `file` and `archive` name them in the log line of a cut count.
dCamTable_c readTable(const u8* data, u32 size, u32 recordSize, const char* file, const char* archive);
// Loads `file` of the camera parameter archive of camera 0 as a table of `recordSize`-byte records. A
// missing archive or file gives an empty table with one error line.
dCamTable_c loadTable(const char* file, u32 recordSize);

inline u16 be16(const u8* p) { return static_cast<u16>((p[0] << 8) | p[1]); }
inline u32 be32(const u8* p) {
  return (static_cast<u32>(p[0]) << 24) | (static_cast<u32>(p[1]) << 16) | (static_cast<u32>(p[2]) << 8) | p[3];
}
f32 bef32(const u8* p);

// The style of (type, form, mode) in a type table; -1 when the type, form or mode is outside it.
s32 typeStyle(const dCamTable_c& types, s32 type, s32 form, s32 mode);
// Whether the 16-byte name of a type record equals `name`; the record's name need not be terminated.
bool typeNameIs(const dCamTable_c& types, s32 type, const char* name);
}  // namespace d_cam_param

class dCamParam_c {
 public:
  // Without styles.
  dCamParam_c() = default;
  // Loads "camstyle.dat" of the camera parameter archive and makes `style` current.
  explicit dCamParam_c(s32 style);
  virtual ~dCamParam_c();
  dCamParam_c(const dCamParam_c&) = default;
  dCamParam_c& operator=(const dCamParam_c&) = default;
  // Takes the records of a style table.
  void setTable(const dCamTable_c& table) {
    mpStyleData = table.mpRecords;
    mStyleNum = table.mNum;
  }

  // Makes `style` current and returns true when it is in the file; else style 0 and false.
  bool Change(s32 style);
  // The number of the first style with this identifier, or -1.
  s32 SearchStyle(u32 id) const;

  // The current style record's fields; engine 0 and flags 0 while there is no style.
  u16 Engine() const;
  u16 Flag() const;
  bool Flag(u16 mask) const { return (Flag() & mask) != 0; }
  f32 Val(s32 index) const;
  s32 ValI(s32 index) const;
  bool hasStyle() const { return mpCurStyle != nullptr; }

  u8 mMapToolFovy = 255;
  u8 mMapToolArg1 = 255;
  u8 mMapToolArg2 = 255;
  s32 mMapToolArg0 = -1;
  const u8* mpStyleData = nullptr;
  s32 mStyleNum = 0;
  const u8* mpCurStyle = nullptr;
  s32 mCurStyle = 0;
  // The host's free camera.
  u8 mFreeCamActive = 0;
  u8 mFreeCamFlags = 0;
  f32 mFreeYaw = 0.0f;    // degrees
  f32 mFreePitch = 0.0f;  // degrees
};

class dCstick_c {
 public:
  dCstick_c() = default;
  virtual ~dCstick_c() {}
  s32 Shift(s32 pad) {
    (void)pad;
    return 0;
  }

  f32 mThreshold = 0.2f;
  f32 mScale = 0.95f;
  s32 mSwTime = 6;
};

class dCamBGChk_c {
 public:
  f32 mVal[18] = {32.0f, 1.0f, 25.0f, 0.4f, 0.6f, 3.0f, 15.0f, 0.5f, 0.3f,
                  10.0f, 0.1f, 0.2f, 10.0f, 0.75f, 0.5f, 80.0f, 0.08f, 120.0f};
  f32 FwdBlend() const { return mVal[10]; }
};

class dCamSetup_c {
 public:
  dCamSetup_c();
  virtual ~dCamSetup_c();

  // Clamps `angle` to the latitude limits; true when it was inside them.
  bool CheckLatitudeRange(s16* angle) const;
  f32 PlayerHideDist() const;
  f32 ForceLockOffDist() const { return mForceLockDist; }
  s32 KeepCount() const { return mKeepCount; }

  u8 mSwitchBits[4] = {0x01, 0x48, 0x18, 0x07};
  f32 mLockonA = 0.2f;
  f32 mLockonB = 0.28f;
  f32 mLockonC = 1.0f;
  f32 mLockonD = 60.0f;
  f32 mPlayerHideDist = 70.0f;
  f32 mFirstPersonVal = 1.0f;
  f32 mTypeChangeDist = 100.0f;
  f32 mLatMin = -60.0f;
  f32 mLatMax = 80.0f;
  f32 mTrimHeightS = 35.0f;
  f32 mTrimHeightL = 65.0f;
  f32 mForceLockDist = 3500.0f;
  s32 mForceLockVal = 90;
  f32 mChaseVal[3] = {25.0f, 10.0f, 0.05f};
  s32 mKeepCount = 30;
  f32 mBgVal[2] = {15.0f, 0.3f};
  f32 mUsoStickThreshold = 0.1f;
  f32 mUsoAngleRange = 30.0f;
  f32 mTriggerThreshold = 0.2f;
  f32 mEngineVal[2] = {27.0f, 0.5f};
  s32 mLockonI = 40;
  f32 mLockonF = 0.25f;
  u16 mEventWait[2] = {60, 120};
  dCstick_c mStick;
  dCamBGChk_c mBgTune;
  s32 mChaseI = 120;
};
