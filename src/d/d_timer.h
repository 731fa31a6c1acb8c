#pragma once
// The on-screen timer of mini-games and races: time in console ticks with a start countdown, held while the
// game is paused or a message is open, published in the game info, and its screen with the time, the
// counter and the popups.
#include "Morvex/SComponent/c_phase.h"
#include "Morvex/SComponent/c_xyz.h"
#include "d/d_drawlist.h"
#include "f_op/f_op_msg.h"
#include "narwick/os_time.h"
#include "narwick/types.h"

class J2DPane;
class J2DScreen;
class JKRArchive;
class JKRExpHeap;
struct msg_process_profile_definition;

// The timer's tuning: lengths of the start countdown and message, popup frames.
struct dTimer_HIO_c {
  s16 mStartCountdown = 60;    // G: steps of the start countdown
  s16 mStartExtra = 30;        // added to G when a start message shows
  s16 mStartMessage = 60;      // steps of a start message
  f32 mPopupRise = 1.0f;       // popup frames per step until frame 60
  f32 mPopupHold = 30.0f;
  f32 mPopupFade = 15.0f;
  bool mPlaceAtPoint = false;  // popups at their screen point instead of a cell
  f32 mAlpha[3] = {1.0f, 1.0f, 1.0f};  // by show kind
  f32 mPopupX = 0.0f;                  // popup offset and scale
  f32 mPopupY = 0.0f;
  f32 mPopupScale = 1.0f;
  f32 mSparkleStart[2] = {40.0f, 40.0f};  // popup frame that starts the sparkles: popups, start message
  f32 mSparkleOffset[2] = {0.0f, 0.0f};
};
extern dTimer_HIO_c g_timerHIO;

class dDlst_TimerScrnDraw_c : public dDlst_base_c {
 public:
  static constexpr int kSlots = 51;
  static constexpr int kPopupMax = 50;
  static constexpr int kCells = 50;

  struct popup_c {
    f32 mFrame;
    f32 mSparkleFrame;
    s16 mX;
    s16 mY;
    u8 mKind;  // 1 the start message, 0 a popup
    u8 mCell;
  };

  dDlst_TimerScrnDraw_c();
  ~dDlst_TimerScrnDraw_c() override;
  // Builds the mode's screen and the popup screen from the archive (none when a layout is missing).
  void setScreen(s32 mode, JKRArchive* archive);
  // Slides and fades the groups for the opening, the closing and the visibility fades.
  void placeGroups(u32 steps);
  void setShowType(u8 type);
  void hideDenominator();
  // The time digits: minutes (two), seconds (two), tenths and hundredths; 99:59.99 from 6,000,000 ms on.
  void setTimer(s32 ms);
  // Steps the shown counts one unit toward the given ones.
  void setCounter(u8 now, u8 max);
  int createStart(u16 message);
  int createGetIn(s16 x, s16 y);
  // A step of the opening; the animation itself moves when the screen is presented.
  void anime() { mOpeningPending = true; }
  // A step of the closing; true once it has finished.
  bool closeAnime();
  bool checkStartAnimeEnd() const;
  // Moves the opening, the closing and the popups by the game steps the displayed frame covers.
  void presentAnims(u32 steps);
  void draw() override;
  // A popup is active between frame 0 and its end.
  bool isActive(int slot) const;
  // Places the popup screen's panes for a slot (position, alpha, scale, animation frame).
  void placePopup(int slot);
  // Sets a digit picture to the HUD's number texture; digits outside 0 to 9 show 0.
  static void changeNumberTexture(J2DPane* pane, int digit);
  int activePopups() const;
  f32 popupEnd() const { return 60.0f + g_timerHIO.mPopupHold + g_timerHIO.mPopupFade; }

  // A pane group slid and faded as one, from its position in the layout.
  struct group_c {
    J2DPane* mPane = nullptr;
    f32 mBaseX = 0.0f;
    f32 mBaseY = 0.0f;
    void set(J2DPane* pane);
    void place(f32 dx, f32 dy, f32 alpha) const;
  };
  enum { kGroupParent, kGroupCounter, kGroupTimer, kGroupIcon, kGroups };

  J2DScreen* mScreen = nullptr;
  J2DScreen* mGetInScreen = nullptr;
  group_c mGroups[kGroups];
  J2DPane* mNowDigits[2][2] = {};  // [tens, units][digit, shadow]
  J2DPane* mMaxDigits[2][2] = {};
  J2DPane* mSlash[2] = {};
  J2DPane* mTimePanes[6][2] = {};
  J2DPane* mGetInGroup = nullptr;
  J2DPane* mGetInAll = nullptr;
  J2DPane* mGetInText[2] = {};
  f32 mTimerFade = 0.0f;  // 0 shown, 5 hidden
  f32 mCountFade = 0.0f;
  f32 mGlobalAlpha = 1.0f;
  f32 mTimerOffset[2] = {};
  bool mMoving = false;  // the race timer's group moving to its final offset
  u8 mShowKind = 1;
  s32 mMode = 0;
  u8 mShowType = 3;
  bool mDenominatorShown = true;
  u8 mTimeDigits[6] = {};
  s32 mNowCount = -1;
  s32 mMaxCount = -1;
  s32 mFlashCounter = 0;
  popup_c mPopups[kSlots] = {};
  u8 mPopupCount = 0;
  u16 mPopupMessage = 0;
  f32 mAnimeFrame = 0.0f;
  f32 mCloseFrame = 0.0f;
  bool mOpeningPending = false;
  bool mClosingPending = false;
  bool mOpeningDone = false;
  bool mTimerOpen = false;
  bool mOpen = false;
  bool mShown = true;
};

class dTimer_c : public msg_class {
 public:
  enum { kNotStarted, kWaitCountdown, kStartMessage, kCountdown, kRunning, kStored, kEnded, kClosing, kClosingAnime };
  enum { kReasonPause = 2, kReasonCountdown = 3, kReasonCaller = 4 };
  static constexpr s64 kTicksPerMs = 40500;

  int _create();
  int _delete();
  int _execute();
  int _draw();

  int start(int mode);
  int start(int mode, s16 countdown);
  void stock_start(s16 countdown);
  void stock_start();
  int stop(u8 reason);
  int restart(u8 reason);
  int end(int displayCount);
  void deleteRequest() { mState = kClosingAnime; }
  int deleteCheck() const { return mState == kClosing ? 1 : 0; }
  bool isStart() const { return mState == kRunning && mStopped == 0; }
  s32 getTimeMs() const;
  s32 getRestTimeMs() const;
  s32 getLimitTimeMs() const { return static_cast<s32>(mLimit / kTicksPerMs); }
  // Modes 1, 6 and 8 and above count down.
  bool showsRemaining() const { return mMode == 1 || mMode == 6 || mMode >= 8; }

  // The clock the timer reads, in console ticks.
  static OSTime (*sGetTime)();

  request_of_phase_process_class mPhase = {};
  dDlst_TimerScrnDraw_c* mScreen = nullptr;
  JKRExpHeap* mHeap = nullptr;
  s64 mStart = 0;
  s64 mNow = 0;
  s64 mEnd = 0;
  s64 mPaused = 0;
  s64 mStop = 0;
  s64 mLimit = 0;
  s32 mRestMs = 0;
  s32 mMode = -1;
  s32 mEndDisplay = 120;
  s32 mOpenDelay = 0;
  s16 mCountdown = 0;
  u8 mStopped = 0;
  u8 mReason = 0;
  u8 mState = kNotStarted;
  u8 mShowKind = 0;
  u8 mReady = 0;
};

// A new timer process of a mode with a limit; -1 while a timer mode is stored.
u32 dTimer_createTimer(s32 mode, u32 limitMs, u8 showType, u8 byte, f32 a, f32 b, f32 c, f32 d);
// Continues a stored timer; race timers only in "F_SP115". -1 when nothing is continued.
u32 dTimer_createStockTimer();
int dTimer_createGetIn2D(s16 x, s16 y);
bool dTimer_isStart();
s32 dTimer_getRestTimeMs();
void dTimer_show();
void dTimer_hide();
bool dTimer_isReadyFlag();

extern msg_process_profile_definition g_profile_TIMER;
