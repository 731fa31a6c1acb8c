#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../migration.hpp"
#include "fixture.hpp"
#include "testing/log_capture.hpp"
#include "testing/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace data_test;
using zuzuvavi::data::detail::is_same_or_inside;
using zuzuvavi::data::detail::matches_migration_rules;
using zuzuvavi::data::detail::migrate_directory;
using zuzuvavi::data::detail::MigrationCounts;
using zuzuvavi::data::detail::MigrationSource;

using Counts = std::array<uint64_t, 10>;

// dirs moved, files moved, links moved, sources removed, empty folders removed, existing skipped,
// descriptors skipped, inside target skipped, unmatched skipped, failures
Counts as_array(const MigrationCounts& c) {
  return {c.directories_moved,         c.files_moved,          c.symlinks_moved,        c.sources_removed,
          c.empty_directories_removed, c.existing_targets_skipped, c.descriptors_skipped, c.inside_target_skipped,
          c.unmatched_skipped,         c.failures};
}

enum class Layout { Sibling, TargetInsideSource, SourceInsideTarget, SourceIsProtected };

struct TreeCase {
  const char* name;
  Layout layout;
  MigrationSource kind;
  std::vector<std::string> source;
  std::vector<std::string> target;
  Counts counts;
  std::vector<std::string> source_after;
  bool source_root_kept;
  std::vector<std::string> target_after;
};

const TreeCase kTreeCases[] = {
    {"NamedEntriesMoveOthersStay",
     Layout::Sibling,
     MigrationSource::PreviousFolder,
     {"config.json", "pad.controller", "slot.vci", "MemoryCardA.USA.raw", "MemoryCardA.USA.raw.mods/x.bin",
      "USA/Card A/save.gci", "texture_replacements/a/tex.png", "notes.txt", "other/config.json", "other/x.vci",
      "Card.raw"},
     {},
     {3, 4, 0, 7, 0, 0, 0, 0, 3, 0},
     {"Card.raw", "notes.txt", "other/", "other/config.json", "other/x.vci"},
     true,
     {"MemoryCardA.USA.raw", "MemoryCardA.USA.raw.mods/", "MemoryCardA.USA.raw.mods/x.bin", "USA/", "USA/Card A/",
      "USA/Card A/save.gci", "config.json", "pad.controller", "slot.vci", "texture_replacements/",
      "texture_replacements/a/", "texture_replacements/a/tex.png"}},
    {"TargetInsideSourceIsSkipped",
     Layout::TargetInsideSource,
     MigrationSource::PreviousFolder,
     {"config.json", "MyData/imgui.ini", "USA/a.gci"},
     {},
     {1, 1, 0, 2, 0, 0, 0, 1, 0, 0},
     {"MyData/", "MyData/USA/", "MyData/USA/a.gci", "MyData/config.json", "MyData/imgui.ini"},
     true,
     {"USA/", "USA/a.gci", "config.json", "imgui.ini"}},
    {"ExistingTargetsAreSkippedAndFoldersMergedFileByFile",
     Layout::Sibling,
     MigrationSource::PreviousFolder,
     {"config.json", "USA/Card A/one.gci", "USA/Card A/two.gci", "USA/top.gci"},
     {"config.json", "USA/Card A/one.gci"},
     {2, 2, 0, 2, 0, 2, 0, 0, 0, 0},
     {"USA/", "USA/Card A/", "USA/Card A/one.gci", "config.json"},
     true,
     {"USA/", "USA/Card A/", "USA/Card A/one.gci", "USA/Card A/two.gci", "USA/top.gci", "config.json"}},
    {"EmptiedFoldersGoButAPreviousFolderStays",
     Layout::Sibling,
     MigrationSource::PreviousFolder,
     {"config.json", "USA/Card A/two.gci"},
     {"USA/Card A/"},
     {2, 2, 0, 2, 2, 0, 0, 0, 0, 0},
     {},
     true,
     {"USA/", "USA/Card A/", "USA/Card A/two.gci", "config.json"}},
    {"AnEmptiedLegacyFolderIsRemoved",
     Layout::Sibling,
     MigrationSource::LegacyPreferenceFolder,
     {"config.json", "USA/Card A/two.gci"},
     {"USA/Card A/"},
     {2, 2, 0, 2, 3, 0, 0, 0, 0, 0},
     {},
     false,
     {"USA/", "USA/Card A/", "USA/Card A/two.gci", "config.json"}},
    {"FoldersEmptyBeforeTheMigrationStay",
     Layout::Sibling,
     MigrationSource::LegacyPreferenceFolder,
     {"USA/a.gci", "USA/Empty/", "stray/", "JAP/"},
     {"USA/Empty/"},
     {3, 1, 0, 2, 0, 0, 0, 0, 1, 0},
     {"USA/", "USA/Empty/", "stray/"},
     true,
     {"JAP/", "USA/", "USA/Empty/", "USA/a.gci"}},
    {"DescriptorAtTheTopStaysANestedOneMoves",
     Layout::Sibling,
     MigrationSource::LegacyPreferenceFolder,
     {"data_location.json", "USA/data_location.json"},
     {"USA/"},
     {1, 1, 0, 1, 1, 0, 1, 0, 0, 0},
     {"data_location.json"},
     true,
     {"USA/", "USA/data_location.json"}},
    {"LinksAreRecreatedNotFollowed",
     Layout::Sibling,
     MigrationSource::LegacyPreferenceFolder,
     {"config.json@/nowhere/real-config", "texture_replacements@../elsewhere", "USA@x"},
     {"USA/"},
     {0, 0, 2, 2, 0, 1, 0, 0, 0, 0},
     {"USA@x"},
     true,
     {"USA/", "config.json@/nowhere/real-config", "texture_replacements@../elsewhere"}},
    {"SourceInsideTargetMovesIn",
     Layout::SourceInsideTarget,
     MigrationSource::LegacyPreferenceFolder,
     {"config.json", "USA/a.gci"},
     {},
     {1, 1, 0, 2, 1, 0, 0, 0, 0, 0},
     {},
     false,
     {"USA/", "USA/a.gci", "config.json"}},
    {"TheProtectedFolderSurvivesEmptied",
     Layout::SourceIsProtected,
     MigrationSource::LegacyPreferenceFolder,
     {"config.json", "EUR/a.gci"},
     {},
     {1, 1, 0, 2, 0, 0, 0, 0, 0, 0},
     {},
     true,
     {"EUR/", "EUR/a.gci", "config.json"}},
};

void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

class MigrationTree : public ::testing::TestWithParam<TreeCase> {};

TEST_P(MigrationTree, MovesCountsAndCleansUp) {
  const TreeCase& c = GetParam();
  testing_support::TempDir dir;
  fs::path source = dir / "old";
  fs::path target = dir / "new";
  fs::path protected_folder = dir / "prefs";
  switch (c.layout) {
    case Layout::TargetInsideSource:
      target = source / "MyData";
      break;
    case Layout::SourceInsideTarget:
      source = target / "old";
      break;
    case Layout::SourceIsProtected:
      protected_folder = source;
      break;
    case Layout::Sibling:
      break;
  }
  build_tree(source, c.source);
  if (!c.target.empty()) {
    build_tree(target, c.target);
  }

  MigrationCounts counts = migrate_directory(source, target, protected_folder, host_like_rules(), c.kind);

  EXPECT_EQ(as_array(counts), c.counts);
  EXPECT_EQ(fs::exists(fs::symlink_status(source)), c.source_root_kept);
  if (c.layout != Layout::SourceInsideTarget) {
    EXPECT_EQ(snapshot(source), c.source_after);
  }
  EXPECT_EQ(snapshot(target), c.target_after);
}

INSTANTIATE_TEST_SUITE_P(Trees, MigrationTree, ::testing::ValuesIn(kTreeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Migration, MovedFilesKeepTheirContent) {
  testing_support::TempDir dir;
  testing_support::write_file(dir / "old" / "config.json", "{\"a\": 1}");
  migrate_directory(dir / "old", dir / "new", dir / "prefs", host_like_rules(), MigrationSource::PreviousFolder);
  EXPECT_EQ(testing_support::read_file(dir / "new" / "config.json"), "{\"a\": 1}");
}

TEST(Migration, MissingSourceGivesZeroCountsAndNoMessage) {
  testing_support::LogCapture log;
  testing_support::TempDir dir;
  MigrationCounts counts = migrate_directory(dir / "absent", dir / "new", dir / "prefs", host_like_rules(),
                                             MigrationSource::LegacyPreferenceFolder);
  EXPECT_EQ(as_array(counts), Counts{});
  EXPECT_FALSE(fs::exists(dir / "new"));
  EXPECT_EQ(log.count("zuzuvavi::data"), 0u);
}

TEST(Migration, EmptyOrEqualPathsDoNothing) {
  testing_support::TempDir dir;
  build_tree(dir / "old", {"config.json"});
  const MigrationSource kind = MigrationSource::PreviousFolder;
  EXPECT_EQ(as_array(migrate_directory({}, dir / "new", {}, host_like_rules(), kind)), Counts{});
  EXPECT_EQ(as_array(migrate_directory(dir / "old", {}, {}, host_like_rules(), kind)), Counts{});
  EXPECT_EQ(as_array(migrate_directory(dir / "old", dir / "x" / ".." / "old", {}, host_like_rules(), kind)),
            Counts{});
  EXPECT_TRUE(fs::exists(dir / "old" / "config.json"));
}

TEST(Migration, NothingToMoveLogsNoSummary) {
  testing_support::LogCapture log;
  testing_support::TempDir dir;
  build_tree(dir / "old", {"notes.txt", "other/"});
  MigrationCounts counts = migrate_directory(dir / "old", dir / "new", dir / "prefs", host_like_rules(),
                                             MigrationSource::PreviousFolder);
  EXPECT_EQ(counts.unmatched_skipped, 2u);
  EXPECT_FALSE(log.contains("Finished data migration"));
}

TEST(Migration, SummaryNamesTheFiveCounts) {
  testing_support::LogCapture log;
  testing_support::TempDir dir;
  build_tree(dir / "old", {"config.json", "imgui.ini", "achievements.json"});
  build_tree(dir / "new", {"imgui.ini"});
  migrate_directory(dir / "old", dir / "new", dir / "prefs", host_like_rules(), MigrationSource::PreviousFolder);
  std::string expected = "INFO|zuzuvavi::data|Finished data migration from '" + (dir / "old").string() + "' to '" +
                         (dir / "new").string() +
                         "': 2 files, 0 symlinks, 2 sources removed, 1 existing targets skipped, 0 failures";
  EXPECT_EQ(log.count(expected), 1u) << ::testing::PrintToString(log.lines());
}

TEST(Migration, TargetThatCannotBeCreatedIsOneFailure) {
  testing_support::LogCapture log;
  testing_support::TempDir dir;
  build_tree(dir / "old", {"config.json"});
  testing_support::write_file(dir / "blocker", "a file, not a folder");
  MigrationCounts counts = migrate_directory(dir / "old", dir / "blocker" / "new", dir / "prefs", host_like_rules(),
                                             MigrationSource::PreviousFolder);
  EXPECT_EQ(as_array(counts), (Counts{0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_TRUE(log.contains("Failed to create migration target '"));
  EXPECT_FALSE(log.contains("Finished data migration"));
  EXPECT_TRUE(fs::exists(dir / "old" / "config.json"));
}

TEST(Migration, SourceThatIsAFileCannotBeScanned) {
  testing_support::LogCapture log;
  testing_support::TempDir dir;
  testing_support::write_file(dir / "old", "not a folder");
  MigrationCounts counts = migrate_directory(dir / "old", dir / "new", dir / "prefs", host_like_rules(),
                                             MigrationSource::PreviousFolder);
  EXPECT_EQ(counts.failures, 1u);
  EXPECT_TRUE(log.contains("Failed to begin migration scan for '"));
}

// Renames cannot cross file systems; the files are then copied and the folders rebuilt.
TEST(Migration, AcrossFileSystemsFilesAreCopied) {
  testing_support::TempDir dir;
  const fs::path shm = "/dev/shm";
  struct stat a{}, b{};
  if (::stat(shm.c_str(), &a) != 0 || ::stat(dir.path().c_str(), &b) != 0 || a.st_dev == b.st_dev) {
    GTEST_SKIP() << "no second file system to move across";
  }
  fs::path source = shm / dir.path().filename();
  build_tree(source, {"config.json", "USA/Card A/a.gci"});
  MigrationCounts counts =
      migrate_directory(source, dir / "new", dir / "prefs", host_like_rules(), MigrationSource::LegacyPreferenceFolder);
  std::error_code ec;
  bool source_left = fs::exists(source, ec);
  fs::remove_all(source, ec);
  EXPECT_EQ(as_array(counts), (Counts{2, 2, 0, 2, 3, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(source_left);
  EXPECT_EQ(snapshot(dir / "new"), (std::vector<std::string>{"USA/", "USA/Card A/", "USA/Card A/a.gci", "config.json"}));
}

TEST(Migration, RulesNameTopLevelFilesAndWholeFolders) {
  const fs::path source = "/src";
  const auto rules = host_like_rules();
  struct Row {
    const char* entry;
    bool directory;
    bool expected;
  } rows[] = {
      {"/src/config.json", false, true},
      {"/src/Config.json", false, false},
      {"/src/a.vci", false, true},
      {"/src/a.VCI", false, false},
      {"/src/MemoryCard.raw", false, true},
      {"/src/MemoryCardB.JAP.raw", false, true},
      {"/src/MemoryCard.ra", false, false},
      {"/src/USA", true, true},
      {"/src/USA/deep/x.bin", false, true},
      {"/src/other", true, false},
      {"/src/other/config.json", false, false},
      {"/src", true, false},
      {"/elsewhere/config.json", false, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(matches_migration_rules(row.entry, source, rules, row.directory), row.expected) << row.entry;
  }
}

TEST(Migration, SameOrInsideComparesNormalizedPaths) {
  struct Row {
    const char* folder;
    const char* path;
    bool expected;
  } rows[] = {
      {"/a/b", "/a/b", true},      {"/a/b/", "/a/b", true},     {"/a/b", "/a/b/c/d", true},
      {"/a/b", "/a/bc", false},    {"/a/b", "/a", false},       {"/a/b", "/a/b/../c", false},
      {"/a/b", "/a/./b/x", true},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(is_same_or_inside(row.folder, row.path), row.expected) << row.folder << " " << row.path;
  }
}

}  // namespace
