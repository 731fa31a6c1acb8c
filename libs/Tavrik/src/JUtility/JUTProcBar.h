#pragma once
// The frame-time meter: timing records filled by the display frame each frame. It draws nothing here.
#include "narwick/types.h"

class JKRHeap;

class JUTProcBar {
 public:
  struct CTime {
    void start(u8 red, u8 green, u8 blue);
    void end();

    u32 mStartTick = 0;
    u32 mCost = 0;
    u32 mPeak = 0;
    u32 mPeakAge = 0;
    u8 mRed = 0;
    u8 mGreen = 0;
    u8 mBlue = 0;
  };

  static JUTProcBar* create();
  static void destroy();
  static void clear();
  static JUTProcBar* getManager() { return sManager; }

  JUTProcBar();
  ~JUTProcBar();
  JUTProcBar(const JUTProcBar&) = delete;
  JUTProcBar& operator=(const JUTProcBar&) = delete;

  void draw() {}
  void setVisible(bool visible) { mVisible = visible; }
  void setVisibleHeapBar(bool visible) { mHeapBarVisible = visible; }

  // The display frame's records.
  void idleStart() { mIdle.start(255, 129, 30); }
  void idleEnd() { mIdle.end(); }
  void gpStart() { mGp.start(255, 129, 30); }
  void gpEnd() { mGp.end(); }
  void cpuStart() { mCpu.start(255, 129, 30); }
  void cpuEnd() { mCpu.end(); }
  void gpWaitStart() { mGpWait.start(255, 129, 30); }
  void gpWaitEnd() { mGpWait.end(); }
  void wholeLoopStart() { mWholeLoop.start(255, 129, 30); }
  void wholeLoopEnd() { mWholeLoop.end(); }
  void userStart(int index, u8 red, u8 green, u8 blue);
  void userEnd(int index) { mUsers[index].end(); }

  static JUTProcBar* sManager;
  static f32 oneFrameRate;
  static f32 oneFrameRateUser;

  CTime mIdle;
  CTime mGp;
  CTime mCpu;
  CTime mGpWait;
  CTime mWholeLoop;
  CTime mUsers[8];
  int mUserCount = 0;
  bool mVisible = true;
  int mParamScale;
  int mPosX = 39;
  int mPosY;
  int mWidth = 562;
  int mHeapPosY;
  JKRHeap* mWatchHeap = nullptr;
  bool mHeapBarVisible = true;
};
