#pragma once
// Console OS threads, mutexes and condition variables. The records belong to the caller;
// the host keeps its own state beside them, keyed by the record's address.
#include "narwick/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct OSThread OSThread;
typedef struct OSMutex OSMutex;
typedef struct OSCond OSCond;
typedef s32 OSPriority;

// The console's saved-register record; on the host only its address matters.
typedef struct OSContext {
  u32 gpr[32];
  u32 cr;
  u32 lr;
  u32 ctr;
  u32 xer;
  f64 fpr[32];
  u32 fpscr_pad;
  u32 fpscr;
  u32 srr0;
  u32 srr1;
  u16 mode;
  u16 state;
  u32 gqr[8];
  u32 psf_pad;
  f64 psf[32];
} OSContext;

typedef struct OSThreadQueue {
  OSThread* head;
  OSThread* tail;
} OSThreadQueue;

typedef struct OSThreadLink {
  OSThread* next;
  OSThread* prev;
} OSThreadLink;

typedef struct OSMutexQueue {
  OSMutex* head;
  OSMutex* tail;
} OSMutexQueue;

typedef struct OSMutexLink {
  OSMutex* next;
  OSMutex* prev;
} OSMutexLink;

enum {
  OS_THREAD_STATE_NONE = 0,
  OS_THREAD_STATE_READY = 1,
  OS_THREAD_STATE_RUNNING = 2,
  OS_THREAD_STATE_WAITING = 4,
  OS_THREAD_STATE_MORIBUND = 8,
};

#define OS_THREAD_ATTR_DETACH 0x0001u
#define OS_PRIORITY_MIN 0
#define OS_PRIORITY_MAX 31
#define OS_PRIORITY_IDLE OS_PRIORITY_MAX
#define OS_THREAD_STACK_MAGIC 0xDEADBABE

struct OSThread {
  OSContext context;
  u16 state;
  u16 attr;
  s32 suspend;
  OSPriority priority;
  OSPriority base;
  void* val;
  OSThreadQueue* queue;
  OSThreadLink link;
  OSThreadQueue queueJoin;
  OSMutex* mutex;
  OSMutexQueue queueMutex;
  OSThreadLink linkActive;
  u8* stackBase;
  u32* stackEnd;
  s32 error;
  void* specific[2];
};

struct OSMutex {
  OSThreadQueue queue;
  OSThread* thread;
  s32 count;
  OSMutexLink link;
};

struct OSCond {
  OSThreadQueue queue;
};

typedef void* (*OSThreadStartFunction)(void* param);
typedef void (*OSSwitchThreadCallback)(OSThread* from, OSThread* to);
typedef void (*OSIdleFunction)(void* param);
typedef s16 __OSInterrupt;
typedef void (*__OSInterruptHandler)(__OSInterrupt interrupt, OSContext* context);
typedef u32 OSInterruptMask;

// Threads
BOOL OSCreateThread(OSThread* thread, OSThreadStartFunction func, void* param, void* stackBase, u32 stackSize,
                    OSPriority priority, u16 attr);
s32 OSResumeThread(OSThread* thread);
s32 OSSuspendThread(OSThread* thread);
OSThread* OSGetCurrentThread(void);
void OSInitThreadQueue(OSThreadQueue* queue);
void OSSleepThread(OSThreadQueue* queue);
void OSWakeupThread(OSThreadQueue* queue);
void OSExitThread(void* val);
BOOL OSJoinThread(OSThread* thread, void** val);
void OSCancelThread(OSThread* thread);
void OSDetachThread(OSThread* thread);
void OSYieldThread(void);
BOOL OSIsThreadSuspended(OSThread* thread);
BOOL OSIsThreadTerminated(OSThread* thread);
s32 OSCheckActiveThreads(void);
BOOL OSSetThreadPriority(OSThread* thread, OSPriority priority);
OSPriority OSGetThreadPriority(OSThread* thread);
OSPriority __OSGetEffectivePriority(OSThread* thread);
void __OSPromoteThread(OSThread* thread, OSPriority priority);
void OSSetThreadSpecific(s32 index, void* ptr);
void* OSGetThreadSpecific(s32 index);
OSSwitchThreadCallback OSSetSwitchThreadCallback(OSSwitchThreadCallback callback);
s32 OSDisableScheduler(void);
s32 OSEnableScheduler(void);
BOOL OSDisableInterrupts(void);
BOOL OSEnableInterrupts(void);
BOOL OSRestoreInterrupts(BOOL level);
__OSInterruptHandler __OSSetInterruptHandler(__OSInterrupt interrupt, __OSInterruptHandler handler);
OSInterruptMask __OSUnmaskInterrupts(OSInterruptMask mask);
OSThread* OSSetIdleFunction(OSIdleFunction idleFunction, void* param, void* stack, u32 stackSize);
OSThread* OSGetIdleFunction(void);
void OSClearStack(u8 val);
void __OSReschedule(void);
// Names the calling host thread (debuggers, profilers, `ps`); Linux keeps at most 15 bytes.
void OSSetCurrentThreadName(const char* name);

// Contexts
OSContext* OSGetCurrentContext(void);
void OSSetCurrentContext(OSContext* context);
void OSClearContext(OSContext* context);
void OSInitContext(OSContext* context, u32 pc, u32 sp);
void OSFillFPUContext(OSContext* context);
void OSLoadFPUContext(OSContext* context);
void OSSaveFPUContext(OSContext* context);
void __OSContextInit(void);
u32 OSGetStackPointer(void);
void OSSwitchStack(u32 newsp);
void OSSwitchFiber(u32 pc, u32 newsp);
void OSDumpContext(const OSContext* context);

// Mutexes and condition variables
void OSInitMutex(OSMutex* mutex);
void OSLockMutex(OSMutex* mutex);
BOOL OSTryLockMutex(OSMutex* mutex);
void OSUnlockMutex(OSMutex* mutex);
void __OSUnlockAllMutex(OSThread* thread);
BOOL __OSCheckDeadLock(OSThread* thread);
BOOL __OSCheckMutexes(OSThread* thread);
void OSInitCond(OSCond* cond);
void OSWaitCond(OSCond* cond, OSMutex* mutex);
void OSSignalCond(OSCond* cond);

#ifdef __cplusplus
}
#endif
