#pragma once
// One to three external frame buffers and the indices of the buffer being drawn, drawn last and shown.
#include "narwick/gx_struct.h"
#include "narwick/types.h"

class JKRHeap;

class JUTXfb {
 public:
  enum EXfbNumber { Unset = 0, SingleBuffer = 1, DoubleBuffer = 2, TripleBuffer = 3 };

  static JUTXfb* createManager(JKRHeap* heap, EXfbNumber count);
  static void destroyManager();
  static JUTXfb* getManager() { return sManager; }

  JUTXfb(const GXRenderModeObj* mode, JKRHeap* heap, EXfbNumber count);
  ~JUTXfb();
  JUTXfb(const JUTXfb&) = delete;
  JUTXfb& operator=(const JUTXfb&) = delete;

  void clearIndex();
  void delXfb(int index);
  void initiate(u16 width, u16 height, JKRHeap* heap, EXfbNumber count);

  void* getDrawingXfb() const { return mDrawingXfbIndex >= 0 ? mBuffer[mDrawingXfbIndex] : nullptr; }
  void* getDrawnXfb() const { return mDrawnXfbIndex >= 0 ? mBuffer[mDrawnXfbIndex] : nullptr; }
  void* getDisplayingXfb() const { return mDisplayingXfbIndex >= 0 ? mBuffer[mDisplayingXfbIndex] : nullptr; }
  // Bytes of one buffer of this size: 16-pixel rows of two bytes a pixel.
  static u32 bufferSize(u16 width, u16 height) { return static_cast<u32>(height) * ((width + 15u) & ~15u) * 2u; }

  static JUTXfb* sManager;

  void* mBuffer[3];
  bool mEnableDelete[3];
  EXfbNumber mBufferNum;
  s16 mDrawingXfbIndex;
  s16 mDrawnXfbIndex;
  s16 mDisplayingXfbIndex;
  int mSDrawingFlag;
};
