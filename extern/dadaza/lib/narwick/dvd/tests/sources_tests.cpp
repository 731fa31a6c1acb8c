// Mounting the three kinds of source.
#include <cstring>
#include <filesystem>
#include <fstream>

#include "dvd_test_support.hpp"
#include "testing/disc_image.hpp"
#include "testing/temp_dir.hpp"
#include "zuzuvavi/nod.h"

using namespace dvd_test;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {

std::string read_whole(const char* path) {
  DVDFileInfo file;
  EXPECT_TRUE(DVDOpen(path, &file)) << path;
  std::string bytes(file.fileLength, '\0');
  EXPECT_EQ(DVDReadPrio(&file, bytes.data(), static_cast<s32>(bytes.size()), 0, 2), static_cast<s32>(bytes.size()));
  EXPECT_TRUE(DVDClose(&file));
  return bytes;
}

std::vector<std::pair<std::string, s32>> list_dir(const char* path) {
  std::vector<std::pair<std::string, s32>> out;
  DVDDirCursor cursor;
  EXPECT_TRUE(DVDOpenDir(path, &cursor)) << path;
  DVDDirRecord record;
  while (DVDReadDir(&cursor, &record)) {
    out.emplace_back(record.name != nullptr ? record.name : "", static_cast<s32>(record.entryNum));
  }
  DVDCloseDir(&cursor);
  return out;
}

}  // namespace

using DvdSources = DvdTest;

TEST_F(DvdSources, DiscImageMountsWithItsIdsTableAndExecutable) {
  TempDir dir;
  VantorImage image = tiny_vantor_image();
  image.disc_number(1).version(2);
  VantorLayout layout;
  write_file(dir / "disc.iso", image.build(&layout));

  EXPECT_EQ(DVDGetDriveStatus(), DVD_DRIVE_STATUS_NO_DISK);
  ASSERT_TRUE(dadaza_dvd_open((dir / "disc.iso").c_str()));
  EXPECT_EQ(DVDGetDriveStatus(), DVD_DRIVE_STATUS_READY);
  EXPECT_EQ(DVDCheckDisk(), 1);
  EXPECT_EQ(DVDLowGetCoverStatus(), 0u);

  DVDDiskID id;
  int calls = 0;
  static int* s_calls;
  s_calls = &calls;
  EXPECT_TRUE(DVDLowReadDiskID(&id, [](u32 r) { *s_calls += r == 0 ? 1 : 100; }));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(std::string(id.gameCode, 4), "KQ4E");
  EXPECT_EQ(std::string(id.makerCode, 2), "77");
  EXPECT_EQ(id.diskNumber, 1);
  EXPECT_EQ(id.gameVersion, 2);
  EXPECT_EQ(std::string(dadaza::g_gameName, 4), "KQ4E");

  // Entry numbers are the disc's own table indices.
  EXPECT_EQ(dadaza_dvd_base_entry_count(), static_cast<s32>(layout.entry_count));
  for (const auto& placed : layout.entries) {
    EXPECT_EQ(DVDConvertPathToEntrynum(placed.path.c_str()), static_cast<s32>(placed.index)) << placed.path;
  }
  EXPECT_EQ(read_whole("/res/object.arc"), image.file_bytes("/res/object.arc"));
  EXPECT_EQ(read_whole("/opening.bnr"), image.file_bytes("/opening.bnr"));

  u32 length = 0;
  const void* exe = DVDGetNWKLocation(&length);
  std::string expected = make_executable({tiny_text_section()}, {tiny_data_section()});
  ASSERT_NE(exe, nullptr);
  ASSERT_EQ(length, expected.size());
  EXPECT_EQ(std::memcmp(exe, expected.data(), length), 0);

  dadaza_dvd_close();
  EXPECT_EQ(DVDGetDriveStatus(), DVD_DRIVE_STATUS_NO_DISK);
  EXPECT_EQ(DVDGetNWKLocation(&length), nullptr);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(DVDConvertPathToEntrynum("/opening.bnr"), -1);
}

TEST_F(DvdSources, BareBlocksReadTheWholeImage) {
  TempDir dir;
  std::string bytes = tiny_vantor_image().build();
  write_file(dir / "disc.iso", bytes);
  ASSERT_TRUE(dadaza_dvd_open((dir / "disc.iso").c_str()));
  DVDCommandBlock block{};
  char buf[32];
  DVDReadAbsAsyncPrio(&block, buf, sizeof buf, 0x20, nullptr, 2);
  dadaza::dvd::impl::s_worker.wait(&block);
  EXPECT_EQ(DVDGetCommandBlockStatus(&block), DVD_STATE_END);
  EXPECT_EQ(block.transferred, sizeof buf);
  EXPECT_EQ(std::memcmp(buf, bytes.data() + 0x20, sizeof buf), 0);

  static u32 s_result;
  s_result = 7;
  char low[8];
  DVDLowRead(low, sizeof low, 0, [](u32 r) { s_result = r; });
  EXPECT_EQ(s_result, 0u);
  EXPECT_EQ(std::memcmp(low, "KQ4E77", 6), 0);
}

TEST_F(DvdSources, BadImagesDoNotMount) {
  TempDir dir;
  std::string good = tiny_vantor_image().build();
  struct Case {
    const char* name;
    std::string bytes;
    const char* text;
  } cases[] = {
      {"truncated", good.substr(0, good.size() - 64), "Disc image is truncated"},
      {"compressed", "CISO" + good.substr(4), "Unsupported image format"},
      {"plimm", plimm_image("VM8E77", 0, 0, 0x80000), "encrypted"},
      {"no magic", raw_header_image("ABCDEF", 0x1000), "no known platform magic"},
      {"tiny", std::string(16, 'x'), "too small"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(dir / c.name, c.bytes);
    EXPECT_FALSE(dadaza_dvd_open((dir / c.name).c_str()));
    // The caller logs why; the reader keeps the text for this thread.
    ASSERT_NE(nod_error_message(), nullptr);
    EXPECT_NE(std::string(nod_error_message()).find(c.text), std::string::npos) << nod_error_message();
    EXPECT_EQ(DVDGetDriveStatus(), DVD_DRIVE_STATUS_NO_DISK);
    EXPECT_EQ(DVDGetCurrentDiskID()->gameCode[0], 0);
  }
  EXPECT_FALSE(dadaza_dvd_open((dir / "missing.iso").c_str()));
  EXPECT_FALSE(dadaza_dvd_open(nullptr));
}

TEST_F(DvdSources, FolderMountsWithByteOrderedNumbers) {
  TempDir dir;
  write_file(dir / "c", "ccc");
  write_file(dir / "a", "a");
  write_file(dir / "B", "bb");
  write_file(dir / "sub" / "x.bin", "xyz");
  ASSERT_TRUE(dadaza_dvd_open_directory(dir.path().c_str(), nullptr));
  EXPECT_EQ(DVDConvertPathToEntrynum("/B"), 1);
  EXPECT_EQ(DVDConvertPathToEntrynum("/a"), 2);
  EXPECT_EQ(DVDConvertPathToEntrynum("/c"), 3);
  EXPECT_EQ(DVDConvertPathToEntrynum("/sub"), 4);
  EXPECT_EQ(DVDConvertPathToEntrynum("/sub/x.bin"), 5);
  EXPECT_EQ(dadaza_dvd_base_entry_count(), 6);
  EXPECT_EQ(list_dir("/"), (std::vector<std::pair<std::string, s32>>{{"B", 1}, {"a", 2}, {"c", 3}, {"sub", 4}}));
  EXPECT_EQ(read_whole("/sub/x.bin"), "xyz");
  EXPECT_EQ(std::string(DVDGetCurrentDiskID()->gameCode, 4), "KQ4E");
  EXPECT_EQ(std::string(DVDGetCurrentDiskID()->makerCode, 2), "77");
  // Bare blocks have no whole image to read from a folder.
  DVDCommandBlock block{};
  char buf[4];
  DVDReadAbsAsyncPrio(&block, buf, 4, 0, nullptr, 2);
  dadaza::dvd::impl::s_worker.wait(&block);
  EXPECT_EQ(DVDGetCommandBlockStatus(&block), DVD_STATE_FATAL_ERROR);
}

TEST_F(DvdSources, FolderLeavesOutFilesOfFourGiBAndMore) {
  TempDir dir;
  write_file(dir / "small", "s");
  {
    std::ofstream big(dir / "big", std::ios::binary);
  }
  fs::resize_file(dir / "big", (uint64_t{5} << 30));  // sparse
  ASSERT_TRUE(dadaza_dvd_open_directory(dir.path().c_str(), "GZZE01"));
  EXPECT_EQ(DVDConvertPathToEntrynum("/big"), -1);
  EXPECT_EQ(DVDConvertPathToEntrynum("/small"), 1);
  EXPECT_TRUE(LogRecorder::lines().empty());
}

TEST_F(DvdSources, FolderLinkLoopsEndTheWalk) {
  TempDir dir;
  write_file(dir / "sub" / "f", "f");
  fs::create_directory_symlink(dir.path(), dir / "sub" / "loop");
  ASSERT_TRUE(dadaza_dvd_open_directory(dir.path().c_str(), nullptr));
  EXPECT_GT(DVDConvertPathToEntrynum("/sub/f"), 0);
  EXPECT_GT(DVDConvertPathToEntrynum("/sub/loop"), 0);
  EXPECT_EQ(DVDConvertPathToEntrynum("/sub/loop/sub"), -1);
}

TEST_F(DvdSources, FolderGameIds) {
  TempDir dir;
  write_file(dir / "f", "x");
  struct Case {
    const char* given;
    const char* code;
    const char* maker;
  } cases[] = {{nullptr, "KQ4E", "77"}, {"ABCDE", "KQ4E", "77"}, {"ABCDEFG", "ABCD", "EF"}, {"KQ4P77", "KQ4P", "77"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(dadaza_dvd_open_directory(dir.path().c_str(), c.given));
    EXPECT_EQ(std::string(DVDGetCurrentDiskID()->gameCode, 4), c.code);
    EXPECT_EQ(std::string(DVDGetCurrentDiskID()->makerCode, 2), c.maker);
    EXPECT_EQ(DVDGetCurrentDiskID()->diskNumber, 0);
    EXPECT_EQ(std::string(dadaza::g_gameName, 4), c.code);
  }
}

TEST_F(DvdSources, FolderArgumentCheckKeepsThePreviousMount) {
  TempDir dir;
  write_file(dir / "f", "x");
  ASSERT_TRUE(dadaza_dvd_open_directory(dir.path().c_str(), nullptr));
  EXPECT_FALSE(dadaza_dvd_open_directory((dir / "f").c_str(), nullptr));
  EXPECT_FALSE(dadaza_dvd_open_directory("", nullptr));
  EXPECT_FALSE(dadaza_dvd_open_directory(nullptr, nullptr));
  EXPECT_EQ(DVDGetDriveStatus(), DVD_DRIVE_STATUS_READY);
  EXPECT_EQ(DVDConvertPathToEntrynum("/f"), 1);
}

TEST_F(DvdSources, VirtualSourceBuildsItsTreeFromPaths) {
  MemoryFile a{"aaaa"}, b{"bb"}, c{"c"}, late{"later"};
  DadazaOverlayFile files[] = {
      {"/res//data/a.bin", &a, 4},        // doubled slash ignored
      {"/res/b.bin", &b, 2},
      {"/empty/", nullptr, 0},            // folders only
      {"/res/b.bin/inner", &c, 1},        // needs a folder that is a file
      {"/res/data", &c, 1},               // overlaps a folder
      {"no-slash", &c, 1},                // skipped silently
      {nullptr, &c, 1},                   // skipped silently
      {"/huge", &c, uint64_t{1} << 32},   // skipped silently
      {"/RES/B.BIN", &late, 5},           // same file in other letter case: replaces the data
  };
  ASSERT_TRUE(dadaza_dvd_open_virtual(files, std::size(files), &kMemoryCallbacks, "KQ4J77"));
  EXPECT_EQ(std::string(DVDGetCurrentDiskID()->gameCode, 4), "KQ4J");
  EXPECT_EQ(DVDConvertPathToEntrynum("/res"), 1);
  EXPECT_EQ(DVDConvertPathToEntrynum("/res/data"), 2);
  EXPECT_EQ(DVDConvertPathToEntrynum("/res/data/a.bin"), 3);
  EXPECT_EQ(DVDConvertPathToEntrynum("/res/b.bin"), 4);
  EXPECT_EQ(DVDConvertPathToEntrynum("/empty"), 5);
  EXPECT_EQ(DVDConvertPathToEntrynum("/huge"), -1);
  EXPECT_EQ(read_whole("/res/data/a.bin"), "aaaa");
  EXPECT_EQ(read_whole("/res/b.bin"), "later");
  EXPECT_EQ(late.opens, 1);
  EXPECT_EQ(late.closes, 1);
  EXPECT_TRUE(LogRecorder::contains("error: Virtual base file /res/b.bin/inner needs directory that is already a file!"));
  EXPECT_TRUE(LogRecorder::contains("error: Virtual base file /res/data overlaps directory with same name!"));
}

TEST_F(DvdSources, VirtualSourceRefusals) {
  MemoryFile a{"a"};
  DadazaOverlayFile good{"/a", &a, 1};
  DadazaOverlayFile bad{"a", &a, 1};
  DadazaOverlayCallbacks missing = kMemoryCallbacks;
  missing.seek = nullptr;
  EXPECT_FALSE(dadaza_dvd_open_virtual(&good, 0, &kMemoryCallbacks, nullptr));
  EXPECT_FALSE(dadaza_dvd_open_virtual(nullptr, 1, &kMemoryCallbacks, nullptr));
  EXPECT_FALSE(dadaza_dvd_open_virtual(&good, 1, nullptr, nullptr));
  EXPECT_FALSE(dadaza_dvd_open_virtual(&good, 1, &missing, nullptr));
  ASSERT_TRUE(dadaza_dvd_open_virtual(&good, 1, &kMemoryCallbacks, nullptr));
  // A list without one usable record unmounts and fails.
  EXPECT_FALSE(dadaza_dvd_open_virtual(&bad, 1, &kMemoryCallbacks, nullptr));
  EXPECT_EQ(DVDGetDriveStatus(), DVD_DRIVE_STATUS_NO_DISK);
}

TEST_F(DvdSources, CommandBeforeAnyMountFailsOnTheCallersThread) {
  DVDCommandBlock block{};
  static std::thread::id s_thread;
  static s32 s_result;
  s_result = 1;
  char buf[4];
  DVDReadAbsAsyncPrio(&block, buf, 4, 0, [](s32 r, DVDCommandBlock*) {
    s_thread = std::this_thread::get_id();
    s_result = r;
  }, 2);
  EXPECT_EQ(s_result, -1);
  EXPECT_EQ(s_thread, std::this_thread::get_id());
  EXPECT_EQ(DVDGetCommandBlockStatus(&block), DVD_STATE_FATAL_ERROR);
  DVDFileInfo file;
  EXPECT_FALSE(DVDOpen("/a", &file));
  EXPECT_FALSE(DVDFastOpen(1, &file));
  EXPECT_EQ(DVDConvertPathToEntrynum("/"), -1);
}
