#pragma once
// The one on-screen failure or warning message, and the assertion, warning and log routes to the
// consoles. Device bit 0 is the on-screen message, bit 1 the console.
#include <stdarg.h>

#include "narwick/types.h"

namespace JUTAssertion {

void create();
u32 getSDevice();
void setConfirmMessage(u32 device, const char* file, int line, bool condition, const char* text);
void showAssert_f(u32 device, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void showAssert_f_va(u32 device, const char* file, int line, const char* format, va_list args);
void setWarningMessage_f(u32 device, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void setWarningMessage_f_va(u32 device, const char* file, int line, const char* format, va_list args);
void setLogMessage_f(u32 device, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void setLogMessage_f_va(u32 device, const char* file, int line, const char* format, va_list args);
void setVisible(bool visible);
void setMessageCount(int count);
// One frame of message life; nonzero while the message shows.
u32 flush_subroutine();
// Draw the message through the direct print, or through the debug print's font.
void flushMessage();
void flushMessage_dbPrint();

extern u32 sMessageLife;
extern char sMessageFileLine[64];
extern char sMessageString[256];
extern bool mVisible;

}  // namespace JUTAssertion
