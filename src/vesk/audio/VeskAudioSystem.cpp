#include "vesk/audio/VeskAudioSystem.hpp"

#include <mutex>

namespace vesk::audio {
namespace {

float MasterVolume = 1.0f;
bool EnableReverb = true;

}  // namespace

void SetMasterVolume(float gain) {
  std::lock_guard guard(AudioLock());
  MasterVolume = gain;
}

void SetEnableReverb(bool enabled) {
  std::lock_guard guard(AudioLock());
  EnableReverb = enabled;
}

float GetMasterVolume() {
  std::lock_guard guard(AudioLock());
  return MasterVolume;
}

bool GetEnableReverb() {
  std::lock_guard guard(AudioLock());
  return EnableReverb;
}

}  // namespace vesk::audio
