#pragma once
// The five mixing values passed between sounds, tracks, streams and voices.
#include "narwick/types.h"

struct JASSoundParams {
  void init() {
    mVolume = 1.0f;
    mFxMix = 0.0f;
    mPitch = 1.0f;
    mPan = 0.5f;
    mDolby = 0.0f;
  }
  // Volume, effect mix, pan and dolby into [0, 1], pitch into [0, 8].
  void clamp();
  // Volumes and pitches multiply, effect mixes and dolby add, pans add around the centre.
  void combine(const JASSoundParams& a, const JASSoundParams& b);

  float mVolume = 1.0f;
  float mFxMix = 0.0f;
  float mPitch = 1.0f;
  float mPan = 0.5f;
  float mDolby = 0.0f;
};
