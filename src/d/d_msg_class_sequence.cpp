// The sequence processor: types a message out step by step.
#include <cstring>

#include "JMessage/jmessage-be.h"
#include "JMessage/resource.h"
#include "Q4AudioLib/Q4SeqMgr.h"
#include "Q4AudioLib/Q4SpeechMgr2.h"
#include "d/d_com_inf_game.h"
#include "d/d_meter2_info.h"
#include "d/d_msg_class.h"
#include "d/d_msg_object.h"
#include "d/d_save.h"
#include "d/d_stage.h"
#include "m_Do/m_Do_controller_pad.h"
#include "vesk/content/version.hpp"
#include "vesk/settings/settings.hpp"

namespace d_msg_class_sequence {
namespace {

constexpr u32 kButtonA = 0x100;
constexpr u32 kButtonB = 0x200;

s16 visible_all() { return vesk::language::is_japanese() ? 528 : 512; }

u16 process_status(const jmessage_tReference* ref) {
  return ref->getStatusPtr() != nullptr ? *ref->getStatusPtr() : dMsgObject_c::getStatus();
}

}  // namespace
}  // namespace d_msg_class_sequence

jmessage_tSequenceProcessor::jmessage_tSequenceProcessor(const jmessage_tReference* reference,
                                                         JMessage::TControl* control)
    : JMessage::TSequenceProcessor(reference, control), mMeasure(reference) {}

jmessage_tSequenceProcessor::~jmessage_tSequenceProcessor() {}

void jmessage_tSequenceProcessor::do_reset() {}

bool jmessage_tSequenceProcessor::do_jump_isReady() { return true; }

void jmessage_tSequenceProcessor::do_jump(const void*, const char*) {}

bool jmessage_tSequenceProcessor::instant_text_held() const {
  return vesk::getSettings().game.instantText.getValue() &&
         (mDoCPd_c::getHold(0) & d_msg_class_sequence::kButtonB) != 0;
}

void jmessage_tSequenceProcessor::calcStringLength() {
  jmessage_tReference* ref = getReference();
  ref->mRemeasuring = 1;
  mMeasure.setBegin_messageEntryText(getResourceCache(), mEntry, mTextStart);
  mMeasure.process(nullptr);
  ref->mRemeasuring = 0;
}

void jmessage_tSequenceProcessor::messageSePlay(u8 voiceType, u8 voice, const f32* position) {
  Q4SpeechMgr2* speech = Q4SpeechMgr2::getInstance();
  if (speech == nullptr) {
    return;
  }
  const dMsgObject_c* object = getReference()->getObjectPtr();
  Vec at = {0.0f, 0.0f, 0.0f};
  const Vec* where = nullptr;
  if (position != nullptr && object != nullptr && object->mTalkRequested) {
    at = {position[0], position[1], position[2]};
    where = &at;
  }
  const int room = dStage_roomControl_c::getStayNo();
  const s8 reverb = room == 0 ? 0 : static_cast<s8>(dComIfGp_getReverb(room));
  speech->playOneShotVoice(voiceType, voice, where, reverb);
}

void jmessage_tSequenceProcessor::do_begin(const void* entry, const char* text) {
  jmessage_tReference* ref = getReference();
  dMsgObject_c* object = ref->getObjectPtr();
  mEntry = entry;
  mTextStart = text;
  const u8 windowKind = d_msg_class::entry_byte(this, entry, 9);
  mCharWait = windowKind == 8 ? g_MsgObject_HIO_c.mCharWaitKind8 : g_MsgObject_HIO_c.mCharWait;
  mWaitCounter = mCharWait;
  mCharsSinceWait = 0;
  mMouth = 0;
  mMouthPause = 0;
  mFastForward = 0;
  mPageEnds = 0;
  mInChoice = 0;
  mOptionCount = 0;
  mVoiceType = d_msg_class::entry_byte(this, entry, 8);
  mPendingVoice = d_msg_class::entry_byte(this, entry, 14);

  ref->mVisibleChars = 0;
  ref->mNextPageColor = 0;
  ref->mPageColor = 0;
  for (int i = 0; i < 2; ++i) {
    ref->mNextPageFullColor[i] = 0xFFFFFFFF;
    ref->mPageFullColor[i] = 0xFFFFFFFF;
  }
  ref->mNextPageFullColorFlag = 0;
  ref->mPageFullColorFlag = 0;
  ref->mWordsUsed = 0;
  ref->mWordsUsedAtPage = 0;
  ref->mInstantPage = 0;
  ref->mPageScale = 0;
  ref->mNextPageScale = 0;
  ref->calcDistance();

  dComIfGp_setMesgAnimeAttrInfo(d_msg_class::entry_byte(this, entry, 16));
  dComIfGp_setMesgFaceAnimeAttrInfo(d_msg_class::entry_byte(this, entry, 17));
  u8 position = d_msg_class::entry_byte(this, entry, 11);
  if (dComIfGp_isHeapLockFlag() == 2) {
    position = 1;
  } else if (dComIfGp_isHeapLockFlag() == 3) {
    position = 0;
  }
  ref->mWindowPos = position;
  ref->mWindowKind = windowKind;
  ref->mGlintMode = d_msg_class::entry_byte(this, entry, 13);
  ref->mAlignKind = ref->mGlintMode;
  ref->mMessageNumber =
      static_cast<u16>((d_msg_class::entry_byte(this, entry, 4) << 8) | d_msg_class::entry_byte(this, entry, 5));
  const u16 label =
      static_cast<u16>((d_msg_class::entry_byte(this, entry, 6) << 8) | d_msg_class::entry_byte(this, entry, 7));
  // A label beyond the save's table names no bit.
  if (label != 0 && label < dSv_event_flag_c::LABEL_NUM) {
    dComIfGs_onEventBit(dSv_event_flag_c::saveBitLabels[label]);
  }
  if (object != nullptr) {
    object->talkStartInit();
  }

  mMeasure.setBegin_messageEntryText(getResourceCache(), entry, text);
  mMeasure.process(nullptr);
  if (ref->mRemeasureRequest != 0) {
    ref->mRemeasureRequest = 0;
    calcStringLength();
  }
  f32 widest = 0.0f;
  for (f32 width : ref->mOptionWidth) {
    widest = width > widest ? width : widest;
  }
  if (ref->mOptionBoxWidth < widest + 10.0f) {
    ref->mOptionBoxWidth = widest + 10.0f;
  }

  const u8 request = dMsgObject_c::getMsgOutputType();
  mOutputType = request != 255 ? request : d_msg_class::entry_byte(this, entry, 10);
  if (mForcedOutputType != 255) {
    mOutputType = mForcedOutputType;
  }

  ref->mCharAlphaStep = 255.0f;
  ref->mPageFadeRate = 1.0f;
  ref->mCharAllAlphaRate = 1.0f;
  switch (mOutputType) {
    case 3:
      ref->mPageFadeRate = 1.0f / (g_MsgObject_HIO_c.mPageFadeFrame3 + 1.0f);
      ref->mCharAllAlphaRate = 0.0f;
      break;
    case 5:
      mWaitCounter = g_MsgObject_HIO_c.mCharWaitType5;
      ref->mCharAlphaStep = 255.0f / (g_MsgObject_HIO_c.mCharWaitType5 + 1.0f);
      break;
    case 8:
      ref->mPageFadeRate = 1.0f / (g_MsgObject_HIO_c.mGlintFadeFrame8 + 1.0f);
      ref->mCharAllAlphaRate = 0.0f;
      break;
    case 9:
      ref->mPageFadeRate = 1.0f / (g_MsgObject_HIO_c.mGlintFadeFrame9 + 1.0f);
      ref->mCharAllAlphaRate = 0.0f;
      break;
    default:
      break;
  }

  ref->resetReference();
  mWordCounter = 0;
  if (instant_text_held()) {
    mFastForward = 1;
  }
}

void jmessage_tSequenceProcessor::show_page_at_once() {
  jmessage_tReference* ref = getReference();
  mWaitCounter = 0;
  ref->mNoGlints = 1;
  ref->mVisibleChars = d_msg_class_sequence::visible_all();
}

// At a page end: true lets the engine run on (the last page), false holds the page.
bool jmessage_tSequenceProcessor::page_end(bool lastPage) {
  if (lastPage) {
    return true;
  }
  getReference()->setPageState(1);
  ++mPageEnds;
  return false;
}

bool jmessage_tSequenceProcessor::typing_step() {
  if (mWaitCounter > 0) {
    --mWaitCounter;
    return false;
  }
  ++mCharsSinceWait;
  if (vesk::language::is_japanese() || mCharsSinceWait >= 2) {
    mWaitCounter = mCharWait;
    mCharsSinceWait = 0;
  }
  if (mMouthPause != 0) {
    mMouthPause = 0;
  } else {
    mMouth = 1;
  }
  if (mOutputType == 5) {
    mWaitCounter = g_MsgObject_HIO_c.mCharWaitType5;
  }
  return true;
}

bool jmessage_tSequenceProcessor::do_isReady() {
  jmessage_tReference* ref = getReference();
  const bool held = instant_text_held();
  if (held) {
    mFastForward = 1;
    ref->mPageWait = 0;
  }
  if (dComIfGp_checkMesgBgm()) {
    Q4SeqMgr* seq = Q4SeqMgr::getInstance();
    const JAISound* music = seq != nullptr ? seq->mainBgmHandle.getSound() : nullptr;
    if (music != nullptr && (static_cast<u32>(music->getID()) | 0x1000000) == 0x0B000001) {
      return false;
    }
    dComIfGp_setMesgBgmOff();
  }
  const bool pressedA = (mDoCPd_c::getTrig(0) & d_msg_class_sequence::kButtonA) != 0;
  if (ref->mWaitForA != 0) {
    if (pressedA) {
      ref->mWaitForA = 0;
      ref->mAPressedInWait = 1;
    }
    return false;
  }
  const u16 status = d_msg_class_sequence::process_status(ref);
  const int page = ref->mPage < 0 ? 0 : (ref->mPage >= jmessage_tReference::kPages ? jmessage_tReference::kPages - 1 : ref->mPage);
  const bool beforePageEnd = ref->mLinesTypedOnPage < ref->mPageLineTyping[page];

  if (ref->isKanban() || ref->isPlaceName() || ref->isStaffRoll() || ref->isBossName() || ref->isSaveSeq() ||
      ref->isHowl()) {
    if (status != 5 && status != 6 && status != 2 && status != 11) {
      return false;
    }
    if (status == 11 || beforePageEnd) {
      mOutputType = 1;
      show_page_at_once();
      mWaitCounter = mCharWait;
      return true;
    }
    return page_end(mPageEnds == ref->mLastPage);
  }
  if (ref->isBook()) {
    if (status != 2 && status != 6) {
      return false;
    }
    if (beforePageEnd) {
      mOutputType = 1;
      show_page_at_once();
      return true;
    }
    return page_end(ref->mLastPage == ref->mProcessPage);
  }

  const bool davova = ref->isDavova();
  if (!(status == 6 || status == 11 || ((status == 8 || status == 9 || status == 2) && davova))) {
    return false;
  }
  if (!beforePageEnd) {
    if (ref->mLastPage == ref->mProcessPage) {
      return true;
    }
    mMouth = 0;
    return page_end(false);
  }
  switch (mOutputType) {
    case 1:
    case 3:
    case 8:
    case 9:
      show_page_at_once();
      return true;
    case 0:
    case 5:
    case 6:
      if (pressedA || mFastForward != 0 || held) {
        show_page_at_once();
        return true;
      }
      return typing_step();
    case 2:
      if (mFastForward != 0) {
        mWaitCounter = 0;
      }
      return typing_step();
    default:
      return typing_step();
  }
}

void jmessage_tSequenceProcessor::do_character(u32 code) {
  jmessage_tReference* ref = getReference();
  u16 speech = 0;
  if (mInChoice == 0 && d_msg_class::speech_code(code, &speech)) {
    ref->addCharactor(speech);
  }
  // The count stays below the end mark until the message ends.
  if (ref->mCharCnt < 254) {
    ++ref->mCharCnt;
  }
  if (mPendingVoice != 0) {
    messageSePlay(mVoiceType, mPendingVoice, ref->mSpeakerPos);
    mPendingVoice = 0;
  }
  if (code == 10) {
    ++ref->mLinesTyped;
    ++ref->mLinesTypedOnPage;
  } else if (code == '!' || (code >= 0x8140 && code <= 0x81FC) || (code >= 0x839F && code <= 0x879C)) {
    mMouth = 0;
    mMouthPause = 1;
  }
}

void jmessage_tSequenceProcessor::do_space(u32 tag) {
  jmessage_tReference* ref = getReference();
  if (ref->mCharCnt < 254) {
    ++ref->mCharCnt;
  }
  u16 speech = 0;
  if (mInChoice == 0 && d_msg_class::space_speech_code(tag, &speech)) {
    ref->addCharactor(speech);
  }
}

void jmessage_tSequenceProcessor::do_rubyset(const void* data, u32 size) {
  if (mInChoice != 0 || size <= 1) {
    return;
  }
  const u8* bytes = static_cast<const u8*>(data);
  for (u32 i = 1; i + 2 <= size; i += 2) {
    getReference()->addCharactor(changeKataToHira(JMessage::be::read16(bytes + i)));
  }
}

void jmessage_tSequenceProcessor::push_word() {
  jmessage_tReference* ref = getReference();
  if (mWordCounter >= jmessage_tReference::kWords) {
    return;
  }
  char* slot = ref->mWord[mWordCounter];
  ++mWordCounter;
  ref->mWordsUsed = mWordCounter;
  stack_pushCurrent(slot);
}

void jmessage_tSequenceProcessor::do_name1() {
  if (!vesk::language::is_japanese()) {
    return;
  }
  const u8* name = reinterpret_cast<const u8*>(dComIfGs_getPlayerName());
  if (name[0] == 0) {
    return;
  }
  const u16 code = static_cast<u16>((name[0] << 8) | name[1]);
  if ((code >= 0x829F && code <= 0x82F1) || (code >= 0x8340 && code <= 0x8396)) {
    push_word();
  }
}

bool jmessage_tSequenceProcessor::tag_group0(u16 id, const u8* data, u32 size) {
  jmessage_tReference* ref = getReference();
  dMsgObject_c* object = ref->getObjectPtr();
  const u16 frames = size >= 2 ? JMessage::be::read16(data) : 0;
  switch (id) {
    case 0:
    case 34:
    case 55:
    case 56:
    case 62:
    case 63:
      push_word();
      return true;
    case 1:
      mFastForward = 1;
      ref->mInstantPage = 1;
      return true;
    case 2:
      mFastForward = 0;
      return true;
    case 3:
    case 4:
      ref->mPageWait = static_cast<s16>(frames);
      ref->mPageEndMode = frames != 0 ? 1 : 3;
      return true;
    case 5:
      ref->mPageWait = static_cast<s16>(frames);
      ref->mPageEndMode = 2;
      return true;
    case 6:
      mCharWait = static_cast<s16>(frames);
      mWaitCounter = static_cast<s16>(frames);
      return true;
    case 7:
      mWaitCounter = static_cast<s16>(frames);
      mMouth = 0;
      return true;
    case 8:
    case 9:
      if (ref->mSelectType == 0) {
        ref->mSelectType = id == 8 ? 2 : 3;
        mFastForward = 1;
      }
      if (size >= 1 && data[0] == 1 && ref->mRemeasuring == 0) {
        ref->mSelectPos = mOptionCount;
      }
      ++mOptionCount;
      mInChoice = 1;
      return true;
    case 30:
      ref->mSelectType = 2;
      ref->mSideBySide = 1;
      ++mOptionCount;
      mFastForward = 1;
      return true;
    case 31:
      if (ref->mSelectType == 2 && ref->mSideBySide == 1) {
        ref->mSelectPos = 1;
      } else {
        ref->mSelectType = 2;
        ref->mSideBySide = 1;
        ref->mSelectPos = 0;
      }
      ++mOptionCount;
      mFastForward = 1;
      return true;
    case 51:
      ref->mSelectType = 3;
      ref->mSideBySide = 1;
      ++mOptionCount;
      mFastForward = 1;
      return true;
    case 52:
      ref->mSelectType = 3;
      ref->mSideBySide = 1;
      ref->mSelectPos = mOptionCount;
      mFastForward = 1;
      return true;
    case 32:
      do_character(10);
      stack_pushCurrent(ref->mpSelectText);
      return true;
    case 33:
      do_name1();
      return true;
    case 37:
      if (object != nullptr) {
        object->mInputNumber = 0;
        object->mNumberInput = 1;
      }
      ref->mNumberDigit = 0;
      ref->mPageEndMode = 5;
      if (size >= 4 && JMessage::be::read32(data) == 1) {
        dComIfGs_onTmpBit(0x940);
      }
      return true;
    case 38:
      ref->mWaitForA = 1;
      return true;
    case 40:
      if (size >= 4) {
        ref->mPageEndCount = JMessage::be::read32(data);
      }
      ref->mPageEndMode = 4;
      return true;
    case 49:
    case 50: {
      // Recomputed at typing time; the measured slot is passed over so that later words keep theirs.
      char* word = mUnitWord[id - 49];
      d_msg_class::compute_word(id, data, size, word, sizeof(mUnitWord[0]));
      if (mWordCounter < jmessage_tReference::kWords) {
        ++mWordCounter;
        ref->mWordsUsed = mWordCounter;
      }
      stack_pushCurrent(word);
      return true;
    }
    case 53:
      stack_pushCurrent(dMsgObject_c::getWord());
      return true;
    case 54:
      dMeter2Info_setMsgKeyWaitTimer(static_cast<s16>(frames));
      ref->mPageWait = static_cast<s16>(frames);
      ref->mPageEndMode = 6;
      return true;
    default:
      break;
  }
  if (d_msg_class::is_icon_tag(id)) {
    do_space(id);
    return true;
  }
  return id <= 63;
}

bool jmessage_tSequenceProcessor::do_tag(u32 tag, const void* data, u32 size) {
  const u8* bytes = static_cast<const u8*>(data);
  const u32 group = (tag >> 16) & 0xFF;
  const u16 id = static_cast<u16>(tag);
  jmessage_tReference* ref = getReference();
  bool taken = true;
  switch (group) {
    case 0:
      taken = tag_group0(id, bytes, size);
      break;
    case 1:
      messageSePlay(mVoiceType, static_cast<u8>(id), ref->mSpeakerPos);
      break;
    case 2:
      dComIfGp_setMesgCameraTagInfo(static_cast<u8>(id));
      break;
    case 3:
      if (id >= 1 && id <= 20) {
        do_space(tag);
      } else {
        taken = id == 0;
      }
      break;
    case 4:
    case 5:
      if (id <= 14) {
        push_word();
      } else if (id <= 20) {
        do_space(0x30000 | id);
      } else {
        taken = false;
      }
      break;
    case 6:
      if (id <= 9) {
        push_word();
      } else if (id <= 20) {
        do_space(tag);
      } else {
        taken = false;
      }
      break;
    case 7:
      if (avhdButtonTagIcon(id) != -1) {
        do_space(tag);
      }
      break;
    case 0xFF:
      if (id == 0) {
        if (size == 1) {
          ref->mNextPageColor = bytes[0];
          ref->mNextPageFullColorFlag = 0;
        } else if (size == 4 || size == 8) {
          ref->mNextPageFullColor[0] = JMessage::be::read32(bytes);
          ref->mNextPageFullColor[1] = size == 8 ? JMessage::be::read32(bytes + 4) : ref->mNextPageFullColor[0];
          ref->mNextPageFullColorFlag = 1;
        }
      } else if (id == 1) {
        if (size >= 2) {
          ref->mNextPageScale = JMessage::be::read16(bytes);
        }
      } else if (id == 2 || id == 0xFF02) {
        do_rubyset(bytes, size);
      } else if (id >= 3 && id <= 14) {
        push_word();
      } else if (id >= 15 && id <= 20) {
        do_space(0x30000 | id);
      } else {
        taken = false;
      }
      break;
    default:
      taken = false;
      break;
  }
  if (instant_text_held()) {
    mFastForward = 1;
    ref->mPageWait = 0;
  }
  return taken;
}

void jmessage_tSequenceProcessor::do_end() {
  jmessage_tReference* ref = getReference();
  const u8 wordFlag = dMsgObject_c::getSelectWordFlag();
  if (ref->getObjectPtr() != nullptr && wordFlag != 0) {
    ref->mSelectType = wordFlag;
    ref->mSideBySide = 0;
    if (ref->mRemeasuring == 0) {
      ref->mSelectPos = 0;
    }
  }
  mMouth = 0;
  if (ref->mSelectType == 3) {
    if (ref->mSideBySide != 0) {
      ref->setPageState(5);
    } else if (!ref->isDavova()) {
      ref->setPageState(3);
    }
  } else if (ref->mSelectType == 2) {
    ref->setPageState(ref->mSideBySide != 0 ? 4 : 2);
  } else {
    ref->setPageState(ref->getPageEndMode() == 5 ? 6 : 7);
  }
  if (dComIfGp_checkMesgBgm()) {
    dComIfGp_setMesgBgmOff();
  }
  mForcedOutputType = 255;
  if (ref->mAPressedInWait != 0) {
    ref->allsetCharCountBuffer();
  }
  ref->mCharCnt = 255;
}
