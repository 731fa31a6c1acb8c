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
