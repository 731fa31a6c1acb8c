// Seeds of the audio archive fuzz harness, written by the archive writers: every command, a bank table
// left open, a cut archive and stream file tables with and without their last terminator.
#include <gtest/gtest.h>

#include <string>

#include "testing/audio_archive_files.hpp"
#include "testing/audio_files.hpp"
#include "testing/fuzz_replay.hpp"
#include "testing/sound_table_files.hpp"

TEST(ArcFuzzSeeds, WrittenFromTheArchiveWriters) {
  if (!testing_support::writing_fuzz_seeds()) {
    GTEST_SKIP() << "VELLUMIRE_WRITE_FUZZ_SEEDS=1 writes the seeds";
  }
  using testing_support::BaaWriter;
  using testing_support::BstGroup;
  using testing_support::BstItem;
  using testing_support::BstSection;
  const std::string table = testing_support::write_bst(
      {BstSection{true, {BstGroup{true, {BstItem(0x51, testing_support::bst_se_item(1, 127, 8, 1.0f))}}}}});
  const std::string bsft = testing_support::write_bsft({"/Audiores/Stream/a.ast", "/b.ast"});
  const std::string every = BaaWriter()
                                .ws(0, std::string(64, '\x01'), 1)
                                .bnk(0, std::string(48, '\x02'))
                                .vbnk(0, 3)
                                .bankList(1, 4)
                                .bnk(0, std::string(48, '\x03'))
                                .bankListEnd()
                                .bst(table)
                                .bstn("BSTN\0\0\0\0\0\0\0\0\0\0\0\x10")
                                .bsc(testing_support::write_bsc({{"\xFF"}}))
                                .bms(0x01000002, "\xFF")
                                .bmsa(0x01000003)
                                .dsqb(256)
                                .sect(2, 6, 3)
                                .bsft(bsft)
                                .build();
  std::string cut = every;
  cut.resize(40);
  testing_support::write_fuzz_seeds(VEL_FUZZ_DIR "/jaudio2_arc", {
      {"every.baa", every},
      {"open_bank_table.baa", BaaWriter().bankList(1, 300).bnk(0, "x").build(false)},
      {"cut.baa", cut},
      {"bfca.baa", BaaWriter().bfca("RARC").bst(table).build()},
      {"open_path.baa", BaaWriter().bsft(testing_support::write_bsft({"/a.ast"}, false)).build(false)},
  });
}
