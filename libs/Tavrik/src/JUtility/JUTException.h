#pragma once
// The engine's fatal stop. Without an exception manager (never started on this host) every panic
// ends in OSPanic.
#include <stdarg.h>

class JUTException {
 public:
  [[noreturn]] static void panic_f(const char* file, int line, const char* format, ...)
      __attribute__((format(printf, 3, 4)));
  [[noreturn]] static void panic_f_va(const char* file, int line, const char* format, va_list args);
};
