// Makes the display-list harness's seeds (see testing/fuzz_replay.hpp).
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "testing/fuzz_replay.hpp"

namespace dl_fuzz_seed_tests {
namespace {

struct Seed {
  std::string s;
  Seed& u8(uint8_t v) {
    s.push_back(static_cast<char>(v));
    return *this;
  }
  Seed& u16(uint16_t v) { return u8(static_cast<uint8_t>(v >> 8)).u8(static_cast<uint8_t>(v)); }
  Seed& u32(uint32_t v) { return u16(static_cast<uint16_t>(v >> 16)).u16(static_cast<uint16_t>(v)); }
  Seed& bytes(std::initializer_list<uint8_t> v) {
    for (uint8_t b : v) {
      u8(b);
    }
    return *this;
  }
  Seed& vertices(uint32_t n, uint32_t stride) {
    for (uint32_t i = 0; i < n * stride; ++i) {
      u8(static_cast<uint8_t>(i * 7));
    }
    return *this;
  }
};

TEST(DlFuzzSeeds, WrittenFromTheListBuilder) {
  if (!testing_support::writing_fuzz_seeds()) {
    GTEST_SKIP() << "VELLUMIRE_WRITE_FUZZ_SEEDS=1 writes the seeds";
  }
  // Position index16, normal index8 with three indices, colour 0 direct RGBA8: 9 bytes per vertex.
  Seed model;
  model.u8(9).u8(3).bytes({9, 3, 10, 2, 11, 1}).u8(3).bytes({9, 1, 4, 0, 10, 2, 3, 0, 11, 1, 5, 0});
  model.bytes({0x61, 0x45, 0, 0, 2}).bytes({0x08, 0x50, 0, 0, 0x06, 0x00});
  model.bytes({0x10, 0, 1, 0x10, 0x00, 0, 0, 0, 1, 0, 0, 0, 2}).bytes({0x20, 0, 3, 0xB0, 0x00}).u8(0x48);
  model.u8(0x98).u16(4).vertices(4, 9).u8(0x00).u8(0xA0).u16(5).vertices(5, 9);
  model.u8(0x90).u16(3).vertices(3, 9).u8(0x80).u16(4).vertices(4, 9).u8(0xA8).u16(2).vertices(2, 9);
  model.u8(0x50).u16(0x0041).u8(0x90).u16(3).u32(3).bytes({0, 0, 1, 0, 2, 0}).vertices(3, 9);
  // Matrix index and texture coordinates as 8-bit indices, no format records: 3 bytes per vertex.
  Seed indexed;
  indexed.u8(3).u8(3).bytes({0, 1, 9, 2, 13, 2}).u8(0);
  indexed.u8(0x83).u16(8).vertices(8, 3).u8(0x9B).u16(3).vertices(3, 3).u8(0x40).u32(0).u32(32);
  indexed.u8(0xB3).u16(2).vertices(2, 3).u8(0x93).u16(6).vertices(6, 3);
  testing_support::write_fuzz_seeds(VEL_FUZZ_DIR "/gx_dl", {
      {"model.bin", model.s},
      {"indexed.bin", indexed.s},
  });
}

}  // namespace
}  // namespace dl_fuzz_seed_tests
