#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "narwick/card.h"
#include "narwick/card/card_channels.hpp"
#include "testing/temp_dir.hpp"

using namespace dadaza::card;

namespace {

struct Line {
  DadazaLogLevel level;
  std::string text;
};
std::vector<Line> g_lines;
void record(DadazaLogLevel level, const char* module, const char* message, uint32_t length) {
  g_lines.push_back({level, std::string(message, length)});
}

// A card that keeps named files in memory and records what the CARD layer asked of it.
class FakeCard : public ICard {
 public:
  struct Entry {
    std::string name;
    std::vector<u8> data;
    CardStat stat;
  };
  std::vector<Entry> files;
  std::filesystem::path filename;
  ECardResult error = ECardResult::Ready;
  ECardResult commitResult = ECardResult::Ready;
  int commits = 0;
  std::vector<std::string> calls;
  std::string game, maker;
  u16 encoding = 0;

  void InitCard(const char* g, const char* m) override {
    setCurrentGame(g);
    setCurrentMaker(m);
  }
  ECardResult openFile(u32 index, FileHandle& handle) override {
    calls.push_back("openFile(index)");
    if (index >= files.size()) {
      return ECardResult::NoFile;
    }
    handle = {index, 0};
    return ECardResult::Ready;
  }
  ECardResult openFile(const char* name, FileHandle& handle) override {
    calls.push_back("openFile(name)");
    for (u32 i = 0; i < files.size(); ++i) {
      if (files[i].name == name) {
        handle = {i, 0};
        return ECardResult::Ready;
      }
    }
    return ECardResult::NoFile;
  }
  ECardResult createFile(const char* name, u64 size, FileHandle& handle) override {
    calls.push_back("createFile");
    for (auto& f : files) {
      if (f.name == name) {
        return ECardResult::AlreadyExists;
      }
    }
    files.push_back({name, std::vector<u8>(size), {}});
    handle = {static_cast<u32>(files.size() - 1), 0};
    return ECardResult::Ready;
  }
  ECardResult closeFile(FileHandle& handle) override {
    calls.push_back("closeFile");
    return handle.index < files.size() ? ECardResult::Ready : ECardResult::NoFile;
  }
  ECardResult deleteFile(u32 index) override {
    calls.push_back("deleteFile(index)");
    if (index >= files.size()) {
      return ECardResult::NoFile;
    }
    files.erase(files.begin() + index);
    return ECardResult::Ready;
  }
  ECardResult deleteFile(const char* name) override {
    calls.push_back("deleteFile(name)");
    for (u32 i = 0; i < files.size(); ++i) {
      if (files[i].name == name) {
        files.erase(files.begin() + i);
        return ECardResult::Ready;
      }
    }
    return ECardResult::NoFile;
  }
  void deleteFile(const FileHandle&) override {}
  ECardResult renameFile(const char* oldName, const char* newName) override {
    calls.push_back("renameFile");
    for (auto& f : files) {
      if (f.name == oldName) {
        f.name = newName;
        return ECardResult::Ready;
      }
    }
    return ECardResult::NoFile;
  }
  ECardResult fileWrite(FileHandle& handle, const void* data, u64 size) override {
    calls.push_back("fileWrite@" + std::to_string(handle.offset));
    auto& bytes = files.at(handle.index).data;
    if (handle.offset + size > bytes.size()) {
      return ECardResult::OutOfRange;
    }
    std::memcpy(bytes.data() + handle.offset, data, size);
    handle.offset += static_cast<s32>(size);
    return ECardResult::Ready;
  }
  ECardResult fileRead(FileHandle& handle, void* buffer, u64 size) override {
    calls.push_back("fileRead@" + std::to_string(handle.offset));
    auto& bytes = files.at(handle.index).data;
    if (handle.offset + size > bytes.size()) {
      return ECardResult::OutOfRange;
    }
    std::memcpy(buffer, bytes.data() + handle.offset, size);
    handle.offset += static_cast<s32>(size);
    return ECardResult::Ready;
  }
  void seek(FileHandle& handle, s32 offset, SeekOrigin origin) override {
    if (origin == SeekOrigin::Begin) {
      handle.offset = offset;
    }
  }
  ECardResult getStatus(u32 index, CardStat& stat) override {
    if (index >= files.size()) {
      return ECardResult::NoFile;
    }
    stat = files[index].stat;
    return ECardResult::Ready;
  }
  ECardResult getStatus(const FileHandle& handle, CardStat& stat) override { return getStatus(handle.index, stat); }
  ECardResult setStatus(u32 index, const CardStat& stat) override {
    if (index >= files.size()) {
      return ECardResult::NoFile;
    }
    files[index].stat = stat;
    return ECardResult::Ready;
  }
  ECardResult setStatus(const FileHandle& handle, const CardStat& stat) override {
    return setStatus(handle.index, stat);
  }
  void setCurrentGame(const char* g) override { game = g != nullptr ? g : ""; }
  const char* getCurrentGame() const override { return game.c_str(); }
  void setCurrentMaker(const char* m) override { maker = m != nullptr ? m : ""; }
  const char* getCurrentMaker() const override { return maker.c_str(); }
  void getSerial(u64& serial) override { serial = 0x1122334455667788ull; }
  void getChecksum(u16& a, u16& b) override { a = b = 0; }
  void getFreeBlocks(s32& bytes, s32& count) override {
    bytes = 8192 * 10;
    count = 127 - static_cast<s32>(files.size());
  }
  void getEncoding(u16& value) override { value = encoding; }
  ECardResult format(ECardSlot, ECardSize size, EEncoding) override {
    calls.push_back("format" + std::to_string(static_cast<int>(size)));
    files.clear();
    return ECardResult::Ready;
  }
  ECardResult commit() override {
    ++commits;
    return commitResult;
  }
  bool open(const std::filesystem::path&) override { return true; }
  void close() override {}
  const std::filesystem::path& cardFilename() const override { return filename; }
  ECardResult getError() override { return error; }
  ProbeResults probeCardFile(const std::filesystem::path& path) const override {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
      return {ECardResult::Ready, 128, 8192};
    }
    return {ECardResult::NoCard, 0, 0};
  }
};

class CardApi : public ::testing::Test {
 protected:
  void SetUp() override {
    g_lines.clear();
    dadaza::g_config = {};
    dadaza::g_config.logSink = &record;
    channels().reset();
    card_paths() = {};
    image = dir / "MemoryCardA.USA.raw";
    testing_support::write_file(image, "card");
    for (int slot = 0; slot < 2; ++slot) {
      auto card = std::make_unique<FakeCard>();
      card->filename = slot == 0 ? image : dir / "MemoryCardB.USA.raw";
      fakes[slot] = card.get();
      channels().cards[slot] = std::move(card);
      card_paths()[slot] = fakes[slot]->filename;
    }
    channels().initialized = true;
    CARDSetLoadType(CARD_LOAD_TYPE_RAW);
  }
  void TearDown() override {
    channels().reset();
    card_paths() = {};
    CARDSetLoadType(CARD_LOAD_TYPE_FOLDER);
    dadaza::g_config = {};
  }
  bool logged(const std::string& text, DadazaLogLevel level) const {
    for (const auto& line : g_lines) {
      if (line.text == text && line.level == level) {
        return true;
      }
    }
    return false;
  }

  testing_support::TempDir dir;
  std::filesystem::path image;
  FakeCard* fakes[2] = {};
};

std::vector<int> g_callbackSlots;
std::vector<int> g_callbackResults;
void callback(s32 chan, s32 result) {
  g_callbackSlots.push_back(chan);
  g_callbackResults.push_back(result);
}

}  // namespace

TEST_F(CardApi, SlotAboveOneIsFatalEverywhere) {
  CARDFileInfo info{};
  info.chan = 2;
  CARDStat stat{};
  u32 size = 0;
  u64 serial = 0;
  s32 a = 0, b = 0;
  u16 encoding = 0;
  g_callbackSlots.clear();
  const std::vector<std::pair<const char*, std::function<s32()>>> calls = {
      {"CARDCheck", [] { return CARDCheck(2); }},
      {"CARDCheckEx", [&] { return CARDCheckEx(2, &a); }},
      {"CARDCheckAsync", [] { return CARDCheckAsync(2, &callback); }},
      {"CARDCheckExAsync", [&] { return CARDCheckExAsync(2, &a, &callback); }},
      {"CARDProbe", [] { return CARDProbe(2); }},
      {"CARDProbeEx", [&] { return CARDProbeEx(2, &a, &b); }},
      {"CARDMount", [] { return CARDMount(2, nullptr, nullptr); }},
      {"CARDUnmount", [] { return CARDUnmount(2); }},
      {"CARDOpen", [&] { return CARDOpen(2, "x", &info); }},
      {"CARDFastOpen", [&] { return CARDFastOpen(2, 0, &info); }},
      {"CARDCreate", [&] { return CARDCreate(2, "x", 8192, &info); }},
      {"CARDCreateAsync", [&] { return CARDCreateAsync(2, "x", 8192, &info, &callback); }},
      {"CARDClose", [&] { return CARDClose(&info); }},
      {"CARDRead", [&] { return CARDRead(&info, &a, 4, 0); }},
      {"CARDWriteAsync", [&] { return CARDWriteAsync(&info, &a, 4, 0, &callback); }},
      {"CARDDelete", [] { return CARDDelete(2, "x"); }},
      {"CARDFastDelete", [] { return CARDFastDelete(2, 0); }},
      {"CARDRename", [] { return CARDRename(2, "x", "y"); }},
      {"CARDGetStatus", [&] { return CARDGetStatus(2, 0, &stat); }},
      {"CARDSetStatusAsync", [&] { return CARDSetStatusAsync(2, 0, &stat, &callback); }},
      {"CARDFormat", [] { return CARDFormat(2); }},
      {"CARDFreeBlocks", [&] { return CARDFreeBlocks(2, &a, &b); }},
      {"CARDGetEncoding", [&] { return CARDGetEncoding(2, &encoding); }},
      {"CARDGetSectorSize", [&] { return CARDGetSectorSize(2, &size); }},
      {"CARDGetSerialNo", [&] { return CARDGetSerialNo(2, &serial); }},
      {"CARDGetMemSize", [] { return CARDGetMemSize(2, nullptr); }},
      {"CARDGetXferredBytes", [] { return CARDGetXferredBytes(2); }},
  };
  for (const auto& [name, call] : calls) {
    EXPECT_EQ(call(), CARD_RESULT_FATAL_ERROR) << name;
  }
  EXPECT_TRUE(g_callbackSlots.empty());
  EXPECT_TRUE(fakes[0]->calls.empty());
}

TEST_F(CardApi, RawKindWithoutImageFileIsNoCard) {
  CARDFileInfo info{};
  info.chan = 1;
  CARDStat stat{};
  u32 size = 0;
  s32 a = 0;
  EXPECT_EQ(CARDCheck(1), CARD_RESULT_NOCARD);
  EXPECT_EQ(CARDOpen(1, "x", &info), CARD_RESULT_NOCARD);
  EXPECT_EQ(CARDCreate(1, "x", 8192, &info), CARD_RESULT_NOCARD);
  EXPECT_EQ(CARDRead(&info, &a, 4, 0), CARD_RESULT_NOCARD);
  EXPECT_EQ(CARDGetStatus(1, 0, &stat), CARD_RESULT_NOCARD);
  EXPECT_EQ(CARDGetSectorSize(1, &size), CARD_RESULT_NOCARD);
  EXPECT_EQ(CARDFormat(1), CARD_RESULT_NOCARD);
  EXPECT_TRUE(fakes[1]->calls.empty());
  // The folder kind has no host file to look for.
  CARDSetLoadType(CARD_LOAD_TYPE_FOLDER);
  EXPECT_EQ(CARDCheck(1), CARD_RESULT_READY);
}

TEST_F(CardApi, CreateOfExistingFileFailsWithoutFillingInfo) {
  CARDFileInfo info{};
  ASSERT_EQ(CARDCreate(0, "save", 8192, &info), CARD_RESULT_READY);
  EXPECT_EQ(info.chan, 0);
  EXPECT_EQ(info.fileNo, 0);
  EXPECT_EQ(fakes[0]->commits, 1);

  CARDFileInfo again{};
  again.fileNo = 77;
  EXPECT_EQ(CARDCreate(0, "save", 8192, &again), CARD_RESULT_EXIST);
  EXPECT_EQ(again.fileNo, 77);
  EXPECT_TRUE(logged("Failed to create file: save", DADAZA_LOG_ERROR));
  EXPECT_EQ(fakes[0]->commits, 1);
}

TEST_F(CardApi, CommitResultIsTheResultOfAMutation) {
  CARDFileInfo info{};
  fakes[0]->commitResult = ECardResult::IoError;
  EXPECT_EQ(CARDCreate(0, "save", 8192, &info), CARD_RESULT_IOERROR);
  EXPECT_EQ(CARDRename(0, "save", "other"), CARD_RESULT_IOERROR);
  EXPECT_EQ(CARDDelete(0, "other"), CARD_RESULT_IOERROR);
  EXPECT_EQ(fakes[0]->commits, 3);
}

TEST_F(CardApi, ReadAndWriteSeekFromStartAndKeepTheInfoOffset) {
  CARDFileInfo info{};
  ASSERT_EQ(CARDCreate(0, "save", 16384, &info), CARD_RESULT_READY);
  info.offset = 5;
  const char text[] = "hello";
  ASSERT_EQ(CARDWrite(&info, text, 5, 8192), CARD_RESULT_READY);
  char back[6] = {};
  ASSERT_EQ(CARDRead(&info, back, 5, 8192), CARD_RESULT_READY);
  EXPECT_STREQ(back, "hello");
  EXPECT_EQ(info.offset, 5);
  EXPECT_EQ(fakes[0]->calls.back(), "fileRead@8192");
  EXPECT_EQ(fakes[0]->commits, 2);

  EXPECT_EQ(CARDWrite(&info, text, 5, 16382), CARD_RESULT_LIMIT);
  EXPECT_TRUE(logged("Failed to write 5 bytes to card", DADAZA_LOG_ERROR));
  EXPECT_EQ(CARDRead(&info, back, -1, 0), CARD_RESULT_LIMIT);
  EXPECT_TRUE(logged("Failed to read -1 bytes from card", DADAZA_LOG_ERROR));
}

TEST_F(CardApi, FailuresLogTheirArgument) {
  CARDFileInfo info{};
  CARDStat stat{};
  EXPECT_EQ(CARDOpen(0, "missing", &info), CARD_RESULT_NOFILE);
  EXPECT_EQ(CARDFastOpen(0, 9, &info), CARD_RESULT_NOFILE);
  EXPECT_EQ(CARDDelete(0, "missing"), CARD_RESULT_NOFILE);
  EXPECT_EQ(CARDFastDelete(0, 4), CARD_RESULT_NOFILE);
  EXPECT_EQ(CARDGetStatus(0, 3, &stat), CARD_RESULT_NOFILE);
  EXPECT_EQ(CARDSetStatus(0, 6, &stat), CARD_RESULT_NOFILE);
  info.fileNo = 8;
  EXPECT_EQ(CARDClose(&info), CARD_RESULT_NOFILE);
  EXPECT_EQ(CARDRename(0, "missing", "x"), CARD_RESULT_NOFILE);
  for (const char* text : {"Failed to open file: missing", "Failed to open file at idx: 9",
                           "Failed to delete file: missing", "Failed to delete file at idx: 4",
                           "Failed to get status of file at idx: 3", "Failed to set status of file at idx: 6",
                           "Failed to close file at idx: 8"}) {
    EXPECT_TRUE(logged(text, DADAZA_LOG_ERROR)) << text;
  }
  EXPECT_EQ(g_lines.size(), 7u);  // rename fails silently
}

TEST_F(CardApi, StatusRecordsCopyEveryField) {
  CARDFileInfo info{};
  ASSERT_EQ(CARDCreate(0, "save", 8192, &info), CARD_RESULT_READY);
  CARDStat in{};
  std::memcpy(in.fileName, "0123456789abcdef0123456789abcdef", 32);
  in.length = 1;
  in.time = 2;
  std::memcpy(in.gameName, "KQ4E", 4);
  std::memcpy(in.company, "77", 2);
  in.bannerFormat = 0x86;
  in.iconAddr = 3;
  in.iconFormat = 4;
  in.iconSpeed = 5;
  in.commentAddr = 6;
  in.offsetBanner = 7;
  in.offsetBannerTlut = 8;
  for (u32 i = 0; i < 8; ++i) {
    in.offsetIcon[i] = 10 + i;
  }
  in.offsetIconTlut = 20;
  in.offsetData = 21;
  ASSERT_EQ(CARDSetStatus(0, 0, &in), CARD_RESULT_READY);
  CARDStat out{};
  ASSERT_EQ(CARDGetStatus(0, 0, &out), CARD_RESULT_READY);
  EXPECT_EQ(std::memcmp(&in, &out, sizeof(CARDStat)), 0);
}

TEST_F(CardApi, AsyncVariantsCallBackWithSlotAndResult) {
  g_callbackSlots.clear();
  g_callbackResults.clear();
  CARDFileInfo info{};
  EXPECT_EQ(CARDCreateAsync(0, "save", 8192, &info, &callback), CARD_RESULT_READY);
  EXPECT_EQ(CARDCreateAsync(0, "save", 8192, &info, &callback), CARD_RESULT_EXIST);
  s32 value = 7;
  EXPECT_EQ(CARDWriteAsync(&info, &value, 4, 0, &callback), CARD_RESULT_READY);
  EXPECT_EQ(CARDReadAsync(&info, &value, 4, 0, &callback), CARD_RESULT_READY);
  EXPECT_EQ(CARDRenameAsync(0, "save", "new", &callback), CARD_RESULT_READY);
  EXPECT_EQ(CARDFastDeleteAsync(0, 0, &callback), CARD_RESULT_READY);
  EXPECT_EQ(CARDDeleteAsync(1, "x", &callback), CARD_RESULT_NOCARD);
  EXPECT_EQ(CARDFormatAsync(0, &callback), CARD_RESULT_READY);
  EXPECT_EQ(CARDFormatAsync(0, nullptr), CARD_RESULT_READY);
  EXPECT_EQ(g_callbackSlots, (std::vector<int>{0, 0, 0, 0, 0, 0, 1, 0}));
  EXPECT_EQ(g_callbackResults, (std::vector<int>{0, -7, 0, 0, 0, 0, -3, 0}));
  EXPECT_EQ(fakes[0]->calls.back(), "format128");
}

TEST_F(CardApi, CheckCallsReportTheCardState) {
  fakes[0]->error = ECardResult::Corrupted;
  s32 transferred = 1234;
  EXPECT_EQ(CARDCheck(0), CARD_RESULT_BROKEN);
  EXPECT_EQ(CARDCheckEx(0, &transferred), CARD_RESULT_BROKEN);
  EXPECT_EQ(transferred, 1234);
  EXPECT_EQ(CARDGetResultCode(0), CARD_RESULT_BROKEN);
  g_callbackResults.clear();
  EXPECT_EQ(CARDCheckAsync(0, &callback), CARD_RESULT_BROKEN);
  // The extended asynchronous check has no presence guard.
  fakes[1]->error = ECardResult::IoError;
  EXPECT_EQ(CARDCheckExAsync(1, &transferred, &callback), CARD_RESULT_IOERROR);
  EXPECT_EQ(g_callbackResults, (std::vector<int>{-6, -5}));
}

TEST_F(CardApi, ProbeLooksForTheSlotPath) {
  EXPECT_EQ(CARDProbe(0), TRUE);
  EXPECT_EQ(CARDProbe(1), FALSE);
  s32 mem = -1, sector = -1;
  EXPECT_EQ(CARDProbeEx(0, &mem, &sector), CARD_RESULT_READY);
  EXPECT_EQ(mem, 128);
  EXPECT_EQ(sector, 8192);
  EXPECT_EQ(CARDProbeEx(1, &mem, &sector), CARD_RESULT_NOCARD);
  EXPECT_EQ(mem, 0);
}

TEST_F(CardApi, MountUnmountAndSmallQueries) {
  EXPECT_EQ(CARDMount(0, nullptr, nullptr), CARD_RESULT_READY);
  g_callbackResults.clear();
  fakes[1]->error = ECardResult::NoCard;
  EXPECT_EQ(CARDMountAsync(1, nullptr, nullptr, &callback), CARD_RESULT_READY);
  EXPECT_EQ(g_callbackResults, (std::vector<int>{-3}));
  EXPECT_EQ(CARDUnmount(0), CARD_RESULT_NOCARD);
  EXPECT_EQ(CARDCheck(0), CARD_RESULT_READY);
  EXPECT_EQ(CARDGetCurrentMode(0, nullptr), CARD_RESULT_NOCARD);
  EXPECT_EQ(CARDCancel(nullptr), CARD_RESULT_NOCARD);

  u32 sector = 0;
  EXPECT_EQ(CARDGetSectorSize(0, &sector), CARD_RESULT_READY);
  EXPECT_EQ(sector, 8192u);
  u64 serial = 0;
  EXPECT_EQ(CARDGetSerialNo(0, &serial), CARD_RESULT_READY);
  EXPECT_EQ(serial, 0x1122334455667788ull);
  fakes[0]->encoding = 1;
  u16 encoding = 0;
  EXPECT_EQ(CARDGetEncoding(0, &encoding), CARD_RESULT_READY);
  EXPECT_EQ(encoding, 1);
  s32 bytes = 0, files = 0;
  fakes[0]->error = ECardResult::Corrupted;
  EXPECT_EQ(CARDFreeBlocks(0, &bytes, &files), CARD_RESULT_BROKEN);
  EXPECT_EQ(bytes, 81920);
  EXPECT_EQ(files, 127);

  CARDSetGameAndMaker(0, "KQ4P", "77");
  EXPECT_STREQ(fakes[0]->getCurrentGame(), "KQ4P");
  EXPECT_STREQ(fakes[0]->getCurrentMaker(), "77");
}

TEST_F(CardApi, StubbedCallsLogTheirName) {
  dadaza::g_config.logLevel = DADAZA_LOG_DEBUG;
  u16 size = 0;
  EXPECT_EQ(CARDGetMemSize(0, &size), CARD_RESULT_READY);
  EXPECT_EQ(CARDSetAttributes(0, 0, 0), CARD_RESULT_READY);
  EXPECT_EQ(CARDGetXferredBytes(1), CARD_RESULT_NOCARD);
  EXPECT_EQ(CARDGetXferredBytes(0), CARD_RESULT_READY);
  EXPECT_TRUE(logged("CARDGetMemSize is stubbed.", DADAZA_LOG_DEBUG));
  EXPECT_TRUE(logged("CARDSetAttributes is stubbed.", DADAZA_LOG_DEBUG));
  EXPECT_TRUE(logged("CARDGetXferredBytes is stubbed.", DADAZA_LOG_DEBUG));
}

TEST_F(CardApi, FastModeReturnsThePreviousValue) {
  EXPECT_EQ(CARDGetFastMode(), FALSE);
  EXPECT_EQ(CARDSetFastMode(5), FALSE);
  EXPECT_EQ(CARDGetFastMode(), TRUE);
  EXPECT_EQ(CARDSetFastMode(0), TRUE);
  EXPECT_EQ(CARDGetFastMode(), FALSE);
}

TEST_F(CardApi, LoadTypeAcceptsOnlyRawAndFolder) {
  CARDSetLoadType(CARD_LOAD_TYPE_FOLDER);
  EXPECT_EQ(selected_card_type(), CardType::Folder);
  CARDSetLoadType(7);
  EXPECT_EQ(selected_file_type(), LoadType::Folder);
  CARDSetLoadType(CARD_LOAD_TYPE_RAW);
  EXPECT_EQ(selected_card_type(), CardType::Raw);
}
