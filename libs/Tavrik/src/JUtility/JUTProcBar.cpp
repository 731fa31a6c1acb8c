#include "JUtility/JUTProcBar.h"

#include "JKernel/JKRHeap.h"
#include "JUtility/JUTVideo.h"
#include "narwick/os_time.h"

JUTProcBar* JUTProcBar::sManager = nullptr;
f32 JUTProcBar::oneFrameRate = 8.0f;
f32 JUTProcBar::oneFrameRateUser = 10.0f;

void JUTProcBar::CTime::start(u8 red, u8 green, u8 blue) {
  mRed = red;
  mGreen = green;
  mBlue = blue;
  mStartTick = OSGetTick();
}

void JUTProcBar::CTime::end() {
  // 40.5 ticks to the microsecond.
  const u32 cost = (OSGetTick() - mStartTick) * 8 / 324;
  mCost = cost == 0 ? 1 : cost;
}

JUTProcBar::JUTProcBar() {
  const JUTVideo* video = JUTVideo::getManager();
  const int efbHeight = video != nullptr ? video->getEfbHeight() : 0;
  const bool tall = efbHeight > 400;
  mParamScale = tall ? 2 : 1;
  mPosY = efbHeight - (tall ? 40 : 20);
  mHeapPosY = efbHeight - (tall ? 70 : 35);
}

JUTProcBar::~JUTProcBar() {
  if (sManager == this) {
    sManager = nullptr;
  }
}

JUTProcBar* JUTProcBar::create() {
  if (sManager == nullptr) {
    sManager = new (JKR_HEAP_TOKEN) JUTProcBar();
  }
  return sManager;
}

void JUTProcBar::destroy() { jkrDelete(sManager); }

void JUTProcBar::clear() {
  if (JUTProcBar* bar = sManager) {
    bar->mIdle.start(255, 129, 30);
    bar->mGp.start(255, 129, 30);
    bar->mCpu.start(255, 129, 30);
    bar->mWholeLoop.start(255, 129, 30);
    bar->mUserCount = 0;
  }
  oneFrameRate = 8.0f;
  oneFrameRateUser = 10.0f;
}

void JUTProcBar::userStart(int index, u8 red, u8 green, u8 blue) {
  mUsers[index].start(red, green, blue);
  if (index + 1 > mUserCount) {
    mUserCount = index + 1;
  }
}
