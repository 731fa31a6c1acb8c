#include "JUtility/JUTXfb.h"

#include "JKernel/JKRHeap.h"
#include "JUtility/JUTVideo.h"
#include "narwick/sdk_stubs.h"

JUTXfb* JUTXfb::sManager = nullptr;

JUTXfb* JUTXfb::createManager(JKRHeap* heap, EXfbNumber count) {
  if (sManager == nullptr) {
    sManager = new (JKR_HEAP_TOKEN) JUTXfb(nullptr, heap, count);
  }
  return sManager;
}

void JUTXfb::destroyManager() { jkrDelete(sManager); }

JUTXfb::JUTXfb(const GXRenderModeObj* mode, JKRHeap* heap, EXfbNumber count)
    : mBuffer{}, mEnableDelete{}, mBufferNum(count), mSDrawingFlag(99) {
  clearIndex();
  if (mode != nullptr) {
    initiate(mode->frameBufferWidth, mode->xfbHeight, heap, count);
  } else if (JUTVideo* video = JUTVideo::getManager()) {
    const u16 efb = video->getEfbHeight();
    const u16 lines =
        static_cast<u16>(GXGetNumXfbLines(efb, GXGetYScaleFactor(efb, video->getXfbHeight())));
    initiate(video->getFbWidth(), lines, heap, count);
  } else {
    initiate(0, 0, heap, count);
  }
}

JUTXfb::~JUTXfb() {
  for (int i = 0; i < 3; ++i) {
    delXfb(i);
  }
  if (sManager == this) {
    sManager = nullptr;
  }
}

void JUTXfb::clearIndex() {
  mDrawingXfbIndex = -1;
  mDrawnXfbIndex = -1;
  mDisplayingXfbIndex = -1;
}

void JUTXfb::delXfb(int index) {
  if (mEnableDelete[index] && mBuffer[index] != nullptr) {
    operator delete(mBuffer[index], JKR_HEAP_TOKEN);
  }
  mBuffer[index] = nullptr;
  mEnableDelete[index] = false;
}

void JUTXfb::initiate(u16 width, u16 height, JKRHeap* heap, EXfbNumber count) {
  if (heap == nullptr) {
    heap = JKRHeap::getSystemHeap();
  }
  const u32 size = bufferSize(width, height);
  for (int i = 0; i < 3; ++i) {
    const bool wanted = i == 0 || (i == 1 && count >= DoubleBuffer) || (i == 2 && count >= TripleBuffer);
    if (wanted) {
      mBuffer[i] = operator new(size, JKR_HEAP_TOKEN, heap, 32);
      mEnableDelete[i] = true;
    } else {
      mBuffer[i] = nullptr;
      mEnableDelete[i] = false;
    }
  }
}
