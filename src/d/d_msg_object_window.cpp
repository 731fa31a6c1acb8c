// The message object's window: which window a message gets, where it stands, when a page may be
// sent, the HUD's labels meanwhile, the window's draw, the fades presented at display rate and the
// window's deletion.
#include <algorithm>
#include <iterator>

#include "JKernel/JKRExpHeap.h"
#include "JKernel/JKRHeap.h"
#include "JMessage/control.h"
#include "Q4AudioLib/Q4SeqMgr.h"
#include "Q4AudioLib/Q4StatusMgr.h"
#include "absl/container/flat_hash_map.h"
#include "d/actor/d_a_player.h"
#include "d/d_com_inf_game.h"
#include "d/d_meter2_info.h"
#include "d/d_msg_class.h"
#include "d/d_msg_object.h"
#include "d/d_msg_out_font.h"
#include "d/d_msg_scrn_base.h"
#include "d/d_msg_scrn_boss.h"
#include "d/d_msg_scrn_howl.h"
#include "d/d_msg_scrn_item.h"
#include "d/d_msg_scrn_jimaku.h"
#include "d/d_msg_scrn_kanban.h"
#include "d/d_msg_scrn_place.h"
#include "d/d_msg_scrn_staff.h"
#include "d/d_msg_scrn_talk.h"
#include "d/d_msg_scrn_tree.h"
#include "f_op/f_op_actor.h"
#include "m_Do/m_Do_controller_pad.h"
#include "m_Do/m_Do_lib.h"
#include "vesk/game_clock/game_clock.hpp"
#include "vesk/settings/settings.hpp"
#include "vesk/vdt/frame_animation.hpp"
#include "zuzuvavi/log.hpp"

namespace d_msg_object_window {
namespace {

const zuzuvavi::Log windowLog("dMsg");

// The display-rate record of one message process.
struct MessageAnimation {
  s32 status = -1;
  vesk::vdt::FrameAnimation fade;
  vesk::vdt::FrameAnimation charFade;
};

absl::flat_hash_map<const dMsgObject_c*, MessageAnimation>& sMessageAnimations() {
  static absl::flat_hash_map<const dMsgObject_c*, MessageAnimation> records;
  return records;
}

// Shop-item messages of the message groups 1 to 5, sorted.
constexpr u16 kShopItems1[] = {7001, 7003, 7004, 7005, 7006, 7007, 7008, 7009, 7010, 7013, 7014,
                               7022, 7023, 7028, 7029, 7044, 7045, 7053};
constexpr u16 kShopItems2[] = {5181, 5182, 5251, 5253, 5254, 5256, 5258, 5259, 5653, 5654, 5656, 5660, 5661,
                               5664, 5665, 5697, 5698, 5699, 5803, 5804, 5806, 5810, 5811, 5812, 5814, 5821,
                               5823, 5824, 5987, 5988, 5989, 5990, 5991, 5992, 5993, 5994, 5995, 5996, 5997,
                               5998, 5999};
constexpr u16 kShopItems3[] = {5303, 5304, 5306, 5310, 5311, 5314, 5315, 5322, 5323, 5324, 5496, 5497, 5498, 5499};
constexpr u16 kShopItems4[] = {5407, 5408, 5409, 5410, 5411, 5412, 5413, 5414, 5415, 5416, 5417, 5418, 5419,
                               5420, 5431, 5432, 5434, 5435, 5436, 5437, 5438, 5439, 5440, 5441, 5444, 5449,
                               5450, 5451, 5452, 5462};
constexpr u16 kShopItems5[] = {9428, 9429, 9430, 9431, 9432, 9437, 9443, 9448, 9449, 9451, 9459};

template <size_t N>
bool in_sorted(const u16 (&list)[N], u32 id) {
  return std::binary_search(std::begin(list), std::end(list), id);
}

bool trigger(u32 mask) { return (mDoCPd_c::m_cpadInfo[0].mTrigger & mask) != 0; }
bool held(u32 mask) { return (mDoCPd_c::m_cpadInfo[0].mHold & mask) != 0; }
bool instant_text() { return vesk::getSettings().game.instantText.getValue(); }

f32 clamp01(f32 v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace
}  // namespace d_msg_object_window

void dMsgObject_c::talkStartInit() {
  if (mReference == nullptr) {
    return;
  }
  d_msg_object_window::sMessageAnimations().erase(this);
  const u8 kind = mReference->getWindowKind();
  bool remade = false;
  bool notice = false;
  if (kind != mOutputType && mScrnDraw != nullptr) {
    if (kind == 15 && dComIfGp_isHeapLockFlag() == 5) {
      d_msg_object_window::windowLog.error("MESSAGE_BOX_NOTICE cannot be created during a conversation\n");
      notice = true;
    } else {
      delete_screen(false);
      remade = true;
    }
  }
  if (notice) {
    return;
  }
  mOutputType = kind;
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
  const u8 position = mReference->getWindowPos();
  const u8 glint = mReference->getGlintMode();
  bool talkWindow = false;
  switch (mOutputType) {
    case 1:
    case 5:
      mScrnDraw = new (JKR_HEAP_TOKEN) dMsgScrnJimaku_c(glint, mTalkHeap);
      break;
    case 2:
      mScrnDraw = new (JKR_HEAP_TOKEN) dMsgScrnTree_c(nullptr, mTalkHeap);
      break;
    case 6:
      mScrnDraw = new (JKR_HEAP_TOKEN) dMsgScrnKanban_c(mTalkHeap);
      break;
    case 7:
      mScrnDraw = new (JKR_HEAP_TOKEN) dMsgScrnStaff_c(0);
      break;
    case 9:
      mScrnDraw = new (JKR_HEAP_TOKEN) dMsgScrnItem_c(position, glint, mTalkHeap);
      break;
    case 12:
      mScrnDraw = new (JKR_HEAP_TOKEN) dMsgScrnPlace_c();
      break;
    case 17:
      mScrnDraw = new (JKR_HEAP_TOKEN) dMsgScrnHowl_c();
      break;
    case 19:
      mScrnDraw = new (JKR_HEAP_TOKEN) dMsgScrnBoss_c();
      break;
    default:
      talkWindow = true;
      if (mMessageID == 677) {
        mScrnDraw = new (JKR_HEAP_TOKEN) dMsgScrnItem_c(0, glint, mTalkHeap);
      } else {
        mScrnDraw = new (JKR_HEAP_TOKEN) dMsgScrnTalk_c(position, glint, mTalkHeap);
      }
      break;
  }
  if (mScrnDraw == nullptr) {
    return;
  }
  if (talkWindow) {
    if (!mTalkIn) {
      if (Q4StatusMgr* status = Q4StatusMgr::getInstance()) {
        status->talkIn();
      }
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
  mScrnDraw->setString("", "");
  mScrnDraw->setRubyString("");
  mScrnDraw->setSelectString("", "", "");
  mScrnDraw->setSelectRubyString("", "", "");
}

void dMsgObject_c::startAnimation(u16 status, f32 from, f32 length) {
  d_msg_object_window::MessageAnimation& r = d_msg_object_window::sMessageAnimations()[this];
  vesk::vdt::FrameAnimation& fade = r.fade;
  const u64 step = vesk::game_clock::g_frameTiming.currentStep;
  if (r.status == status && fade.target == length && std::fabs(fade.rate - 1.0f) <= 0.000001f &&
      fade.loopLength == 0.0f && fade.stamp == step) {
    r.status = status;
    return;
  }
  fade.value = from;
  fade.target = length;
  fade.rate = 1.0f;
  fade.loopLength = 0.0f;
  fade.lastSample = vesk::game_clock::sample_time();
  fade.stamp = step;
  r.status = status;
}

void dMsgObject_c::endAnimation(u16 nextStatus) {
  auto& records = d_msg_object_window::sMessageAnimations();
  auto found = records.find(this);
  if (found == records.end()) {
    return;
  }
  vesk::vdt::FrameAnimation& fade = found->second.fade;
  fade.value = fade.target = mFrame;
  fade.rate = fade.loopLength = 0.0f;
  fade.lastSample = vesk::game_clock::sample_time();
  found->second.status = nextStatus;
}

bool dMsgObject_c::hasAnimationRecord() const {
  return d_msg_object_window::sMessageAnimations().contains(this);
}

f32 dMsgObject_c::openLength() {
  s16 length = g_MsgObject_HIO_c.mOpenFrameTalk;
  if (isPlaceMessage() || isStaffMessage()) {
    length = g_MsgObject_HIO_c.mOpenFramePlace;
  } else if (isBossMessage()) {
    length = g_MsgObject_HIO_c.mOpenFrameBoss;
  }
  return length;
}

f32 dMsgObject_c::closeLength() {
  s16 length = 5;
  if (isKanbanMessage()) {
    length = g_MsgObject_HIO_c.mCloseFrameKanban;
  } else if (isPlaceMessage() || isStaffMessage()) {
    length = g_MsgObject_HIO_c.mCloseFramePlace;
  } else if (isBossMessage()) {
    length = g_MsgObject_HIO_c.mCloseFrameBoss;
  }
  return length;
}

void dMsgObject_c::presentAnims() {
  if (mScrnDraw == nullptr || mOutFont == nullptr || !vesk::game_clock::g_frameTiming.interpolating) {
    return;
  }
  auto& records = d_msg_object_window::sMessageAnimations();
  auto found = records.find(this);
  if (found == records.end() || found->second.status != mStatus) {
    return;
  }
  d_msg_object_window::MessageAnimation& r = found->second;
  const f32 v = r.fade.advance(mFrame);
  if (mStatus == STATUS_END) {
    const f32 n = closeLength();
    const f32 g = n < 1.0f ? 1.0f : d_msg_object_window::clamp01(v / n);
    mScrnDraw->fukiAlpha(1.0f - g);
    mOutFont->setAlphaRatio(1.0f - g);
  } else if (mStatus == STATUS_OPEN) {
    const f32 n = openLength();
    const f32 g = n < 1.0f ? 1.0f : d_msg_object_window::clamp01(v / n);
    mScrnDraw->fukiAlpha(g);
    mOutFont->setAlphaRatio(g);
    const bool scaled = isKanbanMessage() || isPlaceMessage() || isStaffMessage() || isBossMessage();
    mScrnDraw->fukiScale(scaled ? g : 1.0f);
  } else if (mStatus == STATUS_OUTNOW && mReference != nullptr && mReference->mCharAllAlphaRate < 1.0f) {
    r.charFade.target = 1.0f;
    r.charFade.rate = mReference->mPageFadeRate;
    r.charFade.loopLength = 0.0f;
    const f32 e = r.charFade.advance(mReference->mCharAllAlphaRate);
    mScrnDraw->mFontAlpha = e;
    mOutFont->setAlphaRatio(e);
  }
}

void dMsgObject_c::fukiPosCalc(bool keep) {
  if (mScrnDraw == nullptr) {
    return;
  }
  if (keep) {
    mTextOffsetY = mScrnDraw->mTextOffsetY;
    mScrnDraw->mTextOffsetY = 0.0f;
    return;
  }
  f32 y = 0.0f;
  if (!isKanbanMessage() && mReference != nullptr) {
    switch (mReference->getWindowPos()) {
      case 1:
        y = -200.0f;
        break;
      case 2:
        y = -100.0f;
        break;
      case 3: {
        Vec player{0.0f, 0.0f, 0.0f};
        if (fopAc_ac_c* actor = dComIfGp_getPlayer(0)) {
          const Vec eye{actor->eye_pos.x, actor->eye_pos.y, actor->eye_pos.z};
          mDoLib_project(&eye, &player);
        }
        f32 height = player.y;
        const Vec speaker{mActor != nullptr ? mActor->pos.x : 0.0f, mActor != nullptr ? mActor->pos.y : 0.0f,
                          mActor != nullptr ? mActor->pos.z : 0.0f};
        if (speaker.x != 0.0f || speaker.y != 0.0f || speaker.z != 0.0f) {
          Vec projected{};
          mDoLib_project(&speaker, &projected);
          if (projected.x >= 0.0f && projected.x <= 608.0f && projected.y >= 0.0f && projected.y <= 448.0f) {
            height = (height + projected.y) * 0.5f;
          }
        }
        y = height < static_cast<f32>(g_MsgObject_HIO_c.mWindowRaiseThreshold) ? 0.0f : -200.0f;
        break;
      }
      default:
        break;
    }
  }
  mScrnDraw->mTextOffsetY = y;
  mTextOffsetY = y;
}

u8 dMsgObject_c::isSend() {
  using namespace d_msg_object_window;
  dComIfGp_setDoStatusForce(0, 0);
  const bool cancelPress = dComIfGp_checkMesgCancelButton() != 0;
  if (cancelPress) {
    dComIfGp_setMesgCancelButton(0);
  }
  if (mSendBlock != 0) {
    return 0;
  }
  const u8 fallback = mSelectState != 0 || mDecided != 0 ? 2 : 0;
  if (mReference == nullptr) {
    return fallback;
  }
  const bool pressA = trigger(0x100);
  const bool pressB = trigger(0x200);
  const bool holdB = held(0x200);
  switch (mReference->getPageEndMode()) {
    case 0:
      setButtonStatusLocal();
      if (isHowlMessage()) {
        if ((mSendFlags & 2) != 0) {
          mSendFlags &= static_cast<u8>(~3);
          return 2;
        }
        return fallback;
      }
      if (instant_text() && holdB && !isShopItemMessage()) {
        return 2;
      }
      if (pressA) {
        return 2;
      }
      if (pressB || cancelPress) {
        return pressB ? 2 : 1;
      }
      return fallback;
    case 1:
    case 2:
    case 6: {
      const u8 mode = mReference->getPageEndMode();
      if (mReference->mPageWait > 0) {
        --mReference->mPageWait;
        if (mode == 2 && ((instant_text() && holdB) || pressA || pressB)) {
          return 2;
        }
        return fallback;
      }
      if (mode == 6) {
        mReference->setPageEndMode(0);
      }
      return 1;
    }
    case 3:
      if ((mSendFlags & 2) != 0) {
        mSendFlags &= static_cast<u8>(~3);
        return 1;
      }
      mSendFlags |= 1;
      return 0;
    case 4:
      return mReference->mPageEndCount <= static_cast<u32>(std::max<s16>(mWaitCount, 0)) ? 1 : 0;
    case 5:
      if (mStatus != STATUS_INPUT) {
        return 1;
      }
      setButtonStatusLocal();
      if ((instant_text() && holdB) || pressA || pressB) {
        return 2;
      }
      return 0;
    default:
      return fallback;
  }
}

void dMsgObject_c::setButtonStatusLocal() {
  if (mReference == nullptr || mStatus != mLastStatus) {
    return;
  }
  const u8 mode = mReference->getPageEndMode();
  if (!(mode == 0 || mode == 5 || mode > 6)) {
    return;
  }
  switch (mStatus) {
    case STATUS_SELECT2:
    case STATUS_SELECT3:
    case STATUS_SELECT_OTHER:
      dComIfGp_setDoStatusForce(34, 0);
      break;
    case STATUS_INPUT:
      dComIfGp_setDoStatusForce(34, 0);
      dComIfGp_setAStatusForce(42, 0);
      break;
    default:
      if (mStatus == STATUS_FINISH && isHowlMessage()) {
        dComIfGp_setDoStatusForce(5, 0);
        dComIfGp_setAStatusForce(42, 0);
      } else {
        dComIfGp_setDoStatusForce(35, 0);
      }
      break;
  }
}

void dMsgObject_c::delete_screen(bool full) {
  d_msg_object_window::sMessageAnimations().erase(this);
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

bool dMsgObject_c::isShopItemMessage() {
  using namespace d_msg_object_window;
  switch (mGroup) {
    case 1:
      return in_sorted(kShopItems1, mMessageID);
    case 2:
      return in_sorted(kShopItems2, mMessageID);
    case 3:
      return in_sorted(kShopItems3, mMessageID);
    case 4:
      return in_sorted(kShopItems4, mMessageID);
    case 5:
      return in_sorted(kShopItems5, mMessageID);
    default:
      return false;
  }
}
