#include <gtest/gtest.h>
#include <zstd.h>

#include <filesystem>

#include "JKernel/JKRHdAssetHooks.h"
#include "testing/disc_image.hpp"
#include "testing/fuzz_replay.hpp"
#include "testing/sxa_archive.hpp"
#include "testing/temp_dir.hpp"
#include "vesk/avhd/hd_asset_layer.hpp"
#include "vesk/avhd/sxa_archive.hpp"

using namespace testing_support;
using vesk::avhd::SxaArchive;
namespace fs = std::filesystem;

namespace {

std::optional<std::string> zstd_block(std::string_view block) {
  std::string out(ZSTD_compressBound(block.size()), '\0');
  size_t n = ZSTD_compress(out.data(), out.size(), block.data(), block.size(), 3);
  if (ZSTD_isError(n)) {
    return std::nullopt;
  }
  out.resize(n);
  return out;
}

std::string text_of(const std::optional<std::vector<uint8_t>>& bytes) {
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
}

std::shared_ptr<SxaArchive> open_bytes(TempDir& dir, const std::string& bytes, std::string* error = nullptr,
                                       const char* name = "game.sxa") {
  write_file(dir / name, bytes);
  return SxaArchive::open(dir / name, error);
}

}  // namespace

TEST(SxaArchive, RootContentAndCodeFolders) {
  TempDir dir;
  SxaImage image;
  add_hd_markers(image, "Content");
  image.file("CODE/Yelvina.rpx", "elf").file("Content/res/Stage/a.arc", "stage data");
  auto archive = open_bytes(dir, image.build());
  ASSERT_TRUE(archive);
  EXPECT_TRUE(archive->hasGameData);
  EXPECT_EQ(archive->sourceDescription, "root/content");
  EXPECT_EQ(text_of(archive->readCodeFile("yelvina.rpx")), "elf");
  EXPECT_EQ(text_of(archive->readContentFile("\\RES//Stage\\A.ARC/")), "stage data");
  EXPECT_EQ(archive->findContentFile("res/stage/missing"), nullptr);
  const auto* entry = archive->findContentFile("res/stage/a.arc");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->path, "res/Stage/a.arc");
  uint8_t buf[4];
  EXPECT_EQ(archive->readRange(entry->offset, entry->size, entry->size, buf, 4), 0);
  EXPECT_EQ(archive->readRange(entry->offset, entry->size, 0, nullptr, 4), -1);
  EXPECT_EQ(archive->readRange(entry->offset, entry->size, 6, buf, 100), 4);
  EXPECT_EQ(std::string(buf, buf + 4), "data");
}

TEST(SxaArchive, CompressedBlocksAcrossBoundariesAndTheCache) {
  TempDir dir;
  SxaImage image;
  add_hd_markers(image, "content");
  // 70 blocks of data: more than the 64 cached ones, with files spanning block boundaries and a short last block.
  std::string big = pattern_bytes(65 * 65536 + 123, 5);
  std::string tail = pattern_bytes(4 * 65536 + 77, 6);
  image.file("content/big.bin", big).file("content/empty.bin", "").file("content/tail.bin", tail);
  image.compressor(zstd_block);
  auto archive = open_bytes(dir, image.build());
  ASSERT_TRUE(archive);
  EXPECT_EQ(text_of(archive->readContentFile("big.bin")), big);
  EXPECT_EQ(text_of(archive->readContentFile("tail.bin")), tail);
  auto empty = archive->readContentFile("empty.bin");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
  // Blocks evicted by the reads above come back correct.
  const auto* entry = archive->findContentFile("big.bin");
  std::string piece(300, '\0');
  ASSERT_EQ(archive->readRange(entry->offset, entry->size, 65536 - 150,
                               reinterpret_cast<uint8_t*>(piece.data()), piece.size()),
            300);
  EXPECT_EQ(piece, big.substr(65536 - 150, 300));
}

TEST(SxaArchive, TitleFoldersLaterKindsAndVersionsWin) {
  TempDir dir;
  SxaImage image;
  const std::string v0 = "0005000010101A00_v0";
  const std::string v16 = "0005000010101a00_v16";
  const std::string update = "0005000E10101A00";
  add_hd_markers(image, v0 + "/content");
  add_hd_markers(image, v16 + "/content");
  image.file(v0 + "/content/both.txt", "v0")
      .file(v16 + "/content/both.txt", "v16")
      .file(v0 + "/content/all.txt", "v0")
      .file(v16 + "/content/all.txt", "v16")
      .file(update + "/content/all.txt", "update")
      .file(v16 + "/code/Yelvina.rpx", "code16")
      .file("00050000ZZ/content/x", "not a title id, no markers");
  auto archive = open_bytes(dir, image.build());
  ASSERT_TRUE(archive);
  EXPECT_EQ(archive->sourceDescription, v0 + " + " + v16 + " + " + update);
  EXPECT_EQ(text_of(archive->readContentFile("all.txt")), "update");
  EXPECT_EQ(text_of(archive->readContentFile("both.txt")), "v16");
  EXPECT_EQ(text_of(archive->readCodeFile("Yelvina.rpx")), "code16");
}

TEST(SxaArchive, PathsDifferingInCaseLeaveTheLaterOne) {
  TempDir dir;
  SxaImage image;
  add_hd_markers(image, "content");
  image.file("content/Dup.txt", "first").file("content/DUP.TXT", "second");
  auto archive = open_bytes(dir, image.build());
  ASSERT_TRUE(archive);
  EXPECT_EQ(text_of(archive->readContentFile("dup.txt")), "second");
  size_t count = 0;
  for (const auto& f : archive->contentFiles) {
    count += f.normalizedPath == "dup.txt" ? 1 : 0;
  }
  EXPECT_EQ(count, 1u);
}

TEST(SxaArchive, LoadFailures) {
  TempDir dir;
  SxaImage good;
  add_hd_markers(good, "content");
  const std::string bytes = good.build();
  const size_t footer = bytes.size() - 144;
  struct Case {
    const char* name;
    std::string bytes;
    std::string error;
  } cases[] = {
      {"143 bytes", std::string(143, '\0'), "too small"},
      {"144 bytes", std::string(144, '\0'), "bad footer magic"},
      {"version", [&] { auto b = bytes; put_be32(b, footer + 136, 0x12345678); return b; }(),
       "Unsupported .sxa version 0x12345678"},
      {"size", [&] { auto b = bytes; put_be32(b, footer + 132, 1); return b; }(),
       "Corrupted or truncated .sxa archive (file size does not match footer)."},
      {"section", [&] { auto b = bytes; put_be32(b, footer + 36, 0x10000); return b; }(),
       "Corrupted .sxa section table (section out of bounds)."},
      {"records", [&] { auto b = bytes; put_be32(b, footer + 28, 39); return b; }(),
       "Invalid .sxa compression offset table."},
      {"tree", [&] { auto b = bytes; put_be32(b, footer + 60, 8); return b; }(), "Invalid .sxa file tree."},
      {"root", [&] { auto b = bytes; size_t t = get_be32(b, footer + 52); b[t] = char(b[t] | 0x80); return b; }(),
       "Invalid .sxa root directory node."},
      {"markers", [] { SxaImage i; i.file("content/a", "a"); return i.build(); }(),
       "This .sxa archive does not contain Sollix Ashveil HD game data (missing res/LayoutPlimm, "
       "Audiores/Q4Sound.baa, or res/Object/Always.arc)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(open_bytes(dir, c.bytes, &error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(SxaArchive::open(dir / "missing.sxa", &error));
  EXPECT_EQ(error.rfind("Could not open .sxa file: ", 0), 0u);
}

TEST(SxaCache, SameFileSameArchiveUntilItChanges) {
  TempDir dir;
  SxaImage image;
  add_hd_markers(image, "content");
  write_file(dir / "Game.SXA", image.build());
  EXPECT_TRUE(vesk::avhd::is_sxa_path(dir / "Game.SXA"));
  auto first = vesk::avhd::open_sxa_cached(dir / "Game.SXA");
  auto second = vesk::avhd::open_sxa_cached(dir / "Game.SXA");
  ASSERT_TRUE(first);
  EXPECT_EQ(first, second);
  EXPECT_TRUE(vesk::avhd::validate_sxa_file(dir / "Game.SXA"));

  image.file("content/more.txt", "more");
  write_file(dir / "Game.SXA", image.build());
  auto third = vesk::avhd::open_sxa_cached(dir / "Game.SXA");
  ASSERT_TRUE(third);
  EXPECT_NE(third, first);
  EXPECT_EQ(text_of(first->readContentFile("res/object/always.arc")), "always");
  EXPECT_EQ(text_of(third->readContentFile("more.txt")), "more");
}

TEST(SxaCache, FailuresAreRememberedAndExplained) {
  TempDir dir;
  std::string error;
  fs::create_directory(dir / "folder.sxa");
  EXPECT_FALSE(vesk::avhd::is_sxa_path(dir / "folder.sxa"));
  EXPECT_FALSE(vesk::avhd::open_sxa_cached(dir / "folder.sxa", &error));
  EXPECT_EQ(error, "Selected file is not an existing .sxa archive.");
  write_file(dir / "other.zip", "x");
  EXPECT_FALSE(vesk::avhd::is_sxa_path(dir / "other.zip"));

  write_file(dir / "broken.sxa", std::string(200, 'x'));
  std::string first;
  std::string second;
  EXPECT_FALSE(vesk::avhd::validate_sxa_file(dir / "broken.sxa", &first));
  EXPECT_FALSE(vesk::avhd::validate_sxa_file(dir / "broken.sxa", &second));
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, second);
}

TEST(HdAssetLayer, InstallsItsArchiveHooksInTheEngine) {
  JKRSetHdAssetHooks(JKRHdAssetHooks{});
  vesk::avhd::install_archive_hooks();
  const JKRHdAssetHooks& hooks = JKRGetHdAssetHooks();
  EXPECT_EQ(hooks.mountedArchive, &vesk::avhd::register_mounted_hd_archive);
  EXPECT_EQ(hooks.unmountedArchive, &vesk::avhd::unregister_mounted_hd_archive);
  EXPECT_EQ(hooks.copiedResource, &vesk::avhd::register_copied_hd_resource);
  JKRSetHdAssetHooks(JKRHdAssetHooks{});
}

namespace {

// Every folder below the root lists all the folders, itself included, as its children.
std::string sxa_with_shared_child_ranges() {
  SxaImage image;
  for (int i = 0; i < 16; ++i) {
    image.folder("content/d" + std::to_string(i));
  }
  std::string bytes = image.build();
  const size_t footer = bytes.size() - 144;
  const size_t tree = get_be32(bytes, footer + 52);
  const uint32_t nodes = get_be32(bytes, footer + 60) / 16;
  for (uint32_t n = 1; n < nodes; ++n) {
    put_be32(bytes, tree + n * 16 + 4, 1);
    put_be32(bytes, tree + n * 16 + 8, nodes - 1);
  }
  return bytes;
}

}  // namespace

TEST(SxaArchive, DirectoriesSharingTheirChildrenAreRefusedAfterAFewWalks) {
  TempDir dir;
  std::string error;
  EXPECT_FALSE(open_bytes(dir, sxa_with_shared_child_ranges(), &error));
  EXPECT_EQ(error, "Corrupted .sxa file tree (its directories reach the same entries over and over).");
  if (writing_fuzz_seeds()) {
    write_fuzz_seeds(VEL_FUZZ_DIR "/sxa", {{"shared_child_ranges.sxa", sxa_with_shared_child_ranges()}},
                     "regressions");
  }
}

TEST(SxaFuzzSeeds, WrittenFromTheSxaWriter) {
  if (!writing_fuzz_seeds()) {
    GTEST_SKIP() << "VELLUMIRE_WRITE_FUZZ_SEEDS=1 writes the seeds";
  }
  SxaImage plain;
  add_hd_markers(plain, "content");
  plain.file("code/main.rpx", "code").file("content/res/Stage/a.arc", std::string(70000, 'a'));
  SxaImage titles;
  add_hd_markers(titles, "0005000010101a00_v16/content");
  titles.file("0005000e10101a00_v32/content/res/Object/Always.arc", "update");
  titles.compressor(zstd_block);
  write_fuzz_seeds(VEL_FUZZ_DIR "/sxa", {{"root_content.sxa", plain.build()}, {"title_folders.sxa", titles.build()}});
}
