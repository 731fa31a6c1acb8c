#pragma once
// The environment's fixed data tables.
#include "narwick/types.h"

// One bloom setting: the frame's bloom blends these between the palettes in use.
struct dKydata_BloomInfo_c {
  u8 mMode;
  u8 mPoint;  // brightness threshold
  u8 mBlureSize;
  u8 mBlureRatio;
  u8 mBlendColor[4];  // R, G, B, A
  u8 mMonoColor[4];   // R, G, B, A
};
static_assert(sizeof(dKydata_BloomInfo_c) == 12);

// Record `i` (0 to 63) of the bloom table; the index is not checked.
dKydata_BloomInfo_c* dKyd_BloomInf_tbl_getp(int i);

// One stage of the shadow realm: its name and the area whose clearing lifts the darkness (8: always dark).
struct dKydata_darkworldInfo_c {
  const char* mName;
  u8 mDarkLv;
};
constexpr int dKydata_darkworld_NUM = 34;
// The shadow-realm stages, searched in order.
const dKydata_darkworldInfo_c* dKyd_darkworld_tbl_getp();

// One segment of a light schedule: from `mStartTime` to `mEndTime` (degrees of the day, both inclusive) the
// palette blends from slot `mStartSlot` to slot `mEndSlot` of the palette selection.
struct dKyd_lightSchejule {
  f32 mStartTime;
  f32 mEndTime;
  u8 mStartSlot;
  u8 mEndSlot;
  u8 mPad[2];
};
static_assert(sizeof(dKyd_lightSchejule) == 12);
constexpr int dKyd_SCHEJULE_NUM = 12;  // segments 0 to 10 are searched

// Fallback stage light data, in the stage files' layout (big-endian where wider than a byte): 16 palettes of
// 52 bytes, 2 palette selections of 12, 2 environment records of 65 and 18 sky colour records of 21.
constexpr int dKyd_DMPALET_NUM = 16;
constexpr int dKyd_DMPSELECT_NUM = 2;
constexpr int dKyd_DMENVR_NUM = 2;
constexpr int dKyd_DMVRBOX_NUM = 18;
const void* dKyd_dmpalet_getp();
const void* dKyd_dmpselect_getp();
const void* dKyd_dmenvr_getp();
const void* dKyd_dmvrbox_getp();
// The normal and the boss light schedule.
const dKyd_lightSchejule* dKyd_schejule_getp();
const dKyd_lightSchejule* dKyd_schejule_boss_getp();
// Copies fog range-adjust table `index` (0 or 1) into the environment light's table.
void dKyd_xfog_table_set(u8 index);
