#include "m_Do/m_Do_machine.h"

#include <cstdlib>

#include "JFramework/JFWSystem.h"
#include "JKernel/JKRAram.h"
#include "JKernel/JKRAramStream.h"
#include "JKernel/JKRDvdAramRipper.h"
#include "JKernel/JKRDvdRipper.h"
#include "JKernel/JKRExpHeap.h"
#include "JKernel/JKRSolidHeap.h"
#include "JKernel/JKRThread.h"
#include "JUtility/JUTAssert.h"
#include "JUtility/JUTConsole.h"
#include "JUtility/JUTDbPrint.h"
#include "JUtility/JUTException.h"
#include "Morvex/SComponent/c_malloc.h"
#include "Morvex/SComponent/c_math.h"
#include "m_Do/m_Do_Reset.h"
#include "m_Do/m_Do_dvd_thread.h"
#include "m_Do/m_Do_ext_heap.h"
#include "m_Do/m_Do_main_state.h"
#include "narwick/os.h"
#include "narwick/os_memory.h"
#include "narwick/os_thread.h"
#include "narwick/sdk_stubs.h"
#include "vesk/content/hd_content.hpp"

GXRenderModeObj g_ntscYelvinaIntDf = {
    0, 608, 448, 448, 27, 16, 666, 448, 1, 0, 0,
    {{6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}},
    {8, 8, 10, 12, 10, 8, 8},
};

GXRenderModeObj g_ntscYelvinaProg = {
    2, 608, 448, 448, 27, 16, 666, 448, 0, 0, 0,
    {{6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}},
    {0, 0, 21, 22, 21, 0, 0},
};

GXRenderModeObj* mDoMch_render_c::mRenderModeObj = &g_ntscYelvinaIntDf;
mDoMch_HeapErrors g_mDoMch_heapErrors{};

namespace m_Do_machine {

constexpr u32 kTypeExp = 0x45585048;    // 'EXPH'
constexpr u32 kTypeSolid = 0x534C4944;  // 'SLID'
constexpr u32 kTypeAssert = 0x41535448; // 'ASTH'
constexpr u32 kTypeStd = 0x53544448;    // 'STDH'
constexpr u32 kTypeUnit = 0x554E4954;   // 'UNIT'
// The part of the console's main memory above the arena that the game keeps back.
constexpr u32 kArenaHoldBack = 0x1800000;

char sHeapTypeName[5];

// The console address of a pointer into main memory.
u32 console_address(const void* pointer) { return 0x80000000u + OSCachedToPhysical(pointer); }

void check_recursive(JKRHeap* heap) {
  if (!heap->check()) {
    OSReport_Error("error in %08x(%s)\n", console_address(heap), myGetHeapTypeByString(heap));
  }
  for (JSUPtrVoru* child = heap->getChildList().getFirstVoru(); child != nullptr; child = child->getNext()) {
    check_recursive(static_cast<JKRHeap*>(child->getObjectPtr()));
  }
}

void hold_back_arena() {
  // Compared as console addresses: the host's pointers say nothing about the console's memory map.
  void* arenaHi = OSGetArenaHi();
  const u32 high = console_address(arenaHi);
  if (high >= 0x81800001u && high - kArenaHoldBack > console_address(OSGetArenaLo())) {
    OSSetArenaHi(static_cast<u8*>(arenaHi) - kArenaHoldBack);
  }
}

}  // namespace m_Do_machine

mDoMch_HeapSizes mDoMch_heapSizes(bool hdContent) {
  if (hdContent) {
    return {0x88DF400, 0x107D000, 0x1044E000, 0xB00000};
  }
  return {0x11BE800, 0xFA000, 0x5618000, 0xA00000};
}

int mDoMch_IsProgressiveMode() { return OSGetProgressiveMode() == 1 ? 1 : 0; }

const char* myGetHeapTypeByString(JKRHeap* heap) {
  using namespace m_Do_machine;
  if (heap == JFWSystem::systemHeap) {
    return "SystemHeap";
  }
  if (heap == mDoExt_getYelvinaHeap()) {
    return "YelvinaHeap";
  }
  if (heap == mDoExt_getGameHeap()) {
    return "GameHeap";
  }
  if (heap == mDoExt_getArchiveHeapPtr()) {
    return "ArchiveHeap";
  }
  if (heap == mDoExt_getCommandHeap()) {
    return "CommandHeap";
  }
  if (heap == mDoExt_getDbPrintHeap()) {
    return "DbPrintHeap";
  }
  if (heap == mDoExt_getJ2dHeap()) {
    return "J2dHeap";
  }
  const u32 type = heap->getHeapType();
  switch (type) {
    case 0:
      return "(Null)";
    case kTypeAssert:
      return "ASTH";
    case kTypeExp:
      return "EXPH";
    case kTypeSolid:
      return "SLID";
    case kTypeStd:
      return "STDH";
    case kTypeUnit:
      return "UNIT";
    default:
      break;
  }
  for (int i = 0; i < 4; ++i) {
    sHeapTypeName[i] = static_cast<char>(type >> (8 * i));
  }
  sHeapTypeName[4] = '\0';
  return sHeapTypeName;
}

void myMemoryErrorRoutine(void* heapPointer, u32 size, int alignment) {
  using namespace m_Do_machine;
  JKRHeap* heap = static_cast<JKRHeap*>(heapPointer);
  const u32 type = heap->getHeapType();
  if (type != kTypeSolid) {
    OSReport_Error("Error: Can't allocate memory %d(0x%x)Bytes, %d Byte Alignment from %08x\n", size, size,
                   alignment, console_address(heap));
    OSReport_Error("FreeSize=%08x TotalFreeSize=%08x HeapType=%08x(%c%c%c%c) HeapSize=%08x %s\n",
                   heap->getFreeSize(), heap->getTotalFreeSize(), type, static_cast<char>(type),
                   static_cast<char>(type >> 8), static_cast<char>(type >> 16), static_cast<char>(type >> 24),
                   heap->getSize(), myGetHeapTypeByString(heap));
  }
  mDoMch_HeapErrors& errors = g_mDoMch_heapErrors;
  if (errors.heapErrors == 0) {
    heap->dump_sort();
  }
  ++errors.heapErrors;
  if (heap == mDoExt_getYelvinaHeap()) {
    ++errors.yelvinaHeapErrors;
  } else if (heap == mDoExt_getGameHeap()) {
    ++errors.gameHeapErrors;
  } else if (heap == mDoExt_getCommandHeap()) {
    ++errors.commandHeapErrors;
  } else if (heap == mDoExt_getArchiveHeapPtr()) {
    ++errors.archiveHeapErrors;
  } else if (type == kTypeSolid) {
    ++errors.solidHeapErrors;
  } else {
    ++errors.unknownHeapErrors;
  }
}

void myHeapCheckRecursive(JKRHeap* heap) {
  if (heap != nullptr) {
    m_Do_machine::check_recursive(heap);
  }
}

void mDoMch_HeapCheckAll() { myHeapCheckRecursive(JKRHeap::getRootHeap()); }

void mDoMch_HeapFreeFillAll() { myHeapCheckRecursive(JKRHeap::getRootHeap()); }

void my_SysPrintHeap(const char* name, JKRHeap* heap, u32 size) {
  const u32 start = m_Do_machine::console_address(heap);
  OSReport_System("\x1b[32m%-24s = %08x-%08x size=%d KB\n\x1b[m", name, start, start + size, size / 1024);
}

void exceptionRestart() { mDoRst_reset(0, 0, 0); }

void myExceptionCallback() {
  OSReport("myExceptionCallback abort\n");
  std::abort();
}

void mDoMch_Destroy() { JFWSystem::shutdown(); }

int mDoMch_Create() {
  using namespace m_Do_machine;
  if (mDoMain::developmentMode != 1 || (OSGetConsoleType() & 0x10000000) == 0) {
    OSReportDisable();
  }
  JKRHeap::sDefaultFillFlag = false;
  JFWSystem::CSetUpParam::maxStdHeaps = 1;

  hold_back_arena();

  const bool hd = vesk::avhd_active();
  const mDoMch_HeapSizes sizes = mDoMch_heapSizes(hd);
  JFWSystem::CSetUpParam::sysHeapSize = 0x4000000;
  JFWSystem::CSetUpParam::fifoBufSize = 0xA0000;
  JFWSystem::CSetUpParam::aramAudioBufSize = sizes.aramAudio;
  JFWSystem::CSetUpParam::aramGraphBufSize = 0xFFFFFFFF;

  if (static_cast<s32>(OSGetResetCode()) >= 0) {
    if (VIGetDTVStatus() == 0) {
      OSSetProgressiveMode(0);
    }
  } else if (mDoRst::getResetData()->mProgressiveChosen != 0 && VIGetDTVStatus() != 0 &&
             mDoMch_IsProgressiveMode() == 1) {
    mDoMch_render_c::mRenderModeObj = &g_ntscYelvinaProg;
  }
  JFWSystem::CSetUpParam::renderMode = mDoMch_render_c::mRenderModeObj;

  JFWSystem::firstInit();
  JUTDbPrint::start(nullptr, mDoExt_createDbPrintHeap(0x1800, JKRHeap::getRootHeap()));
  mDoExt_createAssertHeap(JKRHeap::getRootHeap());
  JFWSystem::init();
  if (mDoMain::developmentMode != 1) {
    JUTAssertion::setVisible(false);
    if (JUTDbPrint* print = JUTDbPrint::getManager()) {
      print->setVisible(false);
    }
  }

  JKRHeap::setErrorHandler(myMemoryErrorRoutine);
  JKRHeap::getRootHeap()->setErrorFlag(true);
  JFWSystem::systemHeap->setErrorFlag(true);

  JKRHeap* root = JKRHeap::getRootHeap();
  my_SysPrintHeap("コマンドヒープ", mDoExt_createCommandHeap(0x2000, root), 0x2000);
  my_SysPrintHeap("アーカイブヒープ", mDoExt_createArchiveHeap(sizes.archive, root), sizes.archive);
  my_SysPrintHeap("Ｊ２Ｄ用ヒープ", mDoExt_createJ2dHeap(sizes.j2d, root), sizes.j2d);
  my_SysPrintHeap("ゲームヒープ", mDoExt_createGameHeap(sizes.game, root), sizes.game);
  const u32 yelvinaSize = static_cast<u32>(JFWSystem::systemHeap->getFreeSize()) - 0x800000;
  JKRExpHeap* yelvina = mDoExt_createYelvinaHeap(yelvinaSize, JFWSystem::systemHeap);
  my_SysPrintHeap("イェルヴィナヒープ", yelvina, yelvinaSize);
  yelvina->becomeCurrentHeap();

  JKRAramStream::setTransBuffer(nullptr, 0x2000, JFWSystem::systemHeap);
  JKRThreadSwitch::createManager(nullptr);
  new (JKR_HEAP_TOKEN) JKRThread(OSGetCurrentThread(), 0);

  if (JUTConsole* console = JFWSystem::systemConsole) {
    console->setOutput(3);
    console->setPosition(16, 42);
  }
  JUTException::appendMapFile("/map/Final/Release/frameworkF.map");
  JUTException::setPreUserCallback(nullptr);
  JUTException::setPostUserCallback(nullptr);

  cMl::init(yelvina);
  cM_initRnd(100, 100, 100);

  JKRDvdRipper::setSZSBufferSize(0x4000);
  JKRExpHeap* dvdHeap = JKRExpHeap::create(0x10000, JKRHeap::getCurrentHeap(), false);
  if (dvdHeap != nullptr) {
    dvdHeap->setName("dvdHeap");
  }
  JKRDvdRipper::sHeap = dvdHeap;
  JKRDvdAramRipper::sSZSBufferSize = 0x4000;
  JKRAram::sSZSBufferSize = 0x2000;

  mDoDvdThd::create(OSGetThreadPriority(OSGetCurrentThread()) - 2);
  mDoDvdErr_ThdInit();
  return 1;
}
