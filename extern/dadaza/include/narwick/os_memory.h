#pragma once
// Console main memory, the OS arena, address conversion and cache calls on the host.
#include "narwick/types.h"

#ifdef __cplusplus
extern "C" {
#endif

void OSInit(void);
void DadazaOSInitMemory(void);
void DadazaFillBootInfo(void);
void DadazaInitArena(void);
u32 OSGetPhysicalMemSize(void);

void* OSGetArenaLo(void);
void* OSGetArenaHi(void);
void OSSetArenaLo(void* addr);
void OSSetArenaHi(void* addr);
void* OSAllocFromArenaLo(u32 size, u32 align);
void* OSAllocFromArenaHi(u32 size, u32 align);

// Main-memory "physical" addresses are offsets from the start of the emulated memory.
void* OSPhysicalToCached(u32 paddr);
void* OSPhysicalToUncached(u32 paddr);
u32 OSCachedToPhysical(const void* caddr);
u32 OSUncachedToPhysical(const void* ucaddr);
void* OSCachedToUncached(void* caddr);
void* OSUncachedToCached(void* ucaddr);

void DCInvalidateRange(void* addr, u32 nBytes);
void DCFlushRange(void* addr, u32 nBytes);
void DCStoreRange(void* addr, u32 nBytes);
void DCFlushRangeNoSync(void* addr, u32 nBytes);
void DCStoreRangeNoSync(void* addr, u32 nBytes);
void DCZeroRange(void* addr, u32 nBytes);
void DCTouchRange(void* addr, u32 nBytes);
void ICInvalidateRange(void* addr, u32 nBytes);
void __OSCacheInit(void);

// The locked cache is a static 16 KiB scratch buffer; transfers are plain copies.
void LCEnable(void);
void LCDisable(void);
void* LCGetBase(void);
void LCLoadBlocks(void* destTag, void* srcAddr, u32 numBlocks);
void LCStoreBlocks(void* destAddr, void* srcTag, u32 numBlocks);
u32 LCLoadData(void* destAddr, void* srcAddr, u32 nBytes);
u32 LCStoreData(void* destAddr, void* srcAddr, u32 nBytes);
u32 LCQueueLength(void);
void LCQueueWait(u32 len);
void LCFlushQueue(void);

#ifdef __cplusplus
}
#endif
