#pragma once
// An array of sound handles owned elsewhere.
#include "JAudio2/JAISound.h"

class JAISoundHandles {
 public:
  JAISoundHandles(JAISoundHandle* handles, s32 count) : mHandles(handles), mCount(count) {}

  // The first handle whose sound has the id; null when none.
  JAISoundHandle* getHandleSoundID(JAISoundID id);
  JAISoundHandle* getFreeHandle();
  JAISoundHandle& operator[](s32 index) { return mHandles[index]; }
  s32 numHandles() const { return mCount; }

  JAISoundHandle* mHandles;
  s32 mCount;
};
