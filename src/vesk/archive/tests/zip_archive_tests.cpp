#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "testing/temp_dir.hpp"
#include "testing/zip_writer.hpp"
#include "vesk/archive/zip_archive.hpp"

using testing_support::make_zip;
using testing_support::TempDir;
using testing_support::ZipEntry;
using vesk::archive::PackageFormat;
using vesk::archive::ZipArchive;

namespace {

std::filesystem::path write_zip(const TempDir& dir, const std::vector<ZipEntry>& entries,
                                const std::string& name = "a.zip") {
  auto path = dir / name;
  testing_support::write_file(path, make_zip(entries));
  return path;
}

std::string text_of(const std::vector<std::byte>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string open_error(const std::filesystem::path& path) {
  try {
    ZipArchive archive(path);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(ZipArchive_Format, ModPackageNeedsExactlyOneRootManifest) {
  struct Case {
    const char* label;
    std::vector<ZipEntry> entries;
    PackageFormat format;
  } cases[] = {
      {"root manifest", {{"mod.json", "{}"}, {"res/a.bin", "x"}}, PackageFormat::ModPackage},
      {"manifest in a subfolder", {{"inner/mod.json", "{}"}}, PackageFormat::Plain},
      {"no manifest", {{"readme.txt", "hi"}}, PackageFormat::Plain},
      {"manifest as a directory", {{"mod.json/", ""}}, PackageFormat::Plain},
      {"other case", {{"MOD.json", "{}"}}, PackageFormat::Plain},
  };
  for (const auto& c : cases) {
    TempDir dir;
    ZipArchive archive(write_zip(dir, c.entries));
    EXPECT_EQ(archive.package_format(), c.format) << c.label;
  }
}

TEST(ZipArchive_Read, ReadsEntriesByExactName) {
  TempDir dir;
  ZipArchive archive(write_zip(dir, {{"mod.json", "{\"id\":1}"}, {"data/b.txt", "bee"}, {"empty", ""}}));
  EXPECT_EQ(text_of(archive.read_file("mod.json")), "{\"id\":1}");
  EXPECT_EQ(text_of(archive.read_file("data/b.txt")), "bee");
  EXPECT_TRUE(archive.read_file("empty").empty());
  EXPECT_EQ(archive.file_size("data/b.txt"), 3u);
  // Names are not normalised.
  EXPECT_FALSE(archive.file_exists("/data/b.txt"));
  EXPECT_FALSE(archive.file_exists("data\\b.txt"));
  EXPECT_FALSE(archive.file_exists("DATA/b.txt"));
}

TEST(ZipArchive_Read, UnknownNamesThrowWithTheirTexts) {
  TempDir dir;
  ZipArchive archive(write_zip(dir, {{"a", "1"}}));
  try {
    archive.read_file("missing.bin");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "File does not exist: missing.bin");
  }
  try {
    archive.file_size("missing.bin");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Unable to locate file in ZIP: missing.bin");
  }
  EXPECT_FALSE(archive.file_exists("missing.bin"));
  EXPECT_FALSE(archive.directory_exists("missing.bin"));
}

TEST(ZipArchive_Read, DirectoriesOnlyCountAsExplicitEntries) {
  TempDir dir;
  ZipArchive archive(write_zip(dir, {{"dir/", ""}, {"dir/f.txt", "ff"}, {"implicit/g.txt", "g"}}));
  EXPECT_TRUE(archive.directory_exists("dir/"));
  EXPECT_FALSE(archive.file_exists("dir/"));
  EXPECT_EQ(archive.file_size("dir/"), 0u);
  EXPECT_FALSE(archive.directory_exists("implicit/"));
  EXPECT_FALSE(archive.directory_exists("implicit"));
  EXPECT_EQ(archive.file_names(), (std::vector<std::string>{"dir/f.txt", "implicit/g.txt"}));
}

TEST(ZipArchive_Read, DosDirectoryAttributeMarksADirectory) {
  TempDir dir;
  ZipArchive archive(write_zip(dir, {{"folder", "", 0x10}, {"file", "x"}}));
  EXPECT_TRUE(archive.directory_exists("folder"));
  EXPECT_EQ(archive.file_names(), std::vector<std::string>{"file"});
}

TEST(ZipArchive_Read, FolderOnlyArchiveListsNoFiles) {
  TempDir dir;
  ZipArchive archive(write_zip(dir, {{"a/", ""}, {"a/b/", ""}}));
  EXPECT_TRUE(archive.file_names().empty());
}

TEST(ZipArchive_Read, CorruptedDataIsAnErrorNotGarbage) {
  TempDir dir;
  std::string bytes = make_zip({{"f.txt", "hello world"}});
  bytes[30 + 5] ^= 0x20;  // first data byte after the 30-byte header and the 5-byte name
  auto path = dir / "bad.zip";
  testing_support::write_file(path, bytes);
  ZipArchive archive(path);
  EXPECT_THROW(archive.read_file("f.txt"), std::runtime_error);
  // libzip's own words, never "No error".
  try {
    archive.read_file("f.txt");
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Reading f.txt from ZIP failed: CRC error");
  }
}

TEST(ZipArchive_Open, RefusesWhatIsNotAZip) {
  TempDir dir;
  struct Case {
    const char* label;
    std::string bytes;
    const char* error;
  } cases[] = {
      {"short file", "PK", "File does not have ZIP magic"},
      {"empty file", "", "File does not have ZIP magic"},
      {"other magic", "GIF89a.......", "File does not have ZIP magic"},
      {"empty zip", make_zip({}), "File does not have ZIP magic"},
  };
  for (const auto& c : cases) {
    auto path = dir / "x.zip";
    testing_support::write_file(path, c.bytes);
    EXPECT_EQ(open_error(path), c.error) << c.label;
  }
  // Right magic, no central directory.
  auto truncated = dir / "t.zip";
  testing_support::write_file(truncated, make_zip({{"a", "b"}}).substr(0, 31));
  EXPECT_EQ(open_error(truncated).rfind("Opening ZIP failed: ", 0), 0u) << open_error(truncated);
  // The file layer's message passes unchanged.
  EXPECT_EQ(open_error(dir / "missing.zip").rfind("Failed to open file: ", 0), 0u);
}

TEST(ZipArchive_Open, RefusesTwoEntriesOfOneName) {
  TempDir dir;
  struct Case {
    const char* label;
    std::vector<ZipEntry> entries;
    const char* error;
  } cases[] = {
      {"two manifests", {{"mod.json", "{}"}, {"mod.json", "{}"}},
       "ZIP archive holds more than one entry named mod.json"},
      {"one name with either separator", {{"res/a.bin", "1"}, {"res\\a.bin", "2"}},
       "ZIP archive holds more than one entry named res\\a.bin"},
      {"two folder entries", {{"res/", ""}, {"res/", ""}}, "ZIP archive holds more than one entry named res/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(open_error(write_zip(dir, c.entries)), c.error) << c.label;
  }
}

TEST(ZipArchive_Move, MovedArchiveKeepsReading) {
  TempDir dir;
  ZipArchive first(write_zip(dir, {{"mod.json", "{}"}}));
  ZipArchive second(std::move(first));
  EXPECT_EQ(second.package_format(), PackageFormat::ModPackage);
  ZipArchive third(write_zip(dir, {{"x", "y"}}, "b.zip"));
  third = std::move(second);
  EXPECT_EQ(text_of(third.read_file("mod.json")), "{}");
}

TEST(ZipArchive_Threads, SharedArchiveServesConcurrentReads) {
  TempDir dir;
  std::vector<ZipEntry> entries;
  for (int i = 0; i < 8; ++i) {
    entries.push_back({"f" + std::to_string(i), std::string(1000 + i, static_cast<char>('a' + i))});
  }
  ZipArchive archive(write_zip(dir, entries));
  std::vector<std::thread> threads;
  std::vector<int> ok(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 50; ++round) {
        auto bytes = archive.read_file("f" + std::to_string(t));
        ok[t] += bytes.size() == static_cast<size_t>(1000 + t) && text_of(bytes)[0] == 'a' + t;
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  for (int t = 0; t < 8; ++t) {
    EXPECT_EQ(ok[t], 50);
  }
}

TEST(ZipArchive_Paths, EntryNamesThatLeaveTheirFolderAreUnsafe) {
  struct Case {
    const char* name;
    bool safe;
  } cases[] = {
      {"mod.json", true},         {"a/b/c.bin", true},  {"dir/", true},         {"../x", false},
      {"a/../../x", false},       {"/etc/passwd", false}, {"\\x", false},     {"..\\x", false},
      {"C:x", false},             {"a//b", false},      {"./a", false},         {"", false},
      {"a/./b", false},           {"..", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vesk::archive::is_safe_entry_name(c.name), c.safe) << c.name;
  }
}

TEST(ZipArchive_Extract, WritesEntriesBelowTheFolder) {
  TempDir dir;
  ZipArchive archive(write_zip(dir, {{"mod.json", "{}"}, {"res/", ""}, {"res/a.bin", "AA"}, {"win\\b.txt", "B"}}));
  auto out = dir / "out";
  archive.extract_all(out);
  EXPECT_EQ(testing_support::read_file(out / "mod.json"), "{}");
  EXPECT_EQ(testing_support::read_file(out / "res" / "a.bin"), "AA");
  EXPECT_EQ(testing_support::read_file(out / "win" / "b.txt"), "B");
}

TEST(ZipArchive_Extract, RefusesAnArchiveThatClimbsOutBeforeWritingAnything) {
  const char* names[] = {"../escape.txt", "sub/../../escape.txt", "/tmp/escape.txt", "..\\escape.txt"};
  for (const char* name : names) {
    TempDir dir;
    ZipArchive archive(write_zip(dir, {{"first.txt", "1"}, {name, "evil"}}));
    auto out = dir / "out" / "inner";
    EXPECT_THROW(archive.extract_all(out), std::runtime_error) << name;
    EXPECT_FALSE(std::filesystem::exists(out / "first.txt")) << name;
    EXPECT_FALSE(std::filesystem::exists(dir / "out" / "escape.txt")) << name;
    EXPECT_FALSE(std::filesystem::exists(dir / "escape.txt")) << name;
  }
}

TEST(ZipArchive_Extract, RefusesAnEntryBelowAFileEntryBeforeWritingAnything) {
  TempDir dir;
  ZipArchive archive(write_zip(dir, {{"first.txt", "1"}, {"a", "file"}, {"a/b.txt", "below"}}));
  const auto out = dir / "out";
  try {
    archive.extract_all(out);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "ZIP entry lies below a file entry: a/b.txt");
  }
  EXPECT_FALSE(std::filesystem::exists(out));
}

namespace {

// A one-entry package whose records claim other sizes than the entry's real ones.
std::string zip_claiming(uint32_t compressed, uint32_t size) {
  std::string bytes = make_zip({{"mod.json", "{}"}});
  auto put32 = [&](size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
      bytes[at + i] = static_cast<char>(value >> (8 * i));
    }
  };
  const size_t central = bytes.find("PK\x01\x02");
  put32(18, compressed);
  put32(22, size);
  put32(central + 20, compressed);
  put32(central + 24, size);
  return bytes;
}

std::string read_error(const ZipArchive& archive, const std::string& name) {
  try {
    archive.read_file(name);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(ZipArchive_Read, RecordedSizesAreCheckedBeforeAnythingIsAllocated) {
  struct Case {
    const char* label;
    uint32_t compressed;
    uint32_t size;
    uint64_t limit;
    std::string error;
    bool extraction_refused;
  } cases[] = {
      {"three gigabytes claimed", 2, 0xC0000000u, ZipArchive::kDefaultEntryLimit,
       "Reading mod.json from ZIP failed: not enough memory for 3221225472 bytes (the limit is 1073741824)", false},
      {"under a lower limit", 2, 100, 64, "not enough memory for 100 bytes (the limit is 64)", false},
      {"more stored bytes than the archive", 0x7FFFFFFF, 2, ZipArchive::kDefaultEntryLimit,
       "it claims 2147483647 stored bytes, more than the archive's", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    testing_support::write_file(dir / "a.zip", zip_claiming(c.compressed, c.size));
    const std::string opened = open_error(dir / "a.zip");
    if (!opened.empty()) {
      ADD_FAILURE() << opened;
      continue;
    }
    ZipArchive archive(dir / "a.zip");
    archive.set_entry_limit(c.limit);
    EXPECT_NE(read_error(archive, "mod.json").find(c.error), std::string::npos) << read_error(archive, "mod.json");
    if (c.extraction_refused) {
      TempDir out;
      EXPECT_THROW(archive.extract_all(out.path()), std::runtime_error);
      EXPECT_TRUE(std::filesystem::is_empty(out.path()));
    }
  }
}

TEST(ZipArchive_Read, EntryShorterThanItsRecordIsAnError) {
  TempDir dir;
  testing_support::write_file(dir / "a.zip", zip_claiming(2, 900u << 20));
  ZipArchive archive(dir / "a.zip");
  EXPECT_NE(read_error(archive, "mod.json").find("Reading mod.json from ZIP failed"), std::string::npos);
}
