#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "card/card_raw_file.hpp"
#include "card/card_selection.hpp"
#include "card/card_vci_folder.hpp"
#include "card_test_support.hpp"
#include "narwick/card.h"

using namespace card_test;

namespace {

void set_game_name(const char* code) { std::memcpy(dadaza::g_gameName, code, 4); }

class CardSelection : public CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    channels().reset();
    card_paths() = {};
    CARDSetLoadType(CARD_LOAD_TYPE_RAW);
    configDir = dir.path().string();
    dadaza::g_config.configDir = configDir.c_str();
    set_game_name("KQ4E");
    dadaza_card_set_narwick_user_dir(nullptr);
  }
  void TearDown() override {
    channels().reset();
    card_paths() = {};
    CARDSetLoadType(CARD_LOAD_TYPE_FOLDER);
    std::memset(dadaza::g_gameName, 0, 4);
    dadaza_card_set_narwick_user_dir(nullptr);
    CardTest::TearDown();
  }

  // A formatted 4-megabit image holding one save of the given name and data.
  std::filesystem::path small_image(const std::string& file, const char* save, const std::vector<u8>& data) {
    const auto path = dir / file;
    CardRawFile card;
    card.InitCard("KQ4E", "77");
    card.open(path);
    EXPECT_EQ(card.format(ECardSlot::A, ECardSize::Mbit4, EEncoding::ANSI), ECardResult::Ready);
    FileHandle handle;
    EXPECT_EQ(card.createFile(save, data.size(), handle), ECardResult::Ready);
    EXPECT_EQ(card.fileWrite(handle, data.data(), data.size()), ECardResult::Ready);
    return path;
  }

  std::string configDir;
};

std::vector<std::string> g_names;
void collect(const char* name, void* user) {
  g_names.emplace_back(name);
  ++*static_cast<int*>(user);
}

}  // namespace

TEST(CardPaths, DefaultPathsFollowKindAndRegion) {
  struct Case {
    const char* game;
    CardType type;
    u32 slot;
    const char* expected;
  } cases[] = {
      {"KQ4P", CardType::Raw, 0, "/d/MemoryCardA.EUR.raw"},
      {"KQ4P", CardType::Folder, 0, "/d/EUR/Card A"},
      {"KQ4J", CardType::Raw, 1, "/d/MemoryCardB.JAP.raw"},
      {"KQ4E", CardType::Folder, 1, "/d/USA/Card B"},
      {"KQ4X", CardType::Raw, 0, "/d/MemoryCardA.USA.raw"},
      {"KQ4", CardType::Raw, 0, ""},
      {"KQ4EE", CardType::Folder, 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(get_card_full_path("/d", c.game, c.type, c.slot).string(), c.expected) << c.game;
  }
  EXPECT_TRUE(get_card_full_path("", "KQ4E", CardType::Raw, 0).empty());
}

TEST_F(CardSelection, FirstStartWithRawKindCreatesOnlySlotA) {
  CARDInit("KQ4E", "77");
  const auto imageA = dir / "MemoryCardA.USA.raw";
  ASSERT_TRUE(std::filesystem::exists(imageA));
  EXPECT_EQ(std::filesystem::file_size(imageA), 16777216u);
  EXPECT_FALSE(std::filesystem::exists(dir / "MemoryCardB.USA.raw"));
  EXPECT_EQ(dadaza_card_get_type(0), DADAZA_CARD_TYPE_RAW);
  EXPECT_EQ(dadaza_card_get_type(1), DADAZA_CARD_TYPE_RAW);
  EXPECT_EQ(dadaza_card_get_type(2), DADAZA_CARD_TYPE_NONE);
  EXPECT_EQ(CARDCheck(0), CARD_RESULT_READY);
  EXPECT_EQ(CARDCheck(1), CARD_RESULT_NOCARD);
  s32 mem = 0, sector = 0;
  EXPECT_EQ(CARDProbeEx(0, &mem, &sector), CARD_RESULT_READY);
  EXPECT_EQ(mem, 128);
  EXPECT_EQ(CARDProbeEx(1, &mem, &sector), CARD_RESULT_NOCARD);
  ASSERT_FALSE(lines().empty());
  EXPECT_EQ(lines()[0].text.rfind("CARD API Initialized BUILT <", 0), 0u);
  EXPECT_EQ(lines()[0].text.back(), '>');
  EXPECT_EQ(lines()[0].level, DADAZA_LOG_INFO);
}

TEST_F(CardSelection, TheGameSavesThroughTheCardCalls) {
  CARDInit("KQ4E", "77");
  CARDFileInfo info{};
  ASSERT_EQ(CARDCreate(0, "vcyelvina2", 2 * 8192, &info), CARD_RESULT_READY);
  std::vector<u8> data = pattern(16384, 7);
  ASSERT_EQ(CARDWrite(&info, data.data(), 8192, 0), CARD_RESULT_READY);
  ASSERT_EQ(CARDWrite(&info, data.data() + 8192, 8192, 8192), CARD_RESULT_READY);
  ASSERT_EQ(CARDClose(&info), CARD_RESULT_READY);

  // What CARDWrite put on disk is there for anyone who opens the image now.
  CardRawFile fresh;
  fresh.InitCard("KQ4E", "77");
  ASSERT_TRUE(fresh.open(dir / "MemoryCardA.USA.raw"));
  std::vector<u8> vci(fresh.extractVci("vcyelvina2", nullptr, 0));
  ASSERT_EQ(vci.size(), 16384u + 64u);
  fresh.extractVci("vcyelvina2", vci.data(), vci.size());
  EXPECT_EQ(std::vector<u8>(vci.begin() + 64, vci.end()), data);

  CARDFileInfo again{};
  ASSERT_EQ(CARDOpen(0, "vcyelvina2", &again), CARD_RESULT_READY);
  std::vector<u8> back(8192);
  ASSERT_EQ(CARDRead(&again, back.data(), 8192, 8192), CARD_RESULT_READY);
  EXPECT_EQ(std::vector<u8>(back.begin(), back.end()), std::vector<u8>(data.begin() + 8192, data.end()));
  CARDStat stat{};
  ASSERT_EQ(CARDGetStatus(0, again.fileNo, &stat), CARD_RESULT_READY);
  EXPECT_EQ(stat.length, 16384u);
  EXPECT_EQ(std::string(stat.fileName), "vcyelvina2");
  s32 freeBytes = 0, freeFiles = 0;
  EXPECT_EQ(CARDFreeBlocks(0, &freeBytes, &freeFiles), CARD_RESULT_READY);
  EXPECT_EQ(freeBytes, 2041 * 8192);
  EXPECT_EQ(freeFiles, 126);
  EXPECT_EQ(CARDRename(0, "vcyelvina2", "renamed"), CARD_RESULT_READY);
  EXPECT_EQ(CARDDelete(0, "renamed"), CARD_RESULT_READY);
  EXPECT_EQ(CARDFreeBlocks(0, &freeBytes, &freeFiles), CARD_RESULT_READY);
  EXPECT_EQ(freeBytes, 2043 * 8192);
  EXPECT_EQ(CARDFormat(0), CARD_RESULT_READY);
  u64 serial = 0;
  EXPECT_EQ(CARDGetSerialNo(0, &serial), CARD_RESULT_READY);
  EXPECT_NE(serial, 0u);
}

TEST_F(CardSelection, FirstStartWithFolderKindCreatesTheFolder) {
  CARDSetLoadType(CARD_LOAD_TYPE_FOLDER);
  CARDInit("KQ4E", "77");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "USA" / "Card A"));
  EXPECT_FALSE(std::filesystem::exists(dir / "USA" / "Card B"));
  EXPECT_EQ(dadaza_card_get_type(0), DADAZA_CARD_TYPE_FOLDER);
  EXPECT_EQ(CARDCheck(0), CARD_RESULT_READY);
  EXPECT_EQ(CARDCheck(1), CARD_RESULT_NOCARD);  // the folder card's own state
  CARDFileInfo info{};
  ASSERT_EQ(CARDCreate(0, "save", 8192, &info), CARD_RESULT_READY);
  u32 value = 0x12345678;
  ASSERT_EQ(CARDWrite(&info, &value, 4, 4), CARD_RESULT_READY);
  u32 back = 0;
  ASSERT_EQ(CARDRead(&info, &back, 4, 4), CARD_RESULT_READY);
  EXPECT_EQ(back, value);
  EXPECT_TRUE(std::filesystem::exists(dir / "USA" / "Card A" / "77-KQ4E-save.vci"));
}

TEST_F(CardSelection, ASecondInitChangesNothing) {
  CARDInit("KQ4E", "77");
  ICard* first = channels().cards[0].get();
  const auto pathA = card_paths()[0];
  CARDSetLoadType(CARD_LOAD_TYPE_FOLDER);
  CARDInit("KQ4P", "01");
  EXPECT_EQ(channels().cards[0].get(), first);
  EXPECT_EQ(card_paths()[0], pathA);
  EXPECT_FALSE(std::filesystem::exists(dir / "EUR"));
}

TEST_F(CardSelection, ExistingImagesLoadAndBrokenOnesAreReported) {
  std::vector<u8> data = pattern(8192, 1);
  const auto imageB = small_image("MemoryCardB.USA.raw", "save", data);
  testing_support::write_file(dir / "MemoryCardA.USA.raw", "not a card");
  CARDInit("KQ4E", "77");
  EXPECT_TRUE(logged("Loaded VC Card Image: " + imageB.string(), DADAZA_LOG_INFO));
  EXPECT_TRUE(logged("Failed to load VC Card Image: " + (dir / "MemoryCardA.USA.raw").string(), DADAZA_LOG_WARNING));
  EXPECT_EQ(bytes_of(dir / "MemoryCardA.USA.raw"), "not a card");  // never formatted over
  EXPECT_EQ(CARDCheck(0), CARD_RESULT_NOCARD);
  CARDFileInfo info{};
  EXPECT_EQ(CARDOpen(1, "save", &info), CARD_RESULT_READY);
  EXPECT_EQ(info.chan, 1);
}

TEST_F(CardSelection, AShortGameCodeLoadsNothing) {
  CARDInit("KQ4", "77");
  EXPECT_TRUE(card_paths()[0].empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  EXPECT_EQ(dadaza_card_get_type(0), DADAZA_CARD_TYPE_NONE);
  EXPECT_EQ(CARDCheck(0), CARD_RESULT_NOCARD);
}

TEST_F(CardSelection, WithoutConfigFolderTheWorkingDirectoryIsTheBase) {
  dadaza::g_config.configDir = nullptr;
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  EXPECT_EQ(card_base_folder(), dir.path());
  std::filesystem::current_path(cwd);
}

TEST_F(CardSelection, BasePathDropsAFileName) {
  const std::string file = (dir / "save.raw").string();
  CARDSetBasePath(file.c_str(), 0);
  EXPECT_EQ(card_paths()[0], dir / "MemoryCardA.USA.raw");
  EXPECT_TRUE(card_paths()[1].empty());
  EXPECT_TRUE(logged("Path supplied a filename, discarding. New Path: " + dir.path().string() + "/", DADAZA_LOG_WARNING));

  lines().clear();
  std::filesystem::create_directories(dir / "cards");
  CARDSetLoadType(CARD_LOAD_TYPE_FOLDER);
  const std::string folder = (dir / "cards").string();
  CARDSetBasePath(folder.c_str(), 7);
  EXPECT_EQ(card_paths()[0], dir / "cards" / "USA" / "Card A");
  EXPECT_EQ(card_paths()[1], dir / "cards" / "USA" / "Card B");
  EXPECT_TRUE(lines().empty());

  CARDInit("KQ4E", "77");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "cards" / "USA" / "Card A"));
}

TEST_F(CardSelection, SetUpCallsAfterInitAreFatal) {
  CARDSetLoadType(CARD_LOAD_TYPE_FOLDER);
  dadaza::g_config.configDir = nullptr;
  channels().initialized = true;
  dadaza::g_config.logSink = nullptr;
  EXPECT_DEATH(CARDSetBasePath("/tmp", 0), "CARDSetBasePath\\(\\) called after CARDInit\\(\\)!");
  EXPECT_DEATH(CARDDetectNarwick(0), "CARDDetectNarwick\\(\\) called after CARDInit\\(\\)!");
}

TEST_F(CardSelection, DetectsTheEmulatorsCards) {
  const auto user = dir / "emu";
  dadaza_card_set_narwick_user_dir(user.string().c_str());
  testing_support::write_file(user / "VC" / "MemoryCardA.USA.raw", "x");
  CARDDetectNarwick(0);
  EXPECT_EQ(card_paths()[0], user / "VC" / "MemoryCardA.USA.raw");
  EXPECT_TRUE(logged("Detected Narwick Card at: " + (user / "VC" / "MemoryCardA.USA.raw").string(), DADAZA_LOG_INFO));

  CARDDetectNarwick(1);
  EXPECT_TRUE(card_paths()[1].empty());
  EXPECT_TRUE(logged("Unable to find Narwick Card file! Search Path: " + (user / "VC" / "MemoryCardB.USA.raw").string(),
                     DADAZA_LOG_ERROR));
  EXPECT_TRUE(logged("Failed to detect Narwick Card!", DADAZA_LOG_ERROR));

  CARDSetLoadType(CARD_LOAD_TYPE_FOLDER);
  std::filesystem::create_directories(user / "VC" / "USA" / "Card B");
  CARDDetectNarwick(2);
  EXPECT_TRUE(card_paths()[0].empty());
  EXPECT_EQ(card_paths()[1], user / "VC" / "USA" / "Card B");
  EXPECT_TRUE(logged("Detected Narwick Card at:  and " + (user / "VC" / "USA" / "Card B").string(), DADAZA_LOG_INFO));
}

TEST_F(CardSelection, EmulatorFolderDefaultsToTheDocumentsFolder) {
  const char* oldDocs = std::getenv("XDG_DOCUMENTS_DIR");
  std::string saved = oldDocs != nullptr ? oldDocs : "";
  setenv("XDG_DOCUMENTS_DIR", (dir / "Docs").c_str(), 1);
  EXPECT_EQ(documents_folder(), dir / "Docs");
  testing_support::write_file(dir / "Docs" / "Narwick Emulator" / "VC" / "MemoryCardA.EUR.raw", "x");
  EXPECT_EQ(ResolveNarwickCardPath(ECardSlot::A, "EUR", false),
            (dir / "Docs" / "Narwick Emulator" / "VC" / "MemoryCardA.EUR.raw").string());
  EXPECT_EQ(ResolveNarwickCardPath(ECardSlot::A, nullptr, false), "");
  if (oldDocs != nullptr) {
    setenv("XDG_DOCUMENTS_DIR", saved.c_str(), 1);
  } else {
    unsetenv("XDG_DOCUMENTS_DIR");
  }
}

TEST_F(CardSelection, GetPathGivesTheSlotPathOrTheDefault) {
  CARDSetLoadType(CARD_LOAD_TYPE_FOLDER);
  CARDInit("KQ4E", "77");
  char buffer[512];
  const std::string folderA = (dir / "USA" / "Card A").string();
  EXPECT_EQ(dadaza_card_get_path("KQ4E", 1, 0, nullptr, 0), folderA.size() + 1);
  EXPECT_EQ(dadaza_card_get_path("KQ4E", 1, 0, buffer, sizeof(buffer)), folderA.size() + 1);
  EXPECT_EQ(std::string(buffer), folderA);
  // Another kind than the slots': the default path of that kind.
  const std::string raw = (dir / "MemoryCardB.EUR.raw").string();
  EXPECT_EQ(dadaza_card_get_path("KQ4P", 2, 1, buffer, sizeof(buffer)), raw.size() + 1);
  EXPECT_EQ(std::string(buffer), raw);
  std::memset(buffer, 'x', sizeof(buffer));
  EXPECT_EQ(dadaza_card_get_path("KQ4P", 2, 1, buffer, raw.size()), raw.size() + 1);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(dadaza_card_get_path("KQ4P", 3, 1, buffer, sizeof(buffer)), 0u);
  EXPECT_EQ(dadaza_card_get_path("KQ4P", 2, 2, buffer, sizeof(buffer)), 0u);
  EXPECT_EQ(dadaza_card_get_path("KQ4", 2, 0, buffer, sizeof(buffer)), 0u);
}

TEST_F(CardSelection, RemountSeesFilesChangedBehindTheCard) {
  CARDInit("KQ4E", "77");
  const auto imageA = dir / "MemoryCardA.USA.raw";
  std::vector<u8> data = pattern(8192, 3);
  const auto source = small_image("source.raw", "import", data);
  std::vector<u8> vci(dadaza_card_raw_extract(source.c_str(), "KQ4E", "77", "import", nullptr, 0));
  ASSERT_EQ(vci.size(), 8256u);
  ASSERT_EQ(dadaza_card_raw_extract(source.c_str(), "KQ4E", "77", "import", vci.data(), vci.size()), 8256u);
  ASSERT_TRUE(dadaza_card_raw_insert(imageA.c_str(), vci.data(), vci.size(), false));

  CARDFileInfo info{};
  EXPECT_EQ(CARDOpen(0, "import", &info), CARD_RESULT_NOFILE);
  ASSERT_TRUE(dadaza_card_remount(0));
  ASSERT_EQ(CARDOpen(0, "import", &info), CARD_RESULT_READY);
  std::vector<u8> back(8192);
  ASSERT_EQ(CARDRead(&info, back.data(), 8192, 0), CARD_RESULT_READY);
  EXPECT_EQ(back, data);

  EXPECT_FALSE(dadaza_card_remount(1));  // nothing at slot B's path
  EXPECT_FALSE(dadaza_card_remount(2));
}

TEST_F(CardSelection, RemountNeedsInit) { EXPECT_FALSE(dadaza_card_remount(0)); }

TEST_F(CardSelection, RawToolsListExtractInsertAndDelete) {
  std::vector<u8> data = pattern(8192, 9);
  const auto image = small_image("tools.raw", "first", data);
  {
    CardRawFile card;
    card.InitCard("KQ4E", "77");
    ASSERT_TRUE(card.open(image));
    FileHandle handle;
    ASSERT_EQ(card.createFile("second", 8192, handle), ECardResult::Ready);
    card.setCurrentGame("KQ4P");
    ASSERT_EQ(card.createFile("foreign", 8192, handle), ECardResult::Ready);
  }
  g_names.clear();
  int count = 0;
  ASSERT_TRUE(dadaza_card_raw_list(image.c_str(), "KQ4E", "77", &collect, &count));
  EXPECT_EQ(g_names, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(count, 2);
  EXPECT_FALSE(dadaza_card_raw_list(image.c_str(), "KQ4EX", "77", &collect, &count));
  EXPECT_FALSE(dadaza_card_raw_list(image.c_str(), "KQ4E", "77", nullptr, &count));
  EXPECT_FALSE(dadaza_card_raw_list((dir / "none.raw").c_str(), "KQ4E", "77", &collect, &count));

  EXPECT_EQ(dadaza_card_raw_extract(image.c_str(), "KQ4E", "77", "missing", nullptr, 0), 0u);
  EXPECT_EQ(dadaza_card_raw_extract(image.c_str(), "KQ4E", "77", nullptr, nullptr, 0), 0u);

  ASSERT_TRUE(dadaza_card_raw_delete(image.c_str(), "KQ4E", "77", "first"));
  EXPECT_FALSE(dadaza_card_raw_delete(image.c_str(), "KQ4E", "77", "first"));
  g_names.clear();
  ASSERT_TRUE(dadaza_card_raw_list(image.c_str(), "KQ4E", "77", &collect, &count));
  EXPECT_EQ(g_names, (std::vector<std::string>{"second"}));
}

TEST_F(CardSelection, InsertOnAnEmptyPathCreatesAFullCard) {
  std::vector<u8> data = pattern(8192, 2);
  const auto source = small_image("source.raw", "save", data);
  std::vector<u8> vci(8256);
  ASSERT_EQ(dadaza_card_raw_extract(source.c_str(), "KQ4E", "77", "save", vci.data(), vci.size()), 8256u);
  const auto target = dir / "new" / "MemoryCardA.USA.raw";
  ASSERT_TRUE(dadaza_card_raw_insert(target.c_str(), vci.data(), vci.size(), false));
  EXPECT_EQ(std::filesystem::file_size(target), 16777216u);
  g_names.clear();
  int count = 0;
  ASSERT_TRUE(dadaza_card_raw_list(target.c_str(), "KQ4E", "77", &collect, &count));
  EXPECT_EQ(g_names, (std::vector<std::string>{"save"}));
  EXPECT_FALSE(dadaza_card_raw_insert(target.c_str(), vci.data(), vci.size(), false));
  EXPECT_TRUE(dadaza_card_raw_insert(target.c_str(), vci.data(), vci.size(), true));
  EXPECT_FALSE(dadaza_card_raw_insert(nullptr, vci.data(), vci.size(), true));

  // Something that is not a card is left alone.
  testing_support::write_file(dir / "junk.raw", "junk");
  EXPECT_FALSE(dadaza_card_raw_insert((dir / "junk.raw").c_str(), vci.data(), vci.size(), true));
  EXPECT_EQ(bytes_of(dir / "junk.raw"), "junk");
}

TEST_F(CardSelection, DamagedImageAnswersCorrupted) {
  CARDInit("KQ4E", "77");
  CARDFileInfo info{};
  ASSERT_EQ(CARDCreate(0, "save", 3 * 8192, &info), CARD_RESULT_READY);
  // The save's chain now loops: 5 -> 6 -> 5.
  edit_tables(dir / "MemoryCardA.USA.raw", [](BlockAllocationTable& t) { t.map[6 - 5] = 5; });
  ASSERT_TRUE(dadaza_card_remount(0));
  EXPECT_EQ(CARDCheck(0), CARD_RESULT_READY);
  EXPECT_EQ(CARDDelete(0, "save"), CARD_RESULT_BROKEN);
  std::vector<u8> buffer(3 * 8192);
  ASSERT_EQ(CARDOpen(0, "save", &info), CARD_RESULT_READY);
  EXPECT_EQ(CARDWrite(&info, buffer.data(), static_cast<s32>(buffer.size()), 0), CARD_RESULT_BROKEN);
  EXPECT_EQ(CARDRead(&info, buffer.data(), static_cast<s32>(buffer.size()), 0), CARD_RESULT_BROKEN);
  EXPECT_TRUE(logged("Failed to delete file: save", DADAZA_LOG_ERROR));

  edit_tables(dir / "MemoryCardA.USA.raw", [](BlockAllocationTable& t) { t.map[6 - 5] = 2; });
  ASSERT_TRUE(dadaza_card_remount(0));
  EXPECT_EQ(CARDRead(&info, buffer.data(), static_cast<s32>(buffer.size()), 0), CARD_RESULT_BROKEN);
  EXPECT_EQ(CARDWrite(&info, buffer.data(), static_cast<s32>(buffer.size()), 0), CARD_RESULT_BROKEN);
}
