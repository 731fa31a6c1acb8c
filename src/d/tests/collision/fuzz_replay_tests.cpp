// The collision image fuzz target replayed over its seeds, over every input that once failed, and over
// truncations and byte flips of a well-formed image.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_targets.hpp"
#include "testing/dzb_writer.hpp"

namespace {

std::vector<std::string> collisionFuzzInputs() {
  std::vector<std::string> out;
  const std::filesystem::path dir = std::filesystem::path(COLLISION_FUZZ_DIR) / "dzb";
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

int runDzb(const std::string& bytes) {
  return collision_fuzz::dzb(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

TEST(CollisionFuzzReplay, SeedsRegressionsAndMutationsStayInBounds) {
  const std::vector<std::string> inputs = collisionFuzzInputs();
  EXPECT_GE(inputs.size(), 3u);
  for (const std::string& input : inputs) {
    EXPECT_EQ(runDzb(input), 0);
  }
  testing_support::DzbWriter w;
  w.add_tri({0, 0, 0}, {0, 0, 10}, {10, 0, 0});
  w.add_tri({0, 0, 0}, {0, 10, 0}, {0, 0, 10});
  w.finish_simple();
  const std::vector<uint8_t> image = w.write();
  const std::string good(image.begin(), image.end());
  for (size_t n = 0; n <= good.size(); ++n) {
    runDzb(good.substr(0, n));
  }
  for (size_t i = 0; i < good.size(); ++i) {
    std::string bad = good;
    bad[i] = static_cast<char>(bad[i] ^ 0xA5);
    runDzb(bad);
  }
}
