#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_target.hpp"

namespace {

std::vector<std::string> jstudio_fuzzInputs() {
  std::vector<std::string> out;
  const std::filesystem::path dir = std::filesystem::path(JSTUDIO_FUZZ_DIR) / "sequence";
  for (const char* sub : {"seeds", "regressions"}) {
    if (!std::filesystem::exists(dir / sub)) {
      continue;
    }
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

int jstudio_fuzzRun(const std::string& bytes) {
  return jstudio_fuzz::sequence(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

TEST(StudioFuzzReplay, SeedsRegressionsAndTheirMutations) {
  const std::vector<std::string> inputs = jstudio_fuzzInputs();
  ASSERT_FALSE(inputs.empty());
  for (const std::string& input : inputs) {
    EXPECT_EQ(jstudio_fuzzRun(input), 0);
    for (std::size_t n = 0; n < input.size(); ++n) {
      jstudio_fuzzRun(input.substr(0, n));
    }
    for (std::size_t i = 0; i < input.size(); ++i) {
      for (unsigned char flip : {0x01, 0x80, 0xFF}) {
        std::string changed = input;
        changed[i] = static_cast<char>(changed[i] ^ flip);
        jstudio_fuzzRun(changed);
      }
    }
  }
}
