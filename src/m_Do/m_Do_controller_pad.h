#pragma once
// The game's pad glue: one pad record per port, refreshed once per game step.
#include "narwick/types.h"

class JUTGamePad;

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
  // Port 0's pad, and ports 1 to 3 in development mode; arms the reset callback.
  static void create();
  // One read per game step: the engine pads, then the four records.
  static void read();
  static void convert(interface_of_controller_pad* record, JUTGamePad* pad);
  // Trigger locks with hysteresis between the game root's "on" and "off" levels.
  static void LRlockCheck(interface_of_controller_pad* record);
  // The main stick angle and the C stick x as movement and camera want them (mirrored in mirror mode).
  static s16 getStickAngle3D(u32 port);
  static f32 getSubStickX3D(u32 port);
  static interface_of_controller_pad& getCpadInfo(u32 port) { return m_cpadInfo[port]; }
  static u32 getHold(u32 port) { return m_cpadInfo[port].mHold; }
  static u32 getTrig(u32 port) { return m_cpadInfo[port].mTrigger; }
  // Pad reset of the soft reset: recalibrates every port and enables rumble again.
  static void recalibrate();

  static JUTGamePad* m_gamePad[4];
  static interface_of_controller_pad m_cpadInfo[4];
};
