// The string-text processors: whole messages into a screen's text boxes.
#include <cstdio>
#include <cstring>

#include "J2DGraph/J2DTextBox.h"
#include "JMessage/jmessage-be.h"
#include "JUtility/JUTFont.h"
#include "d/d_meter2_info.h"
#include "d/d_msg_class.h"
#include "d/d_msg_object.h"
#include "d/d_msg_out_font.h"
#include "m_Do/m_Do_ext.h"
#include "m_Do/m_Do_graphic.h"
#include "vesk/content/version.hpp"

namespace d_msg_class_string {
namespace {

int round_half(f32 value) { return static_cast<int>(value + 0.5f); }

// Appends within a buffer of the given limit (terminator included); false when it did not fit.
bool append_within(char* buffer, s16* used, s32 limit, const char* text) {
  const s32 length = static_cast<s32>(std::strlen(text));
  if (*used + length >= limit) {
    return false;
  }
  std::memcpy(buffer + *used, text, static_cast<size_t>(length) + 1);
  *used = static_cast<s16>(*used + length);
  return true;
}

f32 glyph_width(const JUTFont* font, u32 code) {
  if (font == nullptr || font->getCellWidth() <= 0) {
    return 0.0f;
  }
  JUTFont::TWidth width = {0, 0};
  font->getWidthEntry(static_cast<int>(code), &width);
  return static_cast<f32>(width.mWidth) / static_cast<f32>(font->getCellWidth());
}

}  // namespace
}  // namespace d_msg_class_string

// ---- Reference

jmessage_string_tReference::jmessage_string_tReference() {}

jmessage_string_tReference::~jmessage_string_tReference() {}

void jmessage_string_tReference::init(J2DTextBox* box, J2DTextBox* rubyBox, JUTFont* font, COutFont_c* outFont,
                                      u8 flags) {
  mTextBox = box;
  mRubyBox = rubyBox;
  mOutFont = outFont;
  mFlags = flags;
  mLineCount = 0;
  mLinesPerPage = vesk::language::is_japanese() ? 9 : 12;
  mPage = 0;
  mFont = font != nullptr ? font : mDoExt_getMesgFont();
  for (int i = 0; i < kLines; ++i) {
    mLineLength[i] = 0.0f;
    mOutfontLength[i] = 0.0f;
  }
  // Only this box's icons go: a screen's other boxes keep theirs.
  if (mOutFont != nullptr && box != nullptr) {
    mOutFont->reset(box);
  }
}

int jmessage_string_tReference::lineIndex(int line) const {
  const int perPage = mLinesPerPage < kLines ? mLinesPerPage : kLines;
  return line >= 0 && line < perPage ? line : -1;
}

f32 jmessage_string_tReference::getLineLength(int line) const {
  const int i = lineIndex(line);
  return i < 0 ? 0.0f : mLineLength[i];
}

void jmessage_string_tReference::addLineLength(int line, f32 length) {
  const int i = lineIndex(line);
  if (i >= 0) {
    mLineLength[i] += length;
  }
}

f32 jmessage_string_tReference::getOutfontLength(int line) const {
  const int i = lineIndex(line);
  return i < 0 ? 0.0f : mOutfontLength[i];
}

void jmessage_string_tReference::setOutfontLength(int line, f32 length) {
  const int i = lineIndex(line);
  if (i >= 0) {
    mOutfontLength[i] = length;
  }
}

void jmessage_string_tReference::clearOutfontLength(int line) { setOutfontLength(line, 0.0f); }

int jmessage_string_tReference::lineOnPage(int line) const {
  const int first = mPage * mLinesPerPage;
  return line >= first && line < first + mLinesPerPage ? line - first : -1;
}

int jmessage_string_tReference::linesOnShownPage() const {
  const int rest = mLineCount - mPage * mLinesPerPage;
  return rest < 0 ? 0 : (rest > mLinesPerPage ? mLinesPerPage : rest);
}

f32 jmessage_string_tReference::fontWidth() const { return mTextBox != nullptr ? mTextBox->mFontSizeX : 20.0f; }
f32 jmessage_string_tReference::fontHeight() const { return mTextBox != nullptr ? mTextBox->mFontSizeY : 20.0f; }
f32 jmessage_string_tReference::charSpace() const { return mTextBox != nullptr ? mTextBox->mCharSpace : 0.0f; }

jmessage_string_tControl::jmessage_string_tControl() {}

jmessage_string_tControl::~jmessage_string_tControl() {}

// ---- Measure processor

jmessage_string_tMeasureProcessor::jmessage_string_tMeasureProcessor(const jmessage_string_tReference* reference)
    : JMessage::TRenderingProcessor(reference) {}

jmessage_string_tMeasureProcessor::~jmessage_string_tMeasureProcessor() {}

void jmessage_string_tMeasureProcessor::do_begin(const void*, const char*) {
  getReference()->mLineCount = 0;
  mNextWord = 0;
}

void jmessage_string_tMeasureProcessor::do_end() { ++getReference()->mLineCount; }

void jmessage_string_tMeasureProcessor::do_character(u32 code) {
  jmessage_string_tReference* ref = getReference();
  if (code == 10) {
    ++ref->mLineCount;
    return;
  }
  const int line = ref->getLineCountNowPage();
  ref->addLineLength(line, d_msg_class_string::glyph_width(ref->mFont, code) * ref->fontWidth() + ref->charSpace());
  ref->clearOutfontLength(line);
}

void jmessage_string_tMeasureProcessor::icon_space() {
  jmessage_string_tReference* ref = getReference();
  const int line = ref->getLineCountNowPage();
  const f32 space = ref->fontWidth() + ref->charSpace();
  ref->addLineLength(line, space);
  ref->setOutfontLength(line, space);
}

void jmessage_string_tMeasureProcessor::push_text(const char* text) {
  char* word = mWords[mNextWord % JMessage::TProcessor::kStackSize];
  ++mNextWord;
  d_msg_class::copy_word(word, sizeof(mWords[0]), text);
  stack_pushCurrent(word);
}

bool jmessage_string_tMeasureProcessor::do_tag(u32 tag, const void* data, u32 size) {
  const u8* bytes = static_cast<const u8*>(data);
  const u32 group = (tag >> 16) & 0xFF;
  const u16 id = static_cast<u16>(tag);
  if (group == 0 && id == 37) {
    for (int i = 0; i < 4; ++i) {
      icon_space();
    }
    return true;
  }
  if (group == 0 && id == 53) {
    push_text(dMsgObject_c::getWord());
    return true;
  }
  if (d_msg_class::is_icon_tag(tag & 0xFFFFFF)) {
    icon_space();
    return true;
  }
  if (group == 0 || group == 4 || group == 5 || group == 6) {
    char word[32];
    if (d_msg_class::compute_word(tag & 0xFFFFFF, bytes, size, word, sizeof(word))) {
      push_text(word);
      return true;
    }
    return !(group == 5 && id > 14);
  }
  return true;
}

// ---- Sequence processor

jmessage_string_tSequenceProcessor::jmessage_string_tSequenceProcessor(const jmessage_string_tReference* reference,
                                                                       JMessage::TControl* control)
    : JMessage::TSequenceProcessor(reference, control), mMeasure(reference) {}

jmessage_string_tSequenceProcessor::~jmessage_string_tSequenceProcessor() {}

void jmessage_string_tSequenceProcessor::do_begin(const void* entry, const char* text) {
  mMeasure.setBegin_messageEntryText(getResourceCache(), entry, text);
  mMeasure.process(nullptr);
}

bool jmessage_string_tSequenceProcessor::do_tag(u32 tag, const void* data, u32 size) {
  if (tag == 54 && size >= 2) {
    dMeter2Info_setMsgKeyWaitTimer(static_cast<s16>(JMessage::be::read16(static_cast<const u8*>(data))));
  }
  return true;
}

// ---- Rendering processor

jmessage_string_tRenderingProcessor::jmessage_string_tRenderingProcessor(
    const jmessage_string_tReference* reference)
    : JMessage::TRenderingProcessor(reference) {}

jmessage_string_tRenderingProcessor::~jmessage_string_tRenderingProcessor() {}

s32 jmessage_string_tRenderingProcessor::textLimit() const {
  const J2DTextBox* box = getReference()->mTextBox;
  if (box == nullptr) {
    return kRubySize;
  }
  const s32 capacity = box->mStringSize;
  return capacity < kRubySize ? kRubySize : (capacity > kTextSize ? kTextSize : capacity);
}

bool jmessage_string_tRenderingProcessor::binds() const {
  const J2DTextBox* box = getReference()->mTextBox;
  return box != nullptr && (box->mBinding & 0xC) != 0;
}

int jmessage_string_tRenderingProcessor::getLineCountNowPage() const { return getReference()->lineOnPage(mLine); }

// The strings stay readable after the control lets the message go; a new message clears them.
void jmessage_string_tRenderingProcessor::do_reset() {}

void jmessage_string_tRenderingProcessor::clear() {
  mText[0] = '\0';
  mRubyText[0] = '\0';
  mWord[0] = '\0';
  mRubyString[0] = '\0';
  mRubyBaseStart = 0.0f;
  mRubyBaseWidth = 0.0f;
  mRubyWidth = 0.0f;
  mRubyPen = 0.0f;
  mPenX = 0.0f;
  mPenY = 0.0f;
  mTextBytes = 0;
  mRubyBytes = 0;
  mLine = 0;
  mRubyBaseLeft = 0;
}

void jmessage_string_tRenderingProcessor::do_begin(const void*, const char*) {
  clear();
  do_widthcenter();
  do_heightcenter();
}

void jmessage_string_tRenderingProcessor::do_strcat(const char* text) {
  if (getLineCountNowPage() < 0) {
    return;
  }
  d_msg_class_string::append_within(mText, &mTextBytes, textLimit(), text);
}

void jmessage_string_tRenderingProcessor::do_rubystrcat(const char* text) {
  if (getLineCountNowPage() < 0) {
    return;
  }
  d_msg_class_string::append_within(mRubyText, &mRubyBytes, kRubySize, text);
}

void jmessage_string_tRenderingProcessor::do_widthcenter() {
  const jmessage_string_tReference* ref = getReference();
  const J2DTextBox* box = ref->mTextBox;
  if (box == nullptr || getLineCountNowPage() < 0) {
    return;
  }
  const bool bound = binds();
  if (bound && (ref->mFlags & 1) == 0) {
    return;
  }
  const int line = getLineCountNowPage();
  char code[24];
  if (!bound) {
    std::snprintf(code, sizeof(code), "\33CL[%d]", static_cast<int>(ref->getOutfontLength(line)));
    do_strcat(code);
  }
  const f32 x = ((box->mBounds.f.x - box->mBounds.i.x) * mDoGph_gInf_c::m_scale - ref->getLineLength(line)) * 0.5f + 0.5f;
  if (x >= 1.0f) {
    mPenX += static_cast<f32>(static_cast<int>(x));
    if (bound) {
      std::snprintf(code, sizeof(code), "\33CR[%d]", static_cast<int>(x));
      do_strcat(code);
    }
  }
}

void jmessage_string_tRenderingProcessor::do_heightcenter() {
  const jmessage_string_tReference* ref = getReference();
  const J2DTextBox* box = ref->mTextBox;
  if (box == nullptr) {
    return;
  }
  const bool bound = binds();
  if (bound && (ref->mFlags & 2) == 0) {
    return;
  }
  const f32 n = static_cast<f32>(ref->linesOnShownPage());
  const f32 ls = box->mLineSpace;
  const f32 fh = box->mFontSizeY;
  const f32 y = (box->mBounds.f.y - box->mBounds.i.y - (n * ls - (ls - fh))) * 0.5f + 0.5f;
  if (y >= 1.0f) {
    mPenY += y;
    if (bound) {
      char code[24];
      std::snprintf(code, sizeof(code), "\33CD[%d]", static_cast<int>(y));
      do_strcat(code);
      do_rubystrcat(code);
    }
  }
}

void jmessage_string_tRenderingProcessor::do_color(u8 index) {
  const jmessage_string_tReference* ref = getReference();
  if (index == 0) {
    do_fullcolor(ref->mTextColor, ref->mGradColor);
    return;
  }
  do_fullcolor(jmessage_tRenderingProcessor::getFontCCColorTable(index, 0),
               jmessage_tRenderingProcessor::getFontGCColorTable(index, 0));
}

void jmessage_string_tRenderingProcessor::do_fullcolor(u32 character, u32 gradient) {
  char code[40];
  std::snprintf(code, sizeof(code), "\33CC[%08x]\33GC[%08x]", character, gradient);
  do_strcat(code);
}

void jmessage_string_tRenderingProcessor::do_scale(f32 factor) {
  const jmessage_string_tReference* ref = getReference();
  char code[40];
  std::snprintf(code, sizeof(code), "\33FX[%d]\33FY[%d]", d_msg_class_string::round_half(ref->fontWidth() * factor),
                d_msg_class_string::round_half(factor * ref->fontHeight()));
  do_strcat(code);
}

void jmessage_string_tRenderingProcessor::do_linedown(s16 d) {
  char code[24];
  std::snprintf(code, sizeof(code), "\33CD[%d]", d);
  do_strcat(code);
}

void jmessage_string_tRenderingProcessor::do_rubyset(const void* data, u32 size) {
  const jmessage_string_tReference* ref = getReference();
  const J2DTextBox* ruby = ref->mRubyBox;
  if (ruby == nullptr || size < 1) {
    return;
  }
  const u8* bytes = static_cast<const u8*>(data);
  mRubyBaseLeft = bytes[0];
  size_t used = 0;
  mRubyWidth = 0.0f;
  int count = 0;
  for (u32 i = 1; i + 2 <= size; i += 2) {
    if (used + 2 < sizeof(mRubyString)) {
      mRubyString[used++] = static_cast<char>(bytes[i]);
      mRubyString[used++] = static_cast<char>(bytes[i + 1]);
    }
    mRubyWidth += d_msg_class_string::glyph_width(ref->mFont, JMessage::be::read16(bytes + i)) * ruby->mFontSizeX +
                  ruby->mCharSpace;
    ++count;
  }
  mRubyString[used] = '\0';
  if (count > 0) {
    mRubyWidth -= ruby->mCharSpace;
  }
  mRubyBaseStart = mPenX;
  mRubyBaseWidth = 0.0f;
}

void jmessage_string_tRenderingProcessor::do_character(u32 code) {
  jmessage_string_tReference* ref = getReference();
  char text[3];
  if (code > 0xFF) {
    text[0] = static_cast<char>(code >> 8);
    text[1] = static_cast<char>(code);
    text[2] = '\0';
  } else {
    text[0] = static_cast<char>(code);
    text[1] = '\0';
  }
  if (code == 10) {
    do_strcat(text);
    do_rubystrcat(text);
    ++mLine;
    mPenX = 0.0f;
    mRubyPen = 0.0f;
    mPenY += ref->mTextBox != nullptr ? ref->mTextBox->mLineSpace : 0.0f;
    do_widthcenter();
    return;
  }
  const f32 advance = ref->fontWidth() * d_msg_class_string::glyph_width(ref->mFont, code) + ref->charSpace();
  mPenX += advance;
  if (mRubyBaseLeft != 0) {
    mRubyBaseWidth += advance;
    if (--mRubyBaseLeft == 0 && ref->mRubyBox != nullptr) {
      mRubyBaseWidth -= ref->charSpace();
      const f32 c = (mRubyBaseWidth - mRubyWidth) * 0.5f + mRubyBaseStart - mRubyPen;
      char move[24];
      move[0] = '\0';
      if (c >= 1.0f) {
        std::snprintf(move, sizeof(move), "\33CR[%d]", static_cast<int>(c));
      } else if (c <= -1.0f) {
        std::snprintf(move, sizeof(move), "\33CL[%d]", static_cast<int>(-c));
      }
      do_rubystrcat(move);
      mRubyPen += static_cast<f32>(static_cast<int>(c)) + mRubyWidth + ref->mRubyBox->mCharSpace;
      do_rubystrcat(mRubyString);
    }
  }
  do_strcat(text);
}

void jmessage_string_tRenderingProcessor::push_word(const char* text) {
  // Words are cut to the word buffer.
  d_msg_class::copy_word(mWord, sizeof(mWord), text);
  stack_pushCurrent(mWord);
}

void jmessage_string_tRenderingProcessor::do_outfont(u8 icon) {
  jmessage_string_tReference* ref = getReference();
  J2DTextBox* box = ref->mTextBox;
  if (box == nullptr) {
    return;
  }
  const f32 fw = ref->fontWidth();
  const f32 cs = ref->charSpace();
  if (ref->mOutFont != nullptr && getLineCountNowPage() >= 0) {
    box->getBounds();
    const f32 n = static_cast<f32>(ref->linesOnShownPage());
    const f32 ls = box->mLineSpace;
    const f32 fh = box->mFontSizeY;
    const f32 ex = (ref->mFlags & 4) != 0
                       ? (box->mBounds.f.x - box->mBounds.i.x - ref->getLineLength(getLineCountNowPage())) * 0.5f + 0.5f
                       : 0.0f;
    const f32 ey = (ref->mFlags & 8) != 0 ? (box->mBounds.f.y - box->mBounds.i.y - (n * ls - (ls - fh))) * 0.5f + 0.5f
                                          : 0.0f;
    ref->mOutFont->drawFont(box, icon, ex + mPenX, ey + mPenY, fw, fh, 0xFFFFFFFF, 255);
  }
  const int advance = d_msg_class_string::round_half(cs + fw);
  mPenX += static_cast<f32>(advance);
  char code[24];
  std::snprintf(code, sizeof(code), "\33CR[%d]", advance);
  do_strcat(code);
}

void jmessage_string_tRenderingProcessor::do_numset(s16 value) {
  const int clamped = value < 0 ? 0 : (value > 9999 ? 9999 : value);
  const int divisors[4] = {1000, 100, 10, 1};
  for (int divisor : divisors) {
    do_outfont(static_cast<u8>(jmessage_tRenderingProcessor::getOutFontNumberType(clamped / divisor % 10)));
  }
}

bool jmessage_string_tRenderingProcessor::do_tag(u32 tag, const void* data, u32 size) {
  const u8* bytes = static_cast<const u8*>(data);
  const u32 group = (tag >> 16) & 0xFF;
  const u16 id = static_cast<u16>(tag);
  if (group == 0) {
    switch (id) {
      case 37: {
        const dMsgObject_c* object = static_cast<const dMsgObject_c*>(dMsgObject_c::getActor());
        do_outfont(30);
        do_numset(object != nullptr ? object->mInputNumber : 0);
        return true;
      }
      case 53:
        push_word(dMsgObject_c::getWord());
        return true;
      case 61:
        do_linedown(static_cast<s16>(size >= 2 ? JMessage::be::read16(bytes) : 0));
        return true;
      default:
        break;
    }
  }
  if (group == 0xFF) {
    if (id == 0) {
      if (size == 1) {
        do_color(bytes[0]);
      } else if (size == 4) {
        do_fullcolor(JMessage::be::read32(bytes), JMessage::be::read32(bytes));
      } else if (size == 8) {
        do_fullcolor(JMessage::be::read32(bytes), JMessage::be::read32(bytes + 4));
      }
      return true;
    }
    if (id == 1) {
      if (size >= 2) {
        do_scale(JMessage::be::read16(bytes) / 100.0f);
      }
      return true;
    }
    if (id == 2 || id == 0xFF02) {
      do_rubyset(bytes, size);
      return true;
    }
  }
  const int icon = d_msg_class::icon_of_tag(tag & 0xFFFFFF);
  if (icon >= 0) {
    do_outfont(static_cast<u8>(icon));
    return true;
  }
  if (group == 0 || group == 4 || group == 5 || group == 6) {
    char word[jmessage_tReference::kWordSize];
    if (d_msg_class::compute_word(tag & 0xFFFFFF, bytes, size, word, sizeof(word))) {
      push_word(word);
      return true;
    }
    return !(group == 5 && id > 14);
  }
  return true;
}

void jmessage_string_tRenderingProcessor::do_end() {
  const jmessage_string_tReference* ref = getReference();
  const J2DTextBox* boxes[2] = {ref->mTextBox, ref->mRubyBox};
  const char* texts[2] = {mText, mRubyText};
  for (int i = 0; i < 2; ++i) {
    if (boxes[i] == nullptr || boxes[i]->mString == nullptr || boxes[i]->mStringSize == 0) {
      continue;
    }
    const size_t capacity = boxes[i]->mStringSize;
    std::strncpy(boxes[i]->mString, texts[i], capacity - 1);
    boxes[i]->mString[capacity - 1] = '\0';
  }
}
