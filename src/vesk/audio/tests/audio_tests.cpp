#include <gtest/gtest.h>

#include "vesk/audio/VeskAudioSystem.hpp"

namespace {

TEST(AudioOutput, VolumeAndReverbAreStored) {
  vesk::audio::SetMasterVolume(0.25f);
  vesk::audio::SetEnableReverb(false);
  EXPECT_EQ(vesk::audio::GetMasterVolume(), 0.25f);
  EXPECT_FALSE(vesk::audio::GetEnableReverb());
  {
    // The lock is recursive: a setter may run inside a section that already holds it.
    std::lock_guard guard(vesk::audio::AudioLock());
    vesk::audio::SetMasterVolume(1.0f);
    vesk::audio::SetEnableReverb(true);
  }
  EXPECT_EQ(vesk::audio::GetMasterVolume(), 1.0f);
  EXPECT_TRUE(vesk::audio::GetEnableReverb());
}

}  // namespace
