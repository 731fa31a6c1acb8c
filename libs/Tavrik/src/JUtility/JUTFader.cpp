#include "JUtility/JUTFader.h"

#include <algorithm>

#include "J2DGraph/J2DGrafContext.h"

JUTFader::FrameTiming JUTFader::sFrameTiming;

JUTFader::JUTFader(int x, int y, int width, int height, JUtility::TColor color)
    : mStatus(ECovered),
      mDuration(0),
      mFrame(0),
      mColor(color),
      mBox{{static_cast<f32>(x), static_cast<f32>(y)}, {static_cast<f32>(x + width), static_cast<f32>(y + height)}},
      mDelay(-1),
      mNextStatus(ECovered) {}

bool JUTFader::startFadeIn(int frames) {
  if (mStatus != ECovered) {
    return false;
  }
  mStatus = EFadingIn;
  mFrame = 0;
  mDuration = static_cast<u16>(frames);
  return true;
}

bool JUTFader::startFadeOut(int frames) {
  if (mStatus != EClear) {
    return false;
  }
  mStatus = EFadingOut;
  mFrame = 0;
  mDuration = static_cast<u16>(frames);
  return true;
}

void JUTFader::setStatus(EStatus status, int delay) {
  if (status != ECovered && status != EClear) {
    return;
  }
  mNextStatus = status;
  mDelay = delay;
  if (delay == 0) {
    mStatus = status;
  }
}

void JUTFader::control() {
  advance();
  if (mStatus != EClear) {
    draw();
  }
}

void JUTFader::advance() {
  if (mDelay >= 0) {
    if (mDelay-- == 0) {
      mStatus = mNextStatus;
    }
  }
  switch (mStatus) {
    case EFadingOut:
      if (mDuration != 0) {
        ++mFrame;
        mColor.a = static_cast<u8>(mFrame * 255 / mDuration);
        if (mFrame >= mDuration) {
          mStatus = ECovered;
        }
      } else {
        mColor.a = 255;
        mStatus = ECovered;
      }
      break;
    case EFadingIn:
      if (mDuration != 0) {
        ++mFrame;
        mColor.a = static_cast<u8>(~static_cast<u8>(mFrame * 255 / mDuration));
        if (mFrame >= mDuration) {
          mStatus = EClear;
        }
      } else {
        mColor.a = 0;
        mStatus = EClear;
      }
      break;
    case ECovered:
      mColor.a = 255;
      break;
    case EClear:
      break;
  }
}

u8 JUTFader::drawAlpha() const {
  const bool fading = mStatus == EFadingIn || mStatus == EFadingOut;
  if (!fading || mDuration == 0 || sFrameTiming.isDecoupled == nullptr || !sFrameTiming.isDecoupled()) {
    return mColor.a;
  }
  const f32 step = sFrameTiming.interpolationStep != nullptr ? sFrameTiming.interpolationStep() : 0.0f;
  const f32 frame = std::min(static_cast<f32>(mDuration), static_cast<f32>(mFrame) + step);
  const u8 alpha = static_cast<u8>(static_cast<int>(frame * 255.0f / static_cast<f32>(mDuration)));
  return mStatus == EFadingIn ? static_cast<u8>(~alpha) : alpha;
}

void JUTFader::draw() {
  const u8 alpha = drawAlpha();
  if (alpha == 0) {
    return;
  }
  J2DOrthoGraph graph;
  JUtility::TColor color = mColor;
  color.a = alpha;
  graph.setColor(color, color, color, color);
  graph.fillBox(mBox);
}
