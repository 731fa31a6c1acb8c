#pragma once
// The 4-bit ADPCM decoder of the game's waves and the re-tuning of the voices' filters to 48 kHz.
#include <cstdint>

namespace vesk::audio {

// Decodes 9-byte frames of 16 samples until dstCount samples were written or the source is used up; hist1
// is the last decoded sample and hist2 the one before (both carried on). Returns the samples written.
uint64_t Adpcm4ToPcm16(const uint8_t* src, uint64_t srcBytes, int16_t* dst, uint64_t dstCount, int16_t& hist2,
                       int16_t& hist1);

// A filter (a z + b) / (z^2 - c z - d) made for 32 kHz, given as four Q15 coefficients, re-tuned to
// 48 kHz: out[0] x1 + out[1] x2 + out[2] y1 + out[3] y2.
void RemapBiquad32to48(const int16_t coefficients[4], float out[4]);

}  // namespace vesk::audio
