#pragma once
// The engine's report and warning text routes.
#include <stdarg.h>

#include <string>

#include "narwick/types.h"

extern "C" {
void JUTReportConsole_f_va(const char* format, va_list args);
void JUTReportConsole_f(const char* format, ...) __attribute__((format(printf, 1, 2)));
void JUTReportConsole(const char* text);
void JUTWarningConsole_f_va(const char* format, va_list args);
void JUTWarningConsole_f(const char* format, ...) __attribute__((format(printf, 1, 2)));
void JUTWarningConsole(const char* text);
}

// A text console. Only the text it holds exists yet: nothing draws it.
class JUTConsole {
 public:
  void clear() { mText.clear(); }
  void print(const char* text);
  void print_f(const char* format, ...) __attribute__((format(printf, 2, 3)));
  const std::string& getText() const { return mText; }

 private:
  std::string mText;
};
