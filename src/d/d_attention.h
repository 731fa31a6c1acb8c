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

class fopAc_ac_c;

// One of the attention's two marker draw objects with its animation frame controls.
class dAttDraw_c {
 public:
  f32 mFrame[3] = {};
  f32 mFrameRate[3] = {1.0f, 1.0f, 1.0f};
};

// The attention's tuning.
class dAttParam_c {
 public:
  f32 mAttnCursorScale = 1.0f;
};

class dAttention_c {
 public:
  dAttention_c() = default;
  dAttention_c(fopAc_ac_c* player, u32) : mpPlayer(player) {}

  fopAc_ac_c* mpPlayer = nullptr;
  dAttDraw_c mDraw[2];
  dAttParam_c mParam;

  static constexpr int DIST_TABLE_NUM = 234;
  static const dist_entry dist_table[DIST_TABLE_NUM];
};
