#include "JUtility/JUTConsole.h"

#include <cstdio>

#include "narwick/os.h"

// No console exists yet on this host: both routes end in the game's report log.

extern "C" {

void JUTReportConsole_f_va(const char* format, va_list args) {
  char text[256];
  std::vsnprintf(text, sizeof(text), format, args);
  OSReport("%s", text);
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
  std::vsnprintf(text, sizeof(text), format, args);
  OSReport("%s", text);
}

void JUTWarningConsole_f(const char* format, ...) {
  va_list args;
  va_start(args, format);
  JUTReportConsole_f_va(format, args);
  va_end(args);
}

void JUTWarningConsole(const char* text) { JUTReportConsole_f("%s", text); }

}  // extern "C"

void JUTConsole::print(const char* text) {
  if (text != nullptr) {
    mText += text;
  }
}

void JUTConsole::print_f(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  print(text);
}
