#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "testing/log_capture.hpp"
#include "testing/temp_dir.hpp"
#include "vesk/config/config_impl.hpp"
#include "vesk/globals.hpp"
#include "vesk/settings/settings.hpp"

using vesk::config::ConfigVar;
using vesk::config::ConfigVarBase;
using vesk::config::ConfigVarState;

namespace {

struct Row {
  const char* key;
  const char* type;
  const char* defaultValue;  // JSON text; floats as the decimal of the table
};

// Every setting in record order, with its type and default.
const Row kAllSettings[] = {
      {"video.enableFullscreen", "bool", "false"},
      {"video.enableVsync", "bool", "true"},
      {"video.lockAspectRatio", "bool", "false"},
      {"game.enableFpsOverlay", "bool", "false"},
      {"game.fpsOverlayCorner", "int", "0"},
      {"video.maxFrameRate", "int", "240"},
      {"video.rememberWindowSize", "bool", "false"},
      {"video.lastWindowWidth", "int", "0"},
      {"video.lastWindowHeight", "int", "0"},
      {"video.uiScale", "int", "100"},
      {"audio.outputMode", "AudioOutputMode", "0"},
      {"audio.masterVolume", "int", "100"},
      {"audio.mainMusicVolume", "int", "100"},
      {"audio.subMusicVolume", "int", "100"},
      {"audio.soundEffectsVolume", "int", "100"},
      {"audio.fanfareVolume", "int", "100"},
      {"audio.enableReverb", "bool", "true"},
      {"audio.menuSounds", "bool", "true"},
      {"game.language", "GameLanguage", "0"},
      {"game.enableQuickTransform", "bool", "false"},
      {"game.hideTvSettingsScreen", "bool", "true"},
      {"game.biggerWallets", "bool", "false"},
      {"game.noReturnGems", "bool", "false"},
      {"game.disableGemCutscenes", "bool", "false"},
      {"game.fastTransitions", "bool", "false"},
      {"game.noSwordRecoil", "bool", "false"},
      {"game.damageMultiplier", "int", "1"},
      {"game.heroMode", "bool", "false"},
      {"game.noHeartDrops", "bool", "false"},
      {"game.instantDeath", "bool", "false"},
      {"game.fastClimbing", "bool", "false"},
      {"game.noMissClimbing", "bool", "false"},
      {"game.fastTears", "bool", "false"},
      {"game.no2ndFishForCat", "bool", "false"},
      {"game.buttonFishing", "bool", "false"},
      {"game.instantSaves", "bool", "false"},
      {"game.instantText", "bool", "false"},
      {"game.holdToMash", "bool", "false"},
      {"game.sunsSong", "bool", "false"},
      {"game.autoSave", "bool", "false"},
      {"game.enhancedMapMenus", "bool", "false"},
      {"game.aimingReticle", "bool", "false"},
      {"game.noHitStun", "bool", "false"},
      {"game.enableMirrorMode", "bool", "false"},
      {"game.minimalHUD", "bool", "false"},
      {"game.hudScale", "float", "1.0"},
      {"game.pauseOnFocusLost", "bool", "false"},
      {"game.enableVoruDollRotation", "bool", "false"},
      {"game.enableAchievementToasts", "bool", "false"},
      {"game.enableControllerToasts", "bool", "true"},
      {"game.enableDiscordPresence", "bool", "false"},
      {"game.menuScalingMode", "MenuScaling", "1"},
      {"game.bloomMode", "BloomMode", "2"},
      {"game.bloomMultiplier", "float", "1.0"},
      {"game.depthOfFieldMode", "DepthOfFieldMode", "2"},
      {"game.disableWaterRefraction", "bool", "false"},
      {"game.enableTextureReplacements", "bool", "true"},
      {"game.enableFrameInterpolation", "FrameInterpMode", "0"},
      {"game.internalResolutionScale", "int", "0"},
      {"game.shadowResolutionMultiplier", "int", "2"},
      {"game.resampler", "Resampler", "0"},
      {"game.enableMapBackground", "bool", "true"},
      {"game.disableCutscenePillarboxing", "bool", "false"},
      {"game.disableLetterboxing", "LetterboxMode", "0"},
      {"game.enableHighQualityMinimapTextures", "bool", "true"},
      {"game.brightness", "int", "3"},
      {"game.aimThirdPerson", "bool", "false"},
      {"game.noLowHpSound", "bool", "false"},
      {"game.duvuzsLamentNonStop", "bool", "false"},
      {"game.controllerPreset", "ControllerLayoutPreset", "0"},
      {"game.enableGyroAim", "bool", "true"},
      {"game.enableGyroRollgoal", "bool", "true"},
      {"game.enableGamepadCompanion", "bool", "false"},
      {"game.gamepadCompanionPort", "int", "8787"},
      {"game.kovariDailyLimit", "bool", "true"},
      {"game.gyroSensitivityX", "float", "1.0"},
      {"game.gyroSensitivityY", "float", "1.0"},
      {"game.gyroSensitivityRollgoal", "float", "1.0"},
      {"game.gyroSmoothing", "float", "0.65"},
      {"game.gyroDeadband", "float", "0.04"},
      {"game.gyroInvertPitch", "bool", "false"},
      {"game.gyroInvertYaw", "bool", "false"},
      {"game.enableMouseCamera", "bool", "false"},
      {"game.enableMouseAim", "bool", "false"},
      {"game.mouseAimSensitivity", "float", "1.0"},
      {"game.mouseCameraSensitivity", "float", "1.0"},
      {"game.invertMouseY", "bool", "false"},
      {"game.freeCamera", "bool", "true"},
      {"game.enableTouchControls", "bool", "false"},
      {"game.touchTargeting", "TouchTargeting", "0"},
      {"game.enableMenuPointer", "bool", "true"},
      {"game.touchControlsLayout", "layout", "layout"},
      {"game.invertCameraXAxis", "bool", "true"},
      {"game.invertCameraYAxis", "bool", "false"},
      {"game.invertFirstPersonXAxis", "bool", "false"},
      {"game.invertFirstPersonYAxis", "bool", "true"},
      {"game.invertAirSwimX", "bool", "false"},
      {"game.invertAirSwimY", "bool", "false"},
      {"game.freeCameraXSensitivity", "float", "1.0"},
      {"game.freeCameraYSensitivity", "float", "1.0"},
      {"game.touchCameraXSensitivity", "float", "1.0"},
      {"game.touchCameraYSensitivity", "float", "1.0"},
      {"game.debugFlyCam", "bool", "false"},
      {"game.debugFlyCamLockEvents", "bool", "true"},
      {"game.allowBackgroundInput", "bool", "true"},
      {"game.enableLED_port0", "bool", "true"},
      {"game.enableLED_port1", "bool", "true"},
      {"game.enableLED_port2", "bool", "true"},
      {"game.enableLED_port3", "bool", "true"},
      {"game.swapDirectSelect", "bool", "false"},
      {"game.infiniteHearts", "bool", "false"},
      {"game.infiniteArrows", "bool", "false"},
      {"game.infiniteSeeds", "bool", "false"},
      {"game.infiniteBombs", "bool", "false"},
      {"game.infiniteOil", "bool", "false"},
      {"game.infiniteOxygen", "bool", "false"},
      {"game.infiniteGems", "bool", "false"},
      {"game.enableIndefiniteItemDrops", "bool", "false"},
      {"game.moonJump", "bool", "false"},
      {"game.superDazeruda", "bool", "false"},
      {"game.alwaysGreatspin", "AlwaysGreatspinMode", "0"},
      {"game.enableFastIronBoots", "bool", "false"},
      {"game.canTransformAnywhere", "bool", "false"},
      {"game.fastRoll", "bool", "false"},
      {"game.fastSpinner", "bool", "false"},
      {"game.armorGemDrain", "MagicArmorMode", "0"},
      {"game.invincibleEnemies", "bool", "false"},
      {"game.easyQuickSpin", "bool", "false"},
      {"game.infiniteZiverStamina", "bool", "false"},
      {"game.restorePlimmGlitches", "bool", "false"},
      {"game.enableTurboKeybind", "bool", "false"},
      {"game.enableResetKeybind", "bool", "false"},
      {"game.speedrunMode", "bool", "false"},
      {"game.liveSplitEnabled", "bool", "false"},
      {"game.showSpeedrunRTATimer", "bool", "true"},
      {"game.recordingMode", "bool", "false"},
      {"game.removeQuestMapMarkers", "bool", "false"},
      {"game.showInputViewer", "bool", "false"},
      {"game.showInputViewerGyro", "bool", "false"},
      {"game.enableMoveVoruCombo", "bool", "false"},
      {"game.enableTeleportCombo", "bool", "false"},
      {"game.lastSelectedGameModeId", "string", "\"vanilla\""},
      {"backend.isoPath", "string", "\"\""},
      {"backend.isoVerification", "DiscVerificationState", "0"},
      {"backend.hdContentPath", "string", "\"\""},
      {"backend.avhdEnabled", "bool", "true"},
      {"backend.graphicsBackend", "string", "\"auto\""},
      {"backend.skipPreLaunchUI", "bool", "false"},
      {"backend.showPipelineCompilation", "bool", "true"},
      {"backend.wasPresetChosen", "bool", "true"},
      {"backend.checkForUpdates", "bool", "true"},
      {"backend.checkForModUpdates", "bool", "false"},
      {"backend.cardFileType", "int", "1"},
      {"backend.enableAdvancedSettings", "bool", "false"},
      {"actionBindings.firstPersonCamera_port0", "int", "8"},
      {"actionBindings.firstPersonCamera_port1", "int", "-1"},
      {"actionBindings.firstPersonCamera_port2", "int", "-1"},
      {"actionBindings.firstPersonCamera_port3", "int", "-1"},
      {"actionBindings.callDuvuz_port0", "int", "9"},
      {"actionBindings.callDuvuz_port1", "int", "-1"},
      {"actionBindings.callDuvuz_port2", "int", "-1"},
      {"actionBindings.callDuvuz_port3", "int", "-1"},
      {"actionBindings.openMapScreen_port0", "int", "-1"},
      {"actionBindings.openMapScreen_port1", "int", "-1"},
      {"actionBindings.openMapScreen_port2", "int", "-1"},
      {"actionBindings.openMapScreen_port3", "int", "-1"},
      {"actionBindings.toggleMinimap_port0", "int", "-1"},
      {"actionBindings.toggleMinimap_port1", "int", "-1"},
      {"actionBindings.toggleMinimap_port2", "int", "-1"},
      {"actionBindings.toggleMinimap_port3", "int", "-1"},
      {"actionBindings.openBrevaneMenu_port0", "int", "-1"},
      {"actionBindings.openBrevaneMenu_port1", "int", "-1"},
      {"actionBindings.openBrevaneMenu_port2", "int", "-1"},
      {"actionBindings.openBrevaneMenu_port3", "int", "-1"},
      {"actionBindings.turboButton_port0", "int", "-1"},
      {"actionBindings.turboButton_port1", "int", "-1"},
      {"actionBindings.turboButton_port2", "int", "-1"},
      {"actionBindings.turboButton_port3", "int", "-1"},
      {"actionBindings.useItemR_port0", "int", "10"},
      {"actionBindings.useItemR_port1", "int", "-1"},
      {"actionBindings.useItemR_port2", "int", "-1"},
      {"actionBindings.useItemR_port3", "int", "-1"},
      {"actionBindings.quickTransform_port0", "int", "-1"},
      {"actionBindings.quickTransform_port1", "int", "-1"},
      {"actionBindings.quickTransform_port2", "int", "-1"},
      {"actionBindings.quickTransform_port3", "int", "-1"},
};

template <typename T>
bool is(ConfigVarBase& var) {
  return dynamic_cast<ConfigVar<T>*>(&var) != nullptr;
}

const std::map<std::string, std::function<bool(ConfigVarBase&)>>& type_checks() {
  static const std::map<std::string, std::function<bool(ConfigVarBase&)>> checks = {
      {"bool", is<bool>},
      {"int", is<int>},
      {"float", is<float>},
      {"string", is<std::string>},
      {"layout", is<vesk::ui::ControlLayout>},
      {"AudioOutputMode", is<vesk::AudioOutputMode>},
      {"GameLanguage", is<vesk::GameLanguage>},
      {"MenuScaling", is<vesk::MenuScaling>},
      {"BloomMode", is<vesk::BloomMode>},
      {"DepthOfFieldMode", is<vesk::DepthOfFieldMode>},
      {"FrameInterpMode", is<vesk::FrameInterpMode>},
      {"Resampler", is<vesk::Resampler>},
      {"LetterboxMode", is<vesk::LetterboxMode>},
      {"ControllerLayoutPreset", is<vesk::ControllerLayoutPreset>},
      {"TouchTargeting", is<vesk::TouchTargeting>},
      {"AlwaysGreatspinMode", is<vesk::AlwaysGreatspinMode>},
      {"MagicArmorMode", is<vesk::MagicArmorMode>},
      {"DiscVerificationState", is<vesk::DiscVerificationState>},
  };
  return checks;
}

std::vector<ConfigVarBase*> all_of(vesk::UserSettings& settings) {
  std::vector<ConfigVarBase*> vars;
  vesk::visitSettings(settings, [&](ConfigVarBase& var) { vars.push_back(&var); });
  return vars;
}

// A record of the test's own, registered for the test and swept at its end.
class SettingsRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    vesk::config::shutdown();
    m_savedPath = vesk::ConfigPath;
    vesk::ConfigPath = m_dir.path();
  }
  void TearDown() override {
    vesk::config::shutdown();
    vesk::ConfigPath = m_savedPath;
  }

  void register_all() {
    for (auto* var : all_of(*m_settings)) {
      vesk::config::Register(*var);
    }
  }

  std::unique_ptr<vesk::UserSettings> m_settings = std::make_unique<vesk::UserSettings>();
  testing_support::TempDir m_dir;
  std::filesystem::path m_savedPath;
};

}  // namespace

TEST_F(SettingsRecord, HoldsEverySettingOnceWithItsKeyTypeAndDefault) {
  auto vars = all_of(*m_settings);
  ASSERT_EQ(vars.size(), 186u);
  ASSERT_EQ(std::size(kAllSettings), 186u);
  std::set<std::string> keys;
  for (size_t i = 0; i < vars.size(); ++i) {
    ConfigVarBase& var = *vars[i];
    const Row& row = kAllSettings[i];
    SCOPED_TRACE(row.key);
    EXPECT_TRUE(keys.insert(var.getName()).second) << "duplicate key";
    EXPECT_STREQ(var.getName(), row.key);
    EXPECT_TRUE(type_checks().at(row.type)(var)) << "type " << row.type;
    EXPECT_FALSE(var.isRegistered());
    EXPECT_EQ(var.getState(), ConfigVarState::Default);
    // Unregistered, in its default state: the file form is the default value.
    nlohmann::json value = var.getImpl()->dumpToJson(var);
    if (std::string(row.type) == "float") {
      EXPECT_EQ(value.get<double>(), static_cast<double>(std::strtof(row.defaultValue, nullptr)));
    } else if (std::string(row.type) == "layout") {
      auto& layout = dynamic_cast<ConfigVar<vesk::ui::ControlLayout>&>(var);
      EXPECT_EQ(layout.getDefaultValue(), vesk::ui::ControlLayout{});
      EXPECT_EQ(layout.getDefaultValue().version, 1);
      EXPECT_TRUE(layout.getDefaultValue().controls.empty());
    } else {
      EXPECT_EQ(value.dump(), row.defaultValue);
    }
  }
}

TEST_F(SettingsRecord, SectionsHoldTheirSettingsInOrder) {
  auto& s = *m_settings;
  EXPECT_STREQ(s.video.enableFpsOverlay.getName(), "game.enableFpsOverlay");
  EXPECT_STREQ(s.audio.outputMode.getName(), "audio.outputMode");
  EXPECT_STREQ(s.game.language.getName(), "game.language");
  EXPECT_STREQ(s.game.lastSelectedGameModeId.getName(), "game.lastSelectedGameModeId");
  EXPECT_STREQ(s.backend.enableAdvancedSettings.getName(), "backend.enableAdvancedSettings");
  for (int port = 0; port < vesk::kPortCount; ++port) {
    EXPECT_EQ(std::string(s.game.enableLED[port].getName()), "game.enableLED_port" + std::to_string(port));
    EXPECT_EQ(std::string(s.actionBindings.quickTransform[port].getName()),
              "actionBindings.quickTransform_port" + std::to_string(port));
  }
  for (auto* var : all_of(s)) {
    EXPECT_NE(std::string(var->getName()), "game.enableLED");
  }
}

TEST_F(SettingsRecord, GlobalRecordIsReachedThroughItsGetters) {
  EXPECT_EQ(&vesk::getSettings(), &vesk::g_userSettings);
  EXPECT_FALSE(vesk::getSettings().video.enableVsync.isRegistered());
  auto& t = vesk::getTransientSettings();
  EXPECT_EQ(&t, &vesk::g_transientSettings);
  vesk::TransientSettings fresh;
  EXPECT_FALSE(fresh.collisionViewTerrain);
  EXPECT_EQ(fresh.terrainViewOpacity, 50.0f);
  EXPECT_EQ(fresh.colliderViewOpacity, 50.0f);
  EXPECT_EQ(fresh.terrainViewDrawRange, 100.0f);
  EXPECT_EQ(fresh.triggerViewOpacity, 75.0f);
  EXPECT_FALSE(fresh.turboActive);
  EXPECT_FALSE(fresh.moveVoruActive);
  EXPECT_FALSE(fresh.stateLoadInProgress);
}

TEST_F(SettingsRecord, FileValuesLoadPerTypeAndOutOfRangeEnumerationsReadAsDefault) {
  testing_support::write_file(m_dir / "config.json", R"({
      "audio.outputMode": 5,
      "game.armorGemDrain": 3,
      "game.bloomMode": 7,
      "game.enableFrameInterpolation": true,
      "game.language": 6,
      "game.hudScale": 1.5,
      "backend.graphicsBackend": "not-a-backend",
      "game.enableLED_port2": false,
      "actionBindings.callDuvuz_port1": 12,
      "audio.subMusicVolume": 40,
      "mods.someMod.enabled": true
  })");
  register_all();
  vesk::config::load_from_user_preferences();
  auto& s = *m_settings;
  EXPECT_EQ(s.audio.outputMode.getValue(), vesk::AudioOutputMode::Stereo);
  EXPECT_EQ(s.audio.outputMode.getState(), ConfigVarState::User);
  EXPECT_EQ(s.game.armorGemDrain.getValue(), vesk::MagicArmorMode::Invincible);
  EXPECT_EQ(s.game.bloomMode.getValue(), vesk::BloomMode::Hd);
  EXPECT_EQ(s.game.enableFrameInterpolation.getValue(), vesk::FrameInterpMode::Unlimited);
  EXPECT_EQ(s.game.language.getValue(), vesk::GameLanguage::Japanese);
  EXPECT_EQ(s.game.hudScale.getValue(), 1.5f);
  EXPECT_EQ(s.backend.graphicsBackend.getValue(), "not-a-backend");
  EXPECT_TRUE(s.game.enableLED[0].getValue());
  EXPECT_TRUE(s.game.enableLED[1].getValue());
  EXPECT_FALSE(s.game.enableLED[2].getValue());
  EXPECT_TRUE(s.game.enableLED[3].getValue());
  EXPECT_EQ(s.actionBindings.callDuvuz[0].getValue(), 9);
  EXPECT_EQ(s.actionBindings.callDuvuz[1].getValue(), 12);
  EXPECT_EQ(s.video.maxFrameRate.getState(), ConfigVarState::Default);

  // A setting the file does not name is written only once it changes.
  vesk::config::save();
  std::string saved = testing_support::read_file(m_dir / "config.json");
  EXPECT_EQ(saved.find("video.maxFrameRate"), std::string::npos);
  EXPECT_NE(saved.find("\"audio.subMusicVolume\": 40"), std::string::npos);
  EXPECT_NE(saved.find("\"mods.someMod.enabled\": true"), std::string::npos);
  // The out-of-range value is now the default, and that is what the file keeps.
  EXPECT_NE(saved.find("\"audio.outputMode\": 0"), std::string::npos);
  s.video.maxFrameRate.setValue(144, true);
  vesk::config::save();
  saved = testing_support::read_file(m_dir / "config.json");
  EXPECT_NE(saved.find("\"video.maxFrameRate\": 144"), std::string::npos);
}

TEST_F(SettingsRecord, EnumerationsTakeTheirWholeRangeAndNoMore) {
  struct Case {
    const char* key;
    int largest;
    const char* defaultText;
  } cases[] = {
      {"audio.outputMode", 2, "0"},         {"game.language", 6, "0"},
      {"game.menuScalingMode", 2, "1"},     {"game.bloomMode", 2, "2"},
      {"game.depthOfFieldMode", 2, "2"},    {"game.enableFrameInterpolation", 2, "0"},
      {"game.resampler", 1, "0"},           {"game.disableLetterboxing", 3, "0"},
      {"game.controllerPreset", 4, "0"},    {"game.touchTargeting", 2, "0"},
      {"game.alwaysGreatspin", 2, "0"},     {"game.armorGemDrain", 4, "0"},
      {"backend.isoVerification", 2, "0"},
  };
  register_all();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    ConfigVarBase* var = vesk::config::GetConfigVar(c.key);
    ASSERT_NE(var, nullptr);
    var->getImpl()->loadFromJson(*var, c.largest);
    EXPECT_EQ(var->getImpl()->dumpToJson(*var), nlohmann::json(c.largest));
    var->getImpl()->loadFromJson(*var, c.largest + 1);
    EXPECT_EQ(var->getImpl()->dumpToJson(*var).dump(), c.defaultText);
    var->getImpl()->loadFromArg(*var, std::to_string(c.largest + 1));
    EXPECT_EQ(var->getState(), ConfigVarState::Override);
  }
}
