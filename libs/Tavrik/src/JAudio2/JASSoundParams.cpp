#include "JAudio2/JASSoundParams.h"

namespace jas_sound_params {

float limit(float x, float low, float high) {
  if (x < low) {
    return low;
  }
  return x > high ? high : x;
}

}  // namespace jas_sound_params

void JASSoundParams::clamp() {
  mVolume = jas_sound_params::limit(mVolume, 0.0f, 1.0f);
  mPitch = jas_sound_params::limit(mPitch, 0.0f, 8.0f);
  mFxMix = jas_sound_params::limit(mFxMix, 0.0f, 1.0f);
  mPan = jas_sound_params::limit(mPan, 0.0f, 1.0f);
  mDolby = jas_sound_params::limit(mDolby, 0.0f, 1.0f);
}

void JASSoundParams::combine(const JASSoundParams& a, const JASSoundParams& b) {
  mVolume = a.mVolume * b.mVolume;
  mPitch = a.mPitch * b.mPitch;
  mFxMix = a.mFxMix + b.mFxMix;
  mPan = a.mPan + b.mPan - 0.5f;
  mDolby = a.mDolby + b.mDolby;
}
