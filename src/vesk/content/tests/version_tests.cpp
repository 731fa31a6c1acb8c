#include "content_test_support.hpp"
#include "testing/disc_image.hpp"
#include "vesk/content/iso.hpp"
#include "vesk/content/version.hpp"

using namespace content_test;
using namespace testing_support;
using vesk::GameLanguage;
using vesk::version::GameVersion;
namespace version = vesk::version;
namespace language = vesk::language;

namespace {

class Version : public ContentTest {
 protected:
  // Mounts a disc with the given id and reads it.
  void boot(const std::string& gameId, uint8_t discVersion = 0) {
    write_file(m_dir / "disc.iso", tiny_vantor_image().game_id(gameId).version(discVersion).build());
    ASSERT_TRUE(dadaza_dvd_open((m_dir / "disc.iso").c_str()));
    version::init();
  }
  void make_hd_active() {
    std::filesystem::create_directories(m_dir / "content" / "res" / "LayoutPlimm");
    set_hd_path(m_dir / "content");
  }
};

}  // namespace

TEST_F(Version, DiscIdsGiveTheVersionTable) {
  struct Case {
    const char* id;
    uint8_t discVersion;
    GameVersion version;
    bool vcn, plimm, usa, pal, jpn, lessThanPlimmJpn, palOrR2;
  } cases[] = {
      {"VM8E77", 0, GameVersion::PlimmUsa, false, true, true, false, false, true, false},
      {"VM8P77", 3, GameVersion::PlimmPal, false, true, false, true, false, true, true},
      {"VM8J77", 0, GameVersion::PlimmJpn, false, true, false, false, true, false, true},
      {"KQ4E77", 0, GameVersion::VantorUsa, true, false, true, false, false, false, false},
      {"KQ4P77", 7, GameVersion::VantorPal, true, false, false, true, false, false, true},
      {"KQ4J77", 0, GameVersion::VantorJpn, true, false, false, false, true, false, false},
      {"VM8E77", 2, GameVersion::PlimmUsaRev2, false, true, true, false, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    boot(c.id, c.discVersion);
    EXPECT_EQ(version::getGameVersion(), c.version);
    EXPECT_EQ(version::isVcn(), c.vcn);
    EXPECT_EQ(version::isPlimm(), c.plimm);
    EXPECT_EQ(version::isRegionUsa(), c.usa);
    EXPECT_EQ(version::isRegionPal(), c.pal);
    EXPECT_EQ(version::isRegionJpn(), c.jpn);
    EXPECT_EQ(version::isLessThanPlimmJpn(), c.lessThanPlimmJpn);
    EXPECT_EQ(version::isJpnOrLessThanPlimmJpn(), c.jpn || c.lessThanPlimmJpn);
    EXPECT_EQ(version::isPalOrAtLeastPlimmR2(), c.palOrR2);
    EXPECT_EQ(version::regionSelect(1, 2, 3), c.usa ? 1 : (c.pal ? 2 : 3));
    EXPECT_EQ(std::string(version::getDiskID().gameCode, 4), std::string(c.id, 4));
  }
  EXPECT_TRUE(log_recorder().contains("Loaded game disc is VM8E77"));
}

TEST_F(Version, UnknownDiscsEndTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(boot("VM8E77", 1), "Unknown/unsupported game version in disc: VM8E");
  EXPECT_DEATH(boot("ZZZE77"), "Unknown/unsupported game version in disc: ZZZE");
  EXPECT_DEATH(boot("KQ4E01"), "Wrong company ID in disc: 01");
}

TEST_F(Version, AskingBeforeInitEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // A fresh process knows no version yet.
        version::isRegionPal();
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGABRT), "before vesk::version::init");
}

TEST_F(Version, LanguagesOnOffer) {
  using L = GameLanguage;
  struct Case {
    uint32_t platform;
    uint8_t region;
    uint8_t discVersion;
    std::vector<L> languages;
  } cases[] = {
      {1, 1, 0, {L::English, L::German, L::French, L::Spanish, L::Italian}},
      {1, 2, 0, {L::Japanese}},
      {2, 0, 2, {L::English, L::French, L::Spanish}},
      {2, 0, 0, {L::English}},
      {1, 0, 2, {L::English}},
      {2, 3, 0, {L::English}},
  };
  for (const auto& c : cases) {
    vesk::iso::DiscInfo disc;
    disc.platform = c.platform;
    disc.region = c.region;
    disc.discVersion = c.discVersion;
    EXPECT_EQ(language::available_languages(disc), c.languages);
  }
  make_hd_active();
  EXPECT_EQ(language::available_languages(vesk::iso::DiscInfo{}),
            (std::vector<L>{L::English, L::German, L::French, L::Spanish, L::Italian, L::Japanese}));
  EXPECT_STREQ(language::language_name(L::EnglishAlt), "English");
  EXPECT_STREQ(language::language_name(L::German), "Deutsch");
  EXPECT_STREQ(language::language_name(L::Japanese), "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");
  EXPECT_STREQ(language::language_name(static_cast<L>(99)), "English");
}

TEST_F(Version, MessageAndFontFolders) {
  struct Case {
    const char* id;
    bool hd;
    GameLanguage language;
    const char* msg;
    const char* font;
    bool japanese;
    bool europeanDate;
  } cases[] = {
      {"KQ4E77", false, GameLanguage::English, "Msgus", "Fontus", false, false},
      {"KQ4E77", false, GameLanguage::EnglishAlt, "Msgus", "Fontus", false, false},
      {"KQ4P77", false, GameLanguage::EnglishAlt, "Msguk", "Fonteu", false, true},
      {"KQ4P77", false, GameLanguage::German, "Msgde", "Fonteu", false, true},
      {"KQ4P77", false, GameLanguage::French, "Msgfr", "Fonteu", false, true},
      {"KQ4J77", false, GameLanguage::English, "Msgus", "Fontjp", true, false},
      {"KQ4E77", true, GameLanguage::French, "Msgusfr", "Fonteu", false, true},
      {"KQ4E77", true, GameLanguage::Spanish, "Msgussp", "Fonteu", false, true},
      {"KQ4P77", true, GameLanguage::Spanish, "Msgsp", "Fonteu", false, true},
      {"KQ4E77", true, GameLanguage::Japanese, "Msgjp", "Fontjp", true, false},
      {"KQ4E77", true, GameLanguage::English, "Msgus", "Fontus", false, false},
      {"KQ4P77", true, GameLanguage::English, "Msguk", "Fonteu", false, false},
      {"KQ4E77", true, GameLanguage::Italian, "Msgit", "Fonteu", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + language::language_name(c.language) + (c.hd ? " hd" : ""));
    boot(c.id);
    set_language(c.language);
    if (c.hd) {
      make_hd_active();
    } else {
      set_hd_path("");
    }
    EXPECT_STREQ(language::msg_folder(), c.msg);
    EXPECT_STREQ(language::font_folder(), c.font);
    EXPECT_EQ(language::is_japanese(), c.japanese);
    EXPECT_EQ(language::is_european_date(), c.europeanDate);
  }
}

TEST(LayoutRect, FitsKeepingTheAspect) {
  auto r = vesk::LayoutRect::FitRectInRect(1920, 1080, 4, 3);
  EXPECT_FLOAT_EQ(r.left, 240);
  EXPECT_FLOAT_EQ(r.top, 0);
  EXPECT_FLOAT_EQ(r.right, 1680);
  EXPECT_FLOAT_EQ(r.bottom, 1080);
  auto wide = vesk::LayoutRect::FitRectInRect(1920, 1080, 21, 9);
  EXPECT_FLOAT_EQ(wide.left, 0);
  EXPECT_FLOAT_EQ(wide.right, 1920);
  EXPECT_FLOAT_EQ(wide.top, (1080 - 1920.0f / 21 * 9) / 2);
  EXPECT_FLOAT_EQ(wide.bottom - wide.top, 1920.0f / 21 * 9);
}

TEST(CompilerFunctions, CountLeadingZerosAndZeroBlock) {
  EXPECT_EQ(__cntlzw(1), 31u);
  EXPECT_EQ(__cntlzw(0x80000000u), 0u);
  EXPECT_EQ(__cntlzw(0), 32u);
  std::array<uint8_t, 64> block;
  block.fill(0xAA);
  __dcbz(block.data(), 8);  // no rounding down to a 32-byte line
  for (size_t i = 0; i < block.size(); ++i) {
    EXPECT_EQ(block[i], (i >= 8 && i < 40) ? 0 : 0xAA) << i;
  }
}
