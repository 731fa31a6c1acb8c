#pragma once
// The audio engine's memory for a test: a DRAM heap and system heap under the test root heap, the DSP
// channel records and their allocator. Each test gets fresh ones.
#include "JAudio2/JASDSPChannel.h"
#include "JAudio2/JASDSPInterface.h"
#include "JAudio2/JASKernel.h"
#include "JKernel/JKRSolidHeap.h"
#include "testing/heap_arena.hpp"

namespace jas_test {

inline void set_up_engine_memory(bool channels = true) {
  testing_support::root_heap();
  testing_support::reset_heaps();
  JKRSolidHeap* dram = JKRSolidHeap::create(0x100000, testing_support::root_heap(), false);
  JASKernel::setupRootHeap(dram, 0x20000);
  if (channels) {
    JASDsp::initBuffer();
    JASDSPChannel::initAll();
  }
}

inline void tear_down_engine_memory() {
  JASDSPChannel::sDspChannels = nullptr;
  JASDsp::CH_BUF = nullptr;
  JASDsp::FX_BUF = nullptr;
  JASKernel::sCommandHeap = nullptr;
  JASKernel::sSystemHeap = nullptr;
  JASDram = nullptr;
  testing_support::reset_heaps();
}

}  // namespace jas_test
