// The data_location.json harness's seeds (see testing/fuzz_replay.hpp).
#include <gtest/gtest.h>

#include "testing/fuzz_replay.hpp"

TEST(DataLocationFuzzSeeds, WrittenFromTheseTexts) {
  if (!testing_support::writing_fuzz_seeds()) {
    GTEST_SKIP() << "VELLUMIRE_WRITE_FUZZ_SEEDS=1 writes the seeds";
  }
  testing_support::write_fuzz_seeds(VEL_FUZZ_DIR "/data_location", {
      {"custom.json", R"({"version": 1, "mode": "custom", "customPath": "/media/games/Vellumire", "previousPath": "/old"})"},
      {"portable.json", R"({"version": 1, "mode": "portable"} trailing)"},
      {"default.json", R"({"version": 1, "mode": "default", "customPath": 7})"},
  });
}
