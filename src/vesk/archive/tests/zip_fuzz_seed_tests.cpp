// Makes the zip harness's seeds with the zip writer (see testing/fuzz_replay.hpp).
#include <gtest/gtest.h>

#include "testing/fuzz_replay.hpp"
#include "testing/zip_writer.hpp"

TEST(ZipFuzzSeeds, WrittenFromTheZipWriter) {
  if (!testing_support::writing_fuzz_seeds()) {
    GTEST_SKIP() << "VELLUMIRE_WRITE_FUZZ_SEEDS=1 writes the seeds";
  }
  using testing_support::make_zip;
  testing_support::write_fuzz_seeds(VEL_FUZZ_DIR "/zip", {
      {"mod_package.zip", make_zip({{"mod.json", "{\"id\":\"a\"}"}, {"res/a.bin", "abc"}, {"res/", "", 0x10}})},
      {"nested.zip", make_zip({{"a/b/c.txt", "deep"}, {"a/d.txt", std::string(300, 'z')}})},
      {"empty.zip", make_zip({})},
  });
}
