#pragma once
// The audio engine's memory for the game sound's tests: a DRAM heap under the test root heap, the DSP
// channel and effect-line records. Each test gets fresh ones.
#include <cstring>
#include <string>

#include "JAudio2/JASDSPInterface.h"
#include "JAudio2/JASKernel.h"
#include "JKernel/JKRHeap.h"
#include "JKernel/JKRMemArchive.h"
#include "JKernel/JKRSolidHeap.h"
#include "testing/heap_arena.hpp"

namespace q4_test {

inline void set_up_audio_memory() {
  testing_support::root_heap();
  testing_support::reset_heaps();
  JKRSolidHeap* dram = JKRSolidHeap::create(0x100000, testing_support::root_heap(), false);
  JASKernel::setupRootHeap(dram, 0x20000);
  JASDsp::initBuffer();
}

inline void tear_down_audio_memory() {
  JASDsp::CH_BUF = nullptr;
  JASDsp::FX_BUF = nullptr;
  JASKernel::sCommandHeap = nullptr;
  JASKernel::sSystemHeap = nullptr;
  JASDram = nullptr;
  testing_support::reset_heaps();
}

// A memory archive over an exact-size copy of the bytes; it frees the copy when deleted (jkrDelete).
inline JKRMemArchive* mount_bytes(const std::string& image, JKRHeap* heap) {
  const u32 length = static_cast<u32>(image.size());
  auto* buffer = static_cast<u8*>(JKRHeap::alloc(length != 0 ? length : 1, 32, heap));
  std::memcpy(buffer, image.data(), length);
  return new (JKR_HEAP_TOKEN, heap, 0) JKRMemArchive(buffer, length, JKRMEMBREAK_FLAG_UNKNOWN1);
}

}  // namespace q4_test
