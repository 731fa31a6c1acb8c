// The config harness's seeds (see testing/fuzz_replay.hpp).
#include <gtest/gtest.h>

#include "testing/fuzz_replay.hpp"

TEST(ConfigFuzzSeeds, WrittenFromTheseTexts) {
  if (!testing_support::writing_fuzz_seeds()) {
    GTEST_SKIP() << "VELLUMIRE_WRITE_FUZZ_SEEDS=1 writes the seeds";
  }
  testing_support::write_fuzz_seeds(VEL_FUZZ_DIR "/config", {
      {"settings.json", R"({"fuzz.flag": true, "fuzz.number": -4, "fuzz.byte": 200, "fuzz.wide": 18446744073709551615,
 "fuzz.scale": 0.25, "fuzz.ratio": 1e300, "fuzz.name": "Ann\u00e9e", "zeta.unknown": [1, {"b": null}]})"},
      {"nested_unknown.json", R"({"a.b": {"c": [[[{"d": [1, 2, {"e": "f"}]}]]]}, "fuzz.number": "wrong type"})"},
      {"old_key.json", R"({"backend.checkForUpdates": true, /* comment */ "fuzz.flag": 1})"},
  });
}
