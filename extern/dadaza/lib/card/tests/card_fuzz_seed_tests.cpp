// Makes the card harness's seeds: a formatted raw image holding two saves, and one save exported from it
// (see testing/fuzz_replay.hpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card/card_raw_file.hpp"
#include "card_test_support.hpp"
#include "testing/fuzz_replay.hpp"

TEST(CardFuzzSeeds, WrittenFromAFormattedCard) {
  if (!testing_support::writing_fuzz_seeds()) {
    GTEST_SKIP() << "VELLUMIRE_WRITE_FUZZ_SEEDS=1 writes the seeds";
  }
  using namespace dadaza::card;
  testing_support::TempDir dir;
  const std::filesystem::path image = dir / "MemoryCardA.USA.raw";
  CardRawFile card;
  card.InitCard("KQ4E", "77");
  EXPECT_FALSE(card.open(image));
  ASSERT_EQ(card.format(ECardSlot::A, ECardSize::Mbit4, EEncoding::ANSI), ECardResult::Ready);
  for (const char* name : {"save0", "options"}) {
    FileHandle handle;
    ASSERT_EQ(card.createFile(name, 2 * 8192ull, handle), ECardResult::Ready);
    const std::string bytes(2 * 8192, name[0]);
    ASSERT_EQ(card.fileWrite(handle, bytes.data(), bytes.size()), ECardResult::Ready);
    card.closeFile(handle);
  }
  ASSERT_EQ(card.commit(), ECardResult::Ready);
  std::vector<char> exported(0x10000);
  const u64 length = card.extractVci("save0", exported.data(), exported.size());
  ASSERT_GT(length, 0u);
  card.close();
  testing_support::write_fuzz_seeds(VEL_FUZZ_DIR "/card", {
      {"formatted_two_saves.raw", testing_support::read_file(image)},
      {"save0.vci", std::string(exported.data(), length)},
  });
}
