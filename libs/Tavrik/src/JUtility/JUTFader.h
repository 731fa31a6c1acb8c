#pragma once
// A full-screen colour box whose alpha ramps over a number of frames: the fades in and out of scenes.
#include "JGeometry.h"
#include "JUtility/TColor.h"
#include "narwick/types.h"

class JUTFader {
 public:
  enum EStatus { ECovered = 0, EClear = 1, EFadingIn = 2, EFadingOut = 3 };

  // What the host's frame timing tells the fader: whether display frames are decoupled from game steps,
  // and how far the presentation is into the next step (0 to 1).
  struct FrameTiming {
    bool (*isDecoupled)() = nullptr;
    f32 (*interpolationStep)() = nullptr;
  };
  static void setFrameTiming(const FrameTiming& timing) { sFrameTiming = timing; }

  JUTFader(int x, int y, int width, int height, JUtility::TColor color);
  virtual ~JUTFader() {}
  virtual bool startFadeIn(int frames);
  virtual bool startFadeOut(int frames);
  virtual void draw();

  void control();
  void advance();
  void setStatus(EStatus status, int delay);
  EStatus getStatus() const { return mStatus; }
  void setColor(JUtility::TColor color) { mColor = color; }
  // The alpha the next draw uses.
  u8 drawAlpha() const;

  static FrameTiming sFrameTiming;

  EStatus mStatus;
  u16 mDuration;
  u16 mFrame;
  JUtility::TColor mColor;
  JGeometry::TBox2<f32> mBox;
  int mDelay;
  EStatus mNextStatus;
};
