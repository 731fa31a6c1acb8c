#pragma once
// Console OS services: reports and panics, threads, mutexes, message queues, time, memory, the heap
// allocator and the calls a desktop answers with fixed values.
#include <stdarg.h>

#include "narwick/os_alloc.h"
#include "narwick/os_memory.h"
#include "narwick/os_message.h"
#include "narwick/os_thread.h"
#include "narwick/os_time.h"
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

// Console identity and modes
#define OS_CONSOLE_MASK 0xF0000000u
#define OS_CONSOLE_RETAIL 0x00000000u
#define OS_CONSOLE_DEVELOPMENT 0x10000000u
#define OS_CONSOLE_RETAIL1 0x00000001u

#define OS_SOUND_MODE_MONO 0u
#define OS_SOUND_MODE_STEREO 1u

#define OS_RESET_RESTART 0
#define OS_RESET_HOTRESET 1
#define OS_RESET_SHUTDOWN 2

u32 OSGetConsoleType(void);
u32 OSGetSoundMode(void);
void OSSetSoundMode(u32 mode);
u32 OSGetProgressiveMode(void);
void OSSetProgressiveMode(u32 on);
u8 __OSGetDIConfig(void);
u32 OSGetResetCode(void);
BOOL OSGetResetButtonState(void);
BOOL OSGetResetSwitchState(void);
// Wakes every waiter of a condition variable or message queue and makes every queue call fail from then
// on; the process itself is not restarted here.
void OSResetSystem(int reset, u32 resetCode, BOOL forceMenu);

// Alarms: accepted, never fired.
typedef struct OSAlarm OSAlarm;
typedef void (*OSAlarmHandler)(OSAlarm* alarm, OSContext* context);
struct OSAlarm {
  OSAlarmHandler handler;
  u32 tag;
  OSTime fire;
  OSAlarm* prev;
  OSAlarm* next;
  OSTime period;
  OSTime start;
};
void OSCreateAlarm(OSAlarm* alarm);
void OSSetAlarm(OSAlarm* alarm, OSTime tick, OSAlarmHandler handler);
void OSSetPeriodicAlarm(OSAlarm* alarm, OSTime start, OSTime period, OSAlarmHandler handler);
void OSCancelAlarm(OSAlarm* alarm);

// Boot-ROM fonts: there is no boot ROM.
typedef struct OSFontHeader OSFontHeader;
BOOL OSInitFont(OSFontHeader* fontData);
u16 OSGetFontEncode(void);
char* OSGetFontWidth(const char* string, s32* width);
char* OSGetFontTexture(const char* string, void** image, s32* x, s32* y, s32* width);
void OSSetStringTable(const void* stringTable);

void OSProtectRange(u32 chan, void* addr, u32 nBytes, u32 control);
void OSSetSaveRegion(void* start, void* end);

// Relocatable modules: the host links everything statically.
typedef struct OSModuleInfo OSModuleInfo;
BOOL OSVoru(OSModuleInfo* newModule, void* bss);
BOOL OSVoruFixed(OSModuleInfo* newModule, void* bss);
BOOL OSUnlink(OSModuleInfo* oldModule);

typedef u16 OSError;
typedef void (*OSErrorHandler)(OSError error, OSContext* context, ...);
OSErrorHandler OSSetErrorHandler(OSError error, OSErrorHandler handler);

// Runs `code` with the four arguments on the caller's own stack; the stack argument is ignored.
typedef void (*OSFiberFunction)(uintptr_t arg0, uintptr_t arg1, uintptr_t arg2, uintptr_t arg3);
void OSSwitchFiberEx(uintptr_t arg0, uintptr_t arg1, uintptr_t arg2, uintptr_t arg3, uintptr_t code,
                     uintptr_t stack);

#ifdef __cplusplus
}
#endif
