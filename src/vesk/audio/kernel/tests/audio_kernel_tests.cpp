// The audio lock is one recursive lock for every holder; the signal-processor entry points end the program.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "vesk/audio/kernel/AudioLock.hpp"
#include "JAudio2/DspStub.h"
#include "JAudio2/JASCriticalSection.h"

namespace {

TEST(AudioLock, SectionsNestAndShutOutOtherThreads) {
  std::atomic<bool> otherGotIt{true};
  {
    JASCriticalSection outer;
    JASCriticalSection inner;
    std::thread other([&] {
      otherGotIt = vesk::audio::AudioLock().try_lock();
      if (otherGotIt) {
        vesk::audio::AudioLock().unlock();
      }
    });
    other.join();
  }
  EXPECT_FALSE(otherGotIt) << "a section holds the same lock the host controls take";
  std::thread after([&] {
    otherGotIt = vesk::audio::AudioLock().try_lock();
    if (otherGotIt) {
      vesk::audio::AudioLock().unlock();
    }
  });
  after.join();
  EXPECT_TRUE(otherGotIt) << "leaving both sections releases the lock";
}

TEST(DspStubDeathTest, ProcessorEntryPointsEndTheProgram) {
  EXPECT_DEATH(DspBoot(nullptr), "We do not directly emulate the DSP");
  EXPECT_DEATH(DsyncFrame2(10, 0, 0), "We do not directly emulate the DSP");
  EXPECT_DEATH(DsyncFrame4ch(10, 0, 0, 0), "We do not directly emulate the DSP");
  EXPECT_DEATH(DSPReleaseHalt2(0), "We do not directly emulate the DSP");
}

TEST(DspStub, TableSetupAndMixerLevelDoNothing) {
  DsetupTable(64, 0, 0, 0, 0);
  DsetMixerLevel(0.5f);
  SUCCEED();
}

}  // namespace
