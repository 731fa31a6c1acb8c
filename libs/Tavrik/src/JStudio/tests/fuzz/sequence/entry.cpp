// libFuzzer entry point; built by scripts/fuzz.
#include <cstddef>
#include <cstdint>

#include "fuzz_target.hpp"
#include "narwick/os.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Malformed input is expected here: keep the report lines out of the fuzzer's output.
  static const bool quiet = (OSReportDisable(), true);
  (void)quiet;
  return jstudio_fuzz::sequence(data, size);
}
