#pragma once
// Fuzz targets of the host audio layer, shared by the libFuzzer entry points and the replay tests.
#include <cstddef>
#include <cstdint>

namespace vesk_audio_fuzz {

// Bytes 0-7: four big-endian filter coefficients; byte 8: the sample count wanted (x 16); the rest: 4-bit
// ADPCM frames. False when the re-tuned filter is not finite.
bool adpcm(const uint8_t* data, size_t size);

}  // namespace vesk_audio_fuzz
