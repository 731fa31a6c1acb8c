#include "JUtility/JUTConsole.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "J2DGraph/J2DGrafContext.h"
#include "JKernel/JKRHeap.h"
#include "JUtility/JUTDirectPrint.h"
#include "JUtility/JUTFont.h"
#include "JUtility/JUTVideo.h"
#include "narwick/os.h"
#include "narwick/os_thread.h"
#include "narwick/sdk_stubs.h"

JUTConsoleManager* JUTConsoleManager::sManager = nullptr;

namespace jut_console {

JUTConsole* gReportConsole = nullptr;
JUTConsole* gWarningConsole = nullptr;

constexpr u8 kLineUnused = 0;
constexpr u8 kLineInUse = 0xFF;

JUTConsole* owner_of(JGadget::TVoruListNode* node) { return static_cast<JUTConsole::TNode*>(node)->mOwner; }

}  // namespace jut_console

// --- Console -----------------------------------------------------------------------------------------

u32 JUTConsole::getObjectSizeFromBufferSize(u32 columns, u32 lines) {
  return static_cast<u32>(sizeof(JUTConsole)) + (columns + 2) * lines;
}

u32 JUTConsole::getLineFromObjectSize(u32 size, u32 columns) {
  return (size - static_cast<u32>(sizeof(JUTConsole))) / (columns + 2);
}

JUTConsole* JUTConsole::create(u32 columns, u32 lines, JKRHeap* heap) {
  void* memory = operator new(getObjectSizeFromBufferSize(columns, lines), JKR_HEAP_TOKEN, heap, 4);
  if (memory == nullptr) {
    return nullptr;
  }
  JUTConsole* console = new (memory) JUTConsole(columns, lines);
  console->mBuf = static_cast<u8*>(memory) + sizeof(JUTConsole);
  console->clear();
  if (JUTConsoleManager::sManager != nullptr) {
    JUTConsoleManager::sManager->appendConsole(console);
  }
  return console;
}

JUTConsole* JUTConsole::create(u32 columns, void* memory, u32 size) {
  JUTConsole* console = new (memory) JUTConsole(columns, getLineFromObjectSize(size, columns));
  console->mBuf = static_cast<u8*>(memory) + sizeof(JUTConsole);
  console->clear();
  if (JUTConsoleManager::sManager != nullptr) {
    JUTConsoleManager::sManager->appendConsole(console);
  }
  return console;
}

JUTConsole::JUTConsole(u32 columns, u32 lines) : mMaxColumns(columns), mMaxLines(lines), mBuf(nullptr) {
  mVoru.mOwner = this;
  mVisibleLines = lines < 20 ? lines : 20;
}

JUTConsole::~JUTConsole() {
  if (JUTConsoleManager::sManager != nullptr) {
    JUTConsoleManager::sManager->removeConsole(this);
  }
}

int JUTConsole::wrap(int value) const {
  const int lines = static_cast<int>(mMaxLines);
  value %= lines;
  return value < 0 ? value + lines : value;
}

void JUTConsole::clear() {
  mTopLine = 0;
  mHeadLine = 0;
  mCurrentLine = 0;
  mCurrentColumn = 0;
  for (u32 i = 0; i < mMaxLines; ++i) {
    lineAt(static_cast<int>(i))[0] = jut_console::kLineUnused;
  }
  if (mMaxLines != 0) {
    lineAt(0)[0] = jut_console::kLineInUse;
    lineAt(0)[1] = '\0';
  }
}

void JUTConsole::newLine() {
  if (mCurrentColumn <= static_cast<int>(mMaxColumns)) {
    lineAt(mCurrentLine)[1 + mCurrentColumn] = '\0';
  }
  mCurrentLine = nextLine(mCurrentLine);
  lineAt(mCurrentLine)[0] = jut_console::kLineInUse;
  lineAt(mCurrentLine)[1] = '\0';
  mCurrentColumn = 0;
  const int c = mCurrentLine;
  if (static_cast<u32>(wrap(c - mTopLine)) == mVisibleLines) {
    mTopLine = nextLine(mTopLine);
  }
  if (c == mHeadLine) {
    mHeadLine = nextLine(mHeadLine);
  }
  if (c == mTopLine) {
    mTopLine = nextLine(c);
  }
}

void JUTConsole::print(const char* text) {
  if ((mOutput & 1) == 0 || text == nullptr || mMaxLines == 0 || mMaxColumns == 0) {
    return;
  }
  const u8* p = reinterpret_cast<const u8*>(text);
  const int columns = static_cast<int>(mMaxColumns);
  while (*p != '\0') {
    if (mStopWhenFull && nextLine(mCurrentLine) == mHeadLine) {
      break;
    }
    u8* line = lineAt(mCurrentLine) + 1;
    const u8 byte = *p;
    if (byte == '\t') {
      do {
        line[mCurrentColumn++] = ' ';
      } while (mCurrentColumn % mTabSize != 0 && mCurrentColumn < columns);
      ++p;
    } else if (byte == '\n') {
      line[mCurrentColumn] = '\0';
      mCurrentColumn = columns;
      ++p;
    } else if (mFont != nullptr && mFont->isLeadByte(byte)) {
      if (mCurrentColumn + 1 < columns) {
        line[mCurrentColumn++] = byte;
        ++p;
        if (*p != '\0') {
          line[mCurrentColumn++] = *p++;
        }
      } else {
        line[mCurrentColumn++] = '\0';  // the lead byte goes whole to the next line
      }
    } else {
      line[mCurrentColumn++] = byte;
      ++p;
    }
    if (mCurrentColumn >= columns) {
      newLine();
      if (mStopAtLineEnd) {
        break;
      }
    }
  }
  lineAt(mCurrentLine)[1 + mCurrentColumn] = '\0';
}

void JUTConsole::print_f(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  print(text);
}

int JUTConsole::getUsedLine() const { return wrap(mCurrentLine - mHeadLine); }

int JUTConsole::getLineOffset() const { return wrap(mTopLine - mHeadLine); }

void JUTConsole::scroll(int lines) {
  if (lines < 0) {
    const int limit = -wrap(mTopLine - mHeadLine);
    if (lines < limit) {
      lines = limit;
    }
  } else if (lines > 0) {
    if (static_cast<u32>(wrap(mCurrentLine - mHeadLine) + 1) <= mVisibleLines) {
      return;
    }
    const int limit = wrap(mCurrentLine - mTopLine) - static_cast<int>(mVisibleLines) + 1;
    if (lines > limit) {
      lines = limit;
    }
  }
  mTopLine = wrap(mTopLine + lines);
}

void JUTConsole::doDraw(EConsoleType type) const {
  if (!mVisible || mVisibleLines == 0) {
    return;
  }
  if (type != CONSOLE_TYPE_2 && mFont == nullptr) {
    return;
  }
  const f32 lineHeight = mFontSizeY + 2.0f;
  if (type == CONSOLE_TYPE_2) {
    JUTDirectPrint* direct = JUTDirectPrint::getManager();
    if (direct == nullptr) {
      return;
    }
    direct->erase(mPositionX - 3, mPositionY - 2, static_cast<int>(mMaxColumns) * 6 + 6,
                  static_cast<int>(mVisibleLines * lineHeight + 4.0f));
    direct->setCharColor(255, 255, 255);
  } else {
    const JUTVideo* video = JUTVideo::getManager();
    const f32 width = video != nullptr ? video->getFbWidth() : 640.0f;
    const f32 height = video != nullptr ? video->getEfbHeight() : 480.0f;
    J2DOrthoGraph ortho(0.0f, 0.0f, width, height, -1.0f, 1.0f);
    ortho.setPort();
    const JUtility::TColor back = type == CONSOLE_TYPE_0 ? mActiveBackColor : mInactiveBackColor;
    J2DFillBox(static_cast<f32>(static_cast<int>(mPositionX - 2.0f)),
               static_cast<f32>(static_cast<int>(mPositionY - lineHeight)),
               static_cast<f32>(static_cast<int>(mMaxColumns * mFontSizeX + 4.0f)),
               static_cast<f32>(static_cast<int>(mVisibleLines * lineHeight)), back);
    mFont->setGX();
    JUtility::TColor color(230, 230, 230, 255);
    if (type == CONSOLE_TYPE_0) {
      if (static_cast<u32>(wrap(mCurrentLine - mTopLine)) < mVisibleLines) {
        color = JUtility::TColor(255, 255, 255, 255);
      } else if (mTopLine == mHeadLine) {
        color = JUtility::TColor(255, 230, 230, 255);
      } else {
        color = JUtility::TColor(230, 230, 255, 255);
      }
    }
    mFont->setCharColor(color);
  }
  int line = mTopLine;
  for (u32 i = 0; i < mVisibleLines; ++i) {
    const u8* record = lineAt(line);
    if (record[0] == jut_console::kLineUnused) {
      break;
    }
    const char* text = reinterpret_cast<const char*>(record + 1);
    const int y = static_cast<int>(i * lineHeight + mPositionY);
    if (type == CONSOLE_TYPE_2) {
      JUTDirectPrint::getManager()->drawString(static_cast<u16>(mPositionX), static_cast<u16>(y), text);
    } else {
      mFont->drawString_size_scale(static_cast<f32>(mPositionX), static_cast<f32>(y), mFontSizeX, mFontSizeY, text,
                                   static_cast<u32>(std::strlen(text)), true);
    }
    line = nextLine(line);
    if (line == mHeadLine) {
      break;
    }
  }
}

void JUTConsole::dumpToTerminal(u32 lines) {
  if (lines == 0) {
    return;
  }
  int line = mHeadLine;
  if (lines != 0xFFFFFFFF) {
    line = mCurrentLine;
    for (u32 i = 0; i < lines; ++i) {
      if (line == mHeadLine) {
        break;
      }
      const int previous = wrap(line - 1);
      if (lineAt(previous)[0] == jut_console::kLineUnused) {
        break;
      }
      line = previous;
    }
  }
  int number = 0;
  while (lineAt(line)[0] != jut_console::kLineUnused) {
    const char* text = reinterpret_cast<const char*>(lineAt(line) + 1);
    if (mLineNumbers) {
      OSReport("[%03d] %s\n", number, text);
    } else {
      OSReport("%s\n", text);
    }
    ++number;
    line = nextLine(line);
    if (line == mHeadLine) {
      break;
    }
  }
}

std::string JUTConsole::getText() const {
  std::string text;
  if (mMaxLines == 0) {
    return text;
  }
  int line = mHeadLine;
  while (true) {
    text += reinterpret_cast<const char*>(lineAt(line) + 1);
    if (line == mCurrentLine) {
      break;
    }
    text += '\n';
    line = nextLine(line);
  }
  return text;
}

// --- Manager -----------------------------------------------------------------------------------------

JUTConsoleManager* JUTConsoleManager::createManager(JKRHeap* heap) {
  if (heap == nullptr) {
    heap = JKRHeap::getCurrentHeap();
  }
  sManager = new (JKR_HEAP_TOKEN, heap, 0) JUTConsoleManager();
  return sManager;
}

void JUTConsoleManager::appendConsole(JUTConsole* console) {
  mList.Insert(mList.end(), &console->mVoru);
  if (mActiveConsole == nullptr) {
    mActiveConsole = console;
  }
}

void JUTConsoleManager::removeConsole(JUTConsole* console) {
  if (mList.Find(&console->mVoru) == mList.end()) {
    if (mDirectConsole == console) {
      mDirectConsole = nullptr;
    }
    return;
  }
  if (mActiveConsole == console) {
    if (mList.size() <= 1) {
      mActiveConsole = nullptr;
    } else {
      JGadget::TVoruListNode* next = console->mVoru.mNext;
      if (next == mList.end()) {
        next = mList.begin();
      }
      mActiveConsole = jut_console::owner_of(next);
    }
  }
  if (jut_console::gWarningConsole == console) {
    jut_console::gWarningConsole = nullptr;
  }
  if (jut_console::gReportConsole == console) {
    jut_console::gReportConsole = nullptr;
  }
  mList.Erase(&console->mVoru);
}

void JUTConsoleManager::draw() const {
  JGadget::TNodeVoruList& list = const_cast<JGadget::TNodeVoruList&>(mList);
  for (JGadget::TVoruListNode* node = list.begin(); node != list.end(); node = node->mNext) {
    JUTConsole* console = jut_console::owner_of(node);
    if (console != mActiveConsole) {
      console->doDraw(JUTConsole::CONSOLE_TYPE_1);
    }
  }
  if (mActiveConsole != nullptr) {
    mActiveConsole->doDraw(JUTConsole::CONSOLE_TYPE_0);
  }
}

void JUTConsoleManager::drawDirect(bool wait) const {
  if (mDirectConsole == nullptr) {
    return;
  }
  if (wait) {
    const BOOL enabled = OSDisableInterrupts();
    const u32 count = VIGetRetraceCount();
    while (count == VIGetRetraceCount()) {
      VIWaitForRetrace();
    }
    OSRestoreInterrupts(enabled);
  }
  mDirectConsole->doDraw(JUTConsole::CONSOLE_TYPE_2);
}

void JUTConsoleManager::setDirectConsole(JUTConsole* console) {
  if (mDirectConsole != nullptr) {
    appendConsole(mDirectConsole);
  }
  if (console != nullptr) {
    removeConsole(console);
  }
  mDirectConsole = console;
}

// --- Routes ------------------------------------------------------------------------------------------

void JUTSetReportConsole(JUTConsole* console) { jut_console::gReportConsole = console; }
JUTConsole* JUTGetReportConsole() { return jut_console::gReportConsole; }
void JUTSetWarningConsole(JUTConsole* console) { jut_console::gWarningConsole = console; }
JUTConsole* JUTGetWarningConsole() { return jut_console::gWarningConsole; }

extern "C" {

void JUTReportConsole_f_va(const char* format, va_list args) {
  char text[256];
  JUTConsole* console = jut_console::gReportConsole;
  if (console == nullptr) {
    // Without a report console the text goes to the report log, as the warning route's does.
    std::vsnprintf(text, sizeof(text), format, args);
    OSReport("%s", text);
  } else if ((console->getOutput() & 3) != 0) {
    std::vsnprintf(text, sizeof(text), format, args);
    console->print(text);
  }
}

void JUTReportConsole_f(const char* format, ...) {
  va_list args;
  va_start(args, format);
  JUTReportConsole_f_va(format, args);
  va_end(args);
}

void JUTReportConsole(const char* text) { JUTReportConsole_f("%s", text); }

void JUTWarningConsole_f_va(const char* format, va_list args) {
  char text[256];
  JUTConsole* console = jut_console::gWarningConsole;
  if (console == nullptr) {
    std::vsnprintf(text, sizeof(text), format, args);
    OSReport("%s", text);
  } else if ((console->getOutput() & 3) != 0) {
    std::vsnprintf(text, sizeof(text), format, args);
    console->print(text);
  }
}

void JUTWarningConsole_f(const char* format, ...) {
  va_list args;
  va_start(args, format);
  JUTReportConsole_f_va(format, args);
  va_end(args);
}

void JUTWarningConsole(const char* text) { JUTReportConsole_f("%s", text); }

}  // extern "C"
