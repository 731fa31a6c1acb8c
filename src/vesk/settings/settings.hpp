#pragma once
// The user settings record: every persisted user choice of the host, one configuration variable each.
// Settings are addressed by their keys; the member names are only for the code that reads them.
#include <array>
#include <functional>
#include <string>

#include "vesk/config/config.hpp"
#include "vesk/settings/control_layout.hpp"
#include "vesk/settings/settings_enums.hpp"

namespace vesk {

template <typename T>
using Setting = config::ConfigVar<T>;

// One variable per controller port, keyed "<base>_port0" to "<base>_port3".
template <typename T>
using PortSetting = std::array<config::ConfigVar<T>, 4>;

constexpr int kPortCount = 4;

namespace detail {
std::string port_key(const char* base, int port);

template <typename T>
PortSetting<T> per_port(const char* base, T port0, T otherPorts) {
  return {{{port_key(base, 0), port0},
           {port_key(base, 1), otherPorts},
           {port_key(base, 2), otherPorts},
           {port_key(base, 3), otherPorts}}};
}
}  // namespace detail

struct VideoSettings {
  Setting<bool> enableFullscreen{"video.enableFullscreen", false};
  Setting<bool> enableVsync{"video.enableVsync", true};
  Setting<bool> lockAspectRatio{"video.lockAspectRatio", false};
  Setting<bool> enableFpsOverlay{"game.enableFpsOverlay", false};
  Setting<int> fpsOverlayCorner{"game.fpsOverlayCorner", 0};
  Setting<int> maxFrameRate{"video.maxFrameRate", 240};
  Setting<bool> rememberWindowSize{"video.rememberWindowSize", false};
  Setting<int> lastWindowWidth{"video.lastWindowWidth", 0};
  Setting<int> lastWindowHeight{"video.lastWindowHeight", 0};
  Setting<int> uiScale{"video.uiScale", 100};
};

struct AudioSettings {
  Setting<AudioOutputMode> outputMode{"audio.outputMode", AudioOutputMode::Stereo};
  Setting<int> masterVolume{"audio.masterVolume", 100};
  Setting<int> mainMusicVolume{"audio.mainMusicVolume", 100};
  Setting<int> subMusicVolume{"audio.subMusicVolume", 100};
  Setting<int> soundEffectsVolume{"audio.soundEffectsVolume", 100};
  Setting<int> fanfareVolume{"audio.fanfareVolume", 100};
  Setting<bool> enableReverb{"audio.enableReverb", true};
  Setting<bool> menuSounds{"audio.menuSounds", true};
};

struct GameSettings {
  // Gameplay, interface and graphics.
  Setting<GameLanguage> language{"game.language", GameLanguage::English};
  Setting<bool> enableQuickTransform{"game.enableQuickTransform", false};
  Setting<bool> hideTvSettingsScreen{"game.hideTvSettingsScreen", true};
  Setting<bool> biggerWallets{"game.biggerWallets", false};
  Setting<bool> noReturnGems{"game.noReturnGems", false};
  Setting<bool> disableGemCutscenes{"game.disableGemCutscenes", false};
  Setting<bool> fastTransitions{"game.fastTransitions", false};
  Setting<bool> noSwordRecoil{"game.noSwordRecoil", false};
  Setting<int> damageMultiplier{"game.damageMultiplier", 1};
  Setting<bool> heroMode{"game.heroMode", false};
  Setting<bool> noHeartDrops{"game.noHeartDrops", false};
  Setting<bool> instantDeath{"game.instantDeath", false};
  Setting<bool> fastClimbing{"game.fastClimbing", false};
  Setting<bool> noMissClimbing{"game.noMissClimbing", false};
  Setting<bool> fastTears{"game.fastTears", false};
  Setting<bool> no2ndFishForCat{"game.no2ndFishForCat", false};
  Setting<bool> buttonFishing{"game.buttonFishing", false};
  Setting<bool> instantSaves{"game.instantSaves", false};
  Setting<bool> instantText{"game.instantText", false};
  Setting<bool> holdToMash{"game.holdToMash", false};
  Setting<bool> sunsSong{"game.sunsSong", false};
  Setting<bool> autoSave{"game.autoSave", false};
  Setting<bool> enhancedMapMenus{"game.enhancedMapMenus", false};
  Setting<bool> aimingReticle{"game.aimingReticle", false};
  Setting<bool> noHitStun{"game.noHitStun", false};
  Setting<bool> enableMirrorMode{"game.enableMirrorMode", false};
  Setting<bool> minimalHUD{"game.minimalHUD", false};
  Setting<float> hudScale{"game.hudScale", 1.0f};
  Setting<bool> pauseOnFocusLost{"game.pauseOnFocusLost", false};
  Setting<bool> enableVoruDollRotation{"game.enableVoruDollRotation", false};
  Setting<bool> enableAchievementToasts{"game.enableAchievementToasts", false};
  Setting<bool> enableControllerToasts{"game.enableControllerToasts", true};
  Setting<bool> enableDiscordPresence{"game.enableDiscordPresence", false};
  Setting<MenuScaling> menuScalingMode{"game.menuScalingMode", MenuScaling::Layout1};
  Setting<BloomMode> bloomMode{"game.bloomMode", BloomMode::Hd};
  Setting<float> bloomMultiplier{"game.bloomMultiplier", 1.0f};
  Setting<DepthOfFieldMode> depthOfFieldMode{"game.depthOfFieldMode", DepthOfFieldMode::GameWithBlurStage};
  Setting<bool> disableWaterRefraction{"game.disableWaterRefraction", false};
  Setting<bool> enableTextureReplacements{"game.enableTextureReplacements", true};
  Setting<FrameInterpMode> enableFrameInterpolation{"game.enableFrameInterpolation", FrameInterpMode::Off};
  Setting<int> internalResolutionScale{"game.internalResolutionScale", 0};
  Setting<int> shadowResolutionMultiplier{"game.shadowResolutionMultiplier", 2};
  Setting<Resampler> resampler{"game.resampler", Resampler::Bilinear};
  Setting<bool> enableMapBackground{"game.enableMapBackground", true};
  Setting<bool> disableCutscenePillarboxing{"game.disableCutscenePillarboxing", false};
  Setting<LetterboxMode> disableLetterboxing{"game.disableLetterboxing", LetterboxMode::Off};
  Setting<bool> enableHighQualityMinimapTextures{"game.enableHighQualityMinimapTextures", true};
  Setting<int> brightness{"game.brightness", 3};

  // Input, camera, cheats and modes.
  Setting<bool> aimThirdPerson{"game.aimThirdPerson", false};
  Setting<bool> noLowHpSound{"game.noLowHpSound", false};
  Setting<bool> duvuzsLamentNonStop{"game.duvuzsLamentNonStop", false};
  Setting<ControllerLayoutPreset> controllerPreset{"game.controllerPreset", ControllerLayoutPreset::Auto};
  Setting<bool> enableGyroAim{"game.enableGyroAim", true};
  Setting<bool> enableGyroRollgoal{"game.enableGyroRollgoal", true};
  Setting<bool> enableGamepadCompanion{"game.enableGamepadCompanion", false};
  Setting<int> gamepadCompanionPort{"game.gamepadCompanionPort", 8787};
  Setting<bool> kovariDailyLimit{"game.kovariDailyLimit", true};
  Setting<float> gyroSensitivityX{"game.gyroSensitivityX", 1.0f};
  Setting<float> gyroSensitivityY{"game.gyroSensitivityY", 1.0f};
  Setting<float> gyroSensitivityRollgoal{"game.gyroSensitivityRollgoal", 1.0f};
  Setting<float> gyroSmoothing{"game.gyroSmoothing", 0.65f};
  Setting<float> gyroDeadband{"game.gyroDeadband", 0.04f};
  Setting<bool> gyroInvertPitch{"game.gyroInvertPitch", false};
  Setting<bool> gyroInvertYaw{"game.gyroInvertYaw", false};
  Setting<bool> enableMouseCamera{"game.enableMouseCamera", false};
  Setting<bool> enableMouseAim{"game.enableMouseAim", false};
  Setting<float> mouseAimSensitivity{"game.mouseAimSensitivity", 1.0f};
  Setting<float> mouseCameraSensitivity{"game.mouseCameraSensitivity", 1.0f};
  Setting<bool> invertMouseY{"game.invertMouseY", false};
  Setting<bool> freeCamera{"game.freeCamera", true};
  Setting<bool> enableTouchControls{"game.enableTouchControls", false};
  Setting<TouchTargeting> touchTargeting{"game.touchTargeting", TouchTargeting::HoldOrLatch};
  Setting<bool> enableMenuPointer{"game.enableMenuPointer", true};
  Setting<ui::ControlLayout> touchControlsLayout{"game.touchControlsLayout", ui::ControlLayout{}};
  Setting<bool> invertCameraXAxis{"game.invertCameraXAxis", true};
  Setting<bool> invertCameraYAxis{"game.invertCameraYAxis", false};
  Setting<bool> invertFirstPersonXAxis{"game.invertFirstPersonXAxis", false};
  Setting<bool> invertFirstPersonYAxis{"game.invertFirstPersonYAxis", true};
  Setting<bool> invertAirSwimX{"game.invertAirSwimX", false};
  Setting<bool> invertAirSwimY{"game.invertAirSwimY", false};
  Setting<float> freeCameraXSensitivity{"game.freeCameraXSensitivity", 1.0f};
  Setting<float> freeCameraYSensitivity{"game.freeCameraYSensitivity", 1.0f};
  Setting<float> touchCameraXSensitivity{"game.touchCameraXSensitivity", 1.0f};
  Setting<float> touchCameraYSensitivity{"game.touchCameraYSensitivity", 1.0f};
  Setting<bool> debugFlyCam{"game.debugFlyCam", false};
  Setting<bool> debugFlyCamLockEvents{"game.debugFlyCamLockEvents", true};
  Setting<bool> allowBackgroundInput{"game.allowBackgroundInput", true};
  PortSetting<bool> enableLED = detail::per_port("game.enableLED", true, true);
  Setting<bool> swapDirectSelect{"game.swapDirectSelect", false};
  Setting<bool> infiniteHearts{"game.infiniteHearts", false};
  Setting<bool> infiniteArrows{"game.infiniteArrows", false};
  Setting<bool> infiniteSeeds{"game.infiniteSeeds", false};
  Setting<bool> infiniteBombs{"game.infiniteBombs", false};
  Setting<bool> infiniteOil{"game.infiniteOil", false};
  Setting<bool> infiniteOxygen{"game.infiniteOxygen", false};
  Setting<bool> infiniteGems{"game.infiniteGems", false};
  Setting<bool> enableIndefiniteItemDrops{"game.enableIndefiniteItemDrops", false};
  Setting<bool> moonJump{"game.moonJump", false};
  Setting<bool> superDazeruda{"game.superDazeruda", false};
  Setting<AlwaysGreatspinMode> alwaysGreatspin{"game.alwaysGreatspin", AlwaysGreatspinMode::Off};
  Setting<bool> enableFastIronBoots{"game.enableFastIronBoots", false};
  Setting<bool> canTransformAnywhere{"game.canTransformAnywhere", false};
  Setting<bool> fastRoll{"game.fastRoll", false};
  Setting<bool> fastSpinner{"game.fastSpinner", false};
  Setting<MagicArmorMode> armorGemDrain{"game.armorGemDrain", MagicArmorMode::Normal};
  Setting<bool> invincibleEnemies{"game.invincibleEnemies", false};
  Setting<bool> easyQuickSpin{"game.easyQuickSpin", false};
  Setting<bool> infiniteZiverStamina{"game.infiniteZiverStamina", false};
  Setting<bool> restorePlimmGlitches{"game.restorePlimmGlitches", false};
  Setting<bool> enableTurboKeybind{"game.enableTurboKeybind", false};
  Setting<bool> enableResetKeybind{"game.enableResetKeybind", false};
  Setting<bool> speedrunMode{"game.speedrunMode", false};
  Setting<bool> liveSplitEnabled{"game.liveSplitEnabled", false};
  Setting<bool> showSpeedrunRTATimer{"game.showSpeedrunRTATimer", true};
  Setting<bool> recordingMode{"game.recordingMode", false};
  Setting<bool> removeQuestMapMarkers{"game.removeQuestMapMarkers", false};
  Setting<bool> showInputViewer{"game.showInputViewer", false};
  Setting<bool> showInputViewerGyro{"game.showInputViewerGyro", false};
  Setting<bool> enableMoveVoruCombo{"game.enableMoveVoruCombo", false};
  Setting<bool> enableTeleportCombo{"game.enableTeleportCombo", false};
  Setting<std::string> lastSelectedGameModeId{"game.lastSelectedGameModeId", "vanilla"};
};

// Choices made before the game starts.
struct BackendSettings {
  Setting<std::string> isoPath{"backend.isoPath", ""};
  Setting<DiscVerificationState> isoVerification{"backend.isoVerification", DiscVerificationState::Unknown};
  Setting<std::string> hdContentPath{"backend.hdContentPath", ""};
  Setting<bool> avhdEnabled{"backend.avhdEnabled", true};
  Setting<std::string> graphicsBackend{"backend.graphicsBackend", "auto"};
  Setting<bool> skipPreLaunchUI{"backend.skipPreLaunchUI", false};
  Setting<bool> showPipelineCompilation{"backend.showPipelineCompilation", true};
  Setting<bool> wasPresetChosen{"backend.wasPresetChosen", true};
  Setting<bool> checkForUpdates{"backend.checkForUpdates", true};
  Setting<bool> checkForModUpdates{"backend.checkForModUpdates", false};
  Setting<int> cardFileType{"backend.cardFileType", 1};
  Setting<bool> enableAdvancedSettings{"backend.enableAdvancedSettings", false};
};

// The bound input of each host action per port; -1 is unbound.
// Port 0's defaults are the right stick click (8) and the left (9) and right (10) shoulders.
struct ActionBindingSettings {
  PortSetting<int> firstPersonCamera = detail::per_port("actionBindings.firstPersonCamera", 8, -1);
  PortSetting<int> callDuvuz = detail::per_port("actionBindings.callDuvuz", 9, -1);
  PortSetting<int> openMapScreen = detail::per_port("actionBindings.openMapScreen", -1, -1);
  PortSetting<int> toggleMinimap = detail::per_port("actionBindings.toggleMinimap", -1, -1);
  PortSetting<int> openBrevaneMenu = detail::per_port("actionBindings.openBrevaneMenu", -1, -1);
  PortSetting<int> turboButton = detail::per_port("actionBindings.turboButton", -1, -1);
  PortSetting<int> useItemR = detail::per_port("actionBindings.useItemR", 10, -1);
  PortSetting<int> quickTransform = detail::per_port("actionBindings.quickTransform", -1, -1);
};

struct UserSettings {
  UserSettings() = default;
  UserSettings(const UserSettings&) = delete;
  UserSettings& operator=(const UserSettings&) = delete;

  VideoSettings video;
  AudioSettings audio;
  GameSettings game;
  BackendSettings backend;
  ActionBindingSettings actionBindings;
};

// Run-time switches that are never saved.
struct TransientSettings {
  bool collisionViewTerrain = false;
  bool collisionViewWireframe = false;
  bool collisionViewAttack = false;
  bool collisionViewTarget = false;
  bool collisionViewPush = false;
  float terrainViewOpacity = 50.0f;
  float colliderViewOpacity = 50.0f;
  float terrainViewDrawRange = 100.0f;
  bool triggerViewLoadZones = false;
  bool triggerViewEventAreas = false;
  bool triggerViewSwitchAreas = false;
  bool triggerViewEventTags = false;
  bool triggerViewCompanionStops = false;
  bool triggerViewUmbrelGates = false;
  bool triggerViewCheckpoints = false;
  bool triggerViewPaths = false;
  bool triggerViewTransformDistances = false;
  bool triggerViewAttentionDistances = false;
  bool triggerViewPurpleMistAreas = false;
  bool triggerViewBurrowRanges = false;
  float triggerViewOpacity = 75.0f;
  bool turboActive = false;
  bool moveVoruActive = false;
  bool stateLoadInProgress = false;
};

extern UserSettings g_userSettings;
extern TransientSettings g_transientSettings;

UserSettings& getSettings();
TransientSettings& getTransientSettings();

// Every setting of a record, in record order (the per-port arrays port 0 first).
void visitSettings(UserSettings& settings, const std::function<void(config::ConfigVarBase&)>& visitor);

}  // namespace vesk
