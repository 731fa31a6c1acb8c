#pragma once
// One sampled wave's description, copied into handles and channels.
#include "narwick/types.h"

struct JASWaveInfo {
  u8 mFormat = 0;
  u8 mBaseKey = 60;
  u8 mLoop = 0;
  float mSampleRate = 0.0f;
  u32 mOffset = 0;
  u32 mSize = 0;
  u32 mLoopStart = 0;
  u32 mLoopEnd = 0;
  u32 mSampleCount = 0;
  s16 mPredictor[2] = {0, 0};
  // Non-zero while the data are present.
  const u32* mLoaded = &one;

  static const u32 one;
};

// Owned by a channel while it plays, so that replaced sample memory outlives the note.
class JASSampleDataReference {
 public:
  virtual ~JASSampleDataReference() = default;
};
