// The file table: order, entry numbers and overlays.
#include <cstring>

#include "dvd_test_support.hpp"
#include "testing/disc_image.hpp"
#include "testing/temp_dir.hpp"

using namespace dvd_test;
using namespace testing_support;

namespace {

class DvdFileTable : public DvdTest {
 protected:
  void mount_tiny() {
    write_file(m_dir / "disc.iso", m_image.build());
    ASSERT_TRUE(dadaza_dvd_open((m_dir / "disc.iso").c_str()));
  }
  std::string read_whole(s32 entry) {
    DVDFileInfo file;
    EXPECT_TRUE(DVDFastOpen(entry, &file)) << entry;
    std::string bytes(file.fileLength, '\0');
    EXPECT_EQ(DVDReadPrio(&file, bytes.data(), static_cast<s32>(bytes.size()), 0, 2), static_cast<s32>(bytes.size()));
    DVDClose(&file);
    return bytes;
  }
  std::string path_of(s32 entry) {
    char buffer[128];
    EXPECT_TRUE(DVDConvertEntrynumToPath(entry, buffer, sizeof buffer));
    return buffer;
  }
  std::vector<s32> overlay(std::vector<DadazaOverlayFile> files) {
    std::vector<s32> numbers(files.size(), -7);
    dadaza_dvd_overlay_files(files.data(), files.size(), numbers.data());
    return numbers;
  }

  TempDir m_dir;
  VantorImage m_image = tiny_vantor_image();
};

}  // namespace

TEST_F(DvdFileTable, TableIsDepthFirstAndNameSorted) {
  // Added out of order; the table sorts each folder's children by bytes.
  m_image.file("/res/Zeta.bin", "z").file("/res/alpha.bin", "a").folder("/res/Mid");
  mount_tiny();
  const auto* table = static_cast<const dadaza::dvd::impl::FSTEntry*>(DVDGetFSTLocation());
  ASSERT_NE(table, nullptr);
  std::vector<std::string> order;
  for (const auto& e : dadaza::dvd::impl::s_fstEntries) {
    order.push_back(e.name);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"", "opening.bnr", "res", "Mid", "Zeta.bin", "alpha.bin", "object.arc",
                                             "sound", "stream.ast"}));
  EXPECT_EQ(table[0].length, 9u);
  EXPECT_EQ(table[2].length, 7u);  // /res's subtree ends before /sound
  EXPECT_EQ(table[4].parent, 2);
  EXPECT_EQ(path_of(DVDConvertPathToEntrynum("/res/Mid")), "/res/Mid/");
  EXPECT_EQ(path_of(DVDConvertPathToEntrynum("/res/object.arc")), "/res/object.arc");
  EXPECT_EQ(path_of(0), "/");
}

TEST_F(DvdFileTable, OverlayReplacesADiscFileAndKeepsItsNumber) {
  mount_tiny();
  dadaza_dvd_overlay_callbacks(&kMemoryCallbacks);
  s32 before = DVDConvertPathToEntrynum("/res/object.arc");
  MemoryFile replacement{"replaced!"};
  auto numbers = overlay({{"/RES/Object.ARC", &replacement, 9}});
  EXPECT_EQ(numbers[0], before);
  EXPECT_EQ(DVDConvertPathToEntrynum("/res/object.arc"), before);
  EXPECT_EQ(read_whole(before), "replaced!");
  EXPECT_EQ(replacement.opens, 1);
  EXPECT_EQ(replacement.closes, 1);
  EXPECT_EQ(path_of(before), "/res/Object.ARC");
  EXPECT_EQ(dadaza_dvd_base_entry_count(), 6);
}

TEST_F(DvdFileTable, AddedOverlaysGetStableNewNumbers) {
  mount_tiny();
  dadaza_dvd_overlay_callbacks(&kMemoryCallbacks);
  MemoryFile added{"new"}, other{"other"};
  auto numbers = overlay({{"/mods/extra/new.bin", &added, 3}});
  // The base has 6 entries: /mods gets 6, /mods/extra 7 and the file 8.
  EXPECT_EQ(DVDConvertPathToEntrynum("/mods"), 6);
  EXPECT_EQ(DVDConvertPathToEntrynum("/mods/extra"), 7);
  EXPECT_EQ(numbers[0], 8);
  EXPECT_EQ(read_whole(8), "new");
  EXPECT_EQ(overlay({{"/mods/extra/new.bin", &added, 3}})[0], 8);

  // Without it, then back: it gets its number again; a new path meanwhile gets a higher one.
  EXPECT_EQ(overlay({{"/other.bin", &other, 5}})[0], 9);
  EXPECT_EQ(DVDConvertPathToEntrynum("/mods/extra/new.bin"), -1);
  auto again = overlay({{"/other.bin", &other, 5}, {"/MODS/Extra/NEW.bin", &added, 3}});
  EXPECT_EQ(again, (std::vector<s32>{9, 8}));

  // A rebuild from the same base keeps them: remount.
  mount_tiny();
  EXPECT_EQ(DVDConvertPathToEntrynum("/other.bin"), 9);
  EXPECT_EQ(DVDConvertPathToEntrynum("/mods/extra/new.bin"), 8);
}

TEST_F(DvdFileTable, LaterOverlayOfTheSamePathWins) {
  mount_tiny();
  dadaza_dvd_overlay_callbacks(&kMemoryCallbacks);
  MemoryFile first{"first"}, second{"second"};
  auto numbers = overlay({{"/dup.bin", &first, 5}, {"/DUP.bin", &second, 6}});
  EXPECT_EQ(numbers[0], numbers[1]);
  EXPECT_EQ(read_whole(numbers[0]), "second");
}

TEST_F(DvdFileTable, RejectedOverlaysReportMinusOne) {
  mount_tiny();
  dadaza_dvd_overlay_callbacks(&kMemoryCallbacks);
  MemoryFile f{"x"};
  auto numbers = overlay({
      {"/opening.bnr/inside.bin", &f, 1},
      {"no-slash.bin", &f, 1},
      {"/res", &f, 1},
      {"/big.bin", &f, uint64_t{1} << 32},
      {"/fine.bin", &f, 1},
  });
  EXPECT_EQ(numbers, (std::vector<s32>{-1, -1, -1, -1, 6}));
  EXPECT_TRUE(LogRecorder::contains("error: Overlay file /opening.bnr/inside.bin needs directory that's already a file!"));
  EXPECT_TRUE(LogRecorder::contains("error: Overlay path no-slash.bin does not start with /"));
  EXPECT_TRUE(LogRecorder::contains("error: Overlay file /res overlaps directory with same name!"));
  EXPECT_TRUE(LogRecorder::contains("error: Overlay file sizes above 4 GiB are not supported: /big.bin"));
}

TEST_F(DvdFileTable, OverlaysBeforeAMountWaitForIt) {
  dadaza_dvd_overlay_callbacks(&kMemoryCallbacks);
  MemoryFile f{"early"};
  EXPECT_EQ(overlay({{"/early.bin", &f, 5}}), (std::vector<s32>{-1}));
  mount_tiny();
  s32 entry = DVDConvertPathToEntrynum("/early.bin");
  EXPECT_EQ(entry, 6);
  EXPECT_EQ(read_whole(entry), "early");
}

TEST_F(DvdFileTable, LostCurrentDirectoryReturnsToTheRoot) {
  mount_tiny();
  dadaza_dvd_overlay_callbacks(&kMemoryCallbacks);
  MemoryFile f{"x"};
  overlay({{"/only/here.bin", &f, 1}});
  ASSERT_TRUE(DVDChangeDir("/only"));
  overlay({{"/res/kept.bin", &f, 1}});
  char buffer[32];
  ASSERT_TRUE(DVDGetCurrentDir(buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "/");
  EXPECT_TRUE(LogRecorder::contains(
      "warning: Current DVD directory /only/ with entryNum 6 was lost during FST rebuild; resetting to root"));
  // A directory that survives keeps being current.
  ASSERT_TRUE(DVDChangeDir("/res"));
  overlay({});
  ASSERT_TRUE(DVDGetCurrentDir(buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "/res/");
  EXPECT_EQ(DVDConvertPathToEntrynum("object.arc"), 3);
}

TEST_F(DvdFileTable, OverlayFilesBeforeCallbacksAreFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  MemoryFile f{"x"};
  DadazaOverlayFile file{"/a", &f, 1};
  EXPECT_DEATH(dadaza_dvd_overlay_files(&file, 1, nullptr),
               "dadaza_dvd_overlay_callbacks not called before dadaza_dvd_overlay_files!");
}

TEST_F(DvdFileTable, FoldersNestedFarDeeperThanTheStackMount) {
  // 200,000 folders, each inside the previous one, in a table appended to the tiny image.
  constexpr uint32_t kDepth = 200000;
  std::string image = m_image.build();
  const size_t table = (image.size() + 31) & ~size_t{31};
  const uint32_t entries = kDepth + 1;
  std::string fst(size_t{entries} * 12 + 2, '\0');
  for (uint32_t i = 0; i < entries; ++i) {
    fst[i * 12] = 1;
    put_be32(fst, i * 12 + 4, i == 0 ? 0 : i - 1);
    put_be32(fst, i * 12 + 8, entries);
  }
  fst[size_t{entries} * 12] = 'd';
  image.resize(table);
  image += fst;
  put_be32(image, 0x424, static_cast<uint32_t>(table));
  put_be32(image, 0x428, static_cast<uint32_t>(fst.size()));
  put_be32(image, 0x42C, static_cast<uint32_t>(fst.size()));
  write_file(m_dir / "deep.iso", image);
  ASSERT_TRUE(dadaza_dvd_open((m_dir / "deep.iso").c_str()));
  EXPECT_EQ(dadaza_dvd_base_entry_count(), static_cast<s32>(entries));
  const auto& entries_table = dadaza::dvd::impl::s_fstEntries;
  ASSERT_EQ(entries_table.size(), size_t{entries});
  EXPECT_EQ(entries_table[kDepth].parent, static_cast<s32>(kDepth - 1));
  EXPECT_EQ(entries_table[1].length, entries);
  EXPECT_EQ(DVDConvertPathToEntrynum("/d/d/d"), 3);
}
