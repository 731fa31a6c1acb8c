#include "J2DGraph/J2DPrint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "JUtility/JUTFont.h"

namespace j2d_print {

bool g_bufferFromSetBuffer = false;

JUtility::TColor with_alpha(JUtility::TColor color, u8 alpha) {
  color.a = static_cast<u8>(color.a * alpha / 255);
  return color;
}

bool in_code_range(u8 c) { return c >= 0x20 && c <= 0x7F; }

constexpr u16 code(char a, char b) { return static_cast<u16>(static_cast<u8>(a) << 8 | static_cast<u8>(b)); }

int hex_digit(u8 c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bracketed argument at `p`: false when malformed. Nothing is read past the terminator.
bool read_argument(const u8* p, int base, s64* value, bool* empty, const u8** end) {
  ++p;  // '['
  *empty = false;
  if (base == 16) {
    u32 v = 0;
    int digits = 0;
    for (int d; (d = hex_digit(*p)) >= 0 && digits < 9; ++p, ++digits) {
      v = v << 4 | static_cast<u32>(d);
    }
    if (*p != ']' || (digits != 6 && digits != 8)) {
      return false;
    }
    *value = digits == 6 ? (static_cast<s64>(v) << 8 | 0xFF) : static_cast<s64>(v);
    *end = p + 1;
    return true;
  }
  bool negative = false;
  if (*p == '-' || *p == '+') {
    negative = *p == '-';
    ++p;
  }
  s64 v = 0;
  int digits = 0;
  for (; *p >= '0' && *p <= '9'; ++p, ++digits) {
    v = std::min<s64>(v * 10 + (*p - '0'), 0x7FFFFFFF);
  }
  if (*p != ']') {
    return false;
  }
  if (digits == 0) {
    if (negative) {
      return false;
    }
    *empty = true;
  }
  *value = negative ? -v : v;
  *end = p + 1;
  return true;
}

}  // namespace j2d_print

char* J2DPrint::mStrBuff = nullptr;
u64 J2DPrint::mStrBuffSize = 0;

J2DPrint::J2DPrint(JUTFont* font, JUtility::TColor charColor, JUtility::TColor gradColor) {
  private_initiate(font, 0.0f, 0.0f, charColor, gradColor, JUtility::TColor(0, 0, 0, 0),
                   JUtility::TColor(255, 255, 255, 255), true);
}

J2DPrint::J2DPrint(JUTFont* font, f32 charSpacing, f32 lineSpacing, JUtility::TColor charColor,
                   JUtility::TColor gradColor, JUtility::TColor black, JUtility::TColor white) {
  private_initiate(font, charSpacing, lineSpacing, charColor, gradColor, black, white, false);
}

void J2DPrint::private_initiate(JUTFont* font, f32 charSpacing, f32 lineSpacing, JUtility::TColor charColor,
                                JUtility::TColor gradColor, JUtility::TColor black, JUtility::TColor white,
                                bool fontLeading) {
  if (mStrBuff == nullptr) {
    setBuffer(1024);
  }
  mFont = font;
  mDefCharSpacing = charSpacing;
  mDefLineSpacing = 32.0f;
  if (font != nullptr) {
    mDefLineSpacing = fontLeading ? static_cast<f32>(font->getLeading()) : lineSpacing;
  }
  mDefGradient = 1;
  locate(0.0f, 0.0f);
  mDefCharColor = charColor;
  mDefGradColor = gradColor;
  mBlack = black;
  mWhite = white;
  mDefFontWidth = mDefFontHeight = 0.0f;
  if (font != nullptr) {
    mDefTabWidth = static_cast<s16>(4 * font->getWidth());
    setFontSize();
    font->setGX(black, white);
  } else {
    mDefTabWidth = 80;
  }
  initchar();
}

void J2DPrint::initiate() {
  if (mFont != nullptr) {
    mFont->setGX(mBlack, mWhite);
  }
}

char* J2DPrint::setBuffer(u64 size) {
  char* previous = mStrBuff;
  // A size that cannot be allocated keeps the buffer in use.
  char* buffer = size == 0 || size > 0x7FFFFFFF ? nullptr : new (std::nothrow) char[size];
  if (buffer == nullptr) {
    return nullptr;
  }
  if (j2d_print::g_bufferFromSetBuffer) {
    delete[] mStrBuff;
  }
  mStrBuff = buffer;
  mStrBuffSize = size;
  j2d_print::g_bufferFromSetBuffer = true;
  return previous;
}

void J2DPrint::locate(f32 x, f32 y) {
  mLineStartX = mCursorX = x;
  mLineStartY = mCursorY = y;
  mLastWidth = 0.0f;
}

void J2DPrint::setFontSize() {
  if (mFont != nullptr) {
    mDefFontWidth = static_cast<f32>(mFont->getCellWidth());
    mDefFontHeight = static_cast<f32>(mFont->getCellHeight());
  }
}

void J2DPrint::initchar() {
  mCharColor = mDefCharColor;
  mGradColor = mDefGradColor;
  mCharSpacing = mDefCharSpacing;
  mLineSpacing = mDefLineSpacing;
  mFontWidth = mDefFontWidth;
  mFontHeight = mDefFontHeight;
  mTabWidth = mDefTabWidth;
  mGradient = mDefGradient;
}

f32 J2DPrint::print(f32 x, f32 y, u8 alpha, const char* fmt, ...) {
  locate(x, y);
  va_list args;
  va_start(args, fmt);
  const f32 width = J2DPrint_print_alpha_va(this, alpha, fmt, args);
  va_end(args);
  return width;
}

f32 J2DPrint_print_alpha_va(J2DPrint* print, u8 alpha, const char* fmt, va_list args) {
  print->initchar();
  if (J2DPrint::mStrBuff == nullptr || J2DPrint::mStrBuffSize == 0) {
    return 0.0f;
  }
  const int written = std::vsnprintf(J2DPrint::mStrBuff, J2DPrint::mStrBuffSize, fmt, args);
  if (written < 0) {
    return 0.0f;
  }
  const int length = static_cast<int>(std::min<u64>(static_cast<u64>(written), J2DPrint::mStrBuffSize - 1));
  J2DPrint::TSize size{};
  print->parse(reinterpret_cast<const u8*>(J2DPrint::mStrBuff), length, 0x7FFFFFFF, nullptr, size, alpha, true);
  return size.mWidth;
}

void J2DPrint::printReturn(const char* str, f32 width, f32 height, J2DTextBoxHBinding hBind,
                           J2DTextBoxVBinding vBind, f32 offsetX, f32 offsetY, u8 alpha) {
  if (mFont == nullptr || str == nullptr) {
    return;
  }
  initchar();
  mLineStartX = mCursorX;
  mLineStartY = mCursorY;
  const u64 limit = mStrBuffSize == 0 ? 0 : mStrBuffSize - 1;
  const int length = static_cast<int>(std::min<u64>(std::strlen(str), limit));
  const int maxWidth = static_cast<int>(width);
  u16 lines[kMaxLines + 1];
  TSize size{};
  const f32 ascent = mFont->getAscent() * mDefFontHeight / mFont->getCellHeight();
  const f32 measured = parse(reinterpret_cast<const u8*>(str), length, maxWidth, lines, size, alpha, false) + ascent;
  const int slack = static_cast<int>(height - measured - 0.5f);
  if (vBind == VBIND_CENTER) {
    offsetY += static_cast<f32>(slack / 2);
  } else if (vBind == VBIND_BOTTOM) {
    offsetY += static_cast<f32>(slack);
  }
  for (int i = 0; i <= kMaxLines && lines[i] != kLineTableEnd; ++i) {
    const f32 lineWidth = static_cast<f32>(lines[i]);
    s16 shift = 0;
    if (hBind == HBIND_RIGHT) {
      shift = static_cast<s16>(width - lineWidth);
    } else if (hBind == HBIND_CENTER) {
      shift = static_cast<s16>((width - lineWidth) * 0.5f);
    }
    lines[i] = static_cast<u16>(shift);
  }
  initchar();
  mLineStartX = mCursorX = mCursorX + offsetX;
  mLineStartY = mCursorY = mCursorY + ascent + offsetY;
  parse(reinterpret_cast<const u8*>(str), length, maxWidth, lines, size, alpha, true);
}

void J2DPrint::updateFontColors(u8 alpha) {
  mFont->setGradColor(j2d_print::with_alpha(mCharColor, alpha),
                      j2d_print::with_alpha(mGradient != 0 ? mGradColor : mCharColor, alpha));
}

f32 J2DPrint::parse(const u8* str, int length, int maxWidth, u16* lineTable, TSize& size, u8 alpha, bool draw) {
  if (mFont == nullptr) {
    return 0.0f;
  }
  const f32 x0 = mCursorX;
  const f32 y0 = mCursorY;
  updateFontColors(alpha);
  mFont->pushDrawState();
  f32 minX = x0, maxX = x0, minY = y0, maxY = y0;
  f32 lowest = y0;
  f32 lineWidth = 0.0f;
  int line = 0;
  const bool recordWidths = !draw && lineTable != nullptr;
  auto endLine = [&] {
    if (recordWidths) {
      lineTable[line] = static_cast<u16>(static_cast<int>(lineWidth + 0.5f));
    }
    lineWidth = 0.0f;
    ++line;
  };
  const u8* p = str;
  while (line < kMaxLines) {
    const u8* charStart = p;
    int c = *p++;
    if (c == 0 || p - str > length) {
      break;
    }
    if (mFont->isLeadByte(c)) {
      if (*p == 0) {
        break;  // a lead byte cut off by the terminator ends the text
      }
      c = c << 8 | *p++;
    }
    if (c == 0x1B) {
      const u16 result = doEscapeCode(&p, alpha);
      if (result == j2d_print::code('H', 'M')) {
        endLine();
        mCursorX = x0;
        mCursorY = y0;
      } else if (result == 0) {
        mLastWidth = 0.0f;
        lineWidth = std::max(lineWidth, mCursorX - x0);
        mCursorX += mCharSpacing;
        mLastWidth = mCharSpacing;
      }
    } else if (c < 0x20) {
      doCtrlCode(c);
      if (c == 0x0A) {
        endLine();
      }
    } else {
      f32 advance;
      if (mFont->mFixed) {
        advance = static_cast<f32>(mFont->mFixedWidth);
      } else {
        JUTFont::TWidth entry{};
        mFont->getWidthEntry(c, &entry);
        advance = entry.mWidth;
      }
      mLastWidth = advance * (mFontWidth / mFont->getCellWidth());
      const f32 reach = std::trunc((mCursorX - mLineStartX + mLastWidth) * 10000.0f) / 10000.0f;
      if (reach > static_cast<f32>(maxWidth) && mCursorX > x0) {
        p = charStart;
        mCursorY += mLineSpacing;
        endLine();
        mCursorX = mLineStartX;
        continue;
      }
      if (draw) {
        const f32 shift = lineTable != nullptr ? static_cast<s16>(lineTable[line]) : 0.0f;
        mFont->drawChar_scale(mCursorX + shift, mCursorY, std::trunc(mFontWidth), std::trunc(mFontHeight), c, true);
      }
      lineWidth = std::max(lineWidth, mCursorX + mLastWidth - x0);
      mCursorX += mLastWidth + mCharSpacing;
      mLastWidth += mCharSpacing;
    }
    minX = std::min(minX, mCursorX);
    maxX = std::max(maxX, mCursorX);
    minY = std::min(minY, mCursorY);
    maxY = std::max(maxY, mCursorY);
    lowest = std::max(lowest, mCursorY + mFont->getDescent() * (mFontHeight / mFont->getHeight()));
  }
  if (line < kMaxLines) {
    if (recordWidths) {
      lineTable[line] = static_cast<u16>(static_cast<int>(lineWidth + 0.5f));
    }
    ++line;
  }
  mFont->popDrawState();
  if (lineTable != nullptr) {
    lineTable[line] = kLineTableEnd;
  }
  size.mWidth = maxX - minX;
  size.mHeight = maxY - minY + mFont->getLeading();
  if (!draw) {
    mCursorX = x0;
    mCursorY = y0;
  }
  return lowest - y0;
}

void J2DPrint::doCtrlCode(int c) {
  switch (c) {
    case 0x08:
      mCursorX -= mLastWidth;
      mLastWidth = 0.0f;
      break;
    case 0x09:
      if (mTabWidth > 0) {
        const int column = static_cast<int>(mCursorX);
        const f32 next = static_cast<f32>(column + mTabWidth - column % mTabWidth);
        mLastWidth = next - mCursorX;
        mCursorX = next;
      }
      break;
    case 0x0A:
      mLastWidth = 0.0f;
      mCursorX = mLineStartX;
      mCursorY += mLineSpacing;
      break;
    case 0x0D:
      mLastWidth = 0.0f;
      mCursorX = mLineStartX;
      break;
    case 0x1C:
      mCursorX += 1.0f;
      break;
    case 0x1D:
      mCursorX -= 1.0f;
      break;
    case 0x1E:
      mCursorY -= 1.0f;
      break;
    case 0x1F:
      mCursorY += 1.0f;
      break;
    default:
      break;
  }
}

u16 J2DPrint::doEscapeCode(const u8** cursor, u8 alpha) {
  const u8* p = *cursor;
  if (!j2d_print::in_code_range(p[0]) || !j2d_print::in_code_range(p[1])) {
    return 0;
  }
  const u16 escape = static_cast<u16>(p[0] << 8 | p[1]);
  p += 2;
  switch (escape) {
    case j2d_print::code('C', 'C'):
      mCharColor = JUtility::TColor(static_cast<u32>(
          getNumberS32(&p, static_cast<s32>(mDefCharColor.toUInt32()), static_cast<s32>(mCharColor.toUInt32()), 16)));
      updateFontColors(alpha);
      break;
    case j2d_print::code('G', 'C'):
      mGradColor = JUtility::TColor(static_cast<u32>(
          getNumberS32(&p, static_cast<s32>(mDefGradColor.toUInt32()), static_cast<s32>(mGradColor.toUInt32()), 16)));
      updateFontColors(alpha);
      break;
    case j2d_print::code('G', 'M'):
      mGradient = getNumberS32(&p, mGradient == 0 ? 1 : 0, mGradient, 10) != 0 ? 1 : 0;
      updateFontColors(alpha);
      break;
    case j2d_print::code('C', 'R'):
      mCursorX += getNumberF32(&p, 1.0f, 0.0f, 10);
      break;
    case j2d_print::code('C', 'L'):
      mCursorX -= getNumberF32(&p, 1.0f, 0.0f, 10);
      break;
    case j2d_print::code('C', 'U'):
      mCursorY -= getNumberF32(&p, 1.0f, 0.0f, 10);
      break;
    case j2d_print::code('C', 'D'):
      mCursorY += getNumberF32(&p, 1.0f, 0.0f, 10);
      break;
    case j2d_print::code('L', 'D'):
      mCursorY += mLineSpacing;
      break;
    case j2d_print::code('L', 'U'):
      mCursorY -= mLineSpacing;
      break;
    case j2d_print::code('H', 'M'):
      break;
    case j2d_print::code('S', 'H'):
      mCharSpacing = getNumberF32(&p, mDefCharSpacing, mCharSpacing, 10);
      break;
    case j2d_print::code('S', 'V'):
      mLineSpacing = getNumberF32(&p, mDefLineSpacing, mLineSpacing, 10);
      break;
    case j2d_print::code('S', 'T'): {
      const s32 tab = getNumberS32(&p, mTabWidth, mTabWidth, 10);
      if (tab > 0) {
        mTabWidth = static_cast<s16>(std::min(tab, 0x7FFF));
      }
      break;
    }
    case j2d_print::code('F', 'X'): {
      const f32 w = getNumberF32(&p, mDefFontWidth, mFontWidth, 10);
      if (w >= 0.0f) {
        mFontWidth = w;
      }
      break;
    }
    case j2d_print::code('F', 'Y'): {
      const f32 h = getNumberF32(&p, mDefFontHeight, mFontHeight, 10);
      if (h >= 0.0f) {
        mFontHeight = h;
      }
      break;
    }
    default:
      return 0;
  }
  *cursor = p;
  return escape;
}

f32 J2DPrint::getNumberF32(const u8** cursor, f32 noNumber, f32 malformed, int base) {
  if (**cursor != '[') {
    return noNumber;
  }
  s64 value = 0;
  bool empty = false;
  const u8* end = nullptr;
  if (!j2d_print::read_argument(*cursor, base, &value, &empty, &end)) {
    return malformed;
  }
  *cursor = end;
  return empty ? noNumber : static_cast<f32>(value);
}

s32 J2DPrint::getNumberS32(const u8** cursor, s32 noNumber, s32 malformed, int base) {
  if (**cursor != '[') {
    return noNumber;
  }
  s64 value = 0;
  bool empty = false;
  const u8* end = nullptr;
  if (!j2d_print::read_argument(*cursor, base, &value, &empty, &end)) {
    return malformed;
  }
  *cursor = end;
  return empty ? noNumber : static_cast<s32>(value);
}
