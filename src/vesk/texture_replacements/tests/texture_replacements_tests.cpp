#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "gfx/texture_replacement.hpp"
#include "testing/log_capture.hpp"
#include "testing/temp_dir.hpp"
#include "vesk/avhd/user_hd_textures.hpp"
#include "vesk/config/config.hpp"
#include "vesk/content/hd_content.hpp"
#include "vesk/globals.hpp"
#include "vesk/settings/settings.hpp"
#include "vesk/texture_replacements/texture_replacements.hpp"

namespace {

namespace fs = std::filesystem;

class TextureReplacementFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    vesk::config::shutdown();
    auto& settings = vesk::getSettings();
    vesk::config::Register(settings.game.enableTextureReplacements);
    vesk::config::Register(settings.backend.hdContentPath);
    settings.game.enableTextureReplacements.setValue(true);
    // The HD location is cached by the setting's text: a text of this test's own forgets an earlier one.
    settings.backend.hdContentPath.setValue((m_dir / "unset").string());
    vesk::avhd_active();
    settings.backend.hdContentPath.setValue("");
    m_savedConfigPath = vesk::ConfigPath;
    vesk::ConfigPath = m_dir / "data";
    dadaza::texture::clear_replacements();
  }
  void TearDown() override {
    vesk::texture_replacements::shutdown();
    dadaza::texture::clear_replacements();
    vesk::ConfigPath = m_savedConfigPath;
    vesk::config::shutdown();
  }

  void add_texture(const std::string& name) {
    testing_support::write_file(vesk::ConfigPath / "texture_replacements" / name, "x");
  }

  testing_support::TempDir m_dir;
  fs::path m_savedConfigPath;
};

TEST_F(TextureReplacementFolder, FollowsTheSetting) {
  testing_support::LogCapture log;
  add_texture("tex1_4x4_00000000000000aa_14.dds");
  add_texture("sub/tex1_8x8_00000000000000bb_5.png");

  vesk::texture_replacements::reload();
  EXPECT_EQ(dadaza::texture::registered_replacement_count(), 2u);
  EXPECT_EQ(log.count("INFO|vesk|Texture replacement directory loaded: 2 registration(s)"), 1u);

  vesk::getSettings().game.enableTextureReplacements.setValue(false);
  vesk::texture_replacements::reload();
  EXPECT_EQ(dadaza::texture::registered_replacement_count(), 0u);

  vesk::getSettings().game.enableTextureReplacements.setValue(true);
  vesk::texture_replacements::reload();
  EXPECT_EQ(dadaza::texture::registered_replacement_count(), 2u);
}

TEST_F(TextureReplacementFolder, ReloadingTwiceLeavesOneSet) {
  add_texture("tex1_4x4_00000000000000aa_14.dds");
  vesk::texture_replacements::reload();
  vesk::texture_replacements::reload();
  EXPECT_EQ(dadaza::texture::registered_replacement_count(), 1u);
  EXPECT_TRUE(dadaza::texture::selected_replacement_id(dadaza::texture::TextureSourceKey{0xAA, 0, 4, 4, 14, false})
                  .has_value());
}

TEST_F(TextureReplacementFolder, LeavesOtherRegistrationsAlone) {
  add_texture("tex1_4x4_00000000000000aa_14.dds");
  int data = 0;
  auto other = dadaza::texture::register_file_replacement(dadaza::texture::TexturePointerKey{&data}, "/mod.dds", {});
  vesk::texture_replacements::reload();
  vesk::texture_replacements::shutdown();
  EXPECT_EQ(dadaza::texture::registered_replacement_count(), 1u);
  EXPECT_EQ(dadaza::texture::selected_replacement_id(other.key), other.id);
}

TEST_F(TextureReplacementFolder, MissingFolderRegistersNothing) {
  testing_support::LogCapture log;
  vesk::texture_replacements::reload();
  EXPECT_EQ(dadaza::texture::registered_replacement_count(), 0u);
  EXPECT_TRUE(log.contains("INFO|vesk|Texture replacement directory loaded: 0 registration(s)"));
}

TEST_F(TextureReplacementFolder, HdContentTakesTheFolderOver) {
  testing_support::LogCapture log;
  fs::create_directories(m_dir / "hd" / "res" / "LayoutPlimm");
  vesk::getSettings().backend.hdContentPath.setValue((m_dir / "hd").string());
  ASSERT_TRUE(vesk::avhd_active());
  add_texture("tex1_4x4_00000000000000aa_14.dds");
  add_texture("avhd_4x4_00000000000000aa.png");

  vesk::texture_replacements::reload();
  EXPECT_EQ(dadaza::texture::registered_replacement_count(), 0u);
  EXPECT_TRUE(log.contains("INFO|vesk::avhd::export|AVHD texture pack: 1 texture(s)"));
  EXPECT_FALSE(log.contains("Texture replacement directory loaded"));
}

TEST_F(TextureReplacementFolder, HdPackTakesNamedFilesAndPrefersDds) {
  testing_support::LogCapture log;
  add_texture("a/avhd_4x4_00000000000000aa.png");
  add_texture("b/avhd_4x4_00000000000000AA.DDS");
  add_texture("avhd__0123456789abcdef.dds");
  add_texture("avhd_0123456789abcdef.dds");
  add_texture("avhd_256x256_0123456789abcdef_mip1.png");
  add_texture("avhd_4x4_00000000000000bb.dds.bak");
  vesk::avhd::reload_user_hd_textures();
  EXPECT_TRUE(log.contains("AVHD texture pack: 2 texture(s)")) << ::testing::PrintToString(log.lines());
  vesk::getSettings().game.enableTextureReplacements.setValue(false);
  vesk::avhd::reload_user_hd_textures();
  EXPECT_TRUE(log.contains("AVHD texture pack: 0 texture(s)"));
}

TEST(UserHdTextureNames, StemsNameAHash) {
  using vesk::avhd::detail::parse_user_stem;
  EXPECT_EQ(parse_user_stem("avhd_256x256_0123456789abcdef"), 0x0123456789abcdefull);
  EXPECT_EQ(parse_user_stem("avhd__00000000000000ff"), 0xFFull);
  EXPECT_EQ(parse_user_stem("avhd_anything_00000000000000ff"), 0xFFull);
  EXPECT_FALSE(parse_user_stem("avhd_0123456789abcdef"));
  EXPECT_FALSE(parse_user_stem("avhd_4x4_0123456789abcde"));
  EXPECT_FALSE(parse_user_stem("avhd_4x4_0123456789abcdef0"));
  EXPECT_FALSE(parse_user_stem("avhd_4x4_0123456789abcdeg"));
  EXPECT_FALSE(parse_user_stem("avhd_4x4_0123456789ABCDEF"));
  EXPECT_FALSE(parse_user_stem("avhd_"));
  EXPECT_EQ(vesk::avhd::detail::lower("AvHd_X.PNG"), "avhd_x.png");
}

}  // namespace
