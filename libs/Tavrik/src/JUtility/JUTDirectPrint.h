#pragma once
// Text drawn with a built-in 5 x 7 font straight into a YUV 4:2:2 external frame buffer.
#include "JUtility/TColor.h"
#include "narwick/types.h"

class JUTDirectPrint {
 public:
  static JUTDirectPrint* start();
  static JUTDirectPrint* getManager() { return sDirectPrint; }

  void changeFrameBuffer(void* buffer, u16 width, u16 height);
  void* getFrameBuffer() const { return mFrameBuffer; }
  void setCharColor(JUtility::TColor color) { setCharColor(color.r, color.g, color.b); }
  void setCharColor(u8 r, u8 g, u8 b);
  JUtility::TColor getCharColor() const { return mCharColor; }
  void erase(int x, int y, int width, int height);
  void drawChar(int x, int y, int glyph);
  void print(u16 x, u16 y, const char* format, ...) __attribute__((format(printf, 4, 5)));
  void drawString(u16 x, u16 y, const char* text);
  void drawString_f(u16 x, u16 y, const char* format, ...) __attribute__((format(printf, 4, 5)));

  static JUTDirectPrint* sDirectPrint;
  static const u8 sAsciiTable[128];
  static const u32 sFontData[64];
  static const u32 sFontData2[80];

  void* mFrameBuffer = nullptr;
  u16 mFrameWidth = 0;
  u16 mFrameHeight = 0;
  u16 mStride = 0;
  u32 mFrameSize = 0;
  JUtility::TColor mCharColor;
  u16 mCharY = 0;
  u16 mCharCb = 0;
  u16 mCharCbHalf = 0;
  u16 mCharCbQuarter = 0;
  u16 mCharCr = 0;
  u16 mCharCrHalf = 0;
  u16 mCharCrQuarter = 0;

 private:
  JUTDirectPrint();
  void printSub(u16 x, u16 y, const char* text, bool clear);
};
