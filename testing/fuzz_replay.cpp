#include "testing/fuzz_replay.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testing_support {

void replay_fuzz_inputs(const char* harness_dir, FuzzEntry entry) {
  const std::filesystem::path dir(harness_dir);
  std::vector<std::filesystem::path> files;
  for (const char* sub : {"seeds", "regressions"}) {
    std::error_code ec;
    for (const auto& item : std::filesystem::directory_iterator(dir / sub, ec)) {
      if (item.is_regular_file() && item.path().filename().string().front() != '.') {
        files.push_back(item.path());
      }
    }
  }
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty()) << "no seeds in " << dir;
  for (const auto& path : files) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    SCOPED_TRACE(path.string());
    EXPECT_EQ(entry(data, bytes.size()), 0);
    // Cut short: a fresh copy of exactly that length, so that a read past its end is a read past the copy.
    for (std::size_t cut : {bytes.size() / 2, bytes.size() > 0 ? bytes.size() - 1 : 0}) {
      const std::vector<std::uint8_t> part(data, data + cut);
      EXPECT_EQ(entry(part.data(), part.size()), 0);
    }
  }
}

bool writing_fuzz_seeds() {
  const char* value = std::getenv("VELLUMIRE_WRITE_FUZZ_SEEDS");
  return value != nullptr && std::string(value) == "1";
}

void write_fuzz_seeds(const std::string& harness_dir, const std::vector<std::pair<std::string, std::string>>& seeds,
                      const char* folder) {
  const std::filesystem::path dir = std::filesystem::path(harness_dir) / folder;
  std::filesystem::create_directories(dir);
  for (const auto& [name, bytes] : seeds) {
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << (dir / name);
  }
}

}  // namespace testing_support
