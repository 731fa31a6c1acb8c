#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <xxhash.h>

#include "dadaza/config.h"
#include "gfx/texture_replacement.hpp"
#include "testing/fuzz_replay.hpp"
#include "testing/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace dadaza::texture;

struct NameCase {
  const char* name;
  bool parses;
  TextureSourceKey key;
};

const NameCase kNames[] = {
    {"tex1_64x32_00000000deadbeef_14.dds", true, {0xDEADBEEF, 0, 64, 32, 14, false}},
    {"tex1_64x32_00000000deadbeef_14.PNG", true, {0xDEADBEEF, 0, 64, 32, 14, false}},
    {"TEX1_64x32_00000000deadbeef_14.dds", false, {}},
    {"tex1_64X32_00000000deadbeef_14.dds", false, {}},
    {"tex1_128x128_m_0123456789abcdef_0000000000001234_9.png", true, {0x0123456789abcdef, 0x1234, 128, 128, 9, true}},
    {"tex1_128x128_0123456789abcdef_0000000000001234_9.png", true, {0x0123456789abcdef, 0x1234, 128, 128, 9, true}},
    {"tex1_8x8_$_$_9.dds", true, {kAnyTextureHash, kAnyTlutHash, 8, 8, 9, true}},
    {"tex1_8x8_abc_9_arb.dds", true, {0xABC, 0, 8, 8, 9, false}},
    {"tex1_8x8_abc_1_9_arb.dds", false, {}},
    {"tex1_8x8_abc_arb.dds", false, {}},
    {"tex1_8x8_123_arb.dds", true, {0x123, 0, 8, 8, 123, false}},
    {"tex1_4294967296x8_1_1.dds", false, {}},
    {"tex1_-1x8_1_1.dds", false, {}},
    {"tex1__1_1.dds", false, {}},
    {"tex1_8x8_0x1_1.dds", false, {}},
    {"tex1_8x8_1_1", false, {}},
    {"tex1_8x8_1_1.jpg", false, {}},
    {"tex1_8x8_1_2_3_4.dds", false, {}},
    {"tex1_8x8_11223344556677889900_1.dds", true, {0x3344556677889900ull, 0, 8, 8, 1, false}},
};

TEST(TextureReplacementNames, ParseFollowsTheGrammar) {
  for (const NameCase& c : kNames) {
    auto key = parse_replacement_filename(c.name);
    ASSERT_EQ(key.has_value(), c.parses) << c.name;
    if (c.parses) {
      EXPECT_EQ(*key, c.key) << c.name << " gave " << format_source_key_for_log(*key);
    }
  }
}

TEST(TextureReplacementNameFuzzSeeds, WrittenFromTheNameTable) {
  if (!testing_support::writing_fuzz_seeds()) {
    GTEST_SKIP() << "VELLUMIRE_WRITE_FUZZ_SEEDS=1 writes the seeds";
  }
  std::vector<std::pair<std::string, std::string>> seeds;
  for (const NameCase& c : kNames) {
    seeds.emplace_back("name" + std::to_string(seeds.size()), c.name);
  }
  testing_support::write_fuzz_seeds(VEL_FUZZ_DIR "/replacement_name", seeds);
}

TEST(TextureReplacementNames, FormattedNamesParseBack) {
  TextureSourceKey key{1, 2, 16, 8, 9, true};
  EXPECT_EQ(format_replacement_filename(key), "tex1_16x8_0000000000000001_0000000000000002_9.dds");
  EXPECT_EQ(parse_replacement_filename(format_replacement_filename(key)), key);
  TextureSourceKey plain{0xAB, 0, 4, 4, 14, false};
  EXPECT_EQ(parse_replacement_filename(format_replacement_filename(plain)), plain);
  EXPECT_EQ(format_source_key_for_log({kAnyTextureHash, kAnyTlutHash, 8, 8, 9, true}), "8x8 tex=$ tlut=$ fmt=9");
  EXPECT_EQ(format_source_key_for_log(plain), "4x4 tex=00000000000000ab fmt=14");
}

TEST(TextureReplacementNames, PaletteHashCoversTheIndicesUsed) {
  const std::vector<uint8_t> c4(32, 0x31);  // indices 1 and 3
  const std::vector<uint8_t> palette = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(compute_referenced_tlut_hash(8, c4, palette), XXH64(palette.data() + 2, 6, 0));
  EXPECT_FALSE(compute_referenced_tlut_hash(8, c4, std::span(palette).first(6)));
  EXPECT_EQ(compute_referenced_tlut_hash(8, c4, std::span(palette).first(8)), XXH64(palette.data() + 2, 6, 0));
  // 8-bit indices, and 14-bit big-endian ones masked, a trailing odd byte unread.
  EXPECT_EQ(compute_referenced_tlut_hash(9, std::vector<uint8_t>{2, 3}, palette), XXH64(palette.data() + 4, 4, 0));
  EXPECT_EQ(compute_referenced_tlut_hash(10, std::vector<uint8_t>{0xC0, 0x01, 0x00, 0x02, 0x09}, palette),
            XXH64(palette.data() + 2, 4, 0));
  EXPECT_FALSE(compute_referenced_tlut_hash(6, c4, palette));
  EXPECT_FALSE(compute_referenced_tlut_hash(8, {}, palette));
}

int g_staticCacheClears = 0;

class TextureReplacementRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    clear_replacements();
    g_staticCacheClears = 0;
    set_static_texture_cache_clear([] { ++g_staticCacheClears; });
  }
  void TearDown() override {
    clear_replacements();
    set_static_texture_cache_clear(nullptr);
  }
};

bool read_nothing(void*, const char*, std::vector<uint8_t>&) { return false; }

TEST_F(TextureReplacementRegistry, VirtualNamesGiveTheKey) {
  auto registration =
      register_virtual_replacement("mods/x/tex1_8x8_00000000000000ab_5.png", {&read_nothing, nullptr}, {3, true});
  ASSERT_NE(registration.id, 0u);
  EXPECT_EQ(std::get<TextureSourceKey>(registration.key), (TextureSourceKey{0xAB, 0, 8, 8, 5, false}));
  EXPECT_EQ(replacement_display_name(registration.id), "TextureReplacement tex1_8x8_00000000000000ab_5.png");
  EXPECT_EQ(register_virtual_replacement("mods/x/tex1_bad.png", {&read_nothing, nullptr}, {}).id, 0u);
  EXPECT_EQ(register_virtual_replacement("tex1_8x8_00000000000000ab_5.png", {nullptr, nullptr}, {}).id, 0u);
  EXPECT_EQ(registered_replacement_count(), 1u);
  unregister_replacement(registration);
  EXPECT_EQ(registered_replacement_count(), 0u);
}

TEST_F(TextureReplacementRegistry, ChangesMakeTheGxLayerResolveAgain) {
  ReplacementKey key = TextureSourceKey{1, 0, 8, 8, 5, false};
  auto registration = register_file_replacement(key, "/a.dds", {});
  EXPECT_EQ(g_staticCacheClears, 1);
  EXPECT_EQ(replacement_display_name(registration.id), "TextureReplacement a.dds");
  unregister_replacement(registration);
  EXPECT_EQ(g_staticCacheClears, 2);
  unregister_replacement(registration);
  unregister_replacement({});
  EXPECT_EQ(g_staticCacheClears, 2);
  register_file_replacement(TexturePointerKey{nullptr}, "/a.dds", {});
  EXPECT_EQ(g_staticCacheClears, 2);
}

TEST_F(TextureReplacementRegistry, HighestPriorityThenLatestIsSelected) {
  ReplacementKey key = TextureSourceKey{1, 0, 8, 8, 5, false};
  auto low = register_file_replacement(key, "/a.dds", {0, false});
  auto high = register_file_replacement(key, "/b.dds", {5, false});
  EXPECT_EQ(selected_replacement_id(key), high.id);
  auto later = register_file_replacement(key, "/c.dds", {5, false});
  EXPECT_EQ(selected_replacement_id(key), later.id);
  unregister_replacement(later);
  EXPECT_EQ(selected_replacement_id(key), high.id);
  unregister_replacement(later);
  EXPECT_EQ(registered_replacement_count(), 2u);
  unregister_replacements(key);
  EXPECT_FALSE(selected_replacement_id(key).has_value());
  EXPECT_LT(low.id, high.id);
}

TEST_F(TextureReplacementRegistry, RefusedRegistrationsHaveIdZero) {
  std::array<std::byte, 32> pixels{};
  RawTextureReplacement raw{pixels.data(), pixels.size(), 4, 4, 1, 6, "raw"};
  EXPECT_NE(register_replacement(TexturePointerKey{pixels.data()}, raw, {-1000001, false}).id, 0u);
  raw.mipCount = 0;
  auto refused = register_replacement(TexturePointerKey{pixels.data()}, raw, {});
  EXPECT_EQ(refused.id, 0u);
  EXPECT_FALSE(is_source_key(refused.key));
  EXPECT_EQ(std::get<TexturePointerKey>(refused.key).data, nullptr);
  EXPECT_EQ(register_file_replacement(TexturePointerKey{nullptr}, "/x.dds", {}).id, 0u);
  EXPECT_NE(register_file_replacement(TexturePointerKey{pixels.data()}, "/missing.dds", {}).id, 0u);
  EXPECT_EQ(registered_replacement_count(), 2u);
}

TEST_F(TextureReplacementRegistry, FolderScanTakesTheFirstFileOfEachKey) {
  testing_support::TempDir dir;
  fs::path root = dir / "texture_replacements";
  for (const char* name : {"tex1_4x4_00000000000000aa_14.png", "tex1_4x4_00000000000000aa_14.dds",
                           "tex1_4x4_00000000000000aa_14_mip1.dds", "a/tex1_4x4_00000000000000bb_14.png",
                           "B/tex1_4x4_00000000000000bb_14.dds", "TEX1_4x4_00000000000000cc_14.dds",
                           "tex1_4x4_00000000000000CC_14.DDS", "notes.txt", "bad_name.dds"}) {
    testing_support::write_file(root / name, "x");
  }
  ReplacementGroup group = load_replacement_directory(root, {-1000000, true});
  ASSERT_EQ(group.size(), 3u);
  EXPECT_EQ(registered_replacement_count(), 3u);
  ReplacementKey aa = TextureSourceKey{0xAA, 0, 4, 4, 14, false};
  ReplacementKey bb = TextureSourceKey{0xBB, 0, 4, 4, 14, false};
  ReplacementKey cc = TextureSourceKey{0xCC, 0, 4, 4, 14, false};
  EXPECT_TRUE(selected_replacement_id(aa).has_value());
  EXPECT_TRUE(selected_replacement_id(bb).has_value());
  EXPECT_TRUE(selected_replacement_id(cc).has_value());

  reload_replacement_directory(root, group, {-1000000, true});
  EXPECT_EQ(group.size(), 3u);
  EXPECT_EQ(registered_replacement_count(), 3u);
  unregister_replacements(group);
  EXPECT_EQ(registered_replacement_count(), 0u);
}

TEST_F(TextureReplacementRegistry, FolderLinksAreFollowedOnceAndBadEntriesSkipped) {
  testing_support::TempDir dir;
  fs::path root = dir / "root";
  testing_support::write_file(dir / "elsewhere" / "tex1_4x4_00000000000000aa_14.dds", "x");
  testing_support::write_file(root / "z" / "tex1_4x4_00000000000000bb_14.dds", "x");
  fs::create_directory_symlink(dir / "elsewhere", root / "linked");
  fs::create_directory_symlink(root, root / "z" / "up");  // a loop back to the root
  fs::create_symlink(root / "self.dds", root / "self.dds");  // its status cannot be read
  ReplacementGroup group = load_replacement_directory(root, {});
  EXPECT_EQ(group.size(), 2u);
  EXPECT_TRUE(selected_replacement_id(TextureSourceKey{0xAA, 0, 4, 4, 14, false}));
  EXPECT_TRUE(selected_replacement_id(TextureSourceKey{0xBB, 0, 4, 4, 14, false}));
}

TEST_F(TextureReplacementRegistry, MissingFolderIsCreatedAndEmpty) {
  testing_support::TempDir dir;
  EXPECT_TRUE(load_replacement_directory(dir / "none", {}).empty());
  EXPECT_TRUE(fs::is_directory(dir / "none"));
  EXPECT_TRUE(load_replacement_directory({}, {}).empty());
  testing_support::write_file(dir / "file", "x");
  EXPECT_TRUE(load_replacement_directory(dir / "file" / "sub", {}).empty());
}

TEST_F(TextureReplacementRegistry, DumpFolderInsideTheRootIsIgnored) {
  testing_support::TempDir dir;
  std::string cache = (dir / "Cache").string();
  const char* saved = dadaza::g_config.cacheDir;
  dadaza::g_config.cacheDir = cache.c_str();
  testing_support::write_file(dir / "cache" / "texture_dumps" / "tex1_4x4_00000000000000aa_14.dds", "x");
  testing_support::write_file(dir / "cache" / "tex1_4x4_00000000000000bb_14.dds", "x");
  ReplacementGroup group = load_replacement_directory(dir.path(), {});
  dadaza::g_config.cacheDir = saved;
  ASSERT_EQ(group.size(), 1u);
  EXPECT_EQ(std::get<TextureSourceKey>(group.registrations[0].key).textureHash, 0xBBu);
}

TEST_F(TextureReplacementRegistry, DumpingMakesTheDumpFolderFirst) {
  testing_support::TempDir dir;
  DadazaConfig saved = dadaza::g_config;
  std::string cache = (dir / "cache").string();
  dadaza::g_config.cacheDir = cache.c_str();
  dadaza::g_config.dumpTextures = 1;
  testing_support::write_file(dir / "root" / "tex1_4x4_00000000000000aa_14.dds", "x");
  EXPECT_EQ(load_replacement_directory(dir / "root", {}).size(), 1u);
  EXPECT_TRUE(fs::is_directory(dir / "cache" / "texture_dumps"));
  // A dump folder that cannot be made leaves the group empty.
  testing_support::write_file(dir / "blocked", "x");
  std::string blocked = (dir / "blocked").string();
  dadaza::g_config.cacheDir = blocked.c_str();
  EXPECT_TRUE(load_replacement_directory(dir / "root", {}).empty());
  dadaza::g_config = saved;
}

}  // namespace
