// Makes the message harness's seeds with the message-file writer (see testing/fuzz_replay.hpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/bmg_writer.hpp"
#include "testing/fuzz_replay.hpp"

namespace {

std::string seed_bytes(const testing_support::BmgWriter& w) {
  const std::vector<uint8_t> bytes = w.write();
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(MessageFuzzSeeds, WrittenFromTheMessageWriter) {
  if (!testing_support::writing_fuzz_seeds()) {
    GTEST_SKIP() << "VELLUMIRE_WRITE_FUZZ_SEEDS=1 writes the seeds";
  }
  using testing_support::bmg_be16;
  using testing_support::bmg_be32;
  using testing_support::bmg_tag;
  testing_support::BmgWriter tags;
  tags.group = 0;
  tags.texts = {
      "A" + bmg_tag(0xF5, 2, bmg_be32(2) + bmg_be32(4)) + std::string("B\0X\0Y", 5),
      "q" + bmg_tag(0xF7, 3, bmg_be16(2) + bmg_be32(0x00000002) + bmg_be32(0x00000003)) + "z",
      "n" + bmg_tag(0xFD, 3) + bmg_tag(0xFE, 1) + bmg_tag(0xFF, 5, bmg_be16(0) + bmg_be16(0)) + "m",
      "j" + bmg_tag(0xFC, 0) + bmg_tag(0xFF, 6, bmg_be32(1)) + bmg_tag(0x10, 2, "data"),
      "c" + bmg_tag(0xF6, 2, bmg_be16(0) + bmg_be16(2)) + std::string("P\0Q", 3) +
          bmg_tag(0xFA, 1, bmg_be32(2)) + bmg_tag(0xF9, 4),
  };
  tags.with_mid1 = true;
  tags.ids = {10, 20, 30, 40, 50};
  tags.with_str1 = true;
  tags.str1 = std::string("name\0", 5);
  tags.extra_blocks = {{"FLW1", std::string(16, '\0')}};

  testing_support::BmgWriter utf8;
  utf8.encoding = 4;
  utf8.group = 7;
  utf8.texts = {"\xE3\x81\x82" "a" + bmg_tag(0xFD, 1), "\xF0\x9F\x98\x80"};
  utf8.with_mid1 = true;
  utf8.mid1_sort = 0;
  utf8.mid1_format = 1;
  utf8.ids = {0x1205, 0x1001};

  testing_support::BmgWriter sjis;
  sjis.encoding = 3;
  sjis.group = 2;
  sjis.entry_size = 12;
  sjis.texts = {"\x82\xA0\xA5" + bmg_tag(0xFB, 1, bmg_be16(0)) + bmg_tag(0xF8, 1, bmg_be16(1) + bmg_be16(0))};

  testing_support::BmgWriter wide;
  wide.encoding = 2;
  wide.group = 1;
  wide.texts = {std::string("\x00" "a\x00\x1A", 4) + std::string("\x07\xFD\x00\x00", 4) + std::string("\x00z", 2)};

  testing_support::write_fuzz_seeds(VEL_FUZZ_DIR "/message", {
      {"tags.bmg", seed_bytes(tags)},
      {"utf8.bmg", seed_bytes(utf8)},
      {"shift_jis.bmg", seed_bytes(sjis)},
      {"two_byte.bmg", seed_bytes(wide)},
  });
}
