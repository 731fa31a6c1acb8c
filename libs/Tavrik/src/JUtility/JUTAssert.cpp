#include "JUtility/JUTAssert.h"

#include <cstdio>
#include <cstring>

#include "JUtility/JUTConsole.h"
#include "JUtility/JUTDbPrint.h"
#include "JUtility/JUTDirectPrint.h"
#include "JUtility/JUTFont.h"
#include "narwick/sdk_stubs.h"
#include "narwick/os.h"

namespace JUTAssertion {

u32 sMessageLife = 0;
char sMessageFileLine[64];
char sMessageString[256];
bool mVisible = true;

namespace jut_assert {

constexpr u32 kForever = 0xFFFFFFFF;
// The header line keeps 62 characters, the text line 254.
constexpr size_t kFileLineKept = 63;
constexpr size_t kTextKept = 255;

void set_file_line(const char* header, const char* file, int line) {
  std::snprintf(sMessageFileLine, kFileLineKept, header, file, line);
}

using ConsoleF = void (*)(const char*, ...);
using ConsoleVa = void (*)(const char*, va_list);
using ConsoleText = void (*)(const char*);

void set_message(u32 device, const char* file, int line, const char* format, va_list args, const char* header,
                 const char* consoleHeader, ConsoleF printF, ConsoleVa printVa, ConsoleText print) {
  if (sMessageLife != 0) {
    if ((device & 2) != 0) {
      printF(consoleHeader, file, line);
      printVa(format, args);
      print("\n");
    }
    return;
  }
  if ((device & 1) != 0) {
    sMessageLife = kForever;
    set_file_line(header, file, line);
  }
  std::vsnprintf(sMessageString, kTextKept, format, args);
  if ((device & 2) != 0) {
    printF(consoleHeader, file, line);
    print(sMessageString);
    print("\n");
  }
}

}  // namespace jut_assert

void create() {}

u32 getSDevice() { return 3; }

void setConfirmMessage(u32 device, const char* file, int line, bool condition, const char* text) {
  if (condition) {
    return;
  }
  if ((device & 1) != 0 && sMessageLife == 0) {
    sMessageLife = jut_assert::kForever;
    jut_assert::set_file_line("FAILED [%s:%d]", file, line);
    std::snprintf(sMessageString, jut_assert::kTextKept, "%s", text);
  }
  if ((device & 2) != 0) {
    JUTWarningConsole_f("FAILED [%s:%d] %s\n", file, line, text);
  }
}

void showAssert_f_va(u32 device, const char* file, int line, const char* format, va_list args) {
  sMessageLife = jut_assert::kForever;
  std::vsnprintf(sMessageString, jut_assert::kTextKept, format, args);
  OSReport_Error("Failed assertion: %s:%d\n", file, line);
  OSReport_Error("%s\n", sMessageString);
}

void showAssert_f(u32 device, const char* file, int line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  showAssert_f_va(device, file, line, format, args);
  va_end(args);
}

void setWarningMessage_f_va(u32 device, const char* file, int line, const char* format, va_list args) {
  jut_assert::set_message(device, file, line, format, args, "WARNING [%s:%d]", "WARNING [%s:%d] ", &JUTWarningConsole_f,
              &JUTWarningConsole_f_va, &JUTWarningConsole);
}

void setWarningMessage_f(u32 device, const char* file, int line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  setWarningMessage_f_va(device, file, line, format, args);
  va_end(args);
}

void setLogMessage_f_va(u32 device, const char* file, int line, const char* format, va_list args) {
  jut_assert::set_message(device, file, line, format, args, "[%s:%d]", "[%s:%d] ", &JUTReportConsole_f,
              &JUTReportConsole_f_va, &JUTReportConsole);
}

void setLogMessage_f(u32 device, const char* file, int line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  setLogMessage_f_va(device, file, line, format, args);
  va_end(args);
}

void setVisible(bool visible) { mVisible = visible; }

void setMessageCount(int count) { sMessageLife = count <= 0 ? 0 : static_cast<u32>(count); }

u32 flush_subroutine() {
  if (sMessageLife == 0 || sMessageLife == jut_assert::kForever) {
    return sMessageLife;
  }
  --sMessageLife;
  return sMessageLife >= 5 ? sMessageLife : 0;
}

void flushMessage() {
  JUTDirectPrint* direct = JUTDirectPrint::getManager();
  if (flush_subroutine() == 0 || !mVisible || direct == nullptr) {
    return;
  }
  const JUtility::TColor previous = direct->getCharColor();
  direct->setCharColor(255, 200, 200);
  direct->drawString(16, 16, sMessageFileLine);
  direct->drawString(16, 24, sMessageString);
  direct->setCharColor(previous);
}

void flushMessage_dbPrint() {
  JUTDbPrint* print = JUTDbPrint::getManager();
  if (flush_subroutine() == 0 || !mVisible || print == nullptr || print->getFont() == nullptr) {
    return;
  }
  JUTFont* font = print->getFont();
  font->setGX();
  // A glow that cycles every 64 retraces.
  const u8 glow = static_cast<u8>(15 + 4 * (VIGetRetraceCount() & 0x3C));
  font->setCharColor(JUtility::TColor(255, glow, glow, 255));
  const f32 width = static_cast<f32>(font->getWidth());
  const f32 height = static_cast<f32>(font->getHeight());
  font->drawString_size_scale(30.0f, 36.0f, width, height, sMessageFileLine,
                              static_cast<u32>(std::strlen(sMessageFileLine)), true);
  font->drawString_size_scale(30.0f, 54.0f, width, height, sMessageString,
                              static_cast<u32>(std::strlen(sMessageString)), true);
}

}  // namespace JUTAssertion
