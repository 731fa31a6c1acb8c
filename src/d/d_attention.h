#pragma once
// The attention (lock-on) system.
#include "narwick/types.h"

// One distance class of the attention types; actors name rows by their attention distance indices.
struct dist_entry {
  f32 mDistMax;        // lock distance
  f32 mDistMaxRelease; // release distance
  f32 mDistAdjust;     // angle-adjust distance
  f32 mUpperY;
  f32 mLowerY;
  f32 mWeightDivisor;
  u32 mFrontFlags;
};
static_assert(sizeof(dist_entry) == 28);

class dAttention_c {
 public:
  static constexpr int DIST_TABLE_NUM = 234;
  static const dist_entry dist_table[DIST_TABLE_NUM];
};
