#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "card/big_endian.hpp"
#include "card/card_format.hpp"

using namespace dadaza::card;

namespace {

std::vector<u16> chain(const BlockAllocationTable& table, u16 first) {
  std::vector<u16> blocks;
  for (u16 block = first; block != 0xFFFF && blocks.size() < 16; block = table.getNextBlock(block)) {
    blocks.push_back(block);
  }
  return blocks;
}

File named(const char* game, const char* maker, const char* name) {
  File f(name);
  std::memcpy(f.game.data(), game, 4);
  std::memcpy(f.maker.data(), maker, 2);
  return f;
}

}  // namespace

TEST(CardChecksum, AllOnesHeaderSumsToFF02) {
  std::vector<u8> bytes(508, 0xFF);
  u16 sum = 1, inv = 1;
  calculateChecksumBE(bytes.data(), 254, sum, inv);
  EXPECT_EQ(sum, 0xFF02);
  EXPECT_EQ(inv, 0);
}

TEST(CardChecksum, WordsAreReadBigEndianAndFFFFBecomesZero) {
  const u8 bytes[] = {0x12, 0x34, 0x00, 0x01};
  u16 sum = 0, inv = 0;
  calculateChecksumBE(bytes, 2, sum, inv);
  EXPECT_EQ(sum, 0x1235);
  EXPECT_EQ(inv, static_cast<u16>((0x1234 ^ 0xFFFF) + (0x0001 ^ 0xFFFF)));
  const u8 ones[] = {0xFF, 0xFF};
  calculateChecksumBE(ones, 1, sum, inv);
  EXPECT_EQ(sum, 0);
  EXPECT_EQ(inv, 0);
}

TEST(CardFileEntry, RoundTripsThroughTheBigEndianForm) {
  std::array<u8, 64> bytes;
  for (size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<u8>(i * 7 + 1);
  }
  File entry = File::from_be(bytes.data());
  EXPECT_EQ(entry.modifiedTime, be::load32(bytes.data() + 0x28));
  EXPECT_EQ(entry.firstBlock, be::load16(bytes.data() + 0x36));
  EXPECT_EQ(entry.blockCount, be::load16(bytes.data() + 0x38));
  EXPECT_EQ(entry.commentAddress, be::load32(bytes.data() + 0x3C));
  std::array<u8, 64> back{};
  entry.to_be(back.data());
  EXPECT_EQ(back, bytes);
}

TEST(CardFileEntry, FreeAndNamedEntries) {
  File free;
  EXPECT_TRUE(free.isFree());
  std::array<u8, 64> bytes{};
  free.to_be(bytes.data());
  for (u8 b : bytes) {
    EXPECT_EQ(b, 0xFF);
  }
  File longName("0123456789012345678901234567890123456789");
  EXPECT_FALSE(longName.isFree());
  EXPECT_EQ(std::string(longName.fileName.data(), 32), "01234567890123456789012345678901");
  longName.to_be(bytes.data());
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[0x3F], 0);
}

TEST(CardDirectory, NewDirectoryIsFreeAndValid) {
  Directory dir;
  EXPECT_TRUE(dir.valid());
  EXPECT_EQ(dir.numFreeFiles(), 127);
  EXPECT_EQ(dir.updateCounter, 0);
  std::vector<u8> block(8192);
  dir.to_be(block.data());
  for (size_t i = 0; i < 0x1FFA; ++i) {
    ASSERT_EQ(block[i], 0xFF) << i;
  }
  Directory back = Directory::from_be(block.data());
  EXPECT_TRUE(back.valid());
  back.files[3].blockCount = 4;
  EXPECT_FALSE(back.valid());
  back.updateChecksum();
  EXPECT_TRUE(back.valid());
}

TEST(CardDirectory, FindsEntriesByGameMakerAndName) {
  Directory dir;
  dir.files[2] = named("KQ4E", "77", "save");
  dir.files[5] = named("KQ4P", "77", "save");
  dir.files[6] = named("KQ4P", "77", "01234567890123456789012345678901");
  EXPECT_EQ(dir.indexForFile(dir.getFile("KQ4P", "77", "save")), 5);
  EXPECT_EQ(dir.indexForFile(dir.getFile("KQ4E", "77", "save")), 2);
  // Codes of the wrong length do not narrow the search.
  EXPECT_EQ(dir.indexForFile(dir.getFile("KQ4", nullptr, "save")), 2);
  EXPECT_EQ(dir.getFile("KQ4E", "01", "save"), nullptr);
  EXPECT_EQ(dir.indexForFile(dir.getFile("KQ4P", "77", "01234567890123456789012345678901")), 6);
  EXPECT_EQ(dir.getFile("KQ4P", "77", "012345678901234567890123456789012"), nullptr);
  EXPECT_EQ(dir.getFile(nullptr, nullptr, "sav"), nullptr);

  EXPECT_EQ(dir.indexForFile(dir.getFirstNonFreeFile(0, "KQ4P", "77")), 5);
  EXPECT_EQ(dir.indexForFile(dir.getFirstNonFreeFile(6, "KQ4P", "77")), 6);
  EXPECT_EQ(dir.getFirstNonFreeFile(7, "KQ4P", "77"), nullptr);
  EXPECT_EQ(dir.getFirstNonFreeFile(127, nullptr, nullptr), nullptr);
  EXPECT_EQ(dir.getFile(127), nullptr);

  File* fresh = dir.getFirstFreeFile("KQ4E", "77", "new");
  EXPECT_EQ(dir.indexForFile(fresh), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(fresh->game.data()), 4), "KQ4E");
  EXPECT_EQ(fresh->blockCount, 0);
  EXPECT_EQ(dir.numFreeFiles(), 123);
  File outside;
  EXPECT_EQ(dir.indexForFile(&outside), -1);
}

TEST(CardDirectory, FullDirectoryHasNoFreeEntry) {
  Directory dir;
  for (auto& f : dir.files) {
    f = named("KQ4E", "77", "x");
  }
  EXPECT_FALSE(dir.hasFreeFile());
  EXPECT_EQ(dir.getFirstFreeFile("KQ4E", "77", "y"), nullptr);
}

TEST(CardBlockTable, FreshTableAllocatesRoundRobin) {
  BlockAllocationTable table(2048);
  EXPECT_TRUE(table.valid());
  EXPECT_EQ(table.freeBlocks, 2043);
  EXPECT_EQ(table.lastAllocated, 4);
  EXPECT_EQ(table.allocateBlocks(3, 2048), 5);
  EXPECT_EQ(chain(table, 5), (std::vector<u16>{5, 6, 7}));
  EXPECT_EQ(table.getNextBlock(7), 0xFFFF);
  EXPECT_EQ(table.freeBlocks, 2040);
  EXPECT_EQ(table.lastAllocated, 7);
  EXPECT_EQ(table.allocateBlocks(1, 2048), 8);
}

TEST(CardBlockTable, AllocationWrapsToTheLowestFreeBlock) {
  BlockAllocationTable table(2048);
  table.map[5 - 5] = 0xFFFF;
  table.lastAllocated = 2047;
  EXPECT_EQ(table.allocateBlocks(2, 2048), 6);
  EXPECT_EQ(chain(table, 6), (std::vector<u16>{6, 7}));
}

TEST(CardBlockTable, AllocationFailsWhenTheChainCannotBeCompleted) {
  BlockAllocationTable table(64);
  for (u16 b = 5; b < 62; ++b) {
    table.map[b - 5] = 0xFFFF;
  }
  EXPECT_EQ(table.allocateBlocks(3, 64), 0xFFFF);
  table.freeBlocks = 0;
  EXPECT_EQ(table.nextFreeBlock(64, 5), 0xFFFF);
}

TEST(CardBlockTable, DamagedLastAllocatedNeverIndexesBeforeTheMap) {
  BlockAllocationTable table(64);
  table.lastAllocated = 0xFFFF;  // next start wraps to 0
  EXPECT_EQ(table.allocateBlocks(1, 64), 5);
  table.lastAllocated = 1;
  EXPECT_EQ(table.nextFreeBlock(64, 2), 6);
}

TEST(CardBlockTable, ClearFreesOnlyAWholeChain) {
  BlockAllocationTable table(2048);
  ASSERT_EQ(table.allocateBlocks(3, 2048), 5);
  BlockAllocationTable before = table;
  EXPECT_FALSE(table.clear(5, 2));
  EXPECT_EQ(table.map, before.map);
  EXPECT_EQ(table.freeBlocks, before.freeBlocks);
  EXPECT_TRUE(table.clear(5, 3));
  EXPECT_EQ(table.freeBlocks, 2043);
  EXPECT_EQ(table.map[0], 0);
  EXPECT_EQ(table.map[2], 0);
  EXPECT_FALSE(table.clear(5, 1));  // now a free block
}

TEST(CardBlockTable, ClearRefusesLoopsAndBlocksOutsideTheMap) {
  BlockAllocationTable table(2048);
  table.map[5 - 5] = 6;
  table.map[6 - 5] = 5;  // 5 -> 6 -> 5 ...
  EXPECT_FALSE(table.clear(5, 2));
  EXPECT_FALSE(table.clear(5, 3));
  table.map[6 - 5] = 3;  // into the system area
  EXPECT_FALSE(table.clear(5, 3));
  EXPECT_FALSE(table.clear(3, 1));
  EXPECT_EQ(table.map[0], 6);
}

TEST(CardBlockTable, NextBlockOutsideTheMapEndsTheChain) {
  BlockAllocationTable table(2048);
  table.map.fill(9);
  EXPECT_EQ(table.getNextBlock(4), 0xFFFF);
  EXPECT_EQ(table.getNextBlock(4087), 0xFFFF);
  EXPECT_EQ(table.getNextBlock(4086), 9);
}

TEST(CardBlockTable, CollectChainBoundsEveryWalk) {
  BlockAllocationTable table(64);
  ASSERT_EQ(table.allocateBlocks(3, 64), 5);
  std::vector<u16> blocks;
  EXPECT_TRUE(collect_chain(table, 5, 64, blocks));
  EXPECT_EQ(blocks, (std::vector<u16>{5, 6, 7}));
  EXPECT_TRUE(collect_chain(table, 0xFFFF, 64, blocks));
  EXPECT_TRUE(blocks.empty());

  table.map[7 - 5] = 5;  // loop
  EXPECT_FALSE(collect_chain(table, 5, 64, blocks));
  table.map[7 - 5] = 64;  // beyond the card
  EXPECT_FALSE(collect_chain(table, 5, 64, blocks));
  table.map[7 - 5] = 9;  // a free block inside the chain
  EXPECT_FALSE(collect_chain(table, 5, 64, blocks));
  EXPECT_FALSE(collect_chain(table, 2, 64, blocks));
}

TEST(CardBlockTable, RoundTripsAndChecksWordsAfterTheChecksum) {
  BlockAllocationTable table(128);
  table.allocateBlocks(2, 128);
  table.updateChecksum();
  std::vector<u8> block(8192);
  table.to_be(block.data());
  EXPECT_EQ(be::load16(block.data() + 6), 123 - 2);
  EXPECT_EQ(be::load16(block.data() + 10), 6);
  BlockAllocationTable back = BlockAllocationTable::from_be(block.data());
  EXPECT_TRUE(back.valid());
  back.map[4090] = 1;
  EXPECT_FALSE(back.valid());
}

TEST(CardHeaderBlock, RoundTripAndSerial) {
  CardHeader header;
  for (u8 i = 0; i < 12; ++i) {
    header.serial[i] = i;
  }
  header.formatTime = 0x0102030405060708ull;
  header.sizeMbits = 4;
  header.updateChecksum();
  std::vector<u8> block(8192);
  header.to_be(block.data());
  EXPECT_EQ(be::load16(block.data() + 0x22), 4);
  EXPECT_EQ(block[0x200], 0xFF);
  CardHeader back = CardHeader::from_be(block.data());
  EXPECT_TRUE(back.valid());
  u64 expect = be::load64(block.data()) ^ be::load64(block.data() + 8) ^ be::load64(block.data() + 16) ^
               be::load64(block.data() + 24);
  EXPECT_EQ(back.serialNumber(), expect);
  back.encoding = 1;
  EXPECT_FALSE(back.valid());
}

TEST(CardClock, CountsLocalSecondsSince2000) {
  const char* oldTz = std::getenv("TZ");
  std::string saved = oldTz != nullptr ? oldTz : "";
  detail::set_wall_clock([]() -> s64 { return 946684800 + 3600; });
  setenv("TZ", "UTC0", 1);
  tzset();
  EXPECT_EQ(getVCTime(), 3600u);
  setenv("TZ", "XST-2", 1);  // two hours east, no daylight saving
  tzset();
  EXPECT_EQ(getVCTime(), 3600u + 7200u);
  if (oldTz != nullptr) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
  detail::set_wall_clock(nullptr);
}

struct StatusCase {
  u8 banner;
  u16 iconFormats;
  u32 paletteOffset;
  u32 icon1;
  u32 iconPalette;
  u32 data;
};

TEST(CardStatus, DerivesOffsetsFromBannerAndIcons) {
  const StatusCase cases[] = {
      // direct banner, one direct icon
      {2, 0x0002, 100 + 6144, 100 + 6144 + 2048, 0xFFFFFFFF, 100 + 6144 + 2048},
      // palette banner, one palette icon
      {1, 0x0001, 100 + 3584, 100 + 3584 + 512 + 1024, 100 + 3584 + 512 + 1024, 100 + 3584 + 512 + 1024 + 512},
      // no banner, icons 0 and 2 direct, icon 1 none
      {0, 0x0022, 100, 100 + 2048, 0xFFFFFFFF, 100 + 4096},
  };
  for (const auto& c : cases) {
    File entry("save");
    entry.blockCount = 2;
    entry.iconAddress = 100;
    entry.bannerFlags = c.banner;
    entry.iconFormats = c.iconFormats;
    entry.commentAddress = 40;
    CardStat stat;
    file_status(entry, stat);
    EXPECT_EQ(stat.length, 16384u);
    EXPECT_EQ(stat.bannerOffset, 100u);
    EXPECT_EQ(stat.bannerPaletteOffset, c.paletteOffset);
    EXPECT_EQ(stat.iconOffsets[1], c.icon1);
    EXPECT_EQ(stat.iconPaletteOffset, c.iconPalette);
    EXPECT_EQ(stat.dataOffset, c.data);
    EXPECT_EQ(stat.commentAddress, 40u);
  }
}

TEST(CardStatus, NoIconsGiveDataAfterTheComment) {
  File entry("save");
  entry.iconAddress = 0xFFFFFFFF;
  entry.commentAddress = 0;
  entry.bannerFlags = 0xC2;
  CardStat stat;
  file_status(entry, stat);
  EXPECT_EQ(stat.dataOffset, 64u);
  EXPECT_EQ(stat.bannerOffset, 0xFFFFFFFFu);
  EXPECT_EQ(stat.iconOffsets[7], 0xFFFFFFFFu);
  EXPECT_EQ(stat.iconPaletteOffset, 0xFFFFFFFFu);
  EXPECT_EQ(stat.bannerFormat, 0xC2);
  EXPECT_EQ(std::string(stat.fileName.data()), "save");
}
