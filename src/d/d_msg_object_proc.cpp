// The message object's game step: one procedure per status word.
#include "JKernel/JKRExpHeap.h"
#include "JKernel/JKRHeap.h"
#include "Q4AudioLib/Q4SeqMgr.h"
#include "Q4AudioLib/Q4SpeechMgr2.h"
#include "Q4AudioLib/Q4StatusMgr.h"
#include "d/actor/d_a_obj_ssitem.h"
#include "d/actor/d_a_player.h"
#include "d/d_com_inf_game.h"
#include "d/d_demo.h"
#include "d/d_meter2_info.h"
#include "d/d_msg_class.h"
#include "d/d_msg_object.h"
#include "d/d_msg_out_font.h"
#include "d/d_msg_scrn_base.h"
#include "d/d_save.h"
#include "f_pc/f_pc_executor.h"
#include "f_pc/f_pc_name.h"
#include "m_Do/m_Do_controller_pad.h"
#include "m_Do/m_Do_ext_heap.h"
#include "vesk/input/menu_pointer.hpp"
#include "zuzuvavi/log.hpp"

namespace d_msg_object_proc {
namespace {

const zuzuvavi::Log msgLog("dMsg");

bool trigger_a() { return (mDoCPd_c::m_cpadInfo[0].mTrigger & 0x100) != 0; }
bool trigger_b() { return (mDoCPd_c::m_cpadInfo[0].mTrigger & 0x200) != 0; }

bool is_event_label(int label) { return dComIfGs_isEventBit(dSv_event_flag_c::saveBitLabels[label]) != 0; }
void on_event_label(int label) { dComIfGs_onEventBit(dSv_event_flag_c::saveBitLabels[label]); }

// Statuses whose step works on the window.
bool needs_window(u16 status) {
  switch (status) {
    case dMsgObject_c::STATUS_OPEN:
    case dMsgObject_c::STATUS_OUTWAIT:
    case dMsgObject_c::STATUS_OUTNOW:
    case dMsgObject_c::STATUS_SELECT2:
    case dMsgObject_c::STATUS_SELECT3:
    case dMsgObject_c::STATUS_CONTINUE:
    case dMsgObject_c::STATUS_FINISH:
    case dMsgObject_c::STATUS_END:
    case dMsgObject_c::STATUS_SELECT_OTHER:
    case dMsgObject_c::STATUS_INPUT:
    case dMsgObject_c::STATUS_SELECT_END:
      return true;
    default:
      return false;
  }
}

// Page ends that the program sends: no arrow to animate.
bool is_program_page_end(u8 mode) { return mode == 1 || mode == 3 || mode == 4 || mode == 6; }

u8 cursor_plus_one(u8 cursor) { return cursor == 255 ? 255 : static_cast<u8>(cursor + 1); }

}  // namespace
}  // namespace d_msg_object_proc

int dMsgObject_c::_execute() {
  if (mTalkHeap != nullptr) {
    mSavedHeap = mDoExt_setCurrentHeap(mTalkHeap);
  }
  if (mKillFlag) {
    if (mStatus == STATUS_WAIT) {
      mTalkRequested = false;
      mDemoRequested = false;
    } else {
      mStatus = STATUS_DELETE;
    }
    mKillFlag = false;
  }
  dMeter2Info_decMsgKeyWaitTimer();
  mControlReady = mControl != nullptr && mControl->update();
  if (g_MsgObject_HIO_c.mTestControl != 0 && mControl != nullptr) {
    if (mReference != nullptr && mReference->mNextMessageCode != 0) {
      mControl->reset();
      mControl->setMessageCode(mReference->mNextMessageCode);
      mReference->mNextMessageCode = 0;
      mReference->clearTextBuffers();
    }
    mControlReady = mControl->update();
  }
  mStatusAtStep = mStatus;
  mSelectResult = 0;

  if (mScrnDraw == nullptr && d_msg_object_proc::needs_window(mStatus)) {
    // A message that got no window (the 2D heap was not free for one) goes at once.
    d_msg_object_proc::msgLog.warn("message {} has no window in status {}; deleting it", mMessageID, mStatus);
    mStatus = STATUS_DELETE;
  } else {
    switch (mStatus) {
      case STATUS_WAIT:
        waitProc();
        break;
      case STATUS_OPEN:
        openProc();
        break;
      case STATUS_OUTWAIT:
        outwaitProc();
        break;
      case STATUS_OUTNOW:
        outnowProc();
        break;
      case STATUS_SELECT2:
      case STATUS_SELECT3:
      case STATUS_SELECT_OTHER:
        selectProc();
        break;
      case STATUS_CONTINUE:
        continueProc();
        break;
      case STATUS_FINISH:
        finishProc();
        break;
      case STATUS_END:
        endProc();
        break;
      case STATUS_DELETE:
        deleteProc();
        break;
      case STATUS_INPUT:
        inputProc();
        break;
      case STATUS_SELECT_END:
        selectEndProc();
        break;
      default:
        break;
    }
  }

  if (mReference != nullptr && isDraw() && !isPlaceMessage() && mReference->mCharCnt != mLastTextCount) {
    mLastTextCount = mReference->mCharCnt;
    if (Q4SpeechMgr2* speech = Q4SpeechMgr2::getInstance()) {
      speech->setTextCount(mLastTextCount);
    }
  }
  if (mScrnDraw != nullptr) {
    mScrnDraw->exec();
  }
  if (mReference != nullptr && mWaitCount >= 0 && static_cast<u32>(mWaitCount) < mReference->mPageEndCount) {
    ++mWaitCount;
  }
  mLastStatus = mStatus;
  mSendBlock = 0;
  if (mSavedHeap != nullptr) {
    mDoExt_setCurrentHeap(mSavedHeap);
    mSavedHeap = nullptr;
  }
  return 1;
}

int dMsgObject_c::_draw() {
  if (mStatus == 0 || mStatus == STATUS_WAIT || mStatus == STATUS_STRING) {
    return 1;
  }
  if (isDraw()) {
    if (mControl != nullptr) {
      mControl->render();
    }
    if (mScrnDraw != nullptr && mReference != nullptr) {
      jmessage_tReference& r = *mReference;
      mScrnDraw->setString(r.mText, r.mTextCopy);
      mScrnDraw->setRubyString(r.mRubyText);
      mScrnDraw->setSelectString(r.mSelectText[0], r.mSelectText[1], r.mSelectText[2]);
      mScrnDraw->setSelectRubyString(r.mSelectRubyText[0], r.mSelectRubyText[1], r.mSelectRubyText[2]);
    }
  }
  if (mScrnDraw != nullptr) {
    if (dComIfGp_isPauseFlag()) {
      dComIfGd_set2DOpaTop(mScrnDraw);
    } else {
      dComIfGd_set2DOpa(mScrnDraw);
    }
    mScrnDraw->multiDraw();
  }
  return 1;
}

void dMsgObject_c::waitProc() {
  if (!mTalkRequested && !mDemoRequested) {
    if (!mControlReady) {
      return;
    }
    if (mStringMode) {
      mStatus = STATUS_STRING;
      return;
    }
  } else {
    if (!isDavovaNormalTalkWait()) {
      return;
    }
    const bool cameraReady = dComIfGp_checkCameraAttentionStatus(dComIfGp_getPlayerCameraID(0), 4);
    if (!cameraReady && mCameraCancel == 0 && !dComIfGp_isPauseFlag()) {
      return;
    }
    if (!mControlReady) {
      if (mMessageID >= 1151 && mMessageID <= 1159) {
        setMessageIndexDemo(mMessageID, true);
      } else {
        setMessageIndex(mMessageID, mSelectMessageID, true);
      }
      return;
    }
  }
  dComIfGp_setMesgCancelButton(0);
  mNumberInput = 0;
  mStatus = STATUS_OPEN;
  if (isTalkMessage()) {
    seStart(0x61);
  }
}

void dMsgObject_c::openProc() {
  const bool duvuz = isDavovaMessage();
  const bool threeWay = mMessageID == 2042;
  if (duvuz && mReference != nullptr) {
    const u8 cursor = mReference->getSelectPos();
    if (mFrame == 0.0f) {
      mSelectState = 0;
      if (mScrnDraw != nullptr) {
        if (threeWay) {
          mScrnDraw->selectAnimeInit(3, cursor, mReference->mOptionBoxWidth, mReference->mOptionRubyBits);
        } else {
          mScrnDraw->selectAnimeInit(2, d_msg_object_proc::cursor_plus_one(cursor), mReference->mOptionBoxWidth,
                                     mReference->mOptionRubyBits);
        }
      }
      mReference->setPageState(0);
    } else {
      bool cancel = false;
      if (d_msg_object_proc::trigger_a() && cursor != 255) {
        mSelectState = 1;
        mFrame = 9.0f;
      } else if (d_msg_object_proc::trigger_b() && mSelectCancelPos != 0) {
        setSelectCursorPos(static_cast<u8>(mSelectCancelPos - 1));
        mSelectState = 2;
        mFrame = 9.0f;
        cancel = true;
      }
      const u8 now = mReference->getSelectPos();
      if (mScrnDraw != nullptr) {
        if (threeWay) {
          mScrnDraw->selectAnimeMove(3, now, cancel);
        } else {
          mScrnDraw->selectAnimeMove(2, d_msg_object_proc::cursor_plus_one(now), cancel);
        }
      }
    }
  }

  mFrame += 1.0f;
  const f32 n = openLength();
  startAnimation(STATUS_OPEN, mFrame, n);
  const f32 f = n >= 1.0f ? mFrame / n : 1.0f;
  if (mScrnDraw != nullptr) {
    const bool scaled = isKanbanMessage() || isPlaceMessage() || isStaffMessage() || isBossMessage();
    mScrnDraw->fukiScale(scaled ? f : 1.0f);
    mScrnDraw->fukiAlpha(f);
  }
  if (mOutFont != nullptr) {
    mOutFont->setAlphaRatio(f);
  }
  if (mFrame >= n) {
    if (mScrnDraw != nullptr) {
      mScrnDraw->fukiTrans(0.0f, 0.0f);
    }
    mFrame = 0.0f;
    if (duvuz) {
      mStatus = threeWay ? STATUS_SELECT3 : STATUS_SELECT2;
    } else {
      mStatus = STATUS_OUTNOW;
    }
    endAnimation(mStatus);
  }
}

void dMsgObject_c::outnowProc() {
  if (mReference == nullptr) {
    return;
  }
  mReference->shiftCharCountBuffer();
  if (mReference->mCharAllAlphaRate < 1.0f) {
    if (d_msg_object_proc::trigger_a()) {
      mReference->mCharAllAlphaRate = 1.0f;
    } else {
      mReference->addCharAllAlphaRate();
    }
    const f32 b = mReference->mCharAllAlphaRate;
    if (mScrnDraw != nullptr) {
      mScrnDraw->mFontAlpha = b;
    }
    if (mOutFont != nullptr) {
      mOutFont->setAlphaRatio(b);
    }
    return;
  }
  if (!mReference->isLightEnd()) {
    return;
  }
  if (mReference->mWaitForA == 1) {
    setButtonStatusLocal();
    if (mScrnDraw != nullptr) {
      mScrnDraw->arwAnimeMove();
    }
  }
  const u8 cursor = mReference->getSelectPos();
  switch (mReference->getPageState()) {
    case 1:
      mFrame = 0.0f;
      mStatus = STATUS_OUTWAIT;
      break;
    case 2:
      mSelectState = 0;
      mStatus = STATUS_SELECT2;
      if (mScrnDraw != nullptr) {
        mScrnDraw->selectAnimeInit(2, d_msg_object_proc::cursor_plus_one(cursor), mReference->mOptionBoxWidth,
                                   mReference->mOptionRubyBits);
      }
      break;
    case 3:
      mSelectState = 0;
      mStatus = STATUS_SELECT3;
      if (mScrnDraw != nullptr) {
        mScrnDraw->selectAnimeInit(3, cursor, mReference->mOptionBoxWidth, mReference->mOptionRubyBits);
      }
      break;
    case 4:
    case 5:
      mSelectState = 0;
      mStatus = STATUS_SELECT_OTHER;
      break;
    case 6:
      mStatus = STATUS_INPUT;
      break;
    case 7:
      if (!mTalkRequested || mDemoMessage) {
        mDecided = 0;
        mStatus = STATUS_FINISH;
      } else {
        mStatus = STATUS_FLOW_WAIT;
      }
      break;
    default:
      break;
  }
  mReference->setPageState(0);
}

namespace d_msg_object_proc {
namespace {
// The rendering processor's stack becomes the start of the next page.
void take_page_start(JMessage::TControl* control, JMessage::TProcessor* renderer) {
  if (control == nullptr || renderer == nullptr) {
    return;
  }
  const u32 depth = renderer->getStackDepth();
  control->mSavedStackDepth = depth;
  for (u32 i = 0; i < depth && i < JMessage::TProcessor::kStackSize; ++i) {
    control->mSavedStack[i] = renderer->getStack(i);
  }
}
}  // namespace
}  // namespace d_msg_object_proc

void dMsgObject_c::outwaitProc() {
  if (mScrnDraw != nullptr) {
    mScrnDraw->arwAnimeMove();
  }
  if (isSend() == 0 || mReference == nullptr) {
    return;
  }
  ++mPageCount;
  mReference->mProcessPage = mPageCount;
  d_msg_object_proc::take_page_start(mControl, mRenderProcessor);
  mReference->pageSend();
  mWaitTag = false;
  if (mScrnDraw != nullptr) {
    mScrnDraw->arwAnimeInit();
  }
  if (mRenderProcessor != nullptr) {
    mRenderProcessor->resetRendering();
  }
  mDecided = 0;
  mStatus = STATUS_OUTNOW;
  if (isTalkMessage() && mReference->getGlintMode() != 1) {
    seStart(0x5F);
  }
}

void dMsgObject_c::continueProc() {
  if (mReference == nullptr) {
    return;
  }
  if (!d_msg_object_proc::is_program_page_end(mReference->getPageEndMode()) && mScrnDraw != nullptr) {
    mScrnDraw->arwAnimeMove();
  }
  if (isHowlMessage() && (d_msg_object_proc::trigger_a() || d_msg_object_proc::trigger_b())) {
    return;
  }
  if (isSend() == 0) {
    return;
  }
  d_msg_object_proc::take_page_start(mControl, mRenderProcessor);
  if (mControl != nullptr) {
    mControl->reset();
  }
  mReference->resetCharCountBuffer();
  mWaitCount = 0;
  mDecided = 0;
  if (mEquipBombDirty) {
    updateEquipBombInfoLocal();
  }
  mWaitTag = false;
  setMessageIndex(msg_no, msg_param, true);
  if (mOutFont != nullptr) {
    mOutFont->setAlphaRatio(1.0f);
  }
  if (mScrnDraw != nullptr) {
    mScrnDraw->fukiPosCalc(mReference->getWindowPos());
  }
  mReference->clearTextBuffers();
  if (mScrnDraw != nullptr) {
    mScrnDraw->arwAnimeInit();
  }
  if (mRenderProcessor != nullptr) {
    mRenderProcessor->resetRendering();
  }
  mStatus = STATUS_OUTNOW;
  if (isTalkMessage() && mReference->getGlintMode() != 1) {
    seStart(0x5F);
  }
}

void dMsgObject_c::selectProc() {
  if (mReference == nullptr) {
    return;
  }
  const bool duvuz = isDavovaMessage();
  if (!duvuz) {
    mSelectState = 0;
  }
  const bool waiting = (mScrnDraw != nullptr && mScrnDraw->isSelect()) || mStatus == STATUS_SELECT_OTHER;
  if (waiting) {
    mReference->selectMessage();
    if (dMeter2Info_isShopTalkFlag()) {
      dComIfGp_setAStatusForce(42, 0);
    }
  }
  const bool pressA = d_msg_object_proc::trigger_a();
  const bool pressB = d_msg_object_proc::trigger_b();
  const u8 cancelPos = mSelectCancelPos;
  bool cancel = false;
  u8 clicked = 0;
  if (vesk::menu_pointer::consume_dialog_click(&clicked) && clicked < mReference->mSelectType) {
    if (mReference->mRemeasuring == 0) {
      mReference->setSelectPos(clicked);
    }
    if (mReference->getSelectPos() != 255) {
      mSelectState = 1;
    }
  } else if (pressA) {
    if (mReference->getSelectPos() != 255) {
      mSelectState = 1;
    }
  } else if (pressB && waiting && cancelPos != 0) {
    mReference->setSelectPos(static_cast<u8>(cancelPos - 1));
    const u8 cursor = mReference->getSelectPos();
    if (mScrnDraw != nullptr) {
      if (mStatus == STATUS_SELECT3 && cancelPos <= 3) {
        mScrnDraw->selectAnimeMove(3, cursor, true);
      } else if (mStatus == STATUS_SELECT2 && cancelPos <= 2) {
        mScrnDraw->selectAnimeMove(2, d_msg_object_proc::cursor_plus_one(cursor), true);
      }
    }
    mSelectState = 2;
    cancel = true;
  }

  const u8 cursor = mReference->getSelectPos();
  bool finished = false;
  if (mStatus == STATUS_SELECT_OTHER) {
    finished = true;
  } else if (mStatus == STATUS_SELECT3) {
    if (mSelectState == 2 && cancelPos == 4) {
      finished = true;
    } else {
      finished = mScrnDraw == nullptr || mScrnDraw->selectAnimeMove(3, cursor, cancel);
    }
    mReference->setPageState(0);
  } else if (mStatus == STATUS_SELECT2) {
    if ((duvuz && mSelectState == 0) || !(mSelectState == 2 && cancelPos == 3)) {
      finished = mScrnDraw == nullptr ||
                 mScrnDraw->selectAnimeMove(2, d_msg_object_proc::cursor_plus_one(cursor), cancel);
    } else {
      finished = true;
    }
    mReference->setPageState(0);
  }
  mSelectNum = cursor;

  if (isSend() != 0 && mSelectState != 0 && finished) {
    mSelectState = 0;
    mSelectResult = pressB ? 2 : 1;
    mSelectCancelPos = 0;
    mFrame = 0.0f;
    if (mStatus == STATUS_SELECT_OTHER) {
      mStatus = STATUS_FLOW_WAIT;
      mDecided = 1;
    } else {
      mStatus = STATUS_SELECT_END;
    }
    dMeter2Info_set2DVibration();
    seStart(0x64);
  }
}

void dMsgObject_c::selectEndProc() {
  if (mScrnDraw == nullptr || mScrnDraw->selectAnimeEnd()) {
    mDecided = 1;
    mStatus = STATUS_FLOW_WAIT;
  }
}

void dMsgObject_c::inputProc() {
  dMeter2Info_onShopTalkFlag();
  if (mReference != nullptr) {
    mReference->inputNumber();
  }
  if (isSend() == 0) {
    return;
  }
  mDecided = 0;
  if (d_msg_object_proc::trigger_a()) {
    const s16 amount = mInputNumber;
    if (amount > 0 && !d_msg_object_proc::is_event_label(802)) {
      mShopPaid = true;
    }
    dComIfGp_setItemGemCount(-amount);
    if (!dComIfGs_isTmpBit(0x940)) {
      dMsgObject_addTotalPayment(amount);
      u32 grabbed = 0xFFFFFFFF;
      if (const daPy_py_c* player = static_cast<const daPy_py_c*>(dComIfGp_getPlayer(0))) {
        grabbed = player->getGrabActorID();
      }
      fpcEx_Search(dMsgObject_searchSSItem, &grabbed);
    } else if (amount <= 0) {
      dComIfGs_offTmpBit(0x940);
    } else {
      dMsgObject_addFundRaising(amount);
      if (static_cast<s32>(dMsgObject_getFundRaising()) >= mFundGoal && !d_msg_object_proc::is_event_label(124)) {
        d_msg_object_proc::on_event_label(d_msg_object_proc::is_event_label(376) ? 124 : 376);
        dMsgObject_setFundRaising(0);
      }
    }
  } else if (d_msg_object_proc::trigger_b()) {
    dComIfGs_offTmpBit(0x940);
  } else {
    return;
  }
  dMeter2Info_offShopTalkFlag();
  mStatus = STATUS_FLOW_WAIT;
}

void dMsgObject_c::finishProc() {
  if (mReference == nullptr) {
    return;
  }
  if (mLastStatus != STATUS_FINISH && mTalkRequested && isTalkMessage() && mReference->getGlintMode() != 1) {
    seStart(0x60);
  }
  mReference->selectMessage();
  if (!d_msg_object_proc::is_program_page_end(mReference->getPageEndMode()) && mScrnDraw != nullptr) {
    mScrnDraw->dotAnimeMove();
  }
  const u8 send = isSend();
  bool close = send != 0;
  if (isHowlMessage()) {
    close = close && !d_msg_object_proc::trigger_a() && !d_msg_object_proc::trigger_b();
  }
  if (!close) {
    return;
  }
  if (mMessageID == 3150) {
    if (Q4SeqMgr* music = Q4SeqMgr::getInstance()) {
      music->changeBgmStatus(2);
    }
  }
  mFrame = 0.0f;
  mStatus = STATUS_END;
  if (isTalkMessage() && send == 2) {
    seStart(0x62);
  }
}

void dMsgObject_c::endProc() {
  mFrame += 1.0f;
  const f32 n = closeLength();
  startAnimation(STATUS_END, mFrame, n);
  const f32 alpha = n >= 1.0f ? 1.0f - mFrame / n : 0.0f;
  if (mScrnDraw != nullptr) {
    mScrnDraw->fukiAlpha(alpha);
  }
  if (mOutFont != nullptr) {
    mOutFont->setAlphaRatio(alpha);
  }
  if (mFrame < n) {
    return;
  }
  if (mScrnDraw != nullptr) {
    mScrnDraw->arwAnimeInit();
    mScrnDraw->dotAnimeInit();
  }
  mStatus = mTalkRequested && !mDemoMessage ? STATUS_CLOSED : STATUS_DELETE;
  endAnimation(mStatus);
  mMessageID = 0;
  mRequestID = 0;
  mSelectMessageID = 1000;
  mPageCount = 0;
  mDecided = 0;
  if (mReference != nullptr) {
    mReference->mPage = 0;
  }
}

void dMsgObject_c::deleteProc() {
  if (mSavedHeap != nullptr) {
    mDoExt_setCurrentHeap(mSavedHeap);
    mSavedHeap = nullptr;
  }
  delete_screen(true);
  if (mControl != nullptr) {
    mControl->reset();
  }
  if (mReference != nullptr) {
    mReference->resetCharCountBuffer();
  }
  mWaitCount = 0;
  if (mEquipBombDirty) {
    updateEquipBombInfoLocal();
  }
  dComIfGp_clearMesgAnimeTagInfo();
  dComIfGp_clearMesgCameraTagInfo();
  dComIfGp_clearMesgAnimeAttrInfo();
  dComIfGp_clearMesgFaceAnimeAttrInfo();
  dComIfGp_clearMesgCameraAttrInfo();
  mCameraCancel = 0;
  mOutputTypeRequest = 255;
  mKillFlag = false;
  if (mReference != nullptr) {
    if (mReference->getPageEndMode() != 0) {
      mReference->setPageEndMode(0);
      mSendFlags &= static_cast<u8>(~3);
    }
    if (mReference->getPageState() != 0) {
      mReference->setPageState(0);
    }
  }
  mTalkRequested = false;
  mDemoRequested = false;
  mDemoMessage = false;
  dDemo_c::m_control.setSuspend(dDemo_c::m_control.getSuspend() - 1);
  if (mTalkIn) {
    if (Q4StatusMgr* status = Q4StatusMgr::getInstance()) {
      status->talkOut();
    }
    mTalkIn = false;
  }
  mLastTalkPartner = nullptr;
  mTalkPartner = nullptr;
  for (u8& bag : mSelectBombBag) {
    bag = 255;
  }
  mSelectBombBagNum = 0;
  if (mArrowNum != 0) {
    dComIfGp_setItemArrowNumCount(mArrowNum);
    mArrowNum = 0;
  }
  mOutputType = 255;
  mNowTalkFlowNo = 0;
  mStatus = STATUS_WAIT;
}

void* dMsgObject_searchSSItem(void* process, void* data) {
  base_process_class* p = static_cast<base_process_class*>(process);
  if (p != nullptr && p->proc_name == fpcNm_OBJ_SSITEM_e) {
    daObj_SSItem_c* item = static_cast<daObj_SSItem_c*>(static_cast<fopAc_ac_c*>(static_cast<leafdraw_class*>(p)));
    if (item->getProcessID() == *static_cast<const u32*>(data)) {
      item->setSoldOut();
    }
  }
  return nullptr;
}
