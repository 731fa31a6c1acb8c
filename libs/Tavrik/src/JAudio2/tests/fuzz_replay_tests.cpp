// The audio-file fuzz target replayed over its seeds, every input that once failed, and the cut and
// flipped forms of well-formed bank files and wave systems.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_targets.hpp"
#include "testing/audio_files.hpp"

namespace {

std::vector<std::string> audio_file_inputs() {
  std::vector<std::string> out;
  const std::filesystem::path dir = std::filesystem::path(JAUDIO2_FUZZ_DIR) / "audiofiles";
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

void run(const std::string& bytes) {
  jaudio2_fuzz::audio_files(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(AudioFilesFuzzReplay, SeedsAndRegressions) {
  const auto inputs = audio_file_inputs();
  ASSERT_FALSE(inputs.empty());
  for (const std::string& input : inputs) {
    run(input);
  }
}

TEST(AudioFilesFuzzReplay, CutAndFlippedFilesStayInBounds) {
  testing_support::BnkFile bank;
  bank.listSize = 4;
  bank.oscs.push_back({0, 1.0f, {{0, 4, 100}, {13, 0, 0}}, {{0, 4, 0}, {15, 0, 0}}, 1.0f, 0.0f});
  bank.insts.push_back({0, 1.0f, 1.0f, 0, -1, {{60, 1, 1.0f, 1.0f, 1}}});
  bank.drums.push_back({1, true, {{36, 1.0f, 1.0f, 64, 100, 2, 1.0f, 1.0f}}});
  testing_support::WsWave wave;
  wave.number = 1;
  wave.size = 32;
  wave.sampleCount = 16;
  const std::string files[] = {
      testing_support::write_bnk_v1(bank),
      testing_support::write_ws(7, 2, {{"a.aw", {wave}}}),
      testing_support::write_ws(7, 2, {{"a.aw", {wave}}, {"b.aw", {wave}}}),
  };
  for (const std::string& good : files) {
    for (size_t n = 0; n <= good.size(); ++n) {
      run(good.substr(0, n));
    }
    for (size_t i = 0; i < good.size(); ++i) {
      std::string bad = good;
      bad[i] = static_cast<char>(bad[i] ^ 0xA5);
      run(bad);
    }
  }
}

}  // namespace
