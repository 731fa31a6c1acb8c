#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "card/card_vci_folder.hpp"
#include "card/vci.hpp"
#include "card_test_support.hpp"
#include "narwick/card.h"

using namespace card_test;

namespace {

// A single-save file as the folder card expects it.
std::string vci_bytes(const char* game, const char* maker, const char* name, u16 blocks, u8 fill = 0) {
  File entry(name);
  std::memcpy(entry.game.data(), game, 4);
  std::memcpy(entry.maker.data(), maker, 2);
  entry.blockCount = blocks;
  entry.firstBlock = 5;
  std::string bytes(64 + blocks * 8192u, static_cast<char>(fill));
  entry.to_be(reinterpret_cast<u8*>(bytes.data()));
  return bytes;
}

class FolderCard : public CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    folder = dir / "USA" / "Card A";
    card.InitCard("KQ4E", "77");
  }

  void put(const char* name, const std::string& bytes) { testing_support::write_file(folder / name, bytes); }

  void open_empty() {
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(card.open(folder));
  }

  std::filesystem::path folder;
  CardVciFolder card;
};

}  // namespace

TEST(VciName, FollowsTheNamingRule) {
  struct Case {
    std::string game, maker, name, expected;
  } cases[] = {
      {"KQ4E", "77", "vcyelvina2", "77-KQ4E-vcyelvina2.vci"},
      {"KQ4E", "77", "a/b:c", "77-KQ4E-a_b_c.vci"},
      {"KQ4E", "77", "<>\"\\|?*\x01", "77-KQ4E-________.vci"},
      {"KQ4E", "77", "\xC3\xA9t\xC3\xA9", "77-KQ4E-\xC3\xA9t\xC3\xA9.vci"},
      {"KQ4E", "77", "", "77-KQ4E-.vci"},
      {"KQ4", "77", "a", ""},
      {"KQ4E", "7", "a", ""},
      {"KQ4E", "77", "012345678901234567890123456789012", ""},
      {std::string("KQ\0E", 4), "77", "a", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vci_filename(c.game, c.maker, c.name), c.expected) << c.name;
  }
}

TEST(VciName, CanonicalNamesRoundTrip) {
  EXPECT_TRUE(is_vci_filename("77-KQ4E-vcyelvina2.vci"));
  EXPECT_TRUE(is_vci_filename("77-KQ4E-a_b.vci"));
  EXPECT_TRUE(is_vci_filename("77-KQ4E-01234567890123456789012345678901.vci"));
  EXPECT_FALSE(is_vci_filename("77-KQ4E-vcyelvina2.VCI"));
  EXPECT_FALSE(is_vci_filename("77-KQ4E-a b:.vci"));
  EXPECT_FALSE(is_vci_filename("77_KQ4E-abc.vci"));
  EXPECT_FALSE(is_vci_filename("77-KQ4E.vci"));
  EXPECT_FALSE(is_vci_filename("77-KQ4E-012345678901234567890123456789012.vci"));
}

TEST(VciName, CEntryPointReportsTheNeededSize) {
  char buffer[64];
  std::memset(buffer, 'x', sizeof(buffer));
  EXPECT_EQ(dadaza_card_vci_filename("KQ4E", "77", "save", buffer, sizeof(buffer)), 17u);
  EXPECT_STREQ(buffer, "77-KQ4E-save.vci");
  std::memset(buffer, 'x', sizeof(buffer));
  EXPECT_EQ(dadaza_card_vci_filename("KQ4E", "77", "save", buffer, 16), 17u);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[1], 'x');
  EXPECT_EQ(dadaza_card_vci_filename("KQ4E", "77", "save", nullptr, 0), 17u);
  EXPECT_EQ(dadaza_card_vci_filename(nullptr, "77", "save", buffer, sizeof(buffer)), 0u);
  EXPECT_EQ(dadaza_card_vci_filename("KQ4EX", "77", "save", buffer, sizeof(buffer)), 0u);
}

TEST_F(FolderCard, MissingFolderIsNoCard) {
  EXPECT_FALSE(card.open(folder));
  EXPECT_EQ(card.getError(), ECardResult::NoCard);
  EXPECT_TRUE(card.cardFilename().empty());
  EXPECT_EQ(card.probeCardFile(folder).result, ECardResult::NoCard);
  testing_support::write_file(dir / "plain", "x");
  EXPECT_FALSE(card.open(dir / "plain"));
  EXPECT_EQ(card.getError(), ECardResult::NoCard);
  EXPECT_EQ(card.probeCardFile(dir / "plain").result, ECardResult::NoCard);
}

TEST_F(FolderCard, FormatCreatesTheFolder) {
  EXPECT_FALSE(card.open(folder));
  EXPECT_EQ(card.format(ECardSlot::A, ECardSize::Mbit128, EEncoding::SJIS), ECardResult::Ready);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(card.getError(), ECardResult::Ready);
  u16 encoding = 0;
  card.getEncoding(encoding);
  EXPECT_EQ(encoding, 1);
  ProbeResults probe = card.probeCardFile(folder);
  EXPECT_EQ(probe.result, ECardResult::Ready);
  EXPECT_EQ(probe.cardSize, 128u);
  EXPECT_EQ(probe.sectorSize, 8192u);
  CardVciFolder unattached;
  EXPECT_EQ(unattached.format(ECardSlot::A, ECardSize::Mbit128, EEncoding::ANSI), ECardResult::IoError);
}

TEST_F(FolderCard, ListsOnlyCanonicalMatchingSaves) {
  put("77-KQ4E-vcyelvina2.vci", vci_bytes("KQ4E", "77", "vcyelvina2", 1));
  put("77-KQ4E-vcyelvina3.VCI", vci_bytes("KQ4E", "77", "vcyelvina3", 1));
  put("77-KQ4E-a b.vci", vci_bytes("KQ4E", "77", "a/b", 1));
  put("77-KQ4E-a:b.vci", vci_bytes("KQ4E", "77", "a:b", 1));
  put("77-KQ4E-other.vci", vci_bytes("KQ4E", "77", "different", 1));
  put("notes.txt", "hello");
  std::filesystem::create_directories(folder / "77-KQ4P-dir.vci");
  ASSERT_TRUE(card.open(folder));
  ASSERT_EQ(card.files().size(), 1u);
  EXPECT_EQ(card.files()[0].hostName, "77-KQ4E-vcyelvina2.vci");
  EXPECT_EQ(card.files()[0].fileSize, 8256u);
  EXPECT_TRUE(logged("Ignoring VCI file with a noncanonical filename: '" + (folder / "77-KQ4E-a:b.vci").string() + "'",
                     DADAZA_LOG_DEBUG));
  EXPECT_TRUE(logged("Ignoring VCI file whose filename does not match its CARD identity: '" +
                         (folder / "77-KQ4E-a b.vci").string() + "'",
                     DADAZA_LOG_DEBUG));
  EXPECT_TRUE(logged("Ignoring VCI file whose filename does not match its CARD identity: '" +
                         (folder / "77-KQ4E-other.vci").string() + "'",
                     DADAZA_LOG_DEBUG));
  FileHandle handle;
  EXPECT_EQ(card.openFile("vcyelvina2", handle), ECardResult::Ready);
}

TEST_F(FolderCard, AWronglySizedSaveFailsTheWholeFolder) {
  put("77-KQ4E-good.vci", vci_bytes("KQ4E", "77", "good", 1));
  std::string bad = vci_bytes("KQ4E", "77", "bad", 1);
  bad.resize(8000);
  put("77-KQ4E-bad.vci", bad);
  EXPECT_FALSE(card.open(folder));
  EXPECT_EQ(card.getError(), ECardResult::IoError);
  EXPECT_TRUE(card.files().empty());
  EXPECT_TRUE(logged("Invalid VCI file size: '" + (folder / "77-KQ4E-bad.vci").string() + "'", DADAZA_LOG_WARNING));
  FileHandle handle;
  EXPECT_EQ(card.createFile("new", 8192, handle), ECardResult::IoError);
  EXPECT_EQ(card.commit(), ECardResult::IoError);
  CardStat stat;
  EXPECT_EQ(card.getStatus(0u, stat), ECardResult::NoFile);
}

TEST_F(FolderCard, ShortHeaderCannotBeRead) {
  put("77-KQ4E-tiny.vci", "abc");
  EXPECT_FALSE(card.open(folder));
  EXPECT_TRUE(logged("Failed to read VCI file '" + (folder / "77-KQ4E-tiny.vci").string() + "'", DADAZA_LOG_WARNING));
  EXPECT_EQ(card.getError(), ECardResult::IoError);
}

TEST_F(FolderCard, MoreThan127SavesIsCorrupted) {
  std::filesystem::create_directories(folder);
  for (int i = 0; i < 127; ++i) {
    std::string name = "s" + std::to_string(i);
    put(("77-KQ4E-" + name + ".vci").c_str(), vci_bytes("KQ4E", "77", name.c_str(), 1));
  }
  ASSERT_TRUE(card.open(folder));
  EXPECT_EQ(card.files().size(), 127u);
  s32 freeBytes = 0, freeFiles = 0;
  card.getFreeBlocks(freeBytes, freeFiles);
  EXPECT_EQ(freeFiles, 0);
  EXPECT_EQ(freeBytes, (2043 - 127) * 8192);
  FileHandle handle;
  EXPECT_EQ(card.createFile("more", 8192, handle), ECardResult::NoDirectorySlot);

  put("77-KQ4E-s127.vci", vci_bytes("KQ4E", "77", "s127", 1));
  EXPECT_FALSE(card.open(folder));
  EXPECT_EQ(card.getError(), ECardResult::Corrupted);
}

TEST_F(FolderCard, CreateWritesTheEntryAndZeroData) {
  open_empty();
  FileHandle handle;
  ASSERT_EQ(card.createFile("save", 2 * 8192, handle), ECardResult::Ready);
  EXPECT_EQ(handle.index, 0u);
  const auto path = folder / "77-KQ4E-save.vci";
  ASSERT_EQ(std::filesystem::file_size(path), 2u * 8192u + 64u);
  std::string bytes = bytes_of(path);
  File entry = File::from_be(reinterpret_cast<const u8*>(bytes.data()));
  EXPECT_EQ(entry.firstBlock, 5);
  EXPECT_EQ(entry.blockCount, 2);
  EXPECT_EQ(entry.permissions, 4);
  EXPECT_EQ(entry.iconAddress, 0xFFFFFFFFu);
  EXPECT_EQ(entry.commentAddress, 0xFFFFFFFFu);
  EXPECT_EQ(entry.iconSpeeds, 1);
  EXPECT_EQ(entry.modifiedTime, static_cast<u32>(getVCTime()));
  EXPECT_EQ(bytes.substr(64), std::string(16384, '\0'));

  s32 freeBytes = 0, freeFiles = 0;
  card.getFreeBlocks(freeBytes, freeFiles);
  EXPECT_EQ(freeBytes, 16736256 - 16384);
  EXPECT_EQ(freeFiles, 126);

  // A fresh look at the folder finds the same save.
  CardVciFolder again;
  again.InitCard("KQ4E", "77");
  ASSERT_TRUE(again.open(folder));
  EXPECT_EQ(again.openFile("save", handle), ECardResult::Ready);
}

TEST_F(FolderCard, CreateRefusesBadRequests) {
  open_empty();
  FileHandle handle;
  ASSERT_EQ(card.createFile("save", 8192, handle), ECardResult::Ready);
  struct Case {
    const char* name;
    u64 size;
    ECardResult result;
  } cases[] = {
      {"012345678901234567890123456789012", 8192, ECardResult::NameTooLong},
      {"zero", 0, ECardResult::Fatal},
      {"odd", 100, ECardResult::Fatal},
      {"save", 8192, ECardResult::AlreadyExists},
      {"huge", 2043 * 8192, ECardResult::InsufficientSpace},
      {"", 8192, ECardResult::Fatal},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(card.createFile(c.name, c.size, handle), c.result) << c.name;
  }
  // Another file already sits at the host path.
  put("77-KQ4E-taken.vci", "x");
  EXPECT_EQ(card.createFile("taken", 8192, handle), ECardResult::AlreadyExists);
  CardVciFolder noGame;
  std::filesystem::create_directories(dir / "empty");
  ASSERT_TRUE(noGame.open(dir / "empty"));
  EXPECT_EQ(noGame.createFile("x", 8192, handle), ECardResult::Fatal);
}

TEST_F(FolderCard, ReadAndWriteUseTheDataAfterTheEntry) {
  open_empty();
  FileHandle handle;
  ASSERT_EQ(card.createFile("save", 2 * 8192, handle), ECardResult::Ready);
  std::vector<u8> data = pattern(9000, 5);
  card.seek(handle, 100, SeekOrigin::Begin);
  ASSERT_EQ(card.fileWrite(handle, data.data(), data.size()), ECardResult::Ready);
  EXPECT_EQ(handle.offset, 100);  // not advanced
  std::vector<u8> back(data.size());
  ASSERT_EQ(card.fileRead(handle, back.data(), back.size()), ECardResult::Ready);
  EXPECT_EQ(back, data);
  std::string bytes = bytes_of(folder / "77-KQ4E-save.vci");
  EXPECT_EQ(static_cast<u8>(bytes[64 + 100]), data[0]);

  card.seek(handle, 8192, SeekOrigin::End);
  EXPECT_EQ(handle.offset, 8192);
  card.seek(handle, 1, SeekOrigin::Current);
  EXPECT_EQ(handle.offset, 8193);
  u8 byte = 0;
  handle.offset = 16384;
  EXPECT_EQ(card.fileWrite(handle, &byte, 1), ECardResult::OutOfRange);
  EXPECT_EQ(card.fileRead(handle, &byte, 0), ECardResult::Ready);
  handle.offset = -1;
  EXPECT_EQ(card.fileRead(handle, &byte, 1), ECardResult::OutOfRange);

  handle.offset = 0;
  ASSERT_EQ(card.closeFile(handle), ECardResult::Ready);
  EXPECT_EQ(card.closeFile(handle), ECardResult::NoFile);
  EXPECT_EQ(card.fileRead(handle, &byte, 1), ECardResult::NoCard);
  EXPECT_EQ(card.fileWrite(handle, &byte, 1), ECardResult::NoCard);
}

TEST_F(FolderCard, DeleteMovesTheSaveAsideAndReusesItsNumber) {
  open_empty();
  FileHandle a, b;
  ASSERT_EQ(card.createFile("a", 8192, a), ECardResult::Ready);
  ASSERT_EQ(card.createFile("b", 8192, b), ECardResult::Ready);
  ASSERT_EQ(card.deleteFile("a"), ECardResult::Ready);
  EXPECT_FALSE(std::filesystem::exists(folder / "77-KQ4E-a.vci"));
  EXPECT_TRUE(std::filesystem::exists(folder / "_deleted" / "77-KQ4E-a.vci"));
  EXPECT_EQ(card.deleteFile("a"), ECardResult::NoFile);
  EXPECT_EQ(card.openFile(0u, a), ECardResult::NoFile);
  FileHandle c;
  ASSERT_EQ(card.createFile("c", 8192, c), ECardResult::Ready);
  EXPECT_EQ(c.index, 0u);
  EXPECT_EQ(b.index, 1u);

  // Deleting a save of the same name again keeps the earlier deleted copy.
  ASSERT_EQ(card.createFile("a", 8192, a), ECardResult::Ready);
  ASSERT_EQ(card.deleteFile(a.index), ECardResult::Ready);
  EXPECT_TRUE(std::filesystem::exists(folder / "_deleted" / "77-KQ4E-a.vci"));
  EXPECT_TRUE(std::filesystem::exists(folder / "_deleted" / "77-KQ4E-a.vci.1"));
  EXPECT_EQ(card.deleteFile(50u), ECardResult::NoFile);

  // The listing does not look into the deleted folder.
  CardVciFolder again;
  again.InitCard("KQ4E", "77");
  ASSERT_TRUE(again.open(folder));
  EXPECT_EQ(again.files().size(), 2u);
}

TEST_F(FolderCard, RenameMovesTheHostFile) {
  open_empty();
  FileHandle handle;
  ASSERT_EQ(card.createFile("old", 8192, handle), ECardResult::Ready);
  std::vector<u8> data = pattern(8192, 2);
  ASSERT_EQ(card.fileWrite(handle, data.data(), data.size()), ECardResult::Ready);
  FileHandle other;
  ASSERT_EQ(card.createFile("other", 8192, other), ECardResult::Ready);

  EXPECT_EQ(card.renameFile("old", "012345678901234567890123456789012"), ECardResult::NameTooLong);
  EXPECT_EQ(card.renameFile("missing", "x"), ECardResult::NoFile);
  EXPECT_EQ(card.renameFile("old", "other"), ECardResult::AlreadyExists);
  EXPECT_EQ(card.renameFile("old", ""), ECardResult::Fatal);
  put("77-KQ4E-blocked.vci", "x");
  EXPECT_EQ(card.renameFile("old", "blocked"), ECardResult::AlreadyExists);

  ASSERT_EQ(card.renameFile("old", "new/one"), ECardResult::Ready);
  EXPECT_FALSE(std::filesystem::exists(folder / "77-KQ4E-old.vci"));
  std::string bytes = bytes_of(folder / "77-KQ4E-new_one.vci");
  File entry = File::from_be(reinterpret_cast<const u8*>(bytes.data()));
  EXPECT_EQ(std::string(entry.fileName.data()), "new/one");
  EXPECT_EQ(std::vector<u8>(bytes.begin() + 64, bytes.end()), data);
  FileHandle renamed;
  EXPECT_EQ(card.openFile("new/one", renamed), ECardResult::Ready);
  EXPECT_EQ(renamed.index, handle.index);
}

TEST_F(FolderCard, StatusChangesReachTheFileOnCommit) {
  open_empty();
  FileHandle handle;
  ASSERT_EQ(card.createFile("save", 8192, handle), ECardResult::Ready);
  CardStat stat;
  ASSERT_EQ(card.getStatus(handle, stat), ECardResult::Ready);
  EXPECT_EQ(stat.length, 8192u);
  EXPECT_EQ(stat.dataOffset, 0xFFFFFFFFu + 64u);
  stat.bannerFormat = 1;
  stat.iconAddress = 0;
  stat.iconFormats = 1;
  stat.iconSpeeds = 2;
  stat.commentAddress = 32;
  ASSERT_EQ(card.setStatus(0u, stat), ECardResult::Ready);
  std::string before = bytes_of(folder / "77-KQ4E-save.vci");
  EXPECT_EQ(static_cast<u8>(before[7]), 0);  // not yet written
  ASSERT_EQ(card.commit(), ECardResult::Ready);
  std::string after = bytes_of(folder / "77-KQ4E-save.vci");
  File entry = File::from_be(reinterpret_cast<const u8*>(after.data()));
  EXPECT_EQ(entry.bannerFlags, 1);
  EXPECT_EQ(entry.iconAddress, 0u);
  EXPECT_EQ(entry.iconFormats, 1);
  EXPECT_EQ(entry.iconSpeeds, 2);
  EXPECT_EQ(entry.commentAddress, 32u);
  EXPECT_EQ(card.setStatus(9u, stat), ECardResult::NoFile);
  EXPECT_EQ(card.getStatus(9u, stat), ECardResult::NoFile);
}

TEST_F(FolderCard, CommitOfAVanishedFileFailsTheCard) {
  open_empty();
  FileHandle handle;
  ASSERT_EQ(card.createFile("save", 8192, handle), ECardResult::Ready);
  CardStat stat;
  card.getStatus(handle, stat);
  ASSERT_EQ(card.setStatus(handle, stat), ECardResult::Ready);
  std::filesystem::remove(folder / "77-KQ4E-save.vci");
  EXPECT_EQ(card.commit(), ECardResult::IoError);
  EXPECT_EQ(card.getError(), ECardResult::IoError);
  // format brings the card back to a usable state.
  EXPECT_EQ(card.format(ECardSlot::A, ECardSize::Mbit128, EEncoding::ANSI), ECardResult::Ready);
  EXPECT_EQ(card.getError(), ECardResult::Ready);
}

TEST_F(FolderCard, AnUnlistedFileAtTheSavesPathFailsTheCard) {
  put("77-KQ4E-save.vci", vci_bytes("KQ4E", "77", "other", 1));
  ASSERT_TRUE(card.open(folder));
  EXPECT_TRUE(card.files().empty());
  FileHandle handle;
  EXPECT_EQ(card.openFile("missing", handle), ECardResult::NoFile);
  EXPECT_EQ(card.openFile("", handle), ECardResult::Fatal);
  EXPECT_EQ(card.openFile("save", handle), ECardResult::IoError);
  EXPECT_TRUE(logged("VCI path '77-KQ4E-save.vci' is occupied by a file that does not match its CARD identity",
                     DADAZA_LOG_ERROR));
  EXPECT_EQ(card.getError(), ECardResult::IoError);
  EXPECT_EQ(card.openFile("missing", handle), ECardResult::IoError);
}

TEST_F(FolderCard, SavesOfOtherGamesAreInvisibleButCountAgainstSpace) {
  put("77-KQ4P-palsave.vci", vci_bytes("KQ4P", "77", "palsave", 3));
  ASSERT_TRUE(card.open(folder));
  FileHandle handle;
  EXPECT_EQ(card.openFile("palsave", handle), ECardResult::NoFile);
  s32 freeBytes = 0, freeFiles = 0;
  card.getFreeBlocks(freeBytes, freeFiles);
  EXPECT_EQ(freeBytes, 16736256 - 3 * 8192);
  EXPECT_EQ(freeFiles, 126);
  EXPECT_EQ(card.openFile(0u, handle), ECardResult::Ready);  // by number, any game
  u64 serial = 1;
  card.getSerial(serial);
  EXPECT_EQ(serial, 0u);
}

TEST_F(FolderCard, CodesAreSetOnlyWithExactLengths) {
  CardVciFolder fresh;
  EXPECT_EQ(fresh.getCurrentGame(), nullptr);
  fresh.setCurrentGame("KQ4P");
  fresh.setCurrentGame(nullptr);
  fresh.setCurrentGame("KQ4");
  EXPECT_STREQ(fresh.getCurrentGame(), "KQ4P");
  fresh.setCurrentMaker("01");
  fresh.setCurrentMaker("011");
  EXPECT_STREQ(fresh.getCurrentMaker(), "01");
  CardVciFolder moved(std::move(fresh));
  EXPECT_STREQ(moved.getCurrentGame(), "KQ4P");
  moved.close();
  EXPECT_EQ(moved.getError(), ECardResult::NoCard);
}
