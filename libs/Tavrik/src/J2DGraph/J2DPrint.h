#pragma once
// Text printing with a font: formatting into a shared buffer, one parser that measures and draws, wrapping
// at a width, line alignment in a box, control characters and in-string escape codes.
#include <cstdarg>

#include "JUtility/TColor.h"
#include "narwick/types.h"

class JUTFont;

enum J2DTextBoxHBinding : u8 { HBIND_CENTER = 0, HBIND_RIGHT = 1, HBIND_LEFT = 2 };
enum J2DTextBoxVBinding : u8 { VBIND_CENTER = 0, VBIND_BOTTOM = 1, VBIND_TOP = 2 };

class J2DPrint {
 public:
  struct TSize {
    f32 mWidth;
    f32 mHeight;
  };

  // At most this many lines are laid out; a line table holds one more entry for its end mark.
  static constexpr int kMaxLines = 256;
  static constexpr u16 kLineTableEnd = 0xFFFF;

  J2DPrint(JUTFont* font, JUtility::TColor charColor, JUtility::TColor gradColor);
  J2DPrint(JUTFont* font, f32 charSpacing, f32 lineSpacing, JUtility::TColor charColor,
           JUtility::TColor gradColor, JUtility::TColor black, JUtility::TColor white);
  virtual ~J2DPrint() {}

  void initiate();
  static char* setBuffer(u64 size);
  void locate(f32 x, f32 y);
  void setFontSize();
  void setFontSize(f32 width, f32 height) {
    mDefFontWidth = width;
    mDefFontHeight = height;
  }
  void initchar();
  f32 print(f32 x, f32 y, u8 alpha, const char* fmt, ...) __attribute__((format(printf, 5, 6)));
  void printReturn(const char* str, f32 width, f32 height, J2DTextBoxHBinding hBind, J2DTextBoxVBinding vBind,
                   f32 offsetX, f32 offsetY, u8 alpha);
  f32 parse(const u8* str, int length, int maxWidth, u16* lineTable, TSize& size, u8 alpha, bool draw);
  void doCtrlCode(int code);
  u16 doEscapeCode(const u8** cursor, u8 alpha);
  f32 getNumberF32(const u8** cursor, f32 noNumber, f32 malformed, int base);
  s32 getNumberS32(const u8** cursor, s32 noNumber, s32 malformed, int base);

  f32 getCursorX() const { return mCursorX; }
  f32 getCursorY() const { return mCursorY; }

  JUTFont* mFont;
  JUtility::TColor mCharColor;
  JUtility::TColor mGradColor;
  f32 mCharSpacing;
  f32 mLineSpacing;
  f32 mFontWidth;
  f32 mFontHeight;
  s16 mTabWidth;
  u8 mGradient;
  f32 mLineStartX;
  f32 mLineStartY;
  f32 mCursorX;
  f32 mCursorY;
  f32 mLastWidth;
  JUtility::TColor mBlack;
  JUtility::TColor mWhite;
  JUtility::TColor mDefCharColor;
  JUtility::TColor mDefGradColor;
  f32 mDefCharSpacing;
  f32 mDefLineSpacing;
  f32 mDefFontWidth;
  f32 mDefFontHeight;
  s16 mDefTabWidth;
  u8 mDefGradient;

  static char* mStrBuff;
  static u64 mStrBuffSize;

 private:
  void private_initiate(JUTFont* font, f32 charSpacing, f32 lineSpacing, JUtility::TColor charColor,
                        JUtility::TColor gradColor, JUtility::TColor black, JUtility::TColor white,
                        bool fontLeading);
  void updateFontColors(u8 alpha);
};

f32 J2DPrint_print_alpha_va(J2DPrint* print, u8 alpha, const char* fmt, va_list args);
