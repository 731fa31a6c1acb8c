#include "fuzz_targets.hpp"

#include <cmath>

#include "vesk/audio/Adpcm.hpp"

namespace vesk_audio_fuzz {

bool adpcm(const uint8_t* data, size_t size) {
  if (size < 9) {
    return true;
  }
  int16_t coefficients[4];
  for (int i = 0; i < 4; ++i) {
    coefficients[i] = static_cast<int16_t>(static_cast<uint16_t>(data[2 * i] << 8 | data[2 * i + 1]));
  }
  float derived[4];
  vesk::audio::RemapBiquad32to48(coefficients, derived);
  const uint64_t wanted = static_cast<uint64_t>(data[8]) * 16;
  int16_t samples[255 * 16];
  int16_t hist2 = 0;
  int16_t hist1 = 0;
  const uint64_t written = vesk::audio::Adpcm4ToPcm16(data + 9, size - 9, samples, wanted, hist2, hist1);
  if (written > wanted || written > (size - 9) / 9 * 16) {
    return false;
  }
  for (float value : derived) {
    if (!std::isfinite(value)) {
      return false;
    }
  }
  return true;
}

}  // namespace vesk_audio_fuzz
