// The effect-line fuzz seeds, written from the fixture writer.
#include <gtest/gtest.h>

#include <string>

#include "testing/bfc_writer.hpp"
#include "testing/fuzz_replay.hpp"

TEST(FxLineSeeds, SeedsAreTheWritersArchives) {
  using testing_support::bfc_archive;
  using testing_support::bfc_file;
  using testing_support::numbered_bfc_config;
  std::string shortened = bfc_file(numbered_bfc_config(1));
  shortened.resize(30);
  testing_support::BfcConfig wide = numbered_bfc_config(2);
  wide.left.feedback_frame = 255;
  wide.right.send1 = 200;
  testing_support::write_fuzz_seeds(VEL_FUZZ_DIR "/fxline", {
      {"three.arc", bfc_archive({bfc_file(numbered_bfc_config(0)), bfc_file(numbered_bfc_config(1)),
                                 bfc_file(numbered_bfc_config(2))})},
      {"malformed.arc", bfc_archive({shortened, bfc_file(wide), ""})},
  });
}
