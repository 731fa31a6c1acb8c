#include "d/d_timer.h"

#include <cstring>
#include <new>

#include "J2DGraph/J2DPicture.h"
#include "J2DGraph/J2DScreen.h"
#include "J2DGraph/J2DTextBox.h"
#include "JUtility/ResTIMG.h"
#include "JKernel/JKRArchive.h"
#include "JKernel/JKRExpHeap.h"
#include "Morvex/SComponent/c_math.h"
#include "Q4AudioLib/Q4SeMgr.h"
#include "d/d_com_inf_game.h"
#include "d/d_event.h"
#include "d/d_lib.h"
#include "d/d_meter2_info.h"
#include "f_op/f_op_msg_mng.h"
#include "f_pc/f_pc_leaf.h"
#include "f_pc/f_pc_name.h"
#include "f_pc/f_pc_profile.h"

dTimer_HIO_c g_timerHIO;

OSTime (*dTimer_c::sGetTime)() = dLib_time_c::getTime;

namespace d_timer {

constexpr u32 kHeapSize = 0x11000;
constexpr u16 kStartMessage = 1301;
constexpr u16 kStartMessage2 = 995;
constexpr u16 kCountdownMessage = 1325;
constexpr u16 kGetInMessage = 996;
constexpr s16 kCellOffsets[9][2] = {{0, 0},    {-100, 0},  {100, 0},   {0, 75},   {-100, 75},
                                    {100, 75}, {0, -50},   {-100, -75}, {100, -75}};

dTimer_c* timer() { return static_cast<dTimer_c*>(dComIfGp_getPlay().getTimerPtr()); }

bool messageShown() {
  const msg_class* message = dComIfGp_getMsgObjectClass();
  return message != nullptr && dComIfGp_getMesgStatus() != 1;
}

bool held() { return dComIfGp_isPauseFlag() != 0 || messageShown(); }

f32 approach(f32 value, f32 target, f32 step) {
  if (value < target) {
    return value + step < target ? value + step : target;
  }
  return value;
}

// Moves toward the target from either side, never past it.
f32 moveToward(f32 value, f32 target, f32 step) {
  if (value < target) {
    return value + step < target ? value + step : target;
  }
  return value - step > target ? value - step : target;
}

u8 alphaByte(f32 a) {
  const f32 clamped = a < 0.0f ? 0.0f : a > 1.0f ? 1.0f : a;
  return static_cast<u8>(clamped * 255.0f + 0.5f);
}

u64 paneTag(const char* name) {
  u64 tag = 0;
  for (const char* c = name; *c != '\0'; ++c) {
    tag = tag << 8 | static_cast<u8>(*c);
  }
  return tag;
}

J2DPane* findPane(J2DScreen* screen, const char* name) {
  return screen != nullptr && name != nullptr ? screen->search(paneTag(name)) : nullptr;
}

// Pane names of the three screens: base, rider, river race.
struct screenPanes {
  const char* groups[dDlst_TimerScrnDraw_c::kGroups];
  const char* now[2][2];
  const char* max[2][2];
  const char* slash[2];
  bool time;
};

constexpr screenPanes kBasePanes = {{nullptr, "cow_n", "time_n", "cow_i_n"},
                                    {{"c_n_4", "c_n_4_s"}, {"c_n_3", "c_n_3_s"}},
                                    {{"c_n_2", "c_n_2_s"}, {"c_n_1", "c_n_1_s"}},
                                    {"c_sl", "c_sl_s"},
                                    true};
constexpr screenPanes kRiderPanes = {{nullptr, "num_n", nullptr, "rid_i_n"},
                                     {{"n_n_4", "n_n_4_s"}, {"n_n_3", "n_n_3_s"}},
                                     {{"n_n_2", "n_n_2_s"}, {"n_n_1", "n_n_1_s"}},
                                     {"n_sl", "n_sl_s"},
                                     false};
constexpr screenPanes kRacePanes = {{"ta_co_n", "num_n", nullptr, "target_n"},
                                    {{"num_1", nullptr}, {"num_0", nullptr}},
                                    {{nullptr, nullptr}, {nullptr, nullptr}},
                                    {nullptr, nullptr},
                                    false};

void setMessage(J2DPane* pane, u16 message) {
  if (pane != nullptr && pane->getTypeID() == 19) {
    char text[256] = {};
    dMeter2Info_getString(message, TextSpan(text, sizeof(text)));
    static_cast<J2DTextBox*>(pane)->setString("%s", text);
  }
}

void playSound(u32 id) {
  if (Q4SeMgr* se = Q4SeMgr::getInstance()) {
    se->seStart(JAISoundID(id), nullptr, 0, 0, 1.0f, 1.0f, -1.0f, -1.0f, 0);
  }
}

s32 randomIn(s32 low, s32 high) { return low + static_cast<s32>(cM_rnd() * static_cast<f32>(high - low)); }

}  // namespace d_timer

// ---- Screen

dDlst_TimerScrnDraw_c::dDlst_TimerScrnDraw_c() = default;

dDlst_TimerScrnDraw_c::~dDlst_TimerScrnDraw_c() {
  delete mScreen;
  delete mGetInScreen;
}

void dDlst_TimerScrnDraw_c::group_c::set(J2DPane* pane) {
  mPane = pane;
  if (pane != nullptr) {
    mBaseX = pane->mTranslateX;
    mBaseY = pane->mTranslateY;
  }
}

void dDlst_TimerScrnDraw_c::group_c::place(f32 dx, f32 dy, f32 alpha) const {
  if (mPane != nullptr) {
    mPane->mTranslateX = mBaseX + dx;
    mPane->mTranslateY = mBaseY + dy;
    mPane->setAlpha(d_timer::alphaByte(alpha));
  }
}

void dDlst_TimerScrnDraw_c::setScreen(s32 mode, JKRArchive* archive) {
  mMode = mode;
  mShowKind = mode == 2 || mode == 7 ? 0 : mode == 8 ? 2 : 1;
  const bool race = mode == 3 || mode == 4;
  const char* layout = race ? "yelvina_game_image_ruvi_kawakudari.blo"
                       : mode == 8 ? "yelvina_game_image_rider.blo"
                                   : "yelvina_game_image_cow_game.blo";
  mScreen = new (std::nothrow) J2DScreen();
  if (mScreen != nullptr && (archive == nullptr || !mScreen->setPriority(layout, 0x20000, archive))) {
    delete mScreen;
    mScreen = nullptr;
  }
  mGetInScreen = new (std::nothrow) J2DScreen();
  if (mGetInScreen != nullptr &&
      (archive == nullptr || !mGetInScreen->setPriority("yelvina_game_image_cow_get_in.blo", 0x20000, archive))) {
    delete mGetInScreen;
    mGetInScreen = nullptr;
  }
  const d_timer::screenPanes& names = race ? d_timer::kRacePanes : mode == 8 ? d_timer::kRiderPanes : d_timer::kBasePanes;
  for (int g = 0; g < kGroups; ++g) {
    mGroups[g].set(d_timer::findPane(mScreen, names.groups[g]));
  }
  for (int d = 0; d < 2; ++d) {
    for (int k = 0; k < 2; ++k) {
      mNowDigits[d][k] = d_timer::findPane(mScreen, names.now[d][k]);
      mMaxDigits[d][k] = d_timer::findPane(mScreen, names.max[d][k]);
    }
    mSlash[d] = d_timer::findPane(mScreen, names.slash[d]);
  }
  if (names.time) {
    for (int i = 0; i < 6; ++i) {
      char name[8] = {'t', '_', 'n', '_', static_cast<char>('6' - i), '\0'};
      mTimePanes[i][0] = d_timer::findPane(mScreen, name);
      name[5] = '_';
      name[6] = 's';
      mTimePanes[i][1] = d_timer::findPane(mScreen, name);
    }
  }
  if (race) {
    if (J2DPane* pane = d_timer::findPane(mScreen, "w_target")) {
      pane->hide();
    }
    if (J2DPane* pane = d_timer::findPane(mScreen, "target")) {
      pane->show();
    }
  }
  mGetInGroup = d_timer::findPane(mGetInScreen, "get_in_n");
  mGetInAll = d_timer::findPane(mGetInScreen, "n_all");
  mGetInText[0] = d_timer::findPane(mGetInScreen, "get_in");
  mGetInText[1] = d_timer::findPane(mGetInScreen, "get_in_s");
  placeGroups(0);
}

void dDlst_TimerScrnDraw_c::hideDenominator() {
  mDenominatorShown = false;
  for (int d = 0; d < 2; ++d) {
    for (J2DPane* pane : {mMaxDigits[d][0], mMaxDigits[d][1], mSlash[d]}) {
      if (pane != nullptr) {
        pane->hide();
      }
    }
  }
}

void dDlst_TimerScrnDraw_c::changeNumberTexture(J2DPane* pane, int digit) {
  auto* picture = dynamic_cast<J2DPicture*>(pane);
  if (picture == nullptr) {
    return;
  }
  const char* name = dMeter2Info_getNumberTextureName(digit < 0 || digit > 9 ? 0 : digit);
  JKRArchive* archive = dComIfGp_getMain2DArchive();
  if (name == nullptr || archive == nullptr) {
    return;
  }
  if (const auto* image = static_cast<const ResTIMG*>(archive->getResource(0x54494D47u /* TIMG */, name))) {
    picture->changeTexture(image, 0);
  }
}

void dDlst_TimerScrnDraw_c::setShowType(u8 type) {
  mShowType = type;
  dComIfGp_getPlay().setTimerType(type);
  const bool timer = (type & 1) != 0;
  const bool counter = (type & 2) != 0;
  for (int g = kGroupCounter; g < kGroups; ++g) {
    if (J2DPane* pane = mGroups[g].mPane) {
      (g == kGroupTimer ? timer : counter) ? pane->show() : pane->hide();
    }
  }
}

void dDlst_TimerScrnDraw_c::setTimer(s32 ms) {
  dMeter2Info_setTimeMs(ms);
  if (ms < 0) {
    ms = 0;
  }
  if (ms >= 6000000) {
    const u8 max[6] = {9, 9, 5, 9, 9, 9};
    std::memcpy(mTimeDigits, max, sizeof(max));
  } else {
    const s32 minutes = ms / 60000;
    const s32 seconds = ms / 1000 % 60;
    const s32 hundredths = ms / 10 % 100;
    mTimeDigits[0] = static_cast<u8>(minutes / 10);
    mTimeDigits[1] = static_cast<u8>(minutes % 10);
    mTimeDigits[2] = static_cast<u8>(seconds / 10);
    mTimeDigits[3] = static_cast<u8>(seconds % 10);
    mTimeDigits[4] = static_cast<u8>(hundredths / 10);
    mTimeDigits[5] = static_cast<u8>(hundredths % 10);
  }
  for (int i = 0; i < 6; ++i) {
    changeNumberTexture(mTimePanes[i][0], mTimeDigits[i]);
    changeNumberTexture(mTimePanes[i][1], mTimeDigits[i]);
  }
}

void dDlst_TimerScrnDraw_c::setCounter(u8 now, u8 max) {
  const s32 target = now > 99 ? 99 : now;
  if (mNowCount < 0) {
    mNowCount = 0;
  } else if (mNowCount < target) {
    ++mNowCount;
    mFlashCounter = 0;
  } else if (mNowCount > target) {
    --mNowCount;
    if (mMode == 3 || mMode == 4) {
      mFlashCounter = 60;
    }
  }
  if (mFlashCounter > 0) {
    --mFlashCounter;
  }
  const s32 maxTarget = max > 99 ? 99 : max;
  if (mMaxCount < 0) {
    mMaxCount = 0;
  } else if (mMaxCount < maxTarget) {
    ++mMaxCount;
  } else if (mMaxCount > maxTarget) {
    --mMaxCount;
  }
  const JUtility::TColor tint = mFlashCounter > 0 ? JUtility::TColor(255, 0, 0, 255) : JUtility::TColor(255, 255, 0, 255);
  for (int d = 0; d < 2; ++d) {
    const int now = d == 0 ? mNowCount / 10 : mNowCount % 10;
    const int most = d == 0 ? mMaxCount / 10 : mMaxCount % 10;
    for (int k = 0; k < 2; ++k) {
      changeNumberTexture(mNowDigits[d][k], now);
      changeNumberTexture(mMaxDigits[d][k], most);
    }
    if (auto* picture = dynamic_cast<J2DPicture*>(mNowDigits[d][0])) {
      picture->setWhite(tint);
    }
  }
}

bool dDlst_TimerScrnDraw_c::isActive(int slot) const {
  const f32 frame = mPopups[slot].mFrame;
  return frame > 0.0f && frame < popupEnd();
}

int dDlst_TimerScrnDraw_c::activePopups() const {
  int n = 0;
  for (int slot = 1; slot < kSlots; ++slot) {
    n += isActive(slot) ? 1 : 0;
  }
  return n;
}

int dDlst_TimerScrnDraw_c::createStart(u16 message) {
  mPopupMessage = message;
  d_timer::setMessage(mGetInText[0], message);
  d_timer::setMessage(mGetInText[1], message);
  for (int slot = 0; slot < kSlots; ++slot) {
    if (isActive(slot)) {
      return 0;
    }
  }
  mPopups[0] = popup_c{40.0f, -1.0f, 0, 0, 1, 0};
  mPopupCount = 1;
  return 1;
}

int dDlst_TimerScrnDraw_c::createGetIn(s16 x, s16 y) {
  mPopupMessage = d_timer::kGetInMessage;
  d_timer::setMessage(mGetInText[0], mPopupMessage);
  d_timer::setMessage(mGetInText[1], mPopupMessage);
  if (activePopups() >= kPopupMax) {
    return 0;
  }
  int slot = 1;
  while (slot < kSlots && isActive(slot)) {
    ++slot;
  }
  popup_c& popup = mPopups[slot];
  popup = popup_c{40.0f, -1.0f, x, y, 0, 0};
  if (!g_timerHIO.mPlaceAtPoint) {
    int cell = 0;
    for (; cell < kCells; ++cell) {
      bool held = false;
      for (int other = 1; other < kSlots && !held; ++other) {
        held = other != slot && mPopups[other].mCell == cell && mPopups[other].mFrame > 40.0f && isActive(other);
      }
      if (!held) {
        break;
      }
    }
    popup.mCell = static_cast<u8>(cell);
    if (cell < 9) {
      popup.mX = d_timer::kCellOffsets[cell][0];
      popup.mY = d_timer::kCellOffsets[cell][1];
    } else {
      popup.mX = static_cast<s16>(d_timer::randomIn(-200, 200));
      popup.mY = static_cast<s16>(d_timer::randomIn(-150, 150));
    }
    popup.mX = static_cast<s16>(popup.mX + d_timer::randomIn(-20, 20));
    popup.mY = static_cast<s16>(popup.mY + d_timer::randomIn(-20, 20));
  }
  d_timer::playSound(75);
  ++mPopupCount;
  return 1;
}

bool dDlst_TimerScrnDraw_c::closeAnime() {
  mClosingPending = true;
  return mCloseFrame >= 7.0f;
}

bool dDlst_TimerScrnDraw_c::checkStartAnimeEnd() const {
  return mPopups[0].mKind == 1 && mPopups[0].mSparkleFrame == 0.0f;
}

void dDlst_TimerScrnDraw_c::presentAnims(u32 steps) {
  const f32 n = static_cast<f32>(steps);
  if (mClosingPending) {
    mCloseFrame = d_timer::approach(mCloseFrame, 7.0f, n);
  } else if (mOpeningPending) {
    mAnimeFrame = d_timer::approach(mAnimeFrame, 23.0f, n);
    mTimerOpen = mTimerOpen || mAnimeFrame >= 15.0f;
    mOpen = mOpen || mAnimeFrame >= 22.0f;
    mOpeningDone = mOpeningDone || mAnimeFrame > 22.0f;
  }
  if (mMoving) {
    mTimerOffset[1] = d_timer::approach(mTimerOffset[1], 145.0f, 25.0f * n);
  }
  placeGroups(steps);
  const f32 hold = 60.0f + g_timerHIO.mPopupHold;
  for (popup_c& popup : mPopups) {
    if (popup.mFrame <= 0.0f || popup.mFrame >= popupEnd()) {
      continue;
    }
    if (popup.mFrame < 60.0f) {
      popup.mFrame = d_timer::approach(popup.mFrame, 60.0f, g_timerHIO.mPopupRise * n);
    } else if (popup.mFrame < hold) {
      popup.mFrame = d_timer::approach(popup.mFrame, hold, n);
    } else {
      popup.mFrame = d_timer::approach(popup.mFrame, popupEnd(), n);
    }
    const int kind = popup.mKind == 1 ? 1 : 0;
    if (popup.mSparkleFrame > 0.0f) {
      popup.mSparkleFrame = popup.mSparkleFrame > n ? popup.mSparkleFrame - n : 0.0f;
    } else if (popup.mSparkleFrame < 0.0f && popup.mFrame > g_timerHIO.mSparkleStart[kind]) {
      popup.mSparkleFrame = 18.0f - g_timerHIO.mSparkleOffset[kind];
    }
  }
}

void dDlst_TimerScrnDraw_c::placeGroups(u32 steps) {
  const f32 n = static_cast<f32>(steps);
  const bool talk = dComIfGp_event_getMode() == dEvt_control_c::MODE_TALK;
  mTimerFade = d_timer::moveToward(mTimerFade, !mShown || (mTimerOpen && talk) ? 5.0f : 0.0f, n);
  mCountFade = d_timer::moveToward(mCountFade, !mShown || (mOpen && talk) ? 5.0f : 0.0f, n);
  const f32 tuning = g_timerHIO.mAlpha[mShowKind < 3 ? mShowKind : 1] * mGlobalAlpha;
  f32 timerX = 0.0f;
  f32 countX = 0.0f;
  f32 timerAlpha = 0.0f;
  f32 countAlpha = 0.0f;
  if (mClosingPending) {
    const f32 f = mCloseFrame;
    timerX = countX = -50.0f * f * f / 49.0f;
    timerAlpha = countAlpha = (7.0f - f) * (7.0f - f) / 49.0f;
  } else {
    const f32 t = mAnimeFrame < 15.0f ? mAnimeFrame : 15.0f;
    const f32 c = mAnimeFrame < 7.0f ? 0.0f : mAnimeFrame > 22.0f ? 15.0f : mAnimeFrame - 7.0f;
    timerX = (1.0f - t * t / 225.0f) * -50.0f;
    countX = (1.0f - c * c / 225.0f) * -50.0f;
    timerAlpha = t * t / 225.0f;
    countAlpha = c * c / 225.0f;
  }
  timerAlpha *= (5.0f - mTimerFade) * (5.0f - mTimerFade) / 25.0f * tuning;
  countAlpha *= (1.0f - mCountFade * mCountFade / 25.0f) * tuning;
  mGroups[kGroupParent].place(0.0f, 0.0f, mGlobalAlpha);
  mGroups[kGroupTimer].place(timerX + mTimerOffset[0], mTimerOffset[1], timerAlpha);
  mGroups[kGroupCounter].place(countX, 0.0f, countAlpha);
  mGroups[kGroupIcon].place(countX, 0.0f, countAlpha);
}

void dDlst_TimerScrnDraw_c::placePopup(int slot) {
  const popup_c& popup = mPopups[slot];
  const f32 hold = 60.0f + g_timerHIO.mPopupHold;
  const f32 fade = g_timerHIO.mPopupFade;
  f32 alpha = 1.0f;
  if (popup.mFrame > hold && fade > 0.0f) {
    const f32 left = popupEnd() - popup.mFrame;
    alpha = left * left / (fade * fade);
  }
  f32 y = popup.mY;
  if (slot != 0 && !g_timerHIO.mPlaceAtPoint) {
    const f32 rise = popup.mFrame - 40.0f;
    y -= 0.075f * rise * rise;
  }
  if (mGetInAll != nullptr) {
    mGetInAll->mTranslateX = g_timerHIO.mPopupX + popup.mX;
    mGetInAll->mTranslateY = g_timerHIO.mPopupY + y;
    mGetInAll->mScaleX = mGetInAll->mScaleY = g_timerHIO.mPopupScale;
    mGetInAll->setAlpha(d_timer::alphaByte(alpha));
  }
}

void dDlst_TimerScrnDraw_c::draw() {
  presentAnims(1);
  J2DGrafContext* port = dComIfGp_getCurrentGrafPort();
  if (port == nullptr) {
    return;
  }
  if (mScreen != nullptr) {
    mScreen->draw(0.0f, 0.0f, port);
  }
  if (mGetInScreen != nullptr) {
    for (int slot = 0; slot < kSlots; ++slot) {
      if (isActive(slot)) {
        placePopup(slot);
        mGetInScreen->draw(0.0f, 0.0f, port);
      }
    }
  }
}

// ---- Timer

s32 dTimer_c::getTimeMs() const { return static_cast<s32>((mNow - mStart - mPaused) / kTicksPerMs); }

s32 dTimer_c::getRestTimeMs() const { return static_cast<s32>((mStart + mPaused + mLimit - mNow) / kTicksPerMs); }

int dTimer_c::start(int mode) {
  if (mState > kWaitCountdown) {
    return 0;
  }
  mState = kRunning;
  mStart = mNow = sGetTime();
  if (mode >= 3 && mode <= 6) {
    mStop = mNow;
    mStopped = 1;
    mReason = kReasonCountdown;
    mReady = 1;
    mCountdown = g_timerHIO.mStartCountdown;
    if (mode != 3) {
      if (mScreen != nullptr) {
        mScreen->createStart(d_timer::kStartMessage);
      }
      mCountdown = static_cast<s16>(mCountdown + g_timerHIO.mStartExtra);
    }
  }
  return 1;
}

int dTimer_c::start(int mode, s16 countdown) {
  if (mState != kNotStarted) {
    return 0;
  }
  if (countdown != -1) {
    mState = kWaitCountdown;
    mCountdown = countdown;
    return 1;
  }
  if ((mode == 2 || mode == 7) && mScreen != nullptr) {
    mScreen->createStart(d_timer::kStartMessage2);
  }
  mCountdown = g_timerHIO.mStartMessage;
  mStart = mNow = sGetTime();
  mStop = mNow;
  mStopped = 1;
  mReason = kReasonCaller;
  mState = kStartMessage;
  return 1;
}

void dTimer_c::stock_start(s16 countdown) {
  if (mState == kNotStarted) {
    mState = kStored;
    mCountdown = countdown;
  }
}

void dTimer_c::stock_start() {
  if (mState == kStored) {
    mState = kRunning;
    mNow = sGetTime();
    mStart = mNow - static_cast<s64>(dComIfGp_getPlay().getTimerNowTimeMs()) * kTicksPerMs;
    mPaused = 0;
  }
}

int dTimer_c::stop(u8 reason) {
  if (mState != kRunning || mStopped != 0 || mReason != 0) {
    return 0;
  }
  mStop = sGetTime();
  mStopped = 1;
  mReason = reason;
  return 1;
}

int dTimer_c::restart(u8 reason) {
  if (mStopped == 0 || mReason != reason || (mState != kRunning && mState != kStartMessage)) {
    return 0;
  }
  mPaused += sGetTime() - mStop;
  mStopped = 0;
  mReason = 0;
  return 1;
}

int dTimer_c::end(int displayCount) {
  if (mState != kRunning) {
    return 0;
  }
  mEnd = sGetTime();
  mNow = mEnd;
  mState = kEnded;
  dComIfGp_getPlay().setTimerNowTimeMs(getTimeMs());
  if (displayCount != -1) {
    mEndDisplay = displayCount;
  }
  return 1;
}

int dTimer_c::_create() {
  const int loaded = dComIfG_resLoad(&mPhase, "Timer");
  if (loaded != cPhs_RES_DONE) {
    return loaded;
  }
  const auto* data = static_cast<const fopMsg_prm_timer*>(fopMsgM_GetAppend(this));
  if (data == nullptr) {
    return cPhs_RES_FAIL;
  }
  dRes_info_c* info = dComIfG_getObjectResInfo("Timer");
  JKRArchive* archive = info != nullptr ? info->getArchive() : nullptr;
  dComIfGp_setAllMapArchive(archive);
  mHeap = fopMsgM_createExpHeap(d_timer::kHeapSize, nullptr);
  if (mHeap == nullptr) {
    return cPhs_RES_FAIL;
  }
  dComIfG_play_c& play = dComIfGp_getPlay();
  const s32 mode = data->mode == 10 ? play.getTimerMode() : static_cast<s32>(data->mode);
  {
    JKRHeap* old = mHeap->becomeCurrentHeap();
    mScreen = new (std::nothrow) dDlst_TimerScrnDraw_c();
    if (mScreen != nullptr) {
      mScreen->setScreen(mode, archive);
    }
    old->becomeCurrentHeap();
  }
  mState = kNotStarted;
  if (data->mode == 10) {
    mMode = play.getTimerMode();
    mLimit = static_cast<s64>(play.getTimerLimitTimeMs()) * kTicksPerMs;
    stock_start(10);
    if (mMode >= 3 && mMode <= 6 && mScreen != nullptr) {
      mScreen->mTimerOffset[1] = 145.0f;
    }
  } else {
    mMode = static_cast<s32>(data->mode);
    mLimit = static_cast<s64>(data->limit_time) * kTicksPerMs;
    mStart = mNow = 0;
  }
  play.setTimerMode(mMode);
  if (data->mode != 10) {
    play.setTimerNowTimeMs(getTimeMs());  // a continued timer keeps the elapsed time it carries
  }
  play.setTimerLimitTimeMs(getLimitTimeMs());
  play.setTimerPtr(reinterpret_cast<dTimer_c*>(this));
  mShowKind = mMode == 2 || mMode == 7 ? 0 : mMode == 8 ? 2 : 1;
  if (mScreen != nullptr) {
    mScreen->setShowType(data->timer_type);
    if (mMode != 2 && mMode != 7) {
      mScreen->hideDenominator();
    }
  }
  mStopped = 0;
  mReason = 0;
  mEnd = 0;
  mPaused = 0;
  mStop = 0;
  mOpenDelay = 0;
  mReady = 0;
  mEndDisplay = 120;
  return cPhs_RES_DONE;
}

int dTimer_c::_execute() {
  if (mMode == 6 && dComIfGs_getLife() == 0) {
    fopMsgM_Delete(this);
    return 1;
  }
  if (mStopped != 0) {
    if (mReason == kReasonPause && !d_timer::held()) {
      restart(kReasonPause);
    } else if (mReason == kReasonCountdown) {
      const s16 was = mCountdown;
      if (was <= 1) {
        mCountdown = 0;
        restart(kReasonCountdown);
      } else {
        --mCountdown;
        if (mCountdown == g_timerHIO.mStartCountdown && mScreen != nullptr) {
          mScreen->mPopupCount = 0;
          if (mMode != 3) {
            mScreen->createStart(d_timer::kCountdownMessage);
          }
        }
      }
    }
  }
  if (mStopped == 0) {
    if (d_timer::held()) {
      stop(kReasonPause);
    }
    mRestMs = getRestTimeMs();
    switch (mState) {
      case kEnded:
      case kClosing:
      case kClosingAnime:
        mNow = mEnd;
        break;
      case kNotStarted:
      case kWaitCountdown:
      case kStored: {
        mStart = mNow = 0;
        if (mState != kNotStarted) {
          const s16 was = mCountdown--;
          if (was <= 1) {
            if (mState == kStored) {
              stock_start();
            } else {
              mState = kNotStarted;
              start(mMode);
            }
          }
        }
        break;
      }
      case kStartMessage:
      case kCountdown: {
        const s16 was = mCountdown--;
        if (was <= 1) {
          mState = kRunning;
        } else if (mState == kStartMessage && mScreen != nullptr && mScreen->checkStartAnimeEnd()) {
          mState = kCountdown;
        }
        break;
      }
      case kRunning: {
        mNow = sGetTime();
        dComIfG_play_c& play = dComIfGp_getPlay();
        play.setTimerNowTimeMs(getTimeMs());
        play.setTimerLimitTimeMs(getLimitTimeMs());
        if (getRestTimeMs() <= 0) {
          mNow = mStart + mLimit;
          mPaused = 0;
          play.setTimerNowTimeMs(getTimeMs());
        }
        if (mMode >= 3 && mMode <= 6 && mScreen != nullptr) {
          mScreen->mMoving = true;
        }
        break;
      }
      default:
        break;
    }
  }
  if (mScreen != nullptr) {
    if (mState == kEnded && mEndDisplay > 0) {
      --mEndDisplay;
    }
    if (mState == kClosingAnime) {
      if (mScreen->closeAnime()) {
        fopMsgM_Delete(this);
        return 1;
      }
    } else if (mState != kNotStarted && mState != kStartMessage) {
      if (mOpenDelay < 6) {
        ++mOpenDelay;
      } else {
        mScreen->anime();
      }
    }
    mScreen->setTimer(showsRemaining() ? getRestTimeMs() : getTimeMs());
    const s16 now = dMeter2Info_getNowCount();
    mScreen->setCounter(static_cast<u8>(now < 0 ? 0 : now > 99 ? 99 : now), dMeter2Info_getMaxCount());
  }
  return 1;
}

int dTimer_c::_draw() {
  if (mScreen == nullptr) {
    return 1;
  }
  if (!d_timer::held()) {
    dComIfGd_set2DOpa(mScreen);
  } else if (mState == kClosingAnime) {
    mScreen->presentAnims(1);
  }
  return 1;
}

int dTimer_c::_delete() {
  if (mHeap != nullptr) {
    JKRHeap* old = mHeap->becomeCurrentHeap();
    delete mScreen;
    mScreen = nullptr;
    old->becomeCurrentHeap();
    fopMsgM_destroyExpHeap(mHeap);
    mHeap = nullptr;
  }
  dComIfG_play_c& play = dComIfGp_getPlay();
  if ((mMode != 3 && mMode != 4) || mState == kClosing || mState == kClosingAnime) {
    play.setTimerNowTimeMs(0);
    play.setTimerLimitTimeMs(0);
    play.setTimerMode(-1);
  } else {
    play.setTimerNowTimeMs(getTimeMs());
    play.setTimerLimitTimeMs(getLimitTimeMs());
  }
  play.setTimerPtr(nullptr);
  dComIfG_resDelete(&mPhase, "Timer");
  dComIfGp_setAllMapArchive(nullptr);
  return 1;
}

// ---- Free functions

u32 dTimer_createTimer(s32 mode, u32 limitMs, u8 showType, u8 byte, f32 a, f32 b, f32 c, f32 d) {
  if (dComIfGp_getPlay().getTimerMode() != -1) {
    return fpcM_ERROR_PROCESS_ID_e;
  }
  return fop_Timer_create(fpcNm_TIMER_e, static_cast<u8>(mode), limitMs, showType, byte, a, b, c, d, nullptr);
}

u32 dTimer_createStockTimer() {
  dComIfG_play_c& play = dComIfGp_getPlay();
  const s32 mode = play.getTimerMode();
  if (mode == -1) {
    return fpcM_ERROR_PROCESS_ID_e;
  }
  if ((mode == 3 || mode == 4) && std::strncmp(dComIfGp_getStartStageName(), "F_SP115", 8) != 0) {
    play.setTimerMode(-1);
    return fpcM_ERROR_PROCESS_ID_e;
  }
  return fop_Timer_create(fpcNm_TIMER_e, 10, 0, play.getTimerType(), 0, 221.0f, 439.0f, 32.0f, 419.0f, nullptr);
}

int dTimer_createGetIn2D(s16 x, s16 y) {
  dTimer_c* t = d_timer::timer();
  return t != nullptr && t->mScreen != nullptr ? t->mScreen->createGetIn(x, y) : 0;
}

bool dTimer_isStart() {
  dTimer_c* t = d_timer::timer();
  return t != nullptr && t->isStart();
}

s32 dTimer_getRestTimeMs() {
  dTimer_c* t = d_timer::timer();
  return t != nullptr ? t->getRestTimeMs() : 0;
}

void dTimer_show() {
  if (dTimer_c* t = d_timer::timer(); t != nullptr && t->mScreen != nullptr) {
    t->mScreen->mShown = true;
  }
}

void dTimer_hide() {
  if (dTimer_c* t = d_timer::timer(); t != nullptr && t->mScreen != nullptr) {
    t->mScreen->mShown = false;
  }
}

bool dTimer_isReadyFlag() {
  dTimer_c* t = d_timer::timer();
  return t != nullptr && t->mReady != 0;
}

namespace d_timer {

int create(void* object) { return static_cast<dTimer_c*>(object)->_create(); }
int destroy(void* object) { return static_cast<dTimer_c*>(object)->_delete(); }
int execute(void* object) { return static_cast<dTimer_c*>(object)->_execute(); }
int isDelete(void*) { return 1; }
int draw(void* object) { return static_cast<dTimer_c*>(object)->_draw(); }

leafdraw_method_class methods = {{create, destroy, execute, isDelete}, draw};

}  // namespace d_timer

msg_process_profile_definition g_profile_TIMER = {
    {-3, 12, 0xFFFD, fpcNm_TIMER_e, &g_fpcLf_Method, sizeof(dTimer_c), 0, 0, &g_fopMsg_Method},
    768,
    &d_timer::methods,
};
