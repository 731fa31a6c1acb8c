// libFuzzer entry point: the bytes as the byte code of a root track, run tick by tick with the voices
// stepped in between; every read must stay inside the bytes and every track and voice must come back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "JAudio2/JASChannel.h"
#include "JAudio2/JASCriticalSection.h"
#include "JAudio2/JASDSPChannel.h"
#include "JAudio2/JASDSPInterface.h"
#include "JAudio2/JASDriverIF.h"
#include "JAudio2/JASKernel.h"
#include "JAudio2/JASTrack.h"
#include "JKernel/JKRSolidHeap.h"
#include "narwick/os.h"
#include "testing/heap_arena.hpp"
#include "vesk/config/config.hpp"
#include "vesk/settings/settings.hpp"

namespace jaudio2_seq_fuzz {

constexpr size_t kMaxInput = 0x2000;
constexpr int kTicks = 96;

void fill_pools() {
  static const bool filled = [] {
    JASDram = nullptr;
    if (JASChannel::getTotalMemCount() < 32) {
      JASChannel::newMemPool(static_cast<int>(32 - JASChannel::getTotalMemCount()));
    }
    if (JASTrack::getTotalMemCount() == 0) {
      JASTrack::newMemPool(24);
    }
    if (JASTrack::TChannelMgr::getTotalMemCount() == 0) {
      JASTrack::TChannelMgr::newMemPool(8);
    }
    return true;
  }();
  (void)filled;
}

}  // namespace jaudio2_seq_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (OSReportDisable(), true);
  (void)quiet;
  if (size > jaudio2_seq_fuzz::kMaxInput) {
    return 0;
  }
  // A copy of exactly the input's size, so that any read past it is caught.
  const std::vector<uint8_t> bytes(data, data + size);
  testing_support::root_heap();
  testing_support::reset_heaps();
  jaudio2_seq_fuzz::fill_pools();
  JKRSolidHeap* dram = JKRSolidHeap::create(0x40000, testing_support::root_heap(), false);
  JASKernel::setupRootHeap(dram, 0x10000);
  JASDsp::initBuffer();
  JASDSPChannel::initAll();
  JASDriver::setOutputRate(static_cast<JASOutputRate>(-1));
  // Voices read the output mode on their first update.
  auto& outputMode = vesk::getSettings().audio.outputMode;
  const bool registered = outputMode.isRegistered();
  if (!registered) {
    vesk::config::Register(outputMode);
  }
  {
    JASTrack track;
    track.setSeqData(bytes.data(), static_cast<u32>(bytes.size()), 0);
    track.start();
    JASCriticalSection section;
    for (int tick = 0; tick < jaudio2_seq_fuzz::kTicks; ++tick) {
      if (track.tickProc() < 0) {
        break;
      }
      track.updateSeq(false, 1.0f);
      JASDSPChannel::updateAll();
    }
    track.close();
  }
  for (u32 i = 0; i < JASDSPChannel::kChannels; ++i) {
    JASDSPChannel* channel = JASDSPChannel::getHandle(i);
    if (channel->mCallback == &JASChannel::dspUpdateCallback) {
      channel->drop();
    }
  }
  if (JASTrack::getFreeMemCount() != JASTrack::getTotalMemCount() ||
      JASChannel::getFreeMemCount() != JASChannel::getTotalMemCount()) {
    __builtin_trap();
  }
  if (!registered) {
    vesk::config::unregister(outputMode);
  }
  JASDSPChannel::sDspChannels = nullptr;
  JASDsp::CH_BUF = nullptr;
  JASDsp::FX_BUF = nullptr;
  JASKernel::sCommandHeap = nullptr;
  JASKernel::sSystemHeap = nullptr;
  JASDram = nullptr;
  testing_support::reset_heaps();
  return 0;
}
