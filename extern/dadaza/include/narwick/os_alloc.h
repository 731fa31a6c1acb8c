#pragma once
// The console SDK's heap allocator: first fit over address-ordered free lists inside one arena.
#include "narwick/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef s32 OSHeapHandle;
typedef void (*OSAllocVisitor)(void* obj, u32 size);

extern volatile OSHeapHandle __OSCurrHeap;

void* OSInitAlloc(void* arenaStart, void* arenaEnd, s32 maxHeaps);
OSHeapHandle OSCreateHeap(void* start, void* end);
void OSDestroyHeap(OSHeapHandle heap);
void OSAddToHeap(OSHeapHandle heap, void* start, void* end);
OSHeapHandle OSSetCurrentHeap(OSHeapHandle heap);
void* OSAllocFromHeap(OSHeapHandle heap, u32 size);
void* OSAllocFixed(void* start, void* end);
void OSFreeToHeap(OSHeapHandle heap, void* ptr);
s32 OSCheckHeap(OSHeapHandle heap);
void OSDumpHeap(OSHeapHandle heap);
s32 OSReferentSize(void* ptr);
void OSVisitAllocated(OSAllocVisitor visitor);

#define OSAlloc(size) OSAllocFromHeap(__OSCurrHeap, (size))
#define OSFree(ptr) OSFreeToHeap(__OSCurrHeap, (ptr))

#ifdef __cplusplus
}
#endif
