// The message object's window: which window a message gets, when a page may be sent, and the
// window's deletion. Placement, the HUD's labels, drawing and the display-rate fades stand in as
// nothing until the windows draw.
#include "JKernel/JKRExpHeap.h"
#include "JKernel/JKRHeap.h"
#include "Q4AudioLib/Q4SeqMgr.h"
#include "Q4AudioLib/Q4StatusMgr.h"
#include "d/actor/d_a_player.h"
#include "d/d_com_inf_game.h"
#include "d/d_meter2_info.h"
#include "d/d_msg_class.h"
#include "d/d_msg_object.h"
#include "d/d_msg_out_font.h"
#include "d/d_msg_scrn_base.h"
#include "m_Do/m_Do_controller_pad.h"
#include "vesk/settings/settings.hpp"
#include "zuzuvavi/log.hpp"

namespace d_msg_object_window {
namespace {

const zuzuvavi::Log windowLog("dMsg");

// Window kinds that get a window of their own; every other kind gets the talk window.
bool has_own_window(u8 kind) {
  switch (kind) {
    case 1:
    case 2:
    case 5:
    case 6:
    case 7:
    case 9:
    case 10:
    case 12:
    case 13:
    case 15:
    case 16:
    case 17:
    case 19:
      return true;
    default:
      return false;
  }
}

}  // namespace
}  // namespace d_msg_object_window

void dMsgObject_c::talkStartInit() {
  if (mReference == nullptr) {
    return;
  }
  const u8 kind = mReference->getWindowKind();
  bool remade = false;
  bool notice = false;
  if (kind != mOutputType && mScrnDraw != nullptr) {
    if (kind == 15 && dComIfGp_isHeapLockFlag() == 5) {
      d_msg_object_window::windowLog.error("MESSAGE_BOX_NOTICE cannot be created during a conversation");
      notice = true;
    } else {
      delete_screen(false);
      remade = true;
    }
  }
  if (!notice) {
    mOutputType = kind;
  }
  u8 lock = dComIfGp_isHeapLockFlag();
  if (lock == 8 || (lock == 5 && dMeter2Info_isFloatingMessageVisible() && !mStringMode)) {
    if (dMeter2_c* meter = dMeter2Info_getMeterClass()) {
      meter->emphasisButtonDelete();
    }
  }
  lock = dComIfGp_isHeapLockFlag();
  const bool heapFree = lock == 0 || (lock == 5 && mOutputType != 15) ||
                        (lock >= 1 && lock <= 3 && !mStringMode && mTalkHeap != nullptr);
  if (mScrnDraw != nullptr || dMeter2Info_getFloatingMessageID() == 5099 || !heapFree) {
    return;
  }
  if (!remade && (lock == 0 || lock == 5)) {
    dComIfGp_setHeapLockFlag(7);
  }
  if (mTalkHeap == nullptr) {
    mTalkHeap = dComIfGp_getSubHeap2D(7);
  }
  if (mOutFont == nullptr) {
    mOutFont = new (JKR_HEAP_TOKEN) COutFont_c(0);
    if (mOutFont != nullptr) {
      mOutFont->createPane();
    }
  }
  // Every kind gets the base window until the windows exist.
  mScrnDraw = new (JKR_HEAP_TOKEN) dMsgScrnBase_c();
  if (mScrnDraw == nullptr) {
    return;
  }
  if (!d_msg_object_window::has_own_window(mOutputType)) {
    if (!mTalkIn) {
      Q4StatusMgr::talkIn();
    }
    mTalkIn = true;
  }
  if (mMessageID == 3187 || mMessageID == 3142) {
    if (Q4SeqMgr* music = Q4SeqMgr::getInstance()) {
      music->changeBgmStatus(1);
    }
  }
  mScrnDraw->mMessageId = static_cast<u16>(mMessageID);
  mScrnDraw->mOutFont = mOutFont;
  mFrame = 0.0f;
  mDecided = 0;
  const f32 start = remade ? 1.0f : 0.0f;
  mScrnDraw->fukiScale(start);
  mScrnDraw->fukiAlpha(start);
  if (mOutFont != nullptr) {
    mOutFont->setAlphaRatio(start);
  }
  fukiPosCalc(isHowlMessage());
  mScrnDraw->arwAnimeInit();
  mScrnDraw->dotAnimeInit();
  mReference->clearTextBuffers();
}

void dMsgObject_c::presentAnims() {}

void dMsgObject_c::fukiPosCalc(bool) {}

u8 dMsgObject_c::isSend() {
  dComIfGp_setDoStatusForce(0, 0);
  const bool cancelPress = dComIfGp_checkMesgCancelButton() != 0;
  if (cancelPress) {
    dComIfGp_setMesgCancelButton(0);
  }
  if (mSendBlock != 0) {
    return 0;
  }
  const u8 fallback = mSelectState != 0 || mDecided != 0 ? 2 : 0;
  if (mReference == nullptr || mReference->getPageEndMode() != 0) {
    return fallback;
  }
  setButtonStatusLocal();
  if (isHowlMessage()) {
    if ((mSendFlags & 2) != 0) {
      mSendFlags &= static_cast<u8>(~3);
      return 2;
    }
    return fallback;
  }
  const u32 trigger = mDoCPd_c::m_cpadInfo[0].mTrigger;
  const u32 hold = mDoCPd_c::m_cpadInfo[0].mHold;
  if (vesk::getSettings().game.instantText.getValue() && (hold & 0x200) != 0 && !isShopItemMessage()) {
    return 2;
  }
  if ((trigger & 0x100) != 0) {
    return 2;
  }
  const bool pressB = (trigger & 0x200) != 0;
  if (pressB || cancelPress) {
    return pressB ? 2 : 1;
  }
  return fallback;
}

void dMsgObject_c::setButtonStatusLocal() {}

void dMsgObject_c::delete_screen(bool full) {
  jkrDelete(mOutFont);
  mOutFont = nullptr;
  if (mScrnDraw != nullptr) {
    jkrDelete(mScrnDraw);
    mScrnDraw = nullptr;
    if (full) {
      if (dComIfGp_isHeapLockFlag() == 5) {
        dComIfGp_offHeapLockFlag(7);
      }
      mTalkHeap = nullptr;
    }
  } else if (full) {
    mTalkHeap = nullptr;
  }
}

bool dMsgObject_c::isDraw() {
  if (mStatus == 0 || mStatus == STATUS_WAIT || mStatus == STATUS_STRING) {
    return false;
  }
  return !(mStatus == STATUS_OUTNOW && mStatusAtStep == STATUS_CONTINUE);
}

bool dMsgObject_c::isTalkMessage() {
  return !isKanbanMessage() && !isPlaceMessage() && !isBossMessage() && !isHowlMessage() && !isStaffMessage();
}
bool dMsgObject_c::isKanbanMessage() { return mOutputType == 2 || mOutputType == 6 || mOutputType == 15; }
bool dMsgObject_c::isPlaceMessage() { return mOutputType == 12; }
bool dMsgObject_c::isStaffMessage() { return mOutputType == 7; }
bool dMsgObject_c::isBossMessage() { return mOutputType == 19; }
bool dMsgObject_c::isBookMessage() { return false; }
bool dMsgObject_c::isHowlMessage() { return mOutputType == 17; }
bool dMsgObject_c::isGetItemMessage() { return mOutputType == 9; }
bool dMsgObject_c::isSaveMessage() { return mOutputType == 16; }
bool dMsgObject_c::isDavovaMessage() {
  return mOutputType == 13 && (mMessageID == 2003 || mMessageID == 2038 || mMessageID == 2042);
}

bool dMsgObject_c::isDavovaNormalTalkWait() {
  if (mOutputType != 13 || isDavovaMessage()) {
    return true;
  }
  // The companion's talk state is read once the companion exists.
  return daPy_py_c::m_duvuzActor != nullptr;
}

bool dMsgObject_c::isDavovaTalkWait() { return false; }

// The shop lists of the message groups come with the windows.
bool dMsgObject_c::isShopItemMessage() { return false; }
