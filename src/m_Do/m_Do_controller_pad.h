#pragma once
// The game's pad glue: one pad record per port, refreshed once per game step.
#include "narwick/types.h"

struct interface_of_controller_pad {
  f32 mStickX;
  f32 mStickY;
  f32 mStickValue;
  s16 mStickAngle;
  f32 mSubStickX;
  f32 mSubStickY;
  f32 mSubStickValue;
  s16 mSubStickAngle;
  f32 mAValue;
  f32 mBValue;
  f32 mTriggerL;
  f32 mTriggerR;
  u32 mHold;     // buttons down
  u32 mTrigger;  // buttons pressed in this step
  s8 mError;
  u8 mLockL;
  u8 mLockLEdge;
  u8 mLockR;
  u8 mLockREdge;
};

class mDoCPd_c {
 public:
  static interface_of_controller_pad& getCpadInfo(u32 port) { return m_cpadInfo[port]; }
  static u32 getHold(u32 port) { return m_cpadInfo[port].mHold; }
  static u32 getTrig(u32 port) { return m_cpadInfo[port].mTrigger; }
  // Pad reset of the soft reset: recalibrates every port and enables rumble again.
  static void recalibrate();

  static interface_of_controller_pad m_cpadInfo[4];
};
