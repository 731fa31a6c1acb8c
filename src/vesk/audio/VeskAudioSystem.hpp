#pragma once
// The host's sound output controls that the settings reach: master volume and reverb. The audio callback
// thread reads both under the same lock.
#include "vesk/audio/kernel/AudioLock.hpp"

namespace vesk::audio {

// Linear gain of the output; the mixer scales the samples by it.
void SetMasterVolume(float gain);
void SetEnableReverb(bool enabled);

float GetMasterVolume();
bool GetEnableReverb();

}  // namespace vesk::audio
