#include "vesk/audio/VeskAudioSystem.hpp"

namespace vesk::audio {
namespace {

float MasterVolume = 1.0f;
bool EnableReverb = true;

}  // namespace

std::recursive_mutex& AudioLock() {
  static std::recursive_mutex lock;
  return lock;
}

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
