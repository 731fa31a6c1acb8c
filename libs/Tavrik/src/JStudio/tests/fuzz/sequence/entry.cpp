// libFuzzer entry point; built by scripts/fuzz.
#include <cstddef>
#include <cstdint>

#include "fuzz_target.hpp"

// The sequencer's one report line; the fuzzer needs no output from it.
extern "C" void OSReport_Warning(const char*, ...) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return jstudio_fuzz::sequence(data, size); }
