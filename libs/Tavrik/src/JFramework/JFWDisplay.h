#pragma once
// The display frame: paces each drawn game step, exchanges the external frame buffers and draws the
// fader, debug print, consoles and process bars on top.
#include "JSupport/JSUList.h"
#include "JUtility/JUTXfb.h"
#include "narwick/gx.h"
#include "narwick/gx_struct.h"
#include "narwick/os.h"
#include "narwick/os_thread.h"
#include "narwick/types.h"

class JKRHeap;
class JUTFader;

// One armed OS alarm with the thread it resumes.
class JFWAlarm : public OSAlarm {
 public:
  JFWAlarm() : mVoru(this) {}
  void createAlarm() { OSCreateAlarm(this); }
  void cancelAlarm() { OSCancelAlarm(this); }
  void appendVoru() { sList.append(&mVoru); }
  void removeVoru() { sList.remove(&mVoru); }

  static JSUList<JFWAlarm> sList;

  JSUVoru<JFWAlarm> mVoru;
  OSThread* mThread = nullptr;
};

class JFWDisplay {
 public:
  // What the host tells the tick wait. Every entry may be null.
  struct Pacing {
    // Frame interpolation or turbo: no wait; the sleeper's reference becomes now.
    bool (*noWait)() = nullptr;
    void (*resetReference)() = nullptr;
    // A scene fade's peek phase while the state-share tool's fast fade runs: no wait.
    bool (*fastFadePeek)() = nullptr;
    // Sleeps until one period after the previous wake; returns the nanoseconds slept.
    u64 (*sleep)(u64 periodNs) = nullptr;
    // Share of the period spent working, in percent.
    void (*setFrameUsage)(f32 percent) = nullptr;
    // Whether presentation runs decoupled from the game steps (the fader is then only drawn).
    bool (*decoupled)() = nullptr;
  };
  static void setPacing(const Pacing& pacing) { sPacing = pacing; }

  static JFWDisplay* createManager(const GXRenderModeObj* mode, JKRHeap* heap, JUTXfb::EXfbNumber buffers,
                                   bool enableAlpha);
  static JFWDisplay* getManager() { return sManager; }
  static void destroyManager();

  virtual void beginRender();
  virtual void endRender();
  virtual void endFrame();
  virtual ~JFWDisplay();

  void waitBlanking(int count);
  // Nothing is cleared by drawing on this host.
  void clearEfb(GXColor) {}
  void clearEfb() {}
  void clearEfb(int, int, int, int, GXColor) {}
  void threadSleep(s64 ticks);

  // The period one wait holds, in nanoseconds: ticks when given, else fields of 16,683,333 ns.
  static u64 tickPeriodNs(u32 tickRate, u16 frameRate);

  void setTickRate(u32 rate) {
    mTickRate = rate;
    mFrameRate = 0;
  }
  void setFrameRate(u16 rate) {
    mFrameRate = rate;
    mTickRate = 0;
  }
  void setFader(JUTFader* fader) { mFader = fader; }
  JUTFader* getFader() const { return mFader; }
  void setClearColor(GXColor color) { mClearColor = color; }

  static JFWDisplay* sManager;
  static Pacing sPacing;

  JUTFader* mFader;
  GXColor mClearColor;
  u32 mZClear;
  JUTXfb* mXfbManager;
  u16 mGamma;
  u32 mDrawDoneMethod;
  u16 mFrameRate;
  u32 mTickRate;
  bool mEnableAlpha;
  u16 mClamp;
  f32 mCombinationRatio;
  u32 mLastFrameTime;
  u32 mFrameInterval;
  u32 mRetraceOffset;
  s32 mDrawInterval;
  s32 mDrawCounter;
  u8 mDrawThisFrame;
  void (*mPreCopyCallback)();
  s16 mSingleBufferIndex;
  // Video retraces between the last two drawn frames; the first drawn frame only notes the count.
  u32 mRetracesPerFrame;

 private:
  JFWDisplay(JKRHeap* heap, JUTXfb::EXfbNumber buffers, bool enableAlpha);

  void waitForTick(u32 tickRate, u16 frameRate);
  void preGX();
  void endGX();
  void exchangeXfb_double();
  void exchangeXfb_triple();
  void copyXfb_triple();
  void prepareCopyDisp();
  void calcCombinationRatio();
  void changeToSingleXfb(int index);

  bool mHadDrawnFrame = false;
  bool mRetraceNoted = false;
  u32 mLastRetraceCount = 0;
};

// The watchdog around the final draw-done wait: an alarm 0.5 s out that aborts a hung frame.
void JFWDrawDoneAlarm();
void JFWGXAbortAlarmHandler(OSAlarm* alarm, OSContext* context);
void JFWThreadAlarmHandler(OSAlarm* alarm, OSContext* context);
// Reports why the graphics processor stopped; returns the diagnosis line.
const char* diagnoseGpHang();
