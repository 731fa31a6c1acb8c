#pragma once
// The scene-change fades that hold the old scene's last picture: `dOvlpFd2` spins and stretches it away and
// settles the new scene's first picture in; `dOvlpFd3` holds it while the screen fades.
#include "d/d_drawlist.h"
#include "f_op/f_op_overlap.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

struct overlap_process_profile_definition;

// Copies the frame into the full-frame texture.
class dDlst_snapShot_c : public dDlst_base_c {
 public:
  void draw() override;
};

// The full-frame texture on a black screen, placed in perspective by the matrix.
class dOvlpFd2_dlst_c : public dDlst_base_c {
 public:
  void draw() override;
  Mtx mMtx;
};

class dOvlpFd3_dlst_c : public dDlst_base_c {
 public:
  void draw() override;
  Mtx mMtx;
};

// Draws the full-frame texture as the picture entries do.
void dOvlpFd_drawPicture(const Mtx mtx);

class dOvlpFd2_c : public overlap_task_class {
 public:
  // Builds the fade inside the framework's zero-filled block.
  void init();
  void release();
  void execFirstSnap();
  void execFadeOut();
  void execNextSnap();
  void execFadeIn();
  void draw();

  void (dOvlpFd2_c::*mProc)();
  dDlst_snapShot_c mSnapShot;
  dOvlpFd2_dlst_c mPicture;
  s16 mPhase;
  s16 mPhaseSpeed;
  s16 mRoll;
  f32 mStretch;
  u8 mSnapTaken;
  u8 mTimer;
  u8 mSceneStarted;
  u8 mFadeInStarted;
  u8 mDone;
};

class dOvlpFd3_c : public overlap_task_class {
 public:
  void init();
  void release();
  void execFirstSnap();
  void execFadeOut();
  void execNextSnap();
  void execFadeIn();
  void draw();

  void (dOvlpFd3_c::*mProc)();
  dDlst_snapShot_c mSnapShot;
  dOvlpFd3_dlst_c mPicture;
  s16 mPhase;
  s16 mPhaseSpeed;
  s16 mRoll;
  f32 mStretch;
  u8 mSnapTaken;
  u8 mTimer;
  u8 mSceneStarted;
  u8 mWipe;
  u8 mFadeInStarted;
  u8 mDone;
};

extern overlap_process_profile_definition g_profile_OVERLAP2;
extern overlap_process_profile_definition g_profile_OVERLAP3;
