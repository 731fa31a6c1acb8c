// libFuzzer entry point; built by scripts/fuzz.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_targets.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!vesk_audio_fuzz::adpcm(data, size)) {
    std::abort();
  }
  return 0;
}
