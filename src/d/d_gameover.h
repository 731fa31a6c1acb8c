#pragma once
// The game-over screen over the frozen last frame: the layout with a sparkle over each letter, then the save
// menu that asks whether to continue, and the choice handed to the play state.
#include "Morvex/SComponent/c_phase.h"
#include "d/d_drawlist.h"
#include "f_op/f_op_msg.h"
#include "narwick/types.h"

class J2DPicture;
class J2DScreen;
class JKRArchive;
class JKRExpHeap;
class JKRHeap;
class dMenu_save_c;
struct msg_process_profile_definition;

// The tuning record of the screen.
class dGov_HIO_c {
 public:
  dGov_HIO_c();

  u8 mByte;
  f32 mSparkleScale[2];
  f32 mValue;
  u8 mSparkleColor[2][4];
};
extern dGov_HIO_c g_GovHIO;

class dDlst_GameOverScrnDraw_c : public dDlst_base_c {
 public:
  static constexpr int kLetters = 8;
  static const s16 kLetterX[kLetters];
  static constexpr s16 kLetterY = 224;

  dDlst_GameOverScrnDraw_c(JKRArchive* archive, u8 type);
  ~dDlst_GameOverScrnDraw_c() override;
  void draw() override;
  void setBackAlpha(f32 alpha);

  J2DScreen* mScreen = nullptr;
  J2DPicture* mPicture = nullptr;
  f32 mSparkleTimer = 0.0f;
  u8 mColor[3];
  u8 mType;
  // Sparkles drawn by the last draw, one per letter.
  int mSparkles = 0;
};

// Copies the frame and draws the frame-buffer copy over the screen.
class dDlst_Gameover_CAPTURE_c : public dDlst_base_c {
 public:
  void draw() override;
};

class dGameover_c : public msg_class {
 public:
  enum {
    kPlayerAnmWait,
    kDispFadeOut,
    kDispWait,
    kDemoFadeIn,
    kDemoFadeOut,
    kSaveOpen,
    kSaveMove,
    kSaveClose,
    kDeleteWait,
  };

  int _create();
  int _delete();
  int _execute();
  int _draw();
  void initState(u8 state);
  void stepState();
  void saveClose();
  void setDisplayReady(u8 ready) { mDisplayReady = ready; }

  request_of_phase_process_class mPhase;
  JKRExpHeap* mHeap;
  dDlst_GameOverScrnDraw_c* mScreen;
  dMenu_save_c* mSaveMenu;
  dDlst_Gameover_CAPTURE_c* mCapture;
  s16 mTimer;
  u8 mState;
  u8 mDisplayReady;
  u8 mType;
};

// Creates the game-over screen of a kind; its process id.
u32 d_GameOver_Create(u8 type);
// Deletes it: false, changing nothing, for id -1.
bool d_GameOver_Delete(u32& id);

extern msg_process_profile_definition g_profile_GAMEOVER;
