// The ADPCM fuzz target replayed over its seeds, every input that once failed, and the cut and flipped
// forms of a well-formed input.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_targets.hpp"
#include "vesk/audio/Adpcm.hpp"

namespace {

std::vector<std::string> adpcm_inputs() {
  std::vector<std::string> out;
  const std::filesystem::path dir = std::filesystem::path(VESK_AUDIO_FUZZ_DIR) / "adpcm";
  for (const char* sub : {"seeds", "regressions"}) {
    for (const auto& entry : std::filesystem::directory_iterator(dir / sub)) {
      if (entry.path().filename().string().front() == '.') {
        continue;
      }
      std::ifstream in(entry.path(), std::ios::binary);
      out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  return out;
}

bool run(const std::string& bytes) {
  return vesk_audio_fuzz::adpcm(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(AdpcmFuzzReplay, SeedsRegressionsAndTheirMutations) {
  const auto inputs = adpcm_inputs();
  ASSERT_FALSE(inputs.empty());
  for (const std::string& input : inputs) {
    EXPECT_TRUE(run(input));
    for (size_t n = 0; n < input.size(); ++n) {
      EXPECT_TRUE(run(input.substr(0, n))) << n;
    }
    for (size_t i = 0; i < input.size(); ++i) {
      std::string flipped = input;
      flipped[i] = static_cast<char>(flipped[i] ^ 0xA5);
      EXPECT_TRUE(run(flipped)) << i;
    }
  }
}

TEST(AdpcmFuzzReplay, AZeroAtOneIsRetunedAboveDcInsteadOfDividingByZero) {
  const int16_t coefficients[4] = {0x4000, -0x4000, 0x2000, 0};
  float out[4];
  vesk::audio::RemapBiquad32to48(coefficients, out);
  for (float value : out) {
    EXPECT_TRUE(std::isfinite(value));
  }
  EXPECT_NE(out[0], 0.0f) << "the filter still passes sound";
  EXPECT_FLOAT_EQ(out[1], -out[0]) << "the zero stays at 1";
}

}  // namespace
