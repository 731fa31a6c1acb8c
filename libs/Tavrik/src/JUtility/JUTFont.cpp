#include "JUtility/JUTFont.h"

JUTFont::JUTFont() { initialize_state(); }

void JUTFont::initialize_state() {
  setCharColor(JUtility::TColor(255, 255, 255, 255));
  mFixedWidth = 0;
  mFixed = false;
  mValid = false;
}

void JUTFont::setGX(JUtility::TColor, JUtility::TColor) { setGX(); }

void JUTFont::setCharColor(JUtility::TColor color) {
  mTopLeftColor = color;
  mTopRightColor = color;
  mBottomLeftColor = color;
  mBottomRightColor = color;
}

void JUTFont::setGradColor(JUtility::TColor top, JUtility::TColor bottom) {
  mTopLeftColor = top;
  mTopRightColor = top;
  mBottomLeftColor = bottom;
  mBottomRightColor = bottom;
}

f32 JUTFont::drawString_size_scale(f32 x, f32 y, f32 width, f32 height, const char* text, u32 length,
                                   bool proportional) {
  if (length == 0) {
    return 0.0f;
  }
  const u8* bytes = reinterpret_cast<const u8*>(text);
  f32 pos = x;
  bool first = true;
  for (u32 i = 0; i < length;) {
    int code = bytes[i++];
    if (isLeadByte(code) && i < length) {
      code = (code << 8) | bytes[i++];
    }
    pos += drawChar_scale(pos, y, width, height, code, first ? proportional : true);
    first = false;
  }
  return pos - x;
}

bool JUTFont::isLeadByte_1Byte(int) { return false; }

bool JUTFont::isLeadByte_2Byte(int) { return true; }

bool JUTFont::isLeadByte_ShiftJIS(int byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }
