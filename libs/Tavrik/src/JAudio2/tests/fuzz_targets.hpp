#pragma once
// Fuzz targets of the audio engine, shared by the libFuzzer entry points and the replay tests.
#include <cstddef>
#include <cstdint>

namespace jaudio2_fuzz {

// The input read as a bank file and as a wave system, each bounded by its size; the banks built are
// looked up across programs, keys and waves.
int audio_files(const uint8_t* data, size_t size);

}  // namespace jaudio2_fuzz
