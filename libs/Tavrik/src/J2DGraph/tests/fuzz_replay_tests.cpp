// The layout fuzz target replayed over its seeds, over every input that once failed (fuzz/layout/seeds
// and fuzz/layout/regressions), and over truncations and byte flips of a well-formed layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_targets.hpp"
#include "testing/j2d_material_block.hpp"
#include "testing/layout_file.hpp"

namespace j2dgraph_fuzz_replay {
namespace {

std::vector<std::string> layout_inputs() {
  std::vector<std::string> out;
  const std::filesystem::path dir = std::filesystem::path(J2DGRAPH_FUZZ_DIR) / "layout";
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

int run_layout(const std::string& bytes) {
  return j2dgraph_fuzz::layout(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(J2DGraphFuzzReplay, LayoutSeedsAndMutationsStayInBounds) {
  const std::vector<std::string> seeds = layout_inputs();
  EXPECT_FALSE(seeds.empty());
  for (const std::string& seed : seeds) {
    EXPECT_EQ(run_layout(seed), 0);
  }
  using testing_support::LayoutFile;
  const uint8_t white[4] = {255, 255, 255, 255};
  const LayoutFile::Bytes file = LayoutFile()
                                     .info(640, 480, white)
                                     .block("TEX1", LayoutFile::reference_list({{2, "a.bti"}, {4, "x/b.bti"}}))
                                     .begin()
                                     .block("PAN1", LayoutFile::pane1(1, 0, 0, 10, 10))
                                     .begin()
                                     .block("PIC1", [] {
                                       LayoutFile::Bytes b = LayoutFile::pane1(2, 1, 1, 4, 4);
                                       b.insert(b.end(), {9, 0, 0, 0, 0, 15, 6, 0, 1, 2, 3, 4, 5, 6, 7, 8});
                                       return b;
                                     }())
                                     .end()
                                     .end()
                                     .ext()
                                     .build();
  const std::string good(file.begin(), file.end());
  for (size_t n = 0; n <= good.size(); ++n) {
    run_layout(good.substr(0, n));
  }
  for (size_t i = 0; i < good.size(); ++i) {
    std::string bad = good;
    bad[i] = static_cast<char>(bad[i] ^ 0xA5);
    run_layout(bad);
  }
}

// A version-2 layout whose material block names textures, stages and indirect records.
std::string material_layout() {
  using testing_support::LayoutFile;
  using testing_support::MaterialBlock;
  MaterialBlock block;
  MaterialBlock::Record record;
  record.u8at(4, static_cast<uint8_t>(block.add(MaterialBlock::kTevStageNum, {3})));
  record.u16at(56, block.add(MaterialBlock::kTexNo, MaterialBlock::u16s({0})));
  record.u16at(36, block.add(MaterialBlock::kTexMtx, MaterialBlock::f32s({0, 0.5f, 0.5f, 0, 1, 1, 45, 0, 0})));
  record.u16at(154, block.add(MaterialBlock::kTevStage, {4, 1, 2, 3, 4, 9, 0, 0, 1, 0, 1, 2, 3, 4, 0, 0, 0, 1, 0, 0}));
  record.u16at(146, block.add(MaterialBlock::kTevColor, MaterialBlock::u16s({1, 2, 3, 4})));
  block.material(record, "m");
  block.share(0, "n");
  MaterialBlock::IndRecord ind;
  ind.bytes[0] = 1;
  ind.bytes[1] = 2;
  block.indirect({ind, ind});
  const uint8_t white[4] = {255, 255, 255, 255};
  const LayoutFile::Bytes file = LayoutFile("blo2")
                                     .info(640, 480, white)
                                     .block("TEX1", LayoutFile::reference_list({{2, "a.bti"}}))
                                     .block("MAT1", block.body())
                                     .ext()
                                     .build();
  return std::string(file.begin(), file.end());
}

TEST(J2DGraphFuzzReplay, MaterialBlockMutationsStayInBounds) {
  const std::string good = material_layout();
  for (size_t n = 0; n <= good.size(); n += 3) {
    run_layout(good.substr(0, n));
  }
  for (size_t i = 0; i < good.size(); ++i) {
    std::string bad = good;
    bad[i] = static_cast<char>(bad[i] ^ 0xA5);
    run_layout(bad);
  }
}

}  // namespace
}  // namespace j2dgraph_fuzz_replay
