// Makes the DVD harness's seeds with the disc image writer (see testing/fuzz_replay.hpp).
#include <gtest/gtest.h>

#include "testing/disc_image.hpp"
#include "testing/fuzz_replay.hpp"

TEST(DvdFuzzSeeds, WrittenFromTheDiscImageWriter) {
  if (!testing_support::writing_fuzz_seeds()) {
    GTEST_SKIP() << "VELLUMIRE_WRITE_FUZZ_SEEDS=1 writes the seeds";
  }
  testing_support::VantorImage nested = testing_support::tiny_vantor_image();
  nested.folder("/empty").file("/a/b/c/deep.bin", "deep").file("/a/b/side.bin", "side");
  testing_support::write_fuzz_seeds(VEL_FUZZ_DIR "/dvd", {
      {"tiny_vantor.iso", testing_support::tiny_vantor_image().build()},
      {"nested_vantor.iso", nested.build()},
  });
}
