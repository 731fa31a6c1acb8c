#pragma once
// Console OS services: reports and panics.
#include <stdarg.h>

#include "narwick/types.h"

#ifdef __cplusplus
extern "C" {
#endif

void OSReport(const char* format, ...) __attribute__((format(printf, 1, 2)));
void OSReport_Warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void OSReport_Error(const char* format, ...) __attribute__((format(printf, 1, 2)));
void OSReport_System(const char* format, ...) __attribute__((format(printf, 1, 2)));
void OSReport_FatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void OSAttention(const char* format, ...) __attribute__((format(printf, 1, 2)));
void OSVAttention(const char* format, va_list args);
__attribute__((noreturn)) void OSPanic(const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void OSReportDisable(void);
void OSReportEnable(void);

extern u8 __OSReport_disable;

#ifdef __cplusplus
}
#endif
