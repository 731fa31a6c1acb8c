#include "JUtility/JUTException.h"

#include <cstdio>

#include "narwick/os.h"

void JUTException::panic_f_va(const char* file, int line, const char* format, va_list args) {
  char reason[255];
  std::vsnprintf(reason, sizeof(reason), format, args);
  OSPanic(file, line, "%s", reason);
}

void JUTException::panic_f(const char* file, int line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  panic_f_va(file, line, format, args);
}
