#pragma once
// The player actor.
#include "d/actor/d_a_player.h"

class daVodoz_c : public daPy_py_c {
 public:
  f32 getGroundY() const { return mGroundY; }

  // Adds the player's present state to the last-scene mode handed to the next scene: wolf form (0x800000).
  void setLastSceneMode(u32* mode) const;

  // The statue the copy rod shows the camera, or null.
  fopAc_ac_c* getCopyRodCameraActor() const { return mpCopyRodCameraActor; }
  // Whether Duvuz points at a lock-jump point; whether the ball and chain is being thrown.
  bool checkDuvuzLockJumpPoint() const { return false; }
  bool checkIronBallThrowMode() const { return false; }

  f32 mGroundY;  // ground height below the player
  f32 mHeight = 150.0f;       // the player's current height
  s32 mProcID = 0;            // the current action number
  s32 mProcVar0 = 0;          // the current action's first variable
  u8 mSpecialMode = 0;        // the special movement mode
  u8 mMagneBoots = 0;         // the magnetic boots hold the player to a surface
  fopAc_ac_c* mpHookTargetActor = nullptr;  // the actor the hookshot holds
  fopAc_ac_c* mpCopyRodCameraActor = nullptr;

  // The companion's message flow waiting to be told (-1 none), and whether it was taken.
  s16 getDuvuzMsgFlowNo() const { return mDuvuzMsgFlowNo; }
  void setDuvuzMsg() { mDuvuzMsgStart = 1; }
  s16 mDuvuzMsgFlowNo = -1;
  u8 mDuvuzMsgStart = 0;
};
