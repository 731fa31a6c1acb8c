#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "card/card_raw_file.hpp"
#include "card_test_support.hpp"

using namespace card_test;

namespace {

class RawCard : public CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    image = dir / "MemoryCardA.USA.raw";
    card = std::make_unique<CardRawFile>();
    card->InitCard("KQ4E", "77");
  }

  // A freshly formatted card of the given size at `image`.
  void format(ECardSize size = ECardSize::Mbit4) {
    EXPECT_FALSE(card->open(image));
    ASSERT_EQ(card->format(ECardSlot::A, size, EEncoding::ANSI), ECardResult::Ready);
  }

  std::unique_ptr<CardRawFile> reopen() {
    auto other = std::make_unique<CardRawFile>();
    other->InitCard("KQ4E", "77");
    EXPECT_TRUE(other->open(image));
    return other;
  }

  FileHandle create(const char* name, u32 blocks) {
    FileHandle handle;
    EXPECT_EQ(card->createFile(name, blocks * 8192ull, handle), ECardResult::Ready) << name;
    return handle;
  }

  std::filesystem::path image;
  std::unique_ptr<CardRawFile> card;
};

}  // namespace

TEST_F(RawCard, FormatWritesAFullImageWithEmptyTables) {
  format();
  EXPECT_EQ(std::filesystem::file_size(image), 64u * 8192u);
  EXPECT_EQ(card->getError(), ECardResult::Ready);
  s32 freeBytes = 0, freeFiles = 0;
  card->getFreeBlocks(freeBytes, freeFiles);
  EXPECT_EQ(freeBytes, 59 * 8192);
  EXPECT_EQ(freeFiles, 127);

  std::string bytes = bytes_of(image);
  EXPECT_EQ(be16_at(bytes, 0x22), 4);
  EXPECT_EQ(be16_at(bytes, 0x14), 0xFFFF);
  EXPECT_EQ(be16_at(bytes, 0x16), 0xFF40);
  EXPECT_EQ(be16_at(bytes, 0x6006), 59);  // free blocks of table copy 0
  EXPECT_EQ(be16_at(bytes, 0x6008), 4);   // last allocated
  for (size_t i = 0xA000; i < bytes.size(); ++i) {
    ASSERT_EQ(static_cast<u8>(bytes[i]), 0xFF) << i;
  }
  EXPECT_FALSE(std::filesystem::exists(image.string() + ".tmp"));

  auto other = reopen();
  EXPECT_EQ(other->getError(), ECardResult::Ready);
  u64 serial = 0, again = 0;
  card->getSerial(serial);
  other->getSerial(again);
  EXPECT_EQ(serial, again);
}

TEST_F(RawCard, SlotsGetDifferentSerialNumbers) {
  format();
  u64 serialA = 0;
  card->getSerial(serialA);
  auto b = std::make_unique<CardRawFile>();
  b->open(dir / "b.raw");
  ASSERT_EQ(b->format(ECardSlot::B, ECardSize::Mbit4, EEncoding::ANSI), ECardResult::Ready);
  u64 serialB = 0;
  b->getSerial(serialB);
  EXPECT_NE(serialA, serialB);
  u16 sum = 0, inv = 0;
  b->getChecksum(sum, inv);
  std::string bytes = bytes_of(dir / "b.raw");
  EXPECT_EQ(sum, be16_at(bytes, 0x1FC));
  EXPECT_EQ(inv, be16_at(bytes, 0x1FE));
}

TEST_F(RawCard, CreateOnAFullSizeCardChainsBlocksAndCommitsToTheOtherCopies) {
  format(ECardSize::Mbit128);
  EXPECT_EQ(std::filesystem::file_size(image), 16777216u);
  FileHandle handle = create("save", 3);
  EXPECT_EQ(handle.index, 0u);
  EXPECT_EQ(card->directory().files[0].firstBlock, 5);
  EXPECT_EQ(card->blockTable().getNextBlock(5), 6);
  EXPECT_EQ(card->blockTable().getNextBlock(6), 7);
  EXPECT_EQ(card->blockTable().getNextBlock(7), 0xFFFF);
  EXPECT_EQ(card->blockTable().freeBlocks, 2040);
  ASSERT_EQ(card->commit(), ECardResult::Ready);
  EXPECT_EQ(card->currentDirIndex(), 0);
  EXPECT_EQ(card->currentBatIndex(), 0);

  std::string bytes = bytes_of(image);
  EXPECT_EQ(be16_at(bytes, 0x2000 + 0x1FFA), 1);  // directory copy 0
  EXPECT_EQ(be16_at(bytes, 0x4000 + 0x1FFA), 0);  // directory copy 1
  EXPECT_EQ(be16_at(bytes, 0x6004), 1);
  EXPECT_EQ(be16_at(bytes, 0x8004), 0);
  EXPECT_EQ(be16_at(bytes, 0x6006), 2040);
  EXPECT_EQ(be16_at(bytes, 0x8006), 2043);
  EXPECT_EQ(bytes.substr(0x2000 + 8, 4), "save");
  EXPECT_EQ(static_cast<u8>(bytes[0x4000]), 0xFF);
}

TEST_F(RawCard, CreateRefusesBadRequests) {
  format();
  create("save", 1);
  FileHandle handle{3, 9};
  struct Case {
    const char* name;
    u64 size;
    ECardResult result;
  } cases[] = {
      {"zero", 0, ECardResult::Fatal},
      {"odd", 100, ECardResult::Fatal},
      {"012345678901234567890123456789012", 8192, ECardResult::NameTooLong},
      {"save", 8192, ECardResult::AlreadyExists},
      {"big", 59 * 8192, ECardResult::InsufficientSpace},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(card->createFile(c.name, c.size, handle), c.result) << c.name;
    EXPECT_EQ(handle.index, kNoFile);
  }
  // Another game's save of the same name is a different file.
  card->setCurrentGame("KQ4P");
  EXPECT_EQ(card->createFile("save", 8192, handle), ECardResult::Ready);
}

TEST_F(RawCard, FullDirectoryHasNoSlot) {
  format(ECardSize::Mbit16);
  for (int i = 0; i < 127; ++i) {
    create(("f" + std::to_string(i)).c_str(), 1);
  }
  FileHandle handle;
  EXPECT_EQ(card->createFile("one-more", 8192, handle), ECardResult::NoDirectorySlot);
  s32 freeBytes = 0, freeFiles = 0;
  card->getFreeBlocks(freeBytes, freeFiles);
  EXPECT_EQ(freeFiles, 0);
  EXPECT_EQ(freeBytes, (251 - 127) * 8192);
}

TEST_F(RawCard, WriteAndReadAcrossBlocksSurviveAReopen) {
  format();
  create("other", 1);
  FileHandle handle = create("save", 3);
  std::vector<u8> data = pattern(20000, 3);
  handle.offset = 100;
  ASSERT_EQ(card->fileWrite(handle, data.data(), data.size()), ECardResult::Ready);
  EXPECT_EQ(handle.offset, 20100);
  EXPECT_EQ(card->tell(handle), 20100);

  // The write also put the new directory on disk, in the same replacement.
  auto other = reopen();
  FileHandle read;
  ASSERT_EQ(other->openFile("save", read), ECardResult::Ready);
  EXPECT_EQ(read.index, 1u);
  std::vector<u8> back(data.size());
  other->seek(read, 100, SeekOrigin::Begin);
  ASSERT_EQ(other->fileRead(read, back.data(), back.size()), ECardResult::Ready);
  EXPECT_EQ(back, data);
  EXPECT_EQ(read.offset, 20100);

  // The data sits in blocks 6, 7 and 8 of the image.
  std::string bytes = bytes_of(image);
  EXPECT_EQ(static_cast<u8>(bytes[6 * 8192 + 100]), data[0]);
  EXPECT_EQ(static_cast<u8>(bytes[7 * 8192]), data[8092]);

  other->seek(read, 8192, SeekOrigin::End);
  EXPECT_EQ(read.offset, 16384);
  other->seek(read, -16, SeekOrigin::Current);
  EXPECT_EQ(read.offset, 16368);
}

TEST_F(RawCard, WritesStayInsideTheFile) {
  format();
  FileHandle handle = create("save", 2);
  u8 byte = 1;
  handle.offset = 16384;
  EXPECT_EQ(card->fileWrite(handle, &byte, 1), ECardResult::OutOfRange);
  EXPECT_EQ(card->fileWrite(handle, &byte, 0), ECardResult::Ready);
  handle.offset = -1;
  EXPECT_EQ(card->fileWrite(handle, &byte, 1), ECardResult::OutOfRange);
  EXPECT_EQ(card->fileRead(handle, &byte, 1), ECardResult::OutOfRange);
  handle.offset = 16000;
  std::vector<u8> big(500);
  EXPECT_EQ(card->fileWrite(handle, big.data(), big.size()), ECardResult::OutOfRange);
  EXPECT_EQ(card->fileRead(handle, big.data(), big.size()), ECardResult::NoFile);  // chain ends first
  FileHandle free{5, 0};
  EXPECT_EQ(card->fileWrite(free, &byte, 1), ECardResult::NoFile);
  FileHandle beyond{127, 0};
  EXPECT_EQ(card->fileWrite(beyond, &byte, 1), ECardResult::NoFile);
  EXPECT_EQ(card->fileRead(beyond, &byte, 1), ECardResult::NoFile);
}

TEST_F(RawCard, NullHandlesReportToStandardError) {
  format();
  FileHandle none;
  u8 byte = 0;
  CardStat stat;
  testing::internal::CaptureStderr();
  EXPECT_EQ(card->fileRead(none, &byte, 1), ECardResult::NoFile);
  EXPECT_EQ(card->fileWrite(none, &byte, 1), ECardResult::NoFile);
  EXPECT_EQ(card->getStatus(none, stat), ECardResult::NoFile);
  card->seek(none, 0, SeekOrigin::Begin);
  EXPECT_EQ(card->nextFile(none).index, kNoFile);
  std::string expected;
  for (int i = 0; i < 5; ++i) {
    expected += "Attempted to access null file\n";
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
}

TEST_F(RawCard, DeleteFreesTheChainAndTheEntry) {
  format();
  create("a", 2);
  create("b", 3);
  ASSERT_EQ(card->commit(), ECardResult::Ready);
  const u16 before = card->blockTable().freeBlocks;
  EXPECT_EQ(card->deleteFile("b"), ECardResult::Ready);
  EXPECT_EQ(card->blockTable().freeBlocks, before + 3);
  EXPECT_TRUE(card->directory().files[1].isFree());
  EXPECT_EQ(card->deleteFile("b"), ECardResult::NoFile);
  EXPECT_EQ(card->deleteFile(0u), ECardResult::Ready);
  EXPECT_EQ(card->deleteFile(0u), ECardResult::Ready);  // a free entry stays free
  EXPECT_EQ(card->deleteFile(127u), ECardResult::NoFile);
  EXPECT_EQ(card->blockTable().freeBlocks, 59);
  ASSERT_EQ(card->commit(), ECardResult::Ready);
  auto other = reopen();
  FileHandle handle;
  EXPECT_EQ(other->openFile("a", handle), ECardResult::NoFile);
  s32 freeBytes = 0, freeFiles = 0;
  other->getFreeBlocks(freeBytes, freeFiles);
  EXPECT_EQ(freeBytes, 59 * 8192);
}

TEST_F(RawCard, RenameKeepsTheData) {
  format();
  FileHandle handle = create("old", 1);
  std::vector<u8> data = pattern(64, 1);
  ASSERT_EQ(card->fileWrite(handle, data.data(), data.size()), ECardResult::Ready);
  create("taken", 1);
  EXPECT_EQ(card->renameFile("old", "012345678901234567890123456789012"), ECardResult::NameTooLong);
  EXPECT_EQ(card->renameFile("missing", "x"), ECardResult::NoFile);
  EXPECT_EQ(card->renameFile("old", "taken"), ECardResult::AlreadyExists);
  EXPECT_EQ(card->renameFile("old", "01234567890123456789012345678901"), ECardResult::Ready);
  ASSERT_EQ(card->commit(), ECardResult::Ready);
  auto other = reopen();
  FileHandle renamed;
  ASSERT_EQ(other->openFile("01234567890123456789012345678901", renamed), ECardResult::Ready);
  std::vector<u8> back(64);
  ASSERT_EQ(other->fileRead(renamed, back.data(), back.size()), ECardResult::Ready);
  EXPECT_EQ(back, data);
}

TEST_F(RawCard, StatusStoresTheIconFieldsOnly) {
  format();
  FileHandle handle = create("save", 2);
  CardStat stat;
  ASSERT_EQ(card->getStatus(handle, stat), ECardResult::Ready);
  EXPECT_EQ(stat.length, 16384u);
  EXPECT_EQ(stat.modifiedTime, static_cast<u32>(getVCTime()));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stat.gameCode.data()), 4), "KQ4E");
  EXPECT_EQ(stat.iconAddress, 0u);  // a raw card's new entry leaves it at 0
  stat.bannerFormat = 2;
  stat.iconAddress = 0;
  stat.iconFormats = 2;
  stat.iconSpeeds = 3;
  stat.commentAddress = 0x1000;
  stat.length = 1;
  stat.fileName.fill('z');
  ASSERT_EQ(card->setStatus(0u, stat), ECardResult::Ready);
  ASSERT_EQ(card->commit(), ECardResult::Ready);
  auto other = reopen();
  CardStat back;
  ASSERT_EQ(other->getStatus(0u, back), ECardResult::Ready);
  EXPECT_EQ(back.length, 16384u);
  EXPECT_EQ(std::string(back.fileName.data()), "save");
  EXPECT_EQ(back.bannerFormat, 2);
  EXPECT_EQ(back.iconFormats, 2);
  EXPECT_EQ(back.iconSpeeds, 3);
  EXPECT_EQ(back.commentAddress, 0x1000u);
  EXPECT_EQ(back.iconOffsets[0], 6144u);
  EXPECT_EQ(back.dataOffset, 6144u + 2048u);
  EXPECT_EQ(other->getStatus(1u, back), ECardResult::NoFile);
  EXPECT_EQ(other->setStatus(127u, back), ECardResult::NoFile);
}

TEST_F(RawCard, ListsOnlyTheCurrentGamesSaves) {
  format();
  create("one", 1);
  card->setCurrentGame("KQ4P");
  create("foreign", 1);
  card->setCurrentGame("KQ4E");
  create("two", 1);
  std::vector<std::string> names;
  for (FileHandle h = card->firstFile(); h.index != kNoFile; h = card->nextFile(h)) {
    names.emplace_back(card->getFilename(h), strnlen(card->getFilename(h), 32));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(card->getFilename(FileHandle{}), nullptr);
}

TEST_F(RawCard, CurrentCodesTakeOnlyExactLengths) {
  card->setCurrentGame("KQ4");
  EXPECT_STREQ(card->getCurrentGame(), "KQ4E");
  card->setCurrentGame(nullptr);
  EXPECT_EQ(card->getCurrentGame(), nullptr);
  card->setCurrentMaker("777");
  EXPECT_STREQ(card->getCurrentMaker(), "77");
  card->setCurrentMaker(nullptr);
  EXPECT_EQ(card->getCurrentMaker(), nullptr);
}

TEST_F(RawCard, PermissionsChangeInPlace) {
  format();
  FileHandle handle = create("save", 1);
  EXPECT_FALSE(card->isPublic(handle));
  EXPECT_TRUE(card->canCopy(handle));
  EXPECT_TRUE(card->setPublic(handle, true));
  EXPECT_TRUE(card->setCanCopy(handle, false));
  EXPECT_TRUE(card->setCanMove(handle, false));
  EXPECT_EQ(card->directory().files[0].permissions, 0x04 | 0x08 | 0x10);
  EXPECT_TRUE(card->isPublic(handle));
  EXPECT_FALSE(card->canCopy(handle));
  EXPECT_FALSE(card->canMove(handle));
  EXPECT_FALSE(card->setPublic(FileHandle{}, true));
}

TEST_F(RawCard, CheckIsCorruptedUntilFormatted) {
  format();
  std::string bytes = bytes_of(image);
  bytes[0x30] = 0;  // header padding: checksum no longer matches
  testing_support::write_file(image, bytes);
  auto other = reopen();
  EXPECT_EQ(other->getError(), ECardResult::Corrupted);
  EXPECT_EQ(other->format(ECardSlot::A, ECardSize::Mbit4, EEncoding::ANSI), ECardResult::Ready);
  EXPECT_EQ(other->getError(), ECardResult::Ready);
  EXPECT_EQ(reopen()->getError(), ECardResult::Ready);
}

TEST_F(RawCard, BothTableCopiesBadIsCorrupted) {
  format();
  std::string bytes = bytes_of(image);
  bytes[0x6010] = 1;
  bytes[0x8010] = 1;
  testing_support::write_file(image, bytes);
  EXPECT_EQ(reopen()->getError(), ECardResult::Corrupted);
}

TEST_F(RawCard, ABadDirectoryCopyLoadsTheGoodOneInBothPlaces) {
  format();
  create("save", 1);
  ASSERT_EQ(card->commit(), ECardResult::Ready);  // copy 0 now holds the file, counter 1
  std::string bytes = bytes_of(image);
  // Give copy 1 the file too, at a higher counter, then break copy 0.
  Directory good = Directory::from_be(reinterpret_cast<u8*>(bytes.data() + 0x2000));
  good.updateCounter = 5;
  good.updateChecksum();
  good.to_be(reinterpret_cast<u8*>(bytes.data() + 0x4000));
  bytes[0x2000 + 0x100] = 0x12;
  testing_support::write_file(image, bytes);

  auto other = reopen();
  EXPECT_EQ(other->getError(), ECardResult::Ready);
  EXPECT_EQ(other->currentDirIndex(), 1);  // a tie goes to copy 1
  FileHandle handle;
  EXPECT_EQ(other->openFile("save", handle), ECardResult::Ready);
  ASSERT_EQ(other->renameFile("save", "renamed"), ECardResult::Ready);
  ASSERT_EQ(other->commit(), ECardResult::Ready);
  bytes = bytes_of(image);
  Directory copy0 = Directory::from_be(reinterpret_cast<u8*>(bytes.data() + 0x2000));
  Directory copy1 = Directory::from_be(reinterpret_cast<u8*>(bytes.data() + 0x4000));
  EXPECT_TRUE(copy0.valid());
  EXPECT_TRUE(copy1.valid());
  EXPECT_EQ(copy0.updateCounter, 6);
  EXPECT_EQ(std::string(copy0.files[0].fileName.data()), "renamed");
  EXPECT_EQ(std::string(copy1.files[0].fileName.data()), "save");
}

TEST_F(RawCard, ShortLegacyImageIsRepaired) {
  format();
  std::filesystem::resize_file(image, 64 * 8192 - 32768);
  auto other = reopen();
  EXPECT_EQ(std::filesystem::file_size(image), 64u * 8192u);
  EXPECT_TRUE(logged("Repaired legacy raw card image: " + image.string(), DADAZA_LOG_INFO));
  std::string bytes = bytes_of(image);
  EXPECT_EQ(static_cast<u8>(bytes.back()), 0xFF);
  EXPECT_EQ(other->getError(), ECardResult::Ready);
}

TEST_F(RawCard, ShortImageWithAllocatedTailIsLeftAlone) {
  format();
  create("all", 59);
  ASSERT_EQ(card->commit(), ECardResult::Ready);
  std::filesystem::resize_file(image, 64 * 8192 - 32768);
  reopen();
  EXPECT_EQ(std::filesystem::file_size(image), 64u * 8192u - 32768u);
  EXPECT_TRUE(logged("Not repairing legacy raw card image because missing block 60 is allocated: " + image.string(),
                     DADAZA_LOG_WARNING));
}

TEST_F(RawCard, ShortImageWithBadMetadataIsLeftAlone) {
  format();
  std::string bytes = bytes_of(image);
  bytes[0x30] = 0;
  bytes.resize(64 * 8192 - 32768);
  testing_support::write_file(image, bytes);
  reopen();
  EXPECT_EQ(std::filesystem::file_size(image), 64u * 8192u - 32768u);
  EXPECT_TRUE(logged("Not repairing legacy raw card image with invalid metadata: " + image.string(),
                     DADAZA_LOG_WARNING));
}

TEST_F(RawCard, ImageTooShortForTheSystemBlocksIsNoCard) {
  testing_support::write_file(image, std::string(4096, '\xFF'));
  EXPECT_FALSE(card->open(image));
  EXPECT_EQ(card->getError(), ECardResult::NoCard);
  FileHandle handle;
  EXPECT_EQ(card->createFile("x", 8192, handle), ECardResult::NoCard);
}

TEST_F(RawCard, FailedCommitReloadsFromDisk) {
  format();
  create("save", 1);
  std::filesystem::remove(image);
  EXPECT_EQ(card->commit(), ECardResult::IoError);
  EXPECT_EQ(card->getError(), ECardResult::NoCard);
  EXPECT_FALSE(std::filesystem::exists(image));
}

TEST_F(RawCard, FailedWriteDropsThePendingChange) {
  format();
  create("kept", 1);
  ASSERT_EQ(card->commit(), ECardResult::Ready);
  std::string before = bytes_of(image);
  FileHandle handle = create("save", 1);
  // Break the new file's chain in memory's view of the disk: its table entry points into the system area.
  const_cast<BlockAllocationTable&>(card->blockTable()).map[6 - 5] = 0;
  handle.offset = 8190;
  std::vector<u8> data(4);
  // The first block is fine; the chain then ends on a free block.
  ASSERT_EQ(card->directory().files[1].firstBlock, 6);
  const_cast<Directory&>(card->directory()).files[1].blockCount = 2;
  EXPECT_EQ(card->fileWrite(handle, data.data(), data.size()), ECardResult::Corrupted);
  EXPECT_EQ(bytes_of(image), before);
  FileHandle gone;
  EXPECT_EQ(card->openFile("save", gone), ECardResult::NoFile);
  EXPECT_EQ(card->openFile("kept", gone), ECardResult::Ready);
}

TEST_F(RawCard, DamagedChainsReportCorruptedInsteadOfLooping) {
  format();
  FileHandle handle = create("loop", 3);
  ASSERT_EQ(card->commit(), ECardResult::Ready);
  // 5 -> 6 -> 5 -> ...
  edit_tables(image, [](BlockAllocationTable& t) { t.map[6 - 5] = 5; });
  auto other = reopen();
  ASSERT_EQ(other->getError(), ECardResult::Ready);
  const u16 freeBefore = other->blockTable().freeBlocks;
  EXPECT_EQ(other->deleteFile("loop"), ECardResult::Corrupted);
  EXPECT_EQ(other->blockTable().freeBlocks, freeBefore);
  EXPECT_EQ(other->openFile("loop", handle), ECardResult::Ready);
  EXPECT_TRUE(logged("Not deleting card file 0 with a broken block chain: " + image.string(), DADAZA_LOG_ERROR));
  std::vector<u8> looped(3 * 8192);
  EXPECT_EQ(other->fileRead(handle, looped.data(), looped.size()), ECardResult::Corrupted);
  EXPECT_EQ(other->fileWrite(handle, looped.data(), looped.size()), ECardResult::Corrupted);

  // A chain into the header block is never read or written.
  edit_tables(image, [](BlockAllocationTable& t) { t.map[6 - 5] = 0; });
  other = reopen();
  std::vector<u8> buffer(3 * 8192);
  ASSERT_EQ(other->openFile("loop", handle), ECardResult::Ready);
  EXPECT_EQ(other->fileRead(handle, buffer.data(), buffer.size()), ECardResult::Corrupted);
  handle.offset = 0;
  std::string before = bytes_of(image);
  EXPECT_EQ(other->fileWrite(handle, buffer.data(), buffer.size()), ECardResult::Corrupted);
  EXPECT_EQ(bytes_of(image), before);
  EXPECT_EQ(other->deleteFile(0u), ECardResult::Corrupted);

  // A chain past the end of the card.
  edit_tables(image, [](BlockAllocationTable& t) { t.map[6 - 5] = 1000; });
  other = reopen();
  ASSERT_EQ(other->openFile("loop", handle), ECardResult::Ready);
  EXPECT_EQ(other->fileRead(handle, buffer.data(), buffer.size()), ECardResult::Corrupted);
  EXPECT_EQ(other->deleteFile("loop"), ECardResult::Corrupted);
}

TEST_F(RawCard, ImpossibleCardSizeIsCorrupted) {
  format();
  std::string bytes = bytes_of(image);
  CardHeader header = CardHeader::from_be(reinterpret_cast<u8*>(bytes.data()));
  header.sizeMbits = 0xFFFF;
  header.updateChecksum();
  header.to_be(reinterpret_cast<u8*>(bytes.data()));
  testing_support::write_file(image, bytes);
  auto other = reopen();
  EXPECT_EQ(other->getError(), ECardResult::Corrupted);
  FileHandle handle;
  EXPECT_EQ(other->createFile("x", 8192, handle), ECardResult::Fatal);
}

TEST_F(RawCard, ExtractGivesTheSizeOrTheWholeSave) {
  format();
  FileHandle handle = create("save", 2);
  std::vector<u8> data = pattern(16384, 9);
  ASSERT_EQ(card->fileWrite(handle, data.data(), data.size()), ECardResult::Ready);
  const u64 size = 2 * 8192 + 64;
  EXPECT_EQ(card->extractVci("save", nullptr, 0), size);
  std::vector<u8> small(size - 1, 0xAB);
  EXPECT_EQ(card->extractVci("save", small.data(), small.size()), size);
  EXPECT_EQ(small, std::vector<u8>(size - 1, 0xAB));
  std::vector<u8> out(size);
  ASSERT_EQ(card->extractVci("save", out.data(), out.size()), size);
  File entry = File::from_be(out.data());
  EXPECT_EQ(entry.blockCount, 2);
  EXPECT_EQ(entry.firstBlock, 5);
  EXPECT_EQ(std::string(entry.fileName.data()), "save");
  EXPECT_EQ(std::vector<u8>(out.begin() + 64, out.end()), data);
  EXPECT_EQ(card->extractVci("missing", nullptr, 0), 0u);
  EXPECT_EQ(card->extractVci(nullptr, nullptr, 0), 0u);
}

TEST_F(RawCard, InsertPlacesASaveFromAnotherCard) {
  format();
  FileHandle handle = create("save", 2);
  CardStat stat;
  card->getStatus(handle, stat);
  stat.iconAddress = 0x40;
  stat.commentAddress = 0;
  card->setStatus(handle, stat);
  std::vector<u8> data = pattern(16384, 4);
  ASSERT_EQ(card->fileWrite(handle, data.data(), data.size()), ECardResult::Ready);
  std::vector<u8> vci(card->extractVci("save", nullptr, 0));
  ASSERT_EQ(card->extractVci("save", vci.data(), vci.size()), vci.size());

  auto target = std::make_unique<CardRawFile>();
  const auto targetPath = dir / "target.raw";
  target->open(targetPath);
  ASSERT_EQ(target->format(ECardSlot::B, ECardSize::Mbit4, EEncoding::ANSI), ECardResult::Ready);
  FileHandle filler;
  ASSERT_EQ(target->createFile("filler", 8192, filler), ECardResult::Ready);
  ASSERT_TRUE(target->insertVci(vci.data(), vci.size(), false));
  EXPECT_STREQ(target->getCurrentGame(), "KQ4E");
  target.reset();

  auto check = std::make_unique<CardRawFile>();
  check->InitCard("KQ4E", "77");
  ASSERT_TRUE(check->open(targetPath));
  FileHandle placed;
  ASSERT_EQ(check->openFile("save", placed), ECardResult::Ready);
  const File& entry = check->directory().files[placed.index];
  EXPECT_EQ(entry.firstBlock, 6);  // allocated anew on this card
  EXPECT_EQ(entry.iconAddress, 0x40u);
  std::vector<u8> back(16384);
  ASSERT_EQ(check->fileRead(placed, back.data(), back.size()), ECardResult::Ready);
  EXPECT_EQ(back, data);
}

TEST_F(RawCard, InsertOfAnExistingSaveNeedsReplace) {
  format();
  FileHandle handle = create("save", 1);
  std::vector<u8> old = pattern(8192, 1);
  ASSERT_EQ(card->fileWrite(handle, old.data(), old.size()), ECardResult::Ready);
  std::vector<u8> vci(card->extractVci("save", nullptr, 0));
  card->extractVci("save", vci.data(), vci.size());
  vci[64] ^= 0xFF;
  std::string before = bytes_of(image);
  EXPECT_FALSE(card->insertVci(vci.data(), vci.size(), false));
  EXPECT_EQ(bytes_of(image), before);

  ASSERT_TRUE(card->insertVci(vci.data(), vci.size(), true));
  auto other = reopen();
  FileHandle placed;
  ASSERT_EQ(other->openFile("save", placed), ECardResult::Ready);
  u8 first = 0;
  ASSERT_EQ(other->fileRead(placed, &first, 1), ECardResult::Ready);
  EXPECT_EQ(first, vci[64]);
  s32 freeBytes = 0, freeFiles = 0;
  other->getFreeBlocks(freeBytes, freeFiles);
  EXPECT_EQ(freeBytes, 58 * 8192);
  EXPECT_EQ(freeFiles, 126);
}

TEST_F(RawCard, InsertRefusesMalformedSaves) {
  format();
  File entry("save");
  std::memcpy(entry.game.data(), "KQ4E", 4);
  std::memcpy(entry.maker.data(), "77", 2);
  entry.blockCount = 1;
  std::vector<u8> vci(64 + 8192);
  entry.to_be(vci.data());
  std::vector<u8> wrongCount = vci;
  wrongCount.resize(64 + 2 * 8192);
  std::vector<u8> zeroGame = vci;
  zeroGame[2] = 0;
  std::vector<u8> noName = vci;
  noName[8] = 0;
  std::vector<u8> tooBig = vci;
  File huge = entry;
  huge.blockCount = 60;
  tooBig.resize(64 + 60 * 8192);
  huge.to_be(tooBig.data());
  EXPECT_FALSE(card->insertVci(nullptr, 0, false));
  EXPECT_FALSE(card->insertVci(vci.data(), 64, false));
  EXPECT_FALSE(card->insertVci(vci.data(), 100, false));
  EXPECT_FALSE(card->insertVci(wrongCount.data(), wrongCount.size(), false));
  EXPECT_FALSE(card->insertVci(zeroGame.data(), zeroGame.size(), false));
  EXPECT_FALSE(card->insertVci(noName.data(), noName.size(), false));
  EXPECT_FALSE(card->insertVci(tooBig.data(), tooBig.size(), false));
  EXPECT_TRUE(card->insertVci(vci.data(), vci.size(), false));
}

TEST_F(RawCard, ProbeReportsSizeInMegabits) {
  format();
  ProbeResults probe = card->probeCardFile(image);
  EXPECT_EQ(probe.result, ECardResult::Ready);
  EXPECT_EQ(probe.cardSize, 4u);
  EXPECT_EQ(probe.sectorSize, 8192u);
  probe = card->probeCardFile(dir / "missing.raw");
  EXPECT_EQ(probe.result, ECardResult::NoCard);
  EXPECT_EQ(probe.cardSize, 0u);
}

TEST_F(RawCard, CloseCommitsAndMovesCarryTheCard) {
  format();
  create("pending", 1);
  CardRawFile moved(std::move(*card));
  EXPECT_EQ(card->getError(), ECardResult::NoCard);
  EXPECT_EQ(moved.cardFilename(), image);
  moved.close();
  EXPECT_EQ(moved.getError(), ECardResult::NoCard);
  FileHandle handle;
  EXPECT_EQ(reopen()->openFile("pending", handle), ECardResult::Ready);

  CardRawFile assigned;
  assigned = std::move(moved);
  EXPECT_EQ(assigned.cardFilename(), image);
}

TEST_F(RawCard, FormatFailureIsAnIoError) {
  const auto blocked = dir / "file";
  testing_support::write_file(blocked, "x");
  card->open(blocked / "card.raw");
  EXPECT_EQ(card->format(ECardSlot::A, ECardSize::Mbit4, EEncoding::ANSI), ECardResult::IoError);
  EXPECT_EQ(card->getError(), ECardResult::NoCard);
}
