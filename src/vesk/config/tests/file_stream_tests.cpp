#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "testing/temp_dir.hpp"
#include "vesk/config/file_stream.hpp"

using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;
using vesk::io::FileStream;

namespace {
std::vector<uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }
}  // namespace

TEST(FileStream, ReadFullReturnsTheRestFromThePosition) {
  TempDir dir;
  write_file(dir / "data.bin", std::string("abc\0def", 7));
  EXPECT_EQ(FileStream::ReadAllBytes(dir / "data.bin"), bytes_of(std::string("abc\0def", 7)));

  FileStream stream = FileStream::OpenRead((dir / "data.bin").c_str());
  FILE* raw = stream.ToInner();
  ASSERT_NE(raw, nullptr);
  EXPECT_FALSE(stream.valid());
  char head[3];
  ASSERT_EQ(std::fread(head, 1, 3, raw), 3u);
  FileStream rest(raw);
  EXPECT_EQ(rest.ReadFull(), bytes_of(std::string("\0def", 4)));
  EXPECT_TRUE(rest.ReadFull().empty());
}

TEST(FileStream, WriteAllTextCreatesOrTruncates) {
  TempDir dir;
  write_file(dir / "out.txt", "a much longer old content");
  FileStream::WriteAllText(dir / "out.txt", "new");
  EXPECT_EQ(read_file(dir / "out.txt"), "new");
  FileStream::WriteAllText((dir / "empty.txt").c_str(), "");
  EXPECT_EQ(read_file(dir / "empty.txt"), "");
}

TEST(FileStream, FailuresAreSystemErrorsWithTheirCause) {
  TempDir dir;
  try {
    FileStream::ReadAllBytes(dir / "missing");
    FAIL() << "no exception";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
  }
  try {
    FileStream::ReadAllBytes(dir.path());
    FAIL() << "no exception";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code(), std::errc::is_a_directory);
  }
  EXPECT_THROW(FileStream::Create(dir / "no" / "such" / "folder"), std::system_error);
  EXPECT_THROW(FileStream::WriteAllText(dir.path(), "x"), std::system_error);
}

TEST(FileStream, EmptyStreamRefusesEveryOperation) {
  FileStream empty;
  EXPECT_FALSE(empty.valid());
  const char byte = 1;
  for (auto op : std::vector<std::function<void()>>{
           [&] { empty.ReadFull(); }, [&] { empty.Write(&byte, 1); }, [&] { empty.Flush(); },
           [&] { empty.Sync(); }, [&] { empty.ToInner(); }}) {
    try {
      op();
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Invalid file handle!");
    }
  }
}

TEST(FileStream, MovingHandsTheStreamOver) {
  TempDir dir;
  FileStream a = FileStream::Create(dir / "m.txt");
  FileStream b(std::move(a));
  EXPECT_FALSE(a.valid());
  b.Write("xy", 2);
  b.Flush();
  FileStream c;
  c = std::move(b);
  c.Write("z", 1);
  c.Sync();
  EXPECT_EQ(read_file(dir / "m.txt"), "xyz");
}

TEST(FileStreamDeathTest, NullHandlePanics) {
  EXPECT_DEATH({ FileStream stream(nullptr); }, "Invalid file handle");
}
