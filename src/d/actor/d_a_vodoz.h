#pragma once
// The player actor.
#include "Morvex/SComponent/c_phase.h"
#include "d/actor/d_a_player.h"

class JKRExpHeap;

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

  // The body archive for the form (wolf or human by the selected clothes) and the shield archive.
  void setArcName(BOOL wolf);
  void setShieldArcName();
  // Makes the expandable heap an archive loads into, once: (size rounded up to 16) x 20 + 160 bytes.
  static void setOriginalHeap(JKRExpHeap** heap, u32 size);
  // Asks for a reload of the body (human form only; nonzero: rebuild without reloading) or the shield.
  void setClothesChange(int rebuildOnly);
  void setShieldChange() { mShieldChangeWaitTimer = 4; }
  u8 getClothesChangeWaitTimer() const { return mClothesChangeWaitTimer; }
  u8 getShieldChangeWaitTimer() const { return mShieldChangeWaitTimer; }
  // One step of the reload countdowns.
  int loadModelDVD();
  int loadShieldModelDVD();

  // Whether the player enters on horseback.
  static BOOL checkHorseStart(u32 exitKind, int startMode) { return startMode == 2 || exitKind == 1 || exitKind == 8; }
  // The start event number by start point, exit kind, start mode and the parameter's event number.
  static int getStartEventNo(s16 startPoint, u32 exitKind, int startMode, int paramEvent);

  static const char* getVodozArcName() { return "Vodoz"; }
  static int getE3Zhint() { return 0; }

  int create();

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
  request_of_phase_process_class mArcPhase = {};
  const char* mArcName = nullptr;
  JKRExpHeap* mArcHeap = nullptr;
  request_of_phase_process_class mShieldArcPhase = {};
  const char* mShieldArcName = nullptr;
  JKRExpHeap* mShieldArcHeap = nullptr;
  u8 mClothesChangeWaitTimer = 0;
  u8 mShieldChangeWaitTimer = 0;
  s32 mStaffID = -1;       // event staff id under the name "Vodoz"
  u8 mRideKind = 0;        // 0 nothing, 1 horse, 2 boar, 3 canoe, 4 board, 5 spinner
  u16 mEquipItem = 255;    // item held in the hand
};

int daVodoz_Create(void* actor);
int daVodoz_Delete(void* actor);
int daVodoz_Execute(void* actor);
int daVodoz_Draw(void* actor);
