#include <zlib.h>

#include <cstring>

#include "content_test_support.hpp"
#include "testing/disc_image.hpp"
#include "testing/sxa_archive.hpp"
#include "vesk/content/dvd_asset.hpp"

using namespace content_test;
using namespace testing_support;
using vesk::version::GameVersion;
namespace fs = std::filesystem;

namespace {

struct ElfSection {
  uint32_t flags = 0;
  uint32_t address = 0;
  std::string bytes;  // as stored in the file
};

// A big-endian 32-bit ELF file with the given sections after a null one.
std::string make_elf(const std::vector<ElfSection>& sections) {
  std::string elf(52, '\0');
  elf[0] = 0x7F;
  elf[1] = 'E';
  elf[2] = 'L';
  elf[3] = 'F';
  elf[4] = 1;  // 32-bit
  elf[5] = 2;  // big-endian
  std::vector<uint32_t> offsets;
  for (const auto& s : sections) {
    offsets.push_back(static_cast<uint32_t>(elf.size()));
    elf += s.bytes;
  }
  uint32_t table = static_cast<uint32_t>((elf.size() + 3) & ~size_t{3});
  elf.resize(table + 40 * (sections.size() + 1), '\0');
  put_be32(elf, 32, table);
  put_be16(elf, 46, 40);
  put_be16(elf, 48, static_cast<uint16_t>(sections.size() + 1));
  for (size_t i = 0; i < sections.size(); ++i) {
    size_t h = table + 40 * (i + 1);
    put_be32(elf, h + 4, 1);
    put_be32(elf, h + 8, sections[i].flags);
    put_be32(elf, h + 12, sections[i].address);
    put_be32(elf, h + 16, offsets[i]);
    put_be32(elf, h + 20, static_cast<uint32_t>(sections[i].bytes.size()));
  }
  return elf;
}

// A stored compressed section: the stated inflated length, then a zlib stream.
std::string zlib_section(const std::string& data, uint32_t statedLength) {
  uLongf size = compressBound(data.size());
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()), data.size());
  out.resize(size);
  std::string stated;
  put_be32(stated, 0, statedLength);
  return stated + out;
}

constexpr uint32_t kPlain = 0x10000000;
constexpr uint32_t kPacked = 0x10100000;
constexpr uint32_t kCompressedFlag = 0x08000000;

class EmbeddedAssets : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    vesk::detail::reset_embedded_assets();
  }
  void TearDown() override {
    vesk::detail::reset_embedded_assets();
    ContentTest::TearDown();
  }

  void boot(const std::string& gameId = "KQ4E77") {
    write_file(m_dir / "disc.iso", tiny_vantor_image().game_id(gameId).build());
    ASSERT_TRUE(dadaza_dvd_open((m_dir / "disc.iso").c_str()));
    vesk::version::init();
  }

  // The plain section holds pattern bytes with a marker at plain + 0x45 (not a multiple of 32); the packed
  // section holds the same marker at packed + 0x40 and "ONLY" at packed + 0x83.
  std::string rpx() {
    m_plain = pattern_bytes(0x100, 21);
    std::memcpy(m_plain.data() + 0x45, "MARK", 4);
    m_packed = pattern_bytes(0x200, 22);
    std::memcpy(m_packed.data() + 0x40, "MARK", 4);
    std::memcpy(m_packed.data() + 0x83, "ONLY", 4);
    return make_elf({
        {0, kPlain, m_plain},
        {kCompressedFlag, kPacked, zlib_section(m_packed, static_cast<uint32_t>(m_packed.size()))},
        {0, 0x02000000, "code outside the data area"},
        {kCompressedFlag, 0x10200000, zlib_section("stated length is wrong", 999)},
        {kCompressedFlag, 0x10300000, zlib_section("huge", 0xF0000000u)},
    });
  }

  void hd_folder_with_rpx(const std::string& elf) {
    fs::create_directories(m_dir / "hd" / "content" / "res" / "LayoutPlimm");
    write_file(m_dir / "hd" / "code" / "Yelvina.rpx", elf);
    set_hd_path(m_dir / "hd" / "content");
  }

  std::string m_plain;
  std::string m_packed;
};

}  // namespace

TEST_F(EmbeddedAssets, NwkReadsByVersionAddress) {
  boot();
  ExecutableSection text = tiny_text_section();
  ExecutableSection data = tiny_data_section();
  char out[16];
  ASSERT_TRUE(vesk::LoadNwkAsset(out, {{GameVersion::VantorPal, 0}, {GameVersion::VantorUsa, text.address + 0x10}},
                                 sizeof out));
  EXPECT_EQ(std::string(out, 16), text.bytes.substr(0x10, 16));
  ASSERT_TRUE(vesk::LoadNwkAsset(out, {{GameVersion::VantorUsa, data.address + 0x70}}, sizeof out));
  EXPECT_EQ(std::string(out, 16), data.bytes.substr(0x70, 16));
  // Address to file offset: the sections follow the 0x100-byte header, text first.
  EXPECT_EQ(vesk::NwkVaToFileOffset(text.address), 0x100);
  EXPECT_EQ(vesk::GetOffsetForVersion({{GameVersion::VantorUsa, 77}}), 77u);
}

TEST_F(EmbeddedAssets, NwkFailuresAreFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  boot();
  char out[64];
  EXPECT_DEATH(vesk::LoadNwkAsset(out, {{GameVersion::VantorPal, 0x80003100}}, 4),
               "Unable to find offset for this game version!");
  EXPECT_DEATH(vesk::NwkVaToFileOffset(0x90000000), "dvd_asset: VA 0x90000000 not found in any NWK section");
  uint32_t last = tiny_data_section().address + 0x7C;
  EXPECT_DEATH(vesk::LoadNwkAsset(out, {{GameVersion::VantorUsa, last}}, 64), "dvd_asset: NWK read out of range");
  dadaza_dvd_close();
  vesk::detail::reset_embedded_assets();
  EXPECT_DEATH(vesk::EnsureNwkParsed(), "dvd_asset: DVDGetNWKLocation failed \\(size=0\\)");
}

TEST_F(EmbeddedAssets, RpxReadsByHintOrPattern) {
  hd_folder_with_rpx(rpx());
  const auto* mark = reinterpret_cast<const uint8_t*>("MARK");
  const auto* only = reinterpret_cast<const uint8_t*>("ONLY");
  char out[8];
  // A hint without pattern, and in the inflated section.
  ASSERT_TRUE(vesk::LoadRpxAsset(out, kPlain + 0x10, 8, nullptr, 0, false));
  EXPECT_EQ(std::string(out, 8), m_plain.substr(0x10, 8));
  ASSERT_TRUE(vesk::LoadRpxAsset(out, kPacked + 0x100, 8, nullptr, 0, false));
  EXPECT_EQ(std::string(out, 8), m_packed.substr(0x100, 8));
  EXPECT_TRUE(log_recorder().contains("dvd_asset: loaded 2 data sections from"));

  // A hint whose bytes match the pattern.
  ASSERT_TRUE(vesk::LoadRpxAsset(out, kPlain + 0x45, 8, mark, 4, true));
  EXPECT_EQ(std::string(out, 8), m_plain.substr(0x45, 8));
  // A wrong hint falls to the searches: the aligned one finds the packed copy first.
  ASSERT_TRUE(vesk::LoadRpxAsset(out, kPlain + 0x10, 8, mark, 4, true));
  EXPECT_EQ(std::string(out, 8), m_packed.substr(0x40, 8));
  EXPECT_TRUE(log_recorder().contains("dvd_asset: pattern-matched RPX asset at 0x10100040 (hint 0x10000010)"));
  // Without the aligned search the first position in section order wins.
  ASSERT_TRUE(vesk::LoadRpxAsset(out, 0, 8, mark, 4, false));
  EXPECT_EQ(std::string(out, 8), m_plain.substr(0x45, 8));
  // A pattern found only at an unaligned address is found even with the aligned flag.
  ASSERT_TRUE(vesk::LoadRpxAsset(out, 0, 8, only, 4, true));
  EXPECT_EQ(std::string(out, 8), m_packed.substr(0x83, 8));

  EXPECT_FALSE(vesk::LoadRpxAsset(out, 0, 8, nullptr, 0, false));        // nothing to go by
  EXPECT_FALSE(vesk::LoadRpxAsset(out, 0x10400000, 8, nullptr, 0, false)); // no section there
  EXPECT_FALSE(vesk::LoadRpxAsset(out, kPlain + 0xFC, 8, nullptr, 0, false));  // runs past the section
  EXPECT_FALSE(vesk::LoadRpxAsset(out, 0, 2, mark, 4, true));            // pattern longer than the size
  EXPECT_FALSE(vesk::LoadRpxAsset(out, kPlain, 0, nullptr, 0, false));
  EXPECT_FALSE(vesk::LoadRpxAsset(nullptr, kPlain, 8, nullptr, 0, false));
  const auto* none = reinterpret_cast<const uint8_t*>("ZZZZZZZZ");
  EXPECT_FALSE(vesk::LoadRpxAsset(out, 0, 8, none, 8, true));
}

TEST_F(EmbeddedAssets, RpxFromAnArchive) {
  SxaImage archive;
  add_hd_markers(archive, "content");
  archive.file("code/Yelvina.rpx", rpx());
  write_file(m_dir / "hd.sxa", archive.build());
  set_hd_path(m_dir / "hd.sxa");
  char out[8];
  ASSERT_TRUE(vesk::LoadRpxAsset(out, kPacked + 8, 8, nullptr, 0, false));
  EXPECT_EQ(std::string(out, 8), m_packed.substr(8, 8));
  EXPECT_TRUE(log_recorder().contains("::code/Yelvina.rpx"));
}

TEST_F(EmbeddedAssets, MissingExecutableWarnsOnceAndReadsFail) {
  fs::create_directories(m_dir / "hd" / "content" / "res" / "LayoutPlimm");
  set_hd_path(m_dir / "hd" / "content");
  char out[8];
  EXPECT_FALSE(vesk::LoadRpxAsset(out, kPlain, 8, nullptr, 0, false));
  EXPECT_FALSE(vesk::LoadRpxAsset(out, kPlain, 8, nullptr, 0, false));
  EXPECT_EQ(log_recorder().count("dvd_asset: Yelvina.rpx not found at"), 1u);

  vesk::detail::reset_embedded_assets();
  write_file(m_dir / "hd" / "code" / "Yelvina.rpx", "too short");
  log_recorder().clear();
  EXPECT_FALSE(vesk::LoadRpxAsset(out, kPlain, 8, nullptr, 0, false));
  EXPECT_TRUE(log_recorder().lines.empty());

  SxaImage archive;
  add_hd_markers(archive, "content");
  write_file(m_dir / "nocode.sxa", archive.build());
  set_hd_path(m_dir / "nocode.sxa");
  vesk::detail::reset_embedded_assets();
  EXPECT_FALSE(vesk::LoadRpxAsset(out, kPlain, 8, nullptr, 0, false));
  EXPECT_TRUE(log_recorder().contains("dvd_asset: Yelvina.rpx not found or invalid in .sxa"));
}

TEST_F(EmbeddedAssets, WithoutHdContentRpxReadsFail) {
  char out[8];
  EXPECT_FALSE(vesk::LoadRpxAsset(out, kPlain, 8, nullptr, 0, false));
}
