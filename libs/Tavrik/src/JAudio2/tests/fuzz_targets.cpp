#include "fuzz_targets.hpp"

#include <vector>

#include "JAudio2/JASBNKParser.h"
#include "JAudio2/JASBank.h"
#include "JAudio2/JASWSParser.h"
#include "JAudio2/JASWaveBank.h"
#include "JKernel/JKRSolidHeap.h"
#include "testing/heap_arena.hpp"

namespace jaudio2_fuzz {

namespace {

constexpr size_t kMaxInput = 0x10000;

// Walks a point table the way a voice would, to its end.
void walk_table(const JASOscillator::Point* table) {
  for (int i = 0; table != nullptr && i < 0x10000; ++i) {
    if (table[i].mMode > 10) {
      return;
    }
  }
}

}  // namespace

int audio_files(const uint8_t* data, size_t size) {
  if (size > kMaxInput) {
    return 0;
  }
  // A copy of exactly the input's size, so that any read past it is caught. The heap holds the largest
  // wave table, so nothing falls back to the host allocator (which the destroy below would leak).
  const std::vector<uint8_t> bytes(data, data + size);
  testing_support::root_heap();
  JKRSolidHeap* heap = JKRSolidHeap::create(0x600000, JKRHeap::getRootHeap(), false);
  if (heap == nullptr) {
    return 0;
  }
  if (JASBank* bank = JASBNKParser::createBank(bytes.data(), bytes.size(), heap)) {
    for (int program = 0; program < 256; ++program) {
      for (int key = 0; key < 128; key += 7) {
        JASInstParam param;
        if (bank->getInstParam(program, key, 100, &param) && param.mOscTable != nullptr) {
          for (int i = 0; i < param.mOscCount; ++i) {
            if (const JASOscillator::Data* osc = param.mOscTable[i]) {
              walk_table(osc->mAttack);
              walk_table(osc->mRelease);
            }
          }
        }
      }
    }
  }
  if (JASWaveBank* waves = JASWSParser::createWaveBank(bytes.data(), bytes.size(), heap)) {
    for (u32 wave = 0; wave < 0x100; ++wave) {
      if (const JASWaveHandle* handle = waves->getWaveHandle(wave)) {
        handle->getWaveInfo();
        handle->getWavePtr();
      }
    }
    for (u32 i = 0; i < waves->getArcCount() && i < 64; ++i) {
      waves->getWaveArc(static_cast<int>(i));
    }
  }
  heap->destroy();
  return 0;
}

}  // namespace jaudio2_fuzz
