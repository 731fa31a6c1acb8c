#include "JFramework/JFWSystem.h"

#include "JKernel/JKRAram.h"
#include "JKernel/JKRExpHeap.h"
#include "JKernel/JKRThread.h"
#include "JUtility/JUTAssert.h"
#include "JUtility/JUTConsole.h"
#include "JUtility/JUTDbPrint.h"
#include "JUtility/JUTException.h"
#include "JUtility/JUTGamePad.h"
#include "JUtility/JUTGraphFifo.h"
#include "JUtility/JUTResFont.h"
#include "JUtility/JUTVideo.h"
#include "narwick/dvd.h"
#include "narwick/gx.h"
#include "narwick/os_memory.h"
#include "narwick/os_thread.h"

s32 JFWSystem::CSetUpParam::maxStdHeaps = 2;
u32 JFWSystem::CSetUpParam::sysHeapSize = 0x400000;
u32 JFWSystem::CSetUpParam::fifoBufSize = 0x40000;
u32 JFWSystem::CSetUpParam::aramAudioBufSize = 0x800000;
u32 JFWSystem::CSetUpParam::aramGraphBufSize = 0x600000;
s32 JFWSystem::CSetUpParam::streamPriority = 8;
s32 JFWSystem::CSetUpParam::decompPriority = 7;
s32 JFWSystem::CSetUpParam::aPiecePriority = 6;
const ResFONT* JFWSystem::CSetUpParam::systemFontRes = reinterpret_cast<const ResFONT*>(JUTResFONT_Ascfont_fix12);
const GXRenderModeObj* JFWSystem::CSetUpParam::renderMode = &GXNtsc480IntDf;
u32 JFWSystem::CSetUpParam::exConsoleBufferSize = 0x24FC;

JKRExpHeap* JFWSystem::rootHeap = nullptr;
JKRExpHeap* JFWSystem::systemHeap = nullptr;
JKRThread* JFWSystem::mainThread = nullptr;
JUTDbPrint* JFWSystem::debugPrint = nullptr;
JUTResFont* JFWSystem::systemFont = nullptr;
JUTConsoleManager* JFWSystem::systemConsoleManager = nullptr;
JUTConsole* JFWSystem::systemConsole = nullptr;
bool JFWSystem::sInitCalled = false;

void JFWSystem::firstInit() {
  OSInit();
  DVDInit();
  rootHeap = JKRExpHeap::createRoot(CSetUpParam::maxStdHeaps, false);
  systemHeap = JKRExpHeap::create(CSetUpParam::sysHeapSize, rootHeap, false);
  if (systemHeap != nullptr) {
    systemHeap->setName("System");
  }
}

void JFWSystem::init() {
  if (rootHeap == nullptr) {
    firstInit();
  }
  sInitCalled = true;
  JKRAram::create(CSetUpParam::aramAudioBufSize, CSetUpParam::aramGraphBufSize, CSetUpParam::streamPriority,
                  CSetUpParam::decompPriority, CSetUpParam::aPiecePriority);
  mainThread = new (JKR_HEAP_TOKEN) JKRThread(OSGetCurrentThread(), 4);

  JUTVideo::createManager(CSetUpParam::renderMode);
  new (JKR_HEAP_TOKEN) JUTGraphFifo(CSetUpParam::fifoBufSize);
  JUTGamePad::init();
  JUTAssertion::create();

  systemFont = new (JKR_HEAP_TOKEN) JUTResFont(CSetUpParam::systemFontRes, nullptr);
  debugPrint = JUTDbPrint::start(nullptr, nullptr);
  debugPrint->changeFont(systemFont);

  systemConsoleManager = JUTConsoleManager::createManager(nullptr);
  systemConsole = JUTConsole::create(60, 200, nullptr);
  const f32 width = static_cast<f32>(systemFont->getWidth());
  const f32 height = static_cast<f32>(systemFont->getHeight());
  if (CSetUpParam::renderMode->frameBufferHeight >= 300) {
    systemConsole->setFont(systemFont, width, height);
    systemConsole->setPosition(20, 50);
  } else {
    systemConsole->setFont(systemFont, 0.85f * width, 0.5f * height);
    systemConsole->setPosition(20, 25);
  }
  systemConsole->setHeight(25);
  systemConsole->setVisible(false);
  systemConsole->setOutput(3);
  JUTSetReportConsole(systemConsole);
  JUTSetWarningConsole(systemConsole);

  void* exceptionBuffer = systemHeap->alloc(CSetUpParam::exConsoleBufferSize, 4);
  JUTException::createConsole(exceptionBuffer, CSetUpParam::exConsoleBufferSize);
}

void JFWSystem::shutdown() { JKRAram::destroy(); }
