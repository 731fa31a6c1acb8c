#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "testing/temp_dir.hpp"
#include "zuzuvavi/io.hpp"

namespace fs = std::filesystem;
namespace io = zuzuvavi::io;
using io::Status;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

namespace {

std::span<const std::byte> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::byte*>(text.data()), text.size()};
}

std::string str(const fs::path& p) { return p.string(); }

}  // namespace

TEST(IoLocation, VirtualAndSchemeLocationsAreUnsupported) {
  TempDir dir;
  for (std::string location : {"bookmark://abc", "imported://x/y", "a://b", "https://example.org/file"}) {
    SCOPED_TRACE(location);
    EXPECT_EQ(io::check(location), Status::unsupported);
    EXPECT_EQ(io::open(location, io::File::Mode::read).status, Status::unsupported);
    EXPECT_EQ(io::join(location, "x").status, Status::unsupported);
    EXPECT_EQ(io::create_child(location, "x").status, Status::unsupported);
    EXPECT_EQ(io::list(location).status, Status::unsupported);
    EXPECT_TRUE(io::access_path(location).path.empty());
  }
  EXPECT_EQ(io::open("bookmark://abc", io::File::Mode::read).error, "Bookmarks are not supported on this platform");
  EXPECT_EQ(io::open("a://b", io::File::Mode::read).error, "Location scheme is not supported");
  EXPECT_EQ(io::join("bookmark://abc", "x").error, "Bookmarks are not supported");
  EXPECT_EQ(io::list("a://b").error, "Folder scheme is not supported");
  EXPECT_EQ(io::display_name("bookmark://abc/def"), "");
  // Ten bytes is too short for the virtual prefix; "://" at index 0 is no scheme.
  EXPECT_EQ(io::check("bookmark:/"), Status::not_found);
  EXPECT_EQ(io::check("://nothing"), Status::not_found);
  EXPECT_EQ(io::access_path(str(dir.path())).path, dir.path());
}

TEST(IoLocation, CheckReportsExistence) {
  TempDir dir;
  write_file(dir / "f", "x");
  EXPECT_EQ(io::check(str(dir.path())), Status::ok);
  EXPECT_EQ(io::check(str(dir / "f")), Status::ok);
  EXPECT_EQ(io::check(str(dir / "missing")), Status::not_found);
  EXPECT_EQ(io::check(str(dir / "f" / "below")), Status::not_found);
  EXPECT_EQ(io::check(""), Status::not_found);
}

TEST(IoLocation, DisplayNames) {
  struct Case {
    const char* location;
    const char* name;
  } cases[] = {{"a///", "a"}, {"///", ""}, {"", ""}, {"/", ""}, {"C:\\saves\\slot1\\", "slot1"},
               {"/home/u/disc.iso", "disc.iso"}, {"plain", "plain"}, {"a://b/c", "c"}};
  for (const auto& c : cases) {
    EXPECT_EQ(io::display_name(c.location), c.name) << c.location;
  }
}

TEST(IoFile, OpenReadMissingIsNotFoundWithSystemText) {
  TempDir dir;
  auto result = io::open(str(dir / "missing"), io::File::Mode::read);
  EXPECT_EQ(result.status, Status::not_found);
  EXPECT_EQ(result.error, std::strerror(ENOENT));
  EXPECT_FALSE(result.file.is_open());
  auto empty = io::open("", io::File::Mode::read);
  EXPECT_EQ(empty.status, Status::not_found);
  EXPECT_EQ(empty.error, "Location is empty");
}

TEST(IoFile, WriteTruncatesAndAppendKeeps) {
  TempDir dir;
  std::string path = str(dir / "f.bin");
  write_file(path, "old content");
  {
    auto w = io::open(path, io::File::Mode::write);
    ASSERT_EQ(w.status, Status::ok);
    EXPECT_TRUE(w.file.writable);
    EXPECT_TRUE(w.file.write(bytes_of("abc")));
    EXPECT_TRUE(w.file.close());
  }
  EXPECT_EQ(read_file(path), "abc");
  {
    auto a = io::open(path, io::File::Mode::append);
    ASSERT_EQ(a.status, Status::ok);
    EXPECT_TRUE(a.file.write(bytes_of("def")));
    EXPECT_EQ(a.file.size(), 6u);
  }
  EXPECT_EQ(read_file(path), "abcdef");
}

TEST(IoFile, ReadSeekAndEnd) {
  TempDir dir;
  std::string path = str(dir / "f.bin");
  write_file(path, "0123456789");
  auto r = io::open(path, io::File::Mode::read);
  ASSERT_EQ(r.status, Status::ok);
  io::File file = std::move(r.file);
  EXPECT_EQ(file.size(), 10u);
  char buf[16] = {};
  ASSERT_TRUE(file.seek(6));
  EXPECT_EQ(file.read(buf, sizeof buf), 4u);
  EXPECT_EQ(std::string(buf, 4), "6789");
  EXPECT_TRUE(file.error.empty());
  EXPECT_EQ(file.read(buf, 4), 0u);
  EXPECT_TRUE(file.error.empty());
  EXPECT_FALSE(file.seek(uint64_t{1} << 63));
  EXPECT_EQ(file.error, "File offset is too large");
  EXPECT_EQ(file.read(nullptr, 3), 0u);
  EXPECT_EQ(file.error, "File is not open");
  EXPECT_FALSE(file.write(bytes_of("x")));
  EXPECT_EQ(file.error, "File is not writable");
}

TEST(IoFile, ClosedFileOperations) {
  io::File file;
  EXPECT_TRUE(file.write({}));
  EXPECT_FALSE(file.write(bytes_of("x")));
  EXPECT_EQ(file.error, "File is not open");
  EXPECT_FALSE(file.seek(0));
  EXPECT_EQ(file.error, "File is not open");
  EXPECT_TRUE(file.flush());
  EXPECT_TRUE(file.close());
  EXPECT_EQ(file.size(), 0u);
}

TEST(IoFile, MoveLeavesSourceClosed) {
  TempDir dir;
  write_file(dir / "f", "x");
  auto r = io::open(str(dir / "f"), io::File::Mode::read);
  io::File moved = std::move(r.file);
  EXPECT_FALSE(r.file.is_open());
  EXPECT_TRUE(moved.is_open());
  io::File other;
  other = std::move(moved);
  EXPECT_FALSE(moved.is_open());
  EXPECT_TRUE(other.is_open());
}

TEST(IoNames, SafeRelativePaths) {
  struct Case {
    const char* path;
    bool relative;
    bool child;
  } cases[] = {{"a", true, true},     {"a/b", true, false}, {"a/", true, false},   {"a\\b", true, false},
               {"../x", false, false}, {"/x", false, false}, {"\\x", false, false}, {"c:x", false, false},
               {"a//b", false, false}, {".", false, false},  {"", false, false},    {"a/./b", false, false},
               {"a/..", false, false}, {"a//", false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(io::detail::safe_relative_path(c.path), c.relative) << c.path;
    EXPECT_EQ(io::detail::safe_child_name(c.path), c.child) << c.path;
  }
}

TEST(IoJoin, ExistingChildrenOnly) {
  TempDir dir;
  write_file(dir / "a" / "b", "x");
  auto joined = io::join(str(dir.path()), "a/b");
  EXPECT_EQ(joined.status, Status::ok);
  EXPECT_EQ(joined.location, str(dir / "a" / "b"));
  EXPECT_EQ(io::join(str(dir.path()), "a/").status, Status::ok);
  auto missing = io::join(str(dir.path()), "nope");
  EXPECT_EQ(missing.status, Status::not_found);
  EXPECT_EQ(missing.error, "Child does not exist");
  EXPECT_TRUE(missing.location.empty());
  for (const char* bad : {"../x", "/x", "c:x", "a//b", ".", ""}) {
    auto r = io::join(str(dir.path()), bad);
    EXPECT_EQ(r.status, Status::io_error) << bad;
    EXPECT_EQ(r.error, "Child path must be a safe relative path") << bad;
  }
}

TEST(IoCreateChild, CreatesEmptyFileExclusively) {
  TempDir dir;
  auto created = io::create_child(str(dir.path()), "new.txt");
  ASSERT_EQ(created.status, Status::ok);
  EXPECT_EQ(created.location, str(dir / "new.txt"));
  EXPECT_TRUE(fs::is_regular_file(dir / "new.txt"));
  EXPECT_EQ(fs::file_size(dir / "new.txt"), 0u);
  auto again = io::create_child(str(dir.path()), "new.txt");
  EXPECT_EQ(again.status, Status::already_exists);
  EXPECT_EQ(again.error, "Child already exists");
  auto nested = io::create_child(str(dir.path()), "a/b");
  EXPECT_EQ(nested.status, Status::io_error);
  EXPECT_EQ(nested.error, "Child name must be a safe file name");
  auto empty = io::create_child("", "x");
  EXPECT_EQ(empty.error, "Folder location is empty");
  auto no_folder = io::create_child(str(dir / "missing"), "x");
  EXPECT_EQ(no_folder.status, Status::io_error);
  EXPECT_FALSE(no_folder.error.empty());
}

TEST(IoList, SortedByNameWithoutDots) {
  TempDir dir;
  write_file(dir / "c", "1");
  write_file(dir / "a", "1");
  write_file(dir / "B", "1");
  fs::create_directory(dir / "sub");
  auto listed = io::list(str(dir.path()));
  ASSERT_EQ(listed.status, Status::ok);
  std::vector<std::string> names;
  for (const auto& e : listed.entries) {
    names.push_back(e.name);
    EXPECT_EQ(e.location, str(dir / e.name));
    EXPECT_EQ(e.is_directory, e.name == "sub");
  }
  EXPECT_EQ(names, (std::vector<std::string>{"B", "a", "c", "sub"}));
  auto missing = io::list(str(dir / "missing"));
  EXPECT_EQ(missing.status, Status::not_found);
  EXPECT_FALSE(missing.error.empty());
  auto not_dir = io::list(str(dir / "a"));
  EXPECT_EQ(not_dir.status, Status::io_error);
}

TEST(IoRandomAccess, ReadsByOffset) {
  TempDir dir;
  write_file(dir / "f", "0123456789");
  auto opened = io::RandomAccessFile::open(dir / "f");
  ASSERT_EQ(opened.status, Status::ok);
  const io::RandomAccessFile& file = opened.file;
  EXPECT_TRUE(static_cast<bool>(file));
  EXPECT_EQ(file.size, 10u);
  std::error_code ec;
  std::byte buf[8];
  EXPECT_EQ(file.read_at(7, buf, ec), 3u);
  EXPECT_FALSE(ec);
  EXPECT_EQ(std::memcmp(buf, "789", 3), 0);
  EXPECT_EQ(file.read_at(2, std::span(buf, 4), ec), 4u);
  EXPECT_EQ(std::memcmp(buf, "2345", 4), 0);
  EXPECT_EQ(file.read_at(10, buf, ec), 0u);
  EXPECT_FALSE(ec);
  EXPECT_EQ(file.read_at(100, buf, ec), 0u);
  EXPECT_EQ(file.read_at(0, {}, ec), 0u);
  EXPECT_TRUE(opened.file.close());
  EXPECT_FALSE(static_cast<bool>(opened.file));
  EXPECT_EQ(opened.file.size, 0u);
}

TEST(IoRandomAccess, OpenFailures) {
  TempDir dir;
  auto missing = io::RandomAccessFile::open(dir / "missing");
  EXPECT_EQ(missing.status, Status::not_found);
  EXPECT_EQ(missing.error.rfind("Failed to open file: ", 0), 0u);
  auto folder = io::RandomAccessFile::open(dir.path());
  EXPECT_EQ(folder.status, Status::io_error);
}

TEST(IoAtomicReplace, ReplacesDestination) {
  TempDir dir;
  write_file(dir / "dest", "old");
  write_file(dir / "dest.tmp", "new");
  std::string error = "untouched";
  ASSERT_TRUE(io::atomic_replace(dir / "dest.tmp", dir / "dest", error));
  EXPECT_EQ(error, "untouched");
  EXPECT_EQ(read_file(dir / "dest"), "new");
  EXPECT_FALSE(fs::exists(dir / "dest.tmp"));
}

TEST(IoAtomicReplace, MissingReplacementFails) {
  TempDir dir;
  write_file(dir / "dest", "old");
  std::string error;
  EXPECT_FALSE(io::atomic_replace(dir / "none", dir / "dest", error));
  EXPECT_EQ(error, std::string("Failed to open replacement file: ") + std::strerror(ENOENT));
  EXPECT_EQ(read_file(dir / "dest"), "old");
}

TEST(IoAtomicReplace, RelativeDestinationResolvesAgainstCurrentFolder) {
  TempDir dir;
  write_file(dir / "r", "data");
  auto cwd = fs::current_path();
  fs::current_path(dir.path());
  std::string error;
  bool ok = io::atomic_replace("r", "d", error);
  fs::current_path(cwd);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(read_file(dir / "d"), "data");
}
