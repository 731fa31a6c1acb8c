#pragma once
// Engine memory, pools and output setting for track and sequence tests, and the sub-frame step.
#include <gtest/gtest.h>

#include "JAudio2/JASChannel.h"
#include "JAudio2/JASCriticalSection.h"
#include "JAudio2/JASDSPChannel.h"
#include "JAudio2/JASDriverIF.h"
#include "JAudio2/JASTrack.h"
#include "jas_test_memory.hpp"
#include "vesk/config/config.hpp"
#include "vesk/settings/settings.hpp"

namespace jas_test {

// The pools live for the whole program: filled once from the root heap, topped up when another test
// filled a smaller pool first.
inline void fill_track_pools() {
  testing_support::root_heap();
  testing_support::reset_heaps();
  if (JASChannel::getTotalMemCount() < 32) {
    JASChannel::newMemPool(static_cast<int>(32 - JASChannel::getTotalMemCount()));
  }
  if (JASTrack::getTotalMemCount() == 0) {
    JASTrack::newMemPool(24);
  }
  if (JASTrack::TChannelMgr::getTotalMemCount() == 0) {
    JASTrack::TChannelMgr::newMemPool(8);
  }
}

inline void run_sub_frames(int count = 1) {
  JASCriticalSection section;
  for (int i = 0; i < count; ++i) {
    JASDriver::updateDSP();
  }
}

class TrackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fill_track_pools();
    set_up_engine_memory();
    JASDriver::setOutputRate(static_cast<JASOutputRate>(-1));
    vesk::config::shutdown();
    vesk::config::Register(vesk::getSettings().audio.outputMode);
    vesk::getSettings().audio.outputMode.setValue(vesk::AudioOutputMode::Stereo);
  }
  void TearDown() override {
    // Everything the test started goes back: voices to their pool, list tracks out of the list.
    while (JSUVoru<JASTrack>* voru = JASTrack::sTrackList.getFirst()) {
      JASTrack::sTrackList.remove(voru);
    }
    JASDriver::rejectCallback(&JASTrack::TList::cbSeqMain, &JASTrack::sTrackList);
    JASTrack::sTrackList.mCallbackRegistered = false;
    for (u32 i = 0; i < JASDSPChannel::kChannels; ++i) {
      JASDSPChannel* channel = JASDSPChannel::getHandle(i);
      if (channel->mCallback == &JASChannel::dspUpdateCallback) {
        channel->drop();
      }
    }
    EXPECT_EQ(JASChannel::getFreeMemCount(), JASChannel::getTotalMemCount()) << "every voice was deleted";
    vesk::config::shutdown();
    tear_down_engine_memory();
  }
};

}  // namespace jas_test
