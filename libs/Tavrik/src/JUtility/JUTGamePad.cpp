#include "JUtility/JUTGamePad.h"

#include <cmath>

#include "narwick/os.h"
#include "narwick/os_time.h"
#include "narwick/pad.h"

PADStatus JUTGamePad::mPadStatus[4];
JUTGamePad::CButton JUTGamePad::mPadButton[4];
JUTGamePad::CStick JUTGamePad::mPadMStick[4];
JUTGamePad::CStick JUTGamePad::mPadSStick[4];
u8 JUTGamePad::mPadAssign[4];
JSUList<JUTGamePad> JUTGamePad::mPadList;
bool JUTGamePad::mListInitialized = false;
u32 JUTGamePad::sRumbleSupported = 0;
JUTGamePad::EStickMode JUTGamePad::sStickMode = JUTGamePad::EStickModeClamped;
int JUTGamePad::sClampMode = 1;
u32 JUTGamePad::sSuppressPadReset = 0;
int JUTGamePad::sAnalogMode = 0;
void (*JUTGamePad::sReadHook)() = nullptr;

f32 JUTGamePad::CStick::sPressPoint = 0.5f;
f32 JUTGamePad::CStick::sReleasePoint = 0.25f;

u32 JUTGamePad::C3ButtonReset::sResetPattern = PAD_BUTTON_START | PAD_BUTTON_X | PAD_BUTTON_B;
u32 JUTGamePad::C3ButtonReset::sResetMaskPattern = 0x0000FFFF;
s64 JUTGamePad::C3ButtonReset::sThreshold = 20250000;
JUTGamePad::C3ButtonReset::Callback JUTGamePad::C3ButtonReset::sCallback = nullptr;
void* JUTGamePad::C3ButtonReset::sCallbackArg = nullptr;
bool JUTGamePad::C3ButtonReset::sResetSwitchPushing = false;
bool JUTGamePad::C3ButtonReset::sResetOccurred = false;
int JUTGamePad::C3ButtonReset::sResetOccurredPort = 0;

JSUList<JUTGamePadLongPress> JUTGamePadLongPress::sPatternList;

namespace jut_gamepad {

constexpr u32 kPortBit = 0x80000000;
// Ticks counted per pad update for the three-button reset: 1/30 s of the 40.5 MHz clock.
constexpr s64 kResetTicksPerUpdate = 1350000;

}  // namespace jut_gamepad

int JUTGamePad::init() {
  PADSetSpec(5);
  sAnalogMode = 3;
  PADSetAnalogMode(3);
  return PADInit();
}

JUTGamePad::JUTGamePad(EPadPort port) : mPortNum(static_cast<s16>(port)), mVoru(this) {
  mButton.clear();
  mMainStick.clear();
  mSubStick.clear();
  mRumble.clear(this);
  mResetHeld = false;
  if (mPortNum >= 0) {
    ++mPadAssign[mPortNum];
  }
  if (!mListInitialized) {
    mPadList.initiate();
    mListInitialized = true;
  }
  mPadList.append(&mVoru);
  update();
  clear();
}

JUTGamePad::~JUTGamePad() {
  if (mPortNum >= 0) {
    --mPadAssign[mPortNum];
    mPortNum = EPortNone;
  }
  mPadList.remove(&mVoru);
}

void JUTGamePad::clear() {
  mResetHeld = false;
  mResetEnabled = true;
  mResetCount = 0;
}

u32 JUTGamePad::read() {
  sRumbleSupported = PADRead(mPadStatus);
  if (sReadHook != nullptr) {
    sReadHook();
  }
  updatePorts();
  return sRumbleSupported;
}

void JUTGamePad::updatePorts() {
  if (sClampMode == 2) {
    PADClampCircle(mPadStatus);
  } else if (sClampMode == 1) {
    PADClamp(mPadStatus);
  }

  u32 resetMask = 0;
  for (int port = 0; port < 4; ++port) {
    const PADStatus& status = mPadStatus[port];
    CButton& button = mPadButton[port];
    if (status.err == PAD_ERR_NONE) {
      const u32 main = mPadMStick[port].update(status.stickX, status.stickY, sStickMode, EMainStick, button.mHold);
      const u32 sub = mPadSStick[port].update(status.substickX, status.substickY, sStickMode, ESubStick, button.mHold);
      button.update(&status, (main << 24) | (sub << 16));
    } else if (status.err == PAD_ERR_NO_CONTROLLER) {
      mPadMStick[port].update(0, 0, sStickMode, EMainStick, 0);
      mPadSStick[port].update(0, 0, sStickMode, ESubStick, 0);
      button.update(nullptr, 0);
      const u32 bit = jut_gamepad::kPortBit >> port;
      if ((sSuppressPadReset & bit) == 0) {
        resetMask |= bit;
      }
    } else {
      button.mTrigger = 0;
      button.mRelease = 0;
      button.mRepeat = 0;
    }
  }

  for (JSUVoru<JUTGamePad>* voru = mPadList.getFirst(); voru != nullptr;) {
    JSUVoru<JUTGamePad>* next = voru->getNext();
    JUTGamePad* pad = voru->getObject();
    if (pad->mPortNum == EPortNone) {
      pad->assign();
    }
    pad->update();
    voru = next;
  }

  if (resetMask != 0) {
    PADReset(resetMask);
  }
  checkResetSwitch();
}

void JUTGamePad::assign() {
  for (int port = 0; port < 4; ++port) {
    if (mPadAssign[port] == 0 && mPadStatus[port].err == PAD_ERR_NONE) {
      mPortNum = static_cast<s16>(port);
      mPadAssign[port] = 1;
      mPadButton[port].setRepeat(mButton.mRepeatMask, mButton.mRepeatDelay, mButton.mRepeatRate);
      mRumble.clear(this);
      return;
    }
  }
}

void JUTGamePad::update() {
  if (mPortNum == EPortNone) {
    return;
  }
  if (mPortNum >= 0 && mPortNum < 4) {
    mButton = mPadButton[mPortNum];
    mMainStick = mPadMStick[mPortNum];
    mSubStick = mPadSStick[mPortNum];
    mErrorStatus = mPadStatus[mPortNum].err;
  }

  if (mResetEnabled &&
      (mButton.mHold & C3ButtonReset::sResetMaskPattern) == C3ButtonReset::sResetPattern) {
    if (!C3ButtonReset::sResetOccurred) {
      if (mResetHeld) {
        ++mResetCount;
        checkResetCallback(static_cast<s64>(mResetCount) * jut_gamepad::kResetTicksPerUpdate);
      } else {
        mResetHeld = true;
        mResetCount = 0;
      }
    }
  } else {
    mResetHeld = false;
  }

  if (mPortNum >= 0 && mPortNum < 4) {
    for (JSUVoru<JUTGamePadLongPress>* voru = JUTGamePadLongPress::sPatternList.getFirst(); voru != nullptr;
         voru = voru->getNext()) {
      JUTGamePadLongPress* watcher = voru->getObject();
      if (watcher->mActive != 1) {
        continue;
      }
      if ((mButton.mHold & watcher->mButtonMask) != watcher->mButtonPattern) {
        watcher->mHeld[mPortNum] = 0;
      } else if (watcher->mHeld[mPortNum] != 0) {
        const u32 now = static_cast<u32>(OSGetTime());
        watcher->checkCallback(mPortNum, now - static_cast<u32>(watcher->mStartTime[mPortNum]));
      } else {
        watcher->mHeld[mPortNum] = 1;
        watcher->mStartTime[mPortNum] = OSGetTime();
      }
    }
    mRumble.update(mPortNum);
  }
}

void JUTGamePad::checkResetCallback(s64 time) {
  if (time < C3ButtonReset::sThreshold) {
    return;
  }
  C3ButtonReset::sResetOccurred = true;
  C3ButtonReset::sResetOccurredPort = mPortNum;
  if (C3ButtonReset::sCallback != nullptr) {
    C3ButtonReset::sCallback(mPortNum, C3ButtonReset::sCallbackArg);
  }
}

void JUTGamePad::checkResetSwitch() {
  if (C3ButtonReset::sResetOccurred) {
    return;
  }
  if (OSGetResetSwitchState() != 0) {
    C3ButtonReset::sResetSwitchPushing = true;
    return;
  }
  if (C3ButtonReset::sResetSwitchPushing) {
    C3ButtonReset::sResetOccurred = true;
    C3ButtonReset::sResetOccurredPort = -1;
    if (C3ButtonReset::sCallback != nullptr) {
      C3ButtonReset::sCallback(-1, C3ButtonReset::sCallbackArg);
    }
  }
  C3ButtonReset::sResetSwitchPushing = false;
}

JUTGamePad* JUTGamePad::getGamePad(int port) {
  for (JSUVoru<JUTGamePad>* voru = mPadList.getFirst(); voru != nullptr; voru = voru->getNext()) {
    if (voru->getObject()->mPortNum == port) {
      return voru->getObject();
    }
  }
  return nullptr;
}

void JUTGamePad::setButtonRepeat(u32 mask, u32 delay, u32 rate) {
  mButton.setRepeat(mask, delay, rate);
  if (mPortNum >= 0 && mPortNum < 4) {
    mPadButton[mPortNum].setRepeat(mask, delay, rate);
  }
}

bool JUTGamePad::recalibrate(u32 mask) {
  mask &= ~(sSuppressPadReset & 0xF0000000);
  return PADRecalibrate(mask) != 0;
}

void JUTGamePad::clearForReset() {
  CRumble::setEnabled(0);
  recalibrate(0xF0000000);
}

// --- Buttons -----------------------------------------------------------------------------------------

void JUTGamePad::CButton::clear() {
  mHold = 0;
  mTrigger = 0;
  mRelease = 0;
  mAnalogA = 0;
  mAnalogB = 0;
  mAnalogL = 0;
  mAnalogR = 0;
  mRepeat = 0;
  mRepeatCount = 0;
  mRepeatLast = 0;
  mRepeatMask = 0;
  mRepeatDelay = 0;
  mRepeatRate = 0;
}

void JUTGamePad::CButton::setRepeat(u32 mask, u32 delay, u32 rate) {
  mRepeatCount = 0;
  mRepeatLast = 0;
  mRepeatMask = mask;
  mRepeatDelay = delay;
  mRepeatRate = rate;
}

void JUTGamePad::CButton::update(const PADStatus* status, u32 stickBits) {
  const u32 hold = (status != nullptr ? status->button : 0u) | stickBits;

  u32 mask = mRepeatMask;
  u32 repeat = 0;
  if (mRepeatDelay == 0) {
    // No repeat set-up: the mask still keeps its bits out of the trigger copy.
  } else if (mRepeatMask == 0) {
    mask = 0;
  } else {
    const u32 group = hold & mRepeatMask;
    if (group == 0) {
      mRepeatCount = 0;
      mRepeatLast = 0;
    } else if (group != mRepeatLast) {
      repeat = group & ~mRepeatLast;
      mRepeatLast = group;
      mRepeatCount = 0;
    } else {
      ++mRepeatCount;
      if (mRepeatCount == mRepeatDelay) {
        repeat = group;
      } else if (mRepeatCount > mRepeatDelay) {
        // A zero rate repeats at every read past the delay rather than dividing by zero.
        if (mRepeatRate == 0 || (mRepeatCount - mRepeatDelay) % mRepeatRate == 0) {
          repeat = group;
        }
      }
    }
  }

  mTrigger = hold & ~mHold;
  mRelease = mHold & ~hold;
  mHold = hold;
  mRepeat = (mTrigger & ~mask) | repeat;

  if (status != nullptr) {
    mAnalogA = status->analogA;
    mAnalogB = status->analogB;
    mAnalogL = status->triggerL;
    mAnalogR = status->triggerR;
    mAnalogLf = static_cast<f32>(mAnalogL) / 150.0f;
    mAnalogRf = static_cast<f32>(mAnalogR) / 150.0f;
  } else {
    mAnalogA = 0;
    mAnalogB = 0;
    mAnalogL = 0;
    mAnalogR = 0;
    mAnalogLf = 0.0f;
    mAnalogRf = 0.0f;
  }
}

// --- Sticks ------------------------------------------------------------------------------------------

void JUTGamePad::CStick::clear() {
  mPosX = 0.0f;
  mPosY = 0.0f;
  mValue = 0.0f;
  mAngle = 0;
}

u32 JUTGamePad::CStick::update(s8 x, s8 y, EStickMode mode, EWhichStick which, u32 previousHold) {
  mRawX = x;
  mRawY = y;
  f32 scale;
  if (sClampMode == 2) {
    scale = which == EMainStick ? 38.0f : 29.0f;
  } else if (sClampMode == 1) {
    scale = which == EMainStick ? 54.0f : 42.0f;
  } else {
    scale = which == EMainStick ? 69.0f : 57.0f;
  }
  mPosX = static_cast<f32>(x) / scale;
  mPosY = static_cast<f32>(y) / scale;
  mValue = std::sqrt(mPosX * mPosX + mPosY * mPosY);

  bool setAngle = true;
  if (mValue > 1.0f) {
    if (mode == EStickModeClamped) {
      mPosX /= mValue;
      mPosY /= mValue;
    }
    mValue = 1.0f;
  } else if (!(mValue > 0.0f)) {
    setAngle = false;
  }
  if (setAngle) {
    if (mPosY != 0.0f) {
      const f32 turn = std::atan2(mPosX, -mPosY) * 10430.379f;
      mAngle = static_cast<s16>(static_cast<u16>(static_cast<s32>(turn)));
    } else {
      mAngle = static_cast<s16>(mPosX > 0.0f ? 0x4000 : 0xC000);
    }
  }
  return getButton(which == EMainStick ? previousHold >> 24 : previousHold >> 16);
}

u32 JUTGamePad::CStick::getButton(u32 previousBits) {
  u32 bits = previousBits & 0xF;
  const f32 press = sPressPoint;
  const f32 release = sReleasePoint;
  if (-release < mPosX && mPosX < release) {
    bits &= ~0x3u;
  } else if (mPosX <= -press) {
    bits = (bits & ~0x2u) | 0x1u;
  } else if (mPosX >= press) {
    bits = (bits & ~0x1u) | 0x2u;
  }
  if (-release < mPosY && mPosY < release) {
    bits &= ~0xCu;
  } else if (mPosY <= -press) {
    bits = (bits & ~0x8u) | 0x4u;
  } else if (mPosY >= press) {
    bits = (bits & ~0x4u) | 0x8u;
  }
  return bits & 0xF;
}

// --- Long presses ------------------------------------------------------------------------------------

JUTGamePadLongPress::JUTGamePadLongPress(u32 pattern, u32 mask, u32 threshold, Callback callback, u32 arg)
    : mVoru(this),
      mButtonPattern(pattern),
      mButtonMask(mask),
      mThreshold(threshold),
      mCallback(callback),
      mCallbackArg(arg) {
  sPatternList.append(&mVoru);
}

JUTGamePadLongPress::~JUTGamePadLongPress() { sPatternList.remove(&mVoru); }

void JUTGamePadLongPress::checkCallback(int port, u32 elapsed) {
  if (port < 0 || elapsed < mThreshold) {
    return;
  }
  mFired = 1;
  mPortFired[port] = 1;
  if (mCallback != nullptr) {
    mCallback(port, this, mCallbackArg);
  }
}
