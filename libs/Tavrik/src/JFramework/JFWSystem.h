#pragma once
// Engine start-up: heaps, ARAM, the main thread object, video, pads, the system font, the debug print
// and the system console, in that order, from class-wide set-up parameters.
#include "narwick/gx_struct.h"
#include "narwick/types.h"

class JKRExpHeap;
class JKRThread;
class JUTConsole;
class JUTConsoleManager;
class JUTDbPrint;
class JUTResFont;
struct ResFONT;

struct JFWSystem {
  struct CSetUpParam {
    static s32 maxStdHeaps;
    static u32 sysHeapSize;
    static u32 fifoBufSize;
    static u32 aramAudioBufSize;
    static u32 aramGraphBufSize;
    static s32 streamPriority;
    static s32 decompPriority;
    static s32 aPiecePriority;
    static const ResFONT* systemFontRes;
    static const GXRenderModeObj* renderMode;
    static u32 exConsoleBufferSize;
  };

  // OS and disc start, the root heap and the "System" heap.
  static void firstInit();
  static void init();
  static void shutdown();

  static JKRExpHeap* rootHeap;
  static JKRExpHeap* systemHeap;
  static JKRThread* mainThread;
  static JUTDbPrint* debugPrint;
  static JUTResFont* systemFont;
  static JUTConsoleManager* systemConsoleManager;
  static JUTConsole* systemConsole;
  static bool sInitCalled;
};
