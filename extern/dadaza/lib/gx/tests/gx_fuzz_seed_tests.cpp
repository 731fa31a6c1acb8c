// Makes the command-stream harness's seeds with the stream builder (see testing/fuzz_replay.hpp).
#include <gtest/gtest.h>

#include <string>

#include "gx_test_support.hpp"
#include "testing/fuzz_replay.hpp"

namespace {

std::string gx_fuzz_bytes(const gx_test::Stream& stream) { return {stream.bytes.begin(), stream.bytes.end()}; }

}  // namespace

TEST(GxFuzzSeeds, WrittenFromTheStreamBuilder) {
  if (!testing_support::writing_fuzz_seeds()) {
    GTEST_SKIP() << "VELLUMIRE_WRITE_FUZZ_SEEDS=1 writes the seeds";
  }
  using namespace dadaza::gx;
  gx_test::Stream draws;
  draws.cp(0x50, GX_DIRECT << 9).cp(0x73, (GX_F32 << 1) | 1).u8(0x90 | 3).u16(3);
  for (int i = 0; i < 9; ++i) {
    draws.f32(static_cast<float>(i));
  }
  draws.host(GX_DADAZA_DRAW_SIZED).u8(0x98 | 3).u32(36);
  for (int i = 0; i < 9; ++i) {
    draws.f32(2.0f);
  }
  draws.host(GX_DADAZA_DRAW_INDEXED).u8(0x90 | 3).u16(1).u32(3).raw({0, 0, 0, 0, 0, 0});
  draws.f32(0).f32(0).f32(0).bp(0x45, 2);
  gx_test::Stream registers;
  registers.bp(0x51, 7).xf_floats(0x101A, {150.0f, -100.0f, 16777215.0f, 500.0f, 460.0f, 16777215.0f});
  registers.cp(0xB0, 12).u8(0x20).u16(0).u16(0xB000).u8(0x48);
  gx_test::Stream host;
  host.host(GX_DADAZA_VIEWPORT_RENDER).f32(0).f32(0).f32(640).f32(480).f32(0).f32(1);
  host.host(GX_DADAZA_SCISSOR_RENDER).u32(0).u32(0).u32(640).u32(480);
  host.host(GX_DADAZA_PUSH_DEBUG_GROUP).str("pass").host(GX_DADAZA_BEGIN_FRAMEBUFFER).u32(256).u32(128);
  host.host(GX_DADAZA_TEX_COPY_SRC).u32(0).u32(0).u32(64).u32(64);
  host.host(GX_DADAZA_END_FRAMEBUFFER).host(GX_DADAZA_POP_DEBUG_GROUP);
  host.host(GX_DADAZA_OUTSIDE_LIST).u32(5).bp(0x51, 3);
  testing_support::write_fuzz_seeds(VEL_FUZZ_DIR "/gx", {
      {"draws.bin", gx_fuzz_bytes(draws)},
      {"registers.bin", gx_fuzz_bytes(registers)},
      {"host_commands.bin", gx_fuzz_bytes(host)},
  });
}
