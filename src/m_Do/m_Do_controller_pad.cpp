#include "m_Do/m_Do_controller_pad.h"

#include <algorithm>

#include "JKernel/JKRHeap.h"
#include "JUtility/JUTGamePad.h"
#include "Morvex/SComponent/c_lib.h"
#include "f_ap/f_ap_game.h"
#include "m_Do/m_Do_Reset.h"
#include "m_Do/m_Do_main_state.h"
#include "narwick/pad.h"
#include "vesk/input/menu_pointer.hpp"
#include "vesk/settings/settings.hpp"
#include "vesk/ui/touch_controls.hpp"

JUTGamePad* mDoCPd_c::m_gamePad[4] = {};
interface_of_controller_pad mDoCPd_c::m_cpadInfo[4] = {};

namespace m_Do_controller_pad {

// Analog A and B reach full scale at 15, the triggers at 140.
constexpr f32 kButtonScale = 0.06666667f;
constexpr f32 kTriggerScale = 0.007142857f;

f32 scaled(u8 raw, f32 scale) { return std::min(static_cast<f32>(raw) * scale, 1.0f); }

void lock_check(f32 value, u8* lock, u8* edge) {
  *edge = 0;
  if (value > g_HIO.trigger_on) {
    if (*lock != 1) {
      *edge = 1;
    }
    *lock = 1;
  } else if (value < g_HIO.trigger_off) {
    *lock = 0;
  }
}

}  // namespace m_Do_controller_pad

void mDoCPd_c::create() {
  m_gamePad[0] = new (JKR_HEAP_TOKEN) JUTGamePad(JUTGamePad::EPort1);
  if (mDoMain::developmentMode == 1) {
    m_gamePad[1] = new (JKR_HEAP_TOKEN) JUTGamePad(JUTGamePad::EPort2);
    m_gamePad[2] = new (JKR_HEAP_TOKEN) JUTGamePad(JUTGamePad::EPort3);
    m_gamePad[3] = new (JKR_HEAP_TOKEN) JUTGamePad(JUTGamePad::EPort4);
  } else {
    m_gamePad[1] = nullptr;
    m_gamePad[2] = nullptr;
    m_gamePad[3] = nullptr;
  }
  if (mDoRst::getResetData()->mResetRequest == 0) {
    JUTGamePad::C3ButtonReset::sResetOccurred = false;
    JUTGamePad::C3ButtonReset::sCallback = mDoRst_resetCallBack;
    JUTGamePad::C3ButtonReset::sCallbackArg = nullptr;
  }
  JUTGamePad::sAnalogMode = 3;
  PADSetAnalogMode(3);
  for (interface_of_controller_pad& record : m_cpadInfo) {
    record.mLockL = 0;
    record.mLockLEdge = 0;
    record.mLockR = 0;
    record.mLockREdge = 0;
  }
}

void mDoCPd_c::read() {
  vesk::ui::sync_virtual_input();
  JUTGamePad::read();
  mDoRstData* reset = mDoRst::getResetData();
  if (reset->mResetRequest == 0 && reset->m3ButtonReset != 0) {
    JUTGamePad* pad = JUTGamePad::getGamePad(reset->m3ButtonResetPort);
    if (pad == nullptr || pad->mPortNum == -1 || !pad->mResetHeld) {
      reset->m3ButtonReset = 0;
    }
  }
  for (u32 port = 0; port < 4; ++port) {
    interface_of_controller_pad& record = m_cpadInfo[port];
    JUTGamePad* pad = m_gamePad[port];
    if (pad == nullptr) {
      cLib_memSet(&record, 0, sizeof(record));
      continue;
    }
    convert(&record, pad);
    const u32 kept = ~vesk::menu_pointer::suppressed_pad_buttons(port);
    record.mHold &= kept;
    record.mTrigger &= kept;
    vesk::menu_pointer::finish_pad_suppression_read(port);
    LRlockCheck(&record);
  }
}

void mDoCPd_c::convert(interface_of_controller_pad* record, JUTGamePad* pad) {
  using m_Do_controller_pad::scaled;
  record->mHold = pad->mButton.mHold;
  record->mTrigger = pad->mButton.mTrigger;
  record->mStickX = pad->mMainStick.mPosX;
  record->mStickY = pad->mMainStick.mPosY;
  record->mStickValue = pad->mMainStick.mValue;
  record->mStickAngle = pad->mMainStick.mAngle;
  record->mSubStickX = pad->mSubStick.mPosX;
  record->mSubStickY = pad->mSubStick.mPosY;
  record->mSubStickValue = pad->mSubStick.mValue;
  record->mSubStickAngle = pad->mSubStick.mAngle;
  record->mAValue = scaled(pad->mButton.mAnalogA, m_Do_controller_pad::kButtonScale);
  record->mBValue = scaled(pad->mButton.mAnalogB, m_Do_controller_pad::kButtonScale);
  record->mTriggerL = scaled(pad->mButton.mAnalogL, m_Do_controller_pad::kTriggerScale);
  record->mTriggerR = scaled(pad->mButton.mAnalogR, m_Do_controller_pad::kTriggerScale);
  record->mError = pad->mErrorStatus;
}

void mDoCPd_c::LRlockCheck(interface_of_controller_pad* record) {
  m_Do_controller_pad::lock_check(record->mTriggerL, &record->mLockL, &record->mLockLEdge);
  m_Do_controller_pad::lock_check(record->mTriggerR, &record->mLockR, &record->mLockREdge);
}

s16 mDoCPd_c::getStickAngle3D(u32 port) {
  const s16 angle = m_cpadInfo[port].mStickAngle;
  return vesk::getSettings().game.enableMirrorMode.getValue() ? static_cast<s16>(-angle) : angle;
}

f32 mDoCPd_c::getSubStickX3D(u32 port) {
  const f32 x = m_cpadInfo[port].mSubStickX;
  return vesk::getSettings().game.enableMirrorMode.getValue() ? -x : x;
}

void mDoCPd_c::recalibrate() {
  JUTGamePad::clearForReset();
  JUTGamePad::CRumble::setEnabled(0xF0000000);
}
