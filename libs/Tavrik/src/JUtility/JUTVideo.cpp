#include "JUtility/JUTVideo.h"

#include "JKernel/JKRHeap.h"
#include "JUtility/JUTXfb.h"
#include "narwick/gx.h"
#include "narwick/os_time.h"
#include "narwick/vi.h"

JUTVideo* JUTVideo::sManager = nullptr;
u32 JUTVideo::sVideoLastTick = 0;
u32 JUTVideo::sVideoInterval = 670000;
void* JUTVideo::sDisplayedXfb = nullptr;
bool JUTVideo::sDrawWaiting = false;

JUTVideo* JUTVideo::createManager(const GXRenderModeObj* mode) {
  if (sManager == nullptr) {
    sManager = new (JKR_HEAP_TOKEN) JUTVideo(mode);
  }
  return sManager;
}

void JUTVideo::destroyManager() {
  if (sManager != nullptr) {
    jkrDelete(sManager);
    sManager = nullptr;
  }
}

JUTVideo::JUTVideo(const GXRenderModeObj* mode) : mRenderObj{} {
  VIInit();
  mSetBlack = true;
  mSetBlackFrameCount = 2;
  setRenderMode(mode);
  VISetBlack(TRUE);
  VIFlush();
  mRetraceCount = VIGetRetraceCount();
  sVideoLastTick = static_cast<u32>(OSGetNativeTime());
  sVideoInterval = 670000;
  mPreviousPreRetraceCallback = VISetPreRetraceCallback(&JUTVideo::preRetraceProc);
  mPreviousPostRetraceCallback = VISetPostRetraceCallback(&JUTVideo::postRetraceProc);
  OSInitMessageQueue(&mMessageQueue, &mMessage, 1);
  GXSetDrawDoneCallback(&JUTVideo::drawDoneCallback);
}

JUTVideo::~JUTVideo() {
  VISetPreRetraceCallback(mPreviousPreRetraceCallback);
  VISetPostRetraceCallback(mPreviousPostRetraceCallback);
  if (sManager == this) {
    sManager = nullptr;
  }
}

void JUTVideo::setRenderMode(const GXRenderModeObj* mode) {
  if (mode == nullptr) {
    return;
  }
  if (mRenderModeSet && mode->viTVmode != mRenderObj.viTVmode) {
    mSetBlack = true;
    mSetBlackFrameCount = 4;
  }
  mRenderObj = *mode;
  mRenderModeSet = true;
  VIConfigure(&mRenderObj);
  VIFlush();
  if (mSetBlack) {
    VIWaitForRetrace();
    VIWaitForRetrace();
  }
}

VIRetraceCallback JUTVideo::setPreRetraceCallback(VIRetraceCallback callback) {
  VIRetraceCallback previous = mPreRetraceCallback;
  mPreRetraceCallback = callback;
  return previous;
}

VIRetraceCallback JUTVideo::setPostRetraceCallback(VIRetraceCallback callback) {
  VIRetraceCallback previous = mPostRetraceCallback;
  mPostRetraceCallback = callback;
  return previous;
}

void JUTVideo::drawDoneStart() {
  sDrawWaiting = true;
  GXSetDrawDone();
}

void JUTVideo::dummyNoDrawWait() { sDrawWaiting = false; }

void JUTVideo::preRetraceProc(u32 retraceCount) {
  JUTVideo* video = sManager;
  if (video == nullptr) {
    return;
  }
  if (video->mPreRetraceCallback != nullptr) {
    video->mPreRetraceCallback(retraceCount);
  }
  const u32 now = static_cast<u32>(OSGetNativeTime());
  sVideoInterval = now == sVideoLastTick ? 1 : now - sVideoLastTick;
  sVideoLastTick = now;

  JUTXfb* xfb = JUTXfb::sManager;
  if (xfb == nullptr) {
    VISetBlack(TRUE);
    VIFlush();
    return;
  }
  if (video->mSetBlack) {
    if (video->mSetBlackFrameCount > 0) {
      --video->mSetBlackFrameCount;
    }
    video->mSetBlack = video->mSetBlackFrameCount > 0;
    VISetBlack(TRUE);
    VIFlush();
    return;
  }
  if (xfb->mBufferNum == JUTXfb::DoubleBuffer || xfb->mBufferNum == JUTXfb::TripleBuffer) {
    if (sDrawWaiting) {
      return;
    }
    xfb->mDisplayingXfbIndex = xfb->mDrawnXfbIndex;
    void* shown = xfb->getDisplayingXfb();
    if (shown != nullptr) {
      VISetNextFrameBuffer(shown);
      VIFlush();
      VISetBlack(FALSE);
      sDisplayedXfb = shown;
    } else {
      VISetBlack(TRUE);
      VIFlush();
    }
    return;
  }
  if (xfb->mSDrawingFlag == 0 && xfb->mDrawnXfbIndex >= 0) {
    xfb->mDisplayingXfbIndex = xfb->mDrawnXfbIndex;
    void* shown = xfb->getDisplayingXfb();
    GXCopyDisp(shown, 1);  // the host renderer presents the picture itself; the copy only keeps the order
    GXFlush();
    xfb->mSDrawingFlag = 2;
    sDisplayedXfb = shown;
    if (VIGetNextFrameBuffer() != nullptr) {
      VISetBlack(FALSE);
    }
    VIFlush();
  } else if (xfb->mDrawnXfbIndex < 0) {
    VISetBlack(TRUE);
    VIFlush();
  }
}

void JUTVideo::postRetraceProc(u32 retraceCount) {
  if (sManager != nullptr && sManager->mPostRetraceCallback != nullptr) {
    sManager->mPostRetraceCallback(retraceCount);
  }
}

void JUTVideo::drawDoneCallback() {
  JUTXfb* xfb = JUTXfb::sManager;
  if (xfb == nullptr) {
    return;
  }
  sDrawWaiting = false;
  if (xfb->mBufferNum == JUTXfb::SingleBuffer && xfb->mSDrawingFlag == 1) {
    xfb->mSDrawingFlag = 0;
    if (void* drawn = xfb->getDrawnXfb()) {
      VISetNextFrameBuffer(drawn);
      VIFlush();
    }
  }
}
