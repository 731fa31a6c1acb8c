#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "dadaza/config.h"
#include "dadaza/window.hpp"
#include "gfx/texture_replacement.hpp"
#include "narwick/vi.h"
#include "rmlui/ui_scale.hpp"
#include "testing/temp_dir.hpp"
#include "vesk/audio/VeskAudioSystem.hpp"
#include "vesk/config/config.hpp"
#include "vesk/globals.hpp"
#include "vesk/settings/settings.hpp"
#include "vesk/settings_registration/settings_registration.hpp"
#include "vesk/texture_replacements/texture_replacements.hpp"
#include "webgpu/gpu.hpp"

namespace {

namespace fs = std::filesystem;

class SettingsRegistration : public ::testing::Test {
 protected:
  void SetUp() override {
    vesk::config::shutdown();
    m_savedConfigPath = vesk::ConfigPath;
    vesk::ConfigPath = m_dir.path();
    dadaza::texture::clear_replacements();
    vesk::registerSettings();
    // The record outlives the store: put back what an earlier test of this process changed.
    auto& s = vesk::getSettings();
    s.audio.masterVolume.setValue(s.audio.masterVolume.getDefaultValue());
    s.audio.enableReverb.setValue(s.audio.enableReverb.getDefaultValue());
    s.game.pauseOnFocusLost.setValue(s.game.pauseOnFocusLost.getDefaultValue());
    s.game.enableTextureReplacements.setValue(s.game.enableTextureReplacements.getDefaultValue());
    s.game.internalResolutionScale.setValue(s.game.internalResolutionScale.getDefaultValue());
    s.game.resampler.setValue(s.game.resampler.getDefaultValue());
    s.game.brightness.setValue(s.game.brightness.getDefaultValue());
  }
  void TearDown() override {
    vesk::texture_replacements::shutdown();
    dadaza::texture::clear_replacements();
    vesk::config::shutdown();
    vesk::ConfigPath = m_savedConfigPath;
  }

  // Values no hook would send, to see that none ran.
  void set_sentinels() {
    vesk::audio::SetMasterVolume(-7.0f);
    vesk::audio::SetEnableReverb(true);
    dadaza_set_output_gamma(2.5f);
    dadaza_set_resampler(0);
    dadaza_set_pause_on_focus_lost(false);
    VISetFrameBufferScale(3.0f);
    dadaza::rmlui::set_ui_scale(3.5f);
  }
  void expect_sentinels() {
    EXPECT_EQ(vesk::audio::GetMasterVolume(), -7.0f);
    EXPECT_TRUE(vesk::audio::GetEnableReverb());
    EXPECT_EQ(dadaza::webgpu::get_output_gamma(), 2.5f);
    EXPECT_EQ(dadaza::webgpu::get_resampler(), 0u);
    EXPECT_EQ(dadaza::g_config.pauseOnFocusLost, 0);
    EXPECT_EQ(dadaza::window::detail::frame_buffer_scale(), 3.0f);
    EXPECT_EQ(dadaza::rmlui::get_ui_scale(), 3.5f);
  }

  testing_support::TempDir m_dir;
  fs::path m_savedConfigPath;
};

TEST_F(SettingsRegistration, EverySettingIsRegistered) {
  size_t registered = 0;
  vesk::config::EnumerateRegistered([&](vesk::config::ConfigVarBase&) { ++registered; });
  EXPECT_EQ(registered, 186u);
  vesk::visitSettings(vesk::getSettings(), [](vesk::config::ConfigVarBase& var) {
    EXPECT_TRUE(var.isRegistered()) << var.getName();
  });
}

TEST_F(SettingsRegistration, SecondRegistrationIsFatal) {
  EXPECT_DEATH(vesk::registerSettings(), "Tried to register CVar video.enableFullscreen twice!");
}

TEST_F(SettingsRegistration, MasterVolumeSendsItsGain) {
  auto& volume = vesk::getSettings().audio.masterVolume;
  volume.setValue(0);
  EXPECT_EQ(vesk::audio::GetMasterVolume(), 0.0f);
  volume.setValue(100);
  EXPECT_EQ(vesk::audio::GetMasterVolume(), 1.0f);
  volume.setValue(50);
  EXPECT_FLOAT_EQ(vesk::audio::GetMasterVolume(), 0.1f);
  volume.setValue(1);
  EXPECT_NEAR(vesk::audio::GetMasterVolume(), 0.010471f, 1e-5f);
  volume.setValue(-5);
  EXPECT_EQ(vesk::audio::GetMasterVolume(), 0.0f);
}

TEST_F(SettingsRegistration, HooksPushChangesAtOnce) {
  set_sentinels();
  auto& s = vesk::getSettings();
  s.audio.enableReverb.setValue(false);
  EXPECT_FALSE(vesk::audio::GetEnableReverb());
  s.game.pauseOnFocusLost.setValue(true);
  EXPECT_EQ(dadaza::g_config.pauseOnFocusLost, 1);
  s.game.internalResolutionScale.setValue(2);
  EXPECT_EQ(dadaza::window::detail::frame_buffer_scale(), 2.0f);
  s.game.resampler.setValue(vesk::Resampler::Area);
  EXPECT_EQ(dadaza::webgpu::get_resampler(), 1u);
  s.game.resampler.setValue(vesk::Resampler::Bilinear);
  EXPECT_EQ(dadaza::webgpu::get_resampler(), 0u);
  s.game.brightness.setValue(9);
  EXPECT_FLOAT_EQ(dadaza::webgpu::get_output_gamma(), 1.3f);
  s.game.brightness.setValue(-2);
  EXPECT_FLOAT_EQ(dadaza::webgpu::get_output_gamma(), 0.8f);
}

TEST_F(SettingsRegistration, UiScaleFollowsItsSetting) {
  DadazaConfig saved = dadaza::g_config;
  DadazaConfig config{};
  config.appName = "VellumireSettingsTest";
  config.windowWidth = 640;
  config.windowHeight = 480;
  dadaza::apply_config(config);
  dadaza::window::internal::reset();
  ASSERT_TRUE(dadaza::window::initialize());
  ASSERT_TRUE(dadaza::window::create_window(DADAZA_BACKEND_NULL));
  auto& scale = vesk::getSettings().video.uiScale;
  scale.setValue(150);
  float at150 = dadaza::rmlui::get_ui_scale();
  scale.setValue(0);
  float automatic = dadaza::rmlui::get_ui_scale();
  scale.setValue(scale.getDefaultValue());
  dadaza::window::shutdown();
  dadaza::window::internal::reset();
  dadaza::g_config = saved;
  EXPECT_FLOAT_EQ(at150, 1.5f);
  EXPECT_EQ(automatic, 0.0f);
}

TEST_F(SettingsRegistration, ChangesOfSpeedrunModeReachTheHooksToo) {
  auto& brightness = vesk::getSettings().game.brightness;
  brightness.setSpeedrunValue(5);
  EXPECT_FLOAT_EQ(dadaza::webgpu::get_output_gamma(), 1.2f);
  brightness.clearSpeedrunOverride();
  EXPECT_FLOAT_EQ(dadaza::webgpu::get_output_gamma(), 1.0f);
}

TEST_F(SettingsRegistration, SettingTheValueInForceCallsNoHook) {
  set_sentinels();
  auto& s = vesk::getSettings();
  s.audio.masterVolume.setValue(100);
  s.audio.enableReverb.setValue(true);
  s.game.pauseOnFocusLost.setValue(false);
  s.game.internalResolutionScale.setValue(0);
  s.game.resampler.setValue(vesk::Resampler::Bilinear);
  s.game.brightness.setValue(3);
  s.video.uiScale.setValue(100);
  s.game.enableTextureReplacements.setValue(true);
  expect_sentinels();
}

TEST_F(SettingsRegistration, LoadingTheFileCallsNoHook) {
  testing_support::write_file(m_dir / "config.json", R"({
    "audio.masterVolume": 10, "audio.enableReverb": false, "game.brightness": 6, "game.resampler": 1,
    "game.internalResolutionScale": 4, "game.pauseOnFocusLost": true, "video.uiScale": 200,
    "game.enableTextureReplacements": false
  })");
  testing_support::write_file(m_dir / "texture_replacements" / "tex1_4x4_00000000000000aa_14.dds", "x");
  set_sentinels();
  vesk::config::load_from_user_preferences();
  expect_sentinels();
  EXPECT_EQ(vesk::getSettings().game.brightness.getValue(), 6);
  EXPECT_EQ(vesk::getSettings().audio.masterVolume.getValue(), 10);

  // The entry's start-up applies what loading left in force.
  vesk::applyBrightness();
  EXPECT_FLOAT_EQ(dadaza::webgpu::get_output_gamma(), 1.3f);
}

TEST_F(SettingsRegistration, TextureReplacementsFollowTheirSetting) {
  testing_support::write_file(m_dir / "texture_replacements" / "tex1_4x4_00000000000000aa_14.dds", "x");
  testing_support::write_file(m_dir / "texture_replacements" / "tex1_4x4_00000000000000bb_14.png", "x");
  auto& enabled = vesk::getSettings().game.enableTextureReplacements;
  enabled.setValue(false);
  EXPECT_EQ(dadaza::texture::registered_replacement_count(), 0u);
  enabled.setValue(true);
  EXPECT_EQ(dadaza::texture::registered_replacement_count(), 2u);
  // The two registrations are one set: a reload replaces them, never adds to them.
  vesk::texture_replacements::reload();
  EXPECT_EQ(dadaza::texture::registered_replacement_count(), 2u);
  enabled.setValue(false);
  EXPECT_EQ(dadaza::texture::registered_replacement_count(), 0u);
}

TEST(SettingsApply, BrightnessTableAndClamps) {
  struct Row {
    int level;
    float gamma;
  } rows[] = {{1, 0.8f}, {2, 0.9f}, {3, 1.0f}, {4, 1.1f}, {5, 1.2f}, {6, 1.3f}, {9, 1.3f}, {0, 0.8f}, {-2, 0.8f}};
  for (const Row& row : rows) {
    EXPECT_EQ(vesk::brightnessGamma(row.level), row.gamma) << row.level;
  }
}

TEST(SettingsApply, MasterGainCoversFortyDecibels) {
  EXPECT_EQ(vesk::masterVolumeGain(0), 0.0f);
  EXPECT_EQ(vesk::masterVolumeGain(-1), 0.0f);
  EXPECT_EQ(vesk::masterVolumeGain(100), 1.0f);
  EXPECT_FLOAT_EQ(vesk::masterVolumeGain(50), 0.1f);
  EXPECT_NEAR(vesk::masterVolumeGain(1), 0.0105f, 1e-4f);
}

}  // namespace
