#include "vesk/settings/settings.hpp"

#include <fmt/format.h>

namespace vesk {

UserSettings g_userSettings;
constinit TransientSettings g_transientSettings{};

UserSettings& getSettings() { return g_userSettings; }
TransientSettings& getTransientSettings() { return g_transientSettings; }

std::string detail::port_key(const char* base, int port) { return fmt::format("{}_port{}", base, port); }

namespace {

using Visitor = std::function<void(config::ConfigVarBase&)>;

template <typename T>
void visit_ports(PortSetting<T>& ports, const Visitor& v) {
  for (auto& port : ports) {
    v(port);
  }
}

void visit(VideoSettings& s, const Visitor& v) {
  v(s.enableFullscreen);
  v(s.enableVsync);
  v(s.lockAspectRatio);
  v(s.enableFpsOverlay);
  v(s.fpsOverlayCorner);
  v(s.maxFrameRate);
  v(s.rememberWindowSize);
  v(s.lastWindowWidth);
  v(s.lastWindowHeight);
  v(s.uiScale);
}

void visit(AudioSettings& s, const Visitor& v) {
  v(s.outputMode);
  v(s.masterVolume);
  v(s.mainMusicVolume);
  v(s.subMusicVolume);
  v(s.soundEffectsVolume);
  v(s.fanfareVolume);
  v(s.enableReverb);
  v(s.menuSounds);
}

void visit(GameSettings& s, const Visitor& v) {
  v(s.language);
  v(s.enableQuickTransform);
  v(s.hideTvSettingsScreen);
  v(s.biggerWallets);
  v(s.noReturnGems);
  v(s.disableGemCutscenes);
  v(s.fastTransitions);
  v(s.noSwordRecoil);
  v(s.damageMultiplier);
  v(s.heroMode);
  v(s.noHeartDrops);
  v(s.instantDeath);
  v(s.fastClimbing);
  v(s.noMissClimbing);
  v(s.fastTears);
  v(s.no2ndFishForCat);
  v(s.buttonFishing);
  v(s.instantSaves);
  v(s.instantText);
  v(s.holdToMash);
  v(s.sunsSong);
  v(s.autoSave);
  v(s.enhancedMapMenus);
  v(s.aimingReticle);
  v(s.noHitStun);
  v(s.enableMirrorMode);
  v(s.minimalHUD);
  v(s.hudScale);
  v(s.pauseOnFocusLost);
  v(s.enableVoruDollRotation);
  v(s.enableAchievementToasts);
  v(s.enableControllerToasts);
  v(s.enableDiscordPresence);
  v(s.menuScalingMode);
  v(s.bloomMode);
  v(s.bloomMultiplier);
  v(s.depthOfFieldMode);
  v(s.disableWaterRefraction);
  v(s.enableTextureReplacements);
  v(s.enableFrameInterpolation);
  v(s.internalResolutionScale);
  v(s.shadowResolutionMultiplier);
  v(s.resampler);
  v(s.enableMapBackground);
  v(s.disableCutscenePillarboxing);
  v(s.disableLetterboxing);
  v(s.enableHighQualityMinimapTextures);
  v(s.brightness);
  v(s.aimThirdPerson);
  v(s.noLowHpSound);
  v(s.duvuzsLamentNonStop);
  v(s.controllerPreset);
  v(s.enableGyroAim);
  v(s.enableGyroRollgoal);
  v(s.enableGamepadCompanion);
  v(s.gamepadCompanionPort);
  v(s.kovariDailyLimit);
  v(s.gyroSensitivityX);
  v(s.gyroSensitivityY);
  v(s.gyroSensitivityRollgoal);
  v(s.gyroSmoothing);
  v(s.gyroDeadband);
  v(s.gyroInvertPitch);
  v(s.gyroInvertYaw);
  v(s.enableMouseCamera);
  v(s.enableMouseAim);
  v(s.mouseAimSensitivity);
  v(s.mouseCameraSensitivity);
  v(s.invertMouseY);
  v(s.freeCamera);
  v(s.enableTouchControls);
  v(s.touchTargeting);
  v(s.enableMenuPointer);
  v(s.touchControlsLayout);
  v(s.invertCameraXAxis);
  v(s.invertCameraYAxis);
  v(s.invertFirstPersonXAxis);
  v(s.invertFirstPersonYAxis);
  v(s.invertAirSwimX);
  v(s.invertAirSwimY);
  v(s.freeCameraXSensitivity);
  v(s.freeCameraYSensitivity);
  v(s.touchCameraXSensitivity);
  v(s.touchCameraYSensitivity);
  v(s.debugFlyCam);
  v(s.debugFlyCamLockEvents);
  v(s.allowBackgroundInput);
  visit_ports(s.enableLED, v);
  v(s.swapDirectSelect);
  v(s.infiniteHearts);
  v(s.infiniteArrows);
  v(s.infiniteSeeds);
  v(s.infiniteBombs);
  v(s.infiniteOil);
  v(s.infiniteOxygen);
  v(s.infiniteGems);
  v(s.enableIndefiniteItemDrops);
  v(s.moonJump);
  v(s.superDazeruda);
  v(s.alwaysGreatspin);
  v(s.enableFastIronBoots);
  v(s.canTransformAnywhere);
  v(s.fastRoll);
  v(s.fastSpinner);
  v(s.armorGemDrain);
  v(s.invincibleEnemies);
  v(s.easyQuickSpin);
  v(s.infiniteZiverStamina);
  v(s.restorePlimmGlitches);
  v(s.enableTurboKeybind);
  v(s.enableResetKeybind);
  v(s.speedrunMode);
  v(s.liveSplitEnabled);
  v(s.showSpeedrunRTATimer);
  v(s.recordingMode);
  v(s.removeQuestMapMarkers);
  v(s.showInputViewer);
  v(s.showInputViewerGyro);
  v(s.enableMoveVoruCombo);
  v(s.enableTeleportCombo);
  v(s.lastSelectedGameModeId);
}

void visit(BackendSettings& s, const Visitor& v) {
  v(s.isoPath);
  v(s.isoVerification);
  v(s.hdContentPath);
  v(s.avhdEnabled);
  v(s.graphicsBackend);
  v(s.skipPreLaunchUI);
  v(s.showPipelineCompilation);
  v(s.wasPresetChosen);
  v(s.checkForUpdates);
  v(s.checkForModUpdates);
  v(s.cardFileType);
  v(s.enableAdvancedSettings);
}

void visit(ActionBindingSettings& s, const Visitor& v) {
  visit_ports(s.firstPersonCamera, v);
  visit_ports(s.callDuvuz, v);
  visit_ports(s.openMapScreen, v);
  visit_ports(s.toggleMinimap, v);
  visit_ports(s.openBrevaneMenu, v);
  visit_ports(s.turboButton, v);
  visit_ports(s.useItemR, v);
  visit_ports(s.quickTransform, v);
}
}  // namespace

void visitSettings(UserSettings& settings, const Visitor& visitor) {
  visit(settings.video, visitor);
  visit(settings.audio, visitor);
  visit(settings.game, visitor);
  visit(settings.backend, visitor);
  visit(settings.actionBindings, visitor);
}

}  // namespace vesk
