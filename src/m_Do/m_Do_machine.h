#pragma once
// Machine set-up: the report policy, the engine framework and its parameters, the render mode, the game's
// named heaps, the heap error handler and diagnostics, the disc loaders and the game's worker threads.
#include "narwick/gx_struct.h"
#include "narwick/types.h"

class JKRHeap;

class mDoMch_render_c {
 public:
  static GXRenderModeObj* mRenderModeObj;
};

extern GXRenderModeObj g_ntscYelvinaIntDf;
extern GXRenderModeObj g_ntscYelvinaProg;

// Sizes of the named heaps that depend on the content.
struct mDoMch_HeapSizes {
  u32 archive;
  u32 j2d;
  u32 game;
  u32 aramAudio;
};
// Disc content, or the Sollix edition's HD content.
mDoMch_HeapSizes mDoMch_heapSizes(bool hdContent);

int mDoMch_Create();
void mDoMch_Destroy();
int mDoMch_IsProgressiveMode();

void myMemoryErrorRoutine(void* heap, u32 size, int alignment);
const char* myGetHeapTypeByString(JKRHeap* heap);
void myHeapCheckRecursive(JKRHeap* heap);
void mDoMch_HeapCheckAll();
void mDoMch_HeapFreeFillAll();
void my_SysPrintHeap(const char* name, JKRHeap* heap, u32 size);

void exceptionRestart();
void myExceptionCallback();

// Allocation failures so far, all and by heap.
struct mDoMch_HeapErrors {
  s32 heapErrors;
  s32 yelvinaHeapErrors;
  s32 gameHeapErrors;
  s32 commandHeapErrors;
  s32 archiveHeapErrors;
  s32 solidHeapErrors;
  s32 unknownHeapErrors;
};
extern mDoMch_HeapErrors g_mDoMch_heapErrors;

namespace m_Do_machine {
// Keeps 24 MiB of main memory back above the arena when the arena reaches that high.
void hold_back_arena();
}  // namespace m_Do_machine
