// Makes the disc harness's seeds with the fixture writers (see testing/fuzz_replay.hpp).
#include <gtest/gtest.h>

#include "testing/disc_image.hpp"
#include "testing/fuzz_replay.hpp"

TEST(DiscFuzzSeeds, WrittenFromTheFixtureWriters) {
  if (!testing_support::writing_fuzz_seeds()) {
    GTEST_SKIP() << "VELLUMIRE_WRITE_FUZZ_SEEDS=1 writes the seeds";
  }
  testing_support::VantorImage nested = testing_support::tiny_vantor_image();
  nested.file("/a/b/c/deep.bin", "deep");
  testing_support::write_fuzz_seeds(VEL_FUZZ_DIR "/disc", {
      {"tiny_vantor.iso", testing_support::tiny_vantor_image().build()},
      {"nested_vantor.iso", nested.build()},
      {"header_only.iso", testing_support::raw_header_image("KQ4E77", 0x500)},
  });
}
