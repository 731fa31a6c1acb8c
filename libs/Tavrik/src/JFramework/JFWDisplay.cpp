#include "JFramework/JFWDisplay.h"

#include <algorithm>

#include "J2DGraph/J2DGrafContext.h"
#include "JKernel/JKRHeap.h"
#include "JUtility/JUTAssert.h"
#include "JUtility/JUTConsole.h"
#include "JUtility/JUTDbPrint.h"
#include "JUtility/JUTDirectPrint.h"
#include "JUtility/JUTFader.h"
#include "JUtility/JUTProcBar.h"
#include "JUtility/JUTVideo.h"
#include "narwick/gx.h"
#include "narwick/gx_enum.h"
#include "narwick/os_time.h"
#include "narwick/sdk_stubs.h"
#include "narwick/vi.h"

JSUList<JFWAlarm> JFWAlarm::sList;
JFWDisplay* JFWDisplay::sManager = nullptr;
JFWDisplay::Pacing JFWDisplay::sPacing;

namespace jfw_display {

// One video field of the console, in nanoseconds.
constexpr u64 kFieldNs = 16'683'333;
// 0.5 s in OS ticks.
constexpr OSTime kDrawDoneTimeout = 20'250'000;

// The texture that clears the depth buffer: 4x4 texels of the farthest depth.
alignas(32) u8 sClearZTexData[64] = {
    0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF,
    0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
};
GXTexObj sClearZTexObj;

void redirect_direct_print(void* buffer) {
  if (JUTDirectPrint* print = JUTDirectPrint::getManager()) {
    const JUTVideo* video = JUTVideo::getManager();
    print->changeFrameBuffer(buffer, video != nullptr ? video->getFbWidth() : 0,
                             video != nullptr ? video->getEfbHeight() : 0);
  }
  JUTAssertion::flushMessage();
}

}  // namespace jfw_display

JFWDisplay* JFWDisplay::createManager(const GXRenderModeObj* mode, JKRHeap* heap, JUTXfb::EXfbNumber buffers,
                                      bool enableAlpha) {
  if (mode != nullptr && JUTVideo::getManager() != nullptr) {
    JUTVideo::getManager()->setRenderMode(mode);
  }
  if (sManager == nullptr) {
    sManager = new (JKR_HEAP_TOKEN) JFWDisplay(heap, buffers, enableAlpha);
  }
  return sManager;
}

void JFWDisplay::destroyManager() {
  jkrDelete(sManager);
  sManager = nullptr;
}

JFWDisplay::JFWDisplay(JKRHeap* heap, JUTXfb::EXfbNumber buffers, bool enableAlpha)
    : mFader(nullptr),
      mClearColor{255, 0, 128, 255},
      mZClear(0x00FFFFFF),
      mXfbManager(nullptr),
      mGamma(0),
      mDrawDoneMethod(0),
      mFrameRate(1),
      mTickRate(0),
      mEnableAlpha(enableAlpha),
      mClamp(3),
      mCombinationRatio(0.0f),
      mLastFrameTime(OSGetTick()),
      mFrameInterval(0),
      mRetraceOffset(0),
      mDrawInterval(1),
      mDrawCounter(0),
      mDrawThisFrame(0),
      mPreCopyCallback(nullptr),
      mSingleBufferIndex(0),
      mRetracesPerFrame(0) {
  GXInitTexObj(&jfw_display::sClearZTexObj, jfw_display::sClearZTexData, 4, 4, GX_TF_Z24X8, GX_REPEAT, GX_REPEAT,
               0);
  GXInitTexObjLOD(&jfw_display::sClearZTexObj, GX_NEAR, GX_NEAR, 0.0f, 0.0f, 0.0f, 0, 0, GX_ANISO_1);
  JUTProcBar::create();
  JUTProcBar::clear();
  mXfbManager = JUTXfb::createManager(heap, buffers);
}

JFWDisplay::~JFWDisplay() {
  if (JUTVideo::getManager() != nullptr) {
    waitBlanking(2);
  }
  JUTProcBar::destroy();
  JUTXfb::destroyManager();
  mXfbManager = nullptr;
  if (sManager == this) {
    sManager = nullptr;
  }
}

u64 JFWDisplay::tickPeriodNs(u32 tickRate, u16 frameRate) {
  if (tickRate != 0) {
    return (static_cast<u64>(tickRate) * 8 / 324) * 1000;
  }
  return std::max<u64>(frameRate, 1) * jfw_display::kFieldNs;
}

void JFWDisplay::waitForTick(u32 tickRate, u16 frameRate) {
  if (sPacing.noWait != nullptr && sPacing.noWait()) {
    if (sPacing.resetReference != nullptr) {
      sPacing.resetReference();
    }
    if (sPacing.setFrameUsage != nullptr) {
      sPacing.setFrameUsage(0.0f);
    }
    return;
  }
  if (sPacing.fastFadePeek != nullptr && sPacing.fastFadePeek()) {
    return;
  }
  if (sPacing.sleep == nullptr) {
    return;
  }
  const u64 period = tickPeriodNs(tickRate, frameRate);
  const u64 slept = sPacing.sleep(period);
  if (sPacing.setFrameUsage != nullptr) {
    sPacing.setFrameUsage((1.0f - static_cast<f32>(slept) / static_cast<f32>(period)) * 100.0f);
  }
}

void JFWDisplay::waitBlanking(int count) {
  for (int i = 0; i < count; ++i) {
    waitForTick(mTickRate, mFrameRate);
  }
}

void JFWDisplay::beginRender() {
  JUTProcBar* bars = JUTProcBar::getManager();
  const bool previousDrawn = mDrawThisFrame != 0;
  if (previousDrawn && bars != nullptr) {
    bars->wholeLoopEnd();
    bars->wholeLoopStart();
    bars->idleStart();
  }
  waitForTick(mTickRate, mFrameRate);
  if (JUTVideo* video = JUTVideo::getManager()) {
    video->waitRetraceIfNeed();
  }
  const u32 now = OSGetTick();
  mFrameInterval = now - mLastFrameTime;
  mLastFrameTime = now;
  mRetraceOffset = now - JUTVideo::sVideoLastTick;

  if (previousDrawn && bars != nullptr) {
    bars->idleEnd();
    bars->gpStart();
  }
  if (mXfbManager != nullptr) {
    switch (mXfbManager->mBufferNum) {
      case JUTXfb::TripleBuffer:
        exchangeXfb_triple();
        break;
      case JUTXfb::DoubleBuffer:
        exchangeXfb_double();
        break;
      case JUTXfb::SingleBuffer:
        changeToSingleXfb(mSingleBufferIndex);
        break;
      default:
        break;
    }
  }
  ++mDrawCounter;
  mDrawThisFrame = mDrawCounter >= mDrawInterval ? 1 : 0;
  if (mDrawThisFrame != 0) {
    mDrawCounter = 0;
    preGX();
  }
}

void JFWDisplay::changeToSingleXfb(int index) {
  mXfbManager->mSDrawingFlag = 1;
  mXfbManager->mDrawingXfbIndex = static_cast<s16>(index);
}

void JFWDisplay::preGX() {
  GXInvalidateTexAll();
  GXInvalidateVtxCache();
  const JUTVideo* video = JUTVideo::getManager();
  if (video != nullptr && video->getRenderMode()->aa != 0) {
    GXSetPixelFmt(GX_PF_RGB565_Z16, GX_ZC_LINEAR);
    GXSetDither(1);
  } else if (mEnableAlpha) {
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    GXSetDither(1);
  } else {
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    GXSetDither(0);
  }
}

void JFWDisplay::exchangeXfb_double() {
  JUTXfb* xfb = mXfbManager;
  if (xfb->mDrawnXfbIndex == xfb->mDisplayingXfbIndex) {
    const s16 drawing = xfb->mDrawingXfbIndex;
    if (drawing >= 0) {
      if (mPreCopyCallback != nullptr) {
        mPreCopyCallback();
      }
      prepareCopyDisp();
      GXCopyDisp(xfb->getDrawingXfb(), 1);
      if (mDrawDoneMethod == 1) {
        if (JUTVideo* video = JUTVideo::getManager()) {
          video->drawDoneStart();
        }
      } else {
        xfb->mDrawnXfbIndex = drawing;
        GXDrawDone();
        if (JUTVideo* video = JUTVideo::getManager()) {
          video->dummyNoDrawWait();
        }
        jfw_display::redirect_direct_print(xfb->getDrawingXfb());
      }
    }
    xfb->mDrawnXfbIndex = drawing;
    xfb->mDrawingXfbIndex = drawing >= 0 ? static_cast<s16>(drawing ^ 1) : 0;
  } else if (xfb->mDrawingXfbIndex < 0) {
    // The last picture is not on screen yet: no copy this frame.
    xfb->mDrawingXfbIndex = 0;
  }
}

void JFWDisplay::exchangeXfb_triple() {
  JUTXfb* xfb = mXfbManager;
  const s16 drawing = xfb->mDrawingXfbIndex;
  if (drawing >= 0) {
    jfw_display::redirect_direct_print(xfb->getDrawingXfb());
  }
  xfb->mDrawnXfbIndex = drawing;
  s16 next = static_cast<s16>(drawing + 1);
  if (next >= 3) {
    next = 0;
  }
  // The retrace handler moves the displayed buffer on; three fields are more than any picture stays.
  for (int field = 0; field < 3 && next == xfb->mDisplayingXfbIndex; ++field) {
    VIWaitForRetrace();
  }
  xfb->mDrawingXfbIndex = next;
}

void JFWDisplay::prepareCopyDisp() {
  const JUTVideo* video = JUTVideo::getManager();
  if (video == nullptr) {
    return;
  }
  const GXRenderModeObj* mode = video->getRenderMode();
  const u16 width = video->getFbWidth();
  const u16 height = video->getEfbHeight();
  const f32 yScale = GXGetYScaleFactor(height, video->getXfbHeight());
  const u16 lines = static_cast<u16>(GXGetNumXfbLines(height, yScale));
  GXSetCopyClear(mClearColor, mZClear);
  GXSetDispCopySrc(0, 0, width, height);
  GXSetDispCopyDst(width, lines);
  GXSetDispCopyYScale(yScale);
  VIFlush();
  GXSetCopyFilter(mode->aa, mode->sample_pattern, 1, mode->vfilter);
  GXSetCopyClamp(mClamp);
  GXSetDispCopyGamma(mGamma);
  GXSetZMode(1, GX_LEQUAL, 1);
  if (mEnableAlpha) {
    GXSetAlphaUpdate(1);
  }
}

void JFWDisplay::copyXfb_triple() {
  if (mPreCopyCallback != nullptr) {
    mPreCopyCallback();
  }
  prepareCopyDisp();
  GXCopyDisp(mXfbManager->getDrawingXfb(), 1);
  GXPixModeSync();
}

void JFWDisplay::endGX() {
  const JUTVideo* video = JUTVideo::getManager();
  const f32 width = video != nullptr ? video->getFbWidth() : 0.0f;
  const f32 height = video != nullptr ? video->getEfbHeight() : 0.0f;
  J2DOrthoGraph ortho(0.0f, 0.0f, width, height, -1.0f, 1.0f);
  ortho.setPort();
  if (mFader != nullptr) {
    const bool decoupled = sPacing.decoupled != nullptr && sPacing.decoupled();
    if (decoupled) {
      if (mFader->getStatus() != JUTFader::EClear) {
        mFader->draw();
      }
    } else {
      mFader->control();
    }
  }
  ortho.setPort();
  if (JUTDbPrint* print = JUTDbPrint::getManager()) {
    print->flush();
  }
  if (const JUTConsoleManager* consoles = JUTConsoleManager::getManager()) {
    ortho.setPort();
    consoles->draw();
  }
  if (JUTProcBar* bars = JUTProcBar::getManager()) {
    ortho.setPort();
    bars->draw();
  }
  if (mDrawDoneMethod != 0 || (mXfbManager != nullptr && mXfbManager->mBufferNum == JUTXfb::SingleBuffer)) {
    JUTAssertion::flushMessage_dbPrint();
  }
  GXFlush();
}

void JFWDisplay::endRender() {
  endGX();
  if (mDrawThisFrame != 0 && mXfbManager != nullptr) {
    if (mXfbManager->mBufferNum == JUTXfb::TripleBuffer) {
      copyXfb_triple();
    } else if (mXfbManager->mBufferNum == JUTXfb::SingleBuffer) {
      prepareCopyDisp();
      JFWDrawDoneAlarm();
      GXFlush();
      mXfbManager->mDrawnXfbIndex = mXfbManager->mDrawingXfbIndex;
    }
  }
  if (JUTProcBar* bars = JUTProcBar::getManager()) {
    bars->cpuStart();
  }
  calcCombinationRatio();
}

void JFWDisplay::calcCombinationRatio() {
  const s64 field = JUTVideo::sVideoInterval;
  const s64 interval = mFrameInterval;
  // Without a retrace interval or a frame interval there is nothing to combine.
  if (field <= 0 || interval <= 0) {
    mCombinationRatio = 0.0f;
    return;
  }
  s64 sum = 0;
  while (sum < 2 * interval) {
    sum += field;
  }
  s64 offset = sum - 2 * interval - static_cast<s64>(mRetraceOffset);
  if (offset < 0) {
    offset += field;
  }
  // A retrace offset longer than a field would leave the ratio below 0.
  mCombinationRatio = std::clamp(static_cast<f32>(offset) / static_cast<f32>(interval), 0.0f, 1.0f);
}

void JFWDisplay::endFrame() {
  JUTProcBar* bars = JUTProcBar::getManager();
  if (bars != nullptr) {
    bars->cpuEnd();
  }
  if (mDrawThisFrame != 0) {
    if (bars != nullptr) {
      bars->gpWaitStart();
    }
    if (mXfbManager != nullptr && mXfbManager->mBufferNum >= JUTXfb::DoubleBuffer) {
      JFWDrawDoneAlarm();
      GXFlush();
    }
    if (bars != nullptr) {
      bars->gpWaitEnd();
      bars->gpEnd();
    }
    const u32 retraces = VIGetRetraceCount();
    if (mRetraceNoted) {
      mRetracesPerFrame = retraces - mLastRetraceCount;
    }
    mLastRetraceCount = retraces;
    mRetraceNoted = true;
  }
}

void JFWDisplay::threadSleep(s64 ticks) {
  JFWAlarm alarm;
  alarm.mThread = OSGetCurrentThread();
  alarm.createAlarm();
  alarm.appendVoru();
  OSSetAlarm(&alarm, ticks, JFWThreadAlarmHandler);
  OSSuspendThread(alarm.mThread);
}

void JFWDrawDoneAlarm() {
  JFWAlarm alarm;
  alarm.createAlarm();
  alarm.appendVoru();
  OSSetAlarm(&alarm, jfw_display::kDrawDoneTimeout, JFWGXAbortAlarmHandler);
  GXDrawDone();
  alarm.cancelAlarm();
  alarm.removeVoru();
}

void JFWGXAbortAlarmHandler(OSAlarm*, OSContext*) {
  diagnoseGpHang();
  GXAbortFrame();
  GXCmd1u8(0x61);
  GXCmd1u32(0x5800000F);
  GXSetDrawDone();
}

void JFWThreadAlarmHandler(OSAlarm* alarm, OSContext*) {
  JFWAlarm* record = static_cast<JFWAlarm*>(alarm);
  record->removeVoru();
  OSResumeThread(record->mThread);
}

const char* diagnoseGpHang() {
  u32 waitIn0 = 0;
  u32 waitOut0 = 0;
  u32 rasBusy0 = 0;
  u32 clocks0 = 0;
  u32 waitIn1 = 0;
  u32 waitOut1 = 0;
  u32 rasBusy1 = 0;
  u32 clocks1 = 0;
  GXReadXfRasMetric(&waitIn0, &waitOut0, &rasBusy0, &clocks0);
  GXReadXfRasMetric(&waitIn1, &waitOut1, &rasBusy1, &clocks1);
  u8 overHigh = 0;
  u8 underLow = 0;
  u8 readIdle = 0;
  u8 commandIdle = 0;
  u8 breakpoint = 0;
  GXGetGPStatus(&overHigh, &underLow, &readIdle, &commandIdle, &breakpoint);
  const bool waitInChanged = waitIn0 != waitIn1;
  const bool waitOutChanged = waitOut0 != waitOut1;
  const bool clocksChanged = clocks0 != clocks1;
  const bool rasBusyChanged = rasBusy0 != rasBusy1;
  OSReport("GP status %d%d%d%d%d%d --> ", readIdle, commandIdle, !waitOutChanged, !waitInChanged, clocksChanged,
           rasBusyChanged);
  const char* diagnosis;
  if (waitInChanged && clocksChanged) {
    diagnosis = "GP hang due to XF stall bug.\n";
  } else if (clocksChanged && !waitInChanged && waitOutChanged) {
    diagnosis = "GP hang due to unterminated primitive.\n";
  } else if (clocksChanged && !waitInChanged && !waitOutChanged && commandIdle == 0) {
    diagnosis = "GP hang due to illegal instruction.\n";
  } else if (readIdle != 0 && clocksChanged && !waitInChanged && !waitOutChanged && rasBusyChanged) {
    diagnosis = "GP appears to be not hung (waiting for input).\n";
  } else {
    diagnosis = "GP is in unknown state.\n";
  }
  OSReport("%s", diagnosis);
  return diagnosis;
}
