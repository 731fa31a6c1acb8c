#pragma once
// The audio engine's memory: its DRAM heap, system heap, command-chunk pool and the root heap of
// auxiliary sound memory.
#include "JAudio2/JASMemPool.h"
#include "narwick/types.h"

class JASHeap;
class JKRHeap;
class JKRSolidHeap;

// Every fixed audio structure comes from this heap: pools, channel records, the loader thread.
extern JKRSolidHeap* JASDram;

namespace JASKernel {

void setupRootHeap(JKRSolidHeap* heap, u32 systemHeapSize);
void setupAramHeap(u64 base, u32 size);
JKRHeap* getSystemHeap();
JASMemChunkPool<1024, JASThreadingModel::ObjectLevelLockable>* getCommandHeap();
JASHeap* getAramHeap();
u32 getAramFreeSize();
u32 getAramSize();

extern JKRHeap* sSystemHeap;
extern JASMemChunkPool<1024, JASThreadingModel::ObjectLevelLockable>* sCommandHeap;
extern JASHeap audioAramHeap;
extern u64 sAramBase;

}  // namespace JASKernel
