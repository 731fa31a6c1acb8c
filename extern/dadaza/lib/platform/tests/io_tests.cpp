#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "dadaza/io.hpp"
#include "testing/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

std::vector<std::string> leftover_temporaries(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (name.find(".tmp-") != std::string::npos) {
      found.push_back(name);
    }
  }
  return found;
}

std::span<const uint8_t> bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

bool write_text(dadaza::io::AtomicFileWriter& writer, const std::string& text) {
  return dadaza::io::write_exact(writer.stream(), text.data(), text.size());
}

TEST(AtomicFileWriter, CommitReplacesTargetAndLeavesNoTemporaryFile) {
  TempDir dir;
  testing_support::write_file(dir / "a.dat", "old contents");
  auto writer = dadaza::io::open_atomic_file(dir / "a.dat", dadaza::io::AtomicFileMode::Empty);
  ASSERT_TRUE(writer.is_open()) << dadaza::io::last_error();
  EXPECT_EQ(writer.final_path(), (dir / "a.dat").string());
  EXPECT_EQ(writer.temp_path().rfind(writer.final_path() + ".tmp-", 0), 0u);
  ASSERT_TRUE(write_text(writer, "new"));
  EXPECT_EQ(testing_support::read_file(dir / "a.dat"), "old contents");
  ASSERT_TRUE(writer.commit()) << dadaza::io::last_error();
  EXPECT_EQ(testing_support::read_file(dir / "a.dat"), "new");
  EXPECT_TRUE(leftover_temporaries(dir.path()).empty());
  EXPECT_TRUE(writer.temp_path().empty());
}

TEST(AtomicFileWriter, SecondCommitFailsAsNotOpen) {
  TempDir dir;
  auto writer = dadaza::io::open_atomic_file(dir / "a.dat", dadaza::io::AtomicFileMode::Empty);
  ASSERT_TRUE(writer.commit());
  EXPECT_FALSE(writer.commit());
  EXPECT_EQ(dadaza::io::last_error(), "Atomic file writer is not open");
}

TEST(AtomicFileWriter, CreatesMissingDestinationFolder) {
  TempDir dir;
  fs::path target = dir / "x/y//z.dat";
  auto writer = dadaza::io::open_atomic_file(target, dadaza::io::AtomicFileMode::Empty);
  ASSERT_TRUE(writer.is_open()) << dadaza::io::last_error();
  EXPECT_TRUE(fs::is_directory(dir / "x/y"));
  ASSERT_TRUE(write_text(writer, "z"));
  ASSERT_TRUE(writer.commit());
  EXPECT_EQ(testing_support::read_file(dir / "x/y/z.dat"), "z");
}

TEST(AtomicFileWriter, CopyModesStartFromTheDestination) {
  TempDir dir;
  testing_support::write_file(dir / "a.dat", "abcdef");
  auto writer = dadaza::io::open_atomic_file(dir / "a.dat", dadaza::io::AtomicFileMode::CopyIfExists);
  ASSERT_TRUE(writer.is_open());
  // Positioned at the start: overwrite the first two bytes only.
  ASSERT_TRUE(write_text(writer, "XY"));
  ASSERT_TRUE(writer.commit());
  EXPECT_EQ(testing_support::read_file(dir / "a.dat"), "XYcdef");

  auto fresh = dadaza::io::open_atomic_file(dir / "new.dat", dadaza::io::AtomicFileMode::CopyIfExists);
  ASSERT_TRUE(fresh.is_open());
  EXPECT_EQ(SDL_RWsize(fresh.stream()), 0);
  fresh.discard();

  auto existing = dadaza::io::open_atomic_file(dir / "a.dat", dadaza::io::AtomicFileMode::CopyExisting);
  ASSERT_TRUE(existing.is_open());
  EXPECT_EQ(SDL_RWsize(existing.stream()), 6);
}

TEST(AtomicFileWriter, CopyExistingOnMissingDestinationFailsWithoutTemporaryFile) {
  TempDir dir;
  auto writer = dadaza::io::open_atomic_file(dir / "missing.dat", dadaza::io::AtomicFileMode::CopyExisting);
  EXPECT_FALSE(writer.is_open());
  EXPECT_FALSE(dadaza::io::last_error().empty());
  EXPECT_TRUE(leftover_temporaries(dir.path()).empty());
  EXPECT_FALSE(fs::exists(dir / "missing.dat"));
}

TEST(AtomicFileWriter, DiscardDestructionAndFailedCommitKeepTheTarget) {
  TempDir dir;
  testing_support::write_file(dir / "a.dat", "keep");
  {
    auto writer = dadaza::io::open_atomic_file(dir / "a.dat", dadaza::io::AtomicFileMode::Empty);
    ASSERT_TRUE(write_text(writer, "lost"));
  }
  auto discarded = dadaza::io::open_atomic_file(dir / "a.dat", dadaza::io::AtomicFileMode::Empty);
  ASSERT_TRUE(write_text(discarded, "lost"));
  discarded.discard();
  EXPECT_FALSE(discarded.is_open());
  EXPECT_EQ(testing_support::read_file(dir / "a.dat"), "keep");

  // A folder with content in the way makes the rename fail.
  testing_support::write_file(dir / "busy/inner.txt", "x");
  auto blocked = dadaza::io::open_atomic_file(dir / "busy", dadaza::io::AtomicFileMode::Empty);
  ASSERT_TRUE(blocked.is_open());
  ASSERT_TRUE(write_text(blocked, "data"));
  EXPECT_FALSE(blocked.commit());
  EXPECT_FALSE(dadaza::io::last_error().empty());
  EXPECT_TRUE(fs::is_directory(dir / "busy"));
  EXPECT_TRUE(leftover_temporaries(dir.path()).empty());
}

TEST(AtomicFileWriter, MoveLeavesSourceEmptyAndMoveAssignDiscardsTarget) {
  TempDir dir;
  auto first = dadaza::io::open_atomic_file(dir / "a.dat", dadaza::io::AtomicFileMode::Empty);
  auto second = dadaza::io::open_atomic_file(dir / "b.dat", dadaza::io::AtomicFileMode::Empty);
  std::string secondTemp = second.temp_path();
  dadaza::io::AtomicFileWriter moved(std::move(first));
  EXPECT_FALSE(first.is_open());
  EXPECT_TRUE(first.temp_path().empty());
  EXPECT_TRUE(moved.is_open());
  second = std::move(moved);
  EXPECT_FALSE(fs::exists(secondTemp));
  ASSERT_TRUE(second.commit());
  EXPECT_TRUE(fs::exists(dir / "a.dat"));
  EXPECT_FALSE(fs::exists(dir / "b.dat"));
  EXPECT_TRUE(leftover_temporaries(dir.path()).empty());
}

TEST(WriteFileAtomic, WritesWholeContent) {
  TempDir dir;
  ASSERT_TRUE(dadaza::io::write_file_atomic(dir / "sub/c.dat", bytes("hello")));
  EXPECT_EQ(testing_support::read_file(dir / "sub/c.dat"), "hello");
  EXPECT_TRUE(leftover_temporaries(dir.path()).empty());
}

TEST(ReadFile, ZeroLengthGivesEmptyVectorAndMissingGivesNone) {
  TempDir dir;
  testing_support::write_file(dir / "empty.bin", "");
  auto empty = dadaza::io::read_file(dir / "empty.bin");
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
  EXPECT_FALSE(dadaza::io::read_file(dir / "none.bin").has_value());
  EXPECT_NE(dadaza::io::last_error().find("none.bin"), std::string::npos);

  ASSERT_TRUE(dadaza::io::write_file(dir / "deep/w.bin", bytes("1234")));
  auto data = dadaza::io::read_file(dir / "deep/w.bin");
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(std::string(data->begin(), data->end()), "1234");
}

TEST(ExactTransfers, InvalidParametersAreNamedAndShortReadsFail) {
  TempDir dir;
  testing_support::write_file(dir / "f.bin", "abcd");
  uint8_t buffer[8] = {};
  EXPECT_FALSE(dadaza::io::read_exact(nullptr, buffer, 1));
  EXPECT_EQ(dadaza::io::last_error(), "Parameter 'stream' is invalid");
  auto stream = dadaza::io::open_file(dir / "f.bin", "r+b");
  ASSERT_TRUE(stream);
  EXPECT_FALSE(dadaza::io::read_exact(stream.get(), nullptr, 1));
  EXPECT_EQ(dadaza::io::last_error(), "Parameter 'dst' is invalid");
  EXPECT_FALSE(dadaza::io::write_exact(stream.get(), nullptr, 1));
  EXPECT_EQ(dadaza::io::last_error(), "Parameter 'src' is invalid");
  EXPECT_TRUE(dadaza::io::read_exact(stream.get(), nullptr, 0));

  EXPECT_TRUE(dadaza::io::read_at(stream.get(), 2, buffer, 2));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 2), "cd");
  EXPECT_FALSE(dadaza::io::read_at(stream.get(), 3, buffer, 2));
  EXPECT_FALSE(dadaza::io::read_at(stream.get(), uint64_t{1} << 63, buffer, 1));
  EXPECT_EQ(dadaza::io::last_error(), "Read offset is too large");
  EXPECT_FALSE(dadaza::io::write_at(stream.get(), ~uint64_t{0}, buffer, 1));
  EXPECT_EQ(dadaza::io::last_error(), "Write offset is too large");
  EXPECT_TRUE(dadaza::io::write_at(stream.get(), 1, "Z", 1));
  stream.reset();
  EXPECT_EQ(testing_support::read_file(dir / "f.bin"), "aZcd");
}

TEST(OpenFile, ExclusiveModeRefusesAnExistingFile) {
  TempDir dir;
  testing_support::write_file(dir / "f.bin", "x");
  EXPECT_FALSE(dadaza::io::open_file(dir / "f.bin", "wb+x"));
  EXPECT_TRUE(dadaza::io::open_file(dir / "g.bin", "wb+x"));
  EXPECT_FALSE(dadaza::io::open_file(dir / "g.bin", "q"));
}

}  // namespace
