#pragma once
// The GX command FIFO memory. The first FIFO initialises GX over its memory; later ones only describe theirs.
#include "narwick/gx.h"
#include "narwick/types.h"

class JUTGraphFifo {
 public:
  explicit JUTGraphFifo(u32 size);
  virtual ~JUTGraphFifo();

  GXFifoObj* getFifo() const { return mFifo; }
  void* getBase() const { return mBase; }
  u32 getSize() const { return mSize; }

  static JUTGraphFifo* getCurrentFifo() { return sCurrentFifo; }
  static bool isGxInitialized() { return sInitiated; }

  GXFifoObj* mFifo;
  void* mBase;
  u32 mSize;

  static JUTGraphFifo* sCurrentFifo;
  static bool sInitiated;
  // Overflow, underflow, read idle, command idle and breakpoint, as GXGetGPStatus last reported them.
  static u8 mGpStatus[5];
};
