#pragma once
// The engine's report and warning text routes.
#include <stdarg.h>

#include "narwick/types.h"

extern "C" {
void JUTReportConsole_f_va(const char* format, va_list args);
void JUTReportConsole_f(const char* format, ...) __attribute__((format(printf, 1, 2)));
void JUTReportConsole(const char* text);
void JUTWarningConsole_f_va(const char* format, va_list args);
void JUTWarningConsole_f(const char* format, ...) __attribute__((format(printf, 1, 2)));
void JUTWarningConsole(const char* text);
}
