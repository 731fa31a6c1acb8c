#include "d/d_msg_class.h"

#include <cstring>

#include "d/d_com_inf_game.h"
#include "d/d_msg_object.h"
#include "vesk/content/version.hpp"
#include "vesk/game_clock/game_clock.hpp"
#include "vesk/input/menu_pointer.hpp"

jmessage_tReference::jmessage_tReference() {
  for (f32& axis : mSpeakerPos) {
    if (axis != axis) {
      axis = 0.0f;
    }
  }
}

void jmessage_tReference::resetCharactor() {
  std::memset(mSpeech, 0, sizeof(mSpeech));
  mSpeechCount = 0;
  mSpeechTyped = 0;
  mSpeechExtra = 0;
}

void jmessage_tReference::resetWord() { std::memset(mWord, 0, sizeof(mWord)); }

void jmessage_tReference::resetReference() {
  mPageWait = 0;
  mPageEndMode = 0;
  mSelectType = 0;
  mSideBySide = 0;
  mTopLineOfPage = 0;
  mLinesTyped = 0;
  mLinesTypedOnPage = 0;
  mPage = 0;
}

namespace d_msg_class {
namespace {
// The tuning delay of the characters for the window kind, as a count-history age.
int delay_of(const jmessage_tReference* reference) {
  return reference->mWindowKind == 8 ? g_MsgObject_HIO_c.mCharDelayKind8 : g_MsgObject_HIO_c.mCharDelay;
}

u8 history_at(const jmessage_tReference* reference, int age) {
  const int index = age < 0 ? 0 : (age >= jmessage_tReference::kCountHistory ? jmessage_tReference::kCountHistory - 1 : age);
  return reference->mCharCountHistory[index];
}
}  // namespace
}  // namespace d_msg_class

bool jmessage_tReference::isKanban() { return mpObject != nullptr && mpObject->isKanbanMessage(); }
bool jmessage_tReference::isBook() { return mpObject != nullptr && mpObject->isBookMessage(); }
bool jmessage_tReference::isStaffRoll() { return mpObject != nullptr && mpObject->isStaffMessage(); }
bool jmessage_tReference::isSaveSeq() { return mpObject != nullptr && mpObject->isSaveMessage(); }
bool jmessage_tReference::isPlaceName() { return mpObject != nullptr && mpObject->isPlaceMessage(); }
bool jmessage_tReference::isBossName() { return mpObject != nullptr && mpObject->isBossMessage(); }
bool jmessage_tReference::isHowl() { return mpObject != nullptr && mpObject->isHowlMessage(); }
bool jmessage_tReference::isDavova() { return mpObject != nullptr && mpObject->isDavovaMessage(); }

s16 jmessage_tReference::getLineMax() {
  const bool japanese = vesk::language::is_japanese();
  if (isKanban()) {
    return japanese ? 6 : 7;
  }
  if (isBook()) {
    return japanese ? 7 : 9;
  }
  if (isStaffRoll()) {
    return 10;
  }
  if (isSaveSeq()) {
    return japanese ? 5 : 6;
  }
  return japanese ? 3 : 4;
}

void jmessage_tReference::setCharactor(u16 code) {
  if (mSpeechCount < kSpeechSize) {
    mSpeech[mSpeechCount++] = code;
  }
}

void jmessage_tReference::addCharactor(u16 code) {
  if (mSpeechTyped < mSpeechCount && mSpeech[mSpeechTyped] == code) {
    ++mSpeechTyped;
  }
}

void jmessage_tReference::allsetCharCountBuffer() { std::memset(mCharCountHistory, mCharCnt, sizeof(mCharCountHistory)); }

bool jmessage_tReference::isCharSend() {
  const int d = d_msg_class::delay_of(this);
  return !(d < 0 && d_msg_class::history_at(this, -d) <= mCharRendered);
}

bool jmessage_tReference::isLightSend() {
  const int d = d_msg_class::delay_of(this);
  return !(d > 0 && d_msg_class::history_at(this, d) <= mCharRendered);
}

bool jmessage_tReference::isLightEnd() {
  const int d = d_msg_class::delay_of(this);
  return d_msg_class::history_at(this, d < 0 ? -d : d) == mCharCountHistory[0];
}

void jmessage_tReference::addCharAlpha() {
  if (mCharAlpha == 255.0f) {
    return;
  }
  const f32 step = mCharAlphaStep * vesk::game_clock::original_frames();
  if (mCharAlpha < 255.0f) {
    mCharAlpha = mCharAlpha + step > 255.0f ? 255.0f : mCharAlpha + step;
  } else {
    mCharAlpha = mCharAlpha - step < 255.0f ? 255.0f : mCharAlpha - step;
  }
}

jmessage_tReference::~jmessage_tReference() {}

void jmessage_tReference::resetCharCountBuffer() {
  mCharCnt = 0;
  mCharRendered = 0;
  std::memset(mCharCountHistory, 0, sizeof(mCharCountHistory));
  mAPressedInWait = 0;
  mNoGlints = 0;
}

void jmessage_tReference::shiftCharCountBuffer() {
  std::memmove(mCharCountHistory + 1, mCharCountHistory, sizeof(mCharCountHistory) - 1);
  mCharCountHistory[0] = mCharCnt;
}

void jmessage_tReference::addCharAllAlphaRate() {
  mCharAllAlphaRate += mPageFadeRate;
  if (mCharAllAlphaRate > 1.0f) {
    mCharAllAlphaRate = 1.0f;
  }
}

void jmessage_tReference::pageSend() {
  ++mPage;
  mLinesTypedOnPage = 0;
  mTopLineOfPage = mLinesTyped;
  clearTextBuffers();
  mPageEndMode = 0;
  mPageWait = 0;
  mVisibleChars = 0;
  mSelectType = 0;
  mSideBySide = 0;
  mPageColor = mNextPageColor;
  mPageFullColorFlag = mNextPageFullColorFlag;
  if (mPageFullColorFlag == 1) {
    mPageFullColor[0] = mNextPageFullColor[0];
    mPageFullColor[1] = mNextPageFullColor[1];
  }
  mWordsUsedAtPage = mWordsUsed;
  mCharAlpha = 0.0f;
  if (mGlintMode == 8 || mGlintMode == 9) {
    const f32 frames = mGlintMode == 8 ? g_MsgObject_HIO_c.mGlintFadeFrame8 : g_MsgObject_HIO_c.mGlintFadeFrame9;
    mPageFadeRate = 1.0f / (frames + 1.0f);
    mCharAllAlphaRate = 0.0f;
  }
  mPageScale = mNextPageScale;
}

void jmessage_tReference::selectMessage() {
  if (mSelectType == 0) {
    return;
  }
  u8 pointed = 0;
  if (vesk::menu_pointer::get_dialog_choice(&pointed) && pointed < mSelectType && pointed != mSelectPos) {
    mSelectPos = pointed;
    dMsgObject_c::seStart(0x63);
  }
}

void jmessage_tReference::inputNumber() {
  dMsgObject_c* object = mpObject;
  if (object == nullptr) {
    return;
  }
  const s32 gems = dComIfGs_getGem();
  const u8 maxDigit = gems >= 1000 ? 3 : (gems >= 100 ? 2 : (gems >= 10 ? 1 : 0));
  if (mNumberDigit > maxDigit) {
    mNumberDigit = maxDigit;
  }
  const s32 before = object->mInputNumber;
  s32 value = before < 0 ? 0 : (before > gems ? gems : before);
  if (value != before) {
    dMsgObject_c::seStart(0x63);
  }
  object->mInputNumber = static_cast<s16>(value);
}

void jmessage_tReference::clearTextBuffers() {
  mText[0] = '\0';
  mTextCopy[0] = '\0';
  mRubyText[0] = '\0';
  for (int i = 0; i < 3; ++i) {
    mSelectText[i][0] = '\0';
    mSelectRubyText[i][0] = '\0';
  }
}

jmessage_tControl::jmessage_tControl() {}

jmessage_tControl::~jmessage_tControl() {}
