// The rendering processor: the typed part of the page as text-box strings, icons and glint records.
#include <cstdio>
#include <cstring>

#include "JMessage/jmessage-be.h"
#include "JUtility/JUTFont.h"
#include "d/d_com_inf_game.h"
#include "d/d_msg_class.h"
#include "d/d_msg_object.h"
#include "d/d_msg_out_font.h"
#include "vesk/content/hd_content.hpp"
#include "vesk/content/version.hpp"

namespace d_msg_class_render {
namespace {

constexpr u32 kColorTable[9] = {0xFFFFFFFF, 0xF07878FF, 0xAADC8CFF, 0xA0B4DCFF, 0xDCDC82FF,
                                0xB4C8E6FF, 0xC8A0DCFF, 0xFFFFFFFF, 0xDCAA78FF};
constexpr u32 kHdColorTable[9] = {0xFFFFFFFF, 0xFF5046FF, 0x32C864FF, 0x46A0FFFF, 0xFAFF3CFF,
                                  0xA0B4DCFF, 0xC850B4FF, 0xFFFFFFFF, 0xFFB432FF};

// round as the text boxes' codes take it: add 0.5 and cut.
int round_half(f32 value) { return static_cast<int>(value + 0.5f); }

// Appends text to a buffer of the given size, cut at its end.
void append_bounded(char* buffer, size_t size, const char* text) {
  const size_t used = std::strlen(buffer);
  if (used + 1 >= size) {
    return;
  }
  std::strncat(buffer, text, size - used - 1);
}

u32 color_of(u8 index, u8 windowKind) {
  if (index > 8) {
    return 0xFFFFFFFF;
  }
  if (index == 0) {
    if (windowKind == 8) {
      return 0xFFFFFFFF;
    }
    if (windowKind == 13) {
      return 0x82E6E6FF;
    }
    if (windowKind == 14) {
      return 0x96DC64FF;
    }
  }
  return vesk::avhd_active() ? kHdColorTable[index] : kColorTable[index];
}

// Icons of group 3 ids 1-20.
int group3_icon(u16 id) {
  static const s8 icons[21] = {-1, 0, 51, 52, 53, 54, 63, 64, 50, 49, 65, 66, 67, 68, 9, 69, 45, 44, 62, 2, 7};
  if (id == 0 || id > 20) {
    return -1;
  }
  if (id == 14) {
    return dComIfGs_getOptPointer() != 0 ? 44 : 9;
  }
  return icons[id];
}

bool glints_for(u32 code) {
  return !(code == ',' || code == '.' || (code >= 0x8140 && code <= 0x8142) || code == '\'' || code == ' ' ||
           code == '"');
}

}  // namespace
}  // namespace d_msg_class_render

int d_msg_class::icon_of_tag(u32 tag) {
  const u32 group = (tag >> 16) & 0xFF;
  const u16 id = static_cast<u16>(tag);
  switch (group) {
    case 0:
      if (id >= 10 && id <= 29) {
        return id - 10;
      }
      switch (id) {
        case 35:
        case 36:
          return id - 15;
        case 39:
          return 23;
        case 42:
          return 24;
        case 44:
          return 25;
        case 46:
          return dMsgObject_c::getItemEquipButton() != 0 ? 6 : 5;
        case 47:
          return dMsgObject_c::getItemEquipButton() != 0 ? 5 : 6;
        case 48:
          return 41;
        case 57:
        case 58:
          return id - 30;
        default:
          return -1;
      }
    case 3:
      return d_msg_class_render::group3_icon(id);
    case 4:
    case 5:
    case 0xFF:
      return id >= 15 && id <= 20 ? d_msg_class_render::group3_icon(id) : -1;
    case 6:
      if (id == 10 || id == 11) {
        return id + 32;
      }
      return id >= 12 && id <= 20 ? d_msg_class_render::group3_icon(id) : -1;
    case 7:
      return avhdButtonTagIcon(id);
    default:
      return -1;
  }
}

u32 jmessage_tRenderingProcessor::getFontCCColorTable(u8 index, u8 windowKind) {
  return d_msg_class_render::color_of(index, windowKind);
}

u32 jmessage_tRenderingProcessor::getFontGCColorTable(u8 index, u8 windowKind) {
  return d_msg_class_render::color_of(index, windowKind);
}

jmessage_tRenderingProcessor::jmessage_tRenderingProcessor(const jmessage_tReference* reference)
    : JMessage::TRenderingProcessor(reference) {}

jmessage_tRenderingProcessor::~jmessage_tRenderingProcessor() {}

void jmessage_tRenderingProcessor::do_reset() {}

void jmessage_tRenderingProcessor::resetRendering() {
  if (mGlintRecords == nullptr) {
    return;
  }
  for (int i = 0; i < kGlintRecords; ++i) {
    mGlintRecords[i].mState = 0;
    mGlintRecords[i].mStarted = 0;
  }
  if (mGlintCount != nullptr) {
    *mGlintCount = 0;
  }
}

// The icon font given to this processor, else the message process's own.
COutFont_c* jmessage_tRenderingProcessor::out_font() const {
  if (mOutFont != nullptr) {
    return mOutFont;
  }
  const dMsgObject_c* object = getReference()->getObjectPtr();
  return object != nullptr ? object->mOutFont : nullptr;
}

void jmessage_tRenderingProcessor::setGlintRecords(jmessage_tGlintRecord* records, s16* count) {
  mGlintRecords = records;
  mGlintCount = count;
}

char* jmessage_tRenderingProcessor::ruby_target(size_t* size) {
  jmessage_tReference* ref = getReference();
  if (mOptionSlot >= 1 && mOptionSlot <= 3) {
    *size = sizeof(ref->mSelectRubyText[0]);
    return ref->mSelectRubyText[mOptionSlot - 1];
  }
  *size = sizeof(ref->mRubyText);
  return ref->mRubyText;
}

f32 jmessage_tRenderingProcessor::line_start() const {
  return mOptionSlot >= 1 && mOptionSlot <= 3 ? mOptionStartX[mOptionSlot - 1] : mLineStartX;
}

int jmessage_tRenderingProcessor::reference_line(int line) const {
  const jmessage_tReference* ref = getReference();
  const int index = ref->mTopLineOfPage + line;
  return index < 0 ? 0 : (index >= jmessage_tReference::kLines ? jmessage_tReference::kLines - 1 : index);
}

int jmessage_tRenderingProcessor::page_index() const {
  const int page = getReference()->mPage;
  return page < 0 ? 0 : (page >= jmessage_tReference::kPages ? jmessage_tReference::kPages - 1 : page);
}

f32 jmessage_tRenderingProcessor::getLineLength(int line) {
  const jmessage_tReference* ref = getReference();
  const int index = reference_line(line);
  return ref->mLineCharCount[index] * ref->mCharSpace + ref->mLineWidth[index] * ref->mFontWidth;
}

void jmessage_tRenderingProcessor::getCharInfo(f32 x, f32 y, f32 scaleX, f32 scaleY, f32 size) {
  jmessage_tReference* ref = getReference();
  if (mGlintRecords == nullptr || mGlintCount == nullptr || !ref->isLightSend()) {
    return;
  }
  // Glints beyond the window's records are dropped.
  if (*mGlintCount < 0 || *mGlintCount >= kGlintRecords) {
    return;
  }
  jmessage_tGlintRecord& record = mGlintRecords[*mGlintCount];
  record.mX = x;
  record.mY = y;
  record.mScaleX = scaleX;
  record.mScaleY = scaleY;
  record.mSize = size;
  record.mColor = mColorIndex;
  record.mStarted = ref->mNoGlints != 0 ? 0 : 1;
  ++*mGlintCount;
}

void jmessage_tRenderingProcessor::do_strcat(const char* text, bool isCharacter, bool toSecond, bool resetFade) {
  jmessage_tReference* ref = getReference();
  if (isCharacter && !ref->isCharSend()) {
    return;
  }
  const s32 length = static_cast<s32>(std::strlen(text));
  mTotal += length;
  if (mOptionSlot >= 1 && mOptionSlot <= 3) {
    if (mTotal < 50) {
      d_msg_class_render::append_bounded(ref->mSelectText[mOptionSlot - 1], sizeof(ref->mSelectText[0]), text);
    }
    return;
  }
  const s32 limit = vesk::language::is_japanese() ? 528 : 512;
  if (mTotal >= limit) {
    return;
  }
  if (isCharacter) {
    ++mChars;
    bool fade = false;
    if (ref->mInstantPage != 0) {
      ref->mVisibleChars = mChars;
    } else if (mChars > ref->mVisibleChars) {
      ref->mCharAlpha = 0.0f;
      ref->mVisibleChars = mChars;
      fade = true;
    } else if (mChars == ref->mVisibleChars && ref->mCharAlpha < 255.0f) {
      fade = true;
    }
    if (fade) {
      ref->addCharAlpha();
      if (mFadingChar[0] != '\0') {
        ref->mText[mFadeTextPos] = '\0';
        ref->mTextCopy[mFadeSecondPos] = '\0';
        d_msg_class_render::append_bounded(ref->mText, sizeof(ref->mText), mFadingChar);
        d_msg_class_render::append_bounded(ref->mTextCopy, sizeof(ref->mTextCopy), mFadingChar);
        mFadingChar[0] = '\0';
      }
      const u32 alpha = static_cast<u32>(ref->mCharAlpha) & 0xFF;
      char code[40];
      std::snprintf(code, sizeof(code), "\33CC[%08x]\33GC[%08x]", (mCharColor & 0xFFFFFF00u) | alpha,
                    (mGradColor & 0xFFFFFF00u) | alpha);
      const s32 codeLength = static_cast<s32>(std::strlen(code));
      if (mTotal + codeLength < limit) {
        mTotal += codeLength;
        mFadeTextPos = static_cast<u16>(std::strlen(ref->mText));
        mFadeSecondPos = static_cast<u16>(std::strlen(ref->mTextCopy));
        std::snprintf(mFadingChar, sizeof(mFadingChar), "%s", text);
        d_msg_class_render::append_bounded(ref->mText, sizeof(ref->mText), code);
        d_msg_class_render::append_bounded(ref->mTextCopy, sizeof(ref->mTextCopy), code);
      }
    }
  } else if (resetFade) {
    mFadingChar[0] = '\0';
  }
  d_msg_class_render::append_bounded(ref->mText, sizeof(ref->mText), text);
  if (toSecond) {
    d_msg_class_render::append_bounded(ref->mTextCopy, sizeof(ref->mTextCopy), text);
  }
}

void jmessage_tRenderingProcessor::do_rubystrcat(const char* text, char* target, size_t size, f32 spacing,
                                                 f32 baseWidth) {
  if (!getReference()->isCharSend()) {
    return;
  }
  if (baseWidth != 0.0f) {
    const f32 c = (baseWidth + mRubyBaseStart) * 0.5f - mRubyWidth * 0.5f - mRubyPen;
    char code[24];
    code[0] = '\0';
    if (c >= 1.0f) {
      std::snprintf(code, sizeof(code), "\33CR[%d]", static_cast<int>(c));
    } else if (c <= -1.0f) {
      std::snprintf(code, sizeof(code), "\33CL[%d]", static_cast<int>(-c));
    }
    d_msg_class_render::append_bounded(target, size, code);
    mRubyPen += static_cast<f32>(static_cast<int>(c));
    mRubyPen += mRubyWidth + spacing;
  }
  d_msg_class_render::append_bounded(target, size, text);
}

void jmessage_tRenderingProcessor::do_color(u8 index) {
  const u8 kind = getReference()->mWindowKind;
  mColorIndex = index;
  mCharColor = getFontCCColorTable(index, kind);
  mGradColor = getFontGCColorTable(index, kind);
  char code[40];
  std::snprintf(code, sizeof(code), "\33CC[%08x]\33GC[%08x]", mCharColor, mGradColor);
  do_strcat(code, false, false, false);
}

void jmessage_tRenderingProcessor::do_fullcolor(u32 character, u32 gradient) {
  mColorIndex = 255;
  mCharColor = character;
  mGradColor = gradient;
  char code[40];
  std::snprintf(code, sizeof(code), "\33CC[%08x]\33GC[%08x]", mCharColor, mGradColor);
  do_strcat(code, false, false, false);
}

void jmessage_tRenderingProcessor::do_transY(s16 d) {
  if (d == 0) {
    return;
  }
  char main[24];
  char ruby[24];
  if (d > 0) {
    std::snprintf(main, sizeof(main), "\33CD[%d]", d);
    std::snprintf(ruby, sizeof(ruby), "\33CU[%d]", d);
  } else {
    std::snprintf(main, sizeof(main), "\33CU[%d]", -d);
    std::snprintf(ruby, sizeof(ruby), "\33CD[%d]", -d);
  }
  mPenY -= d;
  do_strcat(main, false, true, true);
  size_t size = 0;
  char* target = ruby_target(&size);
  do_rubystrcat(ruby, target, size, getReference()->mRubyCharSpace, 0.0f);
}

void jmessage_tRenderingProcessor::do_scale(f32 factor) {
  const jmessage_tReference* ref = getReference();
  const f32 scale = factor * ref->mDistanceScale;
  if (scale != mScale) {
    const s16 d = static_cast<s16>(
        (d_msg_class_render::round_half(scale * ref->mFontHeight) - d_msg_class_render::round_half(mScale * ref->mFontHeight)) / 2);
    mScaleShift = static_cast<s16>(mScaleShift + d);
    do_transY(d);
    mScale = scale;
  }
  char code[40];
  std::snprintf(code, sizeof(code), "\33FX[%d]\33FY[%d]", d_msg_class_render::round_half(mScale * ref->mFontWidth),
                d_msg_class_render::round_half(mScale * ref->mFontHeight));
  do_strcat(code, false, true, false);
}

void jmessage_tRenderingProcessor::centre_by(f32 x) {
  if (x < 1.0f) {
    return;
  }
  char code[24];
  std::snprintf(code, sizeof(code), "\33CR[%d]", static_cast<int>(x));
  do_strcat(code, false, true, true);
  mPenX += x;
}

void jmessage_tRenderingProcessor::do_widthcenter() {
  const jmessage_tReference* ref = getReference();
  mLineStarted = 0;
  const u8 align = ref->mLineAlign[reference_line(mLine)];
  if (align == 1 || align == 2) {
    return;
  }
  centre_by((ref->mBoxWidth - getLineLength(mLine)) * 0.5f + 0.5f);
}

void jmessage_tRenderingProcessor::do_selwidthcenter(int option) {
  const jmessage_tReference* ref = getReference();
  mLineStarted = 0;
  if (option < 1 || option > 3) {
    return;
  }
  centre_by((ref->mOptionBoxWidth - ref->mOptionWidth[option - 1]) * 0.5f + 0.5f);
}

void jmessage_tRenderingProcessor::do_heightcenter() {
  jmessage_tReference* ref = getReference();
  const bool jp = vesk::language::is_japanese();
  const int n = mLine;
  const f32 ls = ref->mLineSpace;
  const f32 fh = ref->mFontHeight;
  const f32 lm = static_cast<f32>(ref->getLineMax());
  const f32 a = static_cast<f32>(ref->mPageLineLayout[page_index()]);
  const u8 kind = ref->mPageKind[page_index()];
  mLineOffset = 0.0f;
  f32 offset = n == 0 ? (ref->mBoxHeight - ((lm - 1.0f) * ls + fh)) * 0.5f : 0.0f;
  const f32 half = ls * 0.5f;
  auto both = [&](f32 value) {
    offset += value;
    mLineOffset += value;
  };
  auto halfLine = [&]() {
    mLineOffset = half;
    offset += half;
  };
  const f32 lineScale = ref->mLineScale[reference_line(n)];
  switch (kind) {
    case 0:
      if (n == 0 && a != lm) {
        offset += (lm - a) * 0.5f * ls;
      }
      break;
    case 1:
      if (n == 0 && a == 1.0f) {
        offset += (lm - 1.0f) * 0.5f * ls;
      }
      break;
    case 2:
      if (jp && lm == 3.0f) {
        both((lm - a) * 0.5f * ls);
      } else if (n == 0) {
        offset += ls;
      } else if (!(jp && n != 1)) {
        both(half);
      }
      break;
    case 3:
      if (!jp) {
        halfLine();
      } else if (n == 1) {
        mLineOffset = (lm - a) * 0.5f * ls;
        offset += mLineOffset;
      }
      break;
    case 4:
      if (n == 0 && !jp) {
        both((lm - a) * 0.5f * ls);
      } else if (n == 1) {
        offset += half;
        if (!jp) {
          mLineOffset = half;
        }
      }
      both(((lineScale / -100.0f) * fh + ls) * 0.5f);
      break;
    case 5:
      if (n >= 1) {
        offset += half;
        mLineOffset = half;
      }
      both(((lineScale / -100.0f) * fh + ls) * 0.5f);
      break;
    case 6:
      if (n <= 1) {
        halfLine();
      }
      break;
    case 7:
      if (n == 1 || n == 2) {
        halfLine();
      }
      break;
    case 8:
      if (n == 2) {
        halfLine();
      }
      break;
    default:
      break;
  }
  if (n == 0) {
    mLineOffset = 0.0f;
  }
  if (offset != 0.0f) {
    mPenY += offset;
    char code[24];
    std::snprintf(code, sizeof(code), "\33CD[%d]", static_cast<int>(offset));
    do_strcat(code, false, true, true);
    size_t size = 0;
    char* target = ruby_target(&size);
    do_rubystrcat(code, target, size, ref->mRubyCharSpace, 0.0f);
  }
}

void jmessage_tRenderingProcessor::do_begin(const void*, const char*) {
  jmessage_tReference* ref = getReference();
  if (mGlintCount != nullptr) {
    *mGlintCount = 0;
  }
  mArrows = 0;
  mOptionSlot = 0;
  mScaleShift = 0;
  mLine = 0;
  mChars = 0;
  mRubyBaseLeft = 0;
  mRubyWidth = 0.0f;
  mRubyPen = 0.0f;
  mRubyBaseStart = 0.0f;
  mRubyString[0] = '\0';
  mFadeTextPos = 0;
  mFadeSecondPos = 0;
  mFadingChar[0] = '\0';
  mTotal = 0;
  mScale = 1.0f;
  mCharColor = 0xFFFFFFFF;
  mGradColor = 0xFFFFFFFF;
  mWordCounter = ref->mWordsUsedAtPage;
  mLineStarted = 0;
  mPenX = mLineStartX;
  mPenY = mOriginY;
  if (COutFont_c* font = out_font()) {
    font->initialize();
  }
  for (f32& offset : mFirstGlyphOffset) {
    offset = 0.0f;
  }
  ref->clearTextBuffers();
  if (ref->mDistanceScale != 1.0f) {
    do_scale(1.0f);
  }
  if (ref->mPageFullColorFlag != 0) {
    do_fullcolor(ref->mPageFullColor[0], ref->mPageFullColor[1]);
  } else {
    do_color(ref->mPageColor);
  }
  ref->mCharRendered = 0;
  do_widthcenter();
  do_heightcenter();
  if (ref->mPageScale != 0) {
    do_scale(ref->mPageScale / 100.0f);
  }
}

void jmessage_tRenderingProcessor::do_character(u32 code) {
  jmessage_tReference* ref = getReference();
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
    ++mLine;
    mPenX = line_start();
    mPenY += ref->mLineSpace;
    const u8 kind = ref->mPageKind[page_index()];
    if (mScaleShift != 0 && kind != 4 && kind != 5) {
      if (mScale > 1.0f) {
        mScale = 1.0f;
      }
      mScaleShift = 0;
    }
    do_strcat(text, true, true, false);
    mRubyPen = 0.0f;
    size_t size = 0;
    char* target = ruby_target(&size);
    do_rubystrcat(text, target, size, 0.0f, 0.0f);
    if (mOptionSlot == 0) {
      ++ref->mCharRendered;
    }
    do_widthcenter();
    do_heightcenter();
    return;
  }
  const JUTFont* font = ref->mFont;
  const int cell = font != nullptr && font->getCellWidth() > 0 ? font->getCellWidth() : 1;
  JUTFont::TWidth width = {0, 0};
  if (font != nullptr) {
    font->getWidthEntry(static_cast<int>(code), &width);
  }
  const f32 fontWidth = mScale != 1.0f ? static_cast<f32>(d_msg_class_render::round_half(mScale * ref->mFontWidth))
                                       : ref->mFontWidth;
  if (mLineStarted == 0) {
    const f32 bearing = width.mKerning * fontWidth / cell;
    if (mLine >= 0 && mLine < kFirstGlyphs) {
      mFirstGlyphOffset[mLine] = bearing;
    }
    mPenX += bearing;
    mLineStarted = 1;
  }
  f32 advance = 0.0f;
  if (mOptionSlot >= 1 && mOptionSlot <= 3) {
    advance = width.mWidth * mScale * ref->mOptionFontWidth / cell + ref->mOptionCharSpace;
  } else {
    ++ref->mCharRendered;
    const f32 glyph = fontWidth / cell * width.mWidth;
    if (mGlintRecords != nullptr && d_msg_class_render::glints_for(code)) {
      const f32 fontOwn = font != nullptr ? static_cast<f32>(font->getWidth()) : 0.0f;
      const f32 x = glyph * 0.5f + ((mPenX - mLineStartX) * mXScale + mLineStartX) + 0.5f;
      const f32 y = ref->mFontHeight * mScale * fontOwn / cell * 0.5f + ((mPenY - mOriginY) * mYScale + mOriginY) +
                    mLineOffset;
      const f32 s = mScale * (code == 0x8145 ? 0.3f : 1.0f);
      getCharInfo(x, y, s, s, 1.0f);
    }
    advance = glyph + ref->mCharSpace;
  }
  mPenX += advance;
  if (mRubyBaseLeft != 0) {
    --mRubyBaseLeft;
    if (mRubyBaseLeft == 0) {
      const bool option = mOptionSlot >= 1 && mOptionSlot <= 3;
      const f32 base = option ? mPenX - line_start() - ref->mOptionCharSpace : mPenX - mLineStartX - ref->mCharSpace;
      size_t size = 0;
      char* target = ruby_target(&size);
      do_rubystrcat(mRubyString, target, size, option ? ref->mOptionRubyCharSpace : ref->mRubyCharSpace, base);
    }
  }
  do_strcat(text, true, true, false);
}

void jmessage_tRenderingProcessor::do_rubyset(const void* data, u32 size) {
  const jmessage_tReference* ref = getReference();
  const u8* bytes = static_cast<const u8*>(data);
  if (size < 1) {
    return;
  }
  mRubyBaseLeft = bytes[0];
  const bool option = mOptionSlot >= 1 && mOptionSlot <= 3;
  const f32 rubyFont = option ? ref->mOptionRubyFontWidth : ref->mRubyFontWidth;
  const f32 spacing = option ? ref->mOptionRubyCharSpace : ref->mRubyCharSpace;
  const JUTFont* font = ref->mFont;
  const int cell = font != nullptr && font->getCellWidth() > 0 ? font->getCellWidth() : 1;
  // The ruby string holds what fits of the tag's characters.
  size_t used = 0;
  mRubyWidth = 0.0f;
  int count = 0;
  for (u32 i = 1; i + 2 <= size; i += 2) {
    if (used + 2 < sizeof(mRubyString)) {
      mRubyString[used++] = static_cast<char>(bytes[i]);
      mRubyString[used++] = static_cast<char>(bytes[i + 1]);
    }
    JUTFont::TWidth width = {0, 0};
    if (font != nullptr) {
      font->getWidthEntry(static_cast<int>(JMessage::be::read16(bytes + i)), &width);
    }
    mRubyWidth += rubyFont / cell * width.mWidth + spacing;
    ++count;
  }
  mRubyString[used] = '\0';
  if (count > 0) {
    mRubyWidth -= spacing;
  }
  mRubyBaseStart = mPenX - line_start();
}

void jmessage_tRenderingProcessor::do_outfont(u8 icon, u32 color) {
  jmessage_tReference* ref = getReference();
  const f32 size = mScale * 24.0f;
  const f32 offset = mLine >= 0 && mLine < kFirstGlyphs ? mFirstGlyphOffset[mLine] : 0.0f;
  const f32 x = (mPenX - mLineStartX) * mXScale + mLineStartX - offset;
  const f32 y = (mPenY - mOriginY) * mYScale + mOriginY;
  const f32 w = mXScale * size;
  const f32 h = mYScale * size;
  if (COutFont_c* font = out_font()) {
    font->drawFont(nullptr, icon, x, y, w, h, color != 0 ? color : mCharColor, 255);
  }
  ++ref->mCharRendered;
  getCharInfo(x + w * 0.5f + 0.5f, y + h * 0.5f + mLineOffset, mScale, mScale, 1.0f);
  advance_by(d_msg_class_render::round_half(mScale * ref->mFontWidth + ref->mCharSpace));
}

void jmessage_tRenderingProcessor::advance_by(int pixels) {
  char code[24];
  std::snprintf(code, sizeof(code), "\33CR[%d]", pixels);
  do_strcat(code, false, true, false);
  mPenX += static_cast<f32>(pixels);
}

void jmessage_tRenderingProcessor::do_numset(s16 value) {
  const int clamped = value < 0 ? 0 : (value > 9999 ? 9999 : value);
  const int divisors[4] = {1000, 100, 10, 1};
  for (int i = 0; i < 4; ++i) {
    const int digit = clamped / divisors[i] % 10;
    const bool underCursor = 3 - i == getReference()->mNumberDigit;
    do_outfont(static_cast<u8>(getOutFontNumberType(digit)), underCursor ? 0xFF0000FF : 0);
  }
}

int jmessage_tRenderingProcessor::getOutFontNumberType(int digit) { return 31 + (digit >= 0 && digit <= 9 ? digit : 0); }

void jmessage_tRenderingProcessor::do_arrow2() {
  jmessage_tReference* ref = getReference();
  COutFont_c* outFont = out_font();
  if (mArrows == ref->mSelectPos && outFont != nullptr) {
    const JUTFont* font = ref->mFont;
    const f32 r = font != nullptr && font->getCellWidth() > 0
                      ? static_cast<f32>(font->getWidth()) / static_cast<f32>(font->getCellWidth())
                      : 1.0f;
    const f32 offset = mLine >= 0 && mLine < kFirstGlyphs ? mFirstGlyphOffset[mLine] : 0.0f;
    outFont->drawFont(nullptr, 29, (mPenX - mLineStartX) * mXScale + mLineStartX - offset,
                       (mPenY - mOriginY) * mYScale + mOriginY, mScale * ref->mFontWidth * r,
                       ref->mFontHeight * mScale * r, mCharColor, 255);
  }
  advance_by(d_msg_class_render::round_half(mScale * ref->mFontWidth + ref->mCharSpace));
  ++mArrows;
}

void jmessage_tRenderingProcessor::do_linedown(s16 d) {
  char code[24];
  std::snprintf(code, sizeof(code), "\33CD[%d]", d);
  do_strcat(code, false, true, false);
}

void jmessage_tRenderingProcessor::push_word() {
  jmessage_tReference* ref = getReference();
  if (mWordCounter >= jmessage_tReference::kWords) {
    return;
  }
  stack_pushCurrent(ref->mWord[mWordCounter++]);
}

void jmessage_tRenderingProcessor::do_name1() {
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

void jmessage_tRenderingProcessor::do_option(u16 id) {
  if (mOptionSlot == 0) {
    mOptionSlot = id == 8 ? 2 : 1;
  } else if (mOptionSlot < 3) {
    ++mOptionSlot;
  }
  mTotal = 0;
  mPenX = mOptionStartX[mOptionSlot - 1];
  do_selwidthcenter(mOptionSlot);
}

bool jmessage_tRenderingProcessor::tag_group0(u16 id, const u8* data, u32 size) {
  jmessage_tReference* ref = getReference();
  switch (id) {
    case 0:
    case 34:
    case 55:
    case 56:
    case 62:
    case 63:
      push_word();
      return true;
    case 8:
    case 9:
      do_option(id);
      return true;
    case 30:
    case 31:
    case 51:
    case 52:
      do_arrow2();
      return true;
    case 32:
      do_character(10);
      stack_pushCurrent(ref->mpSelectText);
      return true;
    case 33:
      do_name1();
      return true;
    case 35:
    case 36:
      do_outfont(static_cast<u8>(id - 15), 0);
      return true;
    case 37:
      do_outfont(30, 0);
      do_numset(ref->getObjectPtr() != nullptr ? ref->getObjectPtr()->mInputNumber : 0);
      return true;
    case 39:
      do_outfont(23, 0);
      return true;
    case 42:
      do_outfont(24, 0);
      return true;
    case 44:
      do_outfont(25, 0);
      return true;
    case 46:
      do_outfont(dMsgObject_c::getItemEquipButton() != 0 ? 6 : 5, 0);
      return true;
    case 47:
      do_outfont(dMsgObject_c::getItemEquipButton() != 0 ? 5 : 6, 0);
      return true;
    case 48:
      do_outfont(41, 0);
      return true;
    case 49:
    case 50: {
      char* word = mUnitWord[id - 49];
      d_msg_class::compute_word(id, data, size, word, sizeof(mUnitWord[0]));
      if (mWordCounter < jmessage_tReference::kWords) {
        ++mWordCounter;
      }
      stack_pushCurrent(word);
      return true;
    }
    case 53:
      stack_pushCurrent(dMsgObject_c::getWord());
      return true;
    case 57:
    case 58:
      do_outfont(static_cast<u8>(id - 30), 0);
      return true;
    case 61:
      do_linedown(static_cast<s16>(size >= 2 ? JMessage::be::read16(data) : 0));
      return true;
    default:
      break;
  }
  if (id >= 10 && id <= 29) {
    do_outfont(static_cast<u8>(id - 10), 0);
    return true;
  }
  return id <= 63;
}

bool jmessage_tRenderingProcessor::do_tag(u32 tag, const void* data, u32 size) {
  const u8* bytes = static_cast<const u8*>(data);
  const u32 group = (tag >> 16) & 0xFF;
  const u16 id = static_cast<u16>(tag);
  switch (group) {
    case 0:
      return tag_group0(id, bytes, size);
    case 1:
    case 2:
      return true;
    case 3: {
      if (id == 0) {
        return true;
      }
      const int icon = d_msg_class_render::group3_icon(id);
      if (icon < 0) {
        return false;
      }
      do_outfont(static_cast<u8>(icon), 0);
      return true;
    }
    case 4:
    case 5:
      if (id <= 14) {
        push_word();
        return true;
      }
      if (id <= 20) {
        do_outfont(static_cast<u8>(d_msg_class_render::group3_icon(id)), 0);
        return true;
      }
      return false;
    case 6:
      if (id <= 9) {
        push_word();
        return true;
      }
      if (id == 10 || id == 11) {
        do_outfont(static_cast<u8>(id + 32), 0);
        return true;
      }
      if (id <= 20) {
        do_outfont(static_cast<u8>(d_msg_class_render::group3_icon(id)), 0);
        return true;
      }
      return false;
    case 7: {
      const int icon = avhdButtonTagIcon(id);
      if (icon < 0) {
        return false;
      }
      do_outfont(static_cast<u8>(icon), 0);
      return true;
    }
    case 0xFF:
      if (id == 0) {
        if (size == 1) {
          do_color(bytes[0]);
        } else if (size == 4) {
          const u32 color = JMessage::be::read32(bytes);
          do_fullcolor(color, color);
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
      if (id >= 3 && id <= 14) {
        push_word();
        return true;
      }
      if (id >= 15 && id <= 20) {
        do_outfont(static_cast<u8>(d_msg_class_render::group3_icon(id)), 0);
        return true;
      }
      return false;
    default:
      return false;
  }
}

void jmessage_tRenderingProcessor::do_end() {
  jmessage_tReference* ref = getReference();
  const u8 words = dMsgObject_c::getSelectWordFlag();
  for (u8 i = 0; i < words && i < 3; ++i) {
    const int slot = ref->mSelectType == 2 ? i + 1 : i;
    if (slot < 3) {
      d_msg_class_render::append_bounded(ref->mSelectText[slot], sizeof(ref->mSelectText[0]),
                                         dMsgObject_c::getSelectWord(i));
    }
  }
  if (ref->mInstantPage != 0) {
    --ref->mInstantPage;
  }
}
