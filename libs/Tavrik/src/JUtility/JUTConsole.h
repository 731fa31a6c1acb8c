#pragma once
// Text consoles kept in a ring of fixed-width lines, their manager, and the report and warning routes.
#include <stdarg.h>

#include <string>

#include "JGadget/linklist.h"
#include "JKernel/JKRDisposer.h"
#include "JUtility/TColor.h"
#include "narwick/types.h"

class JKRHeap;
class JUTFont;

extern "C" {
void JUTReportConsole_f_va(const char* format, va_list args);
void JUTReportConsole_f(const char* format, ...) __attribute__((format(printf, 1, 2)));
void JUTReportConsole(const char* text);
void JUTWarningConsole_f_va(const char* format, va_list args);
void JUTWarningConsole_f(const char* format, ...) __attribute__((format(printf, 1, 2)));
void JUTWarningConsole(const char* text);
}

class JUTConsole : public JKRDisposer {
 public:
  enum EConsoleType { CONSOLE_TYPE_0 = 0, CONSOLE_TYPE_1 = 1, CONSOLE_TYPE_2 = 2 };

  static JUTConsole* create(u32 columns, u32 lines, JKRHeap* heap);
  // Builds the console in the caller's memory, with as many lines as fit.
  static JUTConsole* create(u32 columns, void* memory, u32 size);
  static u32 getObjectSizeFromBufferSize(u32 columns, u32 lines);
  static u32 getLineFromObjectSize(u32 size, u32 columns);

  ~JUTConsole() override;

  void clear();
  void print(const char* text);
  void print_f(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void scroll(int lines);
  int getUsedLine() const;
  int getLineOffset() const;
  void doDraw(EConsoleType type) const;
  void dumpToTerminal(u32 lines);
  // The lines kept, oldest first, each ended by a line feed; the line being written last, as far as written.
  std::string getText() const;

  void setFont(JUTFont* font, f32 sizeX, f32 sizeY) {
    mFont = font;
    mFontSizeX = sizeX;
    mFontSizeY = sizeY;
  }
  void setOutput(u32 output) { mOutput = output; }
  u32 getOutput() const { return mOutput; }
  void setPosition(int x, int y) {
    mPositionX = x;
    mPositionY = y;
  }
  void setVisible(bool visible) { mVisible = visible; }
  bool isVisible() const { return mVisible; }
  void setHeight(u32 lines) { mVisibleLines = lines < mMaxLines ? lines : mMaxLines; }
  u32 getMaxLines() const { return mMaxLines; }
  const char* getLineText(int line) const { return reinterpret_cast<const char*>(lineAt(line) + 1); }
  u8 getLineAttr(int line) const { return lineAt(line)[0]; }

  // Its place in the manager's list, with the way back to the console.
  struct TNode : JGadget::TVoruListNode {
    JUTConsole* mOwner;
  };

  TNode mVoru;
  u32 mMaxColumns;
  u32 mMaxLines;
  u8* mBuf;
  int mTopLine = 0;
  int mHeadLine = 0;
  int mCurrentLine = 0;
  int mCurrentColumn = 0;
  int mPositionX = 30;
  int mPositionY = 50;
  u32 mVisibleLines;
  JUTFont* mFont = nullptr;
  f32 mFontSizeX = 0.0f;
  f32 mFontSizeY = 0.0f;
  u32 mOutput = 1;
  JUtility::TColor mInactiveBackColor{0, 0, 0, 100};
  JUtility::TColor mActiveBackColor{0, 0, 0, 230};
  int mTabSize = 8;
  bool mVisible = true;
  bool mLineNumbers = false;
  bool mStopWhenFull = false;
  bool mStopAtLineEnd = false;

 private:
  JUTConsole(u32 columns, u32 lines);
  u8* lineAt(int line) const { return mBuf + static_cast<u32>(line) * (mMaxColumns + 2); }
  int nextLine(int line) const { return static_cast<u32>(line + 1) >= mMaxLines ? 0 : line + 1; }
  int wrap(int value) const;
  void newLine();
};

class JUTConsoleManager {
 public:
  static JUTConsoleManager* createManager(JKRHeap* heap);
  static JUTConsoleManager* getManager() { return sManager; }

  JUTConsoleManager() = default;
  JUTConsoleManager(const JUTConsoleManager&) = delete;
  JUTConsoleManager& operator=(const JUTConsoleManager&) = delete;

  void appendConsole(JUTConsole* console);
  void removeConsole(JUTConsole* console);
  void draw() const;
  void drawDirect(bool wait) const;
  void setDirectConsole(JUTConsole* console);
  JUTConsole* getActiveConsole() const { return mActiveConsole; }
  JUTConsole* getDirectConsole() const { return mDirectConsole; }
  u32 getConsoleCount() const { return mList.size(); }

  static JUTConsoleManager* sManager;

  JGadget::TNodeVoruList mList;
  JUTConsole* mActiveConsole = nullptr;
  JUTConsole* mDirectConsole = nullptr;
};

void JUTSetReportConsole(JUTConsole* console);
JUTConsole* JUTGetReportConsole();
void JUTSetWarningConsole(JUTConsole* console);
JUTConsole* JUTGetWarningConsole();
