#pragma once
// The video manager: the render mode, the engine's retrace callbacks and the retrace timing.
#include "narwick/gx_struct.h"
#include "narwick/os_message.h"
#include "narwick/sdk_stubs.h"
#include "narwick/types.h"

class JUTVideo {
 public:
  static JUTVideo* createManager(const GXRenderModeObj* mode);
  static void destroyManager();
  static JUTVideo* getManager() { return sManager; }

  explicit JUTVideo(const GXRenderModeObj* mode);
  virtual ~JUTVideo();
  JUTVideo(const JUTVideo&) = delete;
  JUTVideo& operator=(const JUTVideo&) = delete;

  void setRenderMode(const GXRenderModeObj* mode);
  const GXRenderModeObj* getRenderMode() const { return &mRenderObj; }
  u16 getFbWidth() const { return mRenderObj.frameBufferWidth; }
  u16 getEfbHeight() const { return mRenderObj.frameBufferHeight; }
  u16 getXfbHeight() const { return mRenderObj.xfbHeight; }
  void setRenderSize(u32 width, u32 height) {
    mRenderWidth = width;
    mRenderHeight = height;
  }
  VIRetraceCallback setPreRetraceCallback(VIRetraceCallback callback);
  VIRetraceCallback setPostRetraceCallback(VIRetraceCallback callback);

  void drawDoneStart();
  void dummyNoDrawWait();
  void waitRetraceIfNeed() {}

  static void preRetraceProc(u32 retraceCount);
  static void postRetraceProc(u32 retraceCount);
  static void drawDoneCallback();

  static JUTVideo* sManager;
  static u32 sVideoLastTick;
  static u32 sVideoInterval;
  static void* sDisplayedXfb;
  static bool sDrawWaiting;

  GXRenderModeObj mRenderObj;
  bool mRenderModeSet = false;
  u32 mRetraceCount;
  VIRetraceCallback mPreviousPreRetraceCallback;
  VIRetraceCallback mPreviousPostRetraceCallback;
  VIRetraceCallback mPreRetraceCallback = nullptr;
  VIRetraceCallback mPostRetraceCallback = nullptr;
  bool mSetBlack;
  int mSetBlackFrameCount;
  OSMessage mMessage;
  OSMessageQueue mMessageQueue;
  u32 mRenderWidth = 0;
  u32 mRenderHeight = 0;
};
