#pragma once
// The play scene: the scene process a stage is played in. Its create phases load the stage and build the
// per-stage systems, its execute and draw run each game step, its delete tears the stage down. The room
// scenes are its children. The pause counter freezes the game for a number of steps (hit stop).
#include "Morvex/SComponent/c_phase.h"
#include "f_op/f_op_scene.h"
#include "narwick/types.h"

class mDoDvdThd_command_c;
class mDoDvdThd_mountXArchive_c;
struct stage_stag_info_class;

class dScnPly_c : public scene_class {
 public:
  // Waits for what a new scene needs released; false while something is still held.
  bool resetGame();
  // Re-arms the reset once a pending reset's fade no longer peeks.
  void offReset();

  // Requests a pause of that many steps for the next step; none under the no-hit-stun setting.
  static void setPauseTimer(s8 steps);
  // A pending request becomes the timer; otherwise the timer counts down toward 0. The new timer.
  static s8 calcPauseTimer();

  // The overlap process that performs a scene change with wipe kind `wipe` (0-23; OVERLAP0 past them).
  static s16 getFadeName(int wipe);
  // The fader colour of a scene change: by wipe kind, hour of day and whether the scene is in the dark world.
  static u32 getFadeColor(int wipe, int hour, bool darkWorld);
  // The particle bank of the stage: STAG's number for the layer, or for 255 the u16 at byte 10 shifted by 3.
  static int getParticleBankNo(const stage_stag_info_class* stag, int layer);
  // The start rules of particular stage starts on the start stage record (story bits, darkness, items).
  static void storyStart();

  request_of_phase_process_class mPhase;
  mDoDvdThd_command_c* mParticleCommand;
  mDoDvdThd_mountXArchive_c* mMessageCommand;
  u8 mResetPending;

  static s8 pauseTimer;
  static s8 nextPauseTimer;
  // Set once the scene has triggered its autosave.
  static u8 mAutoSaveTriggered;
  // The scene plays "T_JOINT", which links a profile's code at run time.
  static u8 mTJointFlag;
};

// The counter byte that F_SP127 room 0 point 2 advances 1, 2, 3, 4, 1, ...
extern u8 g_dScnPly_startCounter;
