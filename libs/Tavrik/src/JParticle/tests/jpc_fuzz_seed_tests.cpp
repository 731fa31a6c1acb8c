// Makes the particle-container harness's seeds with the container writer (see testing/fuzz_replay.hpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/fuzz_replay.hpp"
#include "testing/jpc_writer.hpp"

namespace {

std::string jpc_seed_bytes(const testing_support::JpcWriter& w) {
  const std::vector<uint8_t> bytes = w.write();
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(JpcFuzzSeeds, WrittenFromTheContainerWriter) {
  if (!testing_support::writing_fuzz_seeds()) {
    GTEST_SKIP() << "VELLUMIRE_WRITE_FUZZ_SEEDS=1 writes the seeds";
  }
  using namespace testing_support;
  JpcResource plain;
  plain.user_index = 1;
  plain.blocks = {jpc_bem1(), jpc_bsp1(2), jpc_tdb1({0})};

  JpcResource rich;
  rich.user_index = 2;
  JpcBlock bsp = jpc_bsp1(5u | 1u << 24);
  bsp.set_bytes(52, std::vector<uint8_t>(40, 0));
  bsp.set8(30, 1 | 1 << 2).set8(31, 3).set_bytes(92, {0, 1, 0});
  jpc_color_keys(bsp, 0, {{0, 0, 0, 0, 255}, {5, 255, 128, 0, 255}, {20, 0, 0, 255, 0}}, 20);
  jpc_color_keys(bsp, 1, {{0, 9, 9, 9, 9}, {8, 90, 90, 90, 90}}, 20);
  rich.blocks = {jpc_bem1(1u << 8), bsp, jpc_esp1(1u | 2u | 1u << 16 | 1u << 17 | 1u << 24 | 1u << 8),
                 jpc_ssp1(3u | 1u << 17 | 1u << 22), jpc_etx1(0x101), jpc_fld1(4), jpc_fld1(8),
                 jpc_kfa1(0, {{0, 1, 0, 0}, {10, 3, 0.5f, 0.5f}, {20, 0, 0, 0}}, true),
                 jpc_kfa1(10, {{0, 2, 0, 0}}), jpc_tdb1({0, 1}), jpc_block("XTRA", 16)};

  JpcWriter one;
  one.resources = {plain};
  one.textures = {jpc_texture("tex")};

  JpcWriter two;
  two.resources = {plain, rich};
  two.textures = {jpc_texture("dummy"), jpc_texture("ramp", 16, 8, 2)};

  // A texture whose wrap mode is no wrap mode.
  JpcWriter badWrap = one;
  badWrap.textures[0].wrap_s = 63;
  // An indirect texture matrix of values no fixed-point register holds.
  JpcResource indirect = plain;
  JpcBlock etx = jpc_etx1(1);
  etx.setf(12, 1e30f).setf(16, -1e30f);
  indirect.blocks.push_back(etx);
  JpcWriter hugeIndirect = one;
  hugeIndirect.resources = {indirect};
  write_fuzz_seeds(VEL_FUZZ_DIR "/jpc",
                   {{"texture_wrap_mode.jpc", jpc_seed_bytes(badWrap)},
                    {"indirect_matrix_range.jpc", jpc_seed_bytes(hugeIndirect)}},
                   "regressions");

  write_fuzz_seeds(VEL_FUZZ_DIR "/jpc", {
      {"one_effect.jpc", jpc_seed_bytes(one)},
      {"two_effects.jpc", jpc_seed_bytes(two)},
  });
}
