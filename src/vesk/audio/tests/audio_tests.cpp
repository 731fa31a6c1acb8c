#include <gtest/gtest.h>

#include "vesk/audio/VeskAudioSystem.hpp"

#include <atomic>
#include <chrono>
#include <thread>

#include "JAudio2/JASCriticalSection.h"
#include "testing/wait.hpp"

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

TEST(AudioOutput, TheEngineSectionHoldsTheVolumeControlsBack) {
  std::atomic<bool> set{false};
  std::thread setter;
  {
    JASCriticalSection section;
    setter = std::thread([&] {
      vesk::audio::SetMasterVolume(0.5f);
      set = true;
    });
    EXPECT_FALSE(testing_support::wait_until([&] { return set.load(); }, std::chrono::milliseconds(50)));
  }
  EXPECT_TRUE(testing_support::wait_until([&] { return set.load(); }));
  setter.join();
  EXPECT_EQ(vesk::audio::GetMasterVolume(), 0.5f);
  vesk::audio::SetMasterVolume(1.0f);
}

}  // namespace
