// libFuzzer entry point; built by scripts/fuzz.
#include <cstddef>
#include <cstdint>

#include "fuzz_targets.hpp"
#include "narwick/os.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (OSReportDisable(), true);
  (void)quiet;
  return jaudio2_fuzz::audio_files(data, size);
}
