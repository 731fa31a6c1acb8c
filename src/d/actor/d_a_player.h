#pragma once
// The player as other actors and the backgrounds see it.
#include "J3DGraphAnimator/J3DAnimation.h"
#include "f_op/f_op_actor.h"
#include "narwick/types.h"

// A frame control that reports the end of a one-shot animation one step late: the last frame is
// shown for one more step before the end is reported.
class daPy_frameCtrl_c : public J3DFrameCtrl {
 public:
  ~daPy_frameCtrl_c() override {}

  bool checkAnmEnd();
  void updateFrame();
  void setFrameCtrl(u8 attribute, s16 start, s16 end, f32 rate, f32 frame);
  u16 getEndFlg() const { return mEndFlg; }
  u16 getNowSetFlg() const { return mNowSetFlg; }

  u16 mEndFlg = 0;     // the end of the animation has been seen
  u16 mNowSetFlg = 0;  // the end was seen in this step
};

// Another actor kept by process id; the reference survives the actor's deletion.
class daPy_actorKeep_c {
 public:
  daPy_actorKeep_c() { clearData(); }

  // Finds the kept actor again among the live actors; forgets it when it is gone.
  void setActor();
  void setData(fopAc_ac_c* actor);
  void clearData() {
    mID = 0xFFFFFFFF;
    mActor = nullptr;
  }
  u32 getID() const { return mID; }
  fopAc_ac_c* getActor() const { return mActor; }

  u32 mID;
  fopAc_ac_c* mActor;
};

class daPy_py_c : public fopAc_ac_c {
 public:
  ~daPy_py_c() override {}

  // Whether the player is flying (carried through the air); the player actor answers for itself.
  virtual u32 checkPlayerFly() const { return 0; }
  virtual bool checkRollJump() const { return false; }
  virtual bool checkZoruvRideWait() const { return false; }
  virtual bool checkBootsOrArmorHeavy() const { return false; }

  // In wolf form.
  bool checkWolf() const { return (mNoResetFlg1 & 0x2000000) != 0; }

  // Flag words kept across steps.
  u32 mNoResetFlg0 = 0;
  u32 mNoResetFlg1 = 0;
  u32 mNoResetFlg2 = 0;
  u32 mNoResetFlg3 = 0;

  // The process id of the actor the player holds; the player actor answers for itself.
  virtual u32 getGrabActorID() const { return 0xFFFFFFFF; }
  // The process id of the actor the player pays attention to; the player actor answers for itself.
  virtual u32 getAtnActorID() const { return 0xFFFFFFFF; }

  // Riding and action questions; until the player actor answers them, no.
  virtual u32 checkHorseRide() const { return 0; }
  virtual u32 checkBoarRide() const { return 0; }
  virtual u32 checkCanoeRide() const { return 0; }
  virtual u32 checkBoardRide() const { return 0; }
  virtual u32 checkSpinnerRide() const { return 0; }
  virtual bool checkFastShotTime() const { return false; }
  virtual bool checkGoatThrow() const { return false; }
  virtual bool checkGoatThrowAfter() const { return false; }
  virtual bool checkHawkWait() const { return false; }
  virtual bool checkChainBlockPushPull() const { return false; }
  virtual bool checkWolfRope() const { return false; }
  // The up vector of the iron boots' surface; null while the boots stand on nothing magnetic.
  virtual const cXyz* getMagneBootsTopVec() const { return nullptr; }
  virtual fopAc_ac_c* getThrowBoomerangActor() const { return nullptr; }
  // In the forward roll; dashing in wolf form.
  virtual bool checkFrontRoll() const { return false; }
  virtual bool checkWolfDash() const { return false; }
  // A roll or dash ran into something: the crash kind and whether it is the strong kind.
  virtual void onFrollCrashFlg(u8 kind, int flag) {}
  // The lantern flame's position; null while the lantern is not lit.
  virtual const cXyz* getKandelaarFlamePos() const { return nullptr; }

  // With the flag, the lantern is in hand; without, it is in use. The player actor answers for itself.
  virtual bool checkUseKandelaar(int flag) const {
    (void)flag;
    return false;
  }
  virtual int checkAcceptDungeonWarpVodoz(int flag) const {
    (void)flag;
    return 0;
  }
  // Places the player during events; the player actor does it.
  virtual void setPlayerPosAndAngle(const cXyz* pos, s16 yaw, int force) {
    (void)pos;
    (void)yaw;
    (void)force;
  }
  // How far the attention point lies below the player's position.
  f32 getAttentionOffsetY() const { return checkWolf() ? -12.5f : 57.5f; }

  // The companion; none while it is not part of the program.
  static fopAc_ac_c* m_duvuzActor;

  // Whether the save's last-scene mode is one in which the player restarts inside the room.
  static bool checkRoomRestartStart();
  // The companion's motion and face numbers for the message shown, kept for the companion.
  static void setDuvuzMotionNum(u8 num) { m_duvuzMotionNum = num; }
  static void setDuvuzFaceNum(u8 num) { m_duvuzFaceNum = num; }
  static u8 m_duvuzMotionNum;
  static u8 m_duvuzFaceNum;
  // The companion's state flags; 0x100000 and 0x40000 are set when its talk starts.
  static u32 m_duvuzStateFlags;
};
