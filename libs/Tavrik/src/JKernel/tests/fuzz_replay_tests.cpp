// The fuzz targets replayed over their seeds, over every input that once failed (fuzz/<target>/seeds and
// fuzz/<target>/regressions), and over truncations and byte flips of well-formed fixtures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_targets.hpp"
#include "testing/compression.hpp"
#include "testing/resource_archive.hpp"

namespace {

using testing_support::ResourceArchive;

std::vector<std::string> files_in(const std::string& target) {
  std::vector<std::string> out;
  const std::filesystem::path dir = std::filesystem::path(JKERNEL_FUZZ_DIR) / target;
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

int run(int (*target)(const uint8_t*, size_t), const std::string& bytes) {
  return target(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Every prefix, and each byte flipped in turn, of a well-formed input.
void mutate(int (*target)(const uint8_t*, size_t), const std::string& good) {
  for (size_t n = 0; n <= good.size(); ++n) {
    run(target, good.substr(0, n));
  }
  for (size_t i = 0; i < good.size(); ++i) {
    std::string bad = good;
    bad[i] = static_cast<char>(bad[i] ^ 0xA5);
    run(target, bad);
  }
}

std::string fixture_archive() {
  return ResourceArchive("arc")
      .directory("model")
      .file("model/a.bmd", std::string(40, 'm'))
      .file("b.txt", testing_support::yaz0_encode(std::string(300, 'b')), ResourceArchive::kFile | ResourceArchive::kYaz0)
      .file("c.bin", testing_support::yay0_encode(std::string(200, 'c')), ResourceArchive::kFile | ResourceArchive::kYay0)
      .build();
}

}  // namespace

TEST(JKernelFuzzReplay, ArchiveSeedsAndMutationsStayInBounds) {
  const std::vector<std::string> seeds = files_in("archive");
  EXPECT_FALSE(seeds.empty());
  for (const std::string& seed : seeds) {
    EXPECT_EQ(run(&jkernel_fuzz::archive, seed), 0);
  }
  mutate(&jkernel_fuzz::archive, fixture_archive());
}

TEST(JKernelFuzzReplay, DecoderSeedsAndMutationsStayInBounds) {
  const std::vector<std::string> seeds = files_in("decoder");
  EXPECT_FALSE(seeds.empty());
  for (const std::string& seed : seeds) {
    EXPECT_EQ(run(&jkernel_fuzz::decoder, seed), 0);
  }
  mutate(&jkernel_fuzz::decoder, testing_support::yaz0_encode(std::string(500, 'z') + "tail"));
  mutate(&jkernel_fuzz::decoder, testing_support::yay0_encode(std::string(500, 'y') + "tail"));
}
