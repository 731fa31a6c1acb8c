#pragma once
// The attention (lock-on) system.
#include "Morvex/SComponent/c_xyz.h"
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

// Per-step requests of actors, published at the end of the attention's step: a hint target (smallest
// priority wins), a catch target with an item code and a look target (smaller priority, then nearer).
class dAttHint_c {
 public:
  static u32 getPId(void* actor);
  static fopAc_ac_c* convPId(u32 id);
  int request(fopAc_ac_c* actor, int priority);
  void proc();
  fopAc_ac_c* getZHint() const { return convPId(mPublishedId); }

  u32 mCurrentId = 0xFFFFFFFF;
  s32 mPriority = 512;
  u32 mPublishedId = 0xFFFFFFFF;
};

class dAttCatch_c {
 public:
  bool request(fopAc_ac_c* actor, u8 item, f32 distance, f32 upperY, f32 lowerY, s16 angle, int priority);
  void proc();
  fopAc_ac_c* getCatghTarget() const { return dAttHint_c::convPId(mPublishedId); }
  u8 getChangeItem() const { return mPublishedItem; }

  u32 mCurrentId = 0xFFFFFFFF;
  s32 mPriority = 3;
  f32 mDistance = 0.0f;
  u8 mItem = 103;
  u32 mPublishedId = 0xFFFFFFFF;
  u8 mPublishedItem = 103;
};

class dAttLook_c {
 public:
  bool request(fopAc_ac_c* actor, f32 distance, f32 upperY, f32 lowerY, s16 angle, int priority);
  void proc();
  fopAc_ac_c* getLookTarget() const { return dAttHint_c::convPId(mPublishedId); }

  u32 mCurrentId = 0xFFFFFFFF;
  s32 mPriority = 3;
  f32 mDistance = 0.0f;
  u32 mPublishedId = 0xFFFFFFFF;
};

class dAttention_c {
 public:
  dAttention_c() = default;
  dAttention_c(fopAc_ac_c* player, u32) : mpPlayer(player) {}

  // Whether the attention is locked on (lock state 1 or 2) with a target; the n-th lock-on candidate.
  bool LockonTruth() const { return (mLockState == 1 || mLockState == 2) && LockonTarget(0) != nullptr; }
  fopAc_ac_c* LockonTarget(s32 n) const {
    (void)n;
    return nullptr;
  }
  // The n-th action and check-object targets; none until targets are gathered.
  fopAc_ac_c* ActionTarget(s32 n) const {
    (void)n;
    return nullptr;
  }
  fopAc_ac_c* CheckObjectTarget(s32 n) const {
    (void)n;
    return nullptr;
  }
  void setOwner(fopAc_ac_c* owner) { mpPlayer = owner; }
  // Whether `to` lies in the range from `from`: strictly between the lower and upper heights, and no
  // farther across than the horizontal distance plus the angle-adjust distance scaled by the angle.
  static bool checkDistance(const cXyz* from, s16 angle, const cXyz* to, f32 horizontal, f32 angleAdjust, f32 upperY,
                            f32 lowerY);
  void clearLock() { mLockState = 0; }

  fopAc_ac_c* mpPlayer = nullptr;
  s32 mLockState = 0;
  u8 mState = 0;  // bit 0x40: the camera blocks lock-on this step
  u32 mFlags = 0;  // state word; bit 29: the player looks around without a target
  dAttDraw_c mDraw[2];
  dAttHint_c mHint;
  dAttCatch_c mCatch;
  dAttLook_c mLook;
  dAttParam_c mParam;

  static constexpr int DIST_TABLE_NUM = 234;
  static const dist_entry dist_table[DIST_TABLE_NUM];
};
