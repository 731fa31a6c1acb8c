// The reader against archives that other programs write: Python's zipfile and Info-ZIP zip.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "testing/peer_process.hpp"
#include "testing/temp_dir.hpp"
#include "vesk/archive/zip_archive.hpp"

using testing_support::run_tool;
using testing_support::TempDir;
using vesk::archive::PackageFormat;
using vesk::archive::ZipArchive;
namespace fs = std::filesystem;

namespace {

std::string text_of(const std::vector<std::byte>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// An archive from Python's zipfile, of one of the kinds the maker script knows.
fs::path python_zip(const TempDir& dir, const std::string& kind) {
  const fs::path out = dir / (kind + ".zip");
  auto made = run_tool({testing_support::kSystemPython, VEL_ZIP_MAKER_SCRIPT, kind, out.string()}, dir.path(),
                       std::chrono::milliseconds(60000));
  EXPECT_EQ(made.exit_code, 0) << made.output;
  return out;
}

// An archive `name` from Info-ZIP zip, run in `folder` with the options and the files to pack.
fs::path info_zip(const fs::path& folder, const std::string& name, const std::vector<std::string>& options,
                  const std::vector<std::string>& files) {
  std::vector<std::string> argv{"/usr/bin/zip", "-q"};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back(name);
  argv.insert(argv.end(), files.begin(), files.end());
  auto made = run_tool(argv, folder);
  EXPECT_EQ(made.exit_code, 0) << made.output;
  return folder / name;
}

std::string open_error(const fs::path& path) {
  try {
    ZipArchive archive(path);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

std::string extract_error(const ZipArchive& archive, const fs::path& folder) {
  try {
    archive.extract_all(folder);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

// In a child with 1 GiB of address space: exits 3 after printing the error that reading gave.
[[noreturn]] void read_with_little_memory(const ZipArchive& archive, const std::string& name) {
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = rlim_t{1} << 30;
  setrlimit(RLIMIT_AS, &limit);
  try {
    archive.read_file(name);
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "%s\n", e.what());
    std::_Exit(3);
  }
  std::_Exit(4);
}

bool empty_folder(const fs::path& folder) { return !fs::exists(folder) || fs::is_empty(folder); }

}  // namespace

TEST(InteropZip, DuplicateNamesAreRefusedOnOpen) {
  TempDir dir;
  EXPECT_EQ(open_error(python_zip(dir, "duplicates")), "ZIP archive holds more than one entry named data/a.txt");
}

TEST(InteropZip, Zip64ArchivesFromBothWritersRead) {
  TempDir dir;
  ZipArchive python(python_zip(dir, "zip64"));
  EXPECT_EQ(python.package_format(), PackageFormat::ModPackage);
  EXPECT_EQ(text_of(python.read_file("res/one.txt")).size(), 3000u);
  EXPECT_EQ(text_of(python.read_file("res/two.txt")), "");

  const fs::path source = dir / "tree";
  fs::create_directories(source / "res");
  testing_support::write_file(source / "mod.json", "{\"id\": 65}");
  testing_support::write_file(source / "res" / "three.txt", std::string(70000, 'x'));
  ZipArchive info(info_zip(source, "packed.zip", {"-fz", "-r"}, {"mod.json", "res"}));
  EXPECT_EQ(info.package_format(), PackageFormat::ModPackage);
  EXPECT_EQ(text_of(info.read_file("mod.json")), "{\"id\": 65}");
  EXPECT_EQ(info.file_size("res/three.txt"), 70000u);
  EXPECT_TRUE(info.directory_exists("res/"));

  const fs::path out = dir / "out";
  info.extract_all(out);
  EXPECT_EQ(testing_support::read_file(out / "res" / "three.txt"), std::string(70000, 'x'));
}

TEST(InteropZip, AnEntryBelowASymlinkIsRefusedBeforeWriting) {
  TempDir dir;
  ZipArchive python(python_zip(dir, "symlink"));
  EXPECT_EQ(extract_error(python, dir / "out-python"), "ZIP entry lies below a symbolic link: link/evil.txt");
  EXPECT_TRUE(empty_folder(dir / "out-python"));

  const fs::path source = dir / "tree";
  fs::create_directories(source / "real");
  testing_support::write_file(source / "a.txt", "first");
  testing_support::write_file(source / "real" / "inner.txt", "inner");
  fs::create_directory_symlink("real", source / "link");
  ZipArchive info(info_zip(source, "linked.zip", {"-y"}, {"a.txt", "link", "link/inner.txt"}));
  EXPECT_EQ(text_of(info.read_file("link/inner.txt")), "inner");
  EXPECT_EQ(extract_error(info, dir / "out-info"), "ZIP entry lies below a symbolic link: link/inner.txt");
  EXPECT_TRUE(empty_folder(dir / "out-info"));
}

// An entry over 4 GiB is read in blocks: its zeros become a hole in the extracted file.
TEST(InteropZip, AnEntryOver4GiBExtractsAndRefusesToFitInMemory) {
  constexpr uint64_t kBig = (uint64_t{4} << 30) + (1 << 20);
  TempDir dir;
  const auto room = fs::space(dir.path()).available;
  if (room < kBig + (uint64_t{256} << 20)) {
    GTEST_SKIP() << "the temporary folder has " << room << " bytes free; a " << kBig << "-byte entry needs more";
  }
  ZipArchive archive(python_zip(dir, "sparse"));
  EXPECT_EQ(archive.file_size("big.bin"), kBig);

  const fs::path out = dir / "out";
  archive.extract_all(out);
  EXPECT_EQ(fs::file_size(out / "big.bin"), kBig);
  EXPECT_EQ(testing_support::read_file(out / "tail.txt"), "after the big one");
  std::FILE* file = std::fopen((out / "big.bin").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  unsigned char last[2] = {1, 1};
  ASSERT_EQ(fseeko(file, static_cast<off_t>(kBig - 2), SEEK_SET), 0);
  EXPECT_EQ(std::fread(last, 1, 2, file), 2u);
  std::fclose(file);
  EXPECT_EQ(last[0] | last[1], 0);
  fs::remove(out / "big.bin");

  // Where the whole entry cannot be held in memory, reading it says so.
  EXPECT_EXIT(read_with_little_memory(archive, "big.bin"), ::testing::ExitedWithCode(3),
              "Reading big.bin from ZIP failed: not enough memory for 4296015872 bytes");
}
