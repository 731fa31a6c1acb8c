#pragma once
// Short debug messages queued at screen positions, each shown for a number of frames.
#include "JUtility/TColor.h"
#include "narwick/types.h"

class JKRHeap;
class JUTFont;

class JUTDbPrint {
 public:
  struct Message {
    Message* mNext;
    s16 mX;
    s16 mY;
    s16 mLife;
    s16 mLength;
    char mText[1];
  };

  static JUTDbPrint* start(JUTFont* font, JKRHeap* heap);
  static JUTDbPrint* getManager() { return sDebugPrint; }

  JUTFont* changeFont(JUTFont* font);
  JUTFont* getFont() const { return mFont; }
  void setCharColor(JUtility::TColor color) { mCharColor = color; }
  void setVisible(bool visible) { mVisible = visible; }
  void enter(int x, int y, int life, const char* text, int length);
  void flush();
  void flush(int x, int y, int width, int height);
  void drawString(int x, int y, int length, const u8* text);
  u32 getMessageCount() const;

  static JUTDbPrint* sDebugPrint;

  Message* mFirst = nullptr;
  JUTFont* mFont;
  JUtility::TColor mCharColor{255, 255, 255, 255};
  bool mVisible = true;
  JKRHeap* mHeap;

 private:
  JUTDbPrint(JUTFont* font, JKRHeap* heap);
};

void JUTReport(int x, int y, const char* format, ...) __attribute__((format(printf, 3, 4)));
void JUTReport(int x, int y, int life, const char* format, ...) __attribute__((format(printf, 4, 5)));
