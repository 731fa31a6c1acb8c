// The measure processor and what the talk processors share of message tags.
#include <cstdio>
#include <cstring>

#include "JMessage/jmessage-be.h"
#include "JMessage/resource.h"
#include "JUtility/JUTFont.h"
#include "Q4AudioLib/Q4SpeechMgr2.h"
#include "d/d_com_inf_game.h"
#include "d/d_meter2_info.h"
#include "d/d_msg_class.h"
#include "d/d_msg_object.h"
#include "d/d_msg_unit.h"
#include "vesk/content/version.hpp"

namespace d_msg_class {

u8 entry_byte(const JMessage::TProcessor* processor, const void* entry, u32 index) {
  const JMessage::TResource* resource = processor != nullptr ? processor->getResourceCache() : nullptr;
  if (entry == nullptr || resource == nullptr || index >= resource->getMessageEntrySize()) {
    return 0;
  }
  return static_cast<const u8*>(entry)[index];
}

bool speech_code(u32 code, u16* out) {
  if (isOutfontKanjiCode(code)) {
    return false;
  }
  if ((code >= 0x81 && code <= 0x9F) || (code >= 0xE0 && code <= 0xFC)) {
    *out = changeKataToHira(change1ByteTo2Bytes(static_cast<u16>(code)));
    return true;
  }
  if (code <= 0x87FF) {
    *out = changeKataToHira(static_cast<u16>(code));
    return true;
  }
  return false;
}

bool space_speech_code(u32 tag, u16* out) {
  const u32 group = tag >> 16;
  const u32 id = tag & 0xFFFF;
  if (group == 0) {
    if (id >= 10 && id <= 24) {
      *out = static_cast<u16>(static_cast<s16>(id) - 42);
    } else if (id >= 25 && id <= 29) {
      *out = static_cast<u16>(static_cast<s16>(id) - 41);
    } else if (id == 57 || id == 58) {
      *out = static_cast<u16>(static_cast<s16>(id) - 68);
    } else {
      *out = 0xFFFF;
    }
    return true;
  }
  if (group == 6 && id >= 12 && id <= 20) {
    return false;
  }
  *out = 0xFFFF;
  return true;
}

bool is_icon_tag(u32 tag) {
  const u32 group = tag >> 16;
  const u32 id = tag & 0xFFFF;
  switch (group) {
    case 0:
      return (id >= 10 && id <= 29) || id == 35 || id == 36 || id == 39 || id == 42 || id == 44 || id == 46 ||
             id == 47 || id == 48 || id == 57 || id == 58;
    case 3:
      return id >= 1 && id <= 20;
    case 6:
      return id >= 10 && id <= 20;
    case 7:
      return avhdButtonTagIcon(static_cast<u16>(id)) != -1;
    default:
      return false;
  }
}

void copy_word(char* slot, size_t size, const char* text) {
  if (size == 0) {
    return;
  }
  size_t at = 0;
  const bool japanese = vesk::language::is_japanese();
  while (text != nullptr && text[at] != '\0') {
    const u8 byte = static_cast<u8>(text[at]);
    size_t length = 1;
    if (byte == 0x1A) {
      length = text[at + 1] == '\0' ? 1 : static_cast<u8>(text[at + 1]);
      // A tag whose bytes end early is not copied.
      for (size_t i = 1; i < length; ++i) {
        if (text[at + i] == '\0') {
          length = 0;
          break;
        }
      }
    } else if (japanese && JUTFont::isLeadByte_ShiftJIS(byte)) {
      length = text[at + 1] == '\0' ? 0 : 2;
    }
    if (length == 0 || at + length > size - 1) {
      break;
    }
    std::memcpy(slot + at, text + at, length);
    at += length;
  }
  slot[at] = '\0';
}

namespace {

s32 measure_count_number() { return dComIfGp_getMessageCountNumber(); }

void measure_unit(int unit, int value, char* out, size_t outSize) {
  dMsgUnit_c units;
  units.setTag(unit, value, TextSpan(out, outSize), true);
}

}  // namespace

bool compute_word(u32 tag, const u8* data, u32 size, char* out, size_t outSize) {
  const u32 group = tag >> 16;
  const u32 id = tag & 0xFFFF;
  const u8 param8 = size >= 1 ? data[0] : 0;
  out[0] = '\0';
  switch (group) {
    case 0:
      switch (id) {
        case 0:
          copy_word(out, outSize, dComIfGs_getPlayerName());
          return true;
        case 34:
          copy_word(out, outSize, dComIfGs_getHorseName());
          return true;
        case 49:
          measure_unit(7, dMsgObject_c::getSelectBombNum(), out, outSize);
          return true;
        case 50:
          measure_unit(1, dMsgObject_c::getSelectBombPrice(), out, outSize);
          return true;
        case 55: {
          const u8 item = param8 == 1 ? 0x71 : (param8 == 2 ? 0x72 : 0x70);
          measure_unit(7, dComIfGs_getBombMax(item), out, outSize);
          return true;
        }
        case 56:
          measure_unit(0, dComIfGs_getArrowMax(), out, outSize);
          return true;
        case 62:
        case 63: {
          // Formatted into four bytes.
          char number[16];
          const s32 count = measure_count_number();
          std::snprintf(number, sizeof(number), "%d", id == 62 ? count / 100 : count % 100);
          copy_word(out, outSize < 4 ? outSize : 4, number);
          return true;
        }
        default:
          return false;
      }
    case 4: {
      static const u16 codes[] = {0x24,   0x5C,   0x40,   0x81F2, 0x81F3, 0x81E3, 0x876C,
                                  0x8766, 0x8765, 0x8767, 0x8768, 0x8769, 0x876A, 0x876B};
      if (id >= sizeof(codes) / sizeof(codes[0])) {
        return false;
      }
      copy_word(out, outSize, changeCodeToChar(codes[id]));
      return true;
    }
    case 5: {
      int value = 0;
      int unit = 0;
      switch (id) {
        case 0:
          value = param8 == 2 ? static_cast<int>(dComIfGs_getRaceGameTime())
                              : (param8 == 0 ? dMeter2Info_getMsgTimeMs() : dMeter2Info_getTimeMs());
          unit = 4;
          break;
        case 1:
          value = measure_count_number();
          break;
        case 2:
          value = measure_count_number();
          unit = 1;
          break;
        case 3:
          value = dComIfGs_checkGetInsectNum();
          if (param8 != 0) {
            value = 24 - value;
          }
          unit = 2;
          break;
        case 4:
          unit = 3;
          break;
        case 5:
          value = dComIfGp_getNeedLightDropNum();
          unit = 0x10000;
          break;
        case 6:
          value = 20 - dComIfGs_getEventReg(0xFF1F);
          unit = 6;
          break;
        case 7:
          value = dMeter2Info_getNowCount();
          unit = 8;
          break;
        case 8:
          value = measure_count_number();
          unit = 9;
          break;
        case 9: {
          const s16 goal = size >= 4 ? static_cast<s16>(JMessage::be::read32(data) & 0xFFFF) : 0;
          if (dMsgObject_c* object = static_cast<dMsgObject_c*>(dMsgObject_c::getActor())) {
            object->mFundGoal = goal;
          }
          value = goal - static_cast<int>(dMsgObject_getFundRaising());
          unit = 10;
          break;
        }
        case 10:
          value = dMeter2Info_getNewLetterNum();
          unit = 11;
          break;
        case 11:
          value = getPohNum();
          unit = 12;
          break;
        case 12:
          value = param8 == 0 ? measure_count_number() : static_cast<int>(dComIfGs_getBalloonScore());
          unit = 13;
          break;
        case 13:
          value = measure_count_number();
          unit = 14;
          break;
        case 14:
          value = measure_count_number();
          unit = 0x10001;
          break;
        default:
          return false;
      }
      measure_unit(unit, value, out, outSize);
      return true;
    }
    case 6:
      if (id == 0) {
        setPlayerName(out, outSize);
        return true;
      }
      if (id == 1) {
        setHorseName(out, outSize);
        return true;
      }
      if (id >= 2 && id <= 9) {
        static const u16 japanese[] = {0x8189, 0x818A, 0x819A, 0x81A6, 0x81A9, 0x81A8, 0x81AA, 0x81AB};
        static const u16 western[] = {0xB2, 0xB3, 0xB1, 0x89, 0xB9, 0xBC, 0xBD, 0xBE};
        const u16 code = vesk::language::is_japanese() ? japanese[id - 2] : western[id - 2];
        copy_word(out, outSize, changeCodeToChar(code));
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace d_msg_class

u16 changeKataToHira(u16 code) {
  if (code >= 0x8340 && code <= 0x837E) {
    return static_cast<u16>(code - 0xA1);
  }
  if (code >= 0x8380 && code <= 0x8393) {
    return static_cast<u16>(code - 0xA2);
  }
  if (code == 0x8394) {
    return 0x82D4;
  }
  return code;
}

bool isOutfontKanjiCode(u32 code) {
  return code == 0x24 || code == 0x40 || code == 0x5C || code == 0x81F2 || code == 0x81F3;
}

u16 change1ByteTo2Bytes(u16 code) { return code; }

namespace d_msg_class_measure {
namespace {
char mMoji[3] = {};
}  // namespace
}  // namespace d_msg_class_measure

char* changeCodeToChar(u16 code) {
  char* moji = d_msg_class_measure::mMoji;
  if (code > 0xFF) {
    moji[0] = static_cast<char>(code >> 8);
    moji[1] = static_cast<char>(code);
    moji[2] = '\0';
  } else {
    moji[0] = static_cast<char>(code);
    moji[1] = '\0';
  }
  return moji;
}

int getPohNum() {
  const int collected = dComIfGs_getPohSpiritNum();
  if (collected < 20) {
    return 20 - collected;
  }
  if (collected < 60) {
    return 60 - collected;
  }
  return 0;
}

namespace d_msg_class_measure {
namespace {
// A name, and for German saves the possessive ending: "'" after s, x or z, else "s".
void name_with_possessive(const char* name, char* out, size_t size) {
  d_msg_class::copy_word(out, size, name);
  if (dComIfGs_getPalLanguage() != 1) {
    return;
  }
  const size_t length = std::strlen(out);
  if (length == 0 || length + 1 >= size) {
    return;
  }
  const char last = out[length - 1];
  const bool sibilant = last == 's' || last == 'S' || last == 'x' || last == 'X' || last == 'z' || last == 'Z';
  out[length] = sibilant ? '\'' : 's';
  out[length + 1] = '\0';
}
}  // namespace
}  // namespace d_msg_class_measure

void setPlayerName(char* out, size_t size) {
  d_msg_class_measure::name_with_possessive(dComIfGs_getPlayerName(), out, size);
}

void setHorseName(char* out, size_t size) {
  d_msg_class_measure::name_with_possessive(dComIfGs_getHorseName(), out, size);
}

int avhdButtonTagIcon(u16 id) {
  static const s8 icons[16] = {-1, 71, 72, 73, 74, 70, 7, 75, 49, 65, 68, 67, 54, 76, 77, 71};
  return id < 16 ? icons[id] : -1;
}

jmessage_tMeasureProcessor::jmessage_tMeasureProcessor(const jmessage_tReference* reference)
    : JMessage::TRenderingProcessor(reference) {
  if (jmessage_tReference* ref = getReference()) {
    ref->resetCharactor();
    mLineMax = static_cast<u8>(ref->getLineMax());
  }
}

jmessage_tMeasureProcessor::~jmessage_tMeasureProcessor() {}

// Lines and pages beyond the tables keep counting on their last entry.
int jmessage_tMeasureProcessor::line() const {
  return mLineIndex < 0 ? 0 : (mLineIndex >= jmessage_tReference::kLines ? jmessage_tReference::kLines - 1 : mLineIndex);
}

int jmessage_tMeasureProcessor::page() const {
  return mPage < 0 ? 0 : (mPage >= jmessage_tReference::kPages ? jmessage_tReference::kPages - 1 : mPage);
}

void jmessage_tMeasureProcessor::do_begin(const void* entry, const char*) {
  jmessage_tReference* ref = getReference();
  const bool japanese = vesk::language::is_japanese();
  ref->resetCharactor();
  ref->mNextMessageCode = 0;
  mScale = 1.0f;
  mVoiceType = d_msg_class::entry_byte(this, entry, 8);
  mSpeechId = d_msg_class::entry_byte(this, entry, 14);
  const u8 alignment = d_msg_class::entry_byte(this, entry, 13);
  const u16 number =
      static_cast<u16>((d_msg_class::entry_byte(this, entry, 4) << 8) | d_msg_class::entry_byte(this, entry, 5));
  u8 lineAlign = alignment;
  if (ref->isPlaceName() || ref->isStaffRoll() || ref->isBossName() || ref->mWindowKind == 9) {
    lineAlign = 1;
  } else if (number == 677) {
    lineAlign = 1;
  } else if (!japanese && alignment == 0) {
    lineAlign = 1;
  }
  const int lines = japanese ? 30 : jmessage_tReference::kLines;
  for (int i = 0; i < lines; ++i) {
    ref->mLineWidth[i] = 0.0f;
    ref->mLineCharCount[i] = 0.0f;
    ref->mPageLineLayout[i] = 0;
    ref->mPageLineTyping[i] = 0;
    ref->mPageKind[i] = 0;
    ref->mLineScale[i] = 100;
    ref->mLineAlign[i] = lineAlign;
  }
  for (f32& width : ref->mOptionWidth) {
    width = 0.0f;
  }
  ref->mOptionRubyBits &= static_cast<u8>(~7);
  ref->mLastPage = 0;
  mLineIndex = 0;
  mLinesOnPage = 0;
  mPage = 0;
  mLinesToSkip = 0;
  mChoiceKind = 0;
  mOption = 0;
  mOptionCount = 0;
  mEnlarged = 0;
  mEmptyLines = 0;
  mSpare = 0;
  mLineMax = static_cast<u8>(ref->getLineMax());
  ref->resetWord();
  mWordCount = 0;
  if (dMsgObject_c* object = ref->getObjectPtr()) {
    object->mWaitTag = false;
  }
  if (ref->mRemeasuring == 0) {
    dMsgObject_c::resetSelectBomBag();
  }
  if (ref->mDistanceScale != 1.0f) {
    do_scale(mScale);
  }
}

void jmessage_tMeasureProcessor::do_character(u32 code) {
  jmessage_tReference* ref = getReference();
  u16 speech = 0;
  if (mLinesToSkip == 0 && d_msg_class::speech_code(code, &speech)) {
    ref->setCharactor(speech);
  }
  if (code == 10) {
    line_break();
    return;
  }
  mEmptyLines = 0;
  f32 width = 0.0f;
  if (ref->mFont != nullptr && ref->mFont->getCellWidth() > 0) {
    JUTFont::TWidth entry = {0, 0};
    ref->mFont->getWidthEntry(static_cast<int>(code), &entry);
    width = static_cast<f32>(entry.mWidth) / static_cast<f32>(ref->mFont->getCellWidth());
  }
  ref->mLineWidth[line()] += width * mScale;
  ref->mLineCharCount[line()] += 1.0f;
  if (mOption >= 1 && mOption <= 3) {
    ref->mOptionWidth[mOption - 1] += width * mScale * ref->mOptionFontWidth + ref->mOptionCharSpace;
  }
  if (mScale > 1.0f) {
    u8& kind = ref->mPageKind[page()];
    if ((mLinesOnPage == 1 && kind == 2) || (mLinesOnPage == 2 && kind == 4)) {
      kind = kind == 2 ? 4 : 5;
      ref->mLineScale[line()] = ref->mLineScale[0];
    }
  }
}

void jmessage_tMeasureProcessor::line_break() {
  jmessage_tReference* ref = getReference();
  ++mLineIndex;
  ++mLinesOnPage;
  if (mLinesToSkip != 0) {
    ref->mLineAlign[line()] = 1;
    --mLinesToSkip;
  }
  mEnlarged = 0;
  ++mEmptyLines;
  if (mChoiceKind != 0 || mLinesOnPage < mLineMax) {
    return;
  }
  const int layout = static_cast<int>(mLineMax) - (static_cast<int>(mEmptyLines) - 1);
  ref->mPageLineLayout[page()] = static_cast<u8>(layout);
  ref->mPageLineTyping[page()] = static_cast<u8>(mLinesOnPage);
  do_pageType(layout);
  if (mOption == 0) {
    ++mPage;
  }
  mLinesOnPage = 0;
  mLineMax = static_cast<u8>(ref->getLineMax());
  mEmptyLines = 0;
  if (mOption == 0 && mScale > 1.0f && mEnlarged == 0) {
    mEnlarged = 1;
    --mLineMax;
    ref->mPageKind[page()] = 2;
  }
}

void jmessage_tMeasureProcessor::do_end() {
  jmessage_tReference* ref = getReference();
  if (mEmptyLines == 0) {
    ++mLinesOnPage;
    if (mOption == 0) {
      ref->mPageLineLayout[page()] = static_cast<u8>(mLinesOnPage);
      ref->mPageLineTyping[page()] = static_cast<u8>(mLinesOnPage);
    }
  } else if (mEmptyLines == 1) {
    ref->mPageLineLayout[page()] = static_cast<u8>(mLinesOnPage);
    ref->mPageLineTyping[page()] = static_cast<u8>(mLinesOnPage);
  } else if (mOption == 0) {
    const int lines = mLinesOnPage - mEmptyLines + 1;
    ref->mPageLineLayout[page()] = static_cast<u8>(lines);
    ref->mPageLineTyping[page()] = static_cast<u8>(lines);
  }
  ref->mLastPage = mPage;
  do_pageType(mLinesOnPage);
  if (Q4SpeechMgr2* speech = Q4SpeechMgr2::getInstance()) {
    speech->setString(ref->mSpeech, ref->mSpeechCount, mVoiceType, mSpeechId);
  }
}

void jmessage_tMeasureProcessor::do_scale(f32 factor) {
  jmessage_tReference* ref = getReference();
  mScale = factor * ref->mDistanceScale;
  if (mScale <= 1.0f || mEnlarged != 0) {
    return;
  }
  mEnlarged = 1;
  --mLineMax;
  u8& kind = ref->mPageKind[page()];
  if (mLinesOnPage == 0) {
    kind = 2;
  } else if (!vesk::language::is_japanese() && mLinesOnPage == 2 && mLineMax == 3) {
    kind = kind == 4 ? 5 : 8;
  } else {
    kind = 3;
  }
}

void jmessage_tMeasureProcessor::do_pageType(int lines) {
  u8& kind = getReference()->mPageKind[page()];
  if (lines == 3) {
    if (kind == 3) {
      kind = 7;
    } else if (kind == 2) {
      kind = 6;
    }
  } else if (lines == 1 && kind == 2) {
    kind = 1;
  }
}

void jmessage_tMeasureProcessor::do_space(u32 tag) {
  jmessage_tReference* ref = getReference();
  u16 speech = 0;
  if (mLinesToSkip == 0 && d_msg_class::space_speech_code(tag, &speech)) {
    ref->setCharactor(speech);
  }
  mEmptyLines = 0;
  ref->mLineWidth[line()] += mScale;
  ref->mLineCharCount[line()] += 1.0f;
  if (mOption >= 1 && mOption <= 3) {
    ref->mOptionWidth[mOption - 1] += mScale;
  }
}

void jmessage_tMeasureProcessor::push_word(const char* text) {
  // Words beyond the slots are not inserted.
  if (mWordCount >= jmessage_tReference::kWords) {
    return;
  }
  char* slot = getReference()->mWord[mWordCount];
  d_msg_class::copy_word(slot, jmessage_tReference::kWordSize, text);
  ++mWordCount;
  stack_pushCurrent(slot);
}

void jmessage_tMeasureProcessor::do_name1() {
  if (!vesk::language::is_japanese()) {
    return;
  }
  const u8* name = reinterpret_cast<const u8*>(dComIfGs_getPlayerName());
  if (name[0] == 0) {
    return;
  }
  const u16 code = static_cast<u16>((name[0] << 8) | name[1]);
  if ((code >= 0x829F && code <= 0x82F1) || (code >= 0x8340 && code <= 0x8396)) {
    push_word(changeCodeToChar(code));
  }
}

void jmessage_tMeasureProcessor::do_rubyset(const void* data, u32 size) {
  if (mLinesToSkip != 0 || size == 1) {
    return;
  }
  const u8* bytes = static_cast<const u8*>(data);
  for (u32 i = 1; i + 2 <= size; i += 2) {
    getReference()->setCharactor(changeKataToHira(JMessage::be::read16(bytes + i)));
  }
}

void jmessage_tMeasureProcessor::open_choice(u8 kind, const u8* data, u32 size) {
  jmessage_tReference* ref = getReference();
  if (mOption == 0) {
    if (mLinesOnPage > 0) {
      ref->mPageLineLayout[page()] = static_cast<u8>(mLinesOnPage);
      ref->mPageLineTyping[page()] = static_cast<u8>(mLinesOnPage);
      do_pageType(mLinesOnPage);
      mLinesOnPage = 0;
      mLineMax = static_cast<u8>(ref->getLineMax());
      mEmptyLines = 0;
    }
    if (kind == 2) {
      mLinesToSkip = 1;
      mChoiceKind = 2;
      mOption = 1;
    } else {
      mLinesToSkip = 2;
      mChoiceKind = 3;
    }
  }
  if (size >= 1 && data[0] == 1 && ref->mRemeasuring == 0) {
    ref->mSelectPos = mOptionCount;
  }
  ++mOptionCount;
  ++mOption;
  ref->mLineAlign[line()] = 1;
}

void jmessage_tMeasureProcessor::side_option(bool isDefault, u32 tag) {
  jmessage_tReference* ref = getReference();
  if (isDefault && ref->mRemeasuring == 0) {
    ref->mSelectPos = mOptionCount;
  }
  ++mOptionCount;
  ref->mLineAlign[line()] = 0;
  do_space(tag);
}

bool jmessage_tMeasureProcessor::tag_group0(u16 id, const u8* data, u32 size) {
  jmessage_tReference* ref = getReference();
  dMsgObject_c* object = ref->getObjectPtr();
  const u32 tag = id;
  switch (id) {
    case 1:
      ref->mCharAllAlphaRate = 1.0f;
      return true;
    case 3:
    case 4:
      if (size >= 2 && JMessage::be::read16(data) != 0 && object != nullptr) {
        object->mWaitTag = true;
      }
      return true;
    case 8:
      open_choice(2, data, size);
      return true;
    case 9:
      open_choice(3, data, size);
      return true;
    case 30:
    case 51:
      side_option(false, tag);
      return true;
    case 31:
    case 52:
      side_option(true, tag);
      return true;
    case 32:
      mChoiceKind = 1;
      mScale = 1.0f;
      do_character(10);
      stack_pushCurrent(ref->mpSelectText);
      return true;
    case 33:
      do_name1();
      return true;
    case 37:
      for (int i = 0; i < 4; ++i) {
        do_space(tag);
      }
      return true;
    case 40:
      if (size >= 4) {
        ref->mPageEndCount = JMessage::be::read32(data);
      }
      return true;
    case 45:
      if (ref->mRemeasuring == 0) {
        ref->mRemeasureRequest = 1;
      }
      return true;
    case 48:
      do_space(tag);
      if (ref->mRemeasuring == 0 && size >= 1) {
        dMsgObject_c::addSelectBomBag(static_cast<u8>(data[0] - 1));
      }
      return true;
    case 53:
      stack_pushCurrent(dMsgObject_c::getWord());
      return true;
    default:
      break;
  }
  if (d_msg_class::is_icon_tag(tag)) {
    do_space(tag);
    return true;
  }
  char word[jmessage_tReference::kWordSize];
  if (d_msg_class::compute_word(tag, data, size, word, sizeof(word))) {
    push_word(word);
  }
  return true;
}

bool jmessage_tMeasureProcessor::do_tag(u32 tag, const void* data, u32 size) {
  const u8* bytes = static_cast<const u8*>(data);
  const u32 group = (tag >> 16) & 0xFF;
  const u16 id = static_cast<u16>(tag);
  switch (group) {
    case 0:
      return tag_group0(id, bytes, size);
    case 1:
    case 2:
      return true;
    case 3:
      if (id == 0) {
        if (size >= 4) {
          getReference()->mNextMessageCode = JMessage::be::read32(bytes);
        }
        return true;
      }
      if (id <= 20) {
        do_space(tag);
        return true;
      }
      return false;
    case 4:
    case 5:
    case 6: {
      if (d_msg_class::is_icon_tag(tag)) {
        do_space(tag);
        return true;
      }
      char word[jmessage_tReference::kWordSize];
      if (!d_msg_class::compute_word(tag, bytes, size, word, sizeof(word))) {
        return false;
      }
      push_word(word);
      return true;
    }
    case 7:
      if (avhdButtonTagIcon(id) != -1) {
        do_space(tag);
      }
      return true;
    case 0xFF:
      if (id == 1) {
        if (size >= 2) {
          const u16 percent = JMessage::be::read16(bytes);
          do_scale(static_cast<f32>(percent) / 100.0f);
          getReference()->mLineScale[line()] = percent;
        }
      } else if (id == 2 || id == 0xFF02) {
        do_rubyset(bytes, size);
        if (mChoiceKind >= 2 && mOption >= 1 && mOption <= 3) {
          getReference()->mOptionRubyBits |= static_cast<u8>(1u << (mOption - 1));
        }
      }
      return true;
    default:
      return false;
  }
}
