// Seeds of the table fuzz harness, written by the table writers: sound tables of every item kind, an
// unterminated stream path, sequence collections and an animation's sound list.
#include <gtest/gtest.h>

#include <string>

#include "testing/audio_files.hpp"
#include "testing/fuzz_replay.hpp"
#include "testing/sound_table_files.hpp"

TEST(TableFuzzSeeds, WrittenFromTheTableWriters) {
  if (!testing_support::writing_fuzz_seeds()) {
    GTEST_SKIP() << "VELLUMIRE_WRITE_FUZZ_SEEDS=1 writes the seeds";
  }
  using testing_support::BstGroup;
  using testing_support::BstItem;
  using testing_support::BstSection;
  const BstItem effect(0x51, testing_support::bst_se_item(10, 127, 0x0BF73205, 1.5f));
  const BstItem sequence(0x60, testing_support::bst_seq_item(3, 64, 7));
  const BstItem stream(0x70, testing_support::bst_stream_item(0, 127, 0x0039), "/Audiores/Stream/a.ast");
  const BstItem open(0x71, testing_support::bst_stream_item(0, 127, 0), "/Audiores/Stream/b.ast", false);
  const std::string table = testing_support::write_bst(
      {BstSection{true, {BstGroup{true, {effect, BstItem(0x51, "")}}, BstGroup{false, {}}}},
       BstSection{true, {BstGroup{true, {sequence}}}}, BstSection{false, {}},
       BstSection{true, {BstGroup{true, {stream}}}}});
  const std::string unterminated = testing_support::write_bst({BstSection{true, {BstGroup{true, {open}}}}});
  const std::string collection = testing_support::write_bsc({{"\xF1\x02\xFF", "\xFF"}, {"\xF1\x01\xFF"}});
  testing_support::BeWriter animation;
  animation.u16(3);
  animation.zeros(10);
  for (float frame : {0.0f, 5.0f, 12.0f}) {
    animation.f32(frame);
    animation.zeros(28);
  }
  testing_support::write_fuzz_seeds(VEL_FUZZ_DIR "/jaudio2_tables", {
      {"table.bst", table},
      {"unterminated.bst", unterminated},
      {"collection.bsc", collection},
      {"oversized.bsc", testing_support::write_bsc({{"\xFF"}}, 64)},
      {"animation.bin", animation.bytes},
  });
}
