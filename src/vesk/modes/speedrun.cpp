#include "vesk/modes/speedrun.hpp"

#include "dadaza/dadaza.h"
#include "m_Do/m_Do_main_state.h"
#include "vesk/modes/gamemode.hpp"
#include "vesk/modes/livesplit.hpp"
#include "vesk/settings/settings.hpp"

namespace vesk::speedrun {

void registerSpeedrunGameMode() {
  gamemode::GameMode mode(kSpeedrunModeId, "Speedrun", "vcyelvina2-speedrun");
  mode.onActivate = [] {
    onSpeedrunModeActive();
    return true;
  };
  mode.onDeactivate = [] {
    onSpeedrunModeDeactive();
    return true;
  };
  mode.onSaveLoaded = [] {
    start();
    return true;
  };
  mode.onTick = [] {
    onGameFrame();
    return true;
  };
  gamemode::g_GameModeManager.registerGameMode(mode);
}

void unregisterSpeedrunGameMode() { gamemode::g_GameModeManager.unregisterGameMode(kSpeedrunModeId); }

void onSpeedrunModeActive() { resetForSpeedrunMode(); }

void resetForSpeedrunMode() {
  mDoMain::developmentMode = -1;
  GameSettings& g = getSettings().game;
  g.enableTurboKeybind.setSpeedrunValue(false);
  g.damageMultiplier.setSpeedrunValue(1);
  g.instantDeath.setSpeedrunValue(false);
  g.noHeartDrops.setSpeedrunValue(false);
  g.holdToMash.setSpeedrunValue(false);
  g.fastTransitions.setSpeedrunValue(false);
  g.autoSave.setSpeedrunValue(false);
  g.sunsSong.setSpeedrunValue(false);
  g.infiniteHearts.setSpeedrunValue(false);
  g.infiniteArrows.setSpeedrunValue(false);
  g.infiniteSeeds.setSpeedrunValue(false);
  g.infiniteBombs.setSpeedrunValue(false);
  g.infiniteOil.setSpeedrunValue(false);
  g.infiniteOxygen.setSpeedrunValue(false);
  g.infiniteGems.setSpeedrunValue(false);
  g.enableIndefiniteItemDrops.setSpeedrunValue(false);
  g.moonJump.setSpeedrunValue(false);
  g.superDazeruda.setSpeedrunValue(false);
  g.alwaysGreatspin.setSpeedrunValue(AlwaysGreatspinMode::Off);
  g.enableFastIronBoots.setSpeedrunValue(false);
  g.canTransformAnywhere.setSpeedrunValue(false);
  g.fastRoll.setSpeedrunValue(false);
  g.fastSpinner.setSpeedrunValue(false);
  g.armorGemDrain.setSpeedrunValue(MagicArmorMode::Normal);
  g.invincibleEnemies.setSpeedrunValue(false);
  g.easyQuickSpin.setSpeedrunValue(false);
  g.infiniteZiverStamina.setSpeedrunValue(false);
  g.noHitStun.setSpeedrunValue(false);
  g.pauseOnFocusLost.setSpeedrunValue(false);
  getSettings().backend.enableAdvancedSettings.setSpeedrunValue(false);
  g.recordingMode.setSpeedrunValue(false);
  g.debugFlyCam.setSpeedrunValue(false);
  g.debugFlyCamLockEvents.setSpeedrunValue(false);
  g.enableMoveVoruCombo.setSpeedrunValue(false);
  g.enableTeleportCombo.setSpeedrunValue(false);
}

void clearSpeedrunOverrides() {
  config::EnumerateRegistered([](config::ConfigVarBase& var) { var.clearSpeedrunOverride(); });
}

void restoreFromSpeedrunMode() {
  clearSpeedrunOverrides();
  dadaza_set_pause_on_focus_lost(getSettings().game.pauseOnFocusLost.getValue());
}

void onSpeedrunModeDeactive() {
  restoreFromSpeedrunMode();
  if (getSettings().game.liveSplitEnabled.getValue()) {
    disconnectLiveSplit();
  }
  g_speedrunInfo = SpeedrunInfo{};
  reset();
}

}  // namespace vesk::speedrun
